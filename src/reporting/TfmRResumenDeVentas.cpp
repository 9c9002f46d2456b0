/*
 * Prepares three reports: a general summary of sales, balances and stock cost, the same kind of
 * summary per salesperson, and the commissions paid on plans. The last two give the base class a
 * single query through armarConsulta. The general one overrides leerFilas instead: it runs six
 * queries, keeps their rows in pipelines_ under fixed names, and prepararInforme then hands them
 * to the report. Those names, and the column aliases in the SQL, are what the layouts look fields
 * up by, so a renamed figure has to change in both places. Amounts in a foreign currency are
 * divided by its rate, and a currency without one is returned as MonedaSinTasa.
 */
#include "TfmRResumenDeVentas.h"

#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "ExistenciaALaFecha.h"
#include "Informe.h"
#include "SaldosALaFecha.h"
#include "TDM.h"

#include <QComboBox>
#include <QDateEdit>

namespace velmar {

namespace {

// Letter width in millimetres less a margin of 6.35 on both sides: 203.2 are left to print on.
constexpr double anchoCartaDelResumen = 215.9 - 2 * 6.35;

// Each name is both a column of VW_ResumenDeVentas and the alias it gets in the result, because
// sumas uses it for the two. disenoResumen prints only part of them, but those it does print have
// to stay in this list.
const QStringList &figurasDelResumen() {
    static const QStringList f{QStringLiteral("VentasAContado"),
                               QStringLiteral("VentasACredito"),
                               QStringLiteral("Cobrado"),
                               QStringLiteral("NotasDeDebito"),
                               QStringLiteral("NotasDeCredito"),
                               QStringLiteral("TotalNeto"),
                               QStringLiteral("Compras"),
                               QStringLiteral("Pagado"),
                               QStringLiteral("DescuentosEnVentas"),
                               QStringLiteral("DescuentosEnCompras"),
                               QStringLiteral("ChequesDevueltos"),
                               QStringLiteral("DevolucionVentasVendible"),
                               QStringLiteral("DevolucionVentasInvendible"),
                               QStringLiteral("DevolucionCompras"),
                               QStringLiteral("NotasDeCreditoSuplidor"),
                               QStringLiteral("DescuentosEnCobros"),
                               QStringLiteral("DescuentosEnPagos")};
    return f;
}

// Turns names into a select list: "Cobrado" becomes "COALESCE(SUM(V.Cobrado), 0) AS Cobrado". The
// query using it has to call its source V. A SUM over no rows is NULL, and COALESCE makes that a
// printed 0.
QString sumas(const QStringList &figuras) {
    QStringList r;
    for (const QString &f : figuras)
        r << QStringLiteral("COALESCE(SUM(V.%1), 0) AS %1").arg(f);
    return r.join(QStringLiteral(", "));
}

// The word between the dates comes from the caller, giving for example "Filtro: Desde 01/03/2024
// Hasta 31/03/2024".
QString desdeHasta(const QDate &desde, const QDate &hasta, const QString &y) {
    return QStringLiteral("Filtro: Desde %1 %2 %3")
        .arg(desde.toString(QStringLiteral("dd/MM/yyyy")), y, hasta.toString(QStringLiteral("dd/MM/yyyy")));
}

// A currency among the rows (M its Monedas row) that cannot be brought to the company currency:
// no rate, or a rate of 0. NULL when every row converts.
QString sinTasa(const QString &moneda) {
    // A currency missing from Monedas arrives here with a NULL rate, which COALESCE treats like a
    // rate of 0. MIN skips the NULLs of the convertible rows, so one offending code comes out even
    // when there are several. Besides M, the query has to join Companias as CO.
    return QStringLiteral("MIN(CASE WHEN %1 IS NOT NULL AND %1 <> CO.IdMoneda AND COALESCE(M.TasaActual, 0) = 0 "
                          "THEN %1 END)")
        .arg(moneda);
}

// The signed balances of a ledger's routine summed: converted, and by currency code unconverted.
ConsultaReporte sumaDelLibro(db::Motor motor, const db::ConsultaDeLibro &libro, const QString &figura) {
    // Rows in the company currency, or with none, stay as they are; the others are divided by the
    // rate, so 100 at a rate of 0.5 counts as 200. NULLIF turns a rate of 0 into NULL instead of a
    // division error; SUM then skips the row, and MonedaSinTasa tells that it happened. Rounding
    // is applied row by row, before the sum. The rate is the one Monedas holds when the query
    // runs, whatever day the balances are for.
    const QString convertido = dialecto(motor).redondear(
        QStringLiteral("CASE WHEN Q.IdMoneda IS NULL OR Q.IdMoneda = CO.IdMoneda THEN Q.Balance ELSE Q.Balance / "
                       "NULLIF(M.TasaActual, 0) END"));
    ConsultaReporte c;
    // Monedas is a LEFT JOIN so that a balance whose currency has no row there still reaches
    // sinTasa instead of vanishing from the total. A third currency counts in the converted sum
    // but in neither the _RD nor the _US column. The four texts go in through one arg call, which
    // fills the markers in a single pass and does not look for markers inside the inserted SQL.
    c.sql = QStringLiteral("SELECT COALESCE(SUM(%1), 0) AS %2, COALESCE(SUM(CASE WHEN Q.IdMoneda = 'RD' THEN "
                           "Q.Balance ELSE 0 END), 0) AS %2_RD, COALESCE(SUM(CASE WHEN Q.IdMoneda = 'US' THEN "
                           "Q.Balance ELSE 0 END), 0) AS %2_US, %4 AS MonedaSinTasa FROM (%3) Q JOIN Companias CO "
                           "ON CO.IdCompania = Q.IdCompania LEFT JOIN Monedas M ON M.IdCompania = Q.IdCompania AND "
                           "M.IdMoneda = Q.IdMoneda")
                .arg(convertido, figura, libro.sql, sinTasa(QStringLiteral("Q.IdMoneda")));
    c.valores = libro.valores;
    return c;
}

// One row of the label "texto" and the figure `campo` of data set `datos`, in the page header.
void renglon(ConstructorDiseno &c, double y, const QString &texto, const QString &datos, const QString &campo) {
    // Label and amount share the height y; the amount takes the last 50 of the width, from 153.2
    // to 203.2. The name in `datos` has to be one of the data sets that prepararInforme registers.
    c.etiqueta(texto, {0, y, 120, 4.5});
    c.campo(campo, {anchoCartaDelResumen - 50, y, 50, 4.5}).de(datos).formato(FormatoDinero).derecha();
}

// Puts the whole summary in the page header, since its figures come from several data sets of one
// row and there is nothing to list.
Diseno disenoResumen() {
    ConstructorDiseno c =
        iniciarDisenoDeReporte(QStringLiteral("ppRRep"), QStringLiteral("RESUMEN DE VENTAS"), {"pplblFiltro"});
    double y = altoMembrete(1);
    c.etiqueta(QStringLiteral("TIPO DE DOCUMENTO"), {0, y, 120, 4.5}).negrita();
    c.etiqueta(QStringLiteral("MONTO"), {anchoCartaDelResumen - 50, y, 50, 4.5}).negrita().derecha();
    c.linea({0, y + 5, anchoCartaDelResumen, 0});
    y += 6;
    const QString R = QStringLiteral("plResumen");
    // A line is made of the printed text, the data set and the column in it. The previous and the
    // current balance read the same column, CuentasPorCobrar or CuentasPorPagar, from two data
    // sets that differ only in the day asked for.
    const std::pair<const char *, std::pair<QString, QString>> filas[] = {
        {"Balance Anterior Cxc", {QStringLiteral("plCxcA"), QStringLiteral("CuentasPorCobrar")}},
        {"Total Ventas a Contado ", {R, QStringLiteral("VentasAContado")}},
        {"Total Ventas a Crédito", {R, QStringLiteral("VentasACredito")}},
        {"Total Ventas ", {R, QStringLiteral("TotalVentas")}},
        {"Total Notas de Débito", {R, QStringLiteral("NotasDeDebito")}},
        {"Total Notas de Crédito", {R, QStringLiteral("NotasDeCredito")}},
        {"Total Descuentos en Ventas", {R, QStringLiteral("DescuentosEnVentas")}},
        {"Total Ventas Neta", {R, QStringLiteral("TotalNeto")}},
        {"Total Cobrado (ingreso - descuento)", {R, QStringLiteral("Cobrado")}},
        {"Cuentas por cobrar", {QStringLiteral("plCxc"), QStringLiteral("CuentasPorCobrar")}},
        {"Balance Anterior Cxp", {QStringLiteral("plCxpA"), QStringLiteral("CuentasPorPagar")}},
        {"Total Compras", {R, QStringLiteral("Compras")}},
        {"Total Devoluciones en Compras", {R, QStringLiteral("DevolucionCompras")}},
        {"Total Descuentos en Compras", {R, QStringLiteral("DescuentosEnCompras")}},
        {"Total Pagado (pago- descuento)", {R, QStringLiteral("Pagado")}},
        {"Cuentas por pagar", {QStringLiteral("plCxp"), QStringLiteral("CuentasPorPagar")}},
        {"Total Costo de Inventario", {QStringLiteral("plCostoInv"), QStringLiteral("CostoDeInventario")}},
    };
    for (const auto &f : filas) {
        // The labels carry accents, as in "Crédito", so they are read as UTF-8; Latin-1 would
        // split such a letter in two.
        renglon(c, y, QString::fromUtf8(f.first), f.second.first, f.second.second);
        y += 5;
    }
    // The header height can be set only now, when y has moved past the last line: 17 lines of 5
    // add 85 to where they began.
    c.encabezado(y + 2);
    // The main data set still has its one row, and hiding the detail keeps that row from printing
    // a band of its own.
    c.detalle(0).ocultarDetalle();
    return c.construir();
}

Diseno disenoPorVendedor() {
    ConstructorDiseno c = iniciarDisenoDeReporte(QStringLiteral("ppRRep"),
                                                 QStringLiteral("RESUMEN DE VENTAS POR VENDEDOR"), {"pplblFiltro"});
    const double y = altoMembrete(1);
    c.etiqueta(QStringLiteral("TIPO DE DOCUMENTO"), {0, y, 120, 4.5}).negrita();
    c.etiqueta(QStringLiteral("MONTO"), {anchoCartaDelResumen - 50, y, 50, 4.5}).negrita().derecha();
    c.linea({0, y + 5, anchoCartaDelResumen, 0});
    c.encabezado(y + 6);
    // The group goes by name while the query groups by IdVendedor too, so two salespeople with the
    // same name come out as two blocks under one heading.
    c.grupo(QStringLiteral("grVendedorNombre"), QStringLiteral("VendedorNombre")).mantenerJunto();
    c.encabezadoGrupo(6).campo(QStringLiteral("VendedorNombre"), {0, 1, 120, 4.5}).negrita();
    const std::pair<const char *, const char *> filas[] = {{"Total Ventas a Contado ", "VentasAContado"},
                                                           {"Total Ventas a Crédito", "VentasACredito"},
                                                           {"Total Notas de Débito", "NotasDeDebito"},
                                                           {"Total Notas de Crédito", "NotasDeCredito"},
                                                           {"Total Cobrado", "Cobrado"},
                                                           {"Total Ventas Neta", "TotalNeto"}};
    // One detail band holds the whole block of a salesperson: six lines of 5, or 30. The count is
    // written by hand and has to follow the number of entries in filas.
    c.detalle(6 * 5);
    double d = 0;
    for (const auto &f : filas) {
        c.etiqueta(QString::fromUtf8(f.first), {6, d, 114, 4.5});
        c.campo(QString::fromLatin1(f.second), {anchoCartaDelResumen - 50, d, 50, 4.5})
            .formato(FormatoDinero)
            .derecha();
        d += 5;
    }
    return c.construir();
}

Diseno disenoPlanes() {
    ConstructorDiseno c =
        iniciarDisenoDeReporte(QStringLiteral("ppRRep"), QStringLiteral("PAGOS DE COMISION"), {"pplblFiltro"});
    const double y = altoMembrete(1);
    // Headings, detail fields and totals take their position from the same entry, which keeps them
    // aligned. `dinero` decides whether a column is set to the right, formatted as money and
    // totalled.
    struct Col {
        const char *titulo, *campo;
        double x, ancho;
        bool dinero;
    };
    // The last column ends at 196 of the 203.2 available, so a new one has to take its width from
    // the others.
    const Col cols[] = {{"FECHA", "Fecha", 0, 22, false},          {"TELEFONO", "Telefono", 23, 30, false},
                        {"SERIAL", "Serial", 54, 40, false},       {"UP-FRONT", "UpFront", 95, 24, true},
                        {"INCENTIVO", "Incentivo", 120, 24, true}, {"COMISION", "Comision", 145, 24, true},
                        {"Total", "Total", 170, 26, true}};
    for (const Col &k : cols) {
        c.etiqueta(QString::fromUtf8(k.titulo), {k.x, y, k.ancho, 4.5}).negrita();
        // Acts on the label just added, so nothing may be added to the layout between the two
        // calls.
        if (k.dinero) c.derecha();
    }
    c.linea({0, y + 5, anchoCartaDelResumen, 0});
    c.encabezado(y + 6);
    // The four totals of a footer, under their columns.
    auto totales = [&](double alto, const QString &reinicio) {
        // `reinicio` names the group at which the sums start again from zero; an empty one lets
        // them run through the whole report, as the general total needs.
        for (const Col &k : cols)
            if (k.dinero)
                c.suma(QString::fromLatin1(k.campo), {k.x, alto, k.ancho, 4.5}, reinicio)
                    .formato(FormatoDinero)
                    .derecha()
                    .negrita();
    };
    // The band calls name no group and belong to the one opened last. The heading and footer of
    // grClase therefore have to be finished before grPlan is opened inside it.
    c.grupo(QStringLiteral("grClase"), QStringLiteral("ProductoClaseNombre"));
    c.encabezadoGrupo(6).etiqueta(QStringLiteral("Clase:"), {0, 1, 14, 4.5}).negrita();
    c.campo(QStringLiteral("ProductoClaseNombre"), {15, 1, 100, 4.5}).negrita();
    c.pieGrupo(6).etiqueta(QStringLiteral("Total Clase:"), {0, 1, 22, 4.5}).negrita();
    c.campo(QStringLiteral("ProductoClaseNombre"), {23, 1, 70, 4.5}).negrita();
    totales(1, QStringLiteral("grClase"));
    c.grupo(QStringLiteral("grPlan"), QStringLiteral("PlanNombre")).mantenerJunto();
    c.encabezadoGrupo(6).etiqueta(QStringLiteral("Plan:"), {4, 1, 12, 4.5}).negrita();
    c.campo(QStringLiteral("PlanNombre"), {17, 1, 100, 4.5}).negrita();
    c.pieGrupo(6).etiqueta(QStringLiteral("Total Plan:"), {4, 1, 20, 4.5}).negrita();
    c.campo(QStringLiteral("PlanNombre"), {25, 1, 68, 4.5}).negrita();
    totales(1, QStringLiteral("grPlan"));
    c.detalle(4.5);
    for (const Col &k : cols) {
        c.campo(QString::fromLatin1(k.campo), {k.x, 0, k.ancho, 4.5});
        if (k.dinero) c.formato(FormatoDinero).derecha();
        // Wrapping both sides in QLatin1String compares the characters; a plain == between two
        // char pointers would compare addresses.
        if (QLatin1String(k.campo) == QLatin1String("Fecha")) c.formato(FormatoFechaReporte);
    }
    c.resumen(7).etiqueta(QStringLiteral("TOTAL GENERAL:"), {0, 1, 40, 4.5}).negrita();
    totales(1, QString());
    return c.construir();
}

} // namespace

// Steps back one day from the first of the month, which copes with month lengths and the turn of
// the year: 15/03/2024 gives 29/02/2024, and 10/01/2024 gives 31/12/2023.
QDate finDelMesAnterior(const QDate &dia) { return QDate(dia.year(), dia.month(), 1).addDays(-1); }

// Has no GROUP BY, so it returns exactly one row, with zeros when nothing moved in the period.
// OtrasNotasDeCredito is what remains of the credit notes after both kinds of sales returns: 500
// less 120 and 30 leaves 350.
ConsultaReporte consultaResumenDeVentas(int IdCompania, int IdSucursal, const QDate &desde, const QDate &hasta) {
    ConsultaReporte c;
    c.sql = QStringLiteral("SELECT %1, COALESCE(SUM(V.VentasAContado), 0) + COALESCE(SUM(V.VentasACredito), 0) AS "
                           "TotalVentas, COALESCE(SUM(V.NotasDeCredito), 0) - COALESCE(SUM("
                           "V.DevolucionVentasVendible), 0) - COALESCE(SUM(V.DevolucionVentasInvendible), 0) AS "
                           "OtrasNotasDeCredito, MIN(V.MonedaSinTasa) AS MonedaSinTasa FROM VW_ResumenDeVentas V "
                           "WHERE V.IdCompania = :pCompania AND "
                           "V.IdSucursal = :pSucursal AND V.Fecha BETWEEN :pDesde AND :pHasta")
                .arg(sumas(figurasDelResumen()));
    c.valores = {{"pCompania", IdCompania}, {"pSucursal", IdSucursal}, {"pDesde", desde}, {"pHasta", hasta}};
    return c;
}

// The balance of the branch's customers at `dia`. leerFilas runs it twice, for plCxc and plCxcA,
// and both read the alias given here.
ConsultaReporte resumenCuentasPorCobrarALaFecha(db::Motor motor, int IdCompania, int IdSucursal, const QDate &dia) {
    return sumaDelLibro(motor, db::saldosPorCobrarALaFecha(IdCompania, IdSucursal, dia),
                        QStringLiteral("CuentasPorCobrar"));
}

// Same sum over the payables ledger, under the alias that plCxp and plCxpA are read by.
ConsultaReporte resumenCuentasPorPagarALaFecha(db::Motor motor, int IdCompania, int IdSucursal, const QDate &dia) {
    return sumaDelLibro(motor, db::saldosPorPagarALaFecha(IdCompania, IdSucursal, dia),
                        QStringLiteral("CuentasPorPagar"));
}

// Values the stock at `dia` for the whole company: unlike the two ledger balances it takes no
// branch.
ConsultaReporte resumenInventarioALaFecha(db::Motor motor, int IdCompania, const QDate &dia) {
    // The two extra columns are requested because the outer query needs the cost and its currency
    // beside the quantity.
    const db::ExistenciaALaFecha e = db::existenciaALaFecha(
        motor, IdCompania, dia, {QStringLiteral("CostoPromedio"), QStringLiteral("IdMonedaDeCompra")});
    // Quantity times average cost in the purchase currency, so 10 units at 25.50 make 255. A
    // product without a cost counts as 0 instead of turning its amount into NULL.
    const QString costo = QStringLiteral("X.Existencia * COALESCE(X.CostoPromedio, 0)");
    ConsultaReporte c;
    // The inner query first adds up the quantities of a product, so conversion and rounding happen
    // once per product and cost, not once per stock row. Products that net to 0 are dropped before
    // the totals, and so a currency without a rate is not reported on account of goods no longer
    // held. A negative quantity stays in and lowers the total. The _US and _RD columns are
    // unconverted.
    c.sql = QStringLiteral("SELECT COALESCE(SUM(%1), 0) AS CostoDeInventario, COALESCE(SUM(CASE WHEN "
                           "X.IdMonedaDeCompra = 'US' THEN %2 ELSE 0 END), 0) AS CostoDeInventario_US, "
                           "COALESCE(SUM(CASE WHEN X.IdMonedaDeCompra = 'RD' THEN %2 ELSE 0 END), 0) AS "
                           "CostoDeInventario_RD, %4 AS MonedaSinTasa FROM (SELECT E.IdCompania, "
                           "E.IdMonedaDeCompra, E.CostoPromedio, "
                           "SUM(E.Existencia) AS Existencia FROM (%3) E GROUP BY E.IdCompania, E.IdProducto, "
                           "E.IdMonedaDeCompra, E.CostoPromedio) X JOIN Companias CO ON CO.IdCompania = "
                           "X.IdCompania LEFT JOIN Monedas M ON M.IdCompania = X.IdCompania AND M.IdMoneda = "
                           "X.IdMonedaDeCompra WHERE X.Existencia <> 0")
                .arg(dialecto(motor).redondear(
                         QStringLiteral("CASE WHEN X.IdMonedaDeCompra IS NULL OR X.IdMonedaDeCompra = CO.IdMoneda "
                                        "THEN %1 ELSE %1 / NULLIF(M.TasaActual, 0) END")
                             .arg(costo)),
                     costo, e.sql, sinTasa(QStringLiteral("X.IdMonedaDeCompra")));
    c.valores = e.valores;
    return c;
}

// --- General summary ------------------------------------------------------------------------

TfmRResumenDeVentas::TfmRResumenDeVentas(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRResumenDeVentas"), QStringLiteral("Resumen de General"), 1110,
                       QSize(400, 400)) {
    disenoUnico(disenoResumen);
    crearFechas(true);
    FormCreate();
}

// Returns null for an unknown name, and for any name before leerFilas has run. The rows stay owned
// by pipelines_ and the next leerFilas destroys them, so the pointer must not be kept across runs.
const FilasEnMemoria *TfmRResumenDeVentas::pipeline(const QString &nombre) const {
    auto i = pipelines_.find(nombre);
    return i == pipelines_.end() ? nullptr : i->second.get();
}

std::unique_ptr<FilasEnMemoria> TfmRResumenDeVentas::leerFilas() {
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    fijarEtiqueta(QStringLiteral("pplblFiltro"), desdeHasta(desde, hasta, QStringLiteral("Hasta")));
    db::Conexion &cx = tdm_.Velmar();
    const db::Motor motor = cx.motor();
    const int compania = tdm_.Sesion.IdCompania, sucursal = tdm_.Sesion.IdSucursal;
    // The previous balances are taken at the end of the month before the closing date, not before
    // the opening one: for 15/01/2024 to 20/03/2024 that is 29/02/2024.
    const QDate anterior = finDelMesAnterior(hasta);
    // Drops the rows of an earlier run, which also ends the pointers pipeline() gave out.
    pipelines_.clear();
    // These names are the ones disenoResumen binds its lines to. plResumen has to stay first,
    // because the return below takes entry 0 as the main query.
    const std::pair<const char *, ConsultaReporte> consultas[] = {
        {"plResumen", consultaResumenDeVentas(compania, sucursal, desde, hasta)},
        {"plCostoInv", resumenInventarioALaFecha(motor, compania, hasta)},
        {"plCxc", resumenCuentasPorCobrarALaFecha(motor, compania, sucursal, hasta)},
        {"plCxcA", resumenCuentasPorCobrarALaFecha(motor, compania, sucursal, anterior)},
        {"plCxp", resumenCuentasPorPagarALaFecha(motor, compania, sucursal, hasta)},
        {"plCxpA", resumenCuentasPorPagarALaFecha(motor, compania, sucursal, anterior)}};
    // Each figure names a currency it cannot convert, and then nothing is printed (filasDeConsulta).
    for (const auto &[nombre, consulta] : consultas)
        pipelines_[QString::fromLatin1(nombre)] = filasDeConsulta(cx, consulta);
    // Reads the summary a second time: one copy stays in pipelines_ for the lines bound by name,
    // and this one passes to the caller as the main rows.
    return filasDeConsulta(cx, consultas[0].second);
}

// Registers the rows under the names the layout uses. It depends on leerFilas having run before,
// since pipelines_ is empty until then.
void TfmRResumenDeVentas::prepararInforme(Informe &informe) {
    for (auto &[nombre, filas] : pipelines_)
        informe.agregarDatos(nombre, *filas);
}

// --- Per salesperson ------------------------------------------------------------------------

TfmRResumenDeVentasPorVendedor::TfmRResumenDeVentasPorVendedor(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRResumenDeVentasPorVendedor"),
                       QStringLiteral("Resumen de General por Vendedor"), 1111, QSize(400, 400)) {
    disenoUnico(disenoPorVendedor);
    crearFechas(true);
    // Has to come before the tooltip, which already uses cmbVendedor.
    crearVendedor();
    cmbVendedor->setToolTip(QStringLiteral("[Shift] + [F2]  para limpiar"));
    FormCreate();
}

// Gives one row per salesperson, with only the six figures that disenoPorVendedor prints. Having
// IdVendedor in the grouping keeps people with the same name apart.
ConsultaReporte TfmRResumenDeVentasPorVendedor::armarConsulta() {
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    fijarEtiqueta(QStringLiteral("pplblFiltro"), desdeHasta(desde, hasta, QStringLiteral("Hasta")));
    ConsultaReporte c;
    // A currency the view cannot convert is named, and then nothing is printed (filasDeConsulta).
    c.sql = QStringLiteral("SELECT V.IdVendedor, V.VendedorNombre, %1, MIN(V.MonedaSinTasa) AS MonedaSinTasa FROM "
                           "VW_ResumenDeVentasPorVendedor V WHERE "
                           "V.IdCompania = :pCompania AND V.IdSucursal = :pSucursal AND V.Fecha BETWEEN :pDesde AND "
                           ":pHasta AND %2 GROUP BY V.IdVendedor, V.VendedorNombre ORDER BY V.VendedorNombre")
                .arg(sumas({QStringLiteral("VentasAContado"), QStringLiteral("VentasACredito"),
                            QStringLiteral("Cobrado"), QStringLiteral("NotasDeDebito"),
                            QStringLiteral("NotasDeCredito"), QStringLiteral("TotalNeto")}),
                     dialecto(tdm_.Velmar().motor())
                         .comienzaCon(QStringLiteral("V.VendedorNombre"), QStringLiteral(":Vendedor")));
    // The salesperson is matched by the start of the name, not by code: "Ana" also brings in "Ana
    // María".
    c.valores = {{"pCompania", tdm_.Sesion.IdCompania},
                 {"pSucursal", tdm_.Sesion.IdSucursal},
                 {"pDesde", desde},
                 {"pHasta", hasta},
                 {"Vendedor", db::patronPrefijo(cmbVendedor->currentText())}};
    return c;
}

// --- Commission plans -----------------------------------------------------------------------

TfmRPlanesPagoComision::TfmRPlanesPagoComision(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRPlanesPagoComision"),
                       QStringLiteral("Planes - Pago de Comisiones"), 1116, QSize(400, 400)) {
    disenoUnico(disenoPlanes);
    crearFechas(true);
    FormCreate();
}

// Lists the transaction lines that carry a plan; the inner join to Planes leaves out the others,
// while a line with no product or class stays, with an empty class name. It filters by company and
// dates but not by branch. A NULL Status counts as not 'N' through COALESCE, as a bare comparison
// with NULL would drop the row. Missing amounts count as 0, so 100, NULL and 50 total 150.
ConsultaReporte TfmRPlanesPagoComision::armarConsulta() {
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    fijarEtiqueta(QStringLiteral("pplblFiltro"), desdeHasta(desde, hasta, QStringLiteral("hasta")));
    ConsultaReporte c;
    c.sql = QStringLiteral(
        "SELECT H.Fecha, P.IdProductoClase, C.ProductoClaseNombre, D.IdPlan, L.PlanNombre, D.Telefono, D.Serial, "
        "COALESCE(D.UpFront, 0) AS UpFront, COALESCE(D.Incentivo, 0) AS Incentivo, COALESCE(D.Comision, 0) AS "
        "Comision, COALESCE(D.UpFront, 0) + COALESCE(D.Incentivo, 0) + COALESCE(D.Comision, 0) AS Total FROM "
        "Transacciones H JOIN TransaccionesDetalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = H.IdSucursal "
        "AND D.IdDocumento = H.IdDocumento AND D.IdTransaccion = H.IdTransaccion JOIN Planes L ON L.IdCompania = "
        "D.IdCompania AND L.IdPlan = D.IdPlan LEFT JOIN Productos P ON P.IdCompania = D.IdCompania AND P.IdProducto "
        "= D.IdProducto LEFT JOIN ProductosClases C ON C.IdCompania = P.IdCompania AND C.IdProductoClase = "
        "P.IdProductoClase WHERE H.IdCompania = :pCompania AND COALESCE(H.Status, '') <> 'N' AND H.Fecha >= :pDesde "
        "AND H.Fecha < :pSiguiente ORDER BY H.Fecha, P.IdProductoClase, C.ProductoClaseNombre, D.IdPlan, "
        "L.PlanNombre, D.Telefono, D.Serial");
    // The end is open and set at the following day, so a transaction with a time on the last day
    // is still included: up to 31/03/2024 means before 01/04/2024 at midnight.
    c.valores = {{"pCompania", tdm_.Sesion.IdCompania}, {"pDesde", desde}, {"pSiguiente", hasta.addDays(1)}};
    return c;
}

} // namespace velmar
