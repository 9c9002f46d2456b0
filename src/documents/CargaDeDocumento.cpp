#include "CargaDeDocumento.h"
#include "CopiaDeFilas.h"
#include "Diccionario.h"
#include "Mensajes.h"

#include <QSet>
#include <stdexcept>

namespace velmar {

namespace {

// Header columns an import takes from the source under the same name.
constexpr const char *encabezadoCopiado[] = {"IdMoneda",
                                             "Tasa",
                                             "TasaL",
                                             "IdContacto",
                                             "ContactoNombre",
                                             "ContactoTelefono1",
                                             "ContactoTelefono2",
                                             "ContactoBeeper",
                                             "ContactoCelular",
                                             "ContactoFax",
                                             "ContactoAtt",
                                             "ContactoDireccion",
                                             "ContactoIdPais",
                                             "ContactoIdEstado",
                                             "ContactoIdCiudad",
                                             "ContactoIdZip",
                                             "IdVendedor",
                                             "IdTermino",
                                             "Referencia",
                                             "TotalDescuento",
                                             "pctImpuesto",
                                             "TotalImpuesto",
                                             "TotalGeneral",
                                             "Comentario",
                                             "GM_No",
                                             "GM_CantidadDeBultos",
                                             "GM_Contenido",
                                             "GM_PlanillaNo",
                                             "GM_Transportista",
                                             "GM_FechaLlegada",
                                             "GM_FechaDespacho",
                                             "GM_PuertoDeLlegada",
                                             "GM_Peso",
                                             "GM_ExpedienteNo",
                                             "GM_Origen",
                                             "GM_Destino",
                                             "GM_Refencia",
                                             "IdTiempoDeEntrega",
                                             "PctRetencionImpuesto",
                                             "ContactoConImpuesto",
                                             "TLote",
                                             "ADestino",
                                             "ADatosBox"};

// Line columns an import takes from the source line under the same name; the rest of what the two
// tables share (versions, received quantities, plans, serial text) starts as in a new line.
constexpr const char *lineaCopiada[] = {"IdCompania",
                                        "IdSucursal",
                                        "IdAlmacen",
                                        "IdProducto",
                                        "ProductoNombre",
                                        "IdProductoUnidad",
                                        "Unidad",
                                        "pctDescuento",
                                        "Valor",
                                        "ConImpuesto",
                                        "ProductoIdMoneda",
                                        "ProductoTasa",
                                        "Comentario",
                                        "LoteNumero",
                                        "LoteFecha",
                                        "LoteVencimiento",
                                        "Costo",
                                        "ConImpuestoIncluido",
                                        "ConSerial",
                                        "ConLote",
                                        "ConTarifa",
                                        "ConFormula",
                                        "Formula",
                                        "Peso",
                                        "Ancho",
                                        "Largo",
                                        "Profundidad",
                                        "ValorDeclarado",
                                        "Cantidad",
                                        "Descuento",
                                        "Impuesto",
                                        "Total"};

const db::Tabla &tabla(const char *nombre) { return *db::Diccionario::sistema().tabla(QLatin1String(nombre)); }

bool esMonto(const db::Columna &c) { return c.tipo == db::TipoColumna::Dinero || c.tipo == db::TipoColumna::Numerico; }

} // namespace

bool CargaDeDocumento::esImportacion(int idDocumentoOrigen) {
    return idDocumentoOrigen == IdOrdenDeVenta || idDocumentoOrigen == IdConduce || idDocumentoOrigen == IdCotizacion;
}

QString CargaDeDocumento::avisoConduce() {
    return QStringLiteral("Recuerde considerar que los conduces facturados no generan \r\nreservas de inventario.");
}

CargaDeDocumento::CargaDeDocumento(db::Conexion &c, DocumentoVenta &documento, CalculoDeLinea calcularLinea)
    : cx_(c), doc_(documento), calcularLinea_(std::move(calcularLinea)) {
    if (!calcularLinea_) throw std::invalid_argument("CargaDeDocumento sin cálculo de línea");
}

ResultadoCarga CargaDeDocumento::CargarDocumento(int IdTransaccion, int IdDocumentoOrigen) {
    ResultadoCarga r;
    const bool importacion = esImportacion(IdDocumentoOrigen);
    if (importacion) {
        doc_.NuevoDocumento(doc_.IdTransaccion(), false);
        r.encontrado = importar(IdTransaccion, IdDocumentoOrigen);
    } else {
        doc_.setIdDocumentoActual(IdDocumentoOrigen);
        doc_.filas().cargarDocumento(IdDocumentoOrigen, IdTransaccion);
        r.encontrado = r.modificacion = doc_.filas().idGuardado().has_value();
        // The window always holds a header: a document that is not there leaves a new one.
        if (!r.encontrado) doc_.nuevoDocumento();
    }
    r.IdTransaccion = doc_.IdTransaccion();
    const Sesion &sesion = doc_.sesion();
    r.ultimaLinea = cx_.valor(QStringLiteral("SELECT MAX(IdTransaccionDetalle) FROM TransaccionesDetalleTemp WHERE "
                                             "IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :t"),
                              {{"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"t", r.IdTransaccion}})
                        .toInt();
    if (!r.encontrado) return r;
    r.totales = TotalesDeDocumento(cx_, sesion,
                                   {&TablasDeTrabajo::transacciones(), doc_.IdDocumentoActual(), r.IdTransaccion,
                                    doc_.filas().idGuardado()},
                                   calcularLinea_)
                    .calcularTotales();
    if (importacion && IdDocumentoOrigen == IdConduce && sesion.ConReservaEnInventario)
        Mensajes::informacion(avisoConduce());
    return r;
}

bool CargaDeDocumento::importar(int idOrden, int idDocumentoOrigen) {
    const Sesion &sesion = doc_.sesion();
    const db::Tabla &encabezado = tabla("TransaccionesTemp");
    // Target column and source expression, in the order of the select.
    std::vector<std::pair<QString, QString>> columnas{
        {QStringLiteral("IdSucursalLink"), QStringLiteral("O.IdSucursal")},
        {QStringLiteral("IdDocumentoLink"), QStringLiteral("O.IdDocumento")},
        {QStringLiteral("IdTransaccionLink"), QStringLiteral("O.IdOrden")},
        {QStringLiteral("IdContactoAnt"), QStringLiteral("O.IdContacto")},
        // The customer's fiscal type as it is today.
        {QStringLiteral("TipoCF"), QStringLiteral("C.TipoCF")}};
    for (const char *c : encabezadoCopiado)
        columnas.emplace_back(QLatin1String(c), QStringLiteral("O.") + QLatin1String(c));
    QStringList select;
    for (const auto &c : columnas)
        select << c.second;
    const auto fila = cx_.primeraFila(
        QStringLiteral("SELECT %1 FROM Ordenes O JOIN Clientes C ON C.IdCompania = O.IdCompania AND C.IdCliente = "
                       "O.IdContacto WHERE O.IdCompania = :c AND O.IdSucursal = :s AND O.IdDocumento = :d AND "
                       "O.IdOrden = :o")
            .arg(select.join(u", ")),
        {{"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"d", idDocumentoOrigen}, {"o", idOrden}});
    if (!fila) return false;

    CambiosEncabezado cambios;
    QString idMoneda;
    Dinero pctImpuesto;
    for (int i = 0; i < int(columnas.size()); ++i) {
        const QString &campo = columnas[size_t(i)].first;
        QVariant v = fila->value(i);
        if (campo == u"IdMoneda") idMoneda = v.toString();
        if (campo == u"pctImpuesto") pctImpuesto = Dinero::desdeVariant(v);
        // Amounts travel exact; REAL columns on SQLite would otherwise bring binary fractions.
        if (!v.isNull() && esMonto(*encabezado.columna(campo))) v = QVariant::fromValue(Dinero::desdeVariant(v));
        cambios.emplace_back(campo, v);
    }
    db::Transaccion t(cx_);
    doc_.grabarEncabezado(cambios);
    importarLineas(idOrden, idDocumentoOrigen, idMoneda, pctImpuesto);
    t.confirmar();
    return true;
}

void CargaDeDocumento::importarLineas(int idOrden, int idDocumentoOrigen, const QString &idMoneda, Dinero pctImpuesto) {
    const Sesion &sesion = doc_.sesion();
    const db::Tabla &destino = tabla("TransaccionesDetalleTemp");
    const db::Tabla &origen = tabla("OrdenesDetalle");
    QHash<QString, QString> reemplazos{{QStringLiteral("IdDocumento"), QStringLiteral(":d")},
                                       {QStringLiteral("IdTransaccion"), QStringLiteral(":t")},
                                       {QStringLiteral("IdTransaccionDetalle"), QStringLiteral("T.IdOrdenDetalle")},
                                       {QStringLiteral("IdSucursalLink"), QStringLiteral("T.IdSucursal")},
                                       {QStringLiteral("IdDocumentoLink"), QStringLiteral("T.IdDocumento")},
                                       {QStringLiteral("IdTransaccionLink"), QStringLiteral("T.IdOrden")},
                                       {QStringLiteral("IdTransaccionDetalleLink"), QStringLiteral("T.IdOrdenDetalle")},
                                       {QStringLiteral("IdMoneda"), QStringLiteral(":moneda")},
                                       {QStringLiteral("ConInventario"),
                                        QStringLiteral("(SELECT P.ConInventario FROM Productos P WHERE P.IdCompania = "
                                                       "T.IdCompania AND P.IdProducto = T.IdProducto)")}};
    QSet<QString> copiadas;
    for (const char *c : lineaCopiada)
        copiadas.insert(QString::fromLatin1(c).toLower());
    for (const db::Columna &c : destino.columnas) {
        if (reemplazos.contains(c.nombre) || copiadas.contains(c.nombre.toLower()) || !origen.columna(c.nombre))
            continue;
        reemplazos.insert(c.nombre, c.defecto.isEmpty()     ? QStringLiteral("NULL")
                                    : c.defecto == u"ahora" ? cx_.dialecto().ahora()
                                                            : c.defecto);
    }
    const db::Parametros clave{
        {"c", sesion.IdCompania}, {"s", sesion.IdSucursal}, {"o", idOrden}, {"origen", idDocumentoOrigen}};
    const QString delOrigen =
        QStringLiteral(" WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = :origen AND T.IdOrden = :o");
    db::Parametros p = clave;
    p.insert(p.end(), {{"d", doc_.IdDocumentoActual()}, {"t", doc_.IdTransaccion()}, {"moneda", idMoneda}});
    cx_.modificar(
        db::copiaDeFilas(destino.nombre, origen.nombre, reemplazos, QStringLiteral("OrdenesDetalle T") + delOrigen), p);

    // The quantity still to deliver, and amounts that fit it.
    struct Linea {
        int id;
        Dinero Cantidad, rCantidad, Valor, pctDescuento, Descuento, Impuesto;
        bool ConImpuesto;
    };
    std::vector<Linea> lineas;
    for (QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT T.IdOrdenDetalle, T.Cantidad, T.rCantidad, T.Valor, "
                                                   "T.PctDescuento, T.Descuento, T.Impuesto, T.ConImpuesto FROM "
                                                   "OrdenesDetalle T") +
                                        delOrigen,
                                    clave);
         q.next();)
        lineas.push_back({q.value(0).toInt(), Dinero::desdeVariant(q.value(1)), Dinero::desdeVariant(q.value(2)),
                          Dinero::desdeVariant(q.value(3)), Dinero::desdeVariant(q.value(4)),
                          Dinero::desdeVariant(q.value(5)), Dinero::desdeVariant(q.value(6)), q.value(7).toInt() != 0});
    const int escala = destino.columna(QStringLiteral("Total"))->escala;
    for (const Linea &l : lineas) {
        ImportesDeLinea importes;
        Dinero cantidad = l.Cantidad;
        if (l.rCantidad == Dinero()) {
            importes = {l.Descuento, l.Impuesto, l.Cantidad * l.Valor - l.Descuento + l.Impuesto};
        } else {
            // Received beyond the ordered quantity leaves nothing to deliver, never a negative line.
            cantidad = std::max(Dinero(), l.Cantidad - l.rCantidad);
            importes = calcularLinea_({cantidad, l.Valor, l.pctDescuento, l.ConImpuesto, pctImpuesto});
        }
        cx_.modificar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :cantidad, Descuento = "
                                     ":descuento, Impuesto = :impuesto, Total = :total WHERE IdCompania = :c AND "
                                     "IdSucursal = :s AND IdTransaccion = :t AND IdTransaccionDetalle = :l"),
                      {{"cantidad", cantidad},
                       {"descuento", importes.Descuento},
                       {"impuesto", importes.Impuesto},
                       {"total", importes.Total.redondear(escala)},
                       {"c", sesion.IdCompania},
                       {"s", sesion.IdSucursal},
                       {"t", doc_.IdTransaccion()},
                       {"l", l.id}});
    }
}

} // namespace velmar
