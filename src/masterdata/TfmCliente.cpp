/*
 * Builds the customer window on top of the contact window: it extends the contact's field
 * descriptor, adds its own pages and two detail sets, destinations and agreed product prices. The
 * descriptor goes to the base constructor first, then the pages, sets and buttons are built, and
 * last the record-change signal is connected. From then on a move to another customer refilters
 * both detail sets, which store their rows through their own buttons and not with the customer's
 * save. State changes in the customer or in a destination recolour the destination boxes. The CSV
 * imports first settle a pending detail row and reread the affected set when they succeed.
 */
#include "TfmCliente.h"

#include "CodigoAutomatico.h"
#include "Dialogos.h"
#include "ImportacionClientes.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "ModeloEditable.h"
#include "RegistroRNC.h"
#include "TDM.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgFactores.h"
#include "TfmDlgHistorial.h"
#include "TfmMain.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

namespace {
using T = Campo::Tipo;
using E = CampoCatalogo::Editor;

// Starts from the contact descriptor and then replaces its field and list vectors outright, so
// whatever descriptorContacto put in them does not survive. Additions therefore have to come after
// the two assignments, as the push_back and insert calls below do.
DescriptorCatalogo descriptorCliente(const Sesion &s) {
    DescriptorCatalogo d =
        descriptorContacto("TfmCliente", "Cliente", 200, 3, 0, perfilCliente, s.CargarMaestrosEnListado);
    d.campos = camposComerciales("IdCliente", "ClienteNombre", "IdClienteCategoria", "IdClienteSubCategoria",
                                 "IdClienteFDescuento", "IdClienteIDescuento");
    for (CampoCatalogo &c : d.campos)
        if (c.campo.nombre == u"LimiteCredito") c.campo.formato = QStringLiteral("#,##0.00");
    // The columns marked E::Ninguno are still read and written with the row, but the descriptor
    // gives them no editor. The constructor makes those itself: a combo box for TipoCF, memos for
    // DatosBox and ComentarioCxc. A column left out here could not be bound there.
    const std::vector<CampoCatalogo> propios{
        campoDe("Secuencia", T::Texto, E::Texto, 10, "(Secuencia de visita)"),
        campoDe("PctRetencionImpuesto", T::Dinero, E::Texto, 0, "Retención:"),
        campoDe("TipoCF", T::Texto, E::Ninguno, 0, "Tipo CF:"),
        campoDe("IdClienteFIncremento", T::Entero, E::Lista, 0, "Factura:"),
        campoDe("DatosBox", T::Texto, E::Ninguno, 0, "Datos:"),
        campoDe("ComentarioCxc", T::Texto, E::Ninguno, 0, "Comentario Cxc:"),
    };
    d.campos.insert(d.campos.end(), propios.begin(), propios.end());
    const std::vector<CampoCatalogo> otros = otrosContactos();
    d.campos.insert(d.campos.end(), otros.begin(), otros.end());
    // Contacts 2 to 6 differ only by the digit in the column name: n = 2 gives Contacto2Telefono,
    // Contrasena2 and Nivel2. The Nivel columns have no editor here because the constructor binds
    // a combo box to each.
    for (int n = 2; n <= 6; ++n) {
        const QByteArray i = QByteArray::number(n);
        // The joined byte arrays are temporaries that live until the end of the statement, so the
        // pointers from constData() are valid while campoDe runs and must not be kept beyond it.
        d.campos.push_back(campoDe(("Contacto" + i + "Telefono").constData(), T::Texto, E::Texto, 25,
                                   ("Teléfono " + i + ':').constData()));
        d.campos.push_back(
            campoDe(("Contrasena" + i).constData(), T::Texto, E::Texto, 20, ("Password " + i + ':').constData()));
        d.campos.push_back(campoDe(("Nivel" + i).constData(), T::Texto, E::Ninguno, 10, ""));
    }
    d.listas =
        listasComerciales("IdClienteCategoria", "IdClienteSubCategoria", "IdClienteFDescuento", "IdClienteIDescuento");
    d.listas.push_back(
        listaDe("IdClienteFIncremento", "ClientesFIncrementos", "IdClienteFIncremento", "FIncrementoNombre", 226));
    return d;
}

// Names the columns the "Otros Contactos" page takes, contact by contact: n = 2 gives
// ContactoNombre2, Email2, Referencia2, Contacto2Telefono and Contrasena2, and the five contacts
// make 25 names. The Nivel columns are absent because their combo boxes are added to the page by
// hand.
QStringList columnasOtrosContactos() {
    QStringList r;
    for (int n = 2; n <= 6; ++n)
        for (const char *c : {"ContactoNombre%1", "Email%1", "Referencia%1", "Contacto%1Telefono", "Contrasena%1"})
            r << QString::fromLatin1(c).arg(n);
    return r;
}

// The catalogue grid edits its row in place: typing into a cell starts the row's edit.
class ModeloCatalogo : public QIdentityProxyModel {
public:
    // An identity proxy keeps the source's row and column numbers, so the indexes here can be used
    // directly on the data set. The set is held by reference and has to outlive this model.
    ModeloCatalogo(ConjuntoDatos &datos, QObject *padre) : QIdentityProxyModel(padre), datos_(datos) {
        setSourceModel(&datos.modelo());
    }
    Qt::ItemFlags flags(const QModelIndex &i) const override {
        // The key columns stay as they are: a row is found by them.
        const Qt::ItemFlags f = QIdentityProxyModel::flags(i);
        return datos_.campos()[size_t(i.column())].clave ? f : f | Qt::ItemIsEditable;
    }
    // The row being edited is read from the set's current values, so the grid shows what has been
    // typed and not yet stored. An editor opening on a number gets it through numeroParaEditar, on
    // any row. Other text of the edited row goes through textoParaMostrar, and everything else
    // falls through to the source model.
    QVariant data(const QModelIndex &i, int rol) const override {
        const bool editada = datos_.editando() && i.row() == datos_.actual();
        if (rol == Qt::EditRole) {
            // The price with every decimal it has: Enter on a cell left as it was changes nothing.
            const QVariant v = editada ? datos_.valor(i.column()) : datos_.valorFila(i.row(), i.column());
            if (const std::optional<QString> t = numeroParaEditar(v)) return *t;
        }
        if ((rol == Qt::DisplayRole || rol == Qt::EditRole) && editada)
            return textoParaMostrar(datos_.valor(i.column()));
        return QIdentityProxyModel::data(i, rol);
    }
    // Returns false when the value is refused and true when it is taken or equals what the cell
    // already held. Storing is not done here: the row stays in edit until "Grabar" or "Cancelar".
    bool setData(const QModelIndex &i, const QVariant &valor, int rol) override {
        if (rol != Qt::EditRole || datos_.campos()[size_t(i.column())].clave) return false;
        // An editor that hands back the text it was given changed nothing: the row is not put into
        // edit, as in every child grid.
        if (!datos_.editando() && valor.toString() == data(i, Qt::EditRole).toString()) return true;
        // The set edits its current row, so it has to be moved to the cell's row before the edit
        // starts.
        if (!datos_.editando()) {
            datos_.ir(i.row());
            datos_.editar();
        }
        // An edit already open on another row wins: with row 3 in edit, a value typed into row 5
        // skips the move above, finds 3 as the current row and is refused, so it cannot land in
        // the wrong product.
        if (datos_.actual() != i.row()) return false;
        datos_.setValor(i.column(), valor);
        emit dataChanged(i, i);
        return true;
    }

private:
    ConjuntoDatos &datos_;
};

QToolButton *botonImagen(QWidget *padre, const char *nombre, QStyle::StandardPixmap imagen) {
    auto *b = new QToolButton(padre);
    b->setObjectName(QString::fromLatin1(nombre));
    b->setIcon(padre->style()->standardIcon(imagen));
    return b;
}
} // namespace

// Runs the product search and hands back the chosen code, or nullopt when the dialog ends without
// one. Mode 0 searches by code and any other value by sale name, which the dialog knows as 0 and
// 2. The code is copied out because the dialog is destroyed on return.
std::optional<QString> buscarProductoParaCatalogo(TDM &tdm, QWidget *padre, int modo, const QString &texto) {
    // By code, or by the sale name.
    TfmDlgBuscarProducto dlg(tdm, padre);
    dlg.Buscar(modo == 0 ? 0 : 2, texto, true, tdm.Sesion.IdAlmacen, false, QStringLiteral("V"), {});
    if (dlg.IdProducto.isEmpty()) return std::nullopt;
    return dlg.IdProducto;
}

// The order of the steps matters. The descriptor is made from the session in the parameter, since
// the base is not built yet. armarDestinos and armarCatalogo have to create their sets, boxes and
// buttons before vigilarHijo, leerDetalle and colorearDestinos use them.
TfmCliente::TfmCliente(TDM &tdm, QWidget *padre)
    : TfmContacto(tdm, descriptorCliente(tdm.Sesion), perfilCliente, Anuncio::SalvoGrabarX, padre) {
    fijarTag(dxEditar, 0, QStringLiteral("P"));
    fijarTag(dxBorrar, 0, QStringLiteral("P"));
    recibeEntrega = true;

    // The fiscal receipt types a customer may carry.
    auto *tipos = new QStandardItemModel(this);
    // Of the company's receipt types only these four codes are offered. Each model row holds the
    // bare code in column 0 and "code - name" in column 1, and the binding below takes 0 and 1 as
    // its two columns, so the row keeps the code while the user reads the longer text.
    QSqlQuery q = tdm.Velmar().ejecutar(QStringLiteral("SELECT TipoCF, TipoCFNombre FROM ncf_TiposCF WHERE IdCompania "
                                                       "= :pCompania AND TipoCF IN ('01', '02', '14', '15') ORDER BY "
                                                       "TipoCF"),
                                        {{"pCompania", tdm.Sesion.IdCompania}});
    while (q.next())
        tipos->appendRow({new QStandardItem(q.value(0).toString()),
                          new QStandardItem(q.value(0).toString() + QStringLiteral(" - ") + q.value(1).toString())});
    cmbTipoCF = new QComboBox(tsDatos);
    cmbTipoCF->setObjectName(QStringLiteral("TipoCF"));
    dsDatos->enlazar(cmbTipoCF, QStringLiteral("TipoCF"), tipos, 0, 1);
    formulario()->addRow(QStringLiteral("Tipo CF:"), cmbTipoCF);
    comprobarAlSalir(texto(QStringLiteral("RNC")), [this] { RNCExit(); });

    QFormLayout *otros = pagina(QStringLiteral("Otros Contactos / Destinos"), columnasOtrosContactos());
    // The web access level of contacts 2 to 6.
    auto *niveles = new QStandardItemModel(this);
    // One model serves the five combo boxes. It has a single column, used both as value and as
    // caption, so the row stores the words themselves, such as "Nivel 2"; changing this text would
    // stop stored values from matching.
    for (int n = 1; n <= 3; ++n)
        niveles->appendRow(new QStandardItem(QStringLiteral("Nivel %1").arg(n)));
    for (int n = 2; n <= 6; ++n) {
        auto *nivel = new QComboBox(otros->parentWidget());
        nivel->setObjectName(QStringLiteral("Nivel%1").arg(n));
        // The object name doubles as the column name: the box called Nivel3 is bound to the column
        // Nivel3 of the descriptor.
        dsDatos->enlazar(nivel, nivel->objectName(), niveles, 0, 0);
        otros->addRow(QStringLiteral("Nivel %1:").arg(n), nivel);
    }
    memo(otros, QStringLiteral("Datos:"), QStringLiteral("DatosBox"));
    armarDestinos(otros);
    QFormLayout *desc = pagina(QStringLiteral("Desc./Inc. / Comentario / Sucursal"),
                               {QStringLiteral("IdClienteFDescuento"), QStringLiteral("IdClienteIDescuento"),
                                QStringLiteral("IdClienteFIncremento"), QStringLiteral("IdSucursal")});
    memo(desc, QStringLiteral("Comentario:"), QStringLiteral("Comentario"));
    memo(desc, QStringLiteral("Comentario Cxc:"), QStringLiteral("ComentarioCxc"));
    armarCatalogo();
    // Destinations and agreed prices are stored by their own buttons, apart from the customer's save.
    vigilarHijo(qrDestinos);
    vigilarHijo(qrProductos);
    // A catalogue row is one once "Agregar" adds it; until then it is the boxes.
    vigilarHijo([this] { return !txtIdProducto->text().isEmpty(); }, [this] { limpiarCatalogo(); });

    dxCuentasPorCobrar =
        BrowseMode->addAction(QStringLiteral("Cuentas por Cobrar"), this, &TfmCliente::dxCuentasPorCobrarClick);
    dxCuentasPorCobrar->setObjectName(QStringLiteral("dxCuentasPorCobrar"));
    dxHistorial = BrowseMode->addAction(QStringLiteral("Historial"), this, &TfmCliente::dxHistorialClick);
    dxHistorial->setObjectName(QStringLiteral("dxHistorial"));
    // Created on its own, unlike its neighbours, because the same action object is put on two
    // toolbars and must keep one name and one connection.
    dxFactores = new QAction(QStringLiteral("Factor de vta."), this);
    dxFactores->setObjectName(QStringLiteral("dxFactores"));
    connect(dxFactores, &QAction::triggered, this, &TfmCliente::dxFactoresClick);
    // Offered while browsing and while editing.
    BrowseMode->addAction(dxFactores);
    EditMode->addAction(dxFactores);
    dxImportarClientes =
        BrowseMode->addAction(QStringLiteral("Importar Clientes .csv"), this, &TfmCliente::dxImportarClientesClick);
    dxImportarClientes->setObjectName(QStringLiteral("dxImportarClientes"));

    // The detail lists follow the customer; their editors follow the window's mode.
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, &TfmCliente::leerDetalle);
    // The set has room for a single state handler, so the one already installed is taken out and
    // called from the new one; assigning without that would drop it. It runs first, so the
    // colouring sees whatever it has changed. The test covers the case where none was installed.
    auto estado = std::move(qrDatos->cambioDeEstado);
    qrDatos->cambioDeEstado = [this, estado](ConjuntoDatos::Estado e) {
        if (estado) estado(e);
        colorearDestinos();
    };
    // The signal was connected only just now, so the customer already on screen needs this call.
    // The detail sets have not been opened yet, which makes leerDetalle go on even when there is
    // no customer.
    leerDetalle();
    colorearDestinos();
}

// The code of the stored customer on screen, or an empty string when there is no current row or
// the row is still being inserted. A code typed for a new customer is withheld on purpose, because
// detail rows may only hang from a customer that exists.
QString TfmCliente::idCliente() const {
    if (qrDatos->estado() == ConjuntoDatos::Estado::Insercion || qrDatos->actual() < 0) return {};
    return qrDatos->valor(QStringLiteral("IdCliente")).toString();
}

void TfmCliente::leerDetalle() {
    const QString cliente = idCliente();
    // The record signal can come again for the same customer, and going on would cancel a detail
    // row being typed. Checking one set is enough to know whether they were opened, since the loop
    // below opens both together.
    if (cliente == clienteLeido_ && qrDestinos->estado() != ConjuntoDatos::Estado::Cerrado) return;
    clienteLeido_ = cliente;
    // Any pending edit is dropped before the filter changes, as it belongs to the customer being
    // left. With no customer the sets are still reopened, so the previous customer's rows do not
    // stay in the grids.
    for (ConjuntoDatos *c : {qrDestinos, qrProductos}) {
        c->cancelar();
        // The two tables name the customer's column differently, IdContacto for destinations and
        // IdCliente for products. Only that name is put into the text; the values travel as bound
        // parameters.
        c->setFiltro(QStringLiteral("IdCompania = :pCompania AND %1 = :pCliente")
                         .arg(c == qrDestinos ? QStringLiteral("IdContacto") : QStringLiteral("IdCliente")),
                     {{"pCompania", tdm_.Sesion.IdCompania}, {"pCliente", cliente}});
        c->abrir();
    }
    bAgregarProducto->setEnabled(!cliente.isEmpty());
    bImportarProductos->setEnabled(!cliente.isEmpty());
}

// --- Taxpayer number ---

void TfmCliente::RNCExit() {
    // Leaving the box counts only while the row is in edit and no search is being typed, where the
    // number is a search term and not a customer's data. A blank number is accepted without a
    // query.
    if (!qrDatos->editando() || BrlDbWhere.buscando()) return;
    const QString rnc = qrDatos->valor(QStringLiteral("RNC")).toString();
    if (rnc.trimmed().isEmpty()) return;
    // The lookup is given the customer table and its name column. Invalid and inactive numbers end
    // with a warning and leave the row as it is, including the number typed; any other outcome
    // goes on to the question.
    const ConsultaRNC c = consultarRNC(tdm_.Velmar(), rnc, QStringLiteral("Clientes"), QStringLiteral("ClienteNombre"));
    if (c.estado == ConsultaRNC::Estado::NoValido) return Mensajes::advertencia(QStringLiteral("RNC NO VALIDO!"));
    if (c.estado == ConsultaRNC::Estado::NoActivo) return Mensajes::advertencia(QStringLiteral("RNC NO ACTIVO!"));
    // The three texts are passed in one arg() call, which replaces the marks in a single pass.
    // With chained calls a business name containing "%2" would be taken for a mark.
    const QString pregunta = QStringLiteral("RNC VALIDO!\n\nNEGOCIO          :  %1\nDIRECCION       :  %2\n"
                                            "TELEFONO         :  %3\n\nAPLICAR DATOS?")
                                 .arg(c.negocio, c.direccion, c.telefono);
    if (!Mensajes::confirmar(pregunta)) return;
    // Accepting overwrites more than the question shows: country, currency, branch and receipt
    // type are set too, whatever they held. The values go only into the row in edit, so cancelling
    // the customer's edit discards them.
    const std::pair<const char *, QVariant> datos[] = {
        {"ClienteNombre", c.negocio},       {"Direccion", c.direccion},
        {"Telefono1", c.telefono},          {"IdPais", 1},
        {"IdMoneda", QStringLiteral("RD")}, {"IdSucursal", tdm_.Sesion.IdSucursal},
        {"TipoCF", QStringLiteral("01")}};
    for (const auto &d : datos)
        qrDatos->setValor(QString::fromLatin1(d.first), d.second);
}

// --- Toolbar ---

void TfmCliente::dxCuentasPorCobrarClick() {
    TfmMain *m = TfmMain::instance();
    if (!m || qrDatos->vacio()) return;
    // The action takes no argument, so the customer is left in the main window first; it has to be
    // there before the action runs.
    m->CodigoContacto = qrDatos->valor(QStringLiteral("IdCliente")).toString();
    m->EjecutarAccion(QStringLiteral("acConsCxc"));
}

void TfmCliente::dxHistorialClick() {
    if (qrDatos->vacio()) return;
    TfmDlgHistorial::Mostrar(qrDatos->valor(QStringLiteral("IdCliente")).toString(),
                             qrDatos->valor(QStringLiteral("ClienteNombre")).toString(), this);
}

void TfmCliente::dxFactoresClick() {
    // Factors need a customer that is already stored: one shown while browsing, or one being
    // modified. During an insertion, or with an empty list, the message is shown instead.
    const bool guardado = (modo() == Modo::Consulta && !qrDatos->vacio()) || modo() == Modo::Modifica;
    if (!guardado) return Mensajes::informacion(QStringLiteral("Los factores se asigna en edición."));
    TfmDlgFactores dlg(tdm_, this);
    dlg.Mostrar(false, qrDatos->valor(QStringLiteral("IdCliente")).toString(), {}, {}, 0);
}

// Both imports ask for their file through here and stop without a message when the path comes back
// empty.
QString TfmCliente::archivoCsv(const QString &filtro) { return archivoParaAbrir(this, filtro); }

void TfmCliente::fallaDeImportacion(const QString &error) { falloDeImportacion(error); }

void TfmCliente::dxImportarClientesClick() {
    // The list is read anew after the import: a pending child row is asked about first.
    if (!soltarHijos()) return;
    const QString ruta = archivoCsv(QStringLiteral("Clientes (*.csv)"));
    if (ruta.isEmpty()) return;
    // Each failure returns from its handler, so the list is reread only after a complete import.
    // The code-limit error is shown directly with its own message, while import and database
    // errors go through fallaDeImportacion.
    try {
        ImportacionClientes(tdm_.Velmar(), tdm_.Sesion).clientes(ruta);
    } catch (const ErrorLimiteCodigos &e) { return Mensajes::error(e.mensaje()); } catch (const ErrorImportacion &e) {
        return fallaDeImportacion(e.mensaje());
    } catch (const db::ErrorBaseDatos &e) { return fallaDeImportacion(e.mensaje()); }
    // While search terms are being typed the set is left alone; otherwise it is reopened to show
    // the imported customers.
    if (!BrlDbWhere.buscando()) qrDatos->abrir();
}

// --- Destinations ---

void TfmCliente::armarDestinos(QFormLayout *forma) {
    // The boxes are made children of the page that holds the form, so they are destroyed with it,
    // while the data set and its binding belong to the window.
    QWidget *hoja = forma->parentWidget();
    // Company, contact and destination name together form the key, and DatosBox is the only column
    // outside it. The first two are the same on every row of a customer, which is why the grid
    // hides columns 0 and 1.
    qrDestinos = new ConjuntoDatos(&tdm_.Velmar(), QStringLiteral("TDestinos"),
                                   {Campo(QStringLiteral("IdCompania"), T::Entero, {}, true),
                                    Campo(QStringLiteral("IdContacto"), T::Texto, {}, true),
                                    Campo(QStringLiteral("Destino"), T::Texto, QStringLiteral("Destino"), true),
                                    Campo(QStringLiteral("DatosBox"), T::Texto, QStringLiteral("Datos"))},
                                   this);
    qrDestinos->errorAlGrabar = [this](const QString &m) { qrDatosPostError(m); };
    qrDestinos->errorAlBorrar = [this](const QString &m) { qrDatosDeleteError(m); };
    qrDestinos->antesDeGrabar = [this] { recortarCodigoNuevo(*qrDestinos, QStringLiteral("Destino")); };
    qrDestinos->cambioDeEstado = [this](ConjuntoDatos::Estado) { colorearDestinos(); };
    dsDestinos_ = new EnlaceDatos(*qrDestinos, this);
    gridDestinos = new QTableView(hoja);
    gridDestinos->setObjectName(QStringLiteral("gridDestinos"));
    gridDestinos->setModel(&qrDestinos->modelo());
    gridDestinos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridDestinos->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridDestinos->setColumnHidden(0, true);
    gridDestinos->setColumnHidden(1, true);
    // Selecting a grid row makes it the set's current one, which the boxes show and "Borrar" acts
    // on. During an edit the set stays put, so a click elsewhere does not pull the unsaved row
    // away.
    connect(gridDestinos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid() && !qrDestinos->editando()) qrDestinos->ir(i.row());
            });
    dxDestino = new QLineEdit(hoja);
    dxDestino->setObjectName(QStringLiteral("dxDestino"));
    limitarCaracteres(dxDestino, 50);
    // Typing into either box of a saved destination while the customer is edited starts its edit.
    dsDestinos_->autoEdicion = [this] { return modo() == Modo::Modifica; };
    dsDestinos_->enlazar(dxDestino, QStringLiteral("Destino"));
    dxDestinoDatosBox = new QPlainTextEdit(hoja);
    dxDestinoDatosBox->setObjectName(QStringLiteral("dxDestinoDatosBox"));
    dsDestinos_->enlazar(dxDestinoDatosBox, QStringLiteral("DatosBox"));
    sbAgregarDestino = botonImagen(hoja, "sbAgregarDestino", QStyle::SP_FileDialogNewFolder);
    sbGrabarDestino = botonImagen(hoja, "sbGrabarDestino", QStyle::SP_DialogSaveButton);
    sbCancelarDestino = botonImagen(hoja, "sbCancelarDestino", QStyle::SP_DialogCancelButton);
    sbBorrarDestino = botonImagen(hoja, "sbBorrarDestino", QStyle::SP_TrashIcon);
    connect(sbAgregarDestino, &QToolButton::clicked, this, &TfmCliente::sbAgregarDestinoClick);
    connect(sbGrabarDestino, &QToolButton::clicked, this, &TfmCliente::sbGrabarDestinoClick);
    connect(sbCancelarDestino, &QToolButton::clicked, this, &TfmCliente::sbCancelarDestinoClick);
    connect(sbBorrarDestino, &QToolButton::clicked, this, &TfmCliente::sbBorrarDestinoClick);
    auto *botones = new QHBoxLayout;
    for (QToolButton *b : {sbAgregarDestino, sbGrabarDestino, sbCancelarDestino, sbBorrarDestino})
        botones->addWidget(b);
    botones->addStretch();
    forma->addRow(new QLabel(QStringLiteral("Destinos (Enviar A)"), hoja));
    forma->addRow(botones);
    forma->addRow(gridDestinos);
    forma->addRow(QStringLiteral("Destino:"), dxDestino);
    forma->addRow(QStringLiteral("Datos:"), dxDestinoDatosBox);
}

void TfmCliente::colorearDestinos() {
    // The set's state handler is installed before this binding exists, so a call in between has
    // nothing to colour.
    if (!dsDestinos_) return;
    // The destination's own state takes precedence over the customer's mode. With the customer
    // being modified, a new destination gets ColorAgrega and returns to ColorModifica once it is
    // saved; with the customer only browsed, an idle one gets ColorConsulta.
    int color = modo() == Modo::Modifica ? ColorModifica : ColorConsulta;
    if (qrDestinos->estado() == ConjuntoDatos::Estado::Insercion) color = ColorAgrega;
    if (qrDestinos->estado() == ConjuntoDatos::Estado::Edicion) color = ColorModifica;
    dsDestinos_->colorear(color, ColorConsulta);
}

// A destination can be added only while a stored customer is being modified. Company and contact
// are filled in here, after agregar() has made the row to hold them, because they are key columns
// the user neither sees nor types.
void TfmCliente::sbAgregarDestinoClick() {
    if (modo() != Modo::Modifica || qrDatos->vacio())
        return Mensajes::informacion(
            QStringLiteral("Para agregar destinos debe hacerlo en estado de edición. (El suplidor ya debe existir)."));
    qrDestinos->agregar();
    qrDestinos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    qrDestinos->setValor(QStringLiteral("IdContacto"), qrDatos->valor(QStringLiteral("IdCliente")));
    dxDestino->setFocus();
}

void TfmCliente::sbGrabarDestinoClick() {
    if (qrDestinos->editando()) qrDestinos->grabar();
}

void TfmCliente::sbCancelarDestinoClick() { qrDestinos->cancelar(); }

// Deletion is held back while a destination is being typed or changed; it has to be saved or
// cancelled first.
void TfmCliente::sbBorrarDestinoClick() {
    if (!qrDestinos->editando()) qrDestinos->borrar();
}

// --- Product catalogue ---

void TfmCliente::armarCatalogo() {
    // The page is created without a parent; insertTab at the end of this method hands it to the
    // tab widget, which then owns it with the boxes inside.
    auto *hoja = new QWidget;
    qrProductos =
        new ConjuntoDatos(&tdm_.Velmar(), QStringLiteral("ClientesProductos"),
                          {Campo(QStringLiteral("IdCompania"), T::Entero, {}, true),
                           Campo(QStringLiteral("IdCliente"), T::Texto, {}, true),
                           Campo(QStringLiteral("IdProducto"), T::Texto, QStringLiteral("Código"), true),
                           Campo(QStringLiteral("ProductoNombre"), T::Texto, QStringLiteral("Nombre")),
                           Campo(QStringLiteral("IdProductoCliente"), T::Texto, QStringLiteral("Código Cliente")),
                           Campo(QStringLiteral("ProductoNombreCliente"), T::Texto, QStringLiteral("Nombre Cliente")),
                           Campo(QStringLiteral("Precio"), T::Dinero, QStringLiteral("Precio"))},
                          this);
    qrProductos->errorAlGrabar = [this](const QString &m) { qrDatosPostError(m); };
    qrProductos->errorAlBorrar = [this](const QString &m) { qrDatosDeleteError(m); };
    // A length of 0 means no limit, and only the price box uses it.
    auto caja = [hoja](const char *nombre, int largo) {
        auto *e = new QLineEdit(hoja);
        e->setObjectName(QString::fromLatin1(nombre));
        if (largo) limitarCaracteres(e, largo);
        return e;
    };
    txtIdProducto = caja("txtIdProducto", 20);
    txtProductoNombre = caja("txtProductoNombre", 50);
    txtIdProductoCliente = caja("txtIdProductoCliente", 20);
    txtProductoNombreCliente = caja("txtProductoNombreCliente", 100);
    txtPrecio = caja("txtPrecio", 0);
    txtPrecio->setText(QStringLiteral("0.00"));
    auto *buscarCodigo = botonImagen(hoja, "sbBuscarCodigo", QStyle::SP_FileDialogContentsView);
    auto *buscarNombre = botonImagen(hoja, "sbBuscarNombre", QStyle::SP_FileDialogContentsView);
    connect(buscarCodigo, &QToolButton::clicked, this, [this] { sbBuscarProductoClick(0); });
    connect(buscarNombre, &QToolButton::clicked, this, [this] { sbBuscarProductoClick(1); });
    // editingFinished comes from Enter or from leaving the box, not from setText, so filling the
    // boxes from code does not start another lookup.
    connect(txtIdProducto, &QLineEdit::editingFinished, this, &TfmCliente::txtIdProductoExit);
    connect(txtProductoNombre, &QLineEdit::editingFinished, this, &TfmCliente::txtProductoNombreExit);
    bAgregarProducto = new QPushButton(QStringLiteral("Agregar"), hoja);
    bAgregarProducto->setObjectName(QStringLiteral("bAgregarProducto"));
    bBorrarProducto = new QPushButton(QStringLiteral("Borrar"), hoja);
    bBorrarProducto->setObjectName(QStringLiteral("bBorrarProducto"));
    bGrabarProducto = new QPushButton(QStringLiteral("Grabar"), hoja);
    bGrabarProducto->setObjectName(QStringLiteral("bGrabarProducto"));
    bCancelarProducto = new QPushButton(QStringLiteral("Cancelar"), hoja);
    bCancelarProducto->setObjectName(QStringLiteral("bCancelarProducto"));
    connect(bGrabarProducto, &QPushButton::clicked, this, [this] { qrProductos->grabar(); });
    connect(bCancelarProducto, &QPushButton::clicked, this, [this] { qrProductos->cancelar(); });
    // "Grabar" and "Cancelar" only while a row is edited, "Borrar" otherwise.
    qrProductos->cambioDeEstado = [this](ConjuntoDatos::Estado) {
        const bool editando = qrProductos->editando();
        bGrabarProducto->setVisible(editando);
        bCancelarProducto->setVisible(editando);
        bBorrarProducto->setVisible(!editando);
    };
    bImportarProductos = new QPushButton(QStringLiteral("Importar"), hoja);
    bImportarProductos->setObjectName(QStringLiteral("bImportarProductos"));
    connect(bAgregarProducto, &QPushButton::clicked, this, &TfmCliente::bAgregarProductoClick);
    connect(bBorrarProducto, &QPushButton::clicked, this, &TfmCliente::bBorrarProductoClick);
    connect(bImportarProductos, &QPushButton::clicked, this, &TfmCliente::bImportarProductosClick);
    gridProductos = new QTableView(hoja);
    gridProductos->setObjectName(QStringLiteral("gridProductos"));
    // This grid goes through ModeloCatalogo and keeps its edit triggers, so the columns outside
    // the key can be changed in the cells. The destinations grid shows its set directly and is
    // edited through the boxes below it.
    gridProductos->setModel(new ModeloCatalogo(*qrProductos, this));
    gridProductos->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridProductos->setColumnHidden(0, true);
    gridProductos->setColumnHidden(1, true);
    // The set does not follow the selection while a row is in edit, and ModeloCatalogo relies on
    // this to refuse values typed into a different row.
    connect(gridProductos->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex &i) {
                if (i.isValid() && !qrProductos->editando()) qrProductos->ir(i.row());
            });

    auto *rejilla = new QGridLayout;
    const std::pair<const char *, QWidget *> filas[] = {{"Producto:", txtIdProducto},
                                                        {"Nombre:", txtProductoNombre},
                                                        {"Código del cliente:", txtIdProductoCliente},
                                                        {"Nombre del cliente:", txtProductoNombreCliente},
                                                        {"Precio acordado:", txtPrecio}};
    int f = 0;
    for (const auto &fila : filas) {
        rejilla->addWidget(new QLabel(QString::fromUtf8(fila.first), hoja), f, 0);
        rejilla->addWidget(fila.second, f, 1);
        // Only the first two rows, code and name, get a search button in the third column.
        if (f < 2) rejilla->addWidget(f == 0 ? buscarCodigo : buscarNombre, f, 2);
        ++f;
    }
    auto *botones = new QHBoxLayout;
    for (QPushButton *b : {bAgregarProducto, bBorrarProducto, bGrabarProducto, bCancelarProducto, bImportarProductos})
        botones->addWidget(b);
    botones->addStretch();
    auto *caja2 = new QVBoxLayout(hoja);
    caja2->addLayout(rejilla);
    caja2->addLayout(botones);
    caja2->addWidget(gridProductos, 1);
    fijarTag(hoja, 1);
    // Inserting at the index of tsListado places the page just before the list tab. If that tab
    // were not there, indexOf would give -1 and Qt would append the page at the end.
    pcDatos->insertTab(pcDatos->indexOf(tsListado), hoja, QStringLiteral("Catálogo de Productos"));
}

// Resolves the typed code against the company's products. A match rewrites the code as stored and
// fills in the sale name; no match opens the search with the typed text. A code picked there comes
// back through this method, so both ways of choosing fill the boxes alike.
void TfmCliente::txtIdProductoExit() {
    // Looked up as it stands: a code the search handed back is the stored key exactly.
    const QString codigo = txtIdProducto->text();
    if (codigo.trimmed().isEmpty()) return;
    QSqlQuery q = tdm_.Velmar().ejecutar(QStringLiteral("SELECT IdProducto, NombreDeVenta FROM Productos WHERE "
                                                        "IdCompania = :pCompania AND IdProducto = :pProducto"),
                                         {{"pCompania", tdm_.Sesion.IdCompania}, {"pProducto", codigo}});
    if (q.next()) {
        txtIdProducto->setText(q.value(0).toString());
        txtProductoNombre->setText(q.value(1).toString());
        return;
    }
    sbBuscarProductoClick(0);
}

// The name starts a search only while no code is set. With a product already chosen the name can
// be reworded, and "Agregar" stores it as it reads in the box.
void TfmCliente::txtProductoNombreExit() {
    if (txtIdProducto->text().trimmed().isEmpty()) sbBuscarProductoClick(1);
}

void TfmCliente::sbBuscarProductoClick(int modo) {
    const auto elegido =
        buscarProductoParaCatalogo(tdm_, this, modo, modo == 0 ? txtIdProducto->text() : txtProductoNombre->text());
    // Giving up the search empties both boxes, so a code that matched no product does not stay
    // behind to be added.
    if (!elegido) {
        txtIdProducto->clear();
        txtProductoNombre->clear();
        return;
    }
    txtIdProducto->setText(*elegido);
    // setText does not trigger the exit handler, so it is called directly to bring in the sale
    // name.
    txtIdProductoExit();
}

// Stores the boxes as one row at once, without waiting for the customer's save. Without a stored
// customer or a product code it does nothing.
void TfmCliente::bAgregarProductoClick() {
    const QString cliente = idCliente();
    if (cliente.isEmpty() || txtIdProducto->text().trimmed().isEmpty()) return;
    qrProductos->agregar();
    const std::pair<const char *, QVariant> valores[] = {{"IdCompania", tdm_.Sesion.IdCompania},
                                                         {"IdCliente", cliente},
                                                         {"IdProducto", txtIdProducto->text()},
                                                         {"ProductoNombre", txtProductoNombre->text()},
                                                         {"IdProductoCliente", txtIdProductoCliente->text()},
                                                         {"ProductoNombreCliente", txtProductoNombreCliente->text()},
                                                         {"Precio", txtPrecio->text()}};
    for (const auto &v : valores)
        qrProductos->setValor(QString::fromLatin1(v.first), v.second);
    // On failure the new row is withdrawn but the boxes keep their text, so the user can correct
    // it and press "Agregar" again. They are emptied only after the row is stored.
    if (!qrProductos->grabar()) {
        qrProductos->cancelar();
        return;
    }
    limpiarCatalogo();
    txtIdProducto->setFocus();
}

// Also run when a pending entry is dropped: an empty product code is what tells the window that
// the boxes hold nothing unsaved. The price goes back to "0.00", its starting text.
void TfmCliente::limpiarCatalogo() {
    for (QLineEdit *e : {txtIdProducto, txtProductoNombre, txtIdProductoCliente, txtProductoNombreCliente})
        e->clear();
    txtPrecio->setText(QStringLiteral("0.00"));
}

void TfmCliente::bBorrarProductoClick() {
    if (!qrProductos->editando()) qrProductos->borrar();
}

// The customer is read before the file is asked for, and the import receives that code with the
// path. Pending detail work is settled first, since rereading the set would lose it; if the user
// keeps it, nothing is imported.
void TfmCliente::bImportarProductosClick() {
    const QString cliente = idCliente();
    if (cliente.isEmpty() || !soltarHijos()) return;
    const QString ruta = archivoCsv(QStringLiteral("Import_Clientes_Productos (*.csv)"));
    if (ruta.isEmpty()) return;
    try {
        ImportacionClientes(tdm_.Velmar(), tdm_.Sesion).catalogo(ruta, cliente);
    } catch (const ErrorImportacion &e) {
        return fallaDeImportacion(e.mensaje());
    } catch (const db::ErrorBaseDatos &e) { return fallaDeImportacion(e.mensaje()); }
    // Only the product set is reread: its filter still names this customer, and the customer row
    // itself is not reloaded.
    qrProductos->abrir();
}

} // namespace velmar
