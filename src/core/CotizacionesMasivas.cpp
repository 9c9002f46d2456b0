#include "CotizacionesMasivas.h"
#include "CopiaDeFilas.h"
#include "Numeracion.h"

#include <QHash>

namespace velmar {

int CotizacionesMasivas::crearCopia(int idOrdenPlantilla, const QString &idCliente) {
    db::Transaccion transaccion(cx_);
    Numeracion numeracion(cx_, sesion_);
    const int idOrden = numeracion.proximoId(db::IdInterno::IdOrden);
    const int numero = numeracion.proximoNumero(IdDocumentoCotizacion, true);
    const QString strNumero = numeracion.aplicarMascarilla(IdDocumentoCotizacion, numero);
    const db::Parametros llave{{"IdCompania", sesion_.IdCompania},
                               {"IdSucursal", sesion_.IdSucursal},
                               {"IdDocumento", IdDocumentoCotizacion},
                               {"IdPlantilla", idOrdenPlantilla},
                               {"IdNuevo", idOrden}};
    const QString dondePlantilla =
        QStringLiteral("T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = :IdDocumento AND "
                       "T.IdOrden = :IdPlantilla");

    const QHash<QString, QString> encabezado{
        {"IdOrden", ":IdNuevo"},
        {"Fecha", cx_.dialecto().ahora()},
        {"Numero", ":Numero"},
        {"strNumero", ":strNumero"},
        {"IdContacto", "C.IdCliente"},
        {"ContactoNombre", "C.ClienteNombre"},
        {"ContactoTelefono1", "C.Telefono1"},
        {"ContactoTelefono2", "C.Telefono2"},
        {"ContactoBeeper", "C.Beeper"},
        {"ContactoCelular", "C.Celular"},
        {"ContactoFax", "C.Fax"},
        {"ContactoEmail", "C.Email"},
        {"ContactoSitioWeb", "C.SitioWeb"},
        {"ContactoDireccion", "C.Direccion"},
        {"ContactoIdPais", "C.IdPais"},
        {"ContactoIdEstado", "C.IdEstado"},
        {"ContactoIdCiudad", "C.IdCiudad"},
        {"ContactoIdZip", "C.IdZip"},
    };
    db::Parametros p = llave;
    p.push_back({"Numero", numero});
    p.push_back({"strNumero", strNumero});
    p.push_back({"IdCliente", idCliente});
    QSqlQuery q = cx_.ejecutar(
        db::copiaDeFilas(QStringLiteral("Ordenes"), QStringLiteral("Ordenes"), encabezado,
                         QStringLiteral("Ordenes T JOIN Clientes C ON C.IdCompania = T.IdCompania AND C.IdCliente = "
                                        ":IdCliente WHERE ") +
                             dondePlantilla),
        p);
    if (q.numRowsAffected() != 1)
        throw db::ErrorBaseDatos(
            db::ErrorBaseDatos::Clase::Otro,
            QStringLiteral("No existe la cotización %1 o el cliente %2.").arg(idOrdenPlantilla).arg(idCliente), {});

    QList<int> lineas;
    for (QSqlQuery l = cx_.ejecutar(QStringLiteral("SELECT T.IdOrdenDetalle FROM OrdenesDetalle T WHERE ") +
                                        dondePlantilla + QStringLiteral(" ORDER BY T.IdOrdenDetalle"),
                                    {llave.begin(), llave.end() - 1});
         l.next();)
        lineas << l.value(0).toInt();
    const QString copiaLinea = db::copiaDeFilas(QStringLiteral("OrdenesDetalle"), QStringLiteral("OrdenesDetalle"),
                                                {{"IdOrden", ":IdNuevo"}, {"IdOrdenDetalle", ":IdDetalle"}},
                                                QStringLiteral("OrdenesDetalle T WHERE ") + dondePlantilla +
                                                    QStringLiteral(" AND T.IdOrdenDetalle = :IdViejo"));
    for (const int vieja : lineas) {
        db::Parametros pl = llave;
        pl.push_back({"IdDetalle", numeracion.proximoId(db::IdInterno::IdOrdenDetalle)});
        pl.push_back({"IdViejo", vieja});
        cx_.ejecutar(copiaLinea, pl);
    }
    transaccion.confirmar();
    return idOrden;
}

int CotizacionesMasivas::numero(int idOrden) {
    return cx_
        .valor(QStringLiteral("SELECT Numero FROM Ordenes WHERE IdCompania = :IdCompania AND IdSucursal = :IdSucursal "
                              "AND IdDocumento = :IdDocumento AND IdOrden = :IdOrden"),
               {{"IdCompania", sesion_.IdCompania},
                {"IdSucursal", sesion_.IdSucursal},
                {"IdDocumento", IdDocumentoCotizacion},
                {"IdOrden", idOrden}})
        .toInt();
}

} // namespace velmar
