/*
 * Compares what customers ordered or bought of each product with its stock, quantity on order and
 * average sales. The radio buttons choose the source of the lines, and the Resumido box chooses
 * between detail and one summed row per product. armarConsulta reads the source, fills the labels
 * of all four layouts and binds the dates to the SQL from texto, which builds each source with
 * lineas. elegirDiseno reads the same buttons to name the layout, so both must agree: the
 * consolidated layouts need the UnidadesO column, which only the consolidated SQL selects.
 */
#include "TfmRGestionDeCompras.h"

#include "CajaCodigo.h"
#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "TDM.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QRadioButton>

namespace velmar {

namespace {

// Source labels and range labels, one pair per layout, indexed by n - 1: layout 3 uses
// pplblFiltro5 and pplblFiltro6. The two lists must keep the same length and order.
const QStringList tipos{QStringLiteral("pplblFiltro"), QStringLiteral("pplblFiltro3"), QStringLiteral("pplblFiltro5"),
                        QStringLiteral("pplblFiltro7")};
const QStringList rangos{QStringLiteral("pplblFiltro2"), QStringLiteral("pplblFiltro4"), QStringLiteral("pplblFiltro6"),
                         QStringLiteral("pplblFiltro8")};

// Layout n (1 to 4): 3 and 4 show the ordered and the sold units side by side, 2 and 4 sum them
// per product with the lines hidden.
Diseno disenoGestion(int n) {
    // 1 is detail and 2 summary of a single source; 3 is detail and 4 summary of both sources.
    // elegirDiseno relies on this numbering.
    const bool consolidado = n >= 3, resumido = n % 2 == 0;
    DisenoReporte d;
    d.nombre = n == 1 ? QStringLiteral("ppRRep") : QStringLiteral("ppRRep%1").arg(n);
    d.titulo = resumido ? QStringLiteral("REPORTE - GESTION DE COMPRA / Resumido")
                        : QStringLiteral("REPORTE - GESTION DE COMPRA / Detallado");
    d.etiquetas = {tipos[n - 1], rangos[n - 1]};
    // The detail columns add up to 230 in width, or 250 with both quantities, against 174 and 194
    // for the summary, so detail is laid out in landscape.
    d.horizontal = !resumido;
    d.ocultarDetalle = resumido;
    d.columnas = {{QStringLiteral("CODIGO"), QStringLiteral("IdProducto"), 22, {}},
                  {QStringLiteral("NOMBRE"), QStringLiteral("NombreDeCompra"), 22, {}},
                  {QStringLiteral("CODIGO SUPLIDOR"), QStringLiteral("IdProductoSuplidor"), 22, {}},
                  {QStringLiteral("EXISTENCIA"), QStringLiteral("Existencia"), 22, FormatoCantidad},
                  {QStringLiteral("TRAS ORDEN"), QStringLiteral("TrasOrden"), 22, FormatoCantidad}};
    if (resumido) d.columnas.push_back({QStringLiteral("UBICACION"), QStringLiteral("Ubicacion"), 22, {}});
    d.columnas.push_back({QStringLiteral("PROMEDIO VENTAS"), QStringLiteral("Promedio"), 22, FormatoCantidad});
    if (!resumido)
        d.columnas.insert(d.columnas.end(),
                          {{QStringLiteral("FECHA"), QStringLiteral("Fecha"), 18, FormatoFechaReporte},
                           {QStringLiteral("DOCUMENTO"), QStringLiteral("strNumero"), 20, {}},
                           {QStringLiteral("CLIENTE"), QStringLiteral("ClienteNombre"), 40, {}}});
    QStringList sumas;
    if (consolidado) {
        d.columnas.push_back({QStringLiteral("ORDENADA"), QStringLiteral("UnidadesO"), 20, FormatoCantidad});
        d.columnas.push_back({QStringLiteral("VENDIDA"), QStringLiteral("Unidades"), 20, FormatoCantidad});
        sumas = {QStringLiteral("UnidadesO"), QStringLiteral("Unidades")};
    } else {
        // With a single source the quantity is in Unidades whether it was ordered or sold. The
        // column therefore has no fixed title but a named label, which armarConsulta sets to
        // ORDENADA or VENDIDA.
        d.columnas.push_back({QString(), QStringLiteral("Unidades"), 20, FormatoCantidad, false,
                              resumido ? QStringLiteral("pplblTipo2") : QStringLiteral("pplblTipo")});
        sumas = {QStringLiteral("Unidades")};
    }
    GrupoReporte suplidor{QStringLiteral("SuplidorNombre"), {}, {}, {}};
    suplidor.camposCabecera = {QStringLiteral("SuplidorNombre")};
    GrupoReporte producto{QStringLiteral("ProductoNombreYCodigo"), {}, {}, {}};
    // With the detail lines hidden, a product's values would appear nowhere. The product group's
    // footer prints each column that is not a sum, and the quantities are added up beside them.
    if (resumido) {
        for (const ColumnaReporte &c : d.columnas)
            if (!sumas.contains(c.campo)) producto.camposPie << c.campo;
        producto.sumas = sumas;
    }
    // Group order follows the ORDER BY in texto: supplier, product, then customer and date in
    // detail. The product group runs on name plus code, for example "Tubo A10", so two codes that
    // share a name stay apart.
    d.grupos = {suplidor, producto};
    if (!resumido) {
        GrupoReporte cliente{QStringLiteral("ClienteNombre"), {}, {}, {}};
        GrupoReporte fecha{QStringLiteral("Fecha"), {}, {}, {}};
        fecha.mantenerJunto = true;
        d.grupos.push_back(cliente);
        d.grupos.push_back(fecha);
    }
    return disenoDeReporte(d);
}

// The lines of one family, joined to the product, its stock over every warehouse and its average
// sales; `cantidades` gives Unidades and UnidadesO. The ordered columns carry their names, which
// the order of a union reads.
QString lineas(const db::Dialecto &d, const QString &familia, const QString &detalle, const QString &clave,
               const QString &documentos, const QString &cantidades) {
    // `clave` names the column that ties a line to its header in both tables. Stock is summed to
    // one row per product before the join; joining the warehouse rows directly would repeat each
    // line per warehouse and inflate the units. That join is an inner one, so a product with no
    // stock row is left out, while the LEFT JOIN keeps a product without average sales, its
    // average null. The date range takes in :pDesde and stops short of :pHasta.
    return QStringLiteral(
               "SELECT H.IdCompania, H.IdSucursal, H.IdDocumento, H.IdContacto AS IdCliente, H.ContactoNombre AS "
               "ClienteNombre, H.strNumero, H.Numero, H.Referencia, H.Fecha AS Fecha, D.IdProducto AS IdProducto, "
               "P.IdProductoSuplidor, P.IdSuplidor, P.SuplidorNombre AS SuplidorNombre, P.NombreDeVenta, "
               "P.NombreDeCompra AS NombreDeCompra, E.Existencia, E.TrasOrden, "
               "P.Ubicacion, PV.Promedio, PV.Ult12Meses, %1 AS ProductoNombreYCodigo, P.ExistenciaMinima, %2 FROM %3 "
               "H JOIN %4 D ON D.IdCompania = H.IdCompania AND D.IdSucursal = H.IdSucursal AND D.IdDocumento = "
               "H.IdDocumento AND D.%5 = H.%5 JOIN VW_Productos P ON P.IdCompania = D.IdCompania AND P.IdProducto = "
               "D.IdProducto JOIN (SELECT IdCompania, IdProducto, SUM(TrasOrden) AS TrasOrden, SUM(Existencia) AS "
               "Existencia FROM InventarioExistencias WHERE IdCompania = :pCompania GROUP BY IdCompania, IdProducto) "
               "E ON E.IdCompania = P.IdCompania AND E.IdProducto = P.IdProducto LEFT JOIN ProductosPromedioDeVenta "
               "PV ON PV.IdCompania = P.IdCompania AND PV.IdProducto = P.IdProducto AND PV.IdProductoUnidad = "
               "P.IdProductoUnidadBase WHERE H.IdCompania = :pCompania AND H.IdSucursal = :pSucursal AND "
               "H.IdDocumento IN %6 AND H.Fecha >= :pDesde AND H.Fecha < :pHasta AND %7")
        .arg(d.concatenar({QStringLiteral("P.NombreDeCompra"), QStringLiteral("' '"), QStringLiteral("D.IdProducto")}),
             cantidades, familia, detalle, clave, documentos,
             d.comienzaCon(QStringLiteral("P.IdSuplidor"), QStringLiteral(":pSuplidor")));
}

} // namespace

QString TfmRGestionDeCompras::texto(db::Motor motor, Fuente fuente) {
    const db::Dialecto &d = db::dialecto(motor);
    // Quantities are brought to a common unit: a Cantidad of 3 with a Unidad of 12 counts as 36.
    const QString unidades = QStringLiteral("D.Cantidad * D.Unidad");
    // Names are unqualified because in the union the sort applies to the combined result, where
    // the H, D and P aliases no longer exist.
    const QString orden = QStringLiteral(" ORDER BY SuplidorNombre, NombreDeCompra, IdProducto, ClienteNombre, Fecha");
    auto ordenes = [&](const QString &cantidades) {
        return lineas(d, QStringLiteral("Ordenes"), QStringLiteral("OrdenesDetalle"), QStringLiteral("IdOrden"),
                      QStringLiteral("(12)"), cantidades);
    };
    auto ventas = [&](const QString &cantidades) {
        return lineas(d, QStringLiteral("Transacciones"), QStringLiteral("TransaccionesDetalle"),
                      QStringLiteral("IdTransaccion"), QStringLiteral("(4, 27)"), cantidades);
    };
    switch (fuente) {
    case Fuente::Ordenes:
        return ordenes(unidades + QStringLiteral(" AS Unidades")) + orden;
    case Fuente::Ventas:
        return ventas(unidades + QStringLiteral(" AS Unidades")) + orden;
    case Fuente::Consolidado:
        break;
    }
    // A union matches columns by position, so both halves give Unidades first and UnidadesO
    // second, with a zero for the one they lack. A product with 10 sold and 6 ordered yields (10,
    // 0) and (0, 6), which the layout sums to 10 and 6. UNION ALL matters: a plain UNION would
    // merge identical lines and lose units. The sort is added once, after the second half.
    return ventas(unidades + QStringLiteral(" AS Unidades, 0 AS UnidadesO")) + QStringLiteral(" UNION ALL ") +
           ordenes(QStringLiteral("0 AS Unidades, ") + unidades + QStringLiteral(" AS UnidadesO")) + orden;
}

TfmRGestionDeCompras::TfmRGestionDeCompras(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRGestionDeCompras"), QStringLiteral("Gestión de Compras"), 1006,
                       QSize(360, 420)) {
    for (int n = 1; n <= 4; ++n) {
        const QString nombre = n == 1 ? QStringLiteral("ppRRep") : QStringLiteral("ppRRep%1").arg(n);
        agregarDiseno(nombre, [n] { return disenoGestion(n); });
        vincularDiseno(n, nombre);
    }
    crearSuplidor();
    crearFechas(false);
    rbOrdenes = new QRadioButton(QStringLiteral("Pedidos (ordenes)"), this);
    rbVentas = new QRadioButton(QStringLiteral("Ventas"), this);
    rbConsolidado = new QRadioButton(QStringLiteral("Consolidado"), this);
    ckResumen = new QCheckBox(QStringLiteral("Resumido"), this);
    rbOrdenes->setObjectName(QStringLiteral("rbOrdenes"));
    rbVentas->setObjectName(QStringLiteral("rbVentas"));
    rbConsolidado->setObjectName(QStringLiteral("rbConsolidado"));
    ckResumen->setObjectName(QStringLiteral("ckResumen"));
    // The window starts as consolidated and summed, which is layout ppRRep4.
    rbConsolidado->setChecked(true);
    ckResumen->setChecked(true);
    for (QWidget *w : std::initializer_list<QWidget *>{rbOrdenes, rbVentas, rbConsolidado, ckResumen})
        agregarCriterio({}, w);
    FormCreate();
}

void TfmRGestionDeCompras::showEvent(QShowEvent *evento) {
    VentanaDeReporte::showEvent(evento);
    // Later shows stop here, so a window that is hidden and shown again keeps the dates the user
    // chose.
    if (fechasPuestas_) return;
    // Once: both dates are the server's day.
    fechasPuestas_ = true;
    cmbFechaDesde->setDate(tdm_.FechaServidor());
}

ConsultaReporte TfmRGestionDeCompras::armarConsulta() {
    const Fuente fuente = rbConsolidado->isChecked() ? Fuente::Consolidado
                          : rbOrdenes->isChecked()   ? Fuente::Ordenes
                                                     : Fuente::Ventas;
    const QString tipo = fuente == Fuente::Consolidado ? QStringLiteral("Gestión Consolidada (ordenes y Ventas)")
                         : fuente == Fuente::Ordenes   ? QStringLiteral("Gestión por Pedidos (ordenes)")
                                                       : QStringLiteral("Gestión por Ventas");
    // Empty for the consolidated source, whose layouts have fixed ORDENADA and VENDIDA titles and
    // do not use these labels.
    const QString cantidad = fuente == Fuente::Consolidado ? QString()
                             : fuente == Fuente::Ordenes   ? QStringLiteral("ORDENADA")
                                                           : QStringLiteral("VENDIDA");
    // The labels of all four layouts are filled, so this code need not know which one elegirDiseno
    // will pick.
    for (const QString &e : tipos)
        fijarEtiqueta(e, tipo);
    fijarEtiqueta(QStringLiteral("pplblTipo"), cantidad);
    fijarEtiqueta(QStringLiteral("pplblTipo2"), cantidad);
    ConsultaReporte c = armarTextoGuardado(
        texto(tdm_.Velmar().motor(), fuente), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal,
        {{{}, QStringLiteral("pSuplidor"), cmbSuplidorCodigo->texto(), {}, CriterioReporte::Comparacion::Prefijo}});
    // Whole days: a document of any hour of the last day is in.
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    c.valores.push_back({"pDesde", desde});
    // The day after the last one is bound because the SQL compares with less-than: for 31/03 it
    // binds 01/04, and a sale at 23:59 on 31/03 still counts. The legend below prints the date as
    // the user chose it.
    c.valores.push_back({"pHasta", hasta.addDays(1)});
    QString rango =
        QStringLiteral("Filtro: Desde %1 hasta %2")
            .arg(desde.toString(QStringLiteral("dd/MM/yyyy")), hasta.toString(QStringLiteral("dd/MM/yyyy")));
    // The name only goes into the legend; the rows are filtered by the supplier's code, as a
    // prefix.
    if (!cmbSuplidorNombre->texto().isEmpty()) rango += QStringLiteral(", Suplidor: ") + cmbSuplidorNombre->texto();
    for (const QString &e : rangos)
        fijarEtiqueta(e, rango);
    c.leyenda = rango;
    return c;
}

QString TfmRGestionDeCompras::elegirDiseno() const {
    if (rbConsolidado->isChecked())
        return ckResumen->isChecked() ? QStringLiteral("ppRRep4") : QStringLiteral("ppRRep3");
    return ckResumen->isChecked() ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
}

} // namespace velmar
