#include "CajaNumero.h"
#include "AlSalir.h"
#include "ConjuntoDatos.h"
#include "Formato.h"
#include "Mensajes.h"

#include <QFocusEvent>
#include <utility>

namespace velmar {

QString formatoConDecimales(int decimales) {
    return decimales > 0 ? QStringLiteral("#,##0.") + QString(decimales, u'0') : QStringLiteral("#,##0");
}

CajaNumero::CajaNumero(int decimales, QWidget *padre) : QLineEdit(padre) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFormato(formatoConDecimales(decimales));
    connect(this, &QLineEdit::textChanged, this, &CajaNumero::escrito);
    // Enter; a focus-out is taken in focusOutEvent, which knows why the focus went.
    connect(this, &QLineEdit::editingFinished, this, [this] {
        if (!saliendo_) alDejarse();
    });
}

void CajaNumero::alDejarse() {
    valorAntes_ = valor_;
    if (leido()) mostrarValor();
    emit dejada();
}

std::optional<Dinero> CajaNumero::leer(const QString &texto) const {
    if (entero_ && !leerEntero(texto)) return std::nullopt;
    return leerImporte(texto);
}

bool CajaNumero::leido() {
    // What the user typed and did not read, even when a handler has shown the value again since.
    const QString t = text().trimmed();
    if (!t.isEmpty() && !leer(t)) noLeido_ = t;
    if (noLeido_.isEmpty()) return true;
    rechazar(std::exchange(noLeido_, QString()));
    return false;
}

void CajaNumero::rechazar(const QString &texto) {
    // The value shows again before the message, so the box, left while it is shown, has nothing
    // more to say.
    mostrarValor();
    if (!titulo_.isEmpty()) Mensajes::advertencia(valorNoValido(texto, titulo_));
    emit textoNoLeido(texto);
}

void CajaNumero::setFormato(const QString &formato) {
    formato_ = formato;
    const qsizetype punto = formato.indexOf(u'.');
    decimales_ = punto < 0 ? 0 : int(formato.size() - punto - 1);
    if (!hasFocus()) mostrarValor();
}

void CajaNumero::setValor(std::optional<Dinero> v) {
    // Another value is no answer to the text typed; the same one shown again (a handler refreshing
    // the record) leaves it to be said when the box is left.
    if (v != valor_) noLeido_.clear();
    valor_ = valorAntes_ = v;
    mostrarValor();
}

void CajaNumero::escrito(const QString &texto) {
    if (mostrando_) return;
    const QString t = texto.trimmed();
    std::optional<Dinero> v;
    noLeido_.clear();
    if (!t.isEmpty()) {
        v = leer(t);
        // Half typed or wrong: the value before the edit, never a part that read ("58" of "58,50").
        if (!v) {
            noLeido_ = t;
            v = valorAntes_;
        }
    }
    if (v == valor_) return;
    valor_ = v;
    emit valorCambiado(v);
}

void CajaNumero::mostrarValor() {
    // The text shows the value rounded; the value itself keeps every decimal it has.
    const QString t = valor_ ? formatear(QVariant::fromValue(*valor_), formato_) : QString();
    if (t == text()) return;
    const auto mostrando = mientras(mostrando_, true);
    setText(t);
}

void CajaNumero::focusOutEvent(QFocusEvent *evento) {
    {
        const auto saliendo = mientras(saliendo_, true);
        QLineEdit::focusOutEvent(evento);
    }
    // Another window or a popup taking the focus does not leave the box (as with every box the
    // program watches): the text stays as typed, to be read or refused when the box is left.
    const Qt::FocusReason razon = evento->reason();
    if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) alDejarse();
}

} // namespace velmar
