/*
 * Lists a branch's documents and maintains their print copies, with every query limited to
 * compania_ and sucursal_. Each write runs in its own db::Transaccion and ends with confirmar.
 * Copy ids are numbered per branch, so agregar takes a lock before choosing one, while modificar
 * compares against the row the caller read earlier.
 */
#include "CopiasDeImpresion.h"
#include "CambioDeFila.h"

namespace velmar {

QList<QPair<int, QString>> CopiasDeImpresion::documentos() {
    // The grouping has no aggregate: it only collapses repeated pairs of id and name. An id stored
    // under two names would still come out twice.
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdDocumento, DocumentoNombre FROM Documentos "
                                              "WHERE IdCompania = :IdCompania AND IdSucursal = :IdSucursal "
                                              "GROUP BY IdDocumento, DocumentoNombre ORDER BY IdDocumento"),
                               {{"IdCompania", compania_}, {"IdSucursal", sucursal_}});
    QList<QPair<int, QString>> r;
    while (q.next())
        r.append({q.value(0).toInt(), q.value(1).toString()});
    return r;
}

std::vector<CopiaImpresion> CopiasDeImpresion::copias(int idDocumento) {
    return Bitacora(cx_).copiasDeImpresion(compania_, sucursal_, idDocumento);
}

int CopiasDeImpresion::agregar(const CopiaImpresion &copia) {
    // The lock, the read of the highest id and the insert must share this transaction; otherwise
    // another workstation could take the same id in between.
    db::Transaccion t(cx_);
    // Locking the branch's row makes a second workstation wait for this id before it reads the
    // highest one (SQLite's write transaction already runs alone).
    cx_.modificar(QStringLiteral("UPDATE Sucursales SET SucursalNombre = SucursalNombre "
                                 "WHERE IdCompania = :IdCompania AND IdSucursal = :IdSucursal"),
                  {{"IdCompania", compania_}, {"IdSucursal", sucursal_}});
    // MAX is null for a branch with no copies, and COALESCE makes the first id 1. With ids 1, 2
    // and 5 the next is 6: gaps are not filled, but deleting the highest id lets it be given out
    // again. Any IdImpresion in copia is ignored.
    const int id = cx_.valor(QStringLiteral("SELECT COALESCE(MAX(IdImpresion), 0) + 1 FROM DocumentosImpresiones "
                                            "WHERE IdCompania = :IdCompania AND IdSucursal = :IdSucursal"),
                             {{"IdCompania", compania_}, {"IdSucursal", sucursal_}})
                       .toInt();
    cx_.ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                                "CopiaNombre, Impresora, Cantidad) VALUES (:IdCompania, :IdSucursal, :IdImpresion, "
                                ":IdDocumento, :CopiaNombre, :Impresora, :Cantidad)"),
                 {{"IdCompania", compania_},
                  {"IdSucursal", sucursal_},
                  {"IdImpresion", id},
                  {"IdDocumento", copia.IdDocumento},
                  {"CopiaNombre", copia.CopiaNombre},
                  {"Impresora", copia.Impresora},
                  {"Cantidad", copia.Cantidad}});
    t.confirmar();
    return id;
}

bool CopiasDeImpresion::modificar(const CopiaImpresion &leida, const CopiaImpresion &copia) {
    db::Transaccion t(cx_);
    // Each column goes with the value read and the new one. IdDocumento is not among them, so a
    // copy stays with its document. On false the transaction is left without confirmar.
    if (!actualizarFilaLeida(cx_, QStringLiteral("DocumentosImpresiones"),
                             {{"IdCompania", compania_}, {"IdSucursal", sucursal_}, {"IdImpresion", copia.IdImpresion}},
                             {{QStringLiteral("CopiaNombre"), leida.CopiaNombre, copia.CopiaNombre},
                              {QStringLiteral("Impresora"), leida.Impresora, copia.Impresora},
                              {QStringLiteral("Cantidad"), leida.Cantidad, copia.Cantidad}}))
        return false;
    t.confirmar();
    return true;
}

void CopiasDeImpresion::borrar(int idImpresion) {
    db::Transaccion t(cx_);
    // The same IdImpresion can exist in several branches, so all three key columns are needed to
    // delete just one copy.
    cx_.modificar(QStringLiteral("DELETE FROM DocumentosImpresiones WHERE IdCompania = :IdCompania AND "
                                 "IdSucursal = :IdSucursal AND IdImpresion = :IdImpresion"),
                  {{"IdCompania", compania_}, {"IdSucursal", sucursal_}, {"IdImpresion", idImpresion}});
    t.confirmar();
}

} // namespace velmar
