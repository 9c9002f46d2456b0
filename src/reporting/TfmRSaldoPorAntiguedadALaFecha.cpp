/*
 * Prints balances by age at a chosen cut-off day, for customers or for suppliers, with one class
 * serving both ledgers through the suplidores flag. The constructor registers a summary and a
 * detail layout under the names ppRRep and ppRRep2 and creates the criteria boxes. armarConsulta
 * fills the printed labels and takes the SQL and its values from the ledger routine, while
 * elegirDiseno picks the layout from the detail box. Layouts, labels and query columns meet only
 * by name, so a name changed in one place has to change in the others.
 */
#include "TfmRSaldoPorAntiguedadALaFecha.h"

#include "Antiguedad.h"
#include "CajaCodigo.h"
#include "DisenoDeReporte.h"
#include "SaldosALaFecha.h"
#include "TDM.h"
#include "TfmRSaldoPorAntiguedad.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QToolBar>

namespace velmar {

namespace {

// The summary prints one footer per account; the detail one line per document.
Diseno disenoAlCorte(bool suplidores, bool detalle) {
    // This word is the caption, the group field and the stem of other field names: for suppliers
    // it gives Suplidor, IdSuplidor and SuplidorNombre. The query has to return columns with those
    // names.
    const QString cuenta = suplidores ? QStringLiteral("Suplidor") : QStringLiteral("Cliente");
    const QString codigo = QStringLiteral("Id") + cuenta;
    const QStringList sumas = QStringList{QStringLiteral("Balance")} + db::columnasDeAntiguedad();
    DisenoReporte d;
    d.nombre = detalle ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
    d.titulo = (suplidores ? QStringLiteral("CXP") : QStringLiteral("CXC")) +
               QStringLiteral(" - SALDO POR ANTIGUEDAD EN MONEDA ORIGINAL") +
               (detalle ? QStringLiteral(" DETALLADO") : QString());
    d.etiquetas = {QStringLiteral("pplblAl"), detalle ? QStringLiteral("plFiltro") : QStringLiteral("pplblFiltroFijo")};
    d.horizontal = true;
    if (detalle) {
        d.columnas = columnasDeDocumentoVencido();
        d.columnas.push_back({QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 12, {}});
    } else {
        d.columnas = {{cuenta, codigo, 22, {}}, {QStringLiteral("Nombre"), cuenta + QStringLiteral("Nombre"), 60, {}}};
    }
    for (const ColumnaReporte &c :
         columnasDeAntiguedad({QStringLiteral("Balance"), QStringLiteral("Balance"), 22, FormatoDinero}))
        d.columnas.push_back(c);
    // Currency is the outer group and the account the inner one, so a footer never adds amounts of
    // two currencies. Swapping them in d.grupos would break that.
    GrupoReporte moneda{QStringLiteral("IdMoneda"), {}, {QStringLiteral("IdMoneda")}, sumas};
    moneda.paginaNueva = true;
    GrupoReporte porCuenta{cuenta, {}, {cuenta}, sumas};
    // The summary hides the detail lines, so the account footer has to carry the code and name
    // itself.
    if (!detalle) porCuenta.camposPie = {codigo, cuenta + QStringLiteral("Nombre")};
    porCuenta.mantenerJunto = true;
    d.grupos = {moneda, porCuenta};
    d.ocultarDetalle = !detalle;
    return disenoDeReporte(d);
}

CajaGiro *giro(QWidget *padre, const char *nombre, const QString &titulo, int minimo, int maximo, int valor) {
    auto *s = new CajaGiro(0, padre);
    s->setObjectName(QString::fromLatin1(nombre));
    s->setTitulo(titulo);
    // The range goes in before the value, so a year such as 2024 is judged against 1900 to 9999
    // and not against the range the box starts with.
    s->setRange(minimo, maximo);
    s->setValue(valor);
    return s;
}

} // namespace

TfmRSaldoPorAntiguedadALaFecha::TfmRSaldoPorAntiguedadALaFecha(TDM &tdm, bool suplidores, QWidget *padre)
    : VentanaDeReporte(tdm, padre,
                       suplidores ? QStringLiteral("fmRSaldoPorAntiguedadALaFechaP")
                                  : QStringLiteral("fmRSaldoPorAntiguedadALaFecha"),
                       QStringLiteral("Saldo por antiguedad a la fecha"), suplidores ? 1003 : 1105, QSize(350, 300)),
      suplidores_(suplidores) {
    // The lambda copies both flags, so it stays valid if the layout is built after the loop has
    // ended.
    for (bool detalle : {false, true})
        agregarDiseno(detalle ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep"),
                      [suplidores, detalle] { return disenoAlCorte(suplidores, detalle); });
    if (suplidores) {
        vincularDiseno(1, QStringLiteral("ppRRep"));
        vincularDiseno(2, QStringLiteral("ppRRep2"));
    } else {
        dxBar->removeAction(dxDesigner);
    }
    fijarEtiqueta(QStringLiteral("pplblFiltroFijo"), QStringLiteral("Filtro:"));

    // The workstation's day, not the server's; any day of 1 to 31 can be asked for.
    const QDate hoy = QDate::currentDate();
    auto *fila = new QWidget(this);
    auto *h = new QHBoxLayout(fila);
    h->setContentsMargins(0, 0, 0, 0);
    seAno = giro(fila, "seAno", QStringLiteral("Año"), 1900, 9999, hoy.year());
    seMes = giro(fila, "seMes", QStringLiteral("Mes"), 1, 12, hoy.month());
    seDia = giro(fila, "seDia", QStringLiteral("Día"), 1, 31, hoy.day());
    for (CajaGiro *s : {seAno, seMes, seDia})
        h->addWidget(s);
    agregarCriterio(QStringLiteral("Fecha:"), fila);
    ckDetalle = crearCasilla("ckDetalle", QStringLiteral("Ver detalle:"), true);
    // Only the boxes of the window's own ledger are created here; armarConsulta tests the same
    // flag before it touches either pair.
    if (suplidores)
        crearSuplidor();
    else
        crearCliente();
    FormCreate();
}

ConsultaReporte TfmRSaldoPorAntiguedadALaFecha::armarConsulta() {
    CajaCodigo *codigo = suplidores_ ? cmbSuplidorCodigo : cmbClienteCodigo;
    CajaCodigo *nombre = suplidores_ ? cmbSuplidorNombre : cmbClienteNombre;
    // The six texts are replaced in a single pass, so a percent sign inside a typed code or name
    // is not taken for another placeholder.
    fijarEtiqueta(QStringLiteral("plFiltro"),
                  QStringLiteral("Filtro Ano: %1 Mes: %2 Dia: %3%4%5 %6")
                      .arg(QString::number(seAno->entero()), QString::number(seMes->entero()),
                           QString::number(seDia->entero()),
                           suplidores_ ? QStringLiteral(", Suplidor: ") : QStringLiteral(", Cliente: "),
                           codigo->editor()->text(), nombre->editor()->text()));
    // Used for the printed label only. For 31 February this date is invalid and its text empty, so
    // the routine below gets year, month and day as separate numbers.
    const QDate corte(seAno->entero(), seMes->entero(), seDia->entero());
    fijarEtiqueta(QStringLiteral("pplblAl"), QStringLiteral("Al ") + corte.toString(QStringLiteral("dd/MM/yyyy")));
    // The choice is made between two function pointers, so both routines must keep the same
    // signature.
    const auto rutina = suplidores_ ? db::spCuentasPorPagarALaFecha : db::spCuentasPorCobrarALaFecha;
    // A day the calendar lacks is refused by the routine before any query.
    db::ConsultaDeLibro l = rutina(tdm_.Velmar().motor(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal,
                                   seAno->entero(), seMes->entero(), seDia->entero(), codigo->editor()->text());
    ConsultaReporte c;
    c.sql = l.sql;
    c.valores = l.valores;
    return c;
}

// The names returned must be among those registered in the constructor.
QString TfmRSaldoPorAntiguedadALaFecha::elegirDiseno() const {
    return ckDetalle->isChecked() ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
}

} // namespace velmar
