#include "CotizacionesMasivas.h"
#include "Diccionario.h"
#include "Numeracion.h"

#include <QHash>

namespace velmar {

namespace {

// INSERT INTO tabla (every column) SELECT each column from the template row "T", or its
// replacement expression.
QString copiaDeFila(const QString &tabla, const QHash<QString, QString> &reemplazos, const QString &desde) {
    const db::Tabla *t = db::Diccionario::sistema().tabla(tabla);
    QStringList columnas, valores;
    for (const db::Columna &c : t->columnas) {
        columnas << c.nombre;
        valores << reemplazos.value(c.nombre, QStringLiteral("T.") + c.nombre);
    }
    return QStringLiteral("INSERT INTO %1 (%2) SELECT %3 FROM %4")
        .arg(tabla, columnas.join(QStringLiteral(", ")), valores.join(QStringLiteral(", ")), desde);
}

} // namespace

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
        copiaDeFila(QStringLiteral("Ordenes"), encabezado,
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
    const QString copiaLinea =
        copiaDeFila(QStringLiteral("OrdenesDetalle"), {{"IdOrden", ":IdNuevo"}, {"IdOrdenDetalle", ":IdDetalle"}},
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
