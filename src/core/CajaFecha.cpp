#include "CajaFecha.h"

#include <QCalendarWidget>
#include <QKeyEvent>
#include <QLineEdit>

namespace velmar {

namespace {
// No date: the lowest the box takes, shown as its (blank) special text.
const QDate sinFecha(1900, 1, 1);
} // namespace

CajaFecha::CajaFecha(const QDate &referencia, QWidget *padre) : QDateEdit(padre), referencia_(referencia) {
    setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    setCalendarPopup(true);
    setMinimumDate(sinFecha);
    setSpecialValueText(QStringLiteral(" "));
    setDate(sinFecha);
}

void CajaFecha::setFecha(const QDate &fecha) { setDate(fecha.isValid() && fecha > sinFecha ? fecha : sinFecha); }

QDate CajaFecha::fecha() const { return vacia() ? QDate() : date(); }

bool CajaFecha::vacia() const { return date() <= sinFecha; }

void CajaFecha::keyPressEvent(QKeyEvent *evento) {
    const bool borrar = (evento->key() == Qt::Key_Delete || evento->key() == Qt::Key_Backspace) &&
                        evento->modifiers() == Qt::NoModifier;
    // The whole text deleted is no date, never the date it had before.
    if (borrar && (vacia() || lineEdit()->selectedText() == lineEdit()->text())) {
        setDate(sinFecha);
        return;
    }
    // The blank text has no sections to type into: a digit starts from the day of reference.
    if (vacia() && !evento->text().isEmpty() && evento->text().front().isDigit()) {
        setDate(referencia_);
        setCurrentSectionIndex(0);
        setSelectedSection(currentSection());
    }
    QDateEdit::keyPressEvent(evento);
}

void CajaFecha::mousePressEvent(QMouseEvent *evento) {
    const bool estabaVacia = vacia();
    QDateEdit::mousePressEvent(evento);
    // The calendar of an empty box opens on the day of reference, not on the lowest date.
    if (estabaVacia && calendarWidget()) calendarWidget()->setCurrentPage(referencia_.year(), referencia_.month());
}

} // namespace velmar
