/*
 * Lists purchase documents from three tables as one journal, totalled by currency and date. A
 * single UNION ALL query brings invoices, payables and orders to the same columns and gives the
 * amounts their sign, and the criteria of the window are then applied around it. Two layouts read
 * the same rows, and the check box picks the one with or without the taxable base.
 */
#include "TfmRDocumentosComp.h"
#include "TfmRDocumentosVta.h"

#include "CajaCodigo.h"
#include "DisenoDeReporte.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>

namespace velmar {

namespace {

// The base flag exchanges Referencia for the taxable base and widens the supplier from 40 to 44.
// The column widths then add up to 188, against 180 without it, so a new column needs room in both
// variants.
Diseno disenoCompra(const QString &nombre, const QStringList &etiquetas, bool base) {
    DisenoReporte d;
    d.nombre = nombre;
    d.titulo = QStringLiteral("REPORTE - DIARIOS DE COMPRA");
    d.etiquetas = etiquetas;
    d.columnas = {{QStringLiteral("Fecha"), QStringLiteral("Fecha"), 15, FormatoFechaReporte},
                  {QStringLiteral("Doc."), QStringLiteral("DocumentoNC"), 9, {}},
                  {QStringLiteral("Número"), QStringLiteral("Numero"), 12, {}},
                  {QStringLiteral("Suplidor"), QStringLiteral("SuplidorNombre"), base ? 44.0 : 40.0, {}}};
    if (!base) d.columnas.push_back({QStringLiteral("Referencia"), QStringLiteral("Referencia"), 18, {}});
    d.columnas.push_back({QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 10, {}});
    if (base)
        d.columnas.push_back({QStringLiteral("Base Imponible"), QStringLiteral("BaseImponible"), 22, FormatoDinero});
    d.columnas.push_back({QStringLiteral("Total"), QStringLiteral("Monto"), 22, FormatoDinero});
    d.columnas.push_back({QStringLiteral("Impuesto"), QStringLiteral("Impuesto"), 20, FormatoDinero});
    d.columnas.push_back({QStringLiteral("E"), QStringLiteral("Status"), 4, {}});
    d.columnas.push_back({QStringLiteral("NCF"), QStringLiteral("NCF"), 30, {}});
    QStringList sumas{QStringLiteral("Monto"), QStringLiteral("Impuesto")};
    // The base is summed only in the layout that has its column.
    if (base) sumas << QStringLiteral("BaseImponible");
    // From the outermost group inwards: currency, document type, date. Amounts in different
    // currencies are thus not added together, and a date's total covers one document type.
    d.grupos = {{QStringLiteral("IdMoneda"), QStringLiteral("TOTAL GENERAL"), {}, sumas},
                {QStringLiteral("IdDocumento"), {}, {}, {}},
                {QStringLiteral("Fecha"), {}, {QStringLiteral("DocumentoNC"), QStringLiteral("IdMoneda")}, sumas}};
    return disenoDeReporte(d);
}

// The blank first entry leaves the box without a code at the start; being editable, it also
// accepts codes that are not listed.
QComboBox *comboCodigos(QWidget *padre, const QString &nombre) {
    auto *c = new QComboBox(padre);
    c->setObjectName(nombre);
    c->setEditable(true);
    c->addItem(QString());
    return c;
}

} // namespace

QString TfmRDocumentosComp::shDocumentos() {
    // Works the taxable base back from the tax: a tax of 180 at 18 percent gives 180 / 18 * 100 =
    // 1000. The factor 1.0 forces a non-integer division, and a zero percentage gives a base of 0.
    const QString baseOrden =
        QStringLiteral("CASE WHEN H.pctImpuesto <> 0 THEN H.TotalImpuesto * 1.0 / H.pctImpuesto * 100 ELSE 0 END");
    // The column names come from the first SELECT, so the other two must keep the same order. Type
    // 22 is negated among the transactions, so a total of 500 enters as -500; among the payables
    // 13 is positive and 10, 14 and 31 are negative; orders keep their sign. Documents whose type
    // or supplier row is missing are dropped by the inner joins, while a missing salesperson, as
    // in the payables with their empty IdVendedor, leaves just the name null.
    return QStringLiteral(
               "SELECT Q.IdCompania, Q.IdSucursal, Q.IdTrans, Q.IdMoneda, Q.IdDocumento, D.DocumentoNC, Q.Fecha, "
               "Q.Numero, Q.Referencia, Q.IdSuplidor, S.SuplidorNombre, Q.IdVendedor, V.VendedorNombre, Q.Impuesto, "
               "Q.Monto, Q.Status, Q.NCF, Q.TipoCF, Q.TipoCG, Q.BaseImponible, Q.Tasa, Q.TasaL FROM ("
               "SELECT H.IdCompania, H.IdSucursal, H.IdTransaccion AS IdTrans, H.IdMoneda, H.IdDocumento, H.Fecha, "
               "H.Numero, H.Referencia, H.IdContacto AS IdSuplidor, H.IdVendedor, %1 * H.TotalImpuesto AS Impuesto, "
               "%1 * H.TotalGeneral AS Monto, H.Status, H.NCF, H.TipoCF, H.TipoCG, %1 * %2 AS BaseImponible, H.Tasa, "
               "H.TasaL FROM Transacciones H WHERE {filtro:H} AND H.IdDocumento IN (9, 22) "
               "UNION ALL "
               "SELECT H.IdCompania, H.IdSucursal, H.IdCxpTransaccion, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
               "H.Referencia, H.IdSuplidor, '', %3 * COALESCE(H.TotalImpuesto, 0), %3 * H.Monto, H.Status, H.NCF, "
               "H.TipoCF, H.TipoCG, %3 * CASE WHEN H.TotalImpuesto <> 0 THEN H.SubTotal ELSE 0 END, H.Tasa, H.TasaL "
               "FROM CxpTransacciones H WHERE {filtro:H} AND H.IdDocumento IN (10, 13, 14, 31) "
               "UNION ALL "
               "SELECT H.IdCompania, H.IdSucursal, H.IdOrden, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
               "H.Referencia, H.IdContacto, H.IdVendedor, H.TotalImpuesto, H.TotalGeneral, H.Status, '', H.TipoCF, "
               "H.TipoCG, %2, H.Tasa, H.TasaL FROM Ordenes H WHERE {filtro:H} AND H.IdDocumento IN (11)"
               ") Q JOIN Documentos D ON D.IdCompania = Q.IdCompania AND D.IdSucursal = Q.IdSucursal AND "
               "D.IdDocumento = Q.IdDocumento JOIN Suplidores S ON S.IdCompania = Q.IdCompania AND S.IdSuplidor = "
               "Q.IdSuplidor LEFT JOIN Vendedores V ON V.IdCompania = Q.IdCompania AND V.IdVendedor = Q.IdVendedor")
        .arg(QStringLiteral("CASE WHEN H.IdDocumento = 22 THEN -1 ELSE 1 END"), baseOrden,
             QStringLiteral("CASE WHEN H.IdDocumento = 13 THEN 1 ELSE -1 END"));
}

TfmRDocumentosComp::TfmRDocumentosComp(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRDocumentosComp"), QStringLiteral("Diarios de Compra"), 1000,
                       QSize(630, 600)) {
    agregarDiseno(QStringLiteral("ppRRep"), [] {
        return disenoCompra(QStringLiteral("ppRRep"), {QStringLiteral("pplblFiltro"), QStringLiteral("pplblFiltro2")},
                            false);
    });
    agregarDiseno(QStringLiteral("ppRRep2"), [] {
        return disenoCompra(QStringLiteral("ppRRep2"), {QStringLiteral("pplblFiltro3"), QStringLiteral("pplblFiltro4")},
                            true);
    });
    vincularDiseno(1, QStringLiteral("ppRRep"));
    vincularDiseno(2, QStringLiteral("ppRRep2"));
    // The second layout has labels of its own names. armarConsulta writes pplblFiltro2 alone, and
    // this pairing ties pplblFiltro4 to it.
    gemelas(QStringLiteral("pplblFiltro"), {QStringLiteral("pplblFiltro3")});
    gemelas(QStringLiteral("pplblFiltro2"), {QStringLiteral("pplblFiltro4")});

    // These seven types are the ones named in the three IN lists of shDocumentos; a type added
    // here also needs a place and a sign there.
    crearDocumentos({9, 22, 10, 13, 14, 11, 31});
    crearFechas(false);
    crearNumeros();
    crearVendedor();
    crearSuplidor();
    cmbTipoCF = comboCodigos(this, QStringLiteral("cmbTipoCF"));
    cmbTipoCG = comboCodigos(this, QStringLiteral("cmbTipoCG"));
    // A database error is shown and the window still opens, with the codes loaded up to that
    // point.
    try {
        db::Conexion &cx = tdm.Velmar();
        const db::Parametros compania{{"IdCompania", tdm.Sesion.IdCompania}};
        // The code is the visible text and the name goes along as item data, because armarConsulta
        // filters by the text of the box. This entry is added by hand, ahead of those read from
        // the table.
        cmbTipoCF->addItem(QStringLiteral("00"), QStringLiteral("Sin Comprobante Fiscal"));
        cx.recorrer(QStringLiteral("SELECT TipoCF, TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = :IdCompania AND "
                                   "TipoCF IN ('01', '11', '13')"),
                    compania, [this](const QSqlQuery &q) { cmbTipoCF->addItem(q.value(0).toString(), q.value(1)); });
        cx.recorrer(QStringLiteral("SELECT TipoCG, TipoCGNombre FROM ncf_TiposCG WHERE IdCompania = :IdCompania ORDER "
                                   "BY TipoCG, TipoCGNombre"),
                    compania, [this](const QSqlQuery &q) { cmbTipoCG->addItem(q.value(0).toString(), q.value(1)); });
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    agregarCriterio(QStringLiteral("Tipo CF:"), cmbTipoCF);
    agregarCriterio(QStringLiteral("Tipo CG:"), cmbTipoCG);
    ckBaseImp = new QCheckBox(QStringLiteral("Ver base imponible"), this);
    ckBaseImp->setObjectName(QStringLiteral("ckBaseImp"));
    agregarCriterio({}, ckBaseImp);
    FormCreate();
}

ConsultaReporte TfmRDocumentosComp::armarConsulta() {
    DocumentosSeleccionados();
    FiltroPorClausulas f = filtroBase(shDocumentos());
    using C = CriterioReporte::Comparacion;
    // These conditions work on the outer query, through the aliases Q and V. The salesperson is
    // matched by the start of the name, which leaves out rows without one; the two fiscal codes
    // must match in full.
    f.criterios = {
        {QStringLiteral("V.VendedorNombre"), QStringLiteral("pVendedor"), cmbVendedor->currentText(),
         QStringLiteral(", Vendedor "), C::Prefijo},
        {QStringLiteral("Q.IdSuplidor"), QStringLiteral("pSuplidor"), claveDeCaja(cmbSuplidorCodigo, true),
         QStringLiteral(", Suplidor "), C::Clave},
        {QStringLiteral("Q.TipoCF"), QStringLiteral("pTipoCF"), cmbTipoCF->currentText(), QStringLiteral(", TipoCF "),
         C::Igual},
        {QStringLiteral("Q.TipoCG"), QStringLiteral("pTipoCG"), cmbTipoCG->currentText(), QStringLiteral(", TipoCG "),
         C::Igual},
    };
    // The layout totals each currency once ("TOTAL GENERAL"): the rows come a currency at a time,
    // then by type and date as its inner groups.
    f.ordenNumeros = QStringLiteral("ORDER BY Q.IdMoneda, Q.Numero");
    // The order is shared with the sales journal, so changing it there also changes how these rows
    // fall into the groups of the layout.
    f.ordenFechas = TfmRDocumentosVta::OrdenFechas;
    ConsultaReporte c = armarPorClausulas(f, tdm_.Velmar().motor());
    fijarEtiqueta(QStringLiteral("pplblFiltro2"), c.leyenda);
    return c;
}

// The names returned must be those registered with agregarDiseno in the constructor.
QString TfmRDocumentosComp::elegirDiseno() const {
    return ckBaseImp->isChecked() ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
}

} // namespace velmar
