#include "TfmDlgTurno.h"

#include "Dialogos.h"
#include "Mensajes.h"

#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

namespace {
// A calculator box shows the amount as typed, without trailing decimal zeros: "0", "1500", "12.5".
class Calculadora : public QDoubleSpinBox {
public:
    using QDoubleSpinBox::QDoubleSpinBox;
    QString textFromValue(double valor) const override {
        QString texto = QDoubleSpinBox::textFromValue(valor);
        const QString punto = locale().decimalPoint();
        if (!texto.contains(punto)) return texto;
        while (texto.endsWith(u'0'))
            texto.chop(1);
        if (texto.endsWith(punto)) texto.chop(punto.size());
        return texto;
    }
};

QDoubleSpinBox *calculadora(const char *nombre, QWidget *padre) {
    auto *c = new Calculadora(padre);
    c->setObjectName(QLatin1String(nombre));
    c->setDecimals(2);
    c->setRange(0, 999999999999.99);
    c->setButtonSymbols(QAbstractSpinBox::NoButtons);
    c->setAlignment(Qt::AlignRight);
    c->setValue(0);
    return c;
}

QPushButton *botonDeTurno(const QString &texto, const char *nombre, QWidget *padre) {
    auto *b = new QPushButton(texto, padre);
    b->setObjectName(QLatin1String(nombre));
    // Enter moves between the controls; only a click or the space bar presses a button.
    b->setAutoDefault(false);
    b->setDefault(false);
    return b;
}
} // namespace

TfmDlgTurno::TfmDlgTurno(int colorFondo, QWidget *parent) : QDialog(parent) {
    setObjectName(QStringLiteral("TfmDlgTurno"));
    setWindowTitle(QStringLiteral("Turno"));
    pintarFondo(*this, colorFondo);

    auto *banner = new QLabel(QStringLiteral("Abriendo Turno"), this);
    banner->setObjectName(QStringLiteral("lblBanner"));
    QFont f = banner->font();
    f.setBold(true);
    f.setPointSizeF(f.pointSizeF() * 1.3);
    banner->setFont(f);

    txtCaja = new QLineEdit(this);
    txtCaja->setObjectName(QStringLiteral("txtCaja"));
    txtCaja->setReadOnly(true);
    txtCaja->setFocusPolicy(Qt::NoFocus);
    txtInicialRD = calculadora("txtInicialRD", this);
    txtInicialUS = calculadora("txtInicialUS", this);
    btnAceptar = botonDeTurno(QStringLiteral("Aceptar"), "btnAceptar", this);
    btnCancelar = botonDeTurno(QStringLiteral("Cancelar"), "btnCancelar", this);
    connect(btnAceptar, &QPushButton::clicked, this, &QDialog::accept);
    connect(btnCancelar, &QPushButton::clicked, this, &QDialog::reject);

    auto *campos = new QFormLayout;
    campos->addRow(txtCaja);
    campos->addRow(QStringLiteral("Inicial  RD:"), txtInicialRD);
    campos->addRow(QStringLiteral("Inicial  US:"), txtInicialUS);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btnAceptar);
    botones->addWidget(btnCancelar);
    auto *capa = new QVBoxLayout(this);
    capa->addWidget(banner);
    capa->addLayout(campos);
    capa->addLayout(botones);
    txtInicialRD->setFocus();
}

bool TfmDlgTurno::Mostrar(const QString &IdCaja) {
    txtCaja->setText(IdCaja);
    return Mensajes::ejecutar(*this) == QDialog::Accepted;
}

Dinero TfmDlgTurno::InicialRD() const { return Dinero::desdeDouble(txtInicialRD->value()); }
Dinero TfmDlgTurno::InicialUS() const { return Dinero::desdeDouble(txtInicialUS->value()); }

void TfmDlgTurno::keyPressEvent(QKeyEvent *evento) {
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (enter && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace velmar
