/*
 * Builds the window that edits users: login, password, defaults, pictures, and the branches and
 * cash boxes each user may open. Data runs down three levels: a change of user makes
 * abrirDependencias read the access rows, and a change of access row makes abrirCajas read its
 * cash boxes, each with a remembered key that avoids reading the same rows twice. The password
 * stays out of the bound editors: contrasena_ holds what was stored and what was typed, and the
 * box shows a mark. Saving settles pending child rows, checks the name, confirms the password and
 * hashes it before the base class writes the record.
 */
#include "TfmUsuario.h"

#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "Mensajes.h"
#include "PaginasDeDatos.h"
#include "TDM.h"
#include "TfmDlgConfContrasena.h"
#include "TfmMain.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStringListModel>
#include <QTabWidget>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Shown in place of a stored password: never the password, never its hash.
const QString marcaContrasena(8, QChar(0x2022));
// Told to whoever enters the access grids, or uses their buttons, while a user is still being
// added.
const QString enAgregar = QStringLiteral("para agregar las dependecias debe hacerlo en estado de edición.");
// The windows the look-ups' captions open.
constexpr int ventanaSucursales = 3, ventanaRoles = 8, ventanaVendedoresDelUsuario = 202;
} // namespace

// Builds the window from the top level down: the user's data set and hooks, the bound editors,
// then the access and cash-box sets with their grids. The signals are connected once the objects
// they use exist.
TfmUsuario::TfmUsuario(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("TfmUsuario"));
    setWindowTitle(QStringLiteral("Usuario"));
    resize(550, 500);
    Modulo = 1;
    fijarTag(dxEditar, 7);
    fijarTag(dxBorrar, 7);
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    db::Conexion &cx = tdm.Velmar();
    const int compania = tdm.Sesion.IdCompania;
    // This session setting decides both the order of the list and which of its two columns comes
    // first.
    const bool porNombre = tdm.Sesion.CargarMaestrosEnListado;
    auto *conjunto = new ConjuntoDatos(&cx, QStringLiteral("Usuarios"),
                                       camposDeTabla(QStringLiteral("Usuarios"), {"Usuario"}), this);
    conjunto->setOrden(porNombre ? QStringLiteral("UsuarioNombre") : QStringLiteral("Usuario"), false);
    FormCreate(conjunto);
    dxLog = BrowseMode->addAction(QStringLiteral("Log de Transacciones"));
    dxLog->setObjectName(QStringLiteral("dxLog"));
    connect(dxLog, &QAction::triggered, this, &TfmUsuario::dxLogClick);
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    // The stored hash is noted as editing begins, so that later steps can tell a password typed
    // now from the one already there.
    qrDatos->antesDeEditar = [this] { contrasena_.recordar(qrDatos->valor(QStringLiteral("Contrasena")).toString()); };
    qrDatos->antesDeGrabar = [this] { qrDatosBeforePost(); };
    qrDatos->antesDeBorrar = [this] { qrDatosBeforeDelete(); };

    auto *forma = new QFormLayout(tsDatos);
    auto *listas = new CascadaListas(cx, *qrDatos, *dsDatos, compania, this);
    ConstructorPaginas p(*dsDatos, *qrDatos, pcDatos, *listas);
    // The builder is pointed at an existing form instead of opening pages, so its rows and those
    // added to the form by hand follow one another in the order of the calls.
    p.enForma(forma);
    dxUsuario = p.texto(QStringLiteral("Usuario:"), QStringLiteral("Usuario"));
    // Made by hand because the column holds a hash: a bound editor would show it and write back
    // plain text.
    dxContrasena = new QLineEdit(tsDatos);
    dxContrasena->setObjectName(QStringLiteral("dxContrasena"));
    dxContrasena->setEchoMode(QLineEdit::Password);
    dxContrasena->setReadOnly(true);
    // textEdited comes from the user's typing and not from setText, so the mark written by
    // mostrarContrasena is never taken for a new password.
    connect(dxContrasena, &QLineEdit::textEdited, this, [this](QString texto) {
        if (!contrasena_.cambiada() && texto.startsWith(marcaContrasena)) texto.remove(0, marcaContrasena.size());
        contrasena_.escribir(texto);
    });
    forma->addRow(QStringLiteral("Password:"), dxContrasena);
    dxUsuarioNombre = p.texto(QStringLiteral("Nombre:"), QStringLiteral("UsuarioNombre"));
    ListaConsulta::Definicion roles{QStringLiteral("Roles"), QStringLiteral("IdRol"), QStringLiteral("RolNombre"),
                                    false};
    roles.releerAlAbrir = true;
    p.lista(QStringLiteral("Rol:"), QStringLiteral("IdRol"), std::move(roles), ventanaRoles);
    p.lista(QStringLiteral("Sucursal:"), QStringLiteral("IdSucursal"),
            ListaConsulta::deCompania("Sucursales", "IdSucursal", "SucursalNombre"), ventanaSucursales);
    // Back from the role or branch window: the box being used offers the rows added there.
    listas->seguir(*this);
    dxIdVentanaDeInicio =
        p.lista(QStringLiteral("Iniciar:"), QStringLiteral("IdVentanaDeInicio"),
                {QStringLiteral("Ventanas"), QStringLiteral("IdVentana"), QStringLiteral("VentanaNombre"), false},
                ventanaSucursales);
    qrVentanas = listas->lista(QStringLiteral("IdVentanaDeInicio"));
    p.texto(QStringLiteral("Email:"), QStringLiteral("Email"));
    p.casilla(QStringLiteral("usar mi outlook profile para enviar email"), QStringLiteral("UsarOutlook"));
    p.texto(QStringLiteral("AICF:"), QStringLiteral("ncf_AICF"))->setToolTip(QStringLiteral("(Area de impresión)"));
    // A fixed list of words instead of a table. The model has a single column, so column 0 serves
    // both column arguments of the binding.
    auto *filtros = new QStringListModel(
        {QStringLiteral("Numero"), QStringLiteral("Fecha"), QStringLiteral("Codigo"), QStringLiteral("Nombre")}, this);
    auto *filtrarPor = new QComboBox(tsDatos);
    filtrarPor->setObjectName(QStringLiteral("dxDlg_FiltrarPor"));
    dsDatos->enlazar(filtrarPor, QStringLiteral("Dlg_FiltrarPor"), filtros, 0, 0);
    forma->addRow(QStringLiteral("Dlg Filtro por:"), filtrarPor);
    p.casilla(QStringLiteral("cargar maestros en listado"), QStringLiteral("CargarMaestrosEnListado"));
    // The pointer is kept because eventFilter compares against it to let Delete empty this box.
    dxIdVendedor =
        p.lista(QStringLiteral("Vendedor:"), QStringLiteral("IdVendedor"),
                ListaConsulta::deCompania("Vendedores", "IdVendedor", "VendedorNombre"), ventanaVendedoresDelUsuario);
    auto *imagenes = new QHBoxLayout;
    dxFoto = new EditorImagen(*qrDatos, QStringLiteral("Foto"), tsDatos);
    dxFirma = new EditorImagen(*qrDatos, QStringLiteral("Firma"), tsDatos);
    imagenes->addWidget(dxFoto);
    imagenes->addWidget(dxFirma);
    imagenes->addStretch();
    forma->addRow(QStringLiteral("Foto / Firma:"), imagenes);

    // "Acceso A": the branches the user may open and the cash box of each.
    tsAcceso = new QWidget;
    tsAcceso->setObjectName(QStringLiteral("tsAcceso"));
    pcDatos->insertTab(1, tsAcceso, QStringLiteral("Acceso A"));
    // Login, company and branch make up the whole row: an access right has no data of its own
    // beyond its existence.
    qrDependecia =
        new ConjuntoDatos(&cx, QStringLiteral("UsuariosDependencias"),
                          {{QStringLiteral("Usuario"), Campo::Tipo::Texto, {}, true},
                           {QStringLiteral("IdCompania"), Campo::Tipo::Entero, {}, true},
                           {QStringLiteral("IdSucursal"), Campo::Tipo::Entero, QStringLiteral("Sucursal"), true}},
                          this);
    qrCaja = new ConjuntoDatos(&cx, QStringLiteral("UsuariosCajas"),
                               {{QStringLiteral("Usuario"), Campo::Tipo::Texto, {}, true},
                                {QStringLiteral("IdCompania"), Campo::Tipo::Entero, {}, true},
                                {QStringLiteral("IdSucursal"), Campo::Tipo::Entero, {}, true},
                                {QStringLiteral("IdCaja"), Campo::Tipo::Texto, QStringLiteral("Caja")},
                                {QStringLiteral("Replicar"), Campo::Tipo::Booleano},
                                {QStringLiteral("Publicar"), Campo::Tipo::Booleano}},
                               this);
    // The cash boxes of the dependency's branch, shown by their code.
    qrCmbCajas = new ListaConsulta(cx,
                                   {QStringLiteral("Cajas"),
                                    QStringLiteral("IdCaja"),
                                    QStringLiteral("IdCaja"),
                                    false,
                                    {QStringLiteral("IdCompania"), QStringLiteral("IdSucursal")}},
                                   this);
    // The branch is left for the user to choose in the grid. compania is captured by value because
    // it is a local of the constructor and this hook runs long after that has returned.
    qrDependecia->alNuevoRegistro = [this, compania] {
        qrDependecia->setValor(QStringLiteral("IdCompania"), compania);
        qrDependecia->setValor(QStringLiteral("Usuario"), qrDatos->valor(QStringLiteral("Usuario")));
    };
    // A new cash box takes its three ids from the current access row, which is how it ends up
    // among the rows that abrirCajas filters.
    qrCaja->alNuevoRegistro = [this] {
        for (const char *c : {"Usuario", "IdCompania", "IdSucursal"})
            qrCaja->setValor(QString::fromLatin1(c), qrDependecia->valor(QString::fromLatin1(c)));
    };
    // Both flags are set again on every save of a box, so an edited row is marked just like a new
    // one.
    qrCaja->antesDeGrabar = [this] {
        qrCaja->setValor(QStringLiteral("Replicar"), 1);
        qrCaja->setValor(QStringLiteral("Publicar"), 1);
    };
    // While the access row is being edited its branch may still change, so the boxes wait. Once
    // the row is stored or cancelled, the next change signal reads them.
    connect(qrDependecia, &ConjuntoDatos::registroCambiado, this, [this] {
        if (!qrDependecia->editando()) abrirCajas();
    });
    // This list sits outside the cascade that serves the main form, so it is given its company and
    // read here. Branches added later in another window do not reach it through listas.
    auto *sucursalesDep =
        new ListaConsulta(cx, ListaConsulta::deCompania("Sucursales", "IdSucursal", "SucursalNombre"), this);
    sucursalesDep->setCompania(compania);
    sucursalesDep->leer();
    dxDependencias = new GrillaDetalle(*qrDependecia, tsAcceso);
    dxDependencias->setObjectName(QStringLiteral("dxDependencias"));
    dxDependencias->editarAlEscribir(true);
    dxDependencias->busqueda(QStringLiteral("IdSucursal"), *sucursalesDep);
    dxDependencias->mostrarSolo({"IdSucursal"});
    btDependencias = new BotoneraDetalle(*dxDependencias, BotoneraDetalle::Tipo::Agregar, tsAcceso);
    dxCajas = new GrillaDetalle(*qrCaja, tsAcceso);
    dxCajas->setObjectName(QStringLiteral("dxCajas"));
    dxCajas->editarAlEscribir(true);
    dxCajas->busqueda(QStringLiteral("IdCaja"), *qrCmbCajas);
    dxCajas->mostrarSolo({"IdCaja"});
    btCajas = new BotoneraDetalle(*dxCajas, BotoneraDetalle::Tipo::Agregar, tsAcceso);
    btCajas->sinGestionarEstado();
    // Stepping into either grid is enough to bring the message while a user is being added, before
    // anything can be typed.
    for (auto *g : {dxDependencias, dxCajas})
        g->alEntrar = [this] { rechazarSiAgrega(); };
    // The message has already been shown by then, so the exception just stops the button's action.
    btCajas->antes = [this] {
        if (rechazarSiAgrega()) throw ConjuntoDatos::Abortar{};
    };
    // The cash boxes follow the access row: another one chosen, added or deleted asks first about
    // a box typed and not stored.
    vigilarHijo(qrDependecia);
    vigilarHijo(qrCaja);
    dxDependencias->antesDeMover = [this] { return soltarHijos(); };
    // The refusal is tested first, so a user being added gets a single message and no question
    // about child rows. Otherwise pending rows must be settled, because adding or deleting an
    // access row changes which boxes are on display. A false from soltarHijos stops the button as
    // well.
    btDependencias->antes = [this] {
        if (rechazarSiAgrega() || !soltarHijos()) throw ConjuntoDatos::Abortar{};
    };
    auto *acceso = new QHBoxLayout(tsAcceso);
    for (auto [grilla, botones] : {std::pair{dxDependencias, btDependencias}, std::pair{dxCajas, btCajas}}) {
        acceso->addWidget(grilla, 1);
        acceso->addWidget(botones);
    }
    // The password box follows every change, since its read-only state depends on the mode. The
    // access rows are read in browse mode alone, so typing in the login does not send the grids
    // looking for half-written names.
    connect(qrDatos, &ConjuntoDatos::registroCambiado, this, [this] {
        mostrarContrasena();
        if (qrDatos->estado() == ConjuntoDatos::Estado::Consulta) abrirDependencias();
    });
    abrirDependencias();

    // The list: login and name, the name first when the list opens loaded.
    const int usuario = qrDatos->indiceCampo(QStringLiteral("Usuario"));
    // Looked up by name, so the list keeps showing the right two columns if the fields change
    // places.
    const int nombre = qrDatos->indiceCampo(QStringLiteral("UsuarioNombre"));
    for (int i = 0; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, i != usuario && i != nombre);
    // moveSection works with positions on screen, hence visualIndex. If the name is field 2 and
    // still sits third, this moves section 2 to 0. The logical numbers do not change, so the
    // hiding done above remains valid.
    if (porNombre) dxGrid->horizontalHeader()->moveSection(dxGrid->horizontalHeader()->visualIndex(nombre), 0);
}

// Returns true when the action was refused. Access rows copy the login from the user's record,
// which is neither stored nor final during an insertion. Search criteria are let through by the
// buscando test. Callers decide what to stop, as this method just informs and moves the focus.
bool TfmUsuario::rechazarSiAgrega() {
    if (qrDatos->estado() != ConjuntoDatos::Estado::Insercion || BrlDbWhere.buscando()) return false;
    Mensajes::informacionAbortar(enAgregar);
    pcDatos->setFocus();
    return true;
}

// Reads the access rows of the user on display, then the boxes of the first level below. User
// "ana" of company 1 gives the key "ana/1"; the same key with the set open means nothing has
// changed and the method returns.
void TfmUsuario::abrirDependencias() {
    const QVariant usuario = qrDatos->valor(QStringLiteral("Usuario"));
    const QVariant compania = qrDatos->valor(QStringLiteral("IdCompania"));
    const QString clave = usuario.toString() + u'/' + compania.toString();
    if (clave == dependenciasDe_ && qrDependecia->estado() != ConjuntoDatos::Estado::Cerrado) return;
    // Drops a row still in edition before the filter moves. The windows that lead here by a user's
    // action ask about such a row beforehand.
    qrDependecia->cancelar();
    dependenciasDe_ = clave;
    qrDependecia->setFiltro(
        QStringLiteral("IdCompania = :IdCompania AND Usuario = :Usuario"),
        {{"IdCompania", compania.isNull() ? QVariant(-1) : compania}, {"Usuario", usuario.toString()}});
    releerLista(*qrDependecia);
    // Called directly so the boxes follow even if the reading brings no change signal. If it did
    // bring one, cajasDe_ already matches and this second call returns at once.
    abrirCajas();
}

// The third level. Its key adds the branch, as in "ana/1/4", because one user may have boxes in
// several branches.
void TfmUsuario::abrirCajas() {
    const QVariant compania = qrDependecia->valor(QStringLiteral("IdCompania"));
    const QVariant sucursal = qrDependecia->valor(QStringLiteral("IdSucursal"));
    const QString usuario = qrDependecia->valor(QStringLiteral("Usuario")).toString();
    const QString clave = usuario + u'/' + compania.toString() + u'/' + sucursal.toString();
    if (clave == cajasDe_ && qrCaja->estado() != ConjuntoDatos::Estado::Cerrado) return;
    qrCaja->cancelar();
    cajasDe_ = clave;
    const db::Parametros fila{{"IdCompania", compania.isNull() ? QVariant(-1) : compania},
                              {"IdSucursal", sucursal.isNull() ? QVariant(-1) : sucursal}};
    // The values go in the order in which the look-up declared its parents, company and then
    // branch. The offered codes are read before the rows, so both belong to the same branch when
    // the grid is filled.
    qrCmbCajas->setPadres({compania, sucursal});
    qrCmbCajas->leer();
    // The row filter needs the login besides the two ids that narrow the look-up; without it the
    // boxes of other users in that branch would appear.
    db::Parametros conUsuario = fila;
    conUsuario.emplace_back("Usuario", usuario);
    qrCaja->setFiltro(QStringLiteral("IdCompania = :IdCompania AND IdSucursal = :IdSucursal AND Usuario = :Usuario"),
                      conUsuario);
    releerLista(*qrCaja);
}

// Brings the box in line with the record and the mode. It is called after a record change, on
// adding, on editing and after a save, and it never puts the hash itself in the box.
void TfmUsuario::mostrarContrasena() {
    const bool editando = qrDatos->editando() && !BrlDbWhere.buscando();
    dxContrasena->setReadOnly(!editando);
    // Once a password has been typed the box is left alone. Otherwise the change signal from any
    // other field would write the mark over it before the save.
    if (editando && contrasena_.cambiada()) return;
    // A stored password shows as a mark of its own; what is typed replaces it.
    dxContrasena->setText(qrDatos->valor(QStringLiteral("Contrasena")).toString().isEmpty() ? QString()
                                                                                            : marcaContrasena);
}

// The base class must start the record first, because the box is made writable or not according to
// the state it leaves.
void TfmUsuario::dxNuevoClick() {
    TfmDatos::dxNuevoClick();
    mostrarContrasena();
}

void TfmUsuario::dxEditarClick() {
    TfmDatos::dxEditarClick();
    // The base class may not have entered edition; without this check the login would be locked
    // and the access tab shown for a record that is not being edited.
    if (qrDatos->estado() != ConjuntoDatos::Estado::Edicion) return;
    // The login identifies the user, and the access and cash-box rows carry a copy of it. Changing
    // it here would leave them under the old name.
    dxUsuario->setReadOnly(true);
    mostrarContrasena();
    // Access rows are added while the user is in edition, as the refusal message says, so the tab
    // has to be visible at this point.
    pcDatos->setTabVisible(pcDatos->indexOf(tsAcceso), true);
}

// The password memory is emptied first, so that nothing of the user shown before carries over.
// Company and branch start as those of the session, and the branch can be changed in its look-up.
void TfmUsuario::qrDatosNewRecord() {
    contrasena_.recordar({});
    qrDatos->setValor(QStringLiteral("IdCompania"), tdm_.Sesion.IdCompania);
    qrDatos->setValor(QStringLiteral("IdSucursal"), tdm_.Sesion.IdSucursal);
    qrDatos->setValor(QStringLiteral("UsarOutlook"), 1);
    qrDatos->setValor(QStringLiteral("ncf_AICF"), QStringLiteral("001"));
}

// Returns true only if the base class saved the record. The checks go from cheap to slow, and
// those that talk to the user come before the write, so that no transaction waits for an answer.
bool TfmUsuario::dxGrabarClick() {
    if (!qrDatos->editando()) return TfmDatos::dxGrabarClick();
    // Asked before the save's transaction begins: the pending access and cash-box rows first.
    if (!soltarHijos()) return false;
    // Checked here so the user gets a message and lands on the right tab and box. A name made of
    // blanks counts as missing.
    if (qrDatos->valor(QStringLiteral("UsuarioNombre")).toString().trimmed().isEmpty()) {
        Mensajes::informacionAbortar(QStringLiteral("Especifique el Nombre."));
        pcDatos->setCurrentWidget(tsDatos);
        dxUsuarioNombre->setFocus();
        return false;
    }
    // contrasena_ decides whether to ask, and is told whether the user is new. The dialog lives on
    // the stack and its text is read after Mostrar returns; a text that does not match ends the
    // save with the record still in edition.
    if (contrasena_.pideConfirmacion(qrDatos->estado() == ConjuntoDatos::Estado::Insercion)) {
        TfmDlgConfContrasena confirmacion(tdm_, this);
        confirmacion.Mostrar();
        if (!contrasena_.confirma(confirmacion.txtPassword->text())) {
            Mensajes::informacionAbortar(QStringLiteral("Password incorrecto."));
            return false;
        }
    }
    // Hashing is slow on purpose: done before the transaction.
    const QString hash = contrasena_.hashAGuardar();
    // An empty result is treated as a failure to hash. Leaving before setValor keeps the value
    // already in the record.
    if (hash.isEmpty()) {
        Mensajes::error(QStringLiteral("No fue posible proteger la contraseña."));
        return false;
    }
    // Written on every save that gets this far, whether or not the password was touched, so
    // hashAGuardar has to give a usable value in both cases.
    qrDatos->setValor(QStringLiteral("Contrasena"), hash);
    const bool grabado = TfmDatos::dxGrabarClick();
    // After a save the new hash becomes the remembered one and the box goes back to the mark. If
    // the save failed, what was typed is kept for another try.
    if (grabado) {
        contrasena_.recordar(hash);
        mostrarContrasena();
    }
    return grabado;
}

void TfmUsuario::qrDatosBeforePost() {
    // Repeats the test of dxGrabarClick for a post that arrives by another way. It aborts without
    // a message of its own.
    if (qrDatos->valor(QStringLiteral("UsuarioNombre")).toString().trimmed().isEmpty()) throw ConjuntoDatos::Abortar{};
    // The login takes the name trimmed: "Ana " beside "Ana" would be a user who can never log in.
    recortarCodigoNuevo(*qrDatos, QStringLiteral("Usuario"));
    qrDatos->setValor(QStringLiteral("Replicar"), 1);
    qrDatos->setValor(QStringLiteral("Publicar"), 1);
}

// Looks in the view for rows of other tables that use this login in this company. The user's own
// row is left out by the test on Tabla, or no user could ever be deleted. Any row found gives a
// valid value, and the exception stops the deletion.
void TfmUsuario::qrDatosBeforeDelete() {
    const QVariant usado = qrDatos->conexion()->valor(
        QStringLiteral("SELECT Usuario FROM VW_Relaciones WHERE Tabla <> 'Usuarios' AND IdCompania = :IdCompania AND "
                       "Usuario = :Usuario GROUP BY IdCompania, Usuario"),
        {{"IdCompania", qrDatos->valor(QStringLiteral("IdCompania"))},
         {"Usuario", qrDatos->valor(QStringLiteral("Usuario"))}});
    if (usado.isValid())
        throw ErrorDatos(QStringLiteral("Este registro no puede ser borrado, porque tiene relación con otras tablas."));
}

// Handles Delete on the salesperson box during edition and passes everything else to the base
// class.
bool TfmUsuario::eventFilter(QObject *objeto, QEvent *evento) {
    // Delete clears the salesperson.
    if (evento->type() == QEvent::KeyPress && objeto == dxIdVendedor && qrDatos && qrDatos->editando() &&
        static_cast<QKeyEvent *>(evento)->key() == Qt::Key_Delete) {
        // The record and the box are emptied separately: the null is what gets saved, and index -1
        // leaves nothing chosen on screen. Returning true then keeps the key from reaching the box
        // itself.
        qrDatos->setValor(QStringLiteral("IdVendedor"), QVariant());
        dxIdVendedor->setCurrentIndex(-1);
        return true;
    }
    return TfmDatos::eventFilter(objeto, evento);
}

// Opens the log through the main window's register, by class name, so this code does not depend on
// the log's own header. With no main window, no entry or no creator, the click does nothing.
void TfmUsuario::dxLogClick() {
    TfmMain *principal = TfmMain::instance();
    const Ventana *log = principal ? principal->Registro().porClase(QStringLiteral("TfmRLog")) : nullptr;
    if (!log || !log->crear) return;
    // A new log on every click, owned by this window: closing it closes its logs too.
    QWidget *ventana = log->crear(this);
    principal->MostrarVentanaHija(ventana);
    // Once shown, the log may sit inside a frame that is its new parent and no longer belongs to
    // this window, so the frame is told to go when this window is destroyed. If the user closes
    // the frame first, Qt drops the connection with it. Where the parent is still this window,
    // ordinary ownership is enough.
    if (QWidget *marco = ventana->parentWidget(); marco && marco != this)
        connect(this, &QObject::destroyed, marco, &QObject::deleteLater);
}

} // namespace velmar
