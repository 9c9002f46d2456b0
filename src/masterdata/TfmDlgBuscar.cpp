/*
 * Implements the search dialog's shared mechanics over an in-memory table of texts. A derived
 * dialog queries in `sbFiltroClick()` and passes its rows to `mostrarFilas()`, which fills the
 * model and makes the first row current. Typing and the arrow keys then move only the current row,
 * using whichever column is displayed first. OK calls `bbOKClick()` to read that row before the
 * dialog closes.
 */
#include "TfmDlgBuscar.h"

#include "Dialecto.h"
#include "Dialogos.h"
#include "TDM.h"
#include "TfmDlgProcesando.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace velmar {

ModeloFilas::ModeloFilas(QStringList cabeceras, QObject *padre)
    : QAbstractTableModel(padre), cabeceras_(std::move(cabeceras)) {}

// The reset tells the attached views that every old index is void, the current one included, so
// `mostrarFilas()` has to choose a row again.
void ModeloFilas::poner(std::vector<QStringList> filas) {
    beginResetModel();
    filas_ = std::move(filas);
    endResetModel();
}

// A table has no child rows, so a valid parent answers 0.
int ModeloFilas::rowCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(filas_.size()); }

int ModeloFilas::columnCount(const QModelIndex &padre) const { return padre.isValid() ? 0 : int(cabeceras_.size()); }

QVariant ModeloFilas::data(const QModelIndex &indice, int rol) const {
    if (!indice.isValid() || (rol != Qt::DisplayRole && rol != Qt::EditRole)) return {};
    return valor(indice.row(), indice.column());
}

QVariant ModeloFilas::headerData(int seccion, Qt::Orientation orientacion, int rol) const {
    if (orientacion == Qt::Horizontal && rol == Qt::DisplayRole && seccion >= 0 && seccion < cabeceras_.size())
        return cabeceras_[seccion];
    return QAbstractTableModel::headerData(seccion, orientacion, rol);
}

void colorDeBusqueda(QLineEdit &caja, int colorWindows) {
    QPalette p = caja.palette();
    // The `velmar::` is required: the parameter of the same name hides the function here.
    p.setColor(QPalette::Base, velmar::colorWindows(colorWindows));
    caja.setPalette(p);
}

// The view does not take ownership of the model, so `modelo` must outlive its use by the grid.
QTableView *grillaDeBusqueda(QWidget *padre, ModeloFilas &modelo, const char *nombre) {
    auto *g = new QTableView(padre);
    g->setObjectName(QString::fromLatin1(nombre));
    g->setModel(&modelo);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->verticalHeader()->hide();
    g->horizontalHeader()->setStretchLastSection(true);
    return g;
}

TfmDlgBuscar::TfmDlgBuscar(TDM &tdm, QWidget *padre, const QString &titulo, const QStringList &cabeceras)
    : QDialog(padre), tdm_(tdm), modelo_(cabeceras, this) {
    setWindowTitle(titulo);
    pintarFondo(*this, tdm_.ColorMantenimientos);
    auto *caja = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    colorDeBusqueda(*txtBuscar, tdm_.ColorBusca);
    txtBuscar->installEventFilter(this);
    arriba->addWidget(txtBuscar, 1);
    sbFiltro = new QPushButton(QStringLiteral("Filtrar"), this);
    sbFiltro->setObjectName(QStringLiteral("sbFiltro"));
    // Keeps "Filtrar" from becoming the default button when it has the focus, so Enter stays with
    // OK.
    sbFiltro->setAutoDefault(false);
    arriba->addWidget(sbFiltro);
    caja->addLayout(arriba);
    gridBuscar = grillaDeBusqueda(this, modelo_, "gridBuscar");
    gridBuscar->horizontalHeader()->setSectionsMovable(true);
    caja->addWidget(gridBuscar, 1);
    auto *botones = new QDialogButtonBox(this);
    bbOK = botones->addButton(QDialogButtonBox::Ok);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    bbOK->setDefault(true);
    bbCancel = botones->addButton(QDialogButtonBox::Cancel);
    bbCancel->setObjectName(QStringLiteral("bbCancel"));
    caja->addWidget(botones);

    connect(sbFiltro, &QPushButton::clicked, this, [this] { sbFiltroClick(); });
    // The results are read before `accept()`, so they are ready when the caller regains control.
    connect(bbOK, &QPushButton::clicked, this, [this] {
        bbOKClick();
        accept();
    });
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(gridBuscar, &QTableView::doubleClicked, bbOK, &QPushButton::click);
    // `textEdited` fires for the user's typing but not for `setText()`. The arrow keys write the
    // row's text into the box; if that searched too, stepping to the second of two equal names
    // would jump back to the first.
    connect(txtBuscar, &QLineEdit::textEdited, this, &TfmDlgBuscar::txtBuscarKeyUp);
}

int TfmDlgBuscar::primeraColumna() const { return gridBuscar->horizontalHeader()->logicalIndex(0); }

// `moveSection()` works on visual positions. From the order 0, 1, 2, asking for column 1 gives 1,
// 0, 2; asking then for column 0 must move it from position 1, not 0.
void TfmDlgBuscar::ponerPrimera(int columna) {
    QHeaderView *h = gridBuscar->horizontalHeader();
    h->moveSection(h->visualIndex(columna), 0);
}

int TfmDlgBuscar::filaActual() const {
    const QModelIndex i = gridBuscar->currentIndex();
    return i.isValid() ? i.row() : -1;
}

// With no rows nothing becomes current and `filaActual()` answers -1, a case `bbOKClick()` has to
// allow for.
void TfmDlgBuscar::mostrarFilas(std::vector<QStringList> filas) {
    modelo_.poner(std::move(filas));
    if (modelo_.rowCount() > 0) gridBuscar->setCurrentIndex(modelo_.index(0, primeraColumna()));
}

// Both sides are folded alike before comparing. Without a match the current row stays where it
// was.
void TfmDlgBuscar::txtBuscarKeyUp() {
    const QString buscado = db::plegar(txtBuscar->text().trimmed());
    const int columna = primeraColumna();
    for (int i = 0; i < modelo_.rowCount(); ++i)
        if (db::plegar(modelo_.valor(i, columna)).startsWith(buscado)) {
            gridBuscar->setCurrentIndex(modelo_.index(i, columna));
            return;
        }
}

void TfmDlgBuscar::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    txtBuscar->setFocus();
}

bool TfmDlgBuscar::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == txtBuscar && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if ((tecla == Qt::Key_Up || tecla == Qt::Key_Down) && modelo_.rowCount() > 0) {
            // The clamp keeps the walk inside the list: from no current row (-1) either key lands
            // on row 0, and Down on the last row stays there. The row-count check above is needed
            // because an empty list would give an upper bound of -1.
            const int fila = std::clamp(filaActual() + (tecla == Qt::Key_Up ? -1 : 1), 0, modelo_.rowCount() - 1);
            gridBuscar->setCurrentIndex(modelo_.index(fila, primeraColumna()));
            txtBuscar->setText(modelo_.valor(fila, primeraColumna()));
            // The key is consumed here, so the box does not handle it as well.
            return true;
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace velmar
