/*
 * Implements the customer's credit and debit notes as two thin windows over one shared class,
 * which differ in their engine and window profiles. The shared class keeps the fiscal receipt in
 * the bound data set and moves it to and from the engine's header: a new note takes its type from
 * the header, a checked save writes the choice back, and an edit shows the stored type and number.
 * The credit note also accepts a number from outside, stored with a flag that its next lookup
 * consumes in place of the finder.
 */
#include "TfmNotasDeCliente.h"
#include "EntregasEntreVentanas.h"

#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "EnlaceDatos.h"
#include "GrillaLineas.h"
#include "ImpresionDeAplicacion.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmMain.h"

#include <QAction>
#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>

namespace velmar {

namespace {

// Holds the settings both notes share; the arguments carry what differs. It returns a copy, so
// perfilVentanaDebito can change one more setting without touching the credit note.
PerfilDeVentana perfilDeNota(int id, const char *objeto, const char *titulo, const char *banda, const char *pantalla,
                             const char *nombre, const char *noEditables) {
    PerfilDeVentana p;
    p.IdVentana = id;
    p.objeto = objeto;
    p.titulo = titulo;
    p.banda = banda;
    p.pantalla = pantalla;
    p.nombre = nombre;
    p.campoMonedaContacto = "IdMoneda";
    p.derechosEditar = &TfmMain::eVentas;
    p.derechosAnular = &TfmMain::bVentas;
    p.posicionDerechos = TfmNotaDeCliente::PosicionDerechos;
    p.conCaja = false;
    p.verificarTurno = true;
    p.conFormaDePago = false;
    p.tasaEditable = false;
    p.conProntoPago = false;
    p.conEmail = false;
    p.monedaTrasListar = true;
    // One unit of the fourth decimal above the note's amount is already too much.
    p.redondearAlComprobar = false;
    p.noEditables = noEditables;
    // cmbTipoCF and dxNCF work on these two fields by name, so they have to be part of the
    // header's data set.
    p.camposExtra = {Campo(QStringLiteral("TipoCF")), Campo(QStringLiteral("NCF"))};
    p.tituloBalance = "BalanceMO";
    return p;
}

} // namespace

TfmNotaDeCliente::TfmNotaDeCliente(TDM &tdm, const PerfilDeAplicacion &motor, const PerfilDeVentana &ventana,
                                   QWidget *padre)
    : TfmVentanaDeAplicacion(tdm, motor, ventana, padre) {
    ListaConsulta::Definicion tipos;
    // The fixed '00' row is there even when the company has no row of the wanted type, and ORDER
    // BY 1 sorts the two parts by code.
    tipos.sql =
        QStringLiteral("SELECT '00' AS TipoCF, 'Sin Comprobante Fiscal' AS TipoCFNombre UNION ALL SELECT "
                       "TipoCF, TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = :c AND TipoCF = :t ORDER BY 1");
    // The type comes from the engine profile, which lets one query serve both the credit and the
    // debit note.
    tipos.parametros = {{"c", tdm_.Sesion.IdCompania}, {"t", QString::fromLatin1(motor.tipoCF)}};
    cmbTipoCF = new ComboConsulta(this);
    cmbTipoCF->setObjectName(QStringLiteral("cmbTipoCF"));
    listas().agregar(cmbTipoCF, QStringLiteral("TipoCF"), tipos);
    ponerEnCabecera(new QLabel(QStringLiteral("Tipo CF:"), this), cmbTipoCF);
    dxNCF = new QLineEdit(this);
    dxNCF->setObjectName(QStringLiteral("dxNCF"));
    // The number is display only: it cannot be typed or reached with Tab, and it changes through
    // the bound NCF field.
    dxNCF->setReadOnly(true);
    dxNCF->setFocusPolicy(Qt::NoFocus);
    dsDatos->enlazar(dxNCF, QStringLiteral("NCF"));
    ponerEnCabecera(new QLabel(QStringLiteral("NCF:"), this), dxNCF);
    // A note grants no discount and has no net amount of its own.
    for (QLabel *total : {lblTotalDescuento, lblTotalSaldo}) {
        total->hide();
        for (QLabel *titulo : pnTotales->findChildren<QLabel *>())
            if (titulo->buddy() == total) titulo->hide();
    }
}

std::optional<QString> TfmNotaDeCliente::buscarContacto(int Modo, const QString &texto) {
    const std::optional<ClienteBuscado> elegido = buscarCliente(tdm_, this, Modo, texto);
    return elegido ? std::optional<QString>(elegido->IdCliente) : std::nullopt;
}

// The amount box is enabled again here because sbModificarClick disables it for a return's credit,
// and that would otherwise carry over to the next note.
void TfmNotaDeCliente::valoresNuevos() {
    dxDatos->setValor(QStringLiteral("TipoCF"), motor_.cabecera().TipoCF);
    txtMontoAPagar->setEnabled(true);
}

// Checks the customer, the receipt type and the line balances before the shared checks, and stops
// at the first refusal. The header's TipoCF is written last, so no refusal here changes it.
bool TfmNotaDeCliente::comprobarGrabacion() {
    const Sesion &s = tdm_.Sesion;
    if (dxDatos->valor(QStringLiteral("IdCliente")).toString().trimmed().isEmpty()) {
        Mensajes::advertencia(QStringLiteral("Debe especificar el Cliente."));
        return false;
    }
    // Only a new note takes a fiscal receipt; a modification never writes it.
    const QString tipoCF = dxDatos->valor(QStringLiteral("TipoCF")).toString().trimmed();
    // All four conditions must hold to refuse. Choosing '00' passes, since it is a value and not a
    // blank, and so does a modification with no type.
    if (EsNuevo && tipoCF.isEmpty() && s.ncf_Activo && s.EmiteNCF) {
        Mensajes::advertencia(QStringLiteral("Debe especificar el Tipo de Comprobante Fiscal (TipoCF)."));
        return false;
    }
    // A document is never left owing less than nothing: the line goes back to be corrected.
    if (const std::optional<size_t> linea = motor_.lineaFueraDeBalance()) {
        // The engine's line index is used as the grid row, so both must list the lines in the same
        // order. The cursor lands in the Aplicado cell that has to be lowered.
        gridDetalle->setCurrentIndex(
            gridDetalle->model()->index(int(*linea), dxDetalle->indiceCampo(QStringLiteral("Aplicado"))));
        // The answer is not used: whatever is pressed, the save is refused.
        Mensajes::preguntar(TipoMensaje::Advertencia, DocumentoDeAplicacion::MensajeMayorAlBalance, QMessageBox::Abort);
        return false;
    }
    if (!TfmVentanaDeAplicacion::comprobarGrabacion()) return false;
    motor_.cabecera().TipoCF = tipoCF;
    return true;
}

void TfmNotaDeCliente::sbModificarClick() {
    TfmVentanaDeAplicacion::sbModificarClick();
    // The fiscal receipt as saved, shown only: a modification never writes it again.
    if (EsNuevo) return;
    // These writes go to the data set so that the bound controls show the loaded note; until then
    // the set does not have the header's receipt values from this class.
    dxDatos->setValor(QStringLiteral("TipoCF"), motor_.cabecera().TipoCF);
    dxDatos->setValor(QStringLiteral("NCF"), motor_.cabecera().NCF);
    // A return's credit keeps the return's amount: it is only applied here.
    if (motor_.esCreditoDeDevolucion(motor_.cabecera().Id)) {
        // Only the amount is locked, so the focus moves to the grid, where the credit is spread
        // over the documents. valoresNuevos lifts the lock.
        txtMontoAPagar->setEnabled(false);
        gridDetalle->setFocus();
    }
}

// The engine profile's debito flag picks the printed form, so neither note needs an override of
// its own.
std::unique_ptr<ImpresionDeRecibo> TfmNotaDeCliente::datosDeImpresion() {
    return std::make_unique<ImpresionDeAplicacion>(tdm_.Velmar(), tdm_.Sesion,
                                                   motor_.perfil().debito ? ImpresionDeAplicacion::notaDeDebito()
                                                                          : ImpresionDeAplicacion::notaDeCredito());
}

TfmNotaDeCredito::TfmNotaDeCredito(TDM &tdm, QWidget *padre)
    : TfmNotaDeCliente(tdm, perfilNotaDeCredito(),
                       perfilDeNota(IdVentana, "fmNotaDeCredito", "Nota de Crédito", "NOTA DE CREDITO", "NotaDeCredito",
                                    "crédito", "NEP"),
                       padre) {}

// Without the flag the usual finder runs. With it, flag and number are both consumed, so the
// following edit asks again; a stored "31" gives {0, 31, peticion.IdDocumento}, and text that is
// no whole number gives nothing.
std::optional<DocumentoHallado> TfmNotaDeCredito::elegirGuardado(const PeticionBusqueda &peticion) {
    if (!std::exchange(AbiertoDesdeDevolucion, false)) return TfmNotaDeCliente::elegirGuardado(peticion);
    bool esNumero = false;
    const int numero = std::exchange(CodigoSeleccionado, QString()).trimmed().toInt(&esNumero);
    if (!esNumero) return std::nullopt;
    return DocumentoHallado{0, numero, peticion.IdDocumento};
}

// A null window means it could not be opened; then no number is stored and the caller gets the
// null back.
TfmNotaDeCredito *TfmNotaDeCredito::AbrirCreditoDeDevolucion(int numero) {
    auto *nota = abrirPorAccion<TfmNotaDeCredito>(QStringLiteral("acVentClienteNC"));
    if (nota) nota->EditarCreditoNumero(numero);
    return nota;
}

// The number and the flag go in before trigger(), since the edit it starts looks for them in
// elegirGuardado.
void TfmNotaDeCredito::EditarCreditoNumero(int numero) {
    CodigoSeleccionado = QString::number(numero);
    AbiertoDesdeDevolucion = true;
    dxEditar->trigger();
}

namespace {
// The extra setting has to be in place before the base constructor receives the profile, hence a
// function of its own.
PerfilDeVentana perfilVentanaDebito() {
    PerfilDeVentana p = perfilDeNota(TfmNotaDeDebito::IdVentana, "fmNotaDeDebito", "Nota de Débito", "NOTA DE DEBITO",
                                     "NotaDeDebito", "débito", "N");
    p.filtroPropio = true;
    return p;
}
} // namespace

TfmNotaDeDebito::TfmNotaDeDebito(TDM &tdm, QWidget *padre)
    : TfmNotaDeCliente(tdm, perfilNotaDeDebito(), perfilVentanaDebito(), padre) {}

} // namespace velmar
