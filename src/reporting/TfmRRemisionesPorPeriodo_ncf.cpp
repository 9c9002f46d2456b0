/*
 * Offers a window of criteria over VW_ncf_Rep_Remisiones and turns them into one query and a
 * landscape listing with totals at five nested levels. The constructor registers the layout, fills
 * the look-ups from the database and hands the widgets over as criteria. armarConsulta later reads
 * those widgets back as text, so what an item says is also what is searched for. The sort order of
 * that query and the groups of disenoRemisiones depend on each other and have to change together.
 */
#include "TfmRRemisionesPorPeriodo_ncf.h"

#include "DisenoDeReporte.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QDate>
#include <QHBoxLayout>
#include <QKeyEvent>

namespace velmar {

namespace {

Diseno disenoRemisiones() {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = QStringLiteral("REPORTE - REMISIONES POR PERIODO");
    d.etiquetas = {QStringLiteral("pplblFiltro")};
    d.horizontal = true;
    d.columnas = {{QStringLiteral("FECHA"), QStringLiteral("Fecha"), 18, {}},
                  {QStringLiteral("CONTACTO"), QStringLiteral("ContactoNombre"), 45, {}},
                  {QStringLiteral("NCF"), QStringLiteral("NCF"), 36, {}},
                  {QStringLiteral("DOCUMENTO"), QStringLiteral("DocumentoNombre"), 30, {}},
                  {QStringLiteral("NUMERO"), QStringLiteral("Numero"), 14, {}},
                  {QStringLiteral("VENTAS MONTO"), QStringLiteral("Venta_Monto"), 20, FormatoDinero},
                  {QStringLiteral("VENTAS ITBIS"), QStringLiteral("Venta_Itbis"), 18, FormatoDinero},
                  {QStringLiteral("COMPRAS MONTO"), QStringLiteral("Compra_Monto"), 20, FormatoDinero},
                  {QStringLiteral("COMPRAS ITBIS"), QStringLiteral("Compra_Itbis"), 18, FormatoDinero},
                  {QStringLiteral("NETO MONTO"), QStringLiteral("Venta_Compra_Monto"), 20, FormatoDinero},
                  {QStringLiteral("NETO ITBIS"), QStringLiteral("Venta_Compras_Itbis"), 18, FormatoDinero}};
    const QStringList sumas{QStringLiteral("Venta_Monto"),        QStringLiteral("Venta_Itbis"),
                            QStringLiteral("Compra_Monto"),       QStringLiteral("Compra_Itbis"),
                            QStringLiteral("Venta_Compra_Monto"), QStringLiteral("Venta_Compras_Itbis")};
    // Groups run from the outermost to the innermost and, after IdCompania, follow the ORDER BY of
    // armarConsulta; in another order a group would break and start again among its own rows. The
    // query keeps to one company, so the IdCompania group spans the whole report and its totals
    // are the grand total.
    d.grupos = {{QStringLiteral("IdCompania"), QStringLiteral("TOTAL GENERAL"), {}, sumas},
                {QStringLiteral("Periodo"), {}, {QStringLiteral("Periodo")}, sumas},
                {QStringLiteral("Tipo_Reporte"), {}, {QStringLiteral("Tipo_Reporte")}, sumas},
                {QStringLiteral("Tipo_NCF"), {}, {QStringLiteral("Tipo_NCF")}, sumas},
                {QStringLiteral("Tipo_Bienes"), {}, {QStringLiteral("Tipo_Bienes")}, sumas}};
    return disenoDeReporte(d);
}

QComboBox *lista(QWidget *padre, const char *nombre) {
    auto *c = new QComboBox(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

} // namespace

TfmRRemisionesPorPeriodo_ncf::TfmRRemisionesPorPeriodo_ncf(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRRemisionesPorPeriodo_ncf"),
                       QStringLiteral("Remisiones por Período - NCF"), 1400, QSize(560, 420)) {
    setStyleSheet(QStringLiteral("background-color: white;"));
    agregarDiseno(QStringLiteral("ppRRep"), [] { return disenoRemisiones(); });
    vincularDiseno(1, QStringLiteral("ppRRep"));

    cmbTipo = lista(this, "cmbTipo");
    // The first three characters of an item are the value searched for: armarConsulta cuts "607 -
    // Reporte de Ventas" to "607". The blank item gives an empty prefix and leaves the type out of
    // the filter text.
    cmbTipo->addItems({QString(), QStringLiteral("606 - Reporte de Compras y Gastos"),
                       QStringLiteral("607 - Reporte de Ventas"), QStringLiteral("608 - Reporte de Anulados"),
                       QStringLiteral("609 - Reporte de Pagos al Exterior")});
    cmbRnc = lista(this, "cmbRnc");
    cmbTipoCF = lista(this, "cmbTipoCF");
    cmbTipoCG = lista(this, "cmbTipoCG");
    // The blank has to be the first item, because eventFilter clears a list by going back to index
    // 0.
    for (QComboBox *c : {cmbTipoCF, cmbTipoCG}) {
        c->addItem(QString());
        c->setToolTip(QStringLiteral("[Shift] + [F2]  para limpiar"));
        c->installEventFilter(this);
    }
    cmbTipoCF->addItem(QStringLiteral("00 Sin Comprobante Fiscal"));
    // The three look-ups share one try: when a query fails its message is shown, those after it
    // are skipped, and the window still opens with the lists filled so far.
    try {
        db::Conexion &cx = tdm.Velmar();
        const db::Parametros compania{{"IdCompania", tdm.Sesion.IdCompania}};
        // Dashes are removed before DISTINCT applies, so a number stored both with and without
        // them is listed once. Qt selects the first item added to an empty list, so the window
        // starts out on the first RNC.
        cx.recorrer(QStringLiteral("SELECT DISTINCT REPLACE(RNC, '-', '') AS RNC FROM Sucursales WHERE IdCompania = "
                                   ":IdCompania ORDER BY 1"),
                    compania, [this](const QSqlQuery &q) { cmbRnc->addItem(q.value(0).toString()); });
        cx.recorrer(QStringLiteral("SELECT TipoCF, TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = :IdCompania AND "
                                   "TipoCF IN ('01', '11', '13') ORDER BY TipoCF"),
                    compania, [this](const QSqlQuery &q) {
                        // armarConsulta compares code, blank and name together with the start of
                        // Tipo_NCF, so this text has to be composed the way the view composes that
                        // column. The same holds for cmbTipoCG and Tipo_Bienes.
                        cmbTipoCF->addItem(q.value(0).toString() + u' ' + q.value(1).toString());
                    });
        cx.recorrer(QStringLiteral("SELECT TipoCG, TipoCGNombre FROM ncf_TiposCG WHERE IdCompania = :IdCompania ORDER "
                                   "BY TipoCG, TipoCGNombre"),
                    compania, [this](const QSqlQuery &q) {
                        cmbTipoCG->addItem(q.value(0).toString() + u' ' + q.value(1).toString());
                    });
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }

    const QDate hoy = QDate::currentDate();
    // Builds one year and month pair inside a holder widget and returns the holder. The last two
    // parameters are references to the member pointers, so the call itself sets seAnoDesde and
    // cmbMesDesde, or the Hasta pair. Both pairs start at the current month.
    auto periodo = [this, &hoy](const char *ano, const char *mes, const QString &titulo, CajaGiro *&a, QComboBox *&m) {
        auto *w = new QWidget(this);
        auto *l = new QHBoxLayout(w);
        l->setContentsMargins(0, 0, 0, 0);
        a = new CajaGiro(0, w);
        a->setObjectName(QString::fromLatin1(ano));
        a->setTitulo(titulo);
        a->setRange(1, 9999);
        a->setValue(hoy.year());
        m = lista(w, mes);
        // Months take two digits so that year and month joined keep calendar order: 202402 comes
        // after 202312, while an unpadded 20242 would come before it.
        for (int i = 1; i <= 12; ++i)
            m->addItem(QStringLiteral("%1").arg(i, 2, 10, QChar(u'0')));
        m->setCurrentIndex(hoy.month() - 1);
        l->addWidget(a);
        l->addWidget(m);
        return w;
    };
    agregarCriterio(QStringLiteral("Tipo"), cmbTipo);
    agregarCriterio(QStringLiteral("Rnc - cédula"), cmbRnc);
    agregarCriterio(QStringLiteral("Desde Período"),
                    periodo("seAnoDesde", "cmbMesDesde", QStringLiteral("Desde Período"), seAnoDesde, cmbMesDesde));
    agregarCriterio(QStringLiteral("Hasta Período"),
                    periodo("seAnoHasta", "cmbMesHasta", QStringLiteral("Hasta Período"), seAnoHasta, cmbMesHasta));
    agregarCriterio(QStringLiteral("Comprobante Fiscal"), cmbTipoCF);
    agregarCriterio(QStringLiteral("Compras y Gastos"), cmbTipoCG);
    FormCreate();
}

QString TfmRRemisionesPorPeriodo_ncf::textoDe(const QComboBox *c) { return c->currentText(); }

// Clears the two receipt and expense lists from the keyboard. Returning true keeps the key from
// the combo box; whatever is not handled here goes on to the base class.
bool TfmRRemisionesPorPeriodo_ncf::eventFilter(QObject *objeto, QEvent *evento) {
    if ((objeto == cmbTipoCF || objeto == cmbTipoCG) && evento->type() == QEvent::KeyPress) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Delete counts with or without modifiers, but F2 needs Shift alone: Ctrl+Shift+F2 does
        // not clear.
        if (k->key() == Qt::Key_Delete || (k->key() == Qt::Key_F2 && k->modifiers() == Qt::ShiftModifier)) {
            static_cast<QComboBox *>(objeto)->setCurrentIndex(0);
            return true;
        }
    }
    return VentanaDeReporte::eventFilter(objeto, evento);
}

ConsultaReporte TfmRRemisionesPorPeriodo_ncf::armarConsulta() {
    const db::Dialecto &d = tdm_.Velmar().dialecto();
    const QString rnc = cmbRnc->currentText();
    const QString tipo = cmbTipo->currentText().left(3);
    // Text is joined here, not added: 2024 and "03" give "202403", which becomes the number 202403
    // when bound. Both ends are included, and a start later than the end finds no rows.
    const QString desde = QString::number(seAnoDesde->entero()) + cmbMesDesde->currentText();
    const QString hasta = QString::number(seAnoHasta->entero()) + cmbMesHasta->currentText();
    const QString cf = textoDe(cmbTipoCF), cg = textoDe(cmbTipoCG);
    ConsultaReporte c;
    // Only fixed column and placeholder names go into the SQL text; what the user chose is bound
    // below under the same names. NCF comes last in the sort, so it only orders the rows within
    // the innermost group.
    c.sql = QStringLiteral("SELECT * FROM VW_ncf_Rep_Remisiones WHERE IdCompania = :IdCompania AND ") +
            d.comienzaCon(QStringLiteral("Rnc_Cedula_Empresa"), QStringLiteral(":Rnc")) + QStringLiteral(" AND ") +
            d.comienzaCon(QStringLiteral("Tipo_Reporte"), QStringLiteral(":Tipo")) +
            QStringLiteral(" AND (Periodo BETWEEN :Desde AND :Hasta) AND ") +
            d.comienzaCon(QStringLiteral("Tipo_NCF"), QStringLiteral(":TipoNCF")) + QStringLiteral(" AND ") +
            d.comienzaCon(QStringLiteral("Tipo_Bienes"), QStringLiteral(":TipoBienes")) +
            QStringLiteral(" ORDER BY Periodo, Tipo_Reporte, Tipo_NCF, Tipo_Bienes, NCF");
    c.valores = {{"IdCompania", tdm_.Sesion.IdCompania},
                 {"Rnc", db::patronPrefijo(rnc)},
                 {"Tipo", db::patronPrefijo(tipo)},
                 {"Desde", desde.toInt()},
                 {"Hasta", hasta.toInt()},
                 {"TipoNCF", db::patronPrefijo(cf)},
                 {"TipoBienes", db::patronPrefijo(cg)}};
    // Blank criteria are left out of this text, while the period is present in any case, as in "
    // Tipo 607 - Reporte de Ventas Desde 202401 Hasta 202403". The type is shown in full although
    // only its code is searched for.
    QString filtro;
    if (!rnc.isEmpty()) filtro += QStringLiteral(" Rnc ") + rnc;
    if (!tipo.isEmpty()) filtro += QStringLiteral(" Tipo ") + cmbTipo->currentText();
    filtro += QStringLiteral(" Desde ") + desde + QStringLiteral(" Hasta ") + hasta;
    if (!cf.isEmpty()) filtro += QStringLiteral(" CF ") + cf;
    if (!cg.isEmpty()) filtro += QStringLiteral(" CG ") + cg;
    // The label name has to be the one listed in etiquetas by disenoRemisiones.
    fijarEtiqueta(QStringLiteral("pplblFiltro"), filtro);
    c.leyenda = filtro;
    return c;
}

} // namespace velmar
