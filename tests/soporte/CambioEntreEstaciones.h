#pragma once
// What the tests of a document loaded at one workstation and then changed, voided or posted at
// another compare: the other workstation's action and the refusals of the first one's save.
#include <QString>

namespace velmar::pruebas::cambio {

enum class Otra { Modifica, Anula, Postea };

inline const QString modificado =
    QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados.");
inline const QString nulo =
    QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.");
inline const QString posteado =
    QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.");

} // namespace velmar::pruebas::cambio
