#include "TfmCola.h"

#include "ArbolDeGrupos.h"
#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgMisFavoritos.h"

#include <QAction>
#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

TfmCola::TfmCola(TDM &tdm, int idVentana, const QString &titulo, std::vector<ColumnaLista> columnas, QStringList clave,
                 QWidget *padre)
    : QWidget(padre), tdm_(tdm), idVentana_(idVentana), clave_(std::move(clave)) {
    setWindowTitle(titulo);
    setAttribute(Qt::WA_DeleteOnClose);
    resize(700, 500);
    pintarFondo(*this, tdm.ColorMantenimientos);
    dxBarra = new QToolBar(this);
    dxBarra->setToolButtonStyle(Qt::ToolButtonTextOnly);
    mnFiltro = new QMenu(this);
    dxFiltro = new QAction(this);
    dxFiltro->setMenu(mnFiltro);
    dxPanel = new QAction(QStringLiteral("Panel"), this);
    connect(dxPanel, &QAction::triggered, this, [this] { PanelClick(); });
    dxMisFavoritos = new QAction(QStringLiteral("Mis Favoritos"), this);
    connect(dxMisFavoritos, &QAction::triggered, this,
            [this] { TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Otros"), idVentana_, windowTitle()); });
    lblFiltro = new QLabel(this);
    lblNuevo = new QLabel(QStringLiteral("Nuevo registro ..."), this);
    lblNuevo->hide();
    lista = new ListaPaginada(tdm.Velmar(), std::move(columnas), this);
    pnGrupo = new QWidget(this);
    cmbGrupo = new QComboBox(pnGrupo);
    cmbGrupo->addItem(QString());
    for (int c = 0; c < lista->columnCount(); ++c)
        cmbGrupo->addItem(lista->headerData(c, Qt::Horizontal).toString(), lista->columnas()[size_t(c)].nombre);
    auto *grupo = new QHBoxLayout(pnGrupo);
    grupo->setContentsMargins(0, 0, 0, 0);
    grupo->addWidget(cmbGrupo);
    grupo->addStretch();
    pnGrupo->hide();
    connect(cmbGrupo, &QComboBox::activated, this, [this] { consultar(); });
    grid = new QTableView(this);
    grid->setModel(lista);
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::SingleSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    arbol = new ArbolDeGrupos(this);
    arbol->hide();
    // A row of the groups is a row of the list: the grid's double click answers it.
    connect(arbol, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        if (const int fila = arbol->fila(i); fila >= 0) emit grid->doubleClicked(lista->index(fila, 0));
    });
    auto *encabezado = new QHBoxLayout;
    encabezado->addWidget(lblFiltro);
    encabezado->addStretch();
    encabezado->addWidget(lblNuevo);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(dxBarra);
    todo->addLayout(encabezado);
    todo->addWidget(pnGrupo);
    todo->addWidget(grid);
    todo->addWidget(arbol);
    Timer = new QTimer(this);
    connect(Timer, &QTimer::timeout, this, [this] { TimerTimer(); });
    Notificacion = new QTimer(this);
    Notificacion->setInterval(1000);
    connect(Notificacion, &QTimer::timeout, this, [this] { NotificacionTimer(); });
}

QAction *TfmCola::boton(const QString &texto, const std::function<void()> &accion) {
    auto *a = new QAction(texto, this);
    connect(a, &QAction::triggered, this, accion);
    return a;
}

void TfmCola::definirFiltros(const QString &tituloMenu, std::vector<Filtro> filtros) {
    filtros_ = std::move(filtros);
    dxFiltro->setText(tituloMenu);
    for (int i = 0; i < int(filtros_.size()); ++i)
        mnFiltro->addAction(filtros_[size_t(i)].boton, this, [this, i] { Filtrar(i); });
    dxBarra->addAction(dxFiltro);
    if (auto *b = qobject_cast<QToolButton *>(dxBarra->widgetForAction(dxFiltro)))
        b->setPopupMode(QToolButton::InstantPopup);
    dxBarra->addAction(dxPanel);
    dxBarra->addAction(dxMisFavoritos);
}

void TfmCola::iniciar(int intervalo, bool conAviso) {
    Filtrar(0);
    Timer->setInterval(intervalo);
    Timer->start();
    if (conAviso) Notificacion->start();
}

void TfmCola::ocultar(const QString &columna) { grid->setColumnHidden(lista->indice(columna), true); }

void TfmCola::abrir(ListaPaginada &lista, const Filtro &filtro, const QStringList &clave) {
    lista.consultar(ListaPaginada::envuelta(filtro.select), filtro.parametros, clave);
}

void TfmCola::Filtrar(int filtro) {
    filtro_ = filtro;
    lblFiltro->setText(filtros_[size_t(filtro)].etiqueta);
    consultar();
}

void TfmCola::consultar() {
    const Filtro &f = filtros_[size_t(filtro_)];
    const QString grupo = cmbGrupo->currentData().toString();
    if (grupo.isEmpty())
        abrir(*lista, f, clave_);
    else
        lista->consultar(ListaPaginada::envuelta(f.select), f.parametros,
                         (QStringList{grupo} + clave_).join(QStringLiteral(", ")));
    if (lista->rowCount() > 0) grid->setCurrentIndex(lista->index(0, 0));
    agrupar(grupo);
    if (filtro_ != 0 || lista->rowCount() == 0) lblNuevo->hide();
}

void TfmCola::agrupar(const QString &columna) {
    grid->setVisible(columna.isEmpty());
    arbol->setVisible(!columna.isEmpty());
    if (columna.isEmpty()) return;
    // Groups are drawn over the whole list.
    while (lista->canFetchMore({}))
        lista->fetchMore({});
    arbol->agrupar(*grid, lista->indice(columna));
    // The grid's pop-up menu serves the groups too.
    if (arbol->actions().isEmpty() && !grid->actions().isEmpty()) {
        arbol->setContextMenuPolicy(grid->contextMenuPolicy());
        arbol->addActions(grid->actions());
    }
    if (arbol->model()->rowCount() > 0)
        arbol->setCurrentIndex(arbol->model()->index(0, 0, arbol->model()->index(0, 0)));
}

int TfmCola::filaActual() const {
    if (lista->rowCount() == 0) return -1;
    if (!arbol->isHidden()) return arbol->filaActual();
    const int fila = grid->currentIndex().row();
    return fila < 0 ? 0 : fila;
}

QVariant TfmCola::valorActual(const QString &columna) const { return lista->valor(filaActual(), columna); }

void TfmCola::NotificacionTimer() {
    if (filtro_ == 0 && lista->rowCount() > 0)
        lblNuevo->setVisible(!lblNuevo->isVisible());
    else
        lblNuevo->hide();
}

void TfmCola::PanelClick() { pnGrupo->setVisible(!pnGrupo->isVisible()); }

bool TfmCola::actualizar(const QString &sql, const db::Parametros &parametros, const std::function<void()> &enLaMisma) {
    bool hecho = false;
    try {
        db::Transaccion t(tdm_.Velmar());
        hecho = tdm_.Velmar().modificar(sql, parametros) > 0;
        if (hecho && enLaMisma) enLaMisma();
        t.confirmar();
    } catch (const db::ErrorBaseDatos &e) {
        // Rolled back before the message.
        Mensajes::error(e.mensajeServidor().isEmpty() ? e.mensaje() : e.mensajeServidor());
        return false;
    }
    if (hecho) return true;
    Mensajes::informacion(QStringLiteral("El documento no fue modificado: ya no está pendiente o fue anulado."));
    return false;
}

std::vector<ColumnaLista> TfmCola::columnasDeOrdenes() {
    return {{QStringLiteral("IdCompania"), {}},
            {QStringLiteral("IdSucursal"), {}},
            {QStringLiteral("IdDocumento"), {}},
            {QStringLiteral("IdOrden"), {}},
            {QStringLiteral("SucursalNombre"), QStringLiteral("Sucursal")},
            {QStringLiteral("Fecha"), {}},
            {QStringLiteral("Numero"), QStringLiteral("Numero")},
            {QStringLiteral("IdContacto"), QStringLiteral("Cliente")},
            {QStringLiteral("ContactoNombre"), QStringLiteral("Nombre")},
            {QStringLiteral("Referencia"), QStringLiteral("Ref.")},
            {QStringLiteral("TotalGeneral"), QStringLiteral("Total"), QStringLiteral("#,##0.00")},
            {QStringLiteral("IdVendedor"), {}},
            {QStringLiteral("VendedorNombre"), QStringLiteral("Vendedor")},
            {QStringLiteral("MobileIdLink"), QStringLiteral("Ref. Mobile")},
            {QStringLiteral("ModificadoPor"), {}},
            {QStringLiteral("ModificadoEn"), {}}};
}

TfmCola::Filtro TfmCola::filtroDeOrdenes(const QString &boton, const QString &etiqueta, int idDocumento,
                                         const QString &status, bool soloSucursal) const {
    Filtro f{boton,
             etiqueta,
             QStringLiteral(
                 "SELECT o.IdCompania, o.IdSucursal, o.IdDocumento, o.IdOrden, s.SucursalNombre, o.Fecha, o.Numero, "
                 "o.IdContacto, o.ContactoNombre, o.Referencia, o.TotalGeneral, o.IdVendedor, v.VendedorNombre, "
                 "o.MobileIdLink, o.ModificadoPor, o.ModificadoEn FROM Ordenes o INNER JOIN Sucursales s ON "
                 "s.IdCompania = o.IdCompania AND s.IdSucursal = o.IdSucursal LEFT JOIN Vendedores v ON "
                 "v.IdCompania = o.IdCompania AND v.IdVendedor = o.IdVendedor WHERE o.IdCompania = :c AND "
                 "o.IdDocumento = :d AND o.Status = :st AND s.RequiereAprobacionEnOrdenesDeVenta = 1"),
             {{"c", tdm_.Sesion.IdCompania}, {"d", idDocumento}, {"st", status}}};
    if (soloSucursal) {
        f.select += QStringLiteral(" AND o.IdSucursal = :s");
        f.parametros.emplace_back("s", tdm_.Sesion.IdSucursal);
    }
    return f;
}

bool TfmCola::marcarOrden(const QString &status, const QString &condicion) {
    return actualizar(QStringLiteral("UPDATE Ordenes SET Status = :st, ModificadoPor = :u, ModificadoEn = :f WHERE "
                                     "IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND IdOrden = :o AND ") +
                          condicion,
                      {{"st", status},
                       {"u", tdm_.Sesion.Usuario},
                       {"f", tdm_.FechaHoraServidor()},
                       {"c", valorActual(QStringLiteral("IdCompania"))},
                       {"s", valorActual(QStringLiteral("IdSucursal"))},
                       {"d", valorActual(QStringLiteral("IdDocumento"))},
                       {"o", valorActual(QStringLiteral("IdOrden"))}});
}

} // namespace velmar
