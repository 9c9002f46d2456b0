/*
 * Fills a tree with the customers that match a category, sub-category, e-mail and fax filter, then
 * prints letters, mails them, mails a quotation or opens a charge dialog for them. The list itself
 * lives in dlgEmail->dxClientes; the tree is a view of it that mostrarLista builds anew after each
 * action, with every customer row carrying its index into the list. Tick marks go back the other
 * way through tomarMarcas, which the actions call before working on the list, since a rebuild
 * would otherwise drop marks set by hand. The constructor reads only the categories; customers are
 * read by RefrescarClick.
 */
#include "TfmMasivoDeClientes.h"

#include "ArchivoDiseno.h"
#include "ClientesMasivos.h"
#include "Disenadores.h"
#include "EtiquetaVecina.h"
#include "FiltroBorrable.h"
#include "FuenteDatos.h"
#include "Impresion.h"
#include "Informe.h"
#include "Mensajes.h"
#include "RegistroVentanas.h"
#include "TDM.h"
#include "TfmDlgEmailAll.h"
#include "TfmDlgFiltro.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialog>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <memory>

namespace velmar {

// Handed to the mail dialog while a window is being built, so it has to be set before the first
// window opens.
std::function<std::unique_ptr<DocumentoImpreso>(int, const QString &)> TfmMasivoDeClientes::imprimirCotizacion;

namespace {
// Item role that holds a customer's index in dxClientes. Category and sub-category nodes never get
// it, which is how tomarMarcas tells them from customers.
constexpr int RolFila = Qt::UserRole;
// IdDocumento of a quotation. The lookup by number, the parameter dialog and the finder are all
// given this value, so they look at the same kind of document.
constexpr int DocumentoCotizacion = 16;

} // namespace

TfmMasivoDeClientes::TfmMasivoDeClientes(TDM &tdm, QWidget *padre) : QWidget(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmMasivoDeClientes"));
    setWindowTitle(QStringLiteral("Masivo de clientes"));
    // Closing the window destroys it, and with it the child mail dialog and the customer list that
    // dialog holds.
    setAttribute(Qt::WA_DeleteOnClose);
    dlgEmail = new TfmDlgEmailAll(tdm, this);
    dlgEmail->imprimirCotizacion = imprimirCotizacion;
    // Kept as a replaceable function so ImprimirClick only decides whether the print dialog is
    // wanted; true asks the user, false goes to the default printer.
    imprimirCarta = [this](const DocumentoImpreso &d, bool conDialogo) {
        return conDialogo ? imprimirConDialogo(d, this) : imprimirEnPredeterminada(d);
    };

    cbCategoria = new QComboBox(this);
    cbSubCategoria = new QComboBox(this);
    // Both boxes accept free text, and the filter reads their text rather than the chosen entry,
    // so a typed value counts even when it is not in the list.
    for (QComboBox *c : {cbCategoria, cbSubCategoria}) {
        c->setEditable(true);
        hacerBorrable(*c);
    }
    QSqlQuery q = tdm.Velmar().ejecutar(QStringLiteral("SELECT IdClienteCategoria, ClienteCategoriaNombre FROM "
                                                       "ClientesCategorias WHERE IdCompania = :c ORDER BY "
                                                       "ClienteCategoriaNombre"),
                                        {{"c", tdm.Sesion.IdCompania}});
    // The category id travels as item data; leerSubCategorias binds it as the key of its own
    // query.
    while (q.next())
        cbCategoria->addItem(q.value(1).toString(), q.value(0));
    // Adding the first entry to an empty box selects it. The selection is undone here, before the
    // signal is connected, so the window starts with no category and no sub-category query runs.
    cbCategoria->setCurrentIndex(-1);
    connect(cbCategoria, &QComboBox::currentIndexChanged, this, [this] { leerSubCategorias(); });
    ckEmail = new QCheckBox(QStringLiteral("Solo clientes con Email"), this);
    ckFax = new QCheckBox(QStringLiteral("Solo clientes con Fax"), this);
    btRefrescar = new QPushButton(QStringLiteral("Refrescar"), this);
    btRefrescar->setShortcut(Qt::Key_Insert);
    btImprimir = new QPushButton(QStringLiteral("Impresión o Fax"), this);
    btDisenar = new QPushButton(QStringLiteral("Disenar impresión o Fax"), this);
    btEmail = new QPushButton(QStringLiteral("Email"), this);
    btCotizacion = new QPushButton(QStringLiteral("Cotización"), this);
    btCargo = new QPushButton(QStringLiteral("Cargo a balance $"), this);
    ckTodos = new QCheckBox(this);
    ckTodos->setChecked(true);
    btExpandir = new QPushButton(QStringLiteral("+"), this);
    btContraer = new QPushButton(QStringLiteral("-"), this);
    tvClientes = new QTreeWidget(this);
    // The column order must match the strings mostrarLista puts in each customer row; Procesado is
    // its last one and shows Enviado.
    tvClientes->setHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Contacto"),
                                 QStringLiteral("Fax"), QStringLiteral("Email"), QStringLiteral("Procesado")});

    auto *filtros = new QGridLayout;
    filtros->addWidget(new EtiquetaVecina(QStringLiteral("Categoría:"), 201, this), 0, 0);
    filtros->addWidget(cbCategoria, 0, 1);
    filtros->addWidget(new EtiquetaVecina(QStringLiteral("Sub-Categoría:"), 223, this), 1, 0);
    filtros->addWidget(cbSubCategoria, 1, 1);
    filtros->addWidget(ckEmail, 0, 2);
    filtros->addWidget(ckFax, 1, 2);
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {btRefrescar, btImprimir, btDisenar, btEmail, btCotizacion, btCargo})
        botones->addWidget(b);
    botones->addStretch();
    auto *grilla = new QHBoxLayout;
    grilla->addWidget(ckTodos);
    grilla->addWidget(btExpandir);
    grilla->addWidget(btContraer);
    grilla->addStretch();
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(filtros);
    todo->addLayout(botones);
    todo->addLayout(grilla);
    todo->addWidget(tvClientes);

    connect(btRefrescar, &QPushButton::clicked, this, [this] { RefrescarClick(); });
    connect(btImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    connect(btDisenar, &QPushButton::clicked, this, [this] {
        // The window's object name and ppCarta identify the design; ImprimirClick builds its path
        // from the same two, so changing either in one place alone would separate the edited
        // design from the printed one.
        Disenadores::Disenar(tdm_, objectName(), {QStringLiteral("ppCarta"), disenoCartaClientes});
    });
    connect(btEmail, &QPushButton::clicked, this, [this] { EmailClick(); });
    connect(btCotizacion, &QPushButton::clicked, this, [this] { CotizacionClick(); });
    connect(btCargo, &QPushButton::clicked, this, [this] { CargoABalanceClick(); });
    connect(ckTodos, &QCheckBox::clicked, this, [this](bool b) { TodosClick(b); });
    connect(btExpandir, &QPushButton::clicked, tvClientes, &QTreeWidget::expandAll);
    connect(btContraer, &QPushButton::clicked, tvClientes, &QTreeWidget::collapseAll);
}

TfmMasivoDeClientes::~TfmMasivoDeClientes() = default;

// Refills the sub-categories for the chosen category while keeping what the user had in the box.
// With no category chosen the list stays empty, but the text remains and still filters.
void TfmMasivoDeClientes::leerSubCategorias() {
    const QString texto = cbSubCategoria->currentText();
    cbSubCategoria->clear();
    if (cbCategoria->currentIndex() >= 0) {
        QSqlQuery q = tdm_.Velmar().ejecutar(
            QStringLiteral("SELECT ClienteSubCategoriaNombre FROM ClientesSubCategorias WHERE IdCompania = :c AND "
                           "IdClienteCategoria = :k ORDER BY ClienteSubCategoriaNombre"),
            {{"c", tdm_.Sesion.IdCompania}, {"k", cbCategoria->currentData()}});
        while (q.next())
            cbSubCategoria->addItem(q.value(0).toString());
    }
    // The order matters: clearing the selection also empties the edit text, so the saved text can
    // only be put back afterwards.
    cbSubCategoria->setCurrentIndex(-1);
    cbSubCategoria->setEditText(texto);
}

// Reads the list again with the four filters. If the database fails, the exception leaves before
// the assignment, so the former list and tree stay as they were.
void TfmMasivoDeClientes::RefrescarClick() {
    FiltroClientesMasivos f{cbCategoria->currentText(), cbSubCategoria->currentText(), ckEmail->isChecked(),
                            ckFax->isChecked()};
    try {
        dlgEmail->dxClientes = leerClientesMasivos(tdm_.Velmar(), tdm_.Sesion.IdCompania, f);
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::error(e.mensaje()); }
    ckTodos->setChecked(true);
    mostrarLista();
}

// Runs the dialog registered under that class name. When none is registered, or it has no factory,
// the click ends quietly after the marks are stored.
void TfmMasivoDeClientes::CargoABalanceClick() {
    tomarMarcas();
    const Ventana *v = RegistroVentanas::global().porClase(QStringLiteral("TfmDlgCargoABalance"));
    if (!v || !v->crear) return;
    // The window is created with this one as parent but is held by the pointer, so it goes away
    // when the method ends; a registered window that is not a QDialog is destroyed without being
    // shown.
    std::unique_ptr<QWidget> ventana(v->crear(this));
    if (auto *dialogo = qobject_cast<QDialog *>(ventana.get())) Mensajes::ejecutar(*dialogo);
    mostrarLista();
}

// Builds the tree in one pass, opening a new node whenever the category or sub-category differs
// from the previous row. It therefore needs the list grouped by both: Norte, Sur, Norte would give
// two Norte nodes.
void TfmMasivoDeClientes::mostrarLista() {
    const QSignalBlocker bloqueo(tvClientes);
    tvClientes->clear();
    QTreeWidgetItem *categoria = nullptr, *sub = nullptr;
    QTreeWidgetItem *primero = nullptr;
    const auto &lista = dlgEmail->dxClientes;
    for (int i = 0; i < lista.size(); ++i) {
        const ClienteMasivo &c = lista[i];
        if (!categoria || categoria->text(0) != c.CategoriaNombre) {
            categoria = new QTreeWidgetItem(tvClientes, {c.CategoriaNombre});
            // A new category forgets the sub-category node. Without it, Norte/Tiendas followed by
            // Sur/Tiendas would hang the second customer under Norte, because the sub-category
            // text is equal.
            sub = nullptr;
        }
        if (!sub || sub->text(0) != c.SubCategoriaNombre) sub = new QTreeWidgetItem(categoria, {c.SubCategoriaNombre});
        auto *fila = new QTreeWidgetItem(sub, {c.IdCliente, c.ClienteNombre, c.ContactoNombre, c.Fax, c.Email,
                                               c.Enviado ? QStringLiteral("Sí") : QString()});
        // The index holds only while the list keeps its order and size, so a change to either has
        // to be followed by a rebuild of the tree.
        fila->setData(0, RolFila, i);
        fila->setCheckState(0, c.Seleccionado ? Qt::Checked : Qt::Unchecked);
        // The first customer row is remembered so that the current item ends on a customer and not
        // on a category node.
        if (!primero) primero = fila;
    }
    tvClientes->expandAll();
    if (primero) tvClientes->setCurrentItem(primero);
}

// Walks every node and copies the check state of customer rows into Seleccionado; nodes without an
// index are passed over.
void TfmMasivoDeClientes::tomarMarcas() {
    for (QTreeWidgetItemIterator it(tvClientes); *it; ++it) {
        const QVariant fila = (*it)->data(0, RolFila);
        if (fila.isValid()) dlgEmail->dxClientes[fila.toInt()].Seleccionado = (*it)->checkState(0) == Qt::Checked;
    }
}

// Sets the same mark on the whole list. The marks in the tree are not collected first, since each
// of them is about to be replaced.
void TfmMasivoDeClientes::TodosClick(bool marcar) {
    for (ClienteMasivo &c : dlgEmail->dxClientes)
        c.Seleccionado = marcar;
    mostrarLista();
}

// Puts the customers not yet marked Enviado into one in-memory data set, lays out the letter
// design over it and prints a single document. Enviado changes only after the output succeeds, so
// a failed or cancelled print can be repeated with the same customers.
void TfmMasivoDeClientes::ImprimirClick() {
    tomarMarcas();
    auto &lista = dlgEmail->dxClientes;
    // These names are the fields the design can use, and the values added below must follow the
    // same order.
    FilasEnMemoria datos({QStringLiteral("IdCliente"), QStringLiteral("ClienteNombre"),
                          QStringLiteral("ContactoNombre"), QStringLiteral("Fax"), QStringLiteral("Email"),
                          QStringLiteral("CategoriaNombre"), QStringLiteral("SubCategoriaNombre")});
    // Indexes of the rows put in the report, so that exactly those are marked afterwards. With
    // five customers and two already Enviado it holds three; after printing them, another click
    // finds none and returns.
    QList<int> pendientes;
    for (int i = 0; i < lista.size(); ++i)
        if (!lista[i].Enviado) {
            const ClienteMasivo &c = lista[i];
            datos.agregar({c.IdCliente, c.ClienteNombre, c.ContactoNombre, c.Fax, c.Email, c.CategoriaNombre,
                           c.SubCategoriaNombre});
            pendientes << i;
        }
    if (pendientes.isEmpty()) return;
    const DisenoCargado diseno =
        cargarDiseno(rutaDiseno(tdm_.CarpetaPrograma, tdm_.Sesion.SucursalNC, objectName(), QStringLiteral("ppCarta")),
                     disenoCartaClientes(), {{QString(), datos.campos()}});
    // A message from loading the design is only a warning; the letter is still printed with the
    // design that came back.
    if (!diseno.mensaje.isEmpty()) Mensajes::advertencia(diseno.mensaje);
    Informe informe(diseno.diseno);
    informe.fijarPrincipal(datos);
    informe.fijarTitulo(windowTitle());
    const auto documento = informe.paginar();
    const ResultadoSalida r = imprimirCarta(*documento, !impreso_);
    // A failure without a message ends in silence, and impreso_ stays as it was, so until one
    // print has succeeded the print dialog keeps appearing.
    if (!r) {
        if (!r.mensaje.isEmpty()) Mensajes::error(r.mensaje);
        return;
    }
    impreso_ = true;
    for (int i : pendientes)
        lista[i].Enviado = true;
    mostrarLista();
}

void TfmMasivoDeClientes::EmailClick() {
    tomarMarcas();
    dlgEmail->EnviarEmailMasivo();
    mostrarLista();
}

// Finds the order id for a typed number in the session's company and branch. The dates reach only
// the finder, which opens when several orders share the number. The caller must have checked that
// the number can be parsed.
int TfmMasivoDeClientes::cotizacionPorNumero(const QString &numero, const QDate &desde, const QDate &hasta) {
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT IdOrden FROM Ordenes WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d "
                       "AND Numero = :n"),
        {{"c", tdm_.Sesion.IdCompania},
         {"s", tdm_.Sesion.IdSucursal},
         {"d", DocumentoCotizacion},
         {"n", numero.toLongLong()}});
    QList<int> ids;
    while (q.next())
        ids << q.value(0).toInt();
    // For an empty list value(0) gives 0, the answer for none found, so this one line covers both
    // no match and a single match.
    if (ids.size() <= 1) return ids.value(0);
    // More than one with that number: the finder chooses.
    TfmDlgFiltro buscador(tdm_, this);
    if (buscador.Buscar(BuscadorDocumentos::Tipo::Ordenes, DocumentoCotizacion, desde, hasta, true, numero) !=
        QDialog::Accepted)
        return 0;
    // The finder may come back with some other document; its choice counts only if it is one of
    // the orders that carry this number.
    return ids.contains(buscador.ID) ? buscador.ID : 0;
}

// Gets one quotation id, either from the typed number or from the finder when the number is blank,
// and only then stores the marks and sends. Leaving either dialog without accepting ends the
// action with nothing sent.
void TfmMasivoDeClientes::CotizacionClick() {
    // Said before the user picks a quotation that could not be sent.
    if (!dlgEmail->cotizacionesDisponibles()) return;
    TfmDlgEditarParam parametros(tdm_, this);
    if (parametros.Mostrar(DocumentoCotizacion) != QDialog::Accepted) return;
    const QString numero = parametros.txtNumero->text().trimmed();
    const QDate desde = parametros.cmbFechaDesde->date(), hasta = parametros.cmbFechaHasta->date();
    int idOrden = 0;
    try {
        if (!numero.isEmpty()) {
            // Text such as 12A is not looked up at all; idOrden stays 0 and the user gets the same
            // warning as for a number that does not exist.
            bool esNumero = false;
            numero.toLongLong(&esNumero);
            if (esNumero) idOrden = cotizacionPorNumero(numero, desde, hasta);
        } else {
            TfmDlgFiltro buscador(tdm_, this);
            if (buscador.Buscar(BuscadorDocumentos::Tipo::Ordenes, DocumentoCotizacion, desde, hasta, true, {}) ==
                QDialog::Accepted)
                idOrden = buscador.ID;
            else
                return;
        }
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::error(e.mensaje()); }
    // Sending every customer an empty quotation helps no one.
    if (idOrden == 0) return Mensajes::advertencia(QStringLiteral("No existe la cotización %1.").arg(numero));
    tomarMarcas();
    dlgEmail->EnviarCotizacionMasiva(idOrden);
    mostrarLista();
}

} // namespace velmar
