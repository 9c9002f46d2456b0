#include "TfmDlgTurno.h"

#include "CajaNumero.h"
#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "Mensajes.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

namespace {
// A calculator box reads the amount as every typed amount and shows it without trailing decimal
// zeros: "0", "1500", "12.5".
CajaNumero *calculadora(const char *nombre, QWidget *padre) {
    auto *c = new CajaNumero(2, padre);
    c->setObjectName(QLatin1String(nombre));
    c->setFormato(QStringLiteral("0.##"));
    c->setValor(Dinero());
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
    for (const auto &[caja, titulo] : cajasDeInicio()) {
        campos->addRow(QString::fromLatin1(titulo) + u':', caja);
        // "58,50" is no amount: the box keeps what it held and says so, rather than count 5,850.
        caja->setTitulo(QString::fromLatin1(titulo));
    }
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

std::array<std::pair<CajaNumero *, const char *>, 2> TfmDlgTurno::cajasDeInicio() const {
    return {{{txtInicialRD, "Inicial  RD"}, {txtInicialUS, "Inicial  US"}}};
}

Dinero TfmDlgTurno::InicialRD() const { return txtInicialRD->valor().value_or(Dinero()).redondear(2); }
Dinero TfmDlgTurno::InicialUS() const { return txtInicialUS->valor().value_or(Dinero()).redondear(2); }

void TfmDlgTurno::accept() {
    // A text still typed in a box is read first (Alt+A leaves the focus there); no drawer opens
    // with less than nothing.
    for (const auto &[caja, titulo] : cajasDeInicio())
        if (!caja->leido()) {
            caja->setFocus();
            return;
        } else if (caja->valor().value_or(Dinero()) < Dinero()) {
            Mensajes::advertencia(valorNoValido(caja->text(), QLatin1String(titulo)));
            caja->setFocus();
            return;
        }
    QDialog::accept();
}

void TfmDlgTurno::keyPressEvent(QKeyEvent *evento) {
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    if (enter && (evento->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

} // namespace velmar
