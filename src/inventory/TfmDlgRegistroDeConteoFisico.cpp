/*
 * Captures physical counts product by product and launches the operations around a count, leaving
 * the stored data to ConteoFisico. A typed code or bar code is resolved when focus leaves its box
 * or when saving; if it does not match exactly one product, the search dialog opens and its choice
 * is looked up again. The flag codigoEscrito_ ties these paths together by marking a typed code
 * that is still unresolved. Saving clears the entry fields for the next product. The remaining
 * actions start a count, preview its list or pass it to an exit adjustment, and a small second
 * dialog picks the warehouse for a new count.
 */
#include "TfmDlgRegistroDeConteoFisico.h"

#include "ConteoFisico.h"
#include "DocumentoPaginado.h"
#include "ImpresionDocumento.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"
#include "TfmAjusteDeSalida.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgMisFavoritos.h"
#include "TfmMain.h"

#include <QAction>
#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QVBoxLayout>
#include <array>

namespace velmar {

namespace {

// The session company's active warehouses by name, the session's warehouse current.
void llenarAlmacenes(TDM &tdm, QComboBox &lista) {
    // The name is what the list shows and the IdAlmacen travels as item data, which is what
    // callers read through currentData.
    tdm.Velmar().recorrer(QStringLiteral("SELECT IdAlmacen, AlmacenNombre FROM Almacenes WHERE IdCompania = :c AND "
                                         "Activo = 1 ORDER BY AlmacenNombre"),
                          {{"c", tdm.Sesion.IdCompania}},
                          [&lista](const QSqlQuery &q) { lista.addItem(q.value(1).toString(), q.value(0)); });
    // findData gives -1 when the session's warehouse is not in the list, for instance because it
    // is inactive; max turns that into 0, the first warehouse.
    lista.setCurrentIndex(std::max(0, lista.findData(tdm.Sesion.IdAlmacen.trimmed())));
}

// The toolbar owns the action it creates, so the windows only keep a pointer to it.
QAction *accion(QToolBar *barra, const char *nombre, const QString &texto) {
    QAction *a = barra->addAction(texto);
    a->setObjectName(QLatin1String(nombre));
    return a;
}

} // namespace

TfmDlgRegistroDeConteoFisico::TfmDlgRegistroDeConteoFisico(TDM &tdm, QWidget *padre) : QWidget(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmDlgRegistroDeConteoFisico"));
    setWindowTitle(QStringLiteral("Registro de conteo físico"));
    // Closing destroys the window, so pointers to it must not be kept past that moment.
    setAttribute(Qt::WA_DeleteOnClose);
    auto *caja = new QVBoxLayout(this);
    dxBarMenu = new QToolBar(this);
    caja->addWidget(dxBarMenu);
    dxGrabar = accion(dxBarMenu, "dxGrabar", QStringLiteral("Grabar"));
    dxGrabar->setToolTip(QStringLiteral("Grabar    F9"));
    dxCancelar = accion(dxBarMenu, "dxCancelar", QStringLiteral("Cancelar"));
    dxReporte = accion(dxBarMenu, "dxReporte", QStringLiteral("Todos"));
    dxDif = accion(dxBarMenu, "dxDif", QStringLiteral("Diferencias"));
    dxAjustar = accion(dxBarMenu, "dxAjustar", QStringLiteral("Ajustar"));
    // Two actions share one caption: dxIniciarConteo asks for a warehouse in TfmDlgIniciarConteo,
    // while dxInicioDeConteo starts the count without naming one.
    dxIniciarConteo = accion(dxBarMenu, "dxIniciarConteo", QStringLiteral("Iniciar Conteo"));
    dxInicioDeConteo = accion(dxBarMenu, "dxInicioDeConteo", QStringLiteral("Iniciar Conteo"));
    dxMisFavoritos = accion(dxBarMenu, "dxMisFavoritos", QStringLiteral("Mis Favoritos"));
    connect(dxReporte, &QAction::triggered, this, [this] { dxReporteClick(); });
    connect(dxDif, &QAction::triggered, this, [this] { dxDifClick(); });
    connect(dxMisFavoritos, &QAction::triggered, this, [this] { dxMisFavoritosClick(); });
    connect(dxGrabar, &QAction::triggered, this, [this] { dxGrabarClick(); });
    // Cancelling only empties the entry fields; the window stays open.
    connect(dxCancelar, &QAction::triggered, this, [this] { LimpiarCaptura(); });
    connect(dxAjustar, &QAction::triggered, this, [this] { dxAjustarClick(); });
    connect(dxIniciarConteo, &QAction::triggered, this, [this] { dxIniciarConteoClick(); });
    connect(dxInicioDeConteo, &QAction::triggered, this, [this] { dxInicioDeConteoClick(); });
    // Starting every company's count is for those who keep the companies.
    const TfmMain *m = TfmMain::instance();
    const QAction *companias = m ? m->Accion(QStringLiteral("acSisCompania")) : nullptr;
    // Decided once, while the window is built. With no main window or no such action, the button
    // stays disabled.
    dxInicioDeConteo->setEnabled(companias && companias->isEnabled());

    auto *titulo = new QLabel(QStringLiteral("Registro de Conteo Físico"), this);
    titulo->setObjectName(QStringLiteral("lblTitulo"));
    caja->addWidget(titulo);
    auto *forma = new QFormLayout;
    cmbAlmacen = new QComboBox(this);
    cmbAlmacen->setObjectName(QStringLiteral("cmbAlmacen"));
    llenarAlmacenes(tdm_, *cmbAlmacen);
    forma->addRow(QStringLiteral("Almacén:"), cmbAlmacen);
    auto *producto = new QGroupBox(QStringLiteral("Producto"), this);
    auto *formaProducto = new QFormLayout(producto);
    cmbIdProducto = new QLineEdit(this);
    cmbIdProducto->setObjectName(QStringLiteral("cmbIdProducto"));
    cmbProductoNombre = new QLineEdit(this);
    cmbProductoNombre->setObjectName(QStringLiteral("cmbProductoNombre"));
    formaProducto->addRow(QStringLiteral("Código:"), cmbIdProducto);
    formaProducto->addRow(QStringLiteral("Nombre:"), cmbProductoNombre);
    forma->addRow(producto);
    seCantidad = new QLineEdit(QStringLiteral("0"), this);
    seCantidad->setObjectName(QStringLiteral("seCantidad"));
    forma->addRow(QStringLiteral("Cantidad:"), seCantidad);
    cmbUnidad = new QComboBox(this);
    cmbUnidad->setObjectName(QStringLiteral("cmbUnidad"));
    // Being editable, the box can show a product's base unit even when that unit is not among the
    // active ones listed.
    cmbUnidad->setEditable(true);
    tdm_.Velmar().recorrer(QStringLiteral("SELECT IdProductoUnidad FROM ProductosUnidades WHERE IdCompania = :c AND "
                                          "Activo = 1 ORDER BY IdProductoUnidad"),
                           {{"c", tdm_.Sesion.IdCompania}},
                           [this](const QSqlQuery &q) { cmbUnidad->addItem(q.value(0).toString()); });
    cmbUnidad->setCurrentText(QStringLiteral("Unidad"));
    forma->addRow(QStringLiteral("Unidad:"), cmbUnidad);
    cmdSumar = new QRadioButton(QStringLiteral("Sumar"), this);
    cmdSumar->setObjectName(QStringLiteral("cmdSumar"));
    cmdSumar->setChecked(true);
    cmdReemplazar = new QRadioButton(QStringLiteral("Reemplazar"), this);
    cmdReemplazar->setObjectName(QStringLiteral("cmdReemplazar"));
    forma->addRow(cmdSumar, cmdReemplazar);
    caja->addLayout(forma);
    caja->addStretch();
    for (QWidget *w : std::initializer_list<QWidget *>{cmbIdProducto, cmbProductoNombre, seCantidad, cmbUnidad})
        w->installEventFilter(this);
    // textEdited fires for typing but not for setText, so codes written by the look-up or the
    // search do not mark the box as pending.
    connect(cmbIdProducto, &QLineEdit::textEdited, this, [this] { codigoEscrito_ = true; });
}

// Resolves the product when the code or name box loses focus. Losses caused by a popup or by
// switching windows are ignored, so opening a context menu or another window does not start a
// look-up on half-typed text.
bool TfmDlgRegistroDeConteoFisico::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::FocusOut && static_cast<QFocusEvent *>(evento)->reason() != Qt::PopupFocusReason &&
        static_cast<QFocusEvent *>(evento)->reason() != Qt::ActiveWindowFocusReason) {
        // The flag is cleared before the look-up runs, so another loss of focus does not repeat it
        // for the same typing.
        if (objeto == cmbIdProducto && std::exchange(codigoEscrito_, false)) CargarProducto();
        // The name starts a search only while the code is blank; once a product is loaded, passing
        // through this box does nothing.
        if (objeto == cmbProductoNombre && cmbIdProducto->text().trimmed().isEmpty() &&
            !cmbProductoNombre->text().trimmed().isEmpty())
            BuscarProducto(2);
    }
    // The event is only observed: the base result lets the box go on handling its own loss of
    // focus.
    return QWidget::eventFilter(objeto, evento);
}

void TfmDlgRegistroDeConteoFisico::keyPressEvent(QKeyEvent *evento) {
    switch (evento->key()) {
    case Qt::Key_F9:
        return dxGrabarClick();
    case Qt::Key_Escape:
        // Escape works in two steps: with a code entered it clears the fields, and with the code
        // box empty it closes the window. Inside an MDI area the subwindow frame is closed,
        // otherwise the widget itself.
        if (cmbIdProducto->text().isEmpty()) {
            if (auto *marco = qobject_cast<QMdiSubWindow *>(parentWidget())) return void(marco->close());
            return void(close());
        }
        return LimpiarCaptura();
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter moves on to the next field, so a count can be entered from the keyboard without
        // Tab.
        focusNextChild();
        return;
    default:
        QWidget::keyPressEvent(evento);
    }
}

// Resolves the code box to one product and fills name and base unit from it. The text is trimmed
// only to test for blank.
void TfmDlgRegistroDeConteoFisico::CargarProducto() {
    // Looked up as it stands: a code the search handed back is the stored key exactly.
    const QString codigo = cmbIdProducto->text();
    if (codigo.trimmed().isEmpty()) return;
    std::vector<std::array<QString, 3>> filas;
    tdm_.Velmar().recorrer(QStringLiteral("SELECT IdProducto, NombreDeVenta, IdProductoUnidadBase FROM Productos WHERE "
                                          "IdCompania = :c AND (IdProducto = :p OR (:b <> '' AND UPCCode = :b2))"),
                           {{"c", tdm_.Sesion.IdCompania}, {"p", codigo}, {"b", codigo}, {"b2", codigo}},
                           [&filas](const QSqlQuery &q) {
                               filas.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString()});
                           });
    // Zero rows and several rows are treated alike. Two rows can appear when the text is one
    // product's code and another's bar code; the user then chooses in the search.
    if (filas.size() != 1) return BuscarProducto(0);
    // After a bar code was typed, this replaces it with the product's own code, which is what gets
    // saved.
    cmbIdProducto->setText(filas.front()[0]);
    cmbProductoNombre->setText(filas.front()[1]);
    cmbUnidad->setCurrentText(filas.front()[2]);
}

// Mode 0 searches with the text of the code box, any other mode with the name.
void TfmDlgRegistroDeConteoFisico::BuscarProducto(int Modo) {
    TfmDlgBuscarProducto d(tdm_, this);
    d.Buscar(Modo, (Modo == 0 ? cmbIdProducto : cmbProductoNombre)->text(), true, QString(), true, QString(),
             QString());
    // The result is written even when empty, so a search that returns no product leaves the code
    // blank and nothing is loaded.
    cmbIdProducto->setText(d.IdProducto);
    codigoEscrito_ = false;
    if (!d.IdProducto.isEmpty()) CargarProducto();
}

// The warehouse and the add or replace choice are kept on purpose of a run of entries: only the
// product, quantity and unit go back to their starting values, and the focus returns to the code.
void TfmDlgRegistroDeConteoFisico::LimpiarCaptura() {
    cmbIdProducto->clear();
    cmbProductoNombre->clear();
    seCantidad->setText(QStringLiteral("0"));
    cmbUnidad->setCurrentText(QStringLiteral("Unidad"));
    codigoEscrito_ = false;
    cmbIdProducto->setFocus();
}

void TfmDlgRegistroDeConteoFisico::dxGrabarClick() {
    // F9 can arrive with the focus still in the code box, before eventFilter has resolved what was
    // typed, so a pending code is looked up here first.
    if (std::exchange(codigoEscrito_, false)) CargarProducto();
    const auto rechazo =
        ConteoFisico(tdm_.Velmar(), tdm_.Sesion)
            .registrar(cmbAlmacen->currentData().toString(), cmbIdProducto->text(), cmbUnidad->currentText().trimmed(),
                       seCantidad->text(),
                       cmdSumar->isChecked() ? ConteoFisico::Modo::Sumar : ConteoFisico::Modo::Reemplazar);
    // A refusal comes back as a message; the fields are left as they were so the entry can be
    // corrected and saved again.
    if (rechazo) return Mensajes::advertencia(*rechazo);
    LimpiarCaptura();
}

void TfmDlgRegistroDeConteoFisico::dxInicioDeConteoClick() {
    // The second question is asked only after a yes to the first, and a no to either leaves the
    // current count untouched.
    if (!Mensajes::confirmar(QStringLiteral("Seguro desea iniciar el conteo?")) ||
        !Mensajes::confirmar(QStringLiteral("Este proceso eliminará cualquier conteo en progreso e iniciará la \r\n"
                                            "captura de las existencias actuales.\r\n\r\nDesea proceder?")))
        return;
    // nullopt names no warehouse, unlike the call in TfmDlgIniciarConteo, which passes the chosen
    // one.
    ConteoFisico(tdm_.Velmar(), tdm_.Sesion).iniciar(std::nullopt);
}

void TfmDlgRegistroDeConteoFisico::dxIniciarConteoClick() {
    if (!Mensajes::confirmar(
            QStringLiteral("Seguro desea iniciar el conteo?\r\n\r\nAl iniciar el conteo se realizará un corte del "
                           "inventario con las \r\nexistencias actuales, y se eliminará cualquier inventario que haya "
                           "\r\nsido iniciado para registrar de conteo.")))
        return;
    TfmDlgIniciarConteo d(tdm_, this);
    // Confirming above starts nothing yet; the count begins only when Procesar is pressed in this
    // dialog.
    d.Mostrar();
}

// Hands the count to the exit adjustment window. The steps depend on each other: the window must
// open, be found, and accept cancelling what it holds before the import flag is set and the count
// is loaded. If one of them fails, this window stays open; it closes only after the load.
void TfmDlgRegistroDeConteoFisico::dxAjustarClick() {
    if (!Mensajes::confirmar(QStringLiteral("Seguro desea ajustar el conteo?"))) return;
    TfmMain *m = TfmMain::instance();
    if (!m || !m->EjecutarAccion(QStringLiteral("acInvAjusteDeSalida"))) return;
    auto *salida = qobject_cast<TfmAjusteDeSalida *>(m->Instancia(QStringLiteral("TfmAjusteDeSalida")));
    if (!salida || !salida->sbCancelarClick()) return;
    salida->ImportarConteo = true;
    salida->CargarConteoFisico();
    if (auto *marco = qobject_cast<QMdiSubWindow *>(parentWidget()))
        marco->close();
    else
        close();
}

void TfmDlgRegistroDeConteoFisico::mostrarListado(bool soloDiferencias) {
    // The document below holds a pointer to these rows, so they must stay alive until it has been
    // paginated.
    FilasEnMemoria filas = ConteoFisico(tdm_.Velmar(), tdm_.Sesion).listado(soloDiferencias);
    DocumentoAImprimir d;
    d.ventana = QStringLiteral("fmDlgRegistroDeConteoFisico");
    d.informe = QStringLiteral("ppDatos");
    d.incorporado = ConteoFisico::disenoListado();
    d.lineas = &filas;
    d.titulo = windowTitle();
    const auto paginas = ImpresionDocumento(tdm_).paginar(d);
    SalidaReal().vistaPreliminar(*paginas, windowTitle());
}

void TfmDlgRegistroDeConteoFisico::dxMisFavoritosClick() {
    TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Otros"), 309, windowTitle());
}

// Shares llenarAlmacenes with the capture window, so both offer the same warehouses and start on
// the same one.
TfmDlgIniciarConteo::TfmDlgIniciarConteo(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmDlgIniciarConteo"));
    setWindowTitle(QStringLiteral("Inicio de Conteo"));
    auto *caja = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    dxProcesar = accion(barra, "dxProcesar", QStringLiteral("Procesar"));
    connect(dxProcesar, &QAction::triggered, this, [this] { dxProcesarClick(); });
    caja->addWidget(barra);
    auto *forma = new QFormLayout;
    cmbAlmacen = new QComboBox(this);
    cmbAlmacen->setObjectName(QStringLiteral("cmbAlmacen"));
    llenarAlmacenes(tdm_, *cmbAlmacen);
    forma->addRow(QStringLiteral("Almacén:"), cmbAlmacen);
    caja->addLayout(forma);
}

int TfmDlgIniciarConteo::Mostrar() { return Mensajes::ejecutar(*this); }

void TfmDlgIniciarConteo::dxProcesarClick() {
    // Should iniciar throw, the success message and accept are skipped and the dialog is not
    // closed as done.
    ConteoFisico(tdm_.Velmar(), tdm_.Sesion).iniciar(cmbAlmacen->currentData().toString());
    Mensajes::informacion(QStringLiteral("El conteo fue iniciado exitosamente!"));
    accept();
}

} // namespace velmar
