/*
 * Runs the entry window for a balance charge, on the receivable or the payable side as the profile
 * says. The editors work on the single record dxDatos; saving gathers it through cabecera_ and
 * hands it to motor_, and modifying fills it again from the ledger row. EsNuevo tells a new charge
 * from a loaded one, cargaArmada_ allows one contact lookup, and marcaCargada_ keeps the change
 * mark of the loaded row until it is saved. Saving and voiding both pass through enTransaccion,
 * and a successful one ends in NuevoDocumento, which leaves a fresh record ready.
 */
#include "TfmCargoBalance.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "Conexion.h"
#include "Derechos.h"
#include "Dialogos.h"
#include "EnlaceDatos.h"
#include "EtiquetaVecina.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmMain.h"

#include <QApplication>
#include <QBoxLayout>
#include <QFocusEvent>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSqlQuery>

namespace velmar {

// Builds the window in dependency order: dxDatos first, then the binding and the lists that refer
// to it, then the editors. The charge header comes last of these because it takes all three.
TfmCargoBalance::TfmCargoBalance(TDM &tdm, const PerfilDeCargo &perfil, QWidget *padre)
    : TfmDatosTrn(tdm, padre), motor_(tdm.Velmar(), tdm.Sesion, perfil.cxc), perfil_(perfil) {
    setObjectName(QString::fromLatin1(perfil.objeto));
    setWindowTitle(QString::fromLatin1(perfil.titulo));
    lblTitulo->setText(QString::fromLatin1(perfil.tituloPanel));
    dxMisFavoritos->setProperty("Tag", perfil.idVentana);
    // Only direct children are hidden. Anything nested disappears with its parent and keeps its
    // own visibility setting.
    for (QWidget *oculto : pnToolBar->findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        oculto->hide();
    dxImprimir->setVisible(false);

    dxDatos = new ConjuntoDatos(nullptr, QStringLiteral("Cargo"), camposDeCargo(), this);
    auto *enlace = new EnlaceDatos(*dxDatos, this);
    dsDatos = enlace;
    control.setCabecera(dxDatos);
    dxDatos->alNuevoRegistro = [this] { dxDatosNewRecord(); };
    listas_ = new CascadaListas(tdm_.Velmar(), *dxDatos, *enlace, tdm_.Sesion.IdCompania, this);

    rejilla_ = new QGridLayout;
    qobject_cast<QBoxLayout *>(layout())->addLayout(rejilla_);
    lblNumero = new QLabel(this);
    lblNumero->setObjectName(QStringLiteral("lblNumero"));
    lblNumero->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
    enlace->enlazar(lblNumero, QStringLiteral("strNumero"));
    rejilla_->addWidget(new QLabel(QStringLiteral("Número:"), this), 0, 3);
    rejilla_->addWidget(lblNumero, 0, 4);

    // The contact and its address, on the left, in tab order.
    // The contact's code and name take no more than its own table keeps.
    const QString tablaContacto = perfil.cxc ? QStringLiteral("Clientes") : QStringLiteral("Suplidores");
    cmbContactoCodigo = cajaDeCodigo("cmbContactoCodigo", QStringLiteral("IdContacto"), tablaContacto,
                                     perfil.cxc ? QStringLiteral("IdCliente") : QStringLiteral("IdSuplidor"));
    connect(cmbContactoCodigo, &CajaCodigo::buscar, this, [this] { BuscarContacto(0); });
    // Typing arms the contact lookup, while Enter alone does not. Leaving the box with an
    // unchanged code therefore does not reload the contact over values the user has since edited.
    connect(cmbContactoCodigo, &CajaCodigo::teclaEscrita, this, [this](int tecla) {
        if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter) cargaArmada_ = true;
    });
    connect(cmbContactoCodigo, &CajaCodigo::salida, this, [this] { cmbContactoCodigoExit(); });
    txtContactoNombre = cajaDeCodigo("txtContactoNombre", QStringLiteral("ContactoNombre"), tablaContacto,
                                     perfil.cxc ? QStringLiteral("ClienteNombre") : QStringLiteral("SuplidorNombre"));
    connect(txtContactoNombre, &CajaCodigo::buscar, this, [this] { BuscarContacto(1); });
    // A name typed without a code cannot identify a contact, so it opens the search by name. Once
    // a code is present, leaving the name box does nothing.
    connect(txtContactoNombre, &CajaCodigo::salida, this, [this] {
        if (cmbContactoCodigo->texto().isEmpty() && !txtContactoNombre->texto().isEmpty()) BuscarContacto(1);
    });
    auto *lblContacto = new EtiquetaVecina(QString::fromUtf8(perfil.contacto), perfil.ventanaContacto, this);
    lblContacto->setBuddy(cmbContactoCodigo);
    rejilla_->addWidget(lblContacto, 1, 0);
    rejilla_->addWidget(cmbContactoCodigo, 1, 1);
    rejilla_->addWidget(new QLabel(QStringLiteral("Nombre:"), this), 2, 0);
    rejilla_->addWidget(txtContactoNombre, 2, 1);
    dxDireccion = new QLineEdit(this);
    dxDireccion->setObjectName(QStringLiteral("dxDireccion"));
    dxDireccion->setReadOnly(true);
    enlace->enlazar(dxDireccion, QStringLiteral("Direccion"));
    rejilla_->addWidget(new QLabel(QStringLiteral("Calle:"), this), 3, 0);
    rejilla_->addWidget(dxDireccion, 3, 1);
    ComboConsulta **lugares[] = {&cmbPais, &cmbEstado, &cmbCiudad, &cmbZip};
    const char *titulos[] = {"País:", "Estado:", "Ciudad:", "Zip:"};
    // The level drives everything in the row: level 2 is the city, with caption window 11 and grid
    // row 6. The combos are disabled because the address is only shown here and comes from the
    // contact.
    for (int nivel = 0; nivel < 4; ++nivel) {
        *lugares[nivel] = new ComboConsulta(this);
        (*lugares[nivel])->setObjectName(QStringLiteral("cmb") + camposGeograficos()[nivel]);
        (*lugares[nivel])->setEnabled(false);
        rejilla_->addWidget(new EtiquetaVecina(QString::fromUtf8(titulos[nivel]), 9 + nivel, this), 4 + nivel, 0);
        rejilla_->addWidget(*lugares[nivel], 4 + nivel, 1);
    }
    agregarGeografia(*listas_, cmbPais, cmbEstado, cmbCiudad, cmbZip);

    // The charge, on the right.
    cabecera_ = std::make_unique<CabeceraDeCargo>(tdm_, motor_, *dxDatos, *enlace, *listas_, this);
    CabeceraDeCargo &c = *cabecera_;
    ListaConsulta::Definicion tipos;
    // The '00' row is added by the query itself, so the default set for a new charge has an entry
    // even when the company has no matching types. The profile's types are spliced in as text
    // because an IN list cannot be one bound value, so they must already be a valid SQL list.
    tipos.sql = QStringLiteral("SELECT TipoCF, TipoCFNombre FROM (SELECT '00' AS TipoCF, 'Sin Comprobante Fiscal' AS "
                               "TipoCFNombre UNION ALL SELECT TipoCF, TipoCFNombre FROM ncf_TiposCF WHERE IdCompania = "
                               ":c AND TipoCF IN (%1)) T ORDER BY TipoCF")
                    .arg(QString::fromLatin1(perfil.tiposCF));
    tipos.parametros = {{"c", tdm_.Sesion.IdCompania}};
    cmbTipoCF = new ComboConsulta(this);
    cmbTipoCF->setObjectName(QStringLiteral("cmbTipoCF"));
    // Reached by mouse only, which keeps it out of the tab order.
    cmbTipoCF->setFocusPolicy(Qt::ClickFocus);
    listas_->agregar(cmbTipoCF, QStringLiteral("TipoCF"), tipos);
    lblVendedor = new EtiquetaVecina(QStringLiteral("Vendedor:"), 202, this);
    lblTipoCF = new QLabel(QStringLiteral("Tipo CF:"), this);
    const std::pair<QLabel *, QWidget *> derecha[] = {
        {new QLabel(QStringLiteral("Fecha:"), this), c.dxFecha},
        {new EtiquetaVecina(QStringLiteral("Moneda:"), 5, this), c.cmbMoneda},
        {new QLabel(QStringLiteral("Tasa ="), this), c.txtTasa},
        {new QLabel(QStringLiteral("Monto:"), this), c.txtMonto},
        {new QLabel(QStringLiteral("Referencia:"), this), c.dxReferencia},
        {new EtiquetaVecina(QStringLiteral("Término:"), 6, this), c.cmbTermino},
        {lblVendedor, c.cmbVendedor},
        {lblTipoCF, cmbTipoCF}};
    // Row 0 holds the document number, so the eight pairs fill rows 1 to 8, the amount landing on
    // row 4. The order of the array is the order on screen.
    int fila = 1;
    for (const auto &[titulo, editor] : derecha) {
        titulo->setBuddy(editor);
        rejilla_->addWidget(titulo, fila, 3);
        rejilla_->addWidget(editor, fila, 4);
        if (editor == c.txtTasa) rejilla_->addWidget(c.lblTasa, fila, 5);
        ++fila;
    }
    // Lets eventFilter notice when the amount box is left.
    c.txtMonto->installEventFilter(this);

    pintarFondo(*this, tdm_.ColorDocumento(motor_.idDocumento()).toInt());
    // Focus moving to another window, or to none, leaves the last remembered widget in place. That
    // is how FormActivate knows which list the user was on before going away.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *, QWidget *ahora) {
        if (ahora && isAncestorOf(ahora)) ultimoFoco_ = ahora;
    });
}

// Fills the defaults of a fresh record. The shared fields are set first, then those of the charge
// header, and nuevoRegistro runs last so that it sees, and may replace, everything before it. Any
// pending contact lookup is dropped, since it belonged to the previous record.
void TfmCargoBalance::dxDatosNewRecord() {
    EsNuevo = true;
    cargaArmada_ = false;
    const int tipo = motor_.idDocumento();
    dxDatos->setValor(QStringLiteral("IdDocumento"), tipo);
    const int numero = tdm_.ProximoNumero(tipo);
    dxDatos->setValor(QStringLiteral("Numero"), numero);
    dxDatos->setValor(QStringLiteral("strNumero"), tdm_.AplicarMascarilla(tipo, numero));
    dxDatos->setValor(QStringLiteral("TipoCF"), QStringLiteral("00"));
    cabecera_->nuevoRegistro();
    nuevoRegistro();
}

void TfmCargoBalance::NuevoDocumento() {
    dxDatos->cancelar();
    // Cancelling the record may find the window already closing, and then no new record is
    // started.
    if (control.cerrando()) return;
    dxDatos->agregar();
    listas_->reenlazar();
}

// Loads the contact whose code is in the box. The columns of sqlContacto are read by position:
// code, name, currency, term, salesperson, then the five address fields. Every profile's query
// must keep that order.
void TfmCargoBalance::cmbContactoCodigoExit() {
    // The flag is read and cleared in one step, so each arming gives at most one lookup, even when
    // the record turns out not to be in edit.
    if (!std::exchange(cargaArmada_, false) || !dxDatos->editando()) return;
    const QString codigo = cmbContactoCodigo->texto();
    if (codigo.isEmpty()) return;
    QSqlQuery q = tdm_.Velmar().ejecutar(QString::fromLatin1(perfil_.sqlContacto),
                                         {{"c", tdm_.Sesion.IdCompania}, {"k", codigo}});
    std::vector<QSqlRecord> filas;
    while (q.next())
        filas.push_back(q.record());
    // No match and several matches are treated alike: the user chooses from the search. A choice
    // made there arms the flag and comes back through this method.
    if (filas.size() != 1) return BuscarContacto(0);
    const QSqlRecord &f = filas.front();
    dxDatos->setValor(QStringLiteral("IdContacto"), f.value(0));
    dxDatos->setValor(QStringLiteral("ContactoNombre"), f.value(1));
    if (EsNuevo) {
        // A charge being modified keeps its own currency, term and salesperson.
        if (!f.value(2).toString().isEmpty()) {
            dxDatos->setValor(QStringLiteral("IdMoneda"), f.value(2));
            // The amount was entered in the earlier currency, so it is reset to zero rather than
            // carried over at the same figure. The rate is refreshed after the currency is set
            // because it depends on it.
            dxDatos->setValor(QStringLiteral("Monto"), QVariant::fromValue(Dinero()));
            ActualizarTasa();
        }
        // A contact without a default term or salesperson leaves the current value alone.
        if (!f.value(3).toString().isEmpty()) dxDatos->setValor(QStringLiteral("IdTermino"), f.value(3));
        if (!f.value(4).toString().isEmpty()) dxDatos->setValor(QStringLiteral("IdVendedor"), f.value(4));
    }
    const char *direccion[] = {"Direccion", "IdPais", "IdEstado", "IdCiudad", "IdZip"};
    // The address starts at column 5, so IdCiudad, at index 3, comes from column 8. Unlike the
    // defaults above, blanks are copied too, or part of the previous contact's address would
    // remain.
    for (int i = 0; i < 5; ++i)
        dxDatos->setValor(QLatin1String(direccion[i]), f.value(5 + i));
    contactoLeido(f);
    listas_->reenlazar();
}

// Modo 0 searches from the code box and 1 from the name box. A choice is loaded as if the code had
// been typed; without one, the contact and its address are emptied, while the currency, term and
// amount stay.
void TfmCargoBalance::BuscarContacto(int Modo) {
    CodigoSeleccionado.clear();
    const std::optional<QString> elegido = buscar(Modo, (Modo == 0 ? cmbContactoCodigo : txtContactoNombre)->texto());
    // Tested after the search returns, since the record may have left edit while it was open.
    if (!dxDatos->editando()) return;
    if (elegido && cmbContactoCodigo->aplicarSeleccion(*elegido)) {
        cargaArmada_ = true;
        return cmbContactoCodigoExit();
    }
    for (const char *campo : {"IdContacto", "ContactoNombre", "Direccion", "IdPais", "IdEstado", "IdCiudad", "IdZip"})
        dxDatos->setValor(QLatin1String(campo), QVariant());
    listas_->reenlazar();
}

// Checks run from the contact to the header fields to antesDeGrabar, and the first failure stops
// the save with the entry intact. It returns true only after the commit, when the window already
// holds a new record.
bool TfmCargoBalance::Grabar() {
    if (EnProceso() || !dxDatos->editando()) return false;
    if (dxDatos->valor(QStringLiteral("IdContacto")).toString().isEmpty()) {
        Mensajes::advertencia(QString::fromLatin1(perfil_.faltaContacto));
        return false;
    }
    if (const QString falta = cabecera_->faltante(); !falta.isEmpty()) {
        Mensajes::advertencia(falta);
        return false;
    }
    if (!antesDeGrabar()) return false;
    CargoGrabado r;
    if (!enTransaccion("Grabando", &Mensajes::advertencia, [this, &r] {
            DatosCargo datos = cabecera_->datos();
            // The mark goes only with a modification, so that a charge changed elsewhere since it
            // was loaded can be told apart. A new charge has no earlier row to compare.
            if (!EsNuevo) datos.Marca = marcaCargada_;
            r = EsNuevo ? motor_.grabar(datos) : motor_.modificar(datos, cabecera_->diasVencimiento());
        }))
        return false;
    // Shown after the transaction has ended, so no lock waits on the user reading it.
    if (!r.MsgMinimo.isEmpty()) Mensajes::informacion(r.MsgMinimo);
    NuevoDocumento();
    return true;
}

void TfmCargoBalance::sbGrabaryNuevoClick() {
    if (EnProceso()) return;
    if (Grabar()) TfmDatosTrn::sbGrabaryNuevoClick();
}

bool TfmCargoBalance::sbCancelarClick() {
    if (EnProceso()) return false;
    if (!cmbContactoCodigo->texto().trimmed().isEmpty()) {
        // Disarmed before the question appears, so that losing focus to the dialog cannot start a
        // contact lookup.
        cargaArmada_ = false;
        if (!Mensajes::confirmar(QStringLiteral("Cancelar este documento?"))) return false;
    }
    NuevoDocumento();
    return TfmDatosTrn::sbCancelarClick();
}

// Lets the user find a charge and returns its full ledger row, or nullopt when the search is
// abandoned or the number does not give exactly one row. The pending lookup is dropped first for
// the same reason as in sbCancelarClick.
std::optional<QSqlRecord> TfmCargoBalance::buscarCargo(const QString &derechos, bool hayTrabajo) {
    if (EnProceso()) return std::nullopt;
    if (hayTrabajo) cargaArmada_ = false;
    PeticionBusqueda peticion;
    peticion.Tipo = perfil_.cxc ? BuscadorDocumentos::Tipo::Cxc : BuscadorDocumentos::Tipo::Cxp;
    peticion.IdDocumento = motor_.idDocumento();
    const std::optional<DocumentoHallado> hallado = BuscarParaAccion(
        derechos, perfil_.posicionDerechos, hayTrabajo, [this] { NuevoDocumento(); }, peticion);
    if (!hallado) return std::nullopt;
    const DescripcionLibro &d = perfil_.cxc ? libroCxc() : libroCxp();
    // The mark is selected together with the row, so it describes exactly the values handed back.
    // In arg the table is %1 and the mark %2, although the mark comes first in the text.
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral(
            "SELECT *, %2 AS MarcaDeCambio FROM %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d "
            "AND Numero = :n")
            .arg(d.tabla,
                 (perfil_.cxc ? TablaConEstado::cxcTransacciones() : TablaConEstado::cxpTransacciones()).marca),
        {{"c", tdm_.Sesion.IdCompania},
         {"s", tdm_.Sesion.IdSucursal},
         {"d", motor_.idDocumento()},
         {"n", hallado->Numero}});
    std::vector<QSqlRecord> filas;
    while (q.next())
        filas.push_back(q.record());
    if (filas.size() != 1) return std::nullopt;
    return filas.front();
}

void TfmCargoBalance::sbModificarClick() {
    const TfmMain *m = TfmMain::instance();
    const QString derechos = m ? (perfil_.cxc ? m->eVentas : m->eCompras) : QString();
    const std::optional<QSqlRecord> f =
        buscarCargo(derechos, EsNuevo && !cmbContactoCodigo->texto().trimmed().isEmpty());
    if (!f) return;
    // Void is tested before posted, so a charge that is both is reported as nulo. Either state
    // stops the edit before the current record is touched.
    const QString estado = f->value(QStringLiteral("Status")).toString() == u"N" ? QStringLiteral("nulo")
                           : f->value(QStringLiteral("Posteado")).toInt() != 0   ? QStringLiteral("posteado")
                                                                                 : QString();
    if (!estado.isEmpty())
        return Mensajes::informacionAbortar(
            QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes %1!.")
                .arg(estado));
    if (!dxDatos->editando()) NuevoDocumento();
    // Must follow NuevoDocumento, whose new-record defaults set it to true. It must also precede
    // the contact lookup below, which would otherwise overwrite the charge's currency and reset
    // its amount.
    EsNuevo = false;
    const DescripcionLibro &d = perfil_.cxc ? libroCxc() : libroCxp();
    // The id and contact columns are named differently in the two ledgers, so their names come
    // from the description. The fields in the list below have the same name in both the ledger row
    // and the record.
    dxDatos->setValor(QStringLiteral("IdTransaccion"), f->value(d.id));
    dxDatos->setValor(QStringLiteral("IdContacto"), f->value(d.contacto));
    for (const char *campo :
         {"IdMoneda", "Numero", "strNumero", "Fecha", "Monto", "Referencia", "Tasa", "TasaL", "IdTermino", "TipoCF"})
        dxDatos->setValor(QLatin1String(campo), f->value(QLatin1String(campo)));
    if (perfil_.cxc) dxDatos->setValor(QStringLiteral("IdVendedor"), f->value(QStringLiteral("IdVendedor")));
    cabecera_->mostrarTasa();
    // Held until Grabar passes it on with the modified data.
    marcaCargada_ = f->value(QStringLiteral("MarcaDeCambio")).toString();
    cargoLeido(*f);
    // Name and address; currency, term and salesperson stay those of the charge.
    cargaArmada_ = true;
    cmbContactoCodigoExit();
    listas_->reenlazar();
    TfmDatosTrn::sbModificarClick();
}

// Runs the work in one transaction and reports failure as false, after telling the user. The
// caller picks the dialog for an insufficient balance: a warning when saving, an aborting notice
// when voiding. Any other exception goes to FalloDelProceso.
bool TfmCargoBalance::enTransaccion(const char *actividad, void (*rechazo)(const QString &),
                                    const std::function<void()> &trabajo) {
    tdm_.Pantalla = QString::fromLatin1(perfil_.pantalla);
    tdm_.Actividad = QString::fromLatin1(actividad);
    // Declared outside the try, so it lasts through the error messages as well as the work.
    const auto guardia = control.procesar();
    try {
        // Lives inside the try, so after an exception it is destroyed before a handler opens its
        // message. The commit is reached only when the work returns normally.
        db::Transaccion t(tdm_.Velmar());
        trabajo();
        t.confirmar();
    } catch (const BalanceInsuficiente &e) {
        // Nothing was written: the charge stays as it was.
        rechazo(e.mensaje());
        return false;
    } catch (const std::exception &e) {
        FalloDelProceso(e);
        return false;
    }
    return true;
}

bool TfmCargoBalance::AnularDocumento(int id, const std::optional<QString> &marca) {
    // Starts as a value other than Anulado, so only an explicit success from the engine counts as
    // voided.
    AnulacionDeCargo r = AnulacionDeCargo::NoExiste;
    if (!enTransaccion("Anulando", &Mensajes::informacionAbortar,
                       [this, id, &marca, &r] { r = motor_.anular(id, marca); }))
        return false;
    if (r == AnulacionDeCargo::Anulado) return true;
    // Voided at another workstation since it was found.
    Mensajes::informacionAbortar(
        QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    return false;
}

void TfmCargoBalance::sbAnularClick() {
    const TfmMain *m = TfmMain::instance();
    const QString derechos = m ? (perfil_.cxc ? m->bVentas : m->bCompras) : QString();
    const std::optional<QSqlRecord> f = buscarCargo(derechos, !cmbContactoCodigo->texto().trimmed().isEmpty());
    if (!f) return;
    // Spares the user a question about a charge that is already void. It reads the row as found,
    // so AnularDocumento still has to deal with one voided while the confirmation is open.
    if (f->value(QStringLiteral("Status")).toString() == u"N")
        return Mensajes::informacionAbortar(
            QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    if (!Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?"))) return;
    const DescripcionLibro &d = perfil_.cxc ? libroCxc() : libroCxp();
    // The mark is the one read with the row, before the confirmation, so it covers the time the
    // user took to answer. On failure the current entry is kept.
    if (!AnularDocumento(f->value(d.id).toInt(), f->value(QStringLiteral("MarcaDeCambio")).toString())) return;
    NuevoDocumento();
    TfmDatosTrn::sbAnularClick();
}

void TfmCargoBalance::FormActivate() {
    TfmDatosTrn::FormActivate();
    // The base activation may already have set the window to close, and then the list is not read
    // again.
    if (cerrando_) return;
    // A row added meanwhile through a caption's catalogue can be picked at once.
    if (auto *lista = qobject_cast<ComboConsulta *>(ultimoFoco_.data()); lista) lista->releer();
}

bool TfmCargoBalance::eventFilter(QObject *objeto, QEvent *evento) {
    // Leaving the amount box calls montoDejado, and the event still goes on to the base class, so
    // normal focus handling is not interrupted.
    if (cajaDejada(evento)) {
        if (objeto == cabecera_->txtMonto) montoDejado();
    }
    return TfmDatosTrn::eventFilter(objeto, evento);
}

} // namespace velmar
