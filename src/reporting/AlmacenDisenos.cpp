/*
 * Reads stored layouts and their folders, removes folder trees and runs one layout into a
 * paginated document. Everything goes through one connection held by reference, which must outlive
 * the store. The item reads leave out rows whose deleted column is set; removing a folder sets
 * that column on its items but deletes the folder rows themselves. To run a report, its row is
 * loaded, the layout parsed, its query run if it has one, the fields checked and the pages made.
 */
#include "AlmacenDisenos.h"
#include "ArchivoReporte.h"

#include "ArchivoDiseno.h"
#include "Informe.h"

#include <QRegularExpression>
#include <QSet>

namespace velmar {

// The id breaks ties between equal names, so the order is the same on each read. A NULL parent
// reads as 0, the top of the tree.
std::vector<CarpetaDisenos> AlmacenDisenos::carpetas() {
    std::vector<CarpetaDisenos> lista;
    QSqlQuery q = cx_.ejecutar(
        QStringLiteral("SELECT folder_id, folder_name, parent_id FROM rb_folder ORDER BY folder_name, folder_id"));
    while (q.next())
        lista.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toInt()});
    return lista;
}

std::vector<ElementoDiseno> AlmacenDisenos::elementos() {
    std::vector<ElementoDiseno> lista;
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT item_id, folder_id, item_name, item_type, modified FROM rb_item "
                                              "WHERE deleted IS NULL ORDER BY item_name, item_id"));
    while (q.next())
        lista.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toInt(),
                         q.value(4).toDateTime()});
    return lista;
}

// MIN over no rows still gives one row, holding NULL, which toInt() turns into 0.
int AlmacenDisenos::elementoPorNombre(const QString &nombre) {
    return cx_
        .valor(QStringLiteral("SELECT MIN(item_id) FROM rb_item WHERE item_name = :n AND deleted IS NULL"),
               {{"n", nombre}})
        .toInt();
}

QByteArray AlmacenDisenos::plantilla(int idElemento) {
    return cx_
        .valor(QStringLiteral("SELECT template FROM rb_item WHERE item_id = :id AND deleted IS NULL"),
               {{"id", idElemento}})
        .toByteArray();
}

void AlmacenDisenos::eliminarCarpeta(int idCarpeta) {
    db::Transaccion t(cx_);
    // The tree is read inside the transaction, so a folder added under it meanwhile goes too.
    QHash<int, QList<int>> hijas;
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT folder_id, parent_id FROM rb_folder"));
    while (q.next())
        hijas[q.value(1).toInt()].append(q.value(0).toInt());
    // Taken from the end, so the walk is depth first: folder 1 with children 2 and 3 goes 1, 3, 2.
    // A folder without children adds an empty list.
    QList<int> pendientes{idCarpeta};
    QSet<int> vistas;
    while (!pendientes.isEmpty()) {
        const int id = pendientes.takeLast();
        if (vistas.contains(id)) continue; // a damaged tree with a cycle still ends
        vistas.insert(id);
        pendientes += hijas.value(id);
        cx_.modificar(QStringLiteral("UPDATE rb_item SET deleted = ") + cx_.dialecto().ahora() +
                          QStringLiteral(" WHERE folder_id = :f AND deleted IS NULL"),
                      {{"f", id}});
        cx_.modificar(QStringLiteral("DELETE FROM rb_folder WHERE folder_id = :f"), {{"f", id}});
    }
    // Without this call the transaction is rolled back, so an exception on the way leaves folders
    // and items as they were.
    t.confirmar();
}

std::unique_ptr<DocumentoPaginado> AlmacenDisenos::paginar(int idElemento, int idCompania, int idSucursal,
                                                           QString *mensaje) {
    auto falla = [&](const QString &texto) {
        if (mensaje) *mensaje = texto;
        return nullptr;
    };
    const auto fila = cx_.primeraFila(
        QStringLiteral("SELECT item_name, template FROM rb_item WHERE item_id = :id AND deleted IS NULL"),
        {{"id", idElemento}});
    if (!fila) return falla(QStringLiteral("El reporte ya no existe."));
    const QString nombre = fila->value(0).toString();
    QString razon;
    const auto diseno = leerDiseno(fila->value(1).toByteArray(), &razon);
    if (!diseno) return falla(QStringLiteral("No fue posible leer el diseño %1.\r\n%2").arg(nombre, razon));

    // Rolled back at the end whatever the statement did (after the query below lets go).
    db::Transaccion lectura(cx_);
    // Read before the report's query: PostgreSQL drops a forward-only result still being read when
    // the connection runs another statement.
    const QDateTime ahora = cx_.valor(QStringLiteral("SELECT ") + cx_.dialecto().ahora()).toDateTime();
    FilasEnMemoria sinFilas({});
    // The order of these declarations matters: destruction runs backwards, so datos goes before
    // the query it reads, and the query before the transaction.
    std::optional<QSqlQuery> consulta;
    std::optional<FuenteConsulta> datos;
    if (!diseno->consulta.trimmed().isEmpty()) {
        if (!esUnaConsulta(diseno->consulta))
            return falla(QStringLiteral("La consulta del reporte %1 no es una sola instrucción SELECT.").arg(nombre));
        db::Parametros parametros;
        // The \b ends the name, so ":IdCompaniaMatriz" does not count as ":IdCompania". A value is
        // bound only when the text names it, since a layout may use both, one or neither.
        static const QRegularExpression compania(QStringLiteral(":IdCompania\\b"));
        static const QRegularExpression sucursal(QStringLiteral(":IdSucursal\\b"));
        if (diseno->consulta.contains(compania)) parametros.push_back({"IdCompania", idCompania});
        if (diseno->consulta.contains(sucursal)) parametros.push_back({"IdSucursal", idSucursal});
        // Only a failure of the report's own query becomes a message here; database errors from
        // the statements above leave as exceptions.
        try {
            consulta = cx_.ejecutar(diseno->consulta, parametros);
        } catch (const db::ErrorBaseDatos &e) {
            return falla(e.mensaje() + QStringLiteral("\r\n") + e.mensajeServidor());
        }
        datos.emplace(*consulta);
    }
    // The two sources differ in type; the cast to their base lets the conditional give a reference
    // to either without a copy.
    FuenteDatos &principal = datos ? static_cast<FuenteDatos &>(*datos) : sinFilas;
    const QString falta = campoFaltante(*diseno, {{QString(), principal.campos()}});
    if (!falta.isEmpty())
        return falla(
            QStringLiteral("El diseño %1 usa el campo \"%2\", que no existe en los datos.").arg(nombre, falta));
    Informe informe(*diseno);
    informe.fijarPrincipal(principal);
    informe.fijarTitulo(nombre);
    informe.fijarFechaHora(ahora);
    return informe.paginar();
}

} // namespace velmar
