/*
 * Finds a document by typing, filtering or walking through a list, and asks beforehand for the
 * number or dates that limit the search. `Buscar` keeps the search's limits, loads the list
 * through `abrir` and runs the dialog; `sbFiltroClick` later queries again within those same
 * limits. The grid column shown first decides what typing locates and what the filter applies to,
 * so dragging a header changes the search. Accepting copies the current row into `Numero` and `ID`
 * for the caller. The parameters dialog looks at the shared finder to decide whether its last list
 * can be offered again.
 */
#include "TfmDlgFiltro.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>
#include <algorithm>

namespace velmar {

// A QPointer turns null by itself when the owner window deletes the finder as its child, so later
// readers see no instance instead of a dangling one.
QPointer<TfmDlgFiltro> TfmDlgFiltro::fmDlgFiltro;

namespace {
using Columna = BuscadorDocumentos::Columna;
} // namespace

TfmDlgFiltro::TfmDlgFiltro(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgFiltro"));
    setWindowTitle(QStringLiteral("Buscando Transacción"));
    pintarFondo(*this, tdm_.ColorMantenimientos);
    auto *caja = new QVBoxLayout(this);
    auto *arriba = new QHBoxLayout;
    arriba->addWidget(new QLabel(QStringLiteral("Buscar:"), this));
    txtBuscar = new QLineEdit(this);
    txtBuscar->setObjectName(QStringLiteral("txtBuscar"));
    txtBuscar->installEventFilter(this);
    arriba->addWidget(txtBuscar, 1);
    sbFiltro = new QPushButton(QStringLiteral("Filtrar"), this);
    sbFiltro->setObjectName(QStringLiteral("sbFiltro"));
    // Otherwise Enter in the search box could press this button; it is left to the dialog's
    // default button.
    sbFiltro->setAutoDefault(false);
    arriba->addWidget(sbFiltro);
    caja->addLayout(arriba);
    qrBuscar = new ListaPaginada(tdm_.Velmar(), BuscadorDocumentos::columnasDeLista(), this);
    gridBuscar = new QTableView(this);
    gridBuscar->setObjectName(QStringLiteral("gridBuscar"));
    gridBuscar->setModel(qrBuscar);
    // Hidden from the user but still in the model, because `bbOKClick` reads the chosen row's ID
    // from it.
    gridBuscar->setColumnHidden(qrBuscar->indice(QStringLiteral("ID")), true);
    gridBuscar->installEventFilter(this);
    gridBuscar->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridBuscar->setSelectionMode(QAbstractItemView::SingleSelection);
    gridBuscar->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridBuscar->horizontalHeader()->setSectionsMovable(true);
    gridBuscar->verticalHeader()->hide();
    caja->addWidget(gridBuscar, 1);
    auto *botones = new QDialogButtonBox(this);
    bbOK = botones->addButton(QDialogButtonBox::Ok);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    botones->addButton(QDialogButtonBox::Cancel);
    caja->addWidget(botones);

    // The user's chosen search column goes first.
    const QStringList porColumna{QStringLiteral("Numero"), QStringLiteral("Fecha"), QStringLiteral("Codigo"),
                                 QStringLiteral("Nombre")};
    // The position in `porColumna` must equal the model's column number. "Codigo" gives 2, and
    // that section moves to the front; an unknown name gives -1 and "Numero" gives 0, and both
    // leave the order alone.
    const int primera = porColumna.indexOf(tdm_.Sesion.Dlg_FiltrarPor);
    if (primera > 0)
        gridBuscar->horizontalHeader()->moveSection(gridBuscar->horizontalHeader()->visualIndex(primera), 0);

    connect(sbFiltro, &QPushButton::clicked, this, &TfmDlgFiltro::sbFiltroClick);
    // Connected to the button itself, since the row has to be copied before the dialog is
    // accepted.
    connect(bbOK, &QPushButton::clicked, this, &TfmDlgFiltro::bbOKClick);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(gridBuscar, &QTableView::doubleClicked, this, &TfmDlgFiltro::bbOKClick);
    // `textEdited` fires for the user's typing only, so the text that `txtBuscarKeyDown` sets does
    // not start another search.
    connect(txtBuscar, &QLineEdit::textEdited, this, &TfmDlgFiltro::txtBuscarKeyUp);
}

TfmDlgFiltro::~TfmDlgFiltro() {
    // The pointer is cleared later, in QObject's destructor, so it still equals `this` here when
    // the shared finder dies. This also covers a finder destroyed along with its owner.
    if (fmDlgFiltro == this) tdm_.FiltroCreado = false;
}

TfmDlgFiltro *TfmDlgFiltro::nuevoCompartido(TDM &tdm, QWidget *duenio) {
    // The old instance must go first: its destructor lowers `FiltroCreado`, which is raised again
    // only once the new one exists.
    liberarCompartido(tdm);
    fmDlgFiltro = new TfmDlgFiltro(tdm, duenio);
    tdm.FiltroCreado = true;
    return fmDlgFiltro;
}

void TfmDlgFiltro::liberarCompartido(TDM &tdm) {
    // Deleting null does nothing, so this can be called when there is no shared finder.
    delete fmDlgFiltro.data();
    tdm.FiltroCreado = false;
}

// With `cargar` false the rows already listed stay, which is how a previous list is shown again.
// The limits are stored in either case, and `IdDocumento` is also what the parameters dialog
// compares.
int TfmDlgFiltro::Buscar(BuscadorDocumentos::Tipo tipo, int idDocumento, const QDate &desde, const QDate &hasta,
                         bool cargar, const QString &texto) {
    Tipo = tipo;
    IdDocumento = idDocumento;
    Texto = texto;
    Desde = desde;
    Hasta = hasta;
    // Set on each search, so a finder used for transports shows the total again for another type.
    gridBuscar->setColumnHidden(int(Columna::Total), tipo == BuscadorDocumentos::Tipo::Transportes);
    if (cargar)
        abrir(BuscadorDocumentos(tdm_.Velmar(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal)
                  .consulta({tipo, idDocumento, desde, hasta, texto}));
    // `Numero` stays empty after a cancel, and also after OK with no current row, so callers can
    // tell that nothing was chosen.
    Numero.clear();
    return Mensajes::ejecutar(*this);
}

void TfmDlgFiltro::sbFiltroClick() {
    BuscadorDocumentos b(tdm_.Velmar(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal);
    abrir(b.filtro({Tipo, IdDocumento, Desde, Hasta, Texto}, Columna(primeraColumna()), txtBuscar->text()));
}

void TfmDlgFiltro::bbOKClick() {
    const int fila = filaActual();
    if (fila >= 0) {
        Numero = qrBuscar->texto(fila, int(Columna::Numero));
        ID = qrBuscar->valor(fila, QStringLiteral("ID")).toInt();
    }
    accept();
}

void TfmDlgFiltro::abrir(const BuscadorDocumentos::Consulta &consulta) {
    qrBuscar->consultar(consulta.select, consulta.parametros, consulta.orden);
    irA(0);
}

// The header's visual position 0 is turned into the model's column number, which stays the same
// however the user drags the columns.
int TfmDlgFiltro::primeraColumna() const { return gridBuscar->horizontalHeader()->logicalIndex(0); }

int TfmDlgFiltro::filaActual() const {
    const QModelIndex i = gridBuscar->currentIndex();
    return i.isValid() ? i.row() : -1;
}

void TfmDlgFiltro::irA(int fila) {
    // A row outside those already read, such as row 0 of an empty list, leaves the current row
    // where it was.
    if (fila < 0 || fila >= qrBuscar->filasLeidas()) return;
    gridBuscar->setCurrentIndex(qrBuscar->index(fila, primeraColumna()));
    gridBuscar->scrollTo(gridBuscar->currentIndex());
}

void TfmDlgFiltro::txtBuscarKeyUp() { irA(qrBuscar->localizar(primeraColumna(), txtBuscar->text().trimmed())); }

void TfmDlgFiltro::txtBuscarKeyDown(int paso) {
    if (qrBuscar->filasLeidas() == 0) return;
    // With no current row `filaActual` is -1, so Down goes to row 0 and Up, at -2, does nothing.
    // With 50 rows read and row 49 current, Down asks for 50 and the next page is fetched first.
    const int fila = filaActual() + paso;
    if (fila >= qrBuscar->filasLeidas() && qrBuscar->canFetchMore({})) qrBuscar->fetchMore({});
    if (fila < 0 || fila >= qrBuscar->filasLeidas()) return;
    irA(fila);
    txtBuscar->setText(qrBuscar->texto(fila, primeraColumna()));
}

void TfmDlgFiltro::leerHastaDondeLlega(const QKeyEvent &tecla) {
    if (tecla.key() == Qt::Key_End && tecla.modifiers().testFlag(Qt::ControlModifier)) {
        // The grid can only jump to rows the model already holds, so reaching the real end means
        // reading every remaining page.
        while (qrBuscar->canFetchMore({}))
            qrBuscar->fetchMore({});
        return;
    }
    // The height is 0 when there are no rows; the minimum of 1 avoids dividing by zero. A viewport
    // of 300 with rows of 30 gives a step of 11, one row past the visible page.
    const int alto = std::max(gridBuscar->rowHeight(0), 1);
    const int paso = tecla.key() == Qt::Key_PageDown ? gridBuscar->viewport()->height() / alto + 1
                     : tecla.key() == Qt::Key_Down   ? 1
                                                     : 0;
    if (paso > 0 && filaActual() + paso >= qrBuscar->filasLeidas() && qrBuscar->canFetchMore({}))
        qrBuscar->fetchMore({});
}

void TfmDlgFiltro::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    Numero.clear();
    txtBuscar->setFocus();
}

bool TfmDlgFiltro::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() != QEvent::KeyPress) return QDialog::eventFilter(objeto, evento);
    auto *tecla = static_cast<QKeyEvent *>(evento);
    // Runs before the grid handles the key. Keys the search box forwards with `sendEvent` pass
    // through this filter again as the grid's own, so they get their rows read too.
    if (objeto == gridBuscar) leerHastaDondeLlega(*tecla);
    if (objeto != txtBuscar) return QDialog::eventFilter(objeto, evento);
    switch (tecla->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        txtBuscarKeyDown(tecla->key() == Qt::Key_Up ? -1 : 1);
        return true;
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        // The box has no pages: the list turns them.
        QCoreApplication::sendEvent(gridBuscar, evento);
        return true;
    case Qt::Key_Home:
    case Qt::Key_End:
        // Without Ctrl, Home and End keep moving the cursor inside the box.
        if (!tecla->modifiers().testFlag(Qt::ControlModifier)) break;
        QCoreApplication::sendEvent(gridBuscar, evento);
        return true;
    default:
        break;
    }
    return QDialog::eventFilter(objeto, evento);
}

TfmDlgEditarParam::TfmDlgEditarParam(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgEditarParam"));
    setWindowTitle(QStringLiteral("Parámetros"));
    pintarFondo(*this, tdm_.ColorMantenimientos);
    auto *rejilla = new QGridLayout(this);
    txtNumero = new QLineEdit(this);
    txtNumero->setObjectName(QStringLiteral("txtNumero"));
    lblDocumento = new QLabel(QStringLiteral("Documento:"), this);
    cmbDocumento = new QComboBox(this);
    cmbDocumento->setObjectName(QStringLiteral("cmbDocumento"));
    cmbDocumento->addItems({QStringLiteral("04 - Factura"), QStringLiteral("27 - Punto de venta")});
    cmbFechaDesde = new QDateEdit(this);
    cmbFechaDesde->setObjectName(QStringLiteral("cmbFechaDesde"));
    cmbFechaHasta = new QDateEdit(this);
    cmbFechaHasta->setObjectName(QStringLiteral("cmbFechaHasta"));
    for (QDateEdit *f : {cmbFechaDesde, cmbFechaHasta}) {
        f->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        f->setCalendarPopup(true);
    }
    lblUltFiltro = new QLabel(QStringLiteral("<a href=\"#\">Usar último filtro</a>"), this);
    lblUltFiltro->setObjectName(QStringLiteral("lblUltFiltro"));
    rejilla->addWidget(new QLabel(QStringLiteral("Número:"), this), 0, 0);
    rejilla->addWidget(txtNumero, 0, 1);
    rejilla->addWidget(lblDocumento, 1, 0);
    rejilla->addWidget(cmbDocumento, 1, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Desde:"), this), 2, 0);
    rejilla->addWidget(cmbFechaDesde, 2, 1);
    rejilla->addWidget(new QLabel(QStringLiteral("Hasta:"), this), 3, 0);
    rejilla->addWidget(cmbFechaHasta, 3, 1);
    rejilla->addWidget(lblUltFiltro, 4, 0, 1, 2);
    auto *botones = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    rejilla->addWidget(botones, 5, 0, 1, 2);
    connect(botones, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(lblUltFiltro, &QLabel::linkActivated, this, [this] {
        // The flag is raised before accepting, as the dialog's result alone does not tell the link
        // from the OK button.
        UsarUltimoFiltro = true;
        accept();
    });
}

int TfmDlgEditarParam::Mostrar(int idDocumento) {
    TfmDlgFiltro *ultimo = TfmDlgFiltro::fmDlgFiltro;
    // Offered only when the shared finder is alive and last searched the same document type; its
    // rows would not suit another.
    lblUltFiltro->setVisible(tdm_.FiltroCreado && ultimo && ultimo->IdDocumento == idDocumento);
    lblDocumento->setVisible(MostrarDocumento);
    cmbDocumento->setVisible(MostrarDocumento);
    // Both dates start at the server's day, so the workstation's clock does not shift the range.
    const QDate hoy = tdm_.FechaServidor();
    cmbFechaDesde->setDate(hoy);
    cmbFechaHasta->setDate(hoy);
    return Mensajes::ejecutar(*this);
}

} // namespace velmar
