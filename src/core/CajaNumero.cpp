#include "CajaNumero.h"
#include "AlSalir.h"
#include "ConjuntoDatos.h"
#include "Formato.h"

namespace velmar {

QString formatoConDecimales(int decimales) {
    return decimales > 0 ? QStringLiteral("#,##0.") + QString(decimales, u'0') : QStringLiteral("#,##0");
}

CajaNumero::CajaNumero(int decimales, QWidget *padre) : QLineEdit(padre) {
    setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    setFormato(formatoConDecimales(decimales));
    connect(this, &QLineEdit::textChanged, this, &CajaNumero::escrito);
    connect(this, &QLineEdit::editingFinished, this, [this] {
        const QString t = text().trimmed();
        const bool noLeido = !t.isEmpty() && !leerImporte(t);
        // Left with no number, the box goes back to the value it had before this edit, not to a
        // part of the text that read as one ("58" of "58,50").
        if (noLeido && valor_ != valorAntes_) {
            valor_ = valorAntes_;
            emit valorCambiado(valor_);
        }
        valorAntes_ = valor_;
        mostrarValor();
        if (noLeido) emit textoNoLeido(t);
    });
}

void CajaNumero::setFormato(const QString &formato) {
    formato_ = formato;
    const qsizetype punto = formato.indexOf(u'.');
    decimales_ = punto < 0 ? 0 : int(formato.size() - punto - 1);
    if (!hasFocus()) mostrarValor();
}

void CajaNumero::setValor(std::optional<Dinero> v) {
    valor_ = valorAntes_ = v;
    mostrarValor();
}

void CajaNumero::escrito(const QString &texto) {
    if (mostrando_) return;
    const QString t = texto.trimmed();
    std::optional<Dinero> v;
    if (!t.isEmpty()) {
        v = leerImporte(t);
        if (!v) return; // half typed or wrong: the last good value stays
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
    QLineEdit::focusOutEvent(evento);
    mostrarValor();
}

} // namespace velmar
