/*
 * Shows the program's messages and dialogs, and reports any requested while a database transaction
 * is open. Each request first passes pedidoEnTransaccion, which asks the guardia and informs the
 * manejador or the vigilante. Then a manejador, if set, answers in place of the screen; otherwise
 * the real box opens, unless a transaction is open, when the request gets the answer of a refusal.
 * The three hooks are process-wide pointers that start null and are not owned here.
 */
#include "Mensajes.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QTimer>
#include <utility>

namespace velmar {

namespace {
Mensajes::Manejador *&manejador() {
    static Mensajes::Manejador *m = nullptr;
    return m;
}

using Guardia = bool (*)();
Guardia &guardia() {
    static Guardia g = nullptr;
    return g;
}

Mensajes::Vigilante &vigilante() {
    static Mensajes::Vigilante v = nullptr;
    return v;
}

bool pedidoEnTransaccion(const QString &texto) {
    // With no guardia set, no request counts as made inside a transaction.
    if (!guardia() || !guardia()()) return false;
    qCritical("Error de programación: mensaje o diálogo con una transacción abierta: %s", qUtf8Printable(texto));
    if (manejador())
        manejador()->pedidoEnTransaccion(texto);
    else if (vigilante())
        vigilante()(texto);
    return true;
}

// A notice has one button; a question more.
bool esAviso(QMessageBox::StandardButtons botones) {
    const auto b = int(botones);
    // Each button is one bit, and b & (b - 1) clears the lowest one set. Ok (0x400) leaves 0, a
    // notice; Yes | No (0x14000) leaves 0x10000, a question.
    return b != 0 && (b & (b - 1)) == 0;
}

// Qt's Spanish catalogue may be missing on a workstation: then the box names its standard buttons
// itself, as that catalogue does. Abort, the button of every refusal, reads "Anular" either way
// (the catalogue says "Interrumpir").
void botonesEnEspanol(QMessageBox &caja) {
    if (QAbstractButton *b = caja.button(QMessageBox::Abort)) b->setText(QStringLiteral("Anular"));
    // translate returns its source text when no catalogue has it, so a different text means Qt's
    // own Spanish names are in place.
    if (QCoreApplication::translate("QPlatformTheme", "&Yes") != QLatin1String("&Yes")) return;
    static const struct {
        QMessageBox::StandardButton boton;
        const char *texto;
    } textos[] = {
        {QMessageBox::Ok, "Aceptar"},
        {QMessageBox::Save, "Guardar"},
        {QMessageBox::SaveAll, "Guardar todo"},
        {QMessageBox::Open, "Abrir"},
        {QMessageBox::Yes, "&Sí"},
        {QMessageBox::YesToAll, "Sí a &todo"},
        {QMessageBox::No, "&No"},
        {QMessageBox::NoToAll, "N&o a todo"},
        {QMessageBox::Retry, "Reintentar"},
        {QMessageBox::Ignore, "Ignorar"},
        {QMessageBox::Close, "Cerrar"},
        {QMessageBox::Cancel, "Cancelar"},
        {QMessageBox::Discard, "Descartar"},
        {QMessageBox::Help, "Ayuda"},
        {QMessageBox::Apply, "Aplicar"},
        {QMessageBox::Reset, "Reinicializar"},
        {QMessageBox::RestoreDefaults, "Restaurar los valores predeterminados"},
    };
    for (const auto &t : textos)
        if (QAbstractButton *b = caja.button(t.boton)) b->setText(QString::fromUtf8(t.texto));
}

QMessageBox::StandardButton mostrarReal(TipoMensaje tipo, const QString &texto, QMessageBox::StandardButtons botones) {
    QMessageBox::Icon icono = QMessageBox::Information;
    if (tipo == TipoMensaje::Advertencia)
        icono = QMessageBox::Warning;
    else if (tipo == TipoMensaje::Confirmacion)
        icono = QMessageBox::Question;
    else if (tipo == TipoMensaje::Error)
        icono = QMessageBox::Critical;
    QMessageBox caja(icono, QApplication::applicationDisplayName(), texto, botones, QApplication::activeWindow());
    botonesEnEspanol(caja);
    return QMessageBox::StandardButton(caja.exec());
}
} // namespace

void Mensajes::Manejador::pedidoEnTransaccion(const QString &texto) {
    if (vigilante()) vigilante()(texto);
}

// Returns the previous manejador, so a caller can put it back afterwards.
Mensajes::Manejador *Mensajes::fijarManejador(Manejador *m) { return std::exchange(manejador(), m); }

QMessageBox::StandardButton Mensajes::respuestaSinMostrar(QMessageBox::StandardButtons botones) {
    // The order matters: the refusing answers come before Ok, so Yes | No gives No and Ok | Cancel
    // gives Cancel. A set with none of the four gives NoButton.
    for (auto b : {QMessageBox::No, QMessageBox::Cancel, QMessageBox::Abort, QMessageBox::Ok})
        if (botones.testFlag(b)) return b;
    return QMessageBox::NoButton;
}
Mensajes::Vigilante Mensajes::fijarVigilante(Vigilante v) { return std::exchange(vigilante(), v); }
void Mensajes::fijarGuardia(bool (*transaccionAbierta)()) { guardia() = transaccionAbierta; }

QMessageBox::StandardButton Mensajes::preguntar(TipoMensaje tipo, const QString &texto,
                                                QMessageBox::StandardButtons botones) {
    const bool enTransaccion = pedidoEnTransaccion(texto);
    // A manejador answers even inside a transaction, since it is asked before the refusal below.
    if (manejador()) return manejador()->mostrar(tipo, texto, botones);
    if (enTransaccion) {
        // A notice is put off until the event loop runs again and then passes through the same
        // check. The lambda copies the text, as the caller's may be gone by then. A question is
        // not repeated, because its caller has already acted on the answer returned here.
        if (esAviso(botones) && QCoreApplication::instance())
            QTimer::singleShot(0, QCoreApplication::instance(), [=] { preguntar(tipo, texto, botones); });
        return respuestaSinMostrar(botones);
    }
    return mostrarReal(tipo, texto, botones);
}

void Mensajes::informacion(const QString &t) { preguntar(TipoMensaje::Informacion, t, QMessageBox::Ok); }
void Mensajes::informacionAbortar(const QString &t) { preguntar(TipoMensaje::Informacion, t, QMessageBox::Abort); }
void Mensajes::advertencia(const QString &t) { preguntar(TipoMensaje::Advertencia, t, QMessageBox::Abort); }
void Mensajes::error(const QString &t) { preguntar(TipoMensaje::Error, t, QMessageBox::Ok); }

bool Mensajes::confirmar(const QString &t) {
    // Inside a transaction without a manejador this is false, as if the user had chosen No.
    return preguntar(TipoMensaje::Confirmacion, t, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

// Only reports; the caller goes on to wait in either case.
void Mensajes::antesDeEsperarLaRed(const QString &que) { pedidoEnTransaccion(que); }

int Mensajes::ejecutar(QDialog &d) {
    const bool enTransaccion = pedidoEnTransaccion(d.windowTitle());
    if (manejador()) return manejador()->ejecutar(d);
    // The dialog is not opened, and the caller sees it as cancelled; unlike a notice, it is not
    // put off.
    if (enTransaccion) return QDialog::Rejected;
    return d.exec();
}

} // namespace velmar
