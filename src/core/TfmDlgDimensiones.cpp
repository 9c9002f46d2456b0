/*
 * Edits the five measures of a document line as whole numbers. Pedir() runs the whole exchange: it
 * builds the dialog, rounds the line's values into the boxes, shows it and turns the boxes back
 * into amounts. Since the result code is not looked at, closing the window is not an undo.
 */
#include "TfmDlgDimensiones.h"

#include "CajaNumero.h"
#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TNetGradient.h"
#include "TomaDelFoco.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace velmar {

namespace {
// Nearest whole number, halves to even (12.5 -> 12, 13.5 -> 14).
int entero(Dinero d) {
    // nearbyint follows the current floating-point rounding mode; halves go to even because that
    // is the default one.
    const double r = std::nearbyint(d.aDouble());
    // Converting a double outside the range of int is undefined, so the limits are tested before
    // the cast: 3000000000 gives 2147483647.
    if (r >= std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
    if (r <= std::numeric_limits<int>::min()) return std::numeric_limits<int>::min();
    return int(r);
}
} // namespace

TfmDlgDimensiones::TfmDlgDimensiones(TDM &tdm, QWidget *padre)
    : QDialog(padre), ngTitulo(new TNetGradient(this)), sePeso(new CajaGiro(0, this)), seAncho(new CajaGiro(0, this)),
      seLargo(new CajaGiro(0, this)), seProfundidad(new CajaGiro(0, this)), seDeclarado(new CajaGiro(0, this)),
      lblPeso(new QLabel(QStringLiteral("Peso"), this)), lblDeclarado(new QLabel(QStringLiteral("Declarado"), this)),
      btnCalcular(new QPushButton(QStringLiteral("Calcular (F5)"), this)) {
    setWindowTitle(QStringLiteral("Dimensiones"));
    const int color = tdm.ColorDocumento(4).toInt();
    // The same colour paints the form and ends the title's gradient, so the title runs from white
    // into the background.
    pintarFondo(*this, color);
    ngTitulo->setBeginColor(0xFFFFFF);
    ngTitulo->setEndColor(color);
    ngTitulo->setCaption(QStringLiteral("Dimensiones"));
    btnCalcular->setObjectName(QStringLiteral("btnCalcular"));
    btnCalcular->setAutoDefault(false);
    // A text that does not read is said and the dialog stays open.
    connect(btnCalcular, &QPushButton::clicked, this, [this] {
        // F5 clicks the button without moving the focus off the box being typed in, so that box is
        // dealt with here before the dialog may close.
        if (tomarLoEnfocado(*this)) accept();
    });

    auto *rejilla = new QGridLayout;
    const std::pair<CajaGiro *, QLabel *> cajas[] = {{sePeso, lblPeso},
                                                     {seAncho, new QLabel(QStringLiteral("Ancho"), this)},
                                                     {seLargo, new QLabel(QStringLiteral("Largo"), this)},
                                                     {seProfundidad, new QLabel(QStringLiteral("Prof."), this)},
                                                     {seDeclarado, lblDeclarado}};
    // Parallel to cajas: fila picks the name and is also the grid row, so a new box needs its
    // entry at the same place in both arrays.
    const char *nombres[] = {"sePeso", "seAncho", "seLargo", "seProfundidad", "seDeclarado"};
    int fila = 0;
    for (const auto &[caja, etiqueta] : cajas) {
        caja->setObjectName(QLatin1String(nombres[fila]));
        // These are the limits entero() clamps to, so a rounded value of the line always lies
        // within the range, negative ones included.
        caja->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        caja->setTitulo(etiqueta->text());
        etiqueta->setBuddy(caja);
        rejilla->addWidget(etiqueta, fila, 0);
        rejilla->addWidget(caja, fila, 1);
        ++fila;
    }
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(ngTitulo);
    caja->addLayout(rejilla);
    caja->addWidget(btnCalcular, 0, Qt::AlignRight);
}

int TfmDlgDimensiones::Mostrar() { return Mensajes::ejecutar(*this); }

void TfmDlgDimensiones::keyPressEvent(QKeyEvent *evento) {
    // Keypad keys carry KeypadModifier; masking it out lets the keypad's Enter count as a plain
    // one.
    const bool sinModificador = (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
    if (evento->key() == Qt::Key_F5 && sinModificador)
        btnCalcular->click();
    else if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && sinModificador)
        focusNextChild(); // Enter moves on; it never closes the dialog
    else
        QDialog::keyPressEvent(evento);
}

MedidasDeLinea TfmDlgDimensiones::Pedir(TDM &tdm, QWidget *padre, const MedidasDeLinea &linea, bool conTarifa) {
    TfmDlgDimensiones d(tdm, padre);
    d.sePeso->setValue(entero(linea.Peso));
    d.seAncho->setValue(entero(linea.Ancho));
    d.seLargo->setValue(entero(linea.Largo));
    d.seProfundidad->setValue(entero(linea.Profundidad));
    d.seDeclarado->setValue(entero(linea.ValorDeclarado));
    // Without a tariff the weight and declared value are hidden but not cleared, so they still
    // carry the line's rounded values back.
    for (QWidget *w : {static_cast<QWidget *>(d.lblPeso), static_cast<QWidget *>(d.sePeso),
                       static_cast<QWidget *>(d.lblDeclarado), static_cast<QWidget *>(d.seDeclarado)})
        w->setVisible(conTarifa);
    d.Mostrar();
    // Filled by position in the member order of MedidasDeLinea; all five have the same type, so a
    // swapped pair would still compile.
    return {Dinero(d.sePeso->entero()), Dinero(d.seAncho->entero()), Dinero(d.seLargo->entero()),
            Dinero(d.seProfundidad->entero()), Dinero(d.seDeclarado->entero())};
}

} // namespace velmar
