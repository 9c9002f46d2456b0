/*
 * Supplies the design, the criteria and the query of three account reports: prompt-payment
 * discounts, customer receipts by salesperson and supplier payments by supplier. Each window
 * registers its design and adds its criteria before calling FormCreate, and armarConsulta turns
 * those criteria into SQL text plus the values bound to its placeholders. The two application
 * reports share one window class, and a PerfilAplicaciones decides their tables, document kinds,
 * columns and grouping. Design and query meet by name: a design's fields must match the query's
 * column aliases, and the ORDER BY must keep the rows of a group together.
 */
#include "ReportesDeCuentas.h"

#include "Antiguedad.h"
#include "CajaCodigo.h"
#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QSqlQuery>

namespace velmar {

namespace {

// Used for the filter caption alone; the queries bind QDate values and do not depend on this
// format.
const QString formatoFechaDeCuentas = QStringLiteral("dd/MM/yyyy");

// The second text of each column is the query field it prints, so renaming an alias in
// armarConsulta means renaming it here and in the sums below.
Diseno disenoProntoPago() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("CXP - DESCUENTOS PRONTO PAGO");
    d.horizontal = true;
    d.columnas = {{QStringLiteral("Número"), QStringLiteral("Numero"), 16, {}},
                  {QStringLiteral("Fecha"), QStringLiteral("Fecha"), 18, FormatoFechaReporte},
                  {QStringLiteral("Vencimiento"), QStringLiteral("FechaVencimiento"), 18, FormatoFechaReporte},
                  {QStringLiteral("Referencia"), QStringLiteral("Referencia"), 30, {}},
                  {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 12, {}},
                  {QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 12, {}},
                  {QStringLiteral("Días vencidos"), QStringLiteral("dias"), 20, FormatoCantidad},
                  {QStringLiteral("Días de emisión"), QStringLiteral("DiasDeEmision"), 22, FormatoCantidad},
                  {QStringLiteral("Actual"), QStringLiteral("Actual"), 24, FormatoDinero},
                  {QStringLiteral("Descuento"), QStringLiteral("DescuentoProntoPago"), 24, FormatoDinero},
                  {QStringLiteral("Balance"), QStringLiteral("BalanceConDescuentoProntoPago"), 24, FormatoDinero}};
    // The same three amounts are totalled per supplier and per currency; the list is shared so
    // that both footers stay alike.
    const QStringList sumas{QStringLiteral("Actual"), QStringLiteral("DescuentoProntoPago"),
                            QStringLiteral("BalanceConDescuentoProntoPago")};
    // Groups on the composed text Suplidor (name, code and Comunicacion), not on SuplidorNombre,
    // so two suppliers of the same name but different codes get separate footers.
    GrupoReporte suplidor{QStringLiteral("Suplidor"), {}, {QStringLiteral("Suplidor")}, sumas};
    // The supplier's footer runs on through the currency, as the branches read it.
    suplidor.reinicio = QStringLiteral("IdMoneda");
    // Currency is the outer group and supplier the inner one, the order in which the query sorts.
    // Swapping them here without changing the ORDER BY would break the groups at the wrong rows.
    d.grupos = {{QStringLiteral("IdMoneda"), {}, {QStringLiteral("IdMoneda")}, sumas}, suplidor};
    return disenoDeReporte(d);
}

// One design for both ledgers. The name column gives up width for the extra DESC. column of the
// salesperson report: its widths add up to 188 with a name of 38, against 182 with a name of 50 in
// the supplier report.
Diseno disenoAplicaciones(const PerfilAplicaciones &p) {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = p.porVendedor ? QStringLiteral("INGRESOS POR VENDEDOR") : QStringLiteral("PAGOS POR SUPLIDOR");
    // The label declared here is filled by armarConsulta through fijarEtiqueta, so the name must
    // be the same in both places.
    d.etiquetas = {QStringLiteral("pplblFiltro")};
    d.columnas = {{QStringLiteral("DOC."), QStringLiteral("IDocumentoNC"), 12, {}},
                  {QStringLiteral("NUMERO"), QStringLiteral("INumero"), 14, {}},
                  {QStringLiteral("FECHA"), QStringLiteral("IFecha"), 18, FormatoFechaReporte},
                  {QStringLiteral("NOMBRE"),
                   p.porVendedor ? QStringLiteral("ClienteNombre") : QStringLiteral("SuplidorNombre"),
                   p.porVendedor ? 38.0 : 50.0,
                   {}},
                  {QStringLiteral("DOC. APL."), QStringLiteral("FDocumentoNC"), 14, {}},
                  {QStringLiteral("NUM. APL."), QStringLiteral("FNumero"), 14, {}},
                  {QStringLiteral("BALANCE"), QStringLiteral("BalanceConv"), 20, FormatoDinero},
                  {QStringLiteral("SALDO"), QStringLiteral("ISaldo"), 20, FormatoDinero}};
    // The salesperson group carries no sums of its own; the totals sit in the currency group
    // inside it, so amounts in different currencies are not added together. BALANCE is printed but
    // not totalled.
    if (p.porVendedor) {
        d.columnas.push_back({QStringLiteral("DESC."), QStringLiteral("Descuento"), 18, FormatoDinero});
        d.columnas.push_back({QStringLiteral("PEND."), QStringLiteral("Pendiente"), 20, FormatoDinero});
        GrupoReporte moneda{QStringLiteral("IdMoneda"),
                            {},
                            {QStringLiteral("IdMoneda")},
                            {QStringLiteral("ISaldo"), QStringLiteral("Descuento"), QStringLiteral("Pendiente")}};
        moneda.mantenerJunto = true;
        d.grupos = {{QStringLiteral("VendedorNombre"), {}, {}, {}}, moneda};
    } else {
        d.columnas.push_back({QStringLiteral("PENDIENTE"), QStringLiteral("Pendiente"), 20, FormatoDinero});
        d.grupos = {
            {QStringLiteral("SuplidorNombre"), {}, {QStringLiteral("SuplidorNombre")}, {QStringLiteral("ISaldo")}}};
    }
    return disenoDeReporte(d);
}

// The initialisers are positional and follow the members of PerfilAplicaciones: 1113 is the window
// id, the first true is `restringida`, 6, 7 and 8 are the receipt, debit and credit kinds, and the
// last true is `porVendedor`. The object is static because the window keeps a reference to it, not
// a copy.
const PerfilAplicaciones &perfilIngresos() {
    static const PerfilAplicaciones p{QStringLiteral("fmRIngresosPorVendedor"),
                                      QStringLiteral("Ingresos por Vendedor"),
                                      1113,
                                      true,
                                      QStringLiteral("CxcTransacciones"),
                                      QStringLiteral("CxcTransaccionesDetalle"),
                                      QStringLiteral("IdCxcTransaccion"),
                                      6,
                                      7,
                                      8,
                                      QStringLiteral("Incluir documentos de Ingreso"),
                                      true};
    return p;
}

// Same layout as perfilIngresos, with 10, 13 and 14 as the payment, debit and credit kinds.
// `porVendedor` false is what selects the supplier columns, joins and filter everywhere else.
const PerfilAplicaciones &perfilPagos() {
    static const PerfilAplicaciones p{QStringLiteral("fmRPagosPorSuplidor"),
                                      QStringLiteral("Pagos por Suplidor"),
                                      1005,
                                      false,
                                      QStringLiteral("CxpTransacciones"),
                                      QStringLiteral("CxpTransaccionesDetalle"),
                                      QStringLiteral("IdCxpTransaccion"),
                                      10,
                                      13,
                                      14,
                                      QStringLiteral("Incluir documentos de Pago"),
                                      false};
    return p;
}

} // namespace

// --- Prompt-payment discounts ------------------------------------------------------------------

TfmRDescuentosProntoPago::TfmRDescuentosProntoPago(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRDescuentosProntoPago"),
                       QStringLiteral("Reporte - Descuentos Pronto Pago"), 1004, QSize(350, 200)) {
    agregarDiseno(QStringLiteral("ppRRep"), disenoProntoPago);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    vistaNoModal = true;
    cmbDesde = new CajaCodigo(this);
    cmbHasta = new CajaCodigo(this);
    cmbDesde->setObjectName(QStringLiteral("cmbDesde"));
    cmbHasta->setObjectName(QStringLiteral("cmbHasta"));
    // The number passed tells BuscarEnRango which end of the range asked for the search: 1 for
    // Desde, 2 for Hasta.
    connect(cmbDesde, &CajaCodigo::buscar, this, [this] { BuscarEnRango(1); });
    connect(cmbHasta, &CajaCodigo::buscar, this, [this] { BuscarEnRango(2); });
    agregarCriterio(QStringLiteral("Desde:"), cmbDesde);
    agregarCriterio(QStringLiteral("Hasta:"), cmbHasta);
    FormCreate();
}

void TfmRDescuentosProntoPago::BuscarEnRango(int Tipo) { elegirEnRango(Tipo, cmbDesde, cmbHasta, true); }

// Starts from a query for the whole branch and narrows it when both ends of the range are given.
// Rows whose discount is null or zero drop out through DescuentoProntoPago > 0. The printed
// balance is worked out in the SQL: 1000 pending with a discount of 50 gives 950.
ConsultaReporte TfmRDescuentosProntoPago::armarConsulta() {
    ConsultaReporte c;
    c.valores = {{"pCompania", tdm_.Sesion.IdCompania}, {"pSucursal", tdm_.Sesion.IdSucursal}};
    // The name and Comunicacion go through COALESCE because joining a null with || makes the whole
    // text null, which would leave the group without a heading. With code 15 and no Comunicacion
    // the text ends in "15, ".
    c.sql = QStringLiteral("SELECT IdMoneda, SuplidorNombre, Tipo, Numero, Referencia, COALESCE(SuplidorNombre, '') "
                           "|| ' ' || IdSuplidor || ', ' || COALESCE(Comunicacion, '') AS Suplidor, Fecha, "
                           "FechaVencimiento, dias, Pendiente, ") +
            db::columnasDeAntiguedad().join(QStringLiteral(", ")) +
            QStringLiteral(", DescuentoProntoPago, Pendiente - DescuentoProntoPago AS BalanceConDescuentoProntoPago, "
                           "DiasDeEmision FROM VW_CuentasPorPagar WHERE IdCompania = :pCompania AND IdSucursal = "
                           ":pSucursal AND DescuentoProntoPago > 0");
    const QString desde = claveDeCaja(cmbDesde, true), hasta = claveDeCaja(cmbHasta, true);
    // One end alone lists every supplier.
    if (!desde.isEmpty() && !hasta.isEmpty()) {
        // BETWEEN includes both ends, so the same code in both boxes lists that one supplier, and
        // a first code above the second lists none. The two values are added together with the
        // clause, so the placeholders and the bound values stay in step.
        c.sql += QStringLiteral(" AND IdSuplidor BETWEEN :pDesde AND :pHasta");
        c.valores.push_back({QStringLiteral("pDesde"), desde});
        c.valores.push_back({QStringLiteral("pHasta"), hasta});
    }
    // The currency and supplier groups of the design rely on this order; Tipo and Numero only
    // arrange the rows within a supplier.
    c.sql += QStringLiteral(" ORDER BY IdMoneda, SuplidorNombre, Tipo, Numero");
    return c;
}

// --- Applications by salesperson or by supplier ------------------------------------------------

QString VentanaDeAplicaciones::consulta(const PerfilAplicaciones &p, db::Motor motor) {
    // Builds the text from the profile alone and binds nothing: the values for its placeholders
    // come from armarConsulta, which must use the same names. Being static, it can be called
    // without a window.
    const db::Dialecto &d = db::dialecto(motor);
    const QString saldo = QStringLiteral("COALESCE(D.Saldo, 0)");
    // What a line takes off the settled document. For receipts a discount settles debt just as
    // money does: with BalanceConv 1000, Saldo 900 and Descuento 50, 950 is applied and Pendiente
    // is 50. On a debit note the same 950 is added, giving 1950.
    const QString aplicado = p.porVendedor ? QStringLiteral("(%1 + COALESCE(D.Descuento, 0))").arg(saldo)
                                           : QStringLiteral("(%1)").arg(saldo);
    // Payments and credit notes lower the settled balance; debit notes raise it.
    const QString pendiente = QStringLiteral("CASE WHEN H.IdDocumento IN (%1, %2) THEN COALESCE(D.BalanceConv, 0) - "
                                             "%3 ELSE COALESCE(D.BalanceConv, 0) + %3 END AS Pendiente")
                                  .arg(p.ingreso)
                                  .arg(p.credito)
                                  .arg(aplicado);
    // A template for a signed amount: document kind, expression, alias. A credit note of 300
    // prints as -300 and so lowers the group total, while Pendiente works on the unsigned amount
    // and takes its sign from its own CASE.
    const QString negado = QStringLiteral("CASE WHEN H.IdDocumento = %1 THEN -%2 ELSE %2 END AS %3");
    QString campos;
    QString cuenta, orden;
    if (p.porVendedor) {
        // The salesperson is taken from F, the settled document, not from the receipt. These
        // fragments end in a comma and a blank because they are spliced in front of further
        // columns.
        campos = QStringLiteral("F.IdVendedor, H.IdMoneda, COALESCE(V.VendedorNombre, '') AS VendedorNombre, ");
        cuenta = QStringLiteral("H.IdCliente, C.ClienteNombre, ");
        orden = QStringLiteral("COALESCE(V.VendedorNombre, ''), H.IdMoneda");
    } else {
        campos = QStringLiteral("H.IdSuplidor, COALESCE(C.SuplidorNombre, '') AS SuplidorNombre, ");
        orden = QStringLiteral("COALESCE(C.SuplidorNombre, '')");
    }
    QString montos = QStringLiteral("D.BalanceConv, ") + negado.arg(p.credito).arg(saldo, QStringLiteral("ISaldo")) +
                     QStringLiteral(", ");
    if (p.porVendedor)
        montos += negado.arg(p.credito).arg(QStringLiteral("COALESCE(D.Descuento, 0)"), QStringLiteral("Descuento")) +
                  QStringLiteral(", ");
    montos += pendiente;
    // Repeats the expression the rows are sorted by, so the prefix filter compares the same text,
    // with a missing name counted as empty.
    const QString nombre = p.porVendedor ? QStringLiteral("COALESCE(V.VendedorNombre, '')")
                                         : QStringLiteral("COALESCE(C.SuplidorNombre, '')");
    // The inner join to D leaves out documents without detail lines, while the left joins keep a
    // line whose settled document or account is not found. F is reached through the Link columns,
    // so it may belong to another branch than H. All eleven pieces go in with one arg call, in a
    // single pass, so a percent sign inside a piece is not taken for a marker. A digit typed right
    // after a marker would change its number, as %10 shows.
    return QStringLiteral(
               "SELECT H.IdCompania, H.IdSucursal, %1H.Fecha AS IFecha, Di.DocumentoNombre AS IDocumentoNombre, "
               "Di.DocumentoNC AS IDocumentoNC, H.Numero AS INumero, H.Referencia AS IReferencia, %2F.Fecha AS FFecha, "
               "Dap.DocumentoNombre AS FDocumentoNombre, Dap.DocumentoNC AS FDocumentoNC, F.Numero AS FNumero, %3 "
               "FROM %4 H JOIN %5 D ON D.IdCompania = H.IdCompania AND D.IdSucursal = H.IdSucursal AND D.%6 = H.%6 "
               "LEFT JOIN %7 C ON C.IdCompania = H.IdCompania AND C.%8 = H.%8 "
               "LEFT JOIN %4 F ON F.IdCompania = H.IdCompania AND F.IdSucursal = D.IdSucursalLink AND F.%6 = D.%6Link "
               "LEFT JOIN Documentos Di ON Di.IdCompania = H.IdCompania AND Di.IdSucursal = H.IdSucursal AND "
               "Di.IdDocumento = H.IdDocumento "
               "LEFT JOIN Documentos Dap ON Dap.IdCompania = F.IdCompania AND Dap.IdSucursal = F.IdSucursal AND "
               "Dap.IdDocumento = F.IdDocumento "
               "%9"
               "WHERE H.IdCompania = :IdCompania AND H.IdSucursal = :IdSucursal AND H.IdDocumento IN (:DIngreso, "
               ":DDebito, :DCredito) AND H.Fecha >= :Desde AND H.Fecha < :Hasta AND %10 "
               "ORDER BY %11, H.Fecha, H.IdDocumento, H.Numero")
        .arg(campos, cuenta, montos, p.tabla, p.detalle, p.id,
             p.porVendedor ? QStringLiteral("Clientes") : QStringLiteral("Suplidores"),
             p.porVendedor ? QStringLiteral("IdCliente") : QStringLiteral("IdSuplidor"),
             p.porVendedor ? QStringLiteral("LEFT JOIN Vendedores V ON V.IdCompania = F.IdCompania AND V.IdVendedor = "
                                            "F.IdVendedor ")
                           : QString(),
             d.comienzaCon(nombre, p.porVendedor ? QStringLiteral(":Vendedor") : QStringLiteral(":Suplidor")), orden);
}

// `perfil` is kept by reference, both in perfil_ and in the design function, so it must outlive
// the window. The two derived classes pass the static profiles above.
VentanaDeAplicaciones::VentanaDeAplicaciones(TDM &tdm, const PerfilAplicaciones &perfil, QWidget *padre)
    : VentanaDeReporte(tdm, padre, perfil.componente, perfil.titulo, perfil.IdVentana, QSize(400, 400)),
      perfil_(perfil) {
    agregarDiseno(QStringLiteral("ppRRep"), [&perfil] { return disenoAplicaciones(perfil); });
    vincularDiseno(1, QStringLiteral("ppRRep"));
    crearFechas(perfil.restringida);
    // Just one of the two account lists is created. In the receipts window cmbSuplidor stays null,
    // so code that reads the account has to test `porVendedor` first, as armarConsulta does.
    if (perfil.porVendedor)
        crearVendedor();
    else
        cmbSuplidor = crearLista("cmbSuplidor", QStringLiteral("Suplidor:"),
                                 QStringLiteral("SELECT SuplidorNombre FROM Suplidores WHERE IdCompania = :pCompania "
                                                "ORDER BY SuplidorNombre"));
    ckIngreso = crearCasilla("ckIngreso", perfil.textoIngreso, true);
    ckND = crearCasilla("ckND", QStringLiteral("Incluir documentos de Débito"));
    ckNC = crearCasilla("ckNC", QStringLiteral("Incluir documentos de Crédito"));
    FormCreate();
}

ConsultaReporte VentanaDeAplicaciones::armarConsulta() {
    const PerfilAplicaciones &p = perfil_;
    const QString cuenta = p.porVendedor ? cmbVendedor->currentText() : cmbSuplidor->currentText();
    // Both dates count as whole days. The upper bound is sent one day later and compared with <,
    // so with a Hasta of 31/03 the query gets 01/04 and a document stamped 31/03 at 15:00 is still
    // listed.
    const QDate desde = cmbFechaDesde->date(), hasta = cmbFechaHasta->date();
    ConsultaReporte c;
    c.sql = consulta(p, tdm_.Velmar().motor());
    // An unticked kind is bound as 0, which no document has.
    c.valores = {{"IdCompania", tdm_.Sesion.IdCompania},
                 {"IdSucursal", tdm_.Sesion.IdSucursal},
                 {"DIngreso", ckIngreso->isChecked() ? p.ingreso : 0},
                 {"DDebito", ckND->isChecked() ? p.debito : 0},
                 {"DCredito", ckNC->isChecked() ? p.credito : 0},
                 {"Desde", desde},
                 {"Hasta", hasta.addDays(1)},
                 {p.porVendedor ? QStringLiteral("Vendedor") : QStringLiteral("Suplidor"), db::patronPrefijo(cuenta)}};
    // The caption shows the date the user picked, not the shifted bound. The account text goes in
    // with the same arg call as the dates, so a percent sign typed there stays as it is.
    fijarEtiqueta(QStringLiteral("pplblFiltro"),
                  QStringLiteral("Filtro: Desde %1 hasta %2%3%4")
                      .arg(desde.toString(formatoFechaDeCuentas), hasta.toString(formatoFechaDeCuentas),
                           p.porVendedor ? QStringLiteral(", Vendedor: ") : QStringLiteral(", Suplidor: "), cuenta));
    return c;
}

// Adds no behaviour of its own; what sets this window apart from the payments one is the profile
// it hands over.
TfmRIngresosPorVendedor::TfmRIngresosPorVendedor(TDM &tdm, QWidget *padre)
    : VentanaDeAplicaciones(tdm, perfilIngresos(), padre) {}

TfmRPagosPorSuplidor::TfmRPagosPorSuplidor(TDM &tdm, QWidget *padre)
    : VentanaDeAplicaciones(tdm, perfilPagos(), padre) {}

} // namespace velmar
