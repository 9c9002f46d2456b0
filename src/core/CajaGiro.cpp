#include "CajaGiro.h"
#include "AlSalir.h"
#include "ConjuntoDatos.h"
#include "Mensajes.h"

#include <QFocusEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <cmath>

namespace velmar {

CajaGiro::CajaGiro(int decimales, QWidget *padre) : QDoubleSpinBox(padre) {
    setDecimals(decimales);
    // Qt's own reading while typing would take "58" of "58,50"; the box reads each key itself.
    setKeyboardTracking(false);
    setLocale(QLocale::c());
    connect(lineEdit(), &QLineEdit::textChanged, this, &CajaGiro::escrito);
    // A value given by the program or the arrows is the one a later edit starts from.
    connect(this, &QDoubleSpinBox::valueChanged, this, [this](double v) {
        if (!escribiendo_) antes_ = v;
    });
}

int CajaGiro::entero() const { return int(std::lround(value())); }

std::optional<double> CajaGiro::leer(const QString &texto) const {
    const std::optional<double> v = leerNumero(texto, decimals());
    if (!v || *v < minimum() || *v > maximum()) return std::nullopt;
    return v;
}

QString CajaGiro::escritoAhora() const { return lineEdit()->displayText().trimmed(); }

QValidator::State CajaGiro::validate(QString &texto, int &) const {
    // Never Invalid: the spin box would drop the key.
    return leer(texto) ? QValidator::Acceptable : QValidator::Intermediate;
}

double CajaGiro::valueFromText(const QString &texto) const { return leer(texto).value_or(value()); }

QString CajaGiro::textFromValue(double valor) const {
    // While the box puts the typed text's value, the text stays as typed ("1,500", "007").
    if (escribiendo_) return lineEdit()->displayText();
    return QString::number(valor, 'f', decimals());
}

void CajaGiro::fixup(QString &) const {
    // Qt's fixup drops the commas ("58,50" becomes 5850); a text that does not read is refused.
}

void CajaGiro::escrito(const QString &texto) {
    if (escribiendo_ || alDejar_) return;
    // The box showing its value (given by the program, with its signals blocked or not): an edit
    // starts from it.
    if (texto == textFromValue(value())) {
        antes_ = value();
        return;
    }
    // Half typed or wrong: the value before the edit, never a part that read ("58" of "58,50").
    const double v = leer(texto).value_or(antes_);
    if (v == value()) return;
    const auto escribiendo = mientras(escribiendo_, true);
    setValue(v);
}

void CajaGiro::rechazar(const QString &texto) {
    // The value shows again before the message, so the box, left while it is shown, has nothing
    // more to say.
    setValue(antes_);
    if (!titulo_.isEmpty()) Mensajes::advertencia(valorNoValido(texto, titulo_));
    emit textoNoLeido(texto);
}

bool CajaGiro::leido() {
    const QString t = escritoAhora();
    if (t.isEmpty() || leer(t)) {
        if (alDejar_ && !t.isEmpty()) interpretText();
        return true;
    }
    rechazar(t);
    return false;
}

void CajaGiro::stepBy(int pasos) {
    QDoubleSpinBox::stepBy(pasos);
    antes_ = value();
}

void CajaGiro::focusOutEvent(QFocusEvent *evento) {
    // Another window or a popup taking the focus does not leave the box (as with every box the
    // program watches): the text stays as typed, to be read or refused when the box is left.
    const Qt::FocusReason razon = evento->reason();
    if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) {
        QCoreApplication::sendEvent(lineEdit(), evento);
        QWidget::focusOutEvent(evento);
        return;
    }
    const QString t = escritoAhora();
    const bool lee = t.isEmpty() || leer(t);
    QDoubleSpinBox::focusOutEvent(evento);
    antes_ = value();
    if (!lee) rechazar(t);
}

void CajaGiro::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        // Enter reads the text as leaving does; a text refused goes no further (no default button).
        if (!leido()) {
            evento->accept();
            return;
        }
        QDoubleSpinBox::keyPressEvent(evento);
        antes_ = value();
        return;
    }
    QDoubleSpinBox::keyPressEvent(evento);
}

} // namespace velmar
