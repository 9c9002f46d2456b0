/*
 * Shows one currency with its rate history and lets the user add history rows or bring back old
 * rates. The boxes are bound to the currency's own row in Monedas, which Mostrar puts in edit mode
 * and done posts on closing. btnAgregarClick writes the text of those same boxes straight into
 * MonedasHistorial, while mnPredeterminarClick copies a history row the other way, into the
 * currency still being edited.
 */
#include "TfmMonedaHistorial.h"

#include "ConjuntoDatos.h"
#include "EnlaceDatos.h"
#include "Mensajes.h"
#include "Monedas.h"
#include "TDM.h"

#include <QAction>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmar {

namespace {
// The order must match the array of boxes in btnAgregarClick. The names serve both as field names
// and as the parameter names of the INSERT.
const char *const tasas[] = {"TasaActual", "TasaCompra", "TasaVenta"};
}

TfmMonedaHistorial::TfmMonedaHistorial(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmMonedaHistorial"));
    setWindowTitle(QStringLiteral("Moneda Historial"));
    using T = Campo::Tipo;
    qrMoneda = new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("Monedas"), camposMoneda(), this);
    qrMoneda->antesDeGrabar = [this] { antesDeGrabarMoneda(*qrMoneda); };
    qrMoneda->errorAlGrabar = [](const QString &m) { Mensajes::advertencia(m); };
    // IdReg comes first because the grid hides column 0.
    qrHistorial = new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("MonedasHistorial"),
                                    {{QStringLiteral("IdReg"), T::Entero, {}, true},
                                     {QStringLiteral("Fecha"), T::Fecha, QStringLiteral("Fecha")},
                                     {QStringLiteral("TasaActual"), T::Texto, QStringLiteral("Tasa actual")},
                                     {QStringLiteral("TasaCompra"), T::Texto, QStringLiteral("Tasa compra")},
                                     {QStringLiteral("TasaVenta"), T::Texto, QStringLiteral("Tasa venta")}},
                                    this);
    qrHistorial->setOrden(QStringLiteral("Fecha"), true);

    // Bound to the currency and not to the history, so typing in a box changes the currency's row,
    // whichever history row is selected.
    enlace_ = new EnlaceDatos(*qrMoneda, this);
    auto caja = [this](const char *nombre, const char *campo) {
        auto *e = new QLineEdit(this);
        e->setObjectName(QString::fromLatin1(nombre));
        enlace_->enlazar(e, QString::fromLatin1(campo));
        return e;
    };
    txtFecha = caja("txtFecha", "Fecha");
    txtTasaActual = caja("txtTasaActual", "TasaActual");
    txtTasaCompra = caja("txtTasaCompra", "TasaCompra");
    txtTasaVenta = caja("txtTasaVenta", "TasaVenta");
    btnAgregar = new QPushButton(QStringLiteral("Agregar"), this);
    connect(btnAgregar, &QPushButton::clicked, this, &TfmMonedaHistorial::btnAgregarClick);

    dxGrid = new QTableView(this);
    dxGrid->setModel(&qrHistorial->modelo());
    dxGrid->setColumnHidden(0, true);
    dxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // With this policy Qt builds the right-click menu from the actions added to the grid.
    dxGrid->setContextMenuPolicy(Qt::ActionsContextMenu);
    mnPredeterminar = new QAction(QStringLiteral("Predeterminar"), dxGrid);
    dxGrid->addAction(mnPredeterminar);
    connect(mnPredeterminar, &QAction::triggered, this, &TfmMonedaHistorial::mnPredeterminarClick);

    auto *formulario = new QFormLayout;
    formulario->addRow(QStringLiteral("Fecha:"), txtFecha);
    formulario->addRow(QStringLiteral("Tasa actual:"), txtTasaActual);
    formulario->addRow(QStringLiteral("Tasa compra:"), txtTasaCompra);
    formulario->addRow(QStringLiteral("Tasa venta:"), txtTasaVenta);
    formulario->addRow(btnAgregar);
    auto *l = new QVBoxLayout(this);
    l->addLayout(formulario);
    l->addWidget(dxGrid, 1);
}

// Leaves without showing anything when the company has no such currency. The row enters edit mode
// before the dialog runs, because mnPredeterminarClick and done act only on a row being edited.
void TfmMonedaHistorial::Mostrar(const QString &idMoneda) {
    const db::Parametros clave{{"pCompania", tdm_.Sesion.IdCompania}, {"pMoneda", idMoneda}};
    const QString condicion = QStringLiteral("IdCompania = :pCompania AND IdMoneda = :pMoneda");
    qrMoneda->setFiltro(condicion, clave);
    qrMoneda->abrir();
    if (qrMoneda->vacio()) return;
    qrMoneda->editar();
    qrHistorial->setFiltro(condicion, clave);
    qrHistorial->abrir();
    Mensajes::ejecutar(*this);
}

// Reads the date and the three rates from the boxes and inserts them as a history row. Everything
// is interpreted before the INSERT, so a value that cannot be read gives a warning and nothing is
// written.
void TfmMonedaHistorial::btnAgregarClick() {
    db::Parametros p{{"pCompania", qrMoneda->valor(QStringLiteral("IdCompania"))},
                     {"pMoneda", qrMoneda->valor(QStringLiteral("IdMoneda"))}};
    try {
        p.emplace_back("pFecha", Campo(QStringLiteral("Fecha"), Campo::Tipo::Fecha).interpretar(txtFecha->text()));
        const QLineEdit *cajas[] = {txtTasaActual, txtTasaCompra, txtTasaVenta};
        // Only the first box, TasaActual, is read with the flag set to true; purchase and sale
        // rates pass false.
        for (int i = 0; i < 3; ++i)
            p.emplace_back(QString::fromLatin1(tasas[i]), leerTasa(cajas[i]->text(), i == 0));
    } catch (const ErrorDatos &e) { return Mensajes::advertencia(e.mensaje()); }
    try {
        tdm_.Velmar().ejecutar(
            QStringLiteral("INSERT INTO MonedasHistorial (IdCompania, IdMoneda, Fecha, TasaActual, TasaCompra, "
                           "TasaVenta) VALUES (:pCompania, :pMoneda, :pFecha, :TasaActual, :TasaCompra, :TasaVenta)"),
            p);
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::error(e.mensaje()); }
    // The row was written by a direct command, so the set is closed and opened again to show it.
    qrHistorial->cerrar();
    qrHistorial->abrir();
}

// Copies the three rates of the chosen history row into the currency, but not its date. Nothing is
// stored until the dialog closes.
void TfmMonedaHistorial::mnPredeterminarClick() {
    if (qrHistorial->vacio() || !qrMoneda->editando()) return;
    // Without a current cell in the grid the data set's own row is used; a negative row means
    // there is nothing to copy.
    const int fila = dxGrid->currentIndex().isValid() ? dxGrid->currentIndex().row() : qrHistorial->actual();
    if (fila < 0) return;
    for (const char *t : tasas) {
        const QString campo = QString::fromLatin1(t);
        qrMoneda->setValor(campo, qrHistorial->valorFila(fila, qrHistorial->indiceCampo(campo)));
    }
    // The values were set on the data set, so the boxes are told to show them.
    enlace_->mostrar();
}

// QDialog brings accept, reject and Esc through here, so every one of them posts the currency.
void TfmMonedaHistorial::done(int resultado) {
    // The boxes become the currency's current date and rates; a refused rate keeps the dialog open.
    if (qrMoneda->editando() && !qrMoneda->grabar()) return;
    QDialog::done(resultado);
}

} // namespace velmar
