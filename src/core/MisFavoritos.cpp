/*
 * Keeps each user's favourites in one table where group rows (Tipo 'G') and entries (Tipo 'V') sit
 * side by side, tied by IdPadre. marcar makes sure the group has its row and then writes the
 * entry, both in one transaction. eliminar touches entries alone, and leer returns both kinds with
 * no set order, so the caller does the nesting.
 */
#include "MisFavoritos.h"

#include <QSqlQuery>

namespace velmar {

bool MisFavoritos::marcar(const QString &usuario, const QString &grupo, const QString &idVentana,
                          const QString &descripcion) {
    if (idVentana == QLatin1String("0")) return false;
    db::Transaccion t(cx_);
    // Any row of the group, heading or entry, counts as proof that it exists. The group row
    // repeats the group's name in IdPadre, IdVentana and Descripcion.
    if (!cx_.valor(QStringLiteral(
                       "select Count(*) from MisFavoritos\r\nwhere Usuario = :Usuario\r\nand IdPadre = :IdPadre"),
                   {{"Usuario", usuario}, {"IdPadre", grupo}})
             .toInt())
        cx_.ejecutar(QStringLiteral("INSERT INTO MisFavoritos (Usuario, IdPadre, IdVentana, Descripcion, Tipo) "
                                    "VALUES (:Usuario, :IdPadre, :IdVentana, :Descripcion, 'G')"),
                     {{"Usuario", usuario}, {"IdPadre", grupo}, {"IdVentana", grupo}, {"Descripcion", grupo}});
    // The entry is updated first and inserted only when no row of either kind has its id. An id
    // equal to the group's name finds the group row, so no entry is written, yet the result is
    // still true.
    const db::Parametros clave{
        {"Usuario", usuario}, {"IdPadre", grupo}, {"IdVentana", idVentana}, {"Descripcion", descripcion}};
    // Only an entry is rewritten: an id spelled like its group never turns the group row into one.
    if (!cx_.modificar(QStringLiteral("UPDATE MisFavoritos SET Descripcion = :Descripcion WHERE Usuario = :Usuario "
                                      "AND IdPadre = :IdPadre AND IdVentana = :IdVentana AND Tipo = 'V'"),
                       clave) &&
        !cx_.valor(QStringLiteral("select Count(*) from MisFavoritos where Usuario = :Usuario and IdPadre = :IdPadre "
                                  "and IdVentana = :IdVentana"),
                   {{"Usuario", usuario}, {"IdPadre", grupo}, {"IdVentana", idVentana}})
             .toInt())
        cx_.ejecutar(QStringLiteral("INSERT INTO MisFavoritos (Usuario, IdPadre, IdVentana, Descripcion, Tipo) "
                                    "VALUES (:Usuario, :IdPadre, :IdVentana, :Descripcion, 'V')"),
                     clave);
    t.confirmar();
    return true;
}

bool MisFavoritos::eliminar(const QString &usuario, const QString &grupo, const QString &idVentana) {
    return cx_.modificar(QStringLiteral("DELETE FROM MisFavoritos WHERE Usuario = :Usuario AND IdPadre = :IdPadre "
                                        "AND IdVentana = :IdVentana AND Tipo = 'V'"),
                         {{"Usuario", usuario}, {"IdPadre", grupo}, {"IdVentana", idVentana}}) > 0;
}

std::vector<Favorito> MisFavoritos::leer(const QString &usuario) {
    // Under 'Links' the columns change roles: IdVentana stores the name and Descripcion the
    // address, so the query swaps them back.
    QSqlQuery q = cx_.ejecutar(
        QStringLiteral("select \r\nUsuario,\r\nIdPadre,\r\nIdVentana,\r\ncase when IdPadre = 'Links' then IdVentana "
                       "else Descripcion end as Descripcion,\r\ncase when IdPadre = 'Links' then Descripcion else '' "
                       "end as Link,\r\nTipo\r\nfrom MisFavoritos\r\nwhere Usuario = :Usuario"),
        {{"Usuario", usuario}});
    std::vector<Favorito> r;
    // Column 0 is Usuario, which Favorito does not carry.
    while (q.next())
        r.push_back({q.value(1).toString(), q.value(2).toString(), q.value(3).toString(), q.value(4).toString(),
                     q.value(5).toString()});
    return r;
}

} // namespace velmar
