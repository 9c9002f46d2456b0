/*
 * Collects one counter payment in a modal dialog. The constructor loads the payment forms and the
 * banks from the database, Mostrar puts the caller's figures in the boxes and runs the dialog, and
 * calcularDevuelta keeps the change up to date while amounts are typed. Aceptar checks the input
 * before it closes the dialog with an accepted result, after which the caller reads the answer
 * through Pago. The rows of cmbFormaDePago and the entries of formas_ share one index, so both
 * must be filled together and in the same order.
 */
#include "TfmDlgPagoDinamico.h"

#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

namespace velmar {

namespace {

// Formats with thousands separators and two decimals: 1500 becomes "1,500.00".
QString conMiles(Dinero d) { return formatear(QVariant::fromValue(d), QStringLiteral("#,##0.00")); }

} // namespace

// The members are initialised in the order the class declares them, so pnlSuperior must stay
// declared before lblContacto, which takes it as its parent.
TfmDlgPagoDinamico::TfmDlgPagoDinamico(TDM &tdm, QWidget *padre)
    : QDialog(padre), pnlSuperior(new QWidget(this)), lblContacto(new QLabel(pnlSuperior)),
      txtMontoPendiente(new QLineEdit(this)), txtMontoAPagar(new QLineEdit(this)), txtRecibido(new QLineEdit(this)),
      txtDevuelta(new QLineEdit(this)), txtReferenciaDePago(new QLineEdit(this)), cmbFormaDePago(new QComboBox(this)),
      cmbBanco(new QComboBox(this)) {
    setWindowTitle(QStringLiteral("Pago Automático"));
    pintarFondo(*this, tdm.ColorMantenimientos);
    pintarFondo(*pnlSuperior, tdm.ColorMantenimientos);
    auto nombrar = [](QObject *o, const char *n) { o->setObjectName(QString::fromLatin1(n)); };
    nombrar(pnlSuperior, "pnlSuperior");
    nombrar(lblContacto, "lblContacto");
    nombrar(txtMontoPendiente, "txtMontoPendiente");
    nombrar(txtMontoAPagar, "txtMontoAPagar");
    nombrar(txtRecibido, "txtRecibido");
    nombrar(txtDevuelta, "txtDevuelta");
    nombrar(txtReferenciaDePago, "txtReferenciaDePago");
    nombrar(cmbFormaDePago, "cmbFormaDePago");
    nombrar(cmbBanco, "cmbBanco");
    txtMontoPendiente->setReadOnly(true);
    QFont f = lblContacto->font();
    f.setBold(true);
    lblContacto->setFont(f);
    auto *arriba = new QVBoxLayout(pnlSuperior);
    arriba->addWidget(lblContacto);

    auto *rejilla = new QGridLayout;
    int fila = 0;
    // Adds one caption and editor per call and moves fila on, so the order of the calls below is
    // the order on screen.
    auto campo = [&](const char *titulo, QWidget *editor) {
        auto *l = new QLabel(QString::fromUtf8(titulo), this);
        l->setBuddy(editor);
        rejilla->addWidget(l, fila, 0);
        rejilla->addWidget(editor, fila++, 1);
    };
    campo("Monto Pendiente:", txtMontoPendiente);
    campo("Monto a Pagar:", txtMontoAPagar);
    campo("Recibido:", txtRecibido);
    campo("Devuelta", txtDevuelta);
    campo("Forma de Pago:", cmbFormaDePago);
    campo("Banco:", cmbBanco);
    campo("Referencia:", txtReferenciaDePago);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(pnlSuperior);
    caja->addLayout(rejilla);
    // botonesOkCancel fills in bbOK and bbCancel, so it has to run before the tab order and the
    // connections that use them.
    caja->addLayout(botonesOkCancel(this, bbOK, bbCancel));
    // Tab order as the boxes are laid out, then the buttons.
    QWidget *orden[] = {txtMontoPendiente, txtMontoAPagar,      txtRecibido, txtDevuelta, cmbFormaDePago,
                        cmbBanco,          txtReferenciaDePago, bbOK,        bbCancel};
    for (size_t i = 1; i < std::size(orden); ++i)
        setTabOrder(orden[i - 1], orden[i]);

    db::Conexion &cx = tdm.Velmar();
    // The combo box gets its rows in the order of formas_; FIdDocumento relies on this to find the
    // entry by row number.
    formas_ = formasDePagoOfrecidas(cx);
    for (const FormaDePagoOfrecida &f : formas_)
        cmbFormaDePago->addItem(f.FormaDePago);
    QSqlQuery bancos = cx.ejecutar(QStringLiteral("SELECT Banco FROM Bancos ORDER BY Banco"));
    while (bancos.next())
        cmbBanco->addItem(bancos.value(0).toString());
    // A combo box selects its first row as soon as it gets one, so the selection is cleared after
    // filling. Aceptar can then tell that no form was chosen.
    cmbFormaDePago->setCurrentIndex(-1);
    cmbBanco->setCurrentIndex(-1);

    connect(txtRecibido, &QLineEdit::textChanged, this, &TfmDlgPagoDinamico::calcularDevuelta);
    // textEdited fires for typing and not for setText, so the result written by calcularDevuelta
    // does not call it again. Whatever is typed in this box is replaced by the computed change.
    connect(txtDevuelta, &QLineEdit::textEdited, this, &TfmDlgPagoDinamico::calcularDevuelta);
    // A change of the amount paid would otherwise leave a stale change on show.
    connect(txtMontoAPagar, &QLineEdit::textEdited, this, &TfmDlgPagoDinamico::calcularDevuelta);
    connect(bbOK, &QPushButton::clicked, this, &TfmDlgPagoDinamico::Aceptar);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
}

int TfmDlgPagoDinamico::Mostrar(const QString &Nombre, const QString &Referencia, Dinero MontoPendiente,
                                Dinero MontoAPagar) {
    lblContacto->setText(Nombre);
    txtMontoPendiente->setText(conMiles(MontoPendiente));
    txtMontoAPagar->setText(MontoAPagar.aTexto(2));
    txtReferenciaDePago->setText(Referencia);
    return Mensajes::ejecutar(*this);
}

// The starting focus and payment form are set on the first show. Without activado_, a later show
// event would overwrite the form the user has picked.
void TfmDlgPagoDinamico::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    if (activado_) return;
    activado_ = true;
    txtRecibido->setFocus();
    // When efectivoPropuesto turns the list down, the form stays unselected and the user has to
    // choose one for an amount above zero.
    if (efectivoPropuesto(formas_)) cmbFormaDePago->setCurrentIndex(0);
}

// Enter moves to the next control instead of reaching QDialog, where it would press the default
// button. Escape goes through bbCancel, so it takes the same path as a click.
void TfmDlgPagoDinamico::keyPressEvent(QKeyEvent *evento) {
    // Keys of the numeric keypad carry KeypadModifier, which must not count as a held modifier.
    const auto mods = evento->modifiers() & ~Qt::KeypadModifier;
    if (evento->key() == Qt::Key_Escape && mods == Qt::NoModifier) {
        bbCancel->click();
        return;
    }
    if (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) {
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfmDlgPagoDinamico::calcularDevuelta() {
    const QString recibido = txtRecibido->text().trimmed();
    const auto pagado = leerImporte(txtMontoAPagar->text());
    // An empty received box counts as zero, while a text that cannot be read leaves the optional
    // empty and so blanks the change.
    const auto dado = recibido.isEmpty() ? std::optional<Dinero>(Dinero()) : leerImporte(recibido);
    QString devuelta;
    if (pagado && dado) {
        // The difference is paid minus received and its sign is dropped: 80 paid and 100 received
        // gives -20, shown as "20.00".
        const Dinero diferencia = *pagado - *dado;
        devuelta = conMiles(diferencia < Dinero() ? -diferencia : diferencia);
    }
    // setText moves the cursor and emits textChanged, so an unchanged result is not written again.
    if (txtDevuelta->text() != devuelta) txtDevuelta->setText(devuelta);
}

// Each failed check returns before accept, which leaves the dialog open with the typed values.
void TfmDlgPagoDinamico::Aceptar() {
    const auto monto = leerImporte(txtMontoAPagar->text());
    if (!monto) {
        Mensajes::advertencia(QStringLiteral("Formato Inválido."));
        txtMontoAPagar->setFocus();
        return;
    }
    if (*monto < Dinero()) {
        Mensajes::informacion(QStringLiteral("El monto debe ser mayo a cero."));
        return;
    }
    // A payment of zero passes without a form; FormaDePago is then empty and FIdDocumento 0.
    if (*monto > Dinero() && cmbFormaDePago->currentIndex() < 0) {
        Mensajes::advertencia(QStringLiteral("Especifique la forma de pago."));
        cmbFormaDePago->setFocus();
        return;
    }
    // What was received is written to the header too: it has to be an amount.
    const QString recibido = txtRecibido->text().trimmed();
    if (!recibido.isEmpty() && !leerImporte(recibido)) {
        Mensajes::advertencia(QStringLiteral("Formato Inválido."));
        txtRecibido->setFocus();
        return;
    }
    accept();
}

QString TfmDlgPagoDinamico::FormaDePago() const { return cmbFormaDePago->currentText(); }

int TfmDlgPagoDinamico::FIdDocumento() const {
    const int i = cmbFormaDePago->currentIndex();
    // The index is -1 when nothing is selected, so it is tested before the conversion to size_t,
    // which would turn it into a huge number.
    return i >= 0 && size_t(i) < formas_.size() ? formas_[size_t(i)].FIdDocumento : 0;
}

QString TfmDlgPagoDinamico::Banco() const { return cmbBanco->currentText(); }

// The amounts go out as the typed text. They are known to be readable because Aceptar checked
// them, so call this after an accepted Mostrar.
PagoDeMostrador TfmDlgPagoDinamico::Pago() const {
    return {txtMontoAPagar->text(), txtRecibido->text(), txtReferenciaDePago->text(),
            FormaDePago(),          FIdDocumento(),      Banco()};
}

} // namespace velmar
