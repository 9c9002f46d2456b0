#pragma once
// Copying rows between tables that share columns, with the column list read from the data
// dictionary so that it follows every upgrade step instead of drifting from it.
#include <QHash>
#include <QString>

namespace velmar::db {

// INSERT INTO destino (...) SELECT ... FROM desde: every column of `destino` that `origen` also
// has, read from the source row aliased "T", or any column of `destino` given a replacement
// expression. Names come from the dictionary only; values in the expressions stay bound.
QString copiaDeFilas(const QString &destino, const QString &origen, const QHash<QString, QString> &reemplazos,
                     const QString &desde);

} // namespace velmar::db
