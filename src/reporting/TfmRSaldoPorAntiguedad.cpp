/*
 * Builds the aging report window for four profiles: receivables or payables, in company or
 * document currency. The constructor registers the layouts a profile allows and creates its
 * criteria controls. On a run, armarConsulta copies the controls into a CriteriosAntiguedad,
 * consultaDeAntiguedad turns that into SQL, bound values and a caption, and the caption is put on
 * the layout labels, while elegirDiseno names the layout to print. Layout names, label names and
 * selected field names are put together from the same choices (detail, amount, grouping family) in
 * several places, so those places have to change together.
 */
#include "TfmRSaldoPorAntiguedad.h"

#include "Antiguedad.h"
#include "CajaCodigo.h"
#include "Dialecto.h"
#include "DisenoDeReporte.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QKeyEvent>
#include <QLineEdit>
#include <QRadioButton>
#include <QSqlQuery>

namespace velmar {

namespace {

// The entry that sets no filter. The same constant fills the lists and is compared in
// consultaDeAntiguedad, so a change of wording here keeps both in step.
const QString Todos = QStringLiteral("<Todos>");

// The bucket box's entries, in the order of the aging columns.
const QStringList &entradasDeAntiguedad() {
    // The position of an entry is its meaning: consultaDeAntiguedad uses the index found here to
    // pick the column from db::columnasDeAntiguedad(), so reordering one list without the other
    // would filter on the wrong bucket.
    static const QStringList e{QStringLiteral("Actual"), QStringLiteral("1-30"),   QStringLiteral("31-60"),
                               QStringLiteral("61-90"),  QStringLiteral("91-120"), QStringLiteral("Más de 120")};
    return e;
}

// The field names shared by the SELECT list and the currency totals. A name added here has to
// exist in each ledger view, because the query selects it or sums it.
QStringList montos() { return QStringList{QStringLiteral("Pendiente")} + db::columnasDeAntiguedad(); }

// The flag changes only the first column: the document amount comes from "Monto", the balance from
// "Pendiente" under the title "Balance". The buckets after it are the same in both cases.
std::vector<ColumnaReporte> columnasDeMontos(bool monto) {
    return columnasDeAntiguedad(
        monto ? ColumnaReporte{QStringLiteral("Monto"), QStringLiteral("Monto"), 22, FormatoDinero}
              : ColumnaReporte{QStringLiteral("Balance"), QStringLiteral("Pendiente"), 22, FormatoDinero});
}

// The headers between the currency and the account: none, zone and sub-zone, or city.
QStringList agrupadasDe(const QString &familia) {
    // These names are used twice, as the group keys of the layout and as the leading columns of
    // the query's SELECT and ORDER BY. Sorting by them keeps the rows of one zone or city
    // together, which the group breaks depend on.
    if (familia == QLatin1String("_Z")) return {QStringLiteral("ZonaNombre"), QStringLiteral("SubZonaNombre")};
    if (familia == QLatin1String("_C")) return {QStringLiteral("CiudadNombre")};
    return {};
}

// Every layout of the four windows: summary or detail, balance or document amount, and the
// grouping's family; its name and caption label follow from the same three choices.
Diseno disenoAntiguedad(const PerfilAntiguedad &p, bool detalle, bool monto, const QString &familia) {
    const QString enMoneda = p.monedaOriginal ? QStringLiteral(" EN MONEDA ORIGINAL") : QString();
    DisenoReporte d;
    // Detail with document amount by zone gives "ppRRep4_Z"; the plain summary of balances gives
    // "ppRRep" with no digit. The constructor and elegirDiseno reach the same names by arithmetic,
    // so a new kind has to be added in all three.
    d.nombre = QStringLiteral("ppRRep") + QLatin1String(detalle ? (monto ? "4" : "2") : (monto ? "3" : "")) + familia;
    d.titulo = detalle ? p.prefijo + QStringLiteral(" - SALDO POR ANTIGUEDAD") + enMoneda + QStringLiteral(" DETALLADO")
                       : p.prefijo + QStringLiteral(" - REPORTE DE SALDO POR ANTIGUEDAD") + enMoneda;
    // D stands for detail and M for document amount, so the detail with amounts by city has the
    // label "pplblTituloDM_C". armarConsulta writes the caption to labels by these exact names.
    d.etiquetas = {QStringLiteral("pplblTitulo") + QLatin1String(detalle ? "D" : "") + QLatin1String(monto ? "M" : "") +
                   familia};
    d.horizontal = true;
    if (detalle)
        d.columnas = columnasDeDocumentoVencido();
    else
        d.columnas = {{p.cuenta, p.codigo, 18, {}}, {QStringLiteral("Nombre"), p.nombre, 55, {}}};
    // The extra column is needed only here, where rows of different currencies carry amounts that
    // are not converted to a common one.
    if (p.monedaOriginal) d.columnas.push_back({QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 12, {}});
    for (ColumnaReporte &c : columnasDeMontos(monto))
        d.columnas.push_back(c);
    // The currency totals stay on the balance whatever the lines show.
    GrupoReporte moneda{QStringLiteral("IdMoneda"), {}, {QStringLiteral("IdMoneda")}, montos()};
    moneda.mantenerJunto = detalle;
    moneda.paginaNueva = p.monedaOriginal;
    d.grupos = {moneda};
    for (const QString &g : agrupadasDe(familia))
        d.grupos.push_back({g, {}, {g}, {}});
    if (detalle) {
        GrupoReporte cuenta{p.cuenta, {}, {p.cuenta}, {}};
        // Account subtotals exist only in document currency. Their first sum follows the amount
        // column being shown, Monto or Pendiente, so that the subtotal belongs to the figures
        // above it, unlike the currency total, which stays on Pendiente.
        if (p.monedaOriginal)
            cuenta.sumas =
                QStringList{monto ? QStringLiteral("Monto") : QStringLiteral("Pendiente")} + db::columnasDeAntiguedad();
        cuenta.mantenerJunto = true;
        d.grupos.push_back(cuenta);
    }
    // The caption label of the summary shares its name with the page title: the title gives it up.
    Diseno r = disenoDeReporte(d);
    // Two elements can carry the name "pplblTitulo" only in the plain summary of balances, the one
    // layout whose caption label has no suffix. The text tells them apart: the page title holds
    // d.titulo. Without the new name, a caption set by label name could not single out the caption
    // label.
    for (Elemento &e : r.encabezado.elementos)
        if (e.nombre == QLatin1String("pplblTitulo") && e.texto == d.titulo) {
            e.nombre = QStringLiteral("pplblTituloReporte");
            break;
        }
    return r;
}

// The box is editable, so its text may be something outside the list; NoInsert keeps such text
// from becoming an entry. Readers of currentText therefore have to cope with unknown values, as
// the bucket filter does.
QComboBox *lista(QWidget *padre, const char *nombre, const QStringList &entradas) {
    auto *c = new QComboBox(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    c->setEditable(true);
    c->setInsertPolicy(QComboBox::NoInsert);
    c->addItems(entradas);
    c->setCurrentIndex(0);
    return c;
}

CajaCodigo *rango(QWidget *padre, const char *nombre) {
    auto *c = new CajaCodigo(padre);
    c->setObjectName(QString::fromLatin1(nombre));
    return c;
}

} // namespace

// The second value of each entry is the field name and has to match a column that the detail
// branch of consultaDeAntiguedad selects. These columns take the place of the code and name
// columns of the summary.
std::vector<ColumnaReporte> columnasDeDocumentoVencido() {
    return {{QStringLiteral("Número"), QStringLiteral("Numero"), 14, {}},
            {QStringLiteral("Fecha"), QStringLiteral("Fecha"), 18, FormatoFechaReporte},
            {QStringLiteral("Vencimiento"), QStringLiteral("FechaVencimiento"), 18, FormatoFechaReporte},
            {QStringLiteral("Referencia"), QStringLiteral("Referencia"), 25, {}},
            {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 12, {}}};
}

// Titles and fields are paired by index, so db::columnasDeAntiguedad() must have at least as many
// names as there are titles, in the same order from current to oldest. `primera` is put in front
// unchanged, which lets the caller choose balance or document amount.
std::vector<ColumnaReporte> columnasDeAntiguedad(const ColumnaReporte &primera) {
    std::vector<ColumnaReporte> c{primera};
    const QStringList titulos{QStringLiteral("Actual"),  QStringLiteral("De1a30"),   QStringLiteral("De31a60"),
                              QStringLiteral("De61a90"), QStringLiteral("De91a120"), QStringLiteral("MásDe120")};
    for (int i = 0; i < titulos.size(); ++i)
        c.push_back({titulos[i], db::columnasDeAntiguedad()[i], 20, FormatoDinero});
    return c;
}

// The values are assigned by position, in the order PerfilAntiguedad declares its members, so a
// member inserted in the middle of the struct shifts what follows in all four profiles. The seven
// flags are disenosDeArchivo, vistaNoModal, suplidores, monedaOriginal, ampliado, tarjeta and
// codigoConRango. The object is a function static because windows keep a reference to it.
const PerfilAntiguedad &perfilAntiguedadCxc() {
    static const PerfilAntiguedad p{QStringLiteral("fmRSaldoPorAntiguedadCxc"),
                                    QStringLiteral("Reporte - Saldo por Antiguedad Cxc"),
                                    1103,
                                    QSize(350, 400),
                                    QStringLiteral("VW_CuentasPorCobrarMonedaLocal"),
                                    QStringLiteral("Cliente"),
                                    QStringLiteral("IdCliente"),
                                    QStringLiteral("ClienteNombre"),
                                    6,
                                    8,
                                    QStringLiteral("CXC"),
                                    true,
                                    false,
                                    false,
                                    false,
                                    false,
                                    true,
                                    true,
                                    QStringLiteral("ClienteNombre, Tipo, Numero")};
    return p;
}

// Besides its view and document types, this differs from the receivables profile in three flags:
// its layouts are registered with disenosDeArchivo off, vistaNoModal is on, and the range pick
// searches suppliers.
const PerfilAntiguedad &perfilAntiguedadCxp() {
    static const PerfilAntiguedad p{QStringLiteral("fmRSaldoPorAntiguedadCxp"),
                                    QStringLiteral("Reporte - Saldo por Antiguedad Cxp"),
                                    1001,
                                    QSize(350, 500),
                                    QStringLiteral("VW_CuentasPorPagarMonedaLocal"),
                                    QStringLiteral("Suplidor"),
                                    QStringLiteral("IdSuplidor"),
                                    QStringLiteral("SuplidorNombre"),
                                    10,
                                    14,
                                    QStringLiteral("CXP"),
                                    false,
                                    true,
                                    true,
                                    false,
                                    false,
                                    true,
                                    true,
                                    QStringLiteral("SuplidorNombre, Tipo, Numero")};
    return p;
}

// The only profile with `ampliado` on, and so the one with twelve layouts and the salesperson,
// zone, city and amount criteria. Its view name does not end in "MonedaLocal", so the query does
// not ask for MonedaSinTasa. With tarjeta and codigoConRango off, the detail label never shows the
// card account and drops the code when a range is given.
const PerfilAntiguedad &perfilAntiguedadEnMonedaOriginal() {
    // A customer's documents in their number order, so the same criteria always print alike.
    static const PerfilAntiguedad p{QStringLiteral("fmRSaldoPorAntiguedadEnMonedaOriginal"),
                                    QStringLiteral("Reporte - Saldo por Antiguedad en Moneda Original"),
                                    1104,
                                    QSize(565, 500),
                                    QStringLiteral("VW_CuentasPorCobrar"),
                                    QStringLiteral("Cliente"),
                                    QStringLiteral("IdCliente"),
                                    QStringLiteral("ClienteNombre"),
                                    6,
                                    8,
                                    QStringLiteral("CXC"),
                                    true,
                                    false,
                                    false,
                                    true,
                                    true,
                                    false,
                                    false,
                                    QStringLiteral("IdCliente, ClienteNombre, Numero")};
    return p;
}

// Document currency without `ampliado`: the window gets the currency box and the due-date range,
// but no grouping, no salesperson and no amount layouts, so two layouts are enough. An account's
// documents are listed by date before number.
const PerfilAntiguedad &perfilAntiguedadEnMonedaOriginalP() {
    static const PerfilAntiguedad p{QStringLiteral("fmRSaldoPorAntiguedadEnMonedaOriginalP"),
                                    QStringLiteral("Reporte - Saldo por Antiguedad en Moneda Original"),
                                    1002,
                                    QSize(565, 440),
                                    QStringLiteral("VW_CuentasPorPagar"),
                                    QStringLiteral("Suplidor"),
                                    QStringLiteral("IdSuplidor"),
                                    QStringLiteral("SuplidorNombre"),
                                    10,
                                    14,
                                    QStringLiteral("CXP"),
                                    true,
                                    false,
                                    true,
                                    true,
                                    false,
                                    false,
                                    false,
                                    QStringLiteral("SuplidorNombre, Fecha, Numero")};
    return p;
}

TfmRSaldoPorAntiguedad::TfmRSaldoPorAntiguedad(TDM &tdm, const PerfilAntiguedad &perfil, QWidget *padre)
    : VentanaDeReporte(tdm, padre, perfil.componente, perfil.titulo, perfil.IdVentana, perfil.tamano), perfil_(perfil) {
    // Looked up in this order: the four kinds of the plain family, then those of "_Z" and "_C".
    const QStringList familias =
        perfil.ampliado ? QStringList{QString(), QStringLiteral("_Z"), QStringLiteral("_C")} : QStringList{QString()};
    // `tipo` encodes two choices: odd means detail, 2 or more means document amount. So 0 is the
    // summary of balances, 1 its detail, 2 the summary of amounts and 3 its detail, named with
    // tipo + 1 from the second on. Profiles without `ampliado` stop at 1, since their query does
    // not select Monto.
    for (const QString &f : familias)
        for (int tipo = 0; tipo < (perfil.ampliado ? 4 : 2); ++tipo) {
            const bool detalle = tipo % 2 == 1, monto = tipo >= 2;
            // The lambda holds the profile by reference and the other choices by value. The loop
            // variables are gone when a later call builds the layout, while the profile must
            // outlive the window; the four profile functions return statics, which do.
            agregarDiseno(
                QStringLiteral("ppRRep") + (tipo ? QString::number(tipo + 1) : QString()) + f,
                [&perfil, detalle, monto, f] { return disenoAntiguedad(perfil, detalle, monto, f); },
                perfil.disenosDeArchivo);
        }
    // Numbers 1 to 4, or 1 and 2, are tied to the layouts of the plain family only: 1 to "ppRRep",
    // 2 to "ppRRep2". The "_Z" and "_C" layouts are reached by name through elegirDiseno.
    for (int n = 1; n <= (perfil.ampliado ? 4 : 2); ++n)
        vincularDiseno(n, QStringLiteral("ppRRep") + (n > 1 ? QString::number(n) : QString()));
    vistaNoModal = perfil.vistaNoModal;

    cmbDesde = rango(this, "cmbDesde");
    cmbHasta = rango(this, "cmbHasta");
    connect(cmbDesde, &CajaCodigo::buscar, this, [this] { BuscarEnRango(1); });
    connect(cmbHasta, &CajaCodigo::buscar, this, [this] { BuscarEnRango(2); });
    ckDetalle = new QCheckBox(this);
    ckDetalle->setObjectName(QStringLiteral("ckDetalle"));
    ckDetalle->setChecked(true);
    cmbAntiguedad = lista(this, "cmbAntiguedad", QStringList{Todos} + entradasDeAntiguedad());
    cmbAvanceE = lista(this, "cmbAvanceE",
                       {Todos, QStringLiteral("Solo avance de efectivo"), QStringLiteral("Sin avance de efectivo")});
    cmbNC =
        lista(this, "cmbNC", {Todos, QStringLiteral("Solo notas de crédito"), QStringLiteral("Sin notas de crédito")});
    agregarCriterio(QStringLiteral("Desde:"), cmbDesde);
    agregarCriterio(QStringLiteral("Hasta:"), cmbHasta);
    agregarCriterio(perfil.ampliado ? QStringLiteral("Ver detalle") : QStringLiteral("Ver detalle:"), ckDetalle);
    agregarCriterio(QStringLiteral("Antigüedad:"), cmbAntiguedad);
    agregarCriterio(QStringLiteral("Avance de efectivo:"), cmbAvanceE);
    agregarCriterio(QStringLiteral("Notas de crédito:"), cmbNC);
    // Without this call the currency controls stay null, and armarConsulta, familia and
    // elegirDiseno test for that before reading them.
    if (perfil.monedaOriginal) crearCriteriosDeMoneda();
    FormCreate();
}

void TfmRSaldoPorAntiguedad::crearCriteriosDeMoneda() {
    // Prepares a box as a pick-only look-up whose text can be cleared by key. Clearing means going
    // to index 0, which is why the currency, zone and city boxes receive a blank entry before any
    // row is read.
    const auto busqueda = [this](QComboBox *c, const char *nombre) {
        c->setObjectName(QString::fromLatin1(nombre));
        c->setEditable(false);
        c->setToolTip(QStringLiteral("[Shift] + [F2]  para limpiar"));
        c->installEventFilter(this);
        c->setCurrentIndex(0);
    };
    cmbMoneda = new QComboBox(this);
    cmbMoneda->addItem(QString());
    if (perfil_.ampliado) {
        ckMonto = new QCheckBox(this);
        ckMonto->setObjectName(QStringLiteral("ckMonto"));
        agregarCriterio(QStringLiteral("Ver monto original del documento"), ckMonto);
        crearVendedor();
        busqueda(cmbVendedor, "cmbVendedor");
        cmbZona = new QComboBox(this);
        cmbCiudad = new QComboBox(this);
        cmbZona->addItem(QString());
        cmbCiudad->addItem(QString());
    }
    // One try covers all the look-ups, so a database error in the first also skips the ones after
    // it. The error is shown and the window is still built; the boxes keep their blank entry and
    // whatever rows had arrived.
    try {
        db::Conexion &cx = tdm_.Velmar();
        cx.recorrer(QStringLiteral("SELECT IdMoneda, MonedaNombre FROM Monedas WHERE IdCompania = :IdCompania ORDER BY "
                                   "MonedaNombre"),
                    {{"IdCompania", tdm_.Sesion.IdCompania}},
                    [this](const QSqlQuery &q) { cmbMoneda->addItem(q.value(0).toString()); });
        if (perfil_.ampliado) {
            // Zones and cities of every company, as the customers may carry any.
            cx.recorrer(QStringLiteral("SELECT DISTINCT IdZona, ZonaNombre FROM Zonas ORDER BY ZonaNombre"), {},
                        [this](const QSqlQuery &q) { cmbZona->addItem(q.value(1).toString(), q.value(0)); });
            // The id is stored as item data, but armarConsulta reads the text of the box, so the
            // filter compares names. The same holds for the zones.
            cx.recorrer(QStringLiteral("SELECT DISTINCT IdCiudad, CiudadNombre FROM Ciudades ORDER BY CiudadNombre"),
                        {}, [this](const QSqlQuery &q) { cmbCiudad->addItem(q.value(1).toString(), q.value(0)); });
        }
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); }
    busqueda(cmbMoneda, "cmbMoneda");
    agregarCriterio(QStringLiteral("Moneda:"), cmbMoneda);
    ckFecha = new QCheckBox(this);
    ckFecha->setObjectName(QStringLiteral("ckFecha"));
    agregarCriterio(QStringLiteral("Filtro por fecha"), ckFecha);
    crearFechas(false);
    const auto habilitar = [this](bool si) {
        cmbFechaDesde->setEnabled(si);
        cmbFechaHasta->setEnabled(si);
    };
    // Called by hand because toggled fires only on a change, and the check box starts unchecked;
    // otherwise the dates would look active while armarConsulta ignores them.
    habilitar(false);
    connect(ckFecha, &QCheckBox::toggled, this, habilitar);
    // The zone and city boxes already exist only under the same flag, so nothing is left half
    // made. The radio buttons stay null, which familia() reads as the plain grouping.
    if (!perfil_.ampliado) return;
    ckMoneda = new QRadioButton(QStringLiteral("Agrupado por moneda"), this);
    ckZona = new QRadioButton(QStringLiteral("Agrupado por moneda, zona y sub-zona"), this);
    ckCiudad = new QRadioButton(QStringLiteral("Agrupado por moneda y ciudad"), this);
    ckMoneda->setObjectName(QStringLiteral("ckMoneda"));
    ckZona->setObjectName(QStringLiteral("ckZona"));
    ckCiudad->setObjectName(QStringLiteral("ckCiudad"));
    ckMoneda->setChecked(true);
    for (QRadioButton *r : {ckMoneda, ckZona, ckCiudad})
        agregarCriterio(QString(), r);
    busqueda(cmbZona, "cmbZona");
    busqueda(cmbCiudad, "cmbCiudad");
    agregarCriterio(QStringLiteral("Zona:"), cmbZona);
    agregarCriterio(QStringLiteral("Ciudad:"), cmbCiudad);
}

bool TfmRSaldoPorAntiguedad::eventFilter(QObject *objeto, QEvent *evento) {
    // The look-ups are emptied with Delete or Shift+F2.
    auto *caja = qobject_cast<QComboBox *>(objeto);
    // In windows that lack some of these boxes the pointers are null and cannot match, since
    // `caja` is known to be non-null by then.
    if (caja && evento->type() == QEvent::KeyPress &&
        (caja == cmbMoneda || caja == cmbVendedor || caja == cmbZona || caja == cmbCiudad)) {
        auto *k = static_cast<QKeyEvent *>(evento);
        // Delete counts with any modifier, F2 only with Shift alone. Returning true consumes the
        // key, so the box itself does not act on it as well.
        if (k->key() == Qt::Key_Delete || (k->key() == Qt::Key_F2 && k->modifiers() == Qt::ShiftModifier)) {
            caja->setCurrentIndex(0);
            return true;
        }
    }
    return VentanaDeReporte::eventFilter(objeto, evento);
}

void TfmRSaldoPorAntiguedad::BuscarEnRango(int Tipo) { elegirEnRango(Tipo, cmbDesde, cmbHasta, perfil_.suplidores); }

// The result feeds both the query and the layout name. If the two disagreed, the layout would
// group by fields that the query does not select.
QString TfmRSaldoPorAntiguedad::familia() const {
    if (ckZona && ckZona->isChecked()) return QStringLiteral("_Z");
    if (ckCiudad && ckCiudad->isChecked()) return QStringLiteral("_C");
    return {};
}

// Detail adds 1 and document amount adds 2, so both together give 3 and "ppRRep4", then the
// family, as in "ppRRep4_C". The amount box is null outside `ampliado`, which keeps the result
// within the two layouts registered there.
QString TfmRSaldoPorAntiguedad::elegirDiseno() const {
    const bool monto = ckMonto && ckMonto->isChecked();
    const int tipo = (ckDetalle->isChecked() ? 1 : 0) + (monto ? 2 : 0);
    return QStringLiteral("ppRRep") + (tipo ? QString::number(tipo + 1) : QString()) + familia();
}

ConsultaReporte consultaDeAntiguedad(const PerfilAntiguedad &p, const CriteriosAntiguedad &k, db::Motor motor) {
    const db::Dialecto &dialecto = db::dialecto(motor);
    const bool detalle = k.detalle;
    // The ends as the window read them: a key may end in a blank.
    const QString &desde = k.desde, &hasta = k.hasta;
    // A range needs both ends. With only one filled in, the query covers all accounts, and the
    // detail label is made up as if no range had been asked for.
    const bool conRango = !desde.trimmed().isEmpty() && !hasta.trimmed().isEmpty();
    const QStringList buckets = db::columnasDeAntiguedad();
    // This list leads the SELECT, the GROUP BY and the ORDER BY alike, so the rows arrive already
    // sorted in the order of the layout's groups.
    const QStringList cabeza = QStringList{QStringLiteral("IdMoneda")} + agrupadasDe(k.familia);

    ConsultaReporte c;
    c.valores = {{"pCompania", k.IdCompania}, {"pSucursal", k.IdSucursal}};
    QStringList campos = cabeza;
    if (detalle) {
        // Name, the code (with a range only where the window says), the card account (only
        // without a range) and the contact text.
        QString cuenta = QStringLiteral("COALESCE(%1, '') || ' ' || ").arg(p.nombre);
        // Each piece is wrapped in COALESCE because joining text with a NULL gives NULL in
        // standard SQL, and one missing value would wipe out the whole label. For receivables in
        // company currency without a range, the label is name, code, card account if there is one,
        // and contact text; with a range, the card account goes.
        if (!conRango || p.codigoConRango) cuenta += QStringLiteral("COALESCE(%1, '') || ', ' || ").arg(p.codigo);
        if (!conRango && p.tarjeta)
            cuenta += QStringLiteral("(CASE WHEN COALESCE(Cuenta1, '') <> '' THEN 'Tarjeta ' || Cuenta1 ELSE '' END) "
                                     "|| ', ' || ");
        campos << QStringLiteral("Numero") << QStringLiteral("Referencia")
               << cuenta + QStringLiteral("COALESCE(Comunicacion, '') AS ") + p.cuenta << QStringLiteral("Fecha")
               << QStringLiteral("FechaVencimiento") << QStringLiteral("dias") << QStringLiteral("Tipo");
        // Monto is selected only where layouts exist that show it; the summary branch below
        // applies the same test.
        if (p.ampliado) campos << QStringLiteral("Monto");
        campos << montos();
    } else {
        campos << p.codigo << p.nombre;
        // arg replaces both %1 marks, so Pendiente becomes "SUM(Pendiente) AS Pendiente" and the
        // summary delivers the same field names as the detail. The layouts can then use one set of
        // amount columns for both.
        for (const QString &m : (p.ampliado ? QStringList{QStringLiteral("Monto")} : QStringList{}) + montos())
            campos << QStringLiteral("SUM(%1) AS %1").arg(m);
    }
    // In the company currency a currency without a usable rate is named, never left out.
    if (p.vista.endsWith(QStringLiteral("MonedaLocal")))
        campos << (detalle ? QStringLiteral("MonedaSinTasa") : QStringLiteral("MIN(MonedaSinTasa) AS MonedaSinTasa"));
    QString sql = QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal")
                      .arg(campos.join(QStringLiteral(", ")), p.vista);
    if (conRango) {
        // BETWEEN includes both ends, so the same code in both boxes selects that one account.
        // Only the column name goes into the text; the two codes are bound.
        sql += QStringLiteral(" AND %1 BETWEEN :pDesde AND :pHasta").arg(p.codigo);
        c.valores.push_back({QStringLiteral("pDesde"), desde});
        c.valores.push_back({QStringLiteral("pHasta"), hasta});
    }
    if (p.monedaOriginal) {
        // A code is a prefix: "US" also selects "USD".
        sql += QStringLiteral(" AND ") + dialecto.comienzaCon(QStringLiteral("IdMoneda"), QStringLiteral(":pMoneda"));
        c.valores.push_back({QStringLiteral("pMoneda"), db::patronPrefijo(k.moneda)});
    }
    // The name is matched as a prefix, like the currency code. COALESCE is needed because a
    // comparison with NULL is not true, and documents without a salesperson would drop out even
    // when the box is blank.
    if (p.ampliado) {
        // A document without salesperson counts as one with an empty name.
        sql += QStringLiteral(" AND ") +
               dialecto.comienzaCon(QStringLiteral("COALESCE(VendedorNombre, '')"), QStringLiteral(":Vendedor"));
        c.valores.push_back({QStringLiteral("Vendedor"), db::patronPrefijo(k.vendedor)});
    }
    if (k.vencimiento) {
        // Whole days: a document due at any hour of the last day is in.
        sql += QStringLiteral(" AND FechaVencimiento >= :DFecha AND FechaVencimiento < :HFecha");
        c.valores.push_back({QStringLiteral("DFecha"), k.vencimiento->first});
        // The upper limit is the day after the last one, compared with "less than": a range that
        // ends on the 31st binds the 1st of the next month, which keeps a due time of 15:00 on the
        // 31st inside.
        c.valores.push_back({QStringLiteral("HFecha"), k.vencimiento->second.addDays(1)});
    }

    QString titulo = k.avance == Todos ? QString() : k.avance;
    // The type alone is not enough: the balance must still equal the full amount. A payment of 500
    // with 500 pending matches; with 200 pending it does not, so "Sin avance de efectivo" keeps it
    // in the report.
    const QString avance = QStringLiteral("(IdDocumento = %1 AND Monto = Pendiente)").arg(p.avance);
    if (k.avance == QStringLiteral("Solo avance de efectivo"))
        sql += QStringLiteral(" AND ") + avance;
    else if (k.avance == QStringLiteral("Sin avance de efectivo"))
        sql += QStringLiteral(" AND NOT") + avance;
    if (k.nc != Todos) titulo += QStringLiteral(", ") + k.nc;
    if (k.nc == QStringLiteral("Solo notas de crédito"))
        sql += QStringLiteral(" AND (IdDocumento = %1)").arg(p.nota);
    else if (k.nc == QStringLiteral("Sin notas de crédito"))
        sql += QStringLiteral(" AND NOT(IdDocumento = %1)").arg(p.nota);
    if (p.ampliado) {
        // Zone and city are bound values: any name, apostrophes and all, selects its customers.
        if (!k.zona.isEmpty()) {
            sql += QStringLiteral(" AND ZonaNombre = :pZona");
            c.valores.push_back({QStringLiteral("pZona"), k.zona});
            titulo += (titulo.isEmpty() ? QStringLiteral("Zona: ") : QStringLiteral(", Zona: ")) + k.zona;
        }
        // Unlike currency and salesperson, zone and city must match the whole name, and a blank
        // box adds no condition at all. If both are chosen, a document has to satisfy both.
        if (!k.ciudad.isEmpty()) {
            sql += QStringLiteral(" AND CiudadNombre = :pCiudad");
            c.valores.push_back({QStringLiteral("pCiudad"), k.ciudad});
            titulo += (titulo.isEmpty() ? QStringLiteral("Ciudad: ")
                                        : (detalle ? QStringLiteral(", Ciuad: ") : QStringLiteral(", Ciudad: "))) +
                      k.ciudad;
        }
    }
    // An unknown bucket text counts as "<Todos>", so the grouping is never lost.
    const int tramo = entradasDeAntiguedad().indexOf(k.antiguedad);
    if (tramo >= 0) sql += QStringLiteral(" AND %1 <> 0").arg(buckets[tramo]);
    if (detalle) {
        // Currency and grouping come before the profile's own order. By zone in document currency
        // this gives IdMoneda, ZonaNombre, SubZonaNombre, IdCliente, ClienteNombre, Numero, so
        // each group of the layout arrives in one run.
        sql += QStringLiteral(" ORDER BY %1, %2").arg(cabeza.join(QStringLiteral(", ")), p.ordenDetalle);
    } else {
        // One list serves both clauses. It has to hold every selected column that is not an
        // aggregate, so a plain column added to the summary's SELECT must be added here too.
        const QString orden = (cabeza + QStringList{p.codigo, p.nombre}).join(QStringLiteral(", "));
        sql += QStringLiteral(" GROUP BY %1 ORDER BY %1").arg(orden);
    }
    if (p.ampliado)
        titulo += (titulo.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("Vendedor: ") + k.vendedor;
    if (k.vencimiento)
        titulo += QStringLiteral(", Desde: %1 Hasta: %2")
                      .arg(k.vencimiento->first.toString(QStringLiteral("dd/MM/yyyy")),
                           k.vencimiento->second.toString(QStringLiteral("dd/MM/yyyy")));
    c.sql = sql;
    c.leyenda = titulo;
    return c;
}

// Collects the state of the controls and leaves the SQL to consultaDeAntiguedad, which touches no
// widget and can be called with criteria from elsewhere. Controls that only some profiles create
// are read under the matching null test or flag; the rest of the criteria keep their defaults.
ConsultaReporte TfmRSaldoPorAntiguedad::armarConsulta() {
    CriteriosAntiguedad k;
    k.IdCompania = tdm_.Sesion.IdCompania;
    k.IdSucursal = tdm_.Sesion.IdSucursal;
    k.detalle = ckDetalle->isChecked();
    // The last argument tells the key reader whether the box holds a supplier or a customer, the
    // same flag BuscarEnRango passes when it fills the box.
    k.desde = claveDeCaja(cmbDesde, perfil_.suplidores);
    k.hasta = claveDeCaja(cmbHasta, perfil_.suplidores);
    k.antiguedad = cmbAntiguedad->currentText();
    k.avance = cmbAvanceE->currentText();
    k.nc = cmbNC->currentText();
    k.familia = familia();
    if (cmbMoneda) k.moneda = cmbMoneda->currentText();
    if (perfil_.ampliado) {
        k.vendedor = cmbVendedor->currentText();
        k.zona = cmbZona->currentText();
        k.ciudad = cmbCiudad->currentText();
    }
    if (ckFecha && ckFecha->isChecked()) k.vencimiento = std::pair(cmbFechaDesde->date(), cmbFechaHasta->date());
    // The engine is passed along because the prefix comparison is written in the dialect of the
    // connected database.
    ConsultaReporte c = consultaDeAntiguedad(perfil_, k, tdm_.Velmar().motor());
    if (perfil_.ampliado) {
        // Every layout carries the same title.
        for (const QString &f : {QString(), QStringLiteral("_Z"), QStringLiteral("_C")})
            for (const char *e : {"", "D", "M", "DM"})
                fijarEtiqueta(QStringLiteral("pplblTitulo") + QLatin1String(e) + f, c.leyenda);
    } else {
        // With two layouts there are two caption labels, and only the one of the layout about to
        // be used is set. The names match those disenoAntiguedad gives when there is neither
        // amount nor family.
        fijarEtiqueta(k.detalle ? QStringLiteral("pplblTituloD") : QStringLiteral("pplblTitulo"), c.leyenda);
    }
    return c;
}

} // namespace velmar
