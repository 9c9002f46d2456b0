/*
 * Sets up a catalogue over the VentasPerdidas table: a descriptor gives the base its columns, key
 * and defaults, and the constructor binds its own editors to the same record through dsDatos. The
 * searches write to qrDatos rather than to the boxes. A product code goes through leerProducto,
 * which finds it or opens the search, and ends in ponerProducto. That method also updates
 * codigoAlEntrar_, which eventFilter compares with the box to decide whether leaving it needs a
 * lookup.
 */
#include "TfmVentasPerdidas.h"

#include "CajaFecha.h"
#include "CajaNumero.h"
#include "LimiteDeCaracteres.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgBuscarProducto.h"

#include <QEvent>
#include <QFocusEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableView>
#include <QTimer>
#include <QToolButton>

namespace velmar {

namespace {
using T = Campo::Tipo;

DescriptorCatalogo descriptorVentasPerdidas() {
    DescriptorCatalogo d;
    d.clase = QStringLiteral("TfmVentasPerdidas");
    d.titulo = QStringLiteral("Ventas Perdidas");
    d.id = d.favoritos = TfmVentasPerdidas::IdVentana;
    d.modulo = 3; // Ventas
    d.derechoEditar = d.derechoBorrar = 24;
    d.filtro = FiltroCompania::CompaniaSucursal;
    d.tabla = QStringLiteral("VentasPerdidas");
    Campo cantidad(QStringLiteral("Cantidad"), T::Dinero);
    cantidad.formato = QStringLiteral("#,##0");
    // The window lays out its own editors; the list shows the first seven columns.
    for (Campo c :
         {Campo(QStringLiteral("Fecha"), T::Fecha),
          Campo(QStringLiteral("IdContacto"), T::Texto, QStringLiteral("Cliente")),
          Campo(QStringLiteral("ContactoNombre"), T::Texto, QStringLiteral("Nombre")),
          Campo(QStringLiteral("IdProducto"), T::Texto, QStringLiteral("Producto")),
          Campo(QStringLiteral("ProductoNombre"), T::Texto, QStringLiteral("Nombre")), cantidad,
          Campo(QStringLiteral("Comentario")), Campo(QStringLiteral("IdCompania"), T::Entero),
          Campo(QStringLiteral("IdSucursal"), T::Entero), Campo(QStringLiteral("IdRegistro"), T::Entero, {}, true)})
        d.campos.push_back({c, CampoCatalogo::Editor::Ninguno});
    d.columnaClave = QStringLiteral("IdRegistro");
    d.regla = ReglaClave::Identidad;
    d.campoFechaServidor = QStringLiteral("Fecha");
    // A new record starts with a quantity of 1.
    d.defectos = {{QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(1))}};
    d.orden = QStringLiteral("Fecha");
    return d;
}

QToolButton *botonDeBusqueda(QWidget *padre) {
    auto *b = new QToolButton(padre);
    b->setText(QStringLiteral("..."));
    return b;
}
} // namespace

TfmVentasPerdidas::TfmVentasPerdidas(TDM &tdm, QWidget *padre) : TfmCatalogo(tdm, descriptorVentasPerdidas(), padre) {
    resize(375, 450);
    // Columns 0 to 6, Fecha to Comentario, stay visible; 7 to 9 hold company, branch and key and
    // are hidden. A field added before Comentario in the descriptor shifts this limit.
    for (int i = 7; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, true);
    dbFecha = new CajaFecha(tdm.FechaServidor(), tsDatos);
    dbClienteCodigo = new QLineEdit(tsDatos);
    limitarCaracteres(dbClienteCodigo, 10);
    dbClienteNombre = new QLineEdit(tsDatos);
    limitarCaracteres(dbClienteNombre, 50);
    dbProductoCodigo = new QLineEdit(tsDatos);
    limitarCaracteres(dbProductoCodigo, 20);
    dbProductoNombre = new QLineEdit(tsDatos);
    limitarCaracteres(dbProductoNombre, 50);
    dbCantidad = new CajaNumero(0, tsDatos);
    dbCantidad->setFormato(QStringLiteral("#,##0"));
    dbCantidad->setTitulo(QStringLiteral("Cantidad"));
    // A count of units, kept in a money field: no fraction.
    dbCantidad->setEntero(true);
    dbComentario = new QPlainTextEdit(tsDatos);
    sbClienteCodigo = botonDeBusqueda(tsDatos);
    sbClienteNombre = botonDeBusqueda(tsDatos);
    sbProductoCodigo = botonDeBusqueda(tsDatos);
    sbProductoNombre = botonDeBusqueda(tsDatos);
    dsDatos->enlazar(dbFecha, QStringLiteral("Fecha"));
    dsDatos->enlazar(dbClienteCodigo, QStringLiteral("IdContacto"));
    dsDatos->enlazar(dbClienteNombre, QStringLiteral("ContactoNombre"));
    dsDatos->enlazar(dbProductoCodigo, QStringLiteral("IdProducto"));
    dsDatos->enlazar(dbProductoNombre, QStringLiteral("ProductoNombre"));
    dsDatos->enlazar(dbCantidad, QStringLiteral("Cantidad"));
    dsDatos->enlazar(dbComentario, QStringLiteral("Comentario"));
    QFormLayout *f = formulario();
    // The row layout is made without a parent; the form takes ownership of it in addRow. Box and
    // button already belong to tsDatos.
    const auto conBoton = [](QLineEdit *caja, QToolButton *boton) {
        auto *fila = new QHBoxLayout;
        fila->addWidget(caja);
        fila->addWidget(boton);
        return fila;
    };
    f->addRow(QStringLiteral("Fecha"), dbFecha);
    f->addRow(new QLabel(QStringLiteral("Cliente"), tsDatos));
    f->addRow(QStringLiteral("Código:"), conBoton(dbClienteCodigo, sbClienteCodigo));
    f->addRow(QStringLiteral("Nombre:"), conBoton(dbClienteNombre, sbClienteNombre));
    f->addRow(new QLabel(QStringLiteral("Producto"), tsDatos));
    f->addRow(QStringLiteral("Código:"), conBoton(dbProductoCodigo, sbProductoCodigo));
    f->addRow(QStringLiteral("Nombre:"), conBoton(dbProductoNombre, sbProductoNombre));
    f->addRow(QStringLiteral("Cantidad:"), dbCantidad);
    f->addRow(QStringLiteral("Comentario:"), dbComentario);
    connect(sbClienteCodigo, &QToolButton::clicked, this, [this] { BuscarCliente(0); });
    connect(sbClienteNombre, &QToolButton::clicked, this, [this] { BuscarCliente(1); });
    connect(sbProductoCodigo, &QToolButton::clicked, this, [this] { BuscarProducto(0); });
    connect(sbProductoNombre, &QToolButton::clicked, this, [this] { BuscarProducto(1); });
}

void TfmVentasPerdidas::showEvent(QShowEvent *evento) {
    TfmCatalogo::showEvent(evento);
    // exchange clears the flag and returns its old value, so the first show goes on to open a
    // record and later shows of the same window stop here.
    if (!std::exchange(primeraVez_, false)) return;
    // The window is for writing down a lost sale as it happens.
    dxNuevoClick();
    // After the frame has given the focus to its first box.
    QTimer::singleShot(0, this, [this] {
        // The mode is asked again because this runs from the event loop, when the new record may
        // no longer be open. With this window as the timer's context, nothing runs if the window
        // has been destroyed by then.
        if (modo() == Modo::Agrega) dbComentario->setFocus();
    });
}

// The text in the box that matches Modo starts the search. Code and name are both written from the
// one result, so they cannot come from different customers; a search that returns none sets both
// to null.
void TfmVentasPerdidas::BuscarCliente(int Modo) {
    if (!qrDatos->editando()) return;
    const auto c = buscarCliente(tdm_, this, Modo, (Modo == 0 ? dbClienteCodigo : dbClienteNombre)->text());
    qrDatos->setValor(QStringLiteral("IdContacto"), c ? QVariant(c->IdCliente) : QVariant());
    qrDatos->setValor(QStringLiteral("ContactoNombre"), c ? QVariant(c->ClienteNombre) : QVariant());
}

void TfmVentasPerdidas::BuscarProducto(int Modo) {
    if (!qrDatos->editando()) return;
    TfmDlgBuscarProducto dlg(tdm_, this);
    dlg.Buscar(Modo, (Modo == 0 ? dbProductoCodigo : dbProductoNombre)->text(), true, QString(), false, QString(),
               QString());
    // A dialog left without a product clears both the code and the name.
    if (dlg.IdProducto.isEmpty()) return ponerProducto({}, {});
    qrDatos->setValor(QStringLiteral("IdProducto"), dlg.IdProducto);
    // The name is read again by code instead of being taken from the dialog. If the session
    // company has no such product, leerProducto opens the search once more, until a product is
    // found or the dialog returns none.
    leerProducto(dlg.IdProducto);
}

void TfmVentasPerdidas::dbProductoCodigoExit() {
    // In Busca mode a typed code triggers neither the lookup nor the search dialog.
    if (!qrDatos->editando() || modo() == Modo::Busca) return;
    leerProducto(dbProductoCodigo->text());
}

void TfmVentasPerdidas::leerProducto(const QString &codigo) {
    // Without this, leaving an emptied box would find no product and open the search.
    if (codigo.isEmpty()) return;
    const auto fila = tdm_.Velmar().primeraFila(QStringLiteral("SELECT IdProducto, NombreDeVenta FROM Productos WHERE "
                                                               "IdCompania = :c AND IdProducto = :p"),
                                                {{"c", tdm_.Sesion.IdCompania}, {"p", codigo}});
    // An unknown code is not kept silently: the search by code opens, and its result replaces what
    // was typed.
    if (!fila) return BuscarProducto(0);
    ponerProducto(fila->value(0).toString(), fila->value(1).toString());
}

void TfmVentasPerdidas::ponerProducto(const QString &codigo, const QString &nombre) {
    // Needed because focus coming back from a dialog does not refresh codigoAlEntrar_ in
    // eventFilter. If the box held A1 and the search put B2, leaving it compares B2 with B2 and
    // looks nothing up; with A1 still remembered it would query again.
    codigoAlEntrar_ = codigo;
    qrDatos->setValor(QStringLiteral("IdProducto"), codigo.isEmpty() ? QVariant() : QVariant(codigo));
    qrDatos->setValor(QStringLiteral("ProductoNombre"), nombre.isEmpty() ? QVariant() : QVariant(nombre));
}

// Turns focus changes of the product code box into a lookup when its text has changed. The event
// is passed on to the base in every case, so nothing is consumed here.
bool TfmVentasPerdidas::eventFilter(QObject *objeto, QEvent *evento) {
    // Entered and left by the user, not by a dialog or menu coming up over the window.
    const auto porElUsuario = [evento] {
        // The cast is valid only for focus events, so the conditions below test the event type
        // before they call this.
        const Qt::FocusReason r = static_cast<QFocusEvent *>(evento)->reason();
        return r != Qt::ActiveWindowFocusReason && r != Qt::PopupFocusReason;
    };
    if (!dbProductoCodigo) return TfmCatalogo::eventFilter(objeto, evento);
    if (objeto == dbProductoCodigo && evento->type() == QEvent::FocusIn && porElUsuario())
        codigoAlEntrar_ = dbProductoCodigo->text();
    if (objeto == dbProductoCodigo && evento->type() == QEvent::FocusOut && porElUsuario() &&
        dbProductoCodigo->text() != codigoAlEntrar_)
        dbProductoCodigoExit();
    return TfmCatalogo::eventFilter(objeto, evento);
}

} // namespace velmar
