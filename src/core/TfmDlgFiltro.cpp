#include "TfmDlgFiltro.h"

#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>
#include <algorithm>

namespace velmar {

QPointer<TfmDlgFiltro> TfmDlgFiltro::fmDlgFiltro;

namespace {
using Columna = BuscadorDocumentos::Columna;
const char *const titulos[] = {"Número", "Fecha", "Código", "Nombre", "Referencia", "Total"};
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
    sbFiltro->setAutoDefault(false);
    arriba->addWidget(sbFiltro);
    caja->addLayout(arriba);
    gridBuscar = new QTableWidget(0, 6, this);
    gridBuscar->setObjectName(QStringLiteral("gridBuscar"));
    QStringList cabeceras;
    for (const char *t : titulos)
        cabeceras << QString::fromUtf8(t);
    gridBuscar->setHorizontalHeaderLabels(cabeceras);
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
    const int primera = porColumna.indexOf(tdm_.Sesion.Dlg_FiltrarPor);
    if (primera > 0)
        gridBuscar->horizontalHeader()->moveSection(gridBuscar->horizontalHeader()->visualIndex(primera), 0);

    connect(sbFiltro, &QPushButton::clicked, this, &TfmDlgFiltro::sbFiltroClick);
    connect(bbOK, &QPushButton::clicked, this, &TfmDlgFiltro::bbOKClick);
    connect(botones, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(gridBuscar, &QTableWidget::cellDoubleClicked, this, &TfmDlgFiltro::bbOKClick);
    connect(txtBuscar, &QLineEdit::textEdited, this, &TfmDlgFiltro::txtBuscarKeyUp);
}

TfmDlgFiltro::~TfmDlgFiltro() {
    if (fmDlgFiltro == this) tdm_.FiltroCreado = false;
}

TfmDlgFiltro *TfmDlgFiltro::nuevoCompartido(TDM &tdm, QWidget *duenio) {
    liberarCompartido(tdm);
    fmDlgFiltro = new TfmDlgFiltro(tdm, duenio);
    tdm.FiltroCreado = true;
    return fmDlgFiltro;
}

void TfmDlgFiltro::liberarCompartido(TDM &tdm) {
    delete fmDlgFiltro.data();
    tdm.FiltroCreado = false;
}

int TfmDlgFiltro::Buscar(BuscadorDocumentos::Tipo tipo, int idDocumento, const QDate &desde, const QDate &hasta,
                         bool cargar, const QString &texto) {
    Tipo = tipo;
    IdDocumento = idDocumento;
    Texto = texto;
    Desde = desde;
    Hasta = hasta;
    gridBuscar->setColumnHidden(int(Columna::Total), tipo == BuscadorDocumentos::Tipo::Transportes);
    if (cargar) {
        BuscadorDocumentos b(tdm_.Velmar(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal);
        mostrarFilas(b.leer(b.consulta({tipo, idDocumento, desde, hasta, texto})));
    }
    Numero.clear();
    return Mensajes::ejecutar(*this);
}

void TfmDlgFiltro::sbFiltroClick() {
    BuscadorDocumentos b(tdm_.Velmar(), tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal);
    mostrarFilas(
        b.leer(b.filtro({Tipo, IdDocumento, Desde, Hasta, Texto}, Columna(primeraColumna()), txtBuscar->text())));
}

void TfmDlgFiltro::bbOKClick() {
    const int fila = gridBuscar->currentRow();
    if (fila >= 0) {
        Numero = gridBuscar->item(fila, int(Columna::Numero))->text();
        ID = gridBuscar->item(fila, int(Columna::Numero))->data(Qt::UserRole).toInt();
    }
    accept();
}

void TfmDlgFiltro::mostrarFilas(const std::vector<FilaDocumento> &filas) {
    gridBuscar->setRowCount(0);
    gridBuscar->setRowCount(int(filas.size()));
    for (int i = 0; i < int(filas.size()); ++i) {
        const FilaDocumento &f = filas[size_t(i)];
        const QString textos[] = {QString::number(f.numero),
                                  f.fecha.toString(QStringLiteral("dd/MM/yyyy")),
                                  f.idContacto,
                                  f.contactoNombre,
                                  f.referencia,
                                  formatear(QVariant::fromValue(f.total), QStringLiteral("#,##0.00"))};
        for (int c = 0; c < 6; ++c)
            gridBuscar->setItem(i, c, new QTableWidgetItem(textos[c]));
        gridBuscar->item(i, int(Columna::Numero))->setData(Qt::UserRole, f.id);
    }
    if (!filas.empty()) gridBuscar->setCurrentCell(0, primeraColumna());
}

int TfmDlgFiltro::primeraColumna() const { return gridBuscar->horizontalHeader()->logicalIndex(0); }

void TfmDlgFiltro::txtBuscarKeyUp() {
    const QString buscado = txtBuscar->text().trimmed();
    const int columna = primeraColumna();
    for (int i = 0; i < gridBuscar->rowCount(); ++i)
        if (gridBuscar->item(i, columna)->text().startsWith(buscado, Qt::CaseInsensitive)) {
            gridBuscar->setCurrentCell(i, columna);
            return;
        }
}

void TfmDlgFiltro::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    Numero.clear();
    txtBuscar->setFocus();
}

bool TfmDlgFiltro::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == txtBuscar && evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if ((tecla == Qt::Key_Up || tecla == Qt::Key_Down) && gridBuscar->rowCount() > 0) {
            const int fila =
                std::clamp(gridBuscar->currentRow() + (tecla == Qt::Key_Up ? -1 : 1), 0, gridBuscar->rowCount() - 1);
            gridBuscar->setCurrentCell(fila, primeraColumna());
            txtBuscar->setText(gridBuscar->item(fila, primeraColumna())->text());
            return true;
        }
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
        UsarUltimoFiltro = true;
        accept();
    });
}

int TfmDlgEditarParam::Mostrar(int idDocumento) {
    TfmDlgFiltro *ultimo = TfmDlgFiltro::fmDlgFiltro;
    lblUltFiltro->setVisible(tdm_.FiltroCreado && ultimo && ultimo->IdDocumento == idDocumento);
    lblDocumento->setVisible(MostrarDocumento);
    cmbDocumento->setVisible(MostrarDocumento);
    const QDate hoy = tdm_.FechaServidor();
    cmbFechaDesde->setDate(hoy);
    cmbFechaHasta->setDate(hoy);
    return Mensajes::ejecutar(*this);
}

} // namespace velmar
