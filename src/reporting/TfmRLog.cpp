/*
 * Lists who created and who last changed each document, taken from four header tables brought
 * together by UNION ALL. The constructor offers document types, dates and numbers, and
 * armarConsulta turns the choices into a filter whose place, {filtro:H}, stands in each of the
 * four branches. The branches are matched by position and named by the first, so a column added to
 * one must be added to all, as '' fills the place of NCF for Ordenes.
 */
#include "TfmRLog.h"

#include "DisenoDeReporte.h"
#include "TDM.h"

#include <QToolBar>

namespace velmar {

namespace {

Diseno disenoLog() {
    // Here m is the month, so the minutes are written nn: 14:07 prints as 2:07 PM.
    const QString fechaHora = QStringLiteral("d/m/yyyy h:nn AM/PM");
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("REPORTE - DIARIOS DE VENTA");
    d.etiquetas = {QStringLiteral("pplblFiltro"), QStringLiteral("pplblFiltro2")};
    d.columnas = {{QStringLiteral("Fecha"), QStringLiteral("Fecha"), 16, FormatoFechaReporte},
                  {QStringLiteral("Doc."), QStringLiteral("DocumentoNC"), 12, {}},
                  {QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 10, {}},
                  {QStringLiteral("Número"), QStringLiteral("Numero"), 14, {}},
                  {QStringLiteral("NCF"), QStringLiteral("NCF"), 30, {}},
                  {QStringLiteral("Agregado Por"), QStringLiteral("AgregadoPor"), 18, {}},
                  {QStringLiteral("Agregado En"), QStringLiteral("AgregadoEn"), 28, fechaHora},
                  {QStringLiteral("Modificado Por"), QStringLiteral("ModificadoPor"), 18, {}},
                  {QStringLiteral("Modificado En"), QStringLiteral("ModificadoEn"), 28, fechaHora},
                  {QStringLiteral("E"), QStringLiteral("Status"), 4, {}}};
    // The nesting of currency, document type and date follows ordenLog, and the two must change
    // together. The groups have no fields to sum, as the text returns no amounts.
    d.grupos = {{QStringLiteral("IdMoneda"), {}, {}, {}},
                {QStringLiteral("IdDocumento"), {}, {}, {}},
                {QStringLiteral("Fecha"), {}, {}, {}}};
    return disenoDeReporte(d);
}

// Q is the alias of the whole union in shDocumentos, so only column names of its first branch can
// be used here. Numero comes last and orders the documents of one day.
const QString ordenLog = QStringLiteral("ORDER BY Q.IdMoneda, Q.IdDocumento, Q.Fecha, Q.Numero");

} // namespace

// The four families, each branch filtered by its own header; a change stamped at the moment of
// creation is no change.
const QString TfmRLog::shDocumentos = QStringLiteral(
    "SELECT Q.IdCompania, Q.IdSucursal, Q.IdTrans, Q.IdMoneda, Q.IdDocumento, D.DocumentoNC, Q.Fecha, Q.Numero, "
    "Q.Referencia, Q.Status, Q.NCF, Q.AgregadoPor, Q.AgregadoEn, CASE WHEN Q.ModificadoEn = Q.AgregadoEn THEN NULL "
    "ELSE Q.ModificadoPor END AS ModificadoPor, CASE WHEN Q.ModificadoEn = Q.AgregadoEn THEN NULL ELSE "
    "Q.ModificadoEn END AS ModificadoEn FROM ("
    "SELECT H.IdCompania, H.IdSucursal, H.IdTransaccion AS IdTrans, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
    "H.Referencia, H.Status, H.NCF, H.AgregadoPor, H.AgregadoEn, H.ModificadoPor, H.ModificadoEn FROM Transacciones "
    "H WHERE {filtro:H} AND H.IdDocumento IN (4, 27, 19, 20, 9) UNION ALL "
    "SELECT H.IdCompania, H.IdSucursal, H.IdCxcTransaccion, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
    "H.Referencia, H.Status, H.NCF, H.AgregadoPor, H.AgregadoEn, H.ModificadoPor, H.ModificadoEn FROM "
    "CxcTransacciones H WHERE {filtro:H} AND H.IdDocumento IN (6, 7, 8, 21) UNION ALL "
    "SELECT H.IdCompania, H.IdSucursal, H.IdCxpTransaccion, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, "
    "H.Referencia, H.Status, H.NCF, H.AgregadoPor, H.AgregadoEn, H.ModificadoPor, H.ModificadoEn FROM "
    "CxpTransacciones H WHERE {filtro:H} AND H.IdDocumento IN (10, 13, 14) UNION ALL "
    "SELECT H.IdCompania, H.IdSucursal, H.IdOrden, H.IdMoneda, H.IdDocumento, H.Fecha, H.Numero, H.Referencia, "
    "H.Status, '', H.AgregadoPor, H.AgregadoEn, H.ModificadoPor, H.ModificadoEn FROM Ordenes H WHERE {filtro:H} AND "
    "H.IdDocumento IN (11, 12, 15, 16)) Q JOIN Documentos D ON D.IdCompania = Q.IdCompania AND D.IdSucursal = "
    "Q.IdSucursal AND D.IdDocumento = Q.IdDocumento");

// The sixteen types passed to crearDocumentos are the ones the IN lists of shDocumentos divide
// among the four tables, as 5, 4, 3 and 4. A type added only to the boxes would find no rows, and
// one added only to the text would have no box to tick.
TfmRLog::TfmRLog(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRLog"), QStringLiteral("Log de Transacciones"), 0,
                       QSize(630, 470)) {
    agregarDiseno(QStringLiteral("ppRRep"), disenoLog);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    // Opened from the user window, not by id: nothing to add to the favourites.
    dxBar->removeAction(dxMisFavoritos);
    // Taking the action off the bar does not destroy it; disabling it also keeps it from being
    // triggered in some other way.
    dxMisFavoritos->setEnabled(false);
    // The log has no salesperson, customer or tax column: documents, dates and numbers only.
    crearDocumentos({4, 27, 19, 20, 9, 6, 7, 8, 21, 10, 13, 14, 11, 12, 15, 16}, false);
    crearFechas(false);
    crearNumeros();
    FormCreate();
}

ConsultaReporte TfmRLog::armarConsulta() {
    DocumentosSeleccionados();
    FiltroPorClausulas f = filtroBase(shDocumentos);
    // Both orders are the same on purpose of the layout: whether the range is by number or by
    // date, its groups need the rows sorted by currency, type and date.
    f.ordenNumeros = ordenLog;
    f.ordenFechas = ordenLog;
    ConsultaReporte c = armarPorClausulas(f, tdm_.Velmar().motor());
    // The legend comes with the built query, so this label can be set only after armarPorClausulas
    // has returned.
    fijarEtiqueta(QStringLiteral("pplblFiltro2"), c.leyenda);
    return c;
}

} // namespace velmar
