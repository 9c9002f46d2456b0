#pragma once
// One tax listing in the database (its key: company, code, branch RNC, period): the summary that
// rewrites its header, its rows, their validation before a file is written, and the file itself.
#include "Conexion.h"
#include "RegistrosFiscales.h"

namespace velmar {

struct ClaveListado {
    int IdCompania = 0;
    int codigo = 606;
    QString rnc;     // without dashes
    QString periodo; // YYYYMM (606, 609) or YYYY (607, 608)
};

struct ResumenListado {
    qint64 registros = 0;
    Dinero monto, itbis;
};

// Counts and sums the rows and writes them into the header, creating it when missing (an upsert).
ResumenListado recalcularListado(db::Conexion &c, const ClaveListado &k);
// The rows in the order they were made, with the payables document's Referencia; only `columnas`
// (names of the detail table) when given.
QList<QVariantHash> filasListado(db::Conexion &c, const ClaveListado &k, const QStringList &columnas = {});
// The message "Validar" shows: the failing fields, each once, or the success text. `ok` tells which.
QString validarFilasListado(int codigo, const QList<QVariantHash> &filas, bool *ok);
// The file's bytes: the summary is refreshed first, so the header carries the rows as they are now.
ArchivoFiscal archivoListado(db::Conexion &c, const ClaveListado &k);

} // namespace velmar
