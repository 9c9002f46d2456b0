#pragma once
// One row written back by a window that read it: only the columns whose value changed, and only
// while each of them still holds what was read, so that another workstation's change to another
// column stays, and one to the same column, or the row deleted meanwhile, refuses the save.
#include "Conexion.h"

#include <QString>
#include <QVariant>
#include <vector>

namespace velmar {

inline const QString MensajeRegistroCambiado =
    QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados.");

struct ColumnaDeFila {
    QString nombre; // the column; never user text
    QVariant leido, nuevo;
    // Whether the save requires the column to still hold `leido` (what the save stamps itself does not).
    bool comprobar = true;
    // An amount, compared as stored to its four decimals.
    bool dinero = false;
};

// The row of `tabla` whose key columns hold `clave` (each parameter named after its column),
// updated in the columns whose `nuevo` differs from `leido`. False, and nothing written, when the
// row is gone or a checked column no longer holds what was read; with nothing changed, whether the
// row is still there. What a caller read as its type's empty value (empty text, a date that is
// none, an unticked box, a zero) also matches a NULL stored: a column kept empty can be changed.
bool actualizarFilaLeida(db::Conexion &c, const QString &tabla, const db::Parametros &clave,
                         const std::vector<ColumnaDeFila> &columnas);

} // namespace velmar
