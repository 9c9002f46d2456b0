#include "TfmDlgDimensiones.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TNetGradient.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>
#include <cmath>
#include <limits>

namespace velmar {

TfmDlgDimensiones::TfmDlgDimensiones(TDM &tdm, QWidget *padre) : QDialog(padre) {
    setWindowTitle(QStringLiteral("Dimensiones"));
    const int color = tdm.ColorDocumento(4).toInt();
    pintarFondo(*this, color);
    grTitulo = new TNetGradient(this);
    grTitulo->setCaption(QStringLiteral("Dimensiones"));
    grTitulo->setBeginColor(0xFFFFFF);
    grTitulo->setEndColor(color);
    auto *forma = new QGridLayout;
    auto caja = [&](const char *nombre, const char *titulo, QLabel **etiqueta = nullptr) {
        auto *s = new QSpinBox(this);
        s->setObjectName(QString::fromLatin1(nombre));
        s->setRange(std::numeric_limits<int>::min(), std::numeric_limits<int>::max());
        auto *l = new QLabel(QString::fromLatin1(titulo), this);
        l->setBuddy(s);
        if (etiqueta) *etiqueta = l;
        const int fila = forma->rowCount();
        forma->addWidget(l, fila, 0);
        forma->addWidget(s, fila, 1);
        return s;
    };
    sePeso = caja("sePeso", "Peso", &lblPeso);
    seAncho = caja("seAncho", "Ancho");
    seLargo = caja("seLargo", "Largo");
    seProfundidad = caja("seProfundidad", "Prof.");
    seDeclarado = caja("seDeclarado", "Declarado", &lblDeclarado);
    btnCalcular = new QPushButton(QStringLiteral("Calcular (F5)"), this);
    btnCalcular->setObjectName(QStringLiteral("btnCalcular"));
    btnCalcular->setAutoDefault(false);
    connect(btnCalcular, &QPushButton::clicked, this, &QDialog::accept);
    auto *caja_ = new QVBoxLayout(this);
    caja_->addWidget(grTitulo);
    caja_->addLayout(forma);
    caja_->addWidget(btnCalcular, 0, Qt::AlignRight);
}

int TfmDlgDimensiones::Mostrar() { return Mensajes::ejecutar(*this); }

int TfmDlgDimensiones::entero(double valor) {
    const double r = std::nearbyint(valor);
    if (r >= double(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
    if (r <= double(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
    return int(r);
}

void TfmDlgDimensiones::keyPressEvent(QKeyEvent *evento) {
    const auto mods = evento->modifiers() & ~Qt::KeypadModifier;
    if (evento->key() == Qt::Key_F5 && mods == Qt::NoModifier) return btnCalcular->click();
    // Enter moves to the next box.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) && mods == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace velmar
