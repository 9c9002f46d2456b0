/*
 * Writes the session's log rows and reads the print copies through a connection owned by the
 * caller, which must outlive this object. Nothing here begins or commits a transaction.
 */
#include "Bitacora.h"

#include <QSqlQuery>

namespace velmar {

void Bitacora::registrarTransaccion(const QString &tipo, const QString &usuario, const QString &pantalla,
                                    const QString &actividad) {
    // No time is passed, unlike in agregarImpreso: any column not named here is left to the
    // database.
    cx_.ejecutar(QStringLiteral("INSERT INTO TransLog (Tipo, Usuario, Pantalla, Actividad) "
                                "VALUES (:pTipo, :pUsuario, :pPantalla, :pActividad)"),
                 {{"pTipo", tipo}, {"pUsuario", usuario}, {"pPantalla", pantalla}, {"pActividad", actividad}});
}

void Bitacora::agregarImpreso(int idCompania, int idSucursal, int idDocumento, int idTransaccion,
                              const QString &usuario, const QDateTime &fecha) {
    // The date is the caller's, so the row records the moment the caller gives and not that of the
    // insert.
    cx_.ejecutar(
        QStringLiteral("INSERT INTO Impresos (IdCompania, IdSucursal, IdDocumento, IdTransaccion, Usuario, Fecha) "
                       "VALUES (:IdCompania, :IdSucursal, :IdDocumento, :IdTransaccion, :Usuario, :Fecha)"),
        {{"IdCompania", idCompania},
         {"IdSucursal", idSucursal},
         {"IdDocumento", idDocumento},
         {"IdTransaccion", idTransaccion},
         {"Usuario", usuario},
         {"Fecha", fecha}});
}

std::vector<CopiaImpresion> Bitacora::copiasDeImpresion(int idCompania, int idSucursal, int idDocumento) {
    // The result is read by position, so the order of these columns must match the indexes 0 to 4
    // below and the order of the fields in CopiaImpresion.
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdImpresion, IdDocumento, CopiaNombre, Impresora, Cantidad "
                                              "FROM DocumentosImpresiones WHERE IdCompania = :pCompania "
                                              "AND IdSucursal = :pSucursal AND IdDocumento = :IdDocumento "
                                              "ORDER BY IdImpresion"),
                               {{"pCompania", idCompania}, {"pSucursal", idSucursal}, {"IdDocumento", idDocumento}});
    // Stays empty when the document type has no copies set up.
    std::vector<CopiaImpresion> copias;
    while (q.next())
        copias.push_back(
            {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(), q.value(3).toString(), q.value(4).toInt()});
    return copias;
}

} // namespace velmar
