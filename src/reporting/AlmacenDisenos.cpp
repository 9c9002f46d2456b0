#include "AlmacenDisenos.h"

#include <QSet>

namespace velmar {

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
    t.confirmar();
}

} // namespace velmar
