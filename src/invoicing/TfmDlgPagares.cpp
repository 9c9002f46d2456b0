/*
 * Works out the instalments of a sale from its total, down payment, count, days and base date, and
 * shows them with their sum. The caller fills the fields, calls Mostrar and reads Tabla and
 * txtInicial after an accept. Calculation runs on first show, on the toolbar action and again on
 * OK, and each result passes through setTabla, which keeps the stored list and the grid alike.
 */
#include "TfmDlgPagares.h"

#include "ConjuntoDatos.h"
#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QAction>
#include <QGridLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmar {

namespace {

// For display: 1234.5 shows as 1,234.50. The amount boxes hold plain text instead, which
// leerImporte reads back.
QString conMiles(Dinero d) { return formatear(QVariant::fromValue(d), QStringLiteral("#,##0.00")); }

} // namespace

TfmDlgPagares::TfmDlgPagares(TDM &tdm, QWidget *padre)
    : QDialog(padre), lblTitulo(new QLabel(QStringLiteral("Generador de cuotas"), this)), tbCuotas(new QToolBar(this)),
      txtTotalGeneral(new QLineEdit(this)), txtInicial(new QLineEdit(this)), seCuotas(new QSpinBox(this)),
      seDiasVencimiento(new QSpinBox(this)), dxCuotas(new QTableWidget(0, 2, this)), lblTotalCuotas(new QLabel(this)) {
    setWindowTitle(QStringLiteral("Pagares"));
    pintarFondo(*this, tdm.ColorMantenimientos);
    auto nombrar = [](QObject *o, const char *n) { o->setObjectName(QString::fromLatin1(n)); };
    nombrar(lblTitulo, "lblTitulo");
    nombrar(tbCuotas, "tbCuotas");
    nombrar(txtTotalGeneral, "txtTotalGeneral");
    nombrar(txtInicial, "txtInicial");
    nombrar(seCuotas, "seCuotas");
    nombrar(seDiasVencimiento, "seDiasVencimiento");
    nombrar(dxCuotas, "dxCuotas");
    nombrar(lblTotalCuotas, "lblTotalCuotas");
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblTitulo->setFont(f);
    acCalcularCuotas = tbCuotas->addAction(QStringLiteral("Calcular Cuotas"));
    nombrar(acCalcularCuotas, "acCalcularCuotas");
    txtTotalGeneral->setReadOnly(true);
    for (QSpinBox *s : {seCuotas, seDiasVencimiento}) {
        s->setReadOnly(true);
        // A spin box stops at 99 by default and setValue clamps silently, so 120 days would become
        // 99 without this range. Read-only blocks typing but not setValue from the program.
        s->setRange(0, 99999);
    }
    dxCuotas->setHorizontalHeaderLabels({QStringLiteral("Fecha"), QStringLiteral("Monto")});
    dxCuotas->verticalHeader()->hide();
    dxCuotas->setEditTriggers(QAbstractItemView::NoEditTriggers);
    lblTotalCuotas->setAlignment(Qt::AlignRight | Qt::AlignVCenter);

    auto *rejilla = new QGridLayout;
    auto campo = [&](int fila, int columna, const char *titulo, QWidget *editor) {
        auto *l = new QLabel(QString::fromUtf8(titulo), this);
        l->setBuddy(editor);
        rejilla->addWidget(l, fila, columna);
        rejilla->addWidget(editor, fila, columna + 1);
    };
    campo(0, 0, "Total General:", txtTotalGeneral);
    campo(1, 0, "Inicial:", txtInicial);
    campo(0, 2, "Cuotas:", seCuotas);
    campo(1, 2, "Vencimiento:", seDiasVencimiento);
    rejilla->addWidget(new QLabel(QStringLiteral("(Días)"), this), 1, 4);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(lblTitulo);
    caja->addWidget(tbCuotas);
    caja->addLayout(rejilla);
    caja->addWidget(dxCuotas, 1);
    caja->addWidget(lblTotalCuotas);
    // Supplies bbOK and bbCancel, so it has to run before they are connected below.
    caja->addLayout(botonesOkCancel(this, bbOK, bbCancel));

    connect(acCalcularCuotas, &QAction::triggered, this, &TfmDlgPagares::CalcularCuotas);
    connect(bbOK, &QPushButton::clicked, this, &TfmDlgPagares::Aceptar);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    resize(420, 380);
}

int TfmDlgPagares::Mostrar() { return Mensajes::ejecutar(*this); }

// Replaces the list and redraws in one step; changing tabla_ without pintar would leave the grid
// and its sum showing old instalments.
void TfmDlgPagares::setTabla(std::vector<Cuota> cuotas) {
    tabla_ = std::move(cuotas);
    pintar();
}

// An empty down payment counts as 0, while text that is no amount gives false. Aceptar depends on
// that answer to keep the dialog open.
bool TfmDlgPagares::CalcularCuotas() {
    const QString inicial = txtInicial->text().trimmed();
    const auto montoInicial = inicial.isEmpty() ? std::optional<Dinero>(Dinero()) : leerImporte(inicial);
    if (!montoInicial) {
        // Emptied before the warning, so instalments worked out from an earlier down payment do
        // not stay beside text that was refused.
        setTabla({});
        Mensajes::advertencia(QStringLiteral("Formato Inválido."));
        txtInicial->setFocus();
        return false;
    }
    // Sound: the total is read-only, written by the program as "###0.00".
    const Dinero total = leerImporte(txtTotalGeneral->text()).value_or(Dinero());
    setTabla(calcularCuotas(total, *montoInicial, seCuotas->value(), seDiasVencimiento->value(), FechaBase));
    return true;
}

// Calculates again even if the user has just done so: the down payment may have been edited since,
// and the list handed back must match the amount in the box.
void TfmDlgPagares::Aceptar() {
    if (CalcularCuotas()) accept();
}

void TfmDlgPagares::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    if (activado_) return;
    // Set before calculating, because a bad amount opens a message and a further show event must
    // not start a second calculation. Later shows keep the table as it is.
    activado_ = true;
    CalcularCuotas();
}

void TfmDlgPagares::pintar() {
    // Rows beyond the new count are dropped here, and setItem below deletes the item it replaces,
    // so redrawing leaves no old cells. With no instalments the grid is empty and the sum reads
    // 0.00.
    dxCuotas->setRowCount(int(tabla_.size()));
    Dinero suma;
    for (size_t i = 0; i < tabla_.size(); ++i) {
        const int fila = int(i);
        dxCuotas->setItem(fila, 0, new QTableWidgetItem(formatear(tabla_[i].Fecha, QStringLiteral("dd/mm/yyyy"))));
        auto *monto = new QTableWidgetItem(conMiles(tabla_[i].Monto));
        monto->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        dxCuotas->setItem(fila, 1, monto);
        // Added from the stored amounts, not from the cell texts: 100.00 and 50.25 give 150.25 in
        // the label.
        suma += tabla_[i].Monto;
    }
    lblTotalCuotas->setText(conMiles(suma));
}

} // namespace velmar
