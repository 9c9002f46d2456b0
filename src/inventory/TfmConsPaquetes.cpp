/*
 * Lists courier packages in an upper grid and the status history of the current one in a lower
 * grid. Refrescar searches by waybill when Guia holds one, otherwise by the customer and dates of
 * the filter bar, and ends in leerEstatus, as does a change of row. Each row carries its key
 * inside its first cell, so the history query needs nothing but the grid. Leaving the customer box
 * resolves its code, directly or through the search dialog, and a resolved customer refreshes the
 * list.
 */
#include "TfmConsPaquetes.h"

#include "CajaFecha.h"
#include "CodigoDeContacto.h"
#include "EtiquetaVecina.h"
#include "Formato.h"
#include "GuiasDeEmbarque.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmMain.h"

#include <QAction>
#include <QDesktopServices>
#include <QFocusEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>
#include <QTableWidget>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

namespace {

// The packages grid: caption and column of the list.
const struct {
    // The order of the entries matters beyond the display: leerEstatus and escribirGuia read the
    // waybill from column 1 and leerEstatus the package number from column 2. Each campo must be a
    // name in RastreoDePaquetes::columnas(), because Refrescar finds the value to show by that
    // name.
    const char *titulo, *campo;
} columnasPaquetes[] = {{"Fecha", "Fecha"},
                        {"Guía", "Guia"},
                        {"PaqueteNo", "PaqueteNo"},
                        {"Descripción", "Descripcion"},
                        {"Referencia", "Referencia"},
                        {"Guía madre", "GuiaMadre"},
                        {"Declarado", "Declarado"},
                        {"Peso", "Peso"},
                        {"Volumen", "Volumen"},
                        {"Recogida", "ConRecogida"},
                        {"Seguro", "ConSeguro"},
                        {"Broker", "ConBroker"},
                        {"Origen", "PuertoOrigen"},
                        {"Destino", "PuertoDestino"},
                        {"Consignatario", "ConsignatarioNombre"},
                        {"Remitente", "RemitenteNombre"}};

// Chooses the text of a cell by its column name. An empty date gives an empty text, and weight and
// volume go through Dinero to a whole number with thousands separators, so 1234 shows as "1,234".
QString celda(const QString &campo, const QVariant &v) {
    if (campo == u"Fecha") return v.toDate().toString(QStringLiteral("dd/MM/yyyy"));
    if (campo == u"Peso" || campo == u"Volumen")
        return formatear(QVariant::fromValue(Dinero::desdeVariant(v)), QStringLiteral("#,##0"));
    if (campo.startsWith(u"Con")) return v.toInt() != 0 ? QStringLiteral("X") : QString();
    return v.toString();
}

// Builds an empty read-only grid in which a click takes the whole row. The parent owns it. One row
// at a time is selected because the rest of the window works on the current row.
QTableWidget *grilla(QWidget *padre, const char *nombre, const QStringList &titulos) {
    auto *g = new QTableWidget(0, int(titulos.size()), padre);
    g->setObjectName(QLatin1String(nombre));
    g->setHorizontalHeaderLabels(titulos);
    g->setEditTriggers(QAbstractItemView::NoEditTriggers);
    g->setSelectionBehavior(QAbstractItemView::SelectRows);
    g->setSelectionMode(QAbstractItemView::SingleSelection);
    return g;
}

} // namespace

TfmConsPaquetes::TfmConsPaquetes(TDM &tdm, QWidget *padre)
    : QWidget(padre), abrirArchivo([](const QUrl &u) { return QDesktopServices::openUrl(u); }), tdm_(tdm) {
    setObjectName(QStringLiteral("fmConsPaquetes"));
    setWindowTitle(QStringLiteral("Rastreo de paquetes"));
    // Closing destroys the window, so a pointer kept to it is no longer valid after the close.
    setAttribute(Qt::WA_DeleteOnClose);
    dxBarMenu = new QToolBar(this);
    dxRefrescar = dxBarMenu->addAction(QStringLiteral("Refrescar"), this, [this] { Refrescar(); });
    dxRefrescar->setShortcut(Qt::Key_Insert);
    dxRefrescar->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    // The action is added to the window too, since its shortcut works only around the widgets that
    // hold it: on the toolbar alone, Insert would do nothing while the focus is in a grid or a
    // box.
    addAction(dxRefrescar);
    dxBL = dxBarMenu->addAction(QStringLiteral("BL"), this, [this] { BLClick(); });
    dxAWB = dxBarMenu->addAction(QStringLiteral("AWB"), this, [this] { AWBClick(); });

    pnFiltro = new QWidget(this);
    pnFiltro->setObjectName(QStringLiteral("pnFiltro"));
    cmbClienteCodigo = new QLineEdit(pnFiltro);
    cmbClienteCodigo->setObjectName(QStringLiteral("cmbClienteCodigo"));
    cmbClienteNombre = new QLineEdit(pnFiltro);
    cmbClienteNombre->setObjectName(QStringLiteral("cmbClienteNombre"));
    // Today comes from the server, so the default range does not depend on the clock of the
    // workstation.
    const QDate hoy = tdm_.FechaServidor();
    deDesde = new CajaFecha(hoy, pnFiltro);
    deDesde->setObjectName(QStringLiteral("deDesde"));
    deHasta = new CajaFecha(hoy, pnFiltro);
    deHasta->setObjectName(QStringLiteral("deHasta"));
    // The range starts on the first of the current month: opened on the 17th of March, it runs
    // from 01/03 to 17/03.
    deDesde->setFecha(QDate(hoy.year(), hoy.month(), 1));
    deHasta->setFecha(hoy);
    auto *filtro = new QHBoxLayout(pnFiltro);
    auto poner = [this, filtro](const QString &titulo, QWidget *w) {
        auto *l = new QLabel(titulo, pnFiltro);
        l->setBuddy(w);
        filtro->addWidget(l);
        filtro->addWidget(w);
    };
    // "Cliente:" opens the customers window on the code in the box.
    auto *lblCliente = new EtiquetaVecina(QStringLiteral("Cliente:"), 200, pnFiltro);
    lblCliente->setBuddy(cmbClienteCodigo);
    // The filter sees the press before the label handles it, which gives eventFilter time to hand
    // over the code in the box.
    lblCliente->installEventFilter(this);
    lblCliente_ = lblCliente;
    filtro->addWidget(lblCliente);
    filtro->addWidget(cmbClienteCodigo);
    filtro->addWidget(cmbClienteNombre);
    auto *buscarCodigo = new QToolButton(pnFiltro);
    buscarCodigo->setObjectName(QStringLiteral("sbBuscarCodigo"));
    buscarCodigo->setText(QStringLiteral("..."));
    auto *buscarNombre = new QToolButton(pnFiltro);
    buscarNombre->setObjectName(QStringLiteral("sbBuscarNombre"));
    buscarNombre->setText(QStringLiteral("..."));
    // The layout holds label, code and name at positions 0, 1 and 2 by now, so inserting at 2 puts
    // this button between the code and the name. Run before those three are added, it would land
    // elsewhere.
    filtro->insertWidget(2, buscarCodigo);
    filtro->addWidget(buscarNombre);
    connect(buscarCodigo, &QToolButton::clicked, this, [this] { buscarCliente(0); });
    connect(buscarNombre, &QToolButton::clicked, this, [this] { buscarCliente(1); });
    poner(QStringLiteral("Desde:"), deDesde);
    poner(QStringLiteral("Hasta:"), deHasta);
    // Leaving the box is caught here as a FocusOut event rather than a signal, because eventFilter
    // needs the reason for the loss of focus.
    cmbClienteCodigo->installEventFilter(this);

    QStringList titulos;
    for (const auto &c : columnasPaquetes)
        titulos << QString::fromUtf8(c.titulo);
    qrPaquetes = grilla(this, "qrPaquetes", titulos);
    qrEstatus =
        grilla(this, "qrEstatus", {QStringLiteral("Fecha"), QStringLiteral("Ubicacion"), QStringLiteral("Estatus")});
    qrEstatus->horizontalHeader()->setStretchLastSection(true);
    // Moving to another package reads its history at once. Refrescar silences this signal while it
    // fills the grid.
    connect(qrPaquetes, &QTableWidget::currentCellChanged, this, [this] { leerEstatus(); });

    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(dxBarMenu);
    raiz->addWidget(pnFiltro);
    raiz->addWidget(new QLabel(QStringLiteral("PAQUETES"), this));
    raiz->addWidget(qrPaquetes, 2);
    raiz->addWidget(new QLabel(QStringLiteral("ESTATUS"), this));
    raiz->addWidget(qrEstatus, 1);
}

// Guia stays set after this call, so later refreshes repeat the same waybill until something
// empties it.
void TfmConsPaquetes::MostrarGuia(const QString &guia) {
    Guia = guia;
    Refrescar();
}

// Rebuilds the package list from the start, makes its first row current and reads that row's
// history. A waybill in Guia takes precedence over the boxes, whatever they hold.
void TfmConsPaquetes::Refrescar() {
    RastreoDePaquetes rastreo(tdm_.Velmar(), tdm_.Sesion);
    const auto consulta = Guia.isEmpty() ? rastreo.paquetesPorFiltro(cmbClienteCodigo->text(), cmbClienteNombre->text(),
                                                                     deDesde->fecha(), deHasta->fecha())
                                         : rastreo.paquetesPorGuia(Guia);
    // The filter bar hides while a waybill rules the list, since its boxes have no effect then.
    pnFiltro->setVisible(Guia.isEmpty());
    const QStringList &campos = RastreoDePaquetes::columnas();
    // Emptying the grid and setting the current cell would each emit currentCellChanged and so run
    // leerEstatus, possibly on a half-filled grid. Blocked until the end of the method, the signal
    // leaves one history query for each refresh.
    const QSignalBlocker b(qrPaquetes);
    qrPaquetes->setRowCount(0);
    tdm_.Velmar().recorrer(consulta.sql, consulta.parametros, [this, &campos](const QSqlQuery &q) {
        const int fila = qrPaquetes->rowCount();
        qrPaquetes->insertRow(fila);
        for (int c = 0; c < int(std::size(columnasPaquetes)); ++c) {
            const QString campo = QLatin1String(columnasPaquetes[c].campo);
            // The value is found by name, so the order of the grid's columns may differ from that
            // of the query.
            auto *item = new QTableWidgetItem(celda(campo, q.value(int(campos.indexOf(campo)))));
            qrPaquetes->setItem(fila, c, item);
        }
        // The package's key beside its first cell.
        qrPaquetes->item(fila, 0)->setData(Qt::UserRole, q.value(int(campos.indexOf(QStringLiteral("IdSucursal")))));
        qrPaquetes->item(fila, 0)->setData(Qt::UserRole + 1,
                                           q.value(int(campos.indexOf(QStringLiteral("IdDocumento")))));
    });
    if (qrPaquetes->rowCount() > 0) qrPaquetes->setCurrentCell(0, 0);
    // Called by hand because the signals are still blocked here. With no packages it only empties
    // the history.
    leerEstatus();
}

// The history is emptied before the row is checked, so that an empty package list does not keep
// the history of an earlier one.
void TfmConsPaquetes::leerEstatus() {
    qrEstatus->setRowCount(0);
    const int fila = qrPaquetes->currentRow();
    if (fila < 0) return;
    const QTableWidgetItem *clave = qrPaquetes->item(fila, 0);
    const auto consulta = RastreoDePaquetes(tdm_.Velmar(), tdm_.Sesion)
                              .estatus(clave->data(Qt::UserRole).toInt(), clave->data(Qt::UserRole + 1).toInt(),
                                       qrPaquetes->item(fila, 1)->text(), qrPaquetes->item(fila, 2)->text());
    tdm_.Velmar().recorrer(consulta.sql, consulta.parametros, [this](const QSqlQuery &q) {
        const int f = qrEstatus->rowCount();
        qrEstatus->insertRow(f);
        // The time shows on a twelve-hour clock: 14:05 appears as "02:05 PM".
        qrEstatus->setItem(
            f, 0, new QTableWidgetItem(q.value(0).toDateTime().toString(QStringLiteral("dd/MM/yyyy hh:mm AP"))));
        qrEstatus->setItem(f, 1, new QTableWidgetItem(q.value(1).toString()));
        qrEstatus->setItem(f, 2, new QTableWidgetItem(q.value(2).toString()));
    });
}

// Both cases only add work on the way: the event always goes on to the base class, so the label
// and the box still behave as usual.
bool TfmConsPaquetes::eventFilter(QObject *objeto, QEvent *evento) {
    if (objeto == lblCliente_ && evento->type() == QEvent::MouseButtonPress)
        if (TfmMain *m = TfmMain::instance()) m->CodigoContacto = cmbClienteCodigo->text();
    if (objeto == cmbClienteCodigo && evento->type() == QEvent::FocusOut) {
        const auto razon = static_cast<QFocusEvent *>(evento)->reason();
        // Switching to another window or opening a popup, such as the box's own menu, also takes
        // the focus away. Those two reasons are left out, or the lookup and its dialog would start
        // while the user has not really left the box.
        if (razon != Qt::ActiveWindowFocusReason && razon != Qt::PopupFocusReason) cmbClienteCodigoExit();
    }
    return QWidget::eventFilter(objeto, evento);
}

// A blank code leaves the name and the list as they were. A code that is found is replaced by the
// stored one, with its name beside it, and the list is refreshed; one that is not found opens the
// search.
void TfmConsPaquetes::cmbClienteCodigoExit() {
    const QString codigo = cmbClienteCodigo->text();
    if (codigo.trimmed().isEmpty()) return;
    const auto fila = leerContacto(tdm_.Velmar(), Contacto::Cliente, tdm_.Sesion.IdCompania, codigo,
                                   QStringLiteral("IdCliente, ClienteNombre"), QStringLiteral("VW_Clientes"));
    // The search comes back to this method with the code chosen, so the two call each other until
    // a code is found or the dialog is left without a choice.
    if (!fila) return buscarCliente(0);
    cmbClienteCodigo->setText(fila->value(0).toString());
    cmbClienteNombre->setText(fila->value(1).toString());
    Refrescar();
}

// Mode 0 starts from the code box and mode 1 from the name box. Leaving the dialog without a
// choice clears both and keeps the list. The call below is qualified with velmar:: because this
// member hides the free function of the same name.
void TfmConsPaquetes::buscarCliente(int modo) {
    const auto elegido =
        velmar::buscarCliente(tdm_, this, modo, modo == 0 ? cmbClienteCodigo->text() : cmbClienteNombre->text());
    if (!elegido) {
        cmbClienteCodigo->clear();
        cmbClienteNombre->clear();
        return;
    }
    cmbClienteCodigo->setText(elegido->IdCliente);
    cmbClienteCodigoExit();
}

void TfmConsPaquetes::BLClick() { escribirGuia(true); }
void TfmConsPaquetes::AWBClick() { escribirGuia(false); }

// Writes the guide for the waybill in column 1 of the current row, dated with the server's day.
// abrirArchivo is passed along to open the result, and a failed result shows its own message.
// Without a current row nothing happens.
void TfmConsPaquetes::escribirGuia(bool conocimiento) {
    const int fila = qrPaquetes->currentRow();
    if (fila < 0) return;
    GuiasDeEmbarque guias(tdm_.Velmar(), tdm_.Sesion, tdm_.CarpetaPrograma);
    const ResultadoSalida r = guias.escribir(conocimiento ? TipoDeGuia::BL : TipoDeGuia::AWB,
                                             qrPaquetes->item(fila, 1)->text(), tdm_.FechaServidor(), abrirArchivo);
    if (!r) Mensajes::error(r.mensaje);
}

} // namespace velmar
