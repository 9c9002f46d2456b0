/*
 * Prints a journal of stock documents from the Transacciones headers, with the sign of each amount
 * set by its document kind. The constructor registers the single layout as number 1 and creates
 * the criteria controls. When the report runs, armarConsulta wraps the text of shDocumentos in the
 * chosen criteria and hands the resulting legend to the layout's second label. The layout finds
 * its data by field name, so its columns and groups have to match the aliases in the SQL.
 */
#include "TfmRDocumentosInv.h"

#include "DisenoDeReporte.h"
#include "TDM.h"

namespace velmar {

namespace {

Diseno disenoInventario() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("REPORTE - DIARIOS DE VENTA");
    d.etiquetas = {QStringLiteral("pplblFiltro"), QStringLiteral("pplblFiltro2")};
    d.columnas = {{QStringLiteral("Fecha"), QStringLiteral("Fecha"), 16, FormatoFechaReporte},
                  {QStringLiteral("Doc."), QStringLiteral("DocumentoNC"), 10, {}},
                  {QStringLiteral("Número"), QStringLiteral("Numero"), 14, {}},
                  {QStringLiteral("Referencia"), QStringLiteral("Referencia"), 24, {}},
                  {QStringLiteral("Comentario"), QStringLiteral("Comentario"), 80, {}},
                  {QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 12, {}},
                  {QStringLiteral("Total"), QStringLiteral("Monto"), 28, FormatoDinero},
                  {QStringLiteral("E"), QStringLiteral("Status"), 6, {}}};
    // These breaks follow ordenFechas: date, document kind, currency. The sum sits on the
    // innermost one, so amounts in different currencies are not added together.
    d.grupos = {{QStringLiteral("Fecha"), {}, {}, {}},
                {QStringLiteral("IdDocumento"), {}, {}, {}},
                {QStringLiteral("IdMoneda"),
                 {},
                 {QStringLiteral("DocumentoNC"), QStringLiteral("IdMoneda")},
                 {QStringLiteral("Monto")}}};
    return disenoDeReporte(d);
}

} // namespace

QString TfmRDocumentosInv::shDocumentos() {
    // Kind 17 counts as +1 and kinds 18 and 32 as -1, so a TotalGeneral of 250 on kind 18 comes
    // out as -250. The {filtro:H} mark stands inside the subquery, where the header alias H is
    // visible; outside it only Q and D exist.
    return QStringLiteral(
        "SELECT Q.IdCompania, Q.IdSucursal, Q.IdTrans, Q.IdMoneda, Q.IdDocumento, D.DocumentoNC, Q.Fecha, Q.Numero, "
        "Q.Referencia, Q.Comentario, Q.Status, Q.Monto FROM (SELECT H.IdCompania, H.IdSucursal, H.IdTransaccion AS "
        "IdTrans, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, H.Referencia, H.Comentario, H.Status, CASE WHEN "
        "H.IdDocumento = 17 THEN 1 ELSE -1 END * H.TotalGeneral AS Monto FROM Transacciones H WHERE {filtro:H} AND "
        "H.IdDocumento IN (17, 18, 32)) Q JOIN Documentos D ON D.IdCompania = Q.IdCompania AND D.IdSucursal = "
        "Q.IdSucursal AND D.IdDocumento = Q.IdDocumento");
}

TfmRDocumentosInv::TfmRDocumentosInv(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRDocumentosInv"), QStringLiteral("Diarios de Inventario"), 1200,
                       QSize(350, 470)) {
    agregarDiseno(QStringLiteral("ppRRep"), disenoInventario);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    // The same three kinds as the IN list of shDocumentos; a kind offered here alone would find no
    // rows.
    crearDocumentos({17, 18, 32});
    crearFechas(false);
    crearNumeros();
    FormCreate();
}

ConsultaReporte TfmRDocumentosInv::armarConsulta() {
    DocumentosSeleccionados();
    FiltroPorClausulas f = filtroBase(shDocumentos());
    f.ordenNumeros = QStringLiteral("ORDER BY Q.Numero");
    f.ordenFechas = QStringLiteral("ORDER BY Q.Fecha, Q.IdDocumento, Q.IdMoneda, Q.Numero");
    ConsultaReporte c = armarPorClausulas(f, tdm_.Velmar().motor());
    fijarEtiqueta(QStringLiteral("pplblFiltro2"), c.leyenda);
    return c;
}

} // namespace velmar
