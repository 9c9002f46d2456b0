/*
 * Edits the company's currencies in a grid where a row is posted when the user moves off it. The
 * selection and the data set are kept in step: moving in the grid moves the data set, and after a
 * post or a cancel the grid returns to the data set's current row. Most actions go through grabar
 * first and stop if it refuses the pending row. The rate history opens in its own dialog, which
 * changes the same table through another data set, so the rows are read again once it closes.
 */
#include "TfmMoneda.h"

#include "ConjuntoDatos.h"
#include "Mensajes.h"
#include "ModeloEditable.h"
#include "Monedas.h"
#include "TDM.h"
#include "TfmMonedaHistorial.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

namespace velmar {

TfmMoneda::TfmMoneda(TDM &tdm, QWidget *padre) : DialogoConCeldas(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmMoneda"));
    setWindowTitle(QStringLiteral("Monedas -Cambio de tasa -"));
    qrMonedas = new ConjuntoDatos(&tdm.Velmar(), QStringLiteral("Monedas"), camposMoneda(), this);
    qrMonedas->setFiltro(QStringLiteral("IdCompania = :pCompania"), {{"pCompania", tdm.Sesion.IdCompania}});
    // The company column is hidden and cannot be typed, so a new row gets it here; without it the
    // row would fall outside the filter above.
    qrMonedas->alNuevoRegistro = [this] { qrMonedas->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania); };
    qrMonedas->antesDeGrabar = [this] { antesDeGrabarMoneda(*qrMonedas); };
    qrMonedas->errorAlGrabar = [](const QString &m) { Mensajes::advertencia(m); };
    qrMonedas->errorAlBorrar = [](const QString &m) { Mensajes::advertencia(m); };

    modelo = new ModeloEditable(*qrMonedas, this);
    modelo->soloAlAgregar = {qrMonedas->indiceCampo(QStringLiteral("IdMoneda"))};
    // Starting, posting or cancelling an edit changes what the model has to show, including the
    // row being added, so every change of state rebuilds it.
    qrMonedas->cambioDeEstado = [this](ConjuntoDatos::Estado) { modelo->rehacer(); };
    dxGrid = new QTableView(this);
    dxGrid->setObjectName(QStringLiteral("dxGrid"));
    dxGrid->setModel(modelo);
    dxGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    dxGrid->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed |
                            QAbstractItemView::AnyKeyPressed);
    // Hidden columns still count in the model, so column numbers used elsewhere remain field
    // indexes.
    for (const char *oculta : {"IdCompania", "Replicar", "Publicar"})
        dxGrid->setColumnHidden(qrMonedas->indiceCampo(QString::fromLatin1(oculta)), true);
    // Leaving a row posts it, as the grid's own data set would; the row reached becomes current.
    connect(dxGrid->selectionModel(), &QItemSelectionModel::currentRowChanged, this, [this](const QModelIndex &actual) {
        const int editada = modelo->filaEditada();
        if (!actual.isValid()) return;
        // No row is being edited, so the data set just follows the selection; the bound keeps it
        // from being sent to a row that has not been read.
        if (editada < 0) {
            if (actual.row() < qrMonedas->filasLeidas()) qrMonedas->ir(actual.row());
            return;
        }
        if (actual.row() == editada) return;
        // A refused post puts the selection back on the edited row. That fires this same slot
        // again, which stops at the check above because the row is now the edited one.
        if (!grabar()) dxGrid->setCurrentIndex(modelo->index(editada, actual.column()));
    });
    connect(dxGrid, &QTableView::doubleClicked, this, [this] {
        // A double click opens the history only while no row is pending; during an edit it belongs
        // to the cell.
        if (!qrMonedas->editando()) btnHistorialClick();
    });

    auto boton = [this](const char *texto, void (TfmMoneda::*accion)()) {
        auto *b = new QPushButton(QString::fromUtf8(texto), this);
        connect(b, &QPushButton::clicked, this, accion);
        return b;
    };
    btnAgregar = boton("Agregar", &TfmMoneda::btnAgregarClick);
    btnBorrar = boton("Borrar", &TfmMoneda::btnBorrarClick);
    btnHistorial = boton("Historial", &TfmMoneda::btnHistorialClick);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {btnAgregar, btnBorrar, btnHistorial})
        botones->addWidget(b);
    botones->addStretch();
    auto *caja = new QVBoxLayout(this);
    caja->addLayout(botones);
    caja->addWidget(dxGrid, 1);
    resize(760, 360);
    abrir();
}

// Reads every page at once, so the grid holds all currencies, then selects the first row. The
// selection goes last because it needs the rebuilt model.
void TfmMoneda::abrir() {
    qrMonedas->cerrar();
    qrMonedas->abrir();
    while (qrMonedas->leerPagina()) {}
    if (!qrMonedas->vacio()) qrMonedas->primero();
    modelo->rehacer();
    if (!qrMonedas->vacio()) dxGrid->setCurrentIndex(modelo->index(0, 1));
}

void TfmMoneda::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    dxGrid->setFocus();
}

// Returns true when nothing is pending, so callers can treat it simply as leave to go on.
bool TfmMoneda::grabar() {
    if (!qrMonedas->editando()) return true;
    const bool grabado = qrMonedas->grabar();
    // Back to whole-row selection.
    if (grabado) dxGrid->setCurrentIndex(modelo->index(qrMonedas->actual(), 1));
    return grabado;
}

void TfmMoneda::cancelar() {
    qrMonedas->cancelar();
    if (!qrMonedas->vacio()) dxGrid->setCurrentIndex(modelo->index(qrMonedas->actual(), 1));
}

void TfmMoneda::btnAgregarClick() {
    // A second Agregar while a new row is open offers to drop that row, whereas a pending change
    // to an existing row is posted instead.
    if (qrMonedas->estado() == ConjuntoDatos::Estado::Insercion) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
        cancelar();
    } else if (!grabar())
        return;
    qrMonedas->agregar();
    // The new row's position is known only after agregar; its code cell opens for typing at once.
    const QModelIndex codigo = modelo->index(modelo->filaEditada(), qrMonedas->indiceCampo(QStringLiteral("IdMoneda")));
    dxGrid->setCurrentIndex(codigo);
    dxGrid->edit(codigo);
}

void TfmMoneda::btnBorrarClick() {
    if (qrMonedas->editando() || qrMonedas->vacio()) return;
    if (!Mensajes::confirmar(QStringLiteral("Segura desea borrar este registro"))) return;
    // Other tables may refer to the currency by its code, so the relations are checked before the
    // delete is tried.
    if (monedaConRelaciones(tdm_.Velmar(), tdm_.Sesion.IdCompania,
                            qrMonedas->valor(QStringLiteral("IdMoneda")).toString()))
        return Mensajes::advertencia(QStringLiteral("No es posible borrar este registro debido a que el mismo posee "
                                                    "relación\ncon otras tablas."));
    qrMonedas->borrar();
}

void TfmMoneda::btnHistorialClick() {
    if (qrMonedas->vacio()) return;
    const QString codigo = qrMonedas->valor(QStringLiteral("IdMoneda")).toString();
    if (codigo.trimmed().isEmpty()) return Mensajes::informacion(QStringLiteral("Especifique la moneda."));
    // The pending row is posted before the dialog opens, since the dialog reads and writes that
    // currency through a data set of its own.
    if (!grabar()) return;
    {
        // The inner block destroys the dialog and its data sets before the grid is read again.
        TfmMonedaHistorial historial(tdm_, this);
        historial.Mostrar(codigo);
    }
    // abrir goes back to the first row, so the position is kept and restored if it still exists.
    const int fila = qrMonedas->actual();
    abrir();
    if (fila >= 0 && fila < qrMonedas->filasLeidas()) {
        qrMonedas->ir(fila);
        dxGrid->setCurrentIndex(modelo->index(fila, 1));
    }
}

// With a row pending, Esc only cancels that row. Passing it on would let QDialog close the window.
void TfmMoneda::keyPressEvent(QKeyEvent *evento) {
    // An open cell editor takes its own Esc first; this one reaches the window.
    if (evento->key() == Qt::Key_Escape && evento->modifiers() == Qt::NoModifier && qrMonedas->editando()) {
        cancelar();
        return;
    }
    QDialog::keyPressEvent(evento);
}

bool TfmMoneda::puedeTerminar() {
    if (qrMonedas->editando()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return false;
        cancelar();
    }
    return true;
}

} // namespace velmar
