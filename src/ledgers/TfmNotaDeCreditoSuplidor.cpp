/*
 * Drives the window that applies a supplier's credit to that supplier's open payables, on top of
 * the shared application window. The fiscal boxes added to the header are bound to no data set, so
 * their values are copied by hand: into the engine's header when a save is checked, and back from
 * it once an edit has loaded. A credit can also be handed in from outside: its number and a flag
 * are stored, the edit action is triggered, and the lookup answers with that number instead of
 * showing its dialog.
 */
#include "TfmNotaDeCreditoSuplidor.h"
#include "EntregasEntreVentanas.h"
#include "LimiteDeCaracteres.h"

#include "Conexion.h"
#include "Derechos.h"
#include "ImpresionDeAplicacion.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace velmar {

namespace {

// The rights are named by member pointers, so the profile carries no rights of its own; they are
// read from a TfmMain object later. perfilDeSuplidor takes the finished profile, which is why it
// comes last.
PerfilDeVentana perfilVentanaNota() {
    PerfilDeVentana p;
    p.IdVentana = TfmNotaDeCreditoSuplidor::IdVentana;
    p.objeto = "fmNotaDeCreditoSuplidor";
    p.titulo = "Nota de Crédito";
    p.banda = "NOTA DE CREDITO";
    p.pantalla = "NotaDeCreditoSuplidor";
    p.nombre = "crédito";
    p.derechosEditar = &TfmMain::eCompras;
    p.derechosAnular = &TfmMain::bVentas;
    p.posicionDerechos = TfmNotaDeCreditoSuplidor::PosicionDerechos;
    p.tituloBalance = "BalanceMO";
    // "Editar" and "Imprimir" list afresh each time.
    p.filtroPropio = true;
    p.conFormaDePago = false;
    p.cancelarCargado = true;
    p.avisarFallo = true;
    return perfilDeSuplidor(p);
}

// A list of (code, name) rows: the code is the item's data.
void llenar(QComboBox *lista, QSqlQuery q) {
    // Items go behind whatever the box already holds, which keeps the fixed '00' entry of
    // cmbTipoCF ahead of the rows read.
    while (q.next())
        lista->addItem(q.value(1).toString(), q.value(0).toString());
}

// A code that is not in the list gives index -1, which clears the choice instead of leaving the
// one of the note before.
void elegirCodigo(QComboBox *lista, const QString &codigo) { lista->setCurrentIndex(lista->findData(codigo)); }

// With nothing chosen the result is a null QString, and that is what the header then receives.
QString codigoDe(const QComboBox *lista) {
    return lista->currentIndex() < 0 ? QString() : lista->currentData().toString();
}

} // namespace

TfmNotaDeCreditoSuplidor::TfmNotaDeCreditoSuplidor(TDM &tdm, QWidget *padre)
    : TfmVentanaDeAplicacion(tdm, perfilNotaDeCreditoSuplidor(), perfilVentanaNota(), padre) {
    const db::Parametros compania{{"c", tdm_.Sesion.IdCompania}};
    cmbTipoCF = new QComboBox(this);
    cmbTipoCF->setObjectName(QStringLiteral("cmbTipoCF"));
    cmbTipoCF->addItem(QStringLiteral("Sin Comprobante Fiscal"), QStringLiteral("00"));
    // Only type '04' is read, so a company without that row is offered just '00'.
    llenar(cmbTipoCF, tdm_.Velmar().ejecutar(QStringLiteral("SELECT TipoCF, TipoCFNombre FROM ncf_TiposCF WHERE "
                                                            "IdCompania = :c AND TipoCF = '04'"),
                                             compania));
    ponerEnCabecera(new QLabel(QStringLiteral("Tipo CF:"), this), cmbTipoCF);
    txtNCF = new QLineEdit(this);
    txtNCF->setObjectName(QStringLiteral("txtNCF"));
    limitarCaracteres(txtNCF, 19);
    ponerEnCabecera(new QLabel(QStringLiteral("NCF:"), this), txtNCF);
    cmbTipoCG = new QComboBox(this);
    cmbTipoCG->setObjectName(QStringLiteral("cmbTipoCG"));
    llenar(cmbTipoCG, tdm_.Velmar().ejecutar(QStringLiteral("SELECT TipoCG, TipoCGNombre FROM ncf_TiposCG WHERE "
                                                            "IdCompania = :c ORDER BY TipoCG, TipoCGNombre"),
                                             compania));
    ponerEnCabecera(new QLabel(QStringLiteral("Tipo CG:"), this), cmbTipoCG);
    columnasSinDescuento();
    // No void of its own: neither the bar's button nor the menu's item.
    dxAnular->setVisible(false);
    // The captions have no member to reach them by, so each is found as the label whose buddy is
    // the hidden total.
    for (QLabel *total : {lblTotalDescuento, lblTotalSaldo}) {
        total->hide();
        for (QLabel *titulo : pnTotales->findChildren<QLabel *>())
            if (titulo->buddy() == total) titulo->hide();
    }
    // The boxes exist from here on, so the first note's defaults can be set.
    valoresNuevos();
}

std::optional<QString> TfmNotaDeCreditoSuplidor::buscarContacto(int Modo, const QString &texto) {
    return buscarSuplidor(Modo, texto);
}

void TfmNotaDeCreditoSuplidor::valoresNuevos() {
    // Built before the boxes on the first new note.
    if (!cmbTipoCF) return;
    // If the company has no '04' row, the box ends up with no choice.
    elegirCodigo(cmbTipoCF, QStringLiteral("04"));
    txtNCF->clear();
    cmbTipoCG->setCurrentIndex(-1);
}

// Runs the shared checks first, so a refused save leaves the fiscal values in the header
// untouched. h refers to the engine's own header: what is assigned here is what the save works
// with.
bool TfmNotaDeCreditoSuplidor::comprobarGrabacion() {
    if (!TfmVentanaDeAplicacion::comprobarGrabacion()) return false;
    CabeceraDeAplicacion &h = motor_.cabecera();
    // A modify stores the purchase type again; the fiscal receipt keeps what was saved.
    if (EsNuevo) {
        h.TipoCF = codigoDe(cmbTipoCF);
        h.NCF = txtNCF->text();
    }
    h.TipoCG = codigoDe(cmbTipoCG);
    return true;
}

// The flag and the number are taken out as they are read, so a hand-over serves a single lookup.
// EditarCreditoNumero(57) stores "57", and the answer is then {0, 57, peticion.IdDocumento}.
std::optional<DocumentoHallado> TfmNotaDeCreditoSuplidor::elegirGuardado(const PeticionBusqueda &peticion) {
    if (!std::exchange(EditarCredito, false)) return TfmVentanaDeAplicacion::elegirGuardado(peticion);
    bool esNumero = false;
    const int numero = std::exchange(CodigoSeleccionado, QString()).trimmed().toInt(&esNumero);
    // A hand-over whose text is no whole number finds nothing; it does not fall back to the
    // dialog.
    if (!esNumero) return std::nullopt;
    return DocumentoHallado{0, numero, peticion.IdDocumento};
}

TfmNotaDeCreditoSuplidor *TfmNotaDeCreditoSuplidor::AbrirCreditoDeDevolucion(int numero) {
    auto *nota = abrirPorAccion<TfmNotaDeCreditoSuplidor>(QStringLiteral("acCompSuplidorNC"));
    if (nota) nota->EditarCreditoNumero(numero);
    return nota;
}

// Both values must be stored before trigger(), because the edit command it starts reads them in
// elegirGuardado.
void TfmNotaDeCreditoSuplidor::EditarCreditoNumero(int numero) {
    CodigoSeleccionado = QString::number(numero);
    EditarCredito = true;
    dxEditar->trigger();
}

void TfmNotaDeCreditoSuplidor::sbModificarClick() {
    TfmVentanaDeAplicacion::sbModificarClick();
    // A hand-over refused or declined is not left for the next "Editar" to load without its dialog.
    EditarCredito = false;
    CodigoSeleccionado.clear();
    // Still a new note means that nothing was loaded, so the boxes keep what they show.
    if (EsNuevo) return;
    const CabeceraDeAplicacion &c = motor_.cabecera();
    elegirCodigo(cmbTipoCF, c.TipoCF);
    txtNCF->setText(c.NCF);
    elegirCodigo(cmbTipoCG, c.TipoCG);
}

// Calls the TfmDatosTrn version directly and so steps over the void of TfmVentanaDeAplicacion.
void TfmNotaDeCreditoSuplidor::sbAnularClick() {
    const TfmMain *m = TfmMain::instance();
    if (!Derechos::Concede(m ? m->bVentas : QString(), PosicionAnular)) return Derechos::AccesoNegado();
    TfmDatosTrn::sbAnularClick();
}

std::unique_ptr<ImpresionDeRecibo> TfmNotaDeCreditoSuplidor::datosDeImpresion() {
    return std::make_unique<ImpresionDeAplicacion>(tdm_.Velmar(), tdm_.Sesion,
                                                   ImpresionDeAplicacion::notaDeCreditoSuplidor());
}

} // namespace velmar
