/*
 * Runs the entry and upkeep of service tickets on top of the base data window. A new record gets
 * its defaults from qrDatosNewRecord, the customer fields come by code or by name search through
 * ponerCliente, and dxGrabarClick checks everything before storing. A new ticket is stored by
 * ServicioTickets and then read back by mostrarTicket, while an edited one is posted by the base
 * window. Status, history and label work on the id from ticketActual, where 0 means there is no
 * stored ticket to act on. clienteAlEntrar_ and nombreAlEntrar_ hold the last accepted texts, so
 * that unchanged boxes start no look-up.
 */
#include "TfmTicket.h"
#include "AlSalir.h"

#include "ComboConsulta.h"
#include "Diccionario.h"
#include "Disenadores.h"
#include "EtiquetaVecina.h"
#include "ImpresionTickets.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"
#include "TfmDlgEstatusTickets.h"
#include "Tickets.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>

namespace velmar {

// Empty until it is set from outside; BuscarNombreClick tests it and does nothing while it is
// empty.
std::function<std::optional<ClienteElegido>(const QString &, QWidget *)> TfmTicket::buscarCliente;

namespace {

// The list shows the first eight.
std::vector<Campo> camposTicket() {
    using T = Campo::Tipo;
    // The order counts: the constructor hides grid columns by position, from index 8 on. A field
    // added to the visible part must go before IdCompania, and the 8 in that loop must grow with
    // it.
    return {{QStringLiteral("Numero"), T::Entero, QStringLiteral("Número")},
            {QStringLiteral("Fecha"), T::Fecha},
            {QStringLiteral("Nombre"), T::Texto, QStringLiteral("Cliente")},
            {QStringLiteral("Telefono1")},
            {QStringLiteral("Serie")},
            {QStringLiteral("Sintomas"), T::Texto, QStringLiteral("Síntomas")},
            {QStringLiteral("Cerrado")},
            {QStringLiteral("IdStatus"), T::Texto, QStringLiteral("Estatus")},
            {QStringLiteral("IdCompania"), T::Entero, {}, true},
            {QStringLiteral("IdTicket"), T::Entero, {}, true},
            {QStringLiteral("IdTipoArticulo")},
            {QStringLiteral("IdMarca")},
            {QStringLiteral("IdModelo")},
            {QStringLiteral("IdCliente")},
            {QStringLiteral("Telefono2")},
            {QStringLiteral("Llamar")},
            {QStringLiteral("Tag")},
            {QStringLiteral("Observacion")}};
}

} // namespace

TfmTicket::TfmTicket(TDM &tdm, QWidget *padre) : TfmDatos(tdm, padre) {
    setObjectName(QStringLiteral("fmTicket"));
    setWindowTitle(QStringLiteral("Tickets"));
    Modulo = 4;
    fijarTag(dxEditar, 10);
    fijarTag(dxBorrar, 10);
    fijarTag(dxMisFavoritos, 800);
    BrlDbWhere.CurCompania = tdm.Sesion.IdCompania;
    db::Conexion &cx = tdm.Velmar();
    auto *conjunto = new ConjuntoDatos(&cx, QStringLiteral("taTickets"), camposTicket(), this);
    // The list starts empty: tickets are found by the search by example.
    conjunto->setFiltro(QStringLiteral("IdTicket IS NULL"), {});
    // The widgets below are built on the base window's qrDatos, dsDatos, dxGrid and tsDatos, which
    // this constructor first uses after this call.
    FormCreate(conjunto);
    // With the 18 fields of camposTicket this hides columns 8 to 17, IdCompania to Observacion.
    // They stay in the data set, since the boxes and the save read them.
    for (int i = 8; i < int(qrDatos->campos().size()); ++i)
        dxGrid->setColumnHidden(i, true);

    const int cia = tdm.Sesion.IdCompania;
    txtNumero = new QLineEdit(tsDatos);
    // The number cannot be typed: qrDatosNewRecord shows a foreseen one, and dxGrabarClick does
    // not hand it on when it stores a new ticket.
    txtNumero->setReadOnly(true);
    txtFecha = new QLineEdit(tsDatos);
    cbTipo = new ComboConsulta(cx,
                               QStringLiteral("SELECT IdTipoArticulo, Descripcion FROM taTipoArticulo WHERE "
                                              "IdCompania = :c ORDER BY Descripcion"),
                               {{"c", cia}}, tsDatos);
    cbMarca = new ComboConsulta(cx,
                                QStringLiteral("SELECT IdProductoMarca, ProductoMarcaNombre FROM ProductosMarcas WHERE "
                                               "IdCompania = :c ORDER BY ProductoMarcaNombre"),
                                {{"c", cia}}, tsDatos);
    txtModelo = new QLineEdit(tsDatos);
    txtSerie = new QLineEdit(tsDatos);
    txtCliente = new QLineEdit(tsDatos);
    txtNombre = new QLineEdit(tsDatos);
    txtTelefono1 = new QLineEdit(tsDatos);
    txtTelefono2 = new QLineEdit(tsDatos);
    txtTag = new QLineEdit(tsDatos);
    mmSintomas = new QPlainTextEdit(tsDatos);
    mmObservacion = new QPlainTextEdit(tsDatos);
    lbEstatus = new QLabel(tsDatos);
    btCambiarEstatus = new QPushButton(QStringLiteral("Cambiar Estatus"), tsDatos);
    btHistorial = new QPushButton(QStringLiteral("Ver Historial"), tsDatos);
    btImprimir = new QPushButton(QStringLiteral("Imprimir"), tsDatos);
    btDocumento = new QPushButton(QStringLiteral("Documento"), tsDatos);

    dsDatos->enlazar(txtNumero, QStringLiteral("Numero"));
    dsDatos->enlazar(txtFecha, QStringLiteral("Fecha"));
    // The combo's query selects the id first and the description second, and 0 and 1 follow that
    // order. Changing the SELECT list means changing these as well.
    dsDatos->enlazar(cbTipo, QStringLiteral("IdTipoArticulo"), cbTipo->modelo(), 0, 1);
    dsDatos->enlazar(cbMarca, QStringLiteral("IdMarca"), cbMarca->modelo(), 0, 1);
    dsDatos->enlazar(txtModelo, QStringLiteral("IdModelo"));
    dsDatos->enlazar(txtSerie, QStringLiteral("Serie"));
    dsDatos->enlazar(txtCliente, QStringLiteral("IdCliente"));
    dsDatos->enlazar(txtNombre, QStringLiteral("Nombre"));
    dsDatos->enlazar(txtTelefono1, QStringLiteral("Telefono1"));
    dsDatos->enlazar(txtTelefono2, QStringLiteral("Telefono2"));
    dsDatos->enlazar(txtTag, QStringLiteral("Tag"));
    // Each box a clerk types into takes no more than its column holds.
    const std::pair<QLineEdit *, const char *> columnas[] = {
        {txtModelo, "IdModelo"}, {txtSerie, "Serie"},         {txtCliente, "IdCliente"},
        {txtNombre, "Nombre"},   {txtTelefono1, "Telefono1"}, {txtTelefono2, "Telefono2"},
        {txtTag, "Tag"}};
    for (const auto &[caja, columna] : columnas)
        limitarAColumna(caja, qrDatos->tabla(), QString::fromLatin1(columna));
    dsDatos->enlazar(mmSintomas, QStringLiteral("Sintomas"));
    dsDatos->enlazar(mmObservacion, QStringLiteral("Observacion"));

    auto *forma = new QFormLayout;
    forma->addRow(QStringLiteral("No.:"), txtNumero);
    forma->addRow(QStringLiteral("Fecha:"), txtFecha);
    forma->addRow(new EtiquetaVecina(QStringLiteral("Cliente:"), 200, tsDatos), txtCliente);
    btBuscarNombre = new QPushButton(QStringLiteral("..."), tsDatos);
    auto *nombre = new QHBoxLayout;
    nombre->addWidget(txtNombre);
    nombre->addWidget(btBuscarNombre);
    forma->addRow(QStringLiteral("Nombre:"), nombre);
    forma->addRow(QStringLiteral("Telefono:"), txtTelefono1);
    forma->addRow(QStringLiteral("Telefono 2:"), txtTelefono2);
    forma->addRow(new EtiquetaVecina(QStringLiteral("Tipo:"), 801, tsDatos), cbTipo);
    forma->addRow(new EtiquetaVecina(QStringLiteral("Marca:"), 303, tsDatos), cbMarca);
    forma->addRow(QStringLiteral("Modelo:"), txtModelo);
    forma->addRow(QStringLiteral("Serie:"), txtSerie);
    forma->addRow(QStringLiteral("Tag:"), txtTag);
    forma->addRow(QStringLiteral("Síntomas:"), mmSintomas);
    forma->addRow(QStringLiteral("Observación:"), mmObservacion);
    auto *botones = new QHBoxLayout;
    botones->addWidget(lbEstatus);
    botones->addStretch();
    botones->addWidget(btCambiarEstatus);
    botones->addWidget(btHistorial);
    botones->addWidget(btImprimir);
    botones->addWidget(btDocumento);
    auto *todo = new QVBoxLayout(tsDatos);
    todo->addLayout(forma);
    todo->addLayout(botones);

    connect(btCambiarEstatus, &QPushButton::clicked, this, [this] { CambiarEstatusClick(); });
    connect(btHistorial, &QPushButton::clicked, this, [this] { VerHistorialClick(); });
    connect(btImprimir, &QPushButton::clicked, this, [this] { ImprimirClick(); });
    connect(btDocumento, &QPushButton::clicked, this, [this] { DocumentoClick(); });
    connect(btBuscarNombre, &QPushButton::clicked, this, [this] { BuscarNombreClick(); });
    // With this policy Qt shows the box's own actions as its context menu, in place of the usual
    // cut and paste menu of a line edit.
    txtTag->setContextMenuPolicy(Qt::ActionsContextMenu);
    for (const auto &[texto, manejador] :
         {std::pair{QStringLiteral("Cambiar Estatus"), &TfmTicket::CambiarEstatusClick},
          std::pair{QStringLiteral("Ver Historial"), &TfmTicket::VerHistorialClick}}) {
        auto *accion = new QAction(texto, txtTag);
        connect(accion, &QAction::triggered, this, manejador);
        txtTag->addAction(accion);
    }
    qrDatos->alNuevoRegistro = [this] { qrDatosNewRecord(); };
    // cambioDeEstado holds a single handler, so assigning a new one would drop what was there. The
    // earlier handler is kept and called first.
    const auto cambioBase = qrDatos->cambioDeEstado;
    qrDatos->cambioDeEstado = [this, cambioBase](ConjuntoDatos::Estado e) {
        if (cambioBase) cambioBase(e);
        // The label shows the opening status only while a new ticket is being entered; any other
        // state empties it.
        if (e != ConjuntoDatos::Estado::Insercion) lbEstatus->clear();
    };
}

// Fills in the defaults of a fresh record. It also runs for the blank record of a search, which is
// why the mode is tested before the status label is written.
void TfmTicket::qrDatosNewRecord() {
    const Sesion &s = tdm_.Sesion;
    qrDatos->setValor(QStringLiteral("IdCompania"), s.IdCompania);
    // Only a forecast, and it may be absent, in which case the field is left null. The number that
    // counts is the one read back from the database after the save.
    const auto numero = ServicioTickets(tdm_.Velmar(), s).numeroPrevisto();
    qrDatos->setValor(QStringLiteral("Numero"), numero ? QVariant(*numero) : QVariant());
    qrDatos->setValor(QStringLiteral("Fecha"), tdm_.FechaServidor());
    qrDatos->setValor(QStringLiteral("Llamar"), QStringLiteral("1"));
    qrDatos->setValor(QStringLiteral("IdStatus"), s.EstatusApe);
    qrDatos->setValor(QStringLiteral("Cerrado"), QStringLiteral("0"));
    // Only the code of the default customer is set, so the name and phones are still typed by
    // hand.
    if (!s.IdCliente.isEmpty()) qrDatos->setValor(QStringLiteral("IdCliente"), s.IdCliente);
    if (modo() != Modo::Busca)
        lbEstatus->setText(tdm_.Velmar()
                               .valor(QStringLiteral("SELECT Descripcion FROM taStatus WHERE IdCompania = :c AND "
                                                     "IdStatus = :s"),
                                      {{"c", s.IdCompania}, {"s", s.EstatusApe}})
                               .toString());
}

// Three ways out: a search, or a record not being edited, goes straight to the base window; an
// edited ticket is validated here and then posted by the base; a new one is stored by
// ServicioTickets. False means that nothing was stored.
bool TfmTicket::dxGrabarClick() {
    if (modo() == Modo::Busca || !qrDatos->editando()) return TfmDatos::dxGrabarClick();
    DatosTicket d;
    try {
        // Reads a field by name and converts it to the field's type. The index is used without a
        // test, so each name passed must be one of camposTicket.
        const auto v = [this](const char *campo) {
            const int i = qrDatos->indiceCampo(QString::fromLatin1(campo));
            return qrDatos->campos()[size_t(i)].interpretar(qrDatos->valor(i));
        };
        d.Fecha = v("Fecha").toDate();
        // Each column is paired with the member of d that receives it, so the loop below writes
        // straight into d. A new text column needs an entry here to reach both the validation and
        // the insert.
        const std::initializer_list<std::pair<const char *, QString *>> textos = {{"IdTipoArticulo", &d.IdTipoArticulo},
                                                                                  {"IdMarca", &d.IdMarca},
                                                                                  {"IdModelo", &d.IdModelo},
                                                                                  {"Serie", &d.Serie},
                                                                                  {"IdCliente", &d.IdCliente},
                                                                                  {"Nombre", &d.Nombre},
                                                                                  {"Telefono1", &d.Telefono1},
                                                                                  {"Telefono2", &d.Telefono2},
                                                                                  {"Llamar", &d.Llamar},
                                                                                  {"IdStatus", &d.IdStatus},
                                                                                  {"Tag", &d.Tag},
                                                                                  {"Sintomas", &d.Sintomas},
                                                                                  {"Observacion", &d.Observacion}};
        for (const auto &[campo, destino] : textos)
            *destino = v(campo).toString();
    } catch (const ErrorDatos &e) {
        // Nothing has been written at this point, so the record stays open with what the clerk
        // typed.
        Mensajes::advertencia(e.mensaje());
        return false;
    }
    // validar answers with the text to show, and an empty text means accepted. It stands before
    // the test for an edit, so new and changed tickets obey the same rules.
    if (const QString rechazo = ServicioTickets::validar(d); !rechazo.isEmpty()) {
        Mensajes::informacion(rechazo);
        return false;
    }
    if (qrDatos->estado() == ConjuntoDatos::Estado::Edicion) return TfmDatos::dxGrabarClick();
    TicketGrabado g;
    try {
        g = ServicioTickets(tdm_.Velmar(), tdm_.Sesion).grabarNuevo(d);
    } catch (const db::ErrorBaseDatos &e) {
        // Leaves before cancelar, so a failed insert keeps the typed record on screen for another
        // try.
        qrDatosPostError(e.mensaje());
        return false;
    }
    // grabarNuevo has already stored the row, so the data set's own pending insert must be
    // dropped; posting it too would enter the ticket twice. The notice goes last, once the ticket
    // exists, and takes its texts from d because the typed record is gone.
    qrDatos->cancelar();
    mostrarTicket(g.IdTicket);
    enviarAvisoTicket(tdm_, g.IdTicket, d.IdStatus, d.Sintomas);
    return true;
}

// Replaces the constructor's filter that matches nothing. The data set is closed and opened again
// so that the new condition is the one read.
void TfmTicket::mostrarTicket(int idTicket) {
    qrDatos->setFiltro(QStringLiteral("IdCompania = :c AND IdTicket = :t"),
                       {{"c", tdm_.Sesion.IdCompania}, {"t", idTicket}});
    qrDatos->cerrar();
    qrDatos->abrir();
}

// An empty list gives 0. So does a ticket still being entered, because qrDatosNewRecord sets no
// IdTicket and a null converts to 0.
int TfmTicket::ticketActual() const {
    return qrDatos->vacio() ? 0 : qrDatos->valor(QStringLiteral("IdTicket")).toInt();
}

// Does nothing during a search, during an edit or without a ticket, because the rows are read
// again afterwards. A closed ticket gets a message instead of the dialog.
void TfmTicket::CambiarEstatusClick() {
    if (modo() == Modo::Busca || qrDatos->editando() || ticketActual() == 0) return;
    if (qrDatos->valor(QStringLiteral("Cerrado")).toString() == QStringLiteral("1"))
        return Mensajes::informacion(ServicioTickets::mensajeCerrado());
    const int id = ticketActual();
    {
        // The inner block destroys the dialog before the list is read again.
        TfmDlgEstatusTickets dlg(tdm_, this);
        dlg.Mostrar(id, QStringLiteral("A"));
    }
    // Read again and back on the same ticket.
    const int fila = qrDatos->actual();
    qrDatos->cerrar();
    qrDatos->abrir();
    // fila is a position, so the jump is made only if the new reading reaches that far: position 4
    // needs at least five rows read.
    if (fila >= 0 && fila < qrDatos->filasLeidas()) qrDatos->ir(fila);
}

// Unlike CambiarEstatusClick this accepts closed tickets, and it does not read the list again
// afterwards.
void TfmTicket::VerHistorialClick() {
    if (ticketActual() == 0) return;
    TfmDlgEstatusTickets dlg(tdm_, this);
    dlg.Mostrar(ticketActual(), QStringLiteral("H"));
}

void TfmTicket::ImprimirClick() {
    // The label is built from the ticket's id, so pending changes are saved first and a refused
    // save stops the printing. After a new ticket, mostrarTicket has made it the current one, and
    // ticketActual below finds its id.
    if (qrDatos->editando() && modo() != Modo::Busca && !dxGrabarClick()) return;
    if (ticketActual() == 0) return;
    ImpresoTicket impreso;
    try {
        impreso = etiquetaTicket(tdm_.Velmar(), tdm_.Sesion, tdm_.CarpetaPrograma, ticketActual());
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::error(e.mensaje()); }
    // A message does not end the job: the clerk is warned, and printing goes on as long as a
    // document came back.
    if (!impreso.mensaje.isEmpty())
        Mensajes::advertencia(QStringLiteral("No fue posible leer la plantilla de Ticket Lable.\r\nFavor de "
                                             "comunicarse con su administrador."));
    if (!impreso.documento) return;
    RutaDeImpresion(tdm_, salida).Imprimir(DocumentoTickets, *impreso.documento, Titulo);
}

void TfmTicket::DocumentoClick() {
    Disenadores::DisenarArchivo(tdm_, rutaEtiquetaTicket(tdm_.CarpetaPrograma), disenoEtiquetaTicket);
}

// The base window filters every event of the application; its own widgets' focus and keys pass here.
bool TfmTicket::eventFilter(QObject *objeto, QEvent *evento) {
    // Remembers the code on entry, so that txtClienteExit can tell a changed code from a mere pass
    // through the box.
    if (objeto == txtCliente && evento->type() == QEvent::FocusIn) clienteAlEntrar_ = txtCliente->text();
    if (objeto == txtCliente && evento->type() == QEvent::FocusOut) txtClienteExit();
    if (objeto == txtNombre && evento->type() == QEvent::FocusIn &&
        qrDatos->estado() == ConjuntoDatos::Estado::Insercion)
        nombreAlEntrar_ = txtNombre->text();
    if (objeto == txtNombre && evento->type() == QEvent::KeyPress) {
        const auto *k = static_cast<QKeyEvent *>(evento);
        // Both Enter keys count. The keypad modifier is deliberately absent from the mask, since
        // the keypad's Enter carries it.
        const bool enter = (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) &&
                           !(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
        // The branch's default customer keeps whatever name is typed.
        if (enter && qrDatos->editando() && modo() != Modo::Busca && txtNombre->text() != nombreAlEntrar_ &&
            (tdm_.Sesion.IdCliente.isEmpty() ||
             qrDatos->valor(QStringLiteral("IdCliente")).toString() != tdm_.Sesion.IdCliente))
            BuscarNombreClick();
    }
    // The event is passed on in every case, so the base window still handles the focus changes and
    // the Enter seen above.
    return TfmDatos::eventFilter(objeto, evento);
}

// Looks up a retyped customer code when the box loses focus. Only an active customer of the
// session's company is accepted; otherwise the name search opens.
void TfmTicket::txtClienteExit() {
    if (!qrDatos->editando() || modo() == Modo::Busca || txtCliente->text() == clienteAlEntrar_) return;
    const auto fila = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT IdCliente, ClienteNombre, Telefono1, Telefono2 FROM Clientes WHERE IdCliente = :i AND "
                       "IdCompania = :c AND Activo = 1"),
        {{"i", txtCliente->text()}, {"c", tdm_.Sesion.IdCompania}});
    if (!fila) {
        Mensajes::informacion(QStringLiteral("Este cliente no exite."));
        return BuscarNombreClick();
    }
    // The values are taken by position, in the order of the SELECT above.
    ponerCliente(fila->value(0).toString(), fila->value(1).toString(), fila->value(2).toString(),
                 fila->value(3).toString());
    // Taken after ponerCliente has written the code, so the accepted code counts as unchanged from
    // now on.
    clienteAlEntrar_ = txtCliente->text();
}

void TfmTicket::BuscarNombreClick() {
    if (!buscarCliente) return;
    std::optional<ClienteElegido> c;
    {
        // The wait cursor is tied to this block and ends before the ticket is touched.
        const auto espera = cursorDeEspera();
        c = buscarCliente(txtNombre->text(), this);
    }
    // The search can also be opened while merely looking at a ticket; the choice is then
    // discarded, because only a record being edited may be written.
    if (!c || !qrDatos->editando()) return;
    ponerCliente(c->IdCliente, c->Nombre, c->Telefono1, c->Telefono2);
    clienteAlEntrar_ = c->IdCliente;
}

void TfmTicket::ponerCliente(const QString &id, const QString &nombre, const QString &telefono1,
                             const QString &telefono2) {
    const std::pair<const char *, const QString &> datos[] = {
        {"IdCliente", id}, {"Nombre", nombre}, {"Telefono1", telefono1}, {"Telefono2", telefono2}};
    for (const auto &[columna, valor] : datos) {
        const QString c = QString::fromLatin1(columna);
        qrDatos->setValor(c, db::ajustadoA(valor, QStringLiteral("taTickets"), c));
    }
    // Read back from the record because the name may have been cut. If a column took 50 characters
    // and the customer's name had 60, comparing with the full name would make the next Enter in
    // txtNombre search again.
    nombreAlEntrar_ = qrDatos->valor(QStringLiteral("Nombre")).toString();
}

} // namespace velmar
