/*
 * Paints a gradient as a row of plain vertical bands with a text over it. The setters store a
 * value and ask for a repaint. paintEvent then takes the colour of each band from colorDeBanda and
 * draws the bands into a pixmap, which reaches the widget in one step.
 */
#include "TNetGradient.h"

#include "TfmDlgProcesando.h"

#include <QPainter>
#include <QPixmap>
#include <cmath>

namespace velmar {

namespace {
int desdeColor(const QColor &c) { return c.red() | (c.green() << 8) | (c.blue() << 16); }
// a * b / c rounded to the nearest integer.
int mulDiv(int a, int b, int c) { return int(std::lround(double(a) * b / c)); }
} // namespace

TNetGradient::TNetGradient(QWidget *padre) : QWidget(padre), endColor_(desdeColor(palette().color(QPalette::Button))) {
    QFont f = font();
    f.setBold(true);
    setFont(f);
    setMinimumHeight(25);
}

void TNetGradient::setBeginColor(int c) { beginColor_ = c, update(); }
void TNetGradient::setEndColor(int c) { endColor_ = c, update(); }
void TNetGradient::setFillDirection(Direccion d) { direccion_ = d, update(); }
// At least 1, because paintEvent divides by this number.
void TNetGradient::setNumberOfColors(int n) { numberOfColors_ = std::clamp(n, 1, 255), update(); }
void TNetGradient::setCaption(const QString &texto) { caption_ = texto, update(); }
void TNetGradient::setTextTop(int y) { textTop_ = y, update(); }
void TNetGradient::setTextLeft(int x) { textLeft_ = x, update(); }

// Band 0 has the start colour and band numberOfColors_ - 1 the end colour. With three colours and
// red going from 0 to 200, band 1 has red 100.
QColor TNetGradient::colorDeBanda(int i) const {
    QColor inicio = colorWindows(beginColor_), fin = colorWindows(endColor_);
    if (direccion_ == Direccion::fdRightToLeft) std::swap(inicio, fin);
    // With a single colour n would be zero, and mulDiv divides by it.
    if (numberOfColors_ < 2) return inicio;
    const int n = numberOfColors_ - 1;
    return QColor(std::clamp(inicio.red() + mulDiv(i, fin.red() - inicio.red(), n), 0, 255),
                  std::clamp(inicio.green() + mulDiv(i, fin.green() - inicio.green(), n), 0, 255),
                  std::clamp(inicio.blue() + mulDiv(i, fin.blue() - inicio.blue(), n), 0, 255));
}

void TNetGradient::paintEvent(QPaintEvent *) {
    QPixmap lienzo(size());
    {
        QPainter p(&lienzo);
        for (int i = 0; i <= numberOfColors_; ++i) {
            // Each band ends where the next begins, so rounding leaves no gaps: at width 400 with
            // 255 colours, band 0 runs from 0 to 2 and band 1 from 2 to 3.
            const int izquierda = mulDiv(i, width(), numberOfColors_);
            const int derecha = mulDiv(i + 1, width(), numberOfColors_);
            p.fillRect(izquierda, 0, derecha - izquierda, height(), colorDeBanda(i));
        }
    }
    QPainter p(this);
    p.drawPixmap(0, 0, lienzo);
    p.setFont(font());
    p.setPen(palette().color(QPalette::WindowText));
    // drawText takes the baseline, so the ascent is added to make textTop_ the top of the text.
    p.drawText(QPoint(textLeft_, textTop_ + QFontMetrics(font()).ascent()), caption_);
}

} // namespace velmar
