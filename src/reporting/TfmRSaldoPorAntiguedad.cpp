#include "TfmRSaldoPorAntiguedad.h"

#include "Antiguedad.h"
#include "CajaCodigo.h"
#include "DisenoDeReporte.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarSuplidor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>

namespace velmar {

namespace {

const QString Todos = QStringLiteral("<Todos>");

// The bucket box's entries, in the order of the aging columns.
const QStringList &entradasDeAntiguedad() {
    static const QStringList e{QStringLiteral("Actual"), QStringLiteral("1-30"),   QStringLiteral("31-60"),
                               QStringLiteral("61-90"),  QStringLiteral("91-120"), QStringLiteral("Más de 120")};
    return e;
}

QStringList montos() { return QStringList{QStringLiteral("Pendiente")} + db::columnasDeAntiguedad(); }

std::vector<ColumnaReporte> columnasDeMontos() {
    std::vector<ColumnaReporte> c{{QStringLiteral("Balance"), QStringLiteral("Pendiente"), 22, FormatoDinero}};
    const QStringList titulos{QStringLiteral("Actual"),  QStringLiteral("De1a30"),   QStringLiteral("De31a60"),
                              QStringLiteral("De61a90"), QStringLiteral("De91a120"), QStringLiteral("MásDe120")};
    for (int i = 0; i < titulos.size(); ++i)
        c.push_back({titulos[i], db::columnasDeAntiguedad()[i], 20, FormatoDinero});
    return c;
}

Diseno disenoResumen(const PerfilAntiguedad &p) {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep");
    d.titulo = p.prefijo + QStringLiteral(" - REPORTE DE SALDO POR ANTIGUEDAD");
    d.etiquetas = {QStringLiteral("pplblTitulo")};
    d.horizontal = true;
    d.columnas = {{p.cuenta, p.codigo, 18, {}}, {QStringLiteral("Nombre"), p.nombre, 55, {}}};
    for (ColumnaReporte &c : columnasDeMontos())
        d.columnas.push_back(c);
    d.grupos = {{QStringLiteral("IdMoneda"), {}, {QStringLiteral("IdMoneda")}, montos()}};
    return disenoDeReporte(d);
}

Diseno disenoDetalle(const PerfilAntiguedad &p) {
    DisenoReporte d;
    d.nombre = QStringLiteral("ppRRep2");
    d.titulo = p.prefijo + QStringLiteral(" - SALDO POR ANTIGUEDAD DETALLADO");
    d.etiquetas = {QStringLiteral("pplblTituloD")};
    d.horizontal = true;
    d.columnas = {{QStringLiteral("Número"), QStringLiteral("Numero"), 14, {}},
                  {QStringLiteral("Fecha"), QStringLiteral("Fecha"), 18, FormatoFechaReporte},
                  {QStringLiteral("Vencimiento"), QStringLiteral("FechaVencimiento"), 18, FormatoFechaReporte},
                  {QStringLiteral("Referencia"), QStringLiteral("Referencia"), 25, {}},
                  {QStringLiteral("Tipo"), QStringLiteral("Tipo"), 12, {}}};
    for (ColumnaReporte &c : columnasDeMontos())
        d.columnas.push_back(c);
    GrupoReporte moneda{QStringLiteral("IdMoneda"), {}, {QStringLiteral("IdMoneda")}, montos()};
    moneda.mantenerJunto = true;
    GrupoReporte cuenta{p.cuenta, {}, {p.cuenta}, {}};
    cuenta.mantenerJunto = true;
    d.grupos = {moneda, cuenta};
    return disenoDeReporte(d);
}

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
                                    false};
    return p;
}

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
                                    true};
    return p;
}

TfmRSaldoPorAntiguedad::TfmRSaldoPorAntiguedad(TDM &tdm, const PerfilAntiguedad &perfil, QWidget *padre)
    : VentanaDeReporte(tdm, padre, perfil.componente, perfil.titulo, perfil.IdVentana, perfil.tamano), perfil_(perfil) {
    agregarDiseno(
        QStringLiteral("ppRRep"), [&perfil] { return disenoResumen(perfil); }, perfil.disenosDeArchivo);
    agregarDiseno(
        QStringLiteral("ppRRep2"), [&perfil] { return disenoDetalle(perfil); }, perfil.disenosDeArchivo);
    vincularDiseno(1, QStringLiteral("ppRRep"));
    vincularDiseno(2, QStringLiteral("ppRRep2"));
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
    agregarCriterio(QStringLiteral("Ver detalle:"), ckDetalle);
    agregarCriterio(QStringLiteral("Antigüedad:"), cmbAntiguedad);
    agregarCriterio(QStringLiteral("Avance de efectivo:"), cmbAvanceE);
    agregarCriterio(QStringLiteral("Notas de crédito:"), cmbNC);
    FormCreate();
}

void TfmRSaldoPorAntiguedad::BuscarEnRango(int Tipo) {
    CajaCodigo *caja = Tipo == 1 ? cmbDesde : cmbHasta;
    const int modo = Tipo == 1 ? 0 : 1;
    QString elegido;
    if (perfil_.suplidores) {
        TfmDlgBuscarSuplidor dlg(tdm_, this);
        dlg.Buscar(modo, caja->editor()->text(), true, false);
        elegido = dlg.IdSuplidor;
    } else {
        TfmDlgBuscarCliente dlg(tdm_, this);
        dlg.Buscar(modo, caja->editor()->text(), true);
        elegido = dlg.IdCliente;
    }
    if (elegido.isEmpty()) {
        cmbDesde->editor()->clear();
        cmbHasta->editor()->clear();
    } else {
        caja->editor()->setText(elegido);
    }
}

QString TfmRSaldoPorAntiguedad::elegirDiseno() const {
    return ckDetalle->isChecked() ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
}

ConsultaReporte TfmRSaldoPorAntiguedad::armarConsulta() {
    const PerfilAntiguedad &p = perfil_;
    const bool detalle = ckDetalle->isChecked();
    const QString desde = cmbDesde->editor()->text().trimmed(), hasta = cmbHasta->editor()->text().trimmed();
    const bool conRango = !desde.isEmpty() && !hasta.isEmpty();
    const QStringList buckets = db::columnasDeAntiguedad();

    ConsultaReporte c;
    c.valores = {{"pCompania", tdm_.Sesion.IdCompania}, {"pSucursal", tdm_.Sesion.IdSucursal}};
    QString sql;
    if (detalle) {
        // Name, code, the card account (only without a range) and the contact text.
        const QString tarjeta = conRango ? QString()
                                         : QStringLiteral("(CASE WHEN COALESCE(Cuenta1, '') <> '' THEN 'Tarjeta ' || "
                                                          "Cuenta1 ELSE '' END) || ', ' || ");
        sql =
            QStringLiteral("SELECT Numero, Referencia, IdMoneda, COALESCE(%1, '') || ' ' || COALESCE(%2, '') || ', ' "
                           "|| %3COALESCE(Comunicacion, '') AS %4, Fecha, FechaVencimiento, dias, Tipo, Pendiente, %5")
                .arg(p.nombre, p.codigo, tarjeta, p.cuenta, buckets.join(QStringLiteral(", ")));
    } else {
        QStringList sumas;
        for (const QString &m : montos())
            sumas << QStringLiteral("SUM(%1) AS %1").arg(m);
        sql = QStringLiteral("SELECT %1, %2, IdMoneda, %3").arg(p.codigo, p.nombre, sumas.join(QStringLiteral(", ")));
    }
    sql += QStringLiteral(" FROM %1 WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal").arg(p.vista);
    if (conRango) {
        sql += QStringLiteral(" AND %1 BETWEEN :pDesde AND :pHasta").arg(p.codigo);
        c.valores.push_back({QStringLiteral("pDesde"), desde});
        c.valores.push_back({QStringLiteral("pHasta"), hasta});
    }

    QString titulo = cmbAvanceE->currentText() == Todos ? QString() : cmbAvanceE->currentText();
    const QString avance = QStringLiteral("(IdDocumento = %1 AND Monto = Pendiente)").arg(p.avance);
    if (cmbAvanceE->currentText() == QStringLiteral("Solo avance de efectivo"))
        sql += QStringLiteral(" AND ") + avance;
    else if (cmbAvanceE->currentText() == QStringLiteral("Sin avance de efectivo"))
        sql += QStringLiteral(" AND NOT") + avance;
    if (cmbNC->currentText() != Todos) titulo += QStringLiteral(", ") + cmbNC->currentText();
    if (cmbNC->currentText() == QStringLiteral("Solo notas de crédito"))
        sql += QStringLiteral(" AND (IdDocumento = %1)").arg(p.nota);
    else if (cmbNC->currentText() == QStringLiteral("Sin notas de crédito"))
        sql += QStringLiteral(" AND NOT(IdDocumento = %1)").arg(p.nota);
    // An unknown bucket text counts as "<Todos>", so the grouping is never lost.
    const int tramo = entradasDeAntiguedad().indexOf(cmbAntiguedad->currentText());
    if (tramo >= 0) sql += QStringLiteral(" AND %1 <> 0").arg(buckets[tramo]);
    if (detalle)
        sql += QStringLiteral(" ORDER BY IdMoneda, %1, Tipo, Numero").arg(p.nombre);
    else
        sql += QStringLiteral(" GROUP BY IdMoneda, %1, %2 ORDER BY IdMoneda, %1, %2").arg(p.codigo, p.nombre);
    fijarEtiqueta(detalle ? QStringLiteral("pplblTituloD") : QStringLiteral("pplblTitulo"), titulo);
    c.sql = sql;
    c.leyenda = titulo;
    return c;
}

} // namespace velmar
