/*
 * Asks for a quantity in a small modal dialog and repeats the question until the text is a whole
 * number that fits an int. Mostrar runs the loop, and existenciaTecleada does the checking.
 */
#include "TfmDlgExistencia.h"

#include "ConjuntoDatos.h"
#include "Mensajes.h"

#include <limits>

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgExistencia::TfmDlgExistencia(QWidget *padre) : QDialog(padre), txtExistencia(new QLineEdit(this)) {
    setWindowTitle(QStringLiteral("Existencia de Producto"));
    txtExistencia->setObjectName(QStringLiteral("txtExistencia"));
    auto *ok = new QPushButton(QStringLiteral("OK"), this);
    ok->setObjectName(QStringLiteral("bbOK"));
    ok->setDefault(true);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(new QLabel(QStringLiteral("Existencia?"), this));
    caja->addWidget(txtExistencia);
    caja->addWidget(ok, 0, Qt::AlignRight);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

namespace {
// The amount is held as an integer scaled by Dinero::Escala, so a remainder means a fractional
// part: "1.5" is refused, "1,500" gives 1500. The range is tested in 64 bits before narrowing,
// since a larger number would not survive the conversion to int.
std::optional<int> existenciaTecleada(const QString &texto) {
    const std::optional<Dinero> d = leerImporte(texto);
    if (!d || d->crudo() % Dinero::Escala != 0) return std::nullopt;
    const int64_t n = d->crudo() / Dinero::Escala;
    if (n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max()) return std::nullopt;
    return int(n);
}
} // namespace

int TfmDlgExistencia::Mostrar() {
    txtExistencia->setText(QStringLiteral("1"));
    txtExistencia->selectAll();
    // The text is checked however the dialog was closed, so dismissing it with an invalid text
    // also asks again. The starting "1" is set outside the loop, which leaves a refused text in
    // place for correction. Cantidad is updated on a dismissal too; the returned code tells the
    // two apart.
    for (;;) {
        const int resultado = Mensajes::ejecutar(*this);
        const QString texto = txtExistencia->text().trimmed();
        if (const auto n = existenciaTecleada(texto)) {
            cantidad_ = *n;
            return resultado;
        }
        Mensajes::advertencia(valorNoValido(texto, QStringLiteral("Existencia")));
        txtExistencia->selectAll();
    }
}

} // namespace velmar
