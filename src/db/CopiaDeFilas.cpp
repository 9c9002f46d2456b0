/*
 * Builds the text of an INSERT ... SELECT, without running it, by walking the target table's
 * dictionary columns and choosing a source for each.
 */
#include "CopiaDeFilas.h"
#include "Diccionario.h"

#include <QStringList>
#include <stdexcept>

namespace velmar::db {

QString copiaDeFilas(const QString &destino, const QString &origen, const QHash<QString, QString> &reemplazos,
                     const QString &desde) {
    const Tabla *d = Diccionario::sistema().tabla(destino);
    const Tabla *o = Diccionario::sistema().tabla(origen);
    if (!d || !o) throw std::logic_error("tabla desconocida en una copia de filas");
    QStringList columnas, valores;
    for (const Columna &c : d->columnas) {
        const auto reemplazo = reemplazos.constFind(c.nombre);
        // A replacement wins even when the origin has the column too. A column with neither is
        // left out of both lists, which must stay parallel, and takes its default.
        if (reemplazo != reemplazos.cend())
            valores << *reemplazo;
        else if (o->columna(c.nombre))
            valores << QStringLiteral("T.") + c.nombre;
        else
            continue;
        columnas << c.nombre;
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
        .arg(destino, columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")), desde);
}

} // namespace velmar::db
