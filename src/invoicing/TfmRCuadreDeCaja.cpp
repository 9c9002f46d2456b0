/*
 * Takes the counted cash of a box by currency and form of payment, closes the shift with those
 * counts and prints them against the recorded receipts. The rows in resumen_ are the shared state:
 * the grid shows them, celdaEditada writes typed amounts into them, CargarConteo reloads them, and
 * the closing and the reports read them. EsPuntoDeVenta splits the behaviour: with it the window
 * follows one shift and its status, without it the shift controls are hidden and the date selects
 * the data. The box, date and shift are filled on the first activation, not in the constructor.
 * Both layouts find their data by name, so their field names must match the sources
 * PrepararReporte hands over.
 */
#include "TfmRCuadreDeCaja.h"
#include "AlSalir.h"

#include "ComboConsulta.h"
#include "ConjuntoDatos.h"
#include "ConstructorDiseno.h"
#include "Formato.h"
#include "Mensajes.h"
#include "TDM.h"
#include "VentanaEnArea.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QHeaderView>
#include <QLabel>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>

namespace velmar {

namespace {

const QString FormatoDinero = QStringLiteral("#,##0.00");
// Follows from the paper and margins set in membrete: 215.9 - 2 x 6.35 = 203.2. Changing either
// means changing this too.
constexpr double Ancho = 203.2; // Letter less 6.35 mm each side

// The branch letterhead, the title and the parameter line.
void membrete(ConstructorDiseno &c) {
    c.papel(215.9, 279.4).margenes(6.35).titulo(42);
    c.imagenDeCampo(QStringLiteral("Logo"), {0, 0, 30, 20}).de(QStringLiteral("Sucursal"));
    double y = 0;
    // The five lines sit at 0, 5, 10, 15 and 20 mm, so they end at 25, above the title at 27.
    // Leaving 32 mm free on both sides keeps them centred on the page and clear of the logo, which
    // is 30 wide.
    for (const char *campo : {"SucursalNombre", "Direccion", "Telefono1Fax", "SectorCiudad", "EmailSitioWeb"}) {
        c.campo(QLatin1String(campo), {32, y, Ancho - 64, 5}).de(QStringLiteral("Sucursal")).centro();
        // The style calls act on the element added last, so only the branch name, at y = 0,
        // becomes bold and larger.
        if (y == 0) c.negrita().puntos(11);
        y += 5;
    }
    c.etiqueta(QStringLiteral("CUADRE DE CAJA"), {0, 27, Ancho, 6}).negrita().puntos(12).centro();
    // PrepararReporte replaces this text by the label's name, so the name must stay the same in
    // both places.
    c.etiqueta(QStringLiteral("Parametros"), {0, 34, Ancho, 5}).nombre(QStringLiteral("Parametros"));
}

// One report column: heading, data field, left edge and width in millimetres. Money columns are
// aligned right, and their fields take the money format. Headings may hold accents and are read as
// UTF-8, while field names are plain Latin-1.
struct Columna {
    const char *titulo, *campo;
    double x, ancho;
    bool dinero;
};

// Moneda, Forma de Pago, Registrado, En caja, Direfencia.
const Columna ColumnasResumen[] = {{"Moneda", "IdMoneda", 0, 20, false},
                                   {"Forma de Pago", "FormaDePago", 22, 50, false},
                                   {"Registrado", "Registrado", 74, 30, true},
                                   {"En caja", "EnCaja", 106, 30, true},
                                   {"Direfencia", "Diferencia", 138, 30, true}};

void titulosResumen(ConstructorDiseno &c, double y) {
    for (const Columna &col : ColumnasResumen) {
        c.etiqueta(QString::fromUtf8(col.titulo), {col.x, y, col.ancho, 5}).negrita();
        if (col.dinero) c.derecha();
    }
}

// The summary's columns as one row of multi-line texts, a total line after each currency, for
// the detailed report's shift footer.
FilasEnMemoria resumenEnTexto(const std::vector<FilaCuadre> &filas) {
    QStringList texto[5];
    // Each call adds one entry to all five texts, even an empty one. That keeps line n of every
    // column on the same row once the texts are joined.
    const auto linea = [&](const QString &moneda, const QString &forma, Dinero r, Dinero e, Dinero d) {
        texto[0] << moneda;
        texto[1] << forma;
        texto[2] << formatear(r.aDouble(), FormatoDinero);
        texto[3] << formatear(e.aDouble(), FormatoDinero);
        texto[4] << formatear(d.aDouble(), FormatoDinero);
    };
    Dinero r, e, d;
    for (size_t i = 0; i < filas.size(); ++i) {
        const FilaCuadre &f = filas[i];
        linea(f.IdMoneda, f.FormaDePago, f.Registrado, f.EnCaja, f.Diferencia);
        r += f.Registrado;
        e += f.EnCaja;
        d += f.Diferencia;
        // A total closes a run of equal currencies, so the rows must arrive grouped by currency.
        // Rows of DOP 100, DOP 50 and USD 20 give the two DOP lines, "Total DOP" 150, the USD line
        // and "Total USD" 20. The end of the list is tested first, so the next row is read only
        // when it exists.
        if (i + 1 == filas.size() || filas[i + 1].IdMoneda != f.IdMoneda) {
            linea(QString(), QStringLiteral("Total %1").arg(f.IdMoneda), r, e, d);
            // Totals start again from zero, as amounts of different currencies are never added
            // together.
            r = e = d = {};
        }
    }
    // The result is a single row whatever the number of lines; with no rows at all it holds five
    // empty texts.
    QVariantList fila;
    for (const QStringList &t : texto)
        fila << t.join(u'\n');
    return FilasEnMemoria({QStringLiteral("Moneda"), QStringLiteral("FormaDePago"), QStringLiteral("Registrado"),
                           QStringLiteral("EnCaja"), QStringLiteral("Diferencia")},
                          {fila});
}

} // namespace

// The detailed report: receipts grouped by shift, then currency, then document, with the count of
// the shift in its footer and signature lines at the end.
Diseno disenoCuadreDetallado() {
    ConstructorDiseno c(QStringLiteral("ppRRep"));
    membrete(c);
    c.grupo(QStringLiteral("Turno"), QStringLiteral("Turno")).encabezadoGrupo(6);
    c.etiqueta(QStringLiteral("Turno:"), {0, 0, 15, 5}).negrita().campo(QStringLiteral("Turno"), {16, 0, 20, 5});
    // A footer belongs to the group opened last, so the shift's footer is laid out here, before
    // the currency group is opened.
    c.pieGrupo(20);
    c.etiqueta(QStringLiteral("Cuadre ..."), {0, 1, 40, 5}).negrita();
    titulosResumen(c, 7);
    // These names are the columns resumenEnTexto produces, in the order of ColumnasResumen: the
    // loop pairs the two by position.
    const char *memos[] = {"Moneda", "FormaDePago", "Registrado", "EnCaja", "Diferencia"};
    for (size_t i = 0; i < 5; ++i) {
        const Columna &col = ColumnasResumen[i];
        c.memo(QLatin1String(memos[i]), {col.x, 13, col.ancho, 5}).de(QStringLiteral("Cuadre"));
        if (col.dinero) c.derecha();
    }
    c.grupo(QStringLiteral("Moneda"), QStringLiteral("IdMoneda")).encabezadoGrupo(6);
    c.campo(QStringLiteral("IdMoneda"), {0, 0, 20, 5}).negrita();
    // Headings and detail fields are both placed from this table, which keeps them aligned. The
    // last column ends at 179 + 24 = 203, just inside the width of 203.2, so widening one column
    // means narrowing another.
    const Columna columnas[] = {{"Monto", "Monto", 0, 22, true},
                                {"Número", "Numero", 24, 16, false},
                                {"Moneda", "IdMoneda", 41, 12, false},
                                {"Referencia", "RefDeCaja", 54, 22, false},
                                {"Secuencia", "SecDeCaja", 77, 15, false},
                                {"Forma de Pago", "FormaDePago", 93, 22, false},
                                {"Cliente", "IdCliente", 116, 16, false},
                                {"Nombre", "ContactoNombre", 133, 40, false},
                                {"E", "Status", 174, 4, false},
                                {"Débito", "Debito", 179, 24, true}};
    c.grupo(QStringLiteral("Documento"), QStringLiteral("DocumentoNC")).encabezadoGrupo(12);
    c.campo(QStringLiteral("DocumentoNombre"), {0, 0, 80, 5}).negrita();
    for (const Columna &col : columnas) {
        c.etiqueta(QString::fromUtf8(col.titulo), {col.x, 6, col.ancho, 5}).negrita();
        if (col.dinero) c.derecha();
    }
    c.detalle(5);
    for (const Columna &col : columnas) {
        c.campo(QLatin1String(col.campo), {col.x, 0, col.ancho, 5});
        if (col.dinero) c.formato(FormatoDinero).derecha();
    }
    // Both signature lines are 60 long and 10 away from their side: the right one starts at 203.2
    // - 70 = 133.2 and ends at 193.2. The captions below repeat the same positions.
    c.resumen(25).linea({10, 18, 60, 0}).linea({Ancho - 70, 18, 60, 0});
    c.etiqueta(QStringLiteral("CAJERO"), {10, 19, 60, 5}).centro();
    c.etiqueta(QStringLiteral("FIRMA AUTORIZADA"), {Ancho - 70, 19, 60, 5}).centro();
    c.pie(6).sistema(ValorSistema::PaginaDeTotal, {Ancho - 40, 0, 40, 5}).derecha();
    return c.construir();
}

// The summary report: one line for each currency and form of payment, read straight from the
// summary rows, with totals below each currency.
Diseno disenoCuadreResumido() {
    ConstructorDiseno c(QStringLiteral("ppRRep2"));
    membrete(c);
    // This group has no header or footer of its own; the headings and totals belong to the
    // currency group inside it.
    c.grupo(QStringLiteral("Caja"), QStringLiteral("IdCaja"));
    c.grupo(QStringLiteral("Moneda"), QStringLiteral("IdMoneda")).encabezadoGrupo(6);
    titulosResumen(c, 0);
    c.detalle(5);
    for (const Columna &col : ColumnasResumen) {
        c.campo(QLatin1String(col.campo), {col.x, 0, col.ancho, 5});
        if (col.dinero) c.formato(FormatoDinero).derecha();
    }
    c.pieGrupo(7);
    for (const Columna &col : ColumnasResumen)
        if (col.dinero)
            c.suma(QLatin1String(col.campo), {col.x, 1, col.ancho, 5}, QStringLiteral("Moneda"))
                .formato(FormatoDinero)
                .derecha()
                .negrita();
    c.pie(6).sistema(ValorSistema::PaginaDeTotal, {Ancho - 40, 0, 40, 5}).derecha();
    return c.construir();
}

TfmRCuadreDeCaja::TfmRCuadreDeCaja(TDM &tdm, QWidget *padre)
    : TfmDatosR(tdm, padre), cuadre_(tdm.Velmar(), tdm.Sesion) {
    setObjectName(QStringLiteral("fmRCuadreDeCaja"));
    setWindowTitle(QStringLiteral("Cuade de Caja"));
    cmbCaja = new ComboConsulta(tdm.Velmar(),
                                QStringLiteral("SELECT IdCaja, CajaNombre FROM Cajas WHERE IdCompania = :c AND "
                                               "IdSucursal = :s ORDER BY IdCaja"),
                                {{"c", tdm.Sesion.IdCompania}, {"s", tdm.Sesion.IdSucursal}}, pnParametros);
    cmbCaja->setObjectName(QStringLiteral("cmbCaja"));
    cmbFecha = new QDateEdit(pnParametros);
    cmbFecha->setObjectName(QStringLiteral("cmbFecha"));
    cmbFecha->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    cmbFecha->setCalendarPopup(true);
    cmbTurno = new QComboBox(pnParametros);
    cmbTurno->setObjectName(QStringLiteral("cmbTurno"));
    cmbTurno->setEditable(true);
    cmbTurno->setMaxVisibleItems(20);
    chkResumido = new QCheckBox(QStringLiteral("Resumido"), pnParametros);
    chkResumido->setObjectName(QStringLiteral("chkResumido"));
    grid = new QTableWidget(0, 3, pnParametros);
    grid->setObjectName(QStringLiteral("grid"));
    grid->setHorizontalHeaderLabels(
        {QStringLiteral("Moneda"), QStringLiteral("Forma de pago"), QStringLiteral("Valor")});
    // The currency is shown as the row's header instead, which mostrarResumen fills.
    grid->setColumnHidden(0, true);
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                          QAbstractItemView::EditKeyPressed);
    auto *forma = new QFormLayout(pnParametros);
    forma->addRow(QStringLiteral("Caja:"), cmbCaja);
    lblTurno = new QLabel(QStringLiteral("Turno:"), pnParametros);
    lblTurno->setBuddy(cmbTurno);
    forma->addRow(lblTurno, cmbTurno);
    lblFecha = new QLabel(QStringLiteral("Fecha:"), pnParametros);
    lblFecha->setBuddy(cmbFecha);
    forma->addRow(lblFecha, cmbFecha);
    forma->addRow(chkResumido);
    forma->addRow(grid);

    dxCerrarTurno = new QAction(QStringLiteral("Cerrar Turno"), this);
    dxCerrarTurno->setObjectName(QStringLiteral("dxCerrarTurno"));
    dxBar->insertAction(dxImprimir, dxCerrarTurno);
    // Stays hidden until primeraActivacion knows whether this is a point of sale.
    dxCerrarTurno->setVisible(false);
    connect(dxCerrarTurno, &QAction::triggered, this, [this] { dxCerrarTurnoClick(); });
    connect(dxImprimir, &QAction::triggered, this, [this] { dxImprimirClick(); });
    connect(dxVistaPreliminar, &QAction::triggered, this, [this] { dxVistaPreliminarClick(); });
    // Date changes made before the first activation are ignored, since the box and shift are not
    // set yet.
    connect(cmbFecha, &QDateEdit::dateChanged, this, [this] {
        if (activada_) cmbFechaChange();
    });
    // Qt emits activated only for a choice made by the user, so refilling the list from code does
    // not come through here.
    connect(cmbTurno, &QComboBox::activated, this, [this] { cmbTurnoCloseUp(); });
    // cellChanged also fires when code writes a cell; celdaEditada tells the two apart by
    // mostrando_.
    connect(grid, &QTableWidget::cellChanged, this, &TfmRCuadreDeCaja::celdaEditada);

    resize(460, 650);
    FormCreate();
    dxMisFavoritos->setProperty("Tag", 1108);
    // The names given here are the ones PrepararReporte puts in the document to print.
    VincularDisenador(1, {QStringLiteral("ppRRep"), disenoCuadreDetallado});
    VincularDisenador(2, {QStringLiteral("ppRRep2"), disenoCuadreResumido});
    // The empty rows are shown first so that the grid has a cell in row 0 to make current.
    resumen_ = cuadre_.filasVacias();
    mostrarResumen();
    grid->setCurrentCell(0, 2);
    alActivarse(*this, [this] {
        if (!activada_) primeraActivacion();
    });
}

// Sets the window up once, when it is first shown: the box comes first, then the date, then the
// shifts of both, and last what the user may touch.
void TfmRCuadreDeCaja::primeraActivacion() {
    // Set before anything else, so that another activation during the work below does not start it
    // again.
    activada_ = true;
    const bool seguir = tdm_.VerificarTurno();
    const bool pdv = tdm_.Sesion.EsPuntoDeVenta;
    cmbCaja->fijarClave(tdm_.Sesion.IdCaja);
    // Needs the box chosen on the line above, as does leerTurnos further down.
    const QDate ultima = cuadre_.ultimaApertura(cmbCaja->clave());
    {
        // The date signal is already live because activada_ is true. Unblocked, it would run
        // cmbFechaChange before the shift has been set.
        const QSignalBlocker b(cmbFecha);
        cmbFecha->setDate(pdv && ultima.isValid() ? ultima : tdm_.FechaServidor());
    }
    leerTurnos();
    // Comes after leerTurnos, which keeps whatever text the box had; here the current shift must
    // replace it.
    cmbTurno->setEditText(QString::number(tdm_.TurnoActual()));
    dxCerrarTurno->setVisible(pdv);
    // At a point of sale printing starts disabled, and becomes available when the shift is closed
    // or one that is not open is chosen.
    dxImprimir->setEnabled(!pdv);
    dxVistaPreliminar->setEnabled(!pdv);
    cmbCaja->setEnabled(!pdv);
    lblTurno->setVisible(pdv);
    cmbTurno->setVisible(pdv);
    if (pdv) {
        // Without the right to reprint, the user stays on the date and shift set above.
        cmbFecha->setEnabled(tdm_.Sesion.PuedeReImprimirCuadre);
        cmbTurno->setEnabled(tdm_.Sesion.PuedeReImprimirCuadre);
        grid->setFocus();
        CargarConteo(false, true);
    } else {
        cmbTurno->setEnabled(false);
        cmbFecha->setFocus();
    }
    // Closed once the activation is over, not from inside it.
    if (!seguir) QTimer::singleShot(0, this, &QWidget::close);
}

// Reads the shifts of the chosen box and date and refills the list. Each entry shows a long
// description and carries the bare shift number as its data.
void TfmRCuadreDeCaja::leerTurnos() {
    turnos_ = cuadre_.turnos(cmbCaja->clave(), cmbFecha->date());
    // Clearing an editable combo box also empties its text, so the text is kept aside and put back
    // at the end.
    const QString texto = cmbTurno->currentText();
    const QSignalBlocker b(cmbTurno);
    cmbTurno->clear();
    for (const TurnoDeCaja &t : turnos_)
        cmbTurno->addItem(QStringLiteral("%1  %2  %3  %4")
                              .arg(t.Turno)
                              .arg(t.AbiertoEn.toString(QStringLiteral("dd/MM/yyyy hh:mm")),
                                   t.CerradoEn.toString(QStringLiteral("dd/MM/yyyy hh:mm")), t.Status),
                          t.Turno);
    cmbTurno->setEditText(texto);
}

// Takes the first word of the text, so both a typed "3" and a full entry such as "3  01/02/2024
// 08:00" give 3. Empty text or a first word that is no number gives 0.
int TfmRCuadreDeCaja::turno() const { return cmbTurno->currentText().section(u' ', 0, 0).toInt(); }

// Finds the shift in the list last read. The pointer leads into turnos_ and must not be kept
// across leerTurnos; it is null when the typed number is not among the shifts of that date.
const TurnoDeCaja *TfmRCuadreDeCaja::turnoActual() const {
    for (const TurnoDeCaja &t : turnos_)
        if (t.Turno == turno()) return &t;
    return nullptr;
}

void TfmRCuadreDeCaja::mostrarResumen() {
    // Writing the cells emits cellChanged, which celdaEditada would otherwise take for typing and
    // answer by calling this method again.
    const auto mostrando = mientras(mostrando_, true);
    grid->setRowCount(int(resumen_.size()));
    QStringList monedas;
    for (int i = 0; i < int(resumen_.size()); ++i) {
        const FilaCuadre &f = resumen_[size_t(i)];
        monedas << f.IdMoneda;
        const QString valores[] = {f.IdMoneda, f.FormaDePago, formatear(f.EnCaja.aDouble(), FormatoDinero)};
        for (int c = 0; c < 3; ++c) {
            QTableWidgetItem *item = grid->item(i, c);
            // Cells are created once and reused later, so the flag that makes the first two
            // columns read-only is set only on creation.
            if (!item) {
                item = new QTableWidgetItem;
                if (c < 2) item->setFlags(item->flags() & ~Qt::ItemIsEditable);
                grid->setItem(i, c, item);
            }
            item->setText(valores[c]);
            if (c == 2) item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        }
    }
    grid->setVerticalHeaderLabels(monedas);
}

void TfmRCuadreDeCaja::celdaEditada(int fila, int columna) {
    // Only the amount column of an existing row counts as an entry; the rest are changes made by
    // mostrarResumen or cells that hold no amount.
    if (mostrando_ || columna != 2 || fila < 0 || fila >= int(resumen_.size())) return;
    const QString texto = grid->item(fila, 2)->text().trimmed();
    // An emptied cell counts as zero, while text that cannot be read gives no value and leaves the
    // row untouched. Accepted amounts are rounded to two decimals: 12.344 is kept as 12.34.
    const std::optional<Dinero> d = texto.isEmpty() ? Dinero() : leerImporte(texto);
    if (d) resumen_[size_t(fila)].EnCaja = d->redondear(2);
    // A text that is no amount leaves the cell with what it counted before.
    mostrarResumen();
    // The warning comes last, when the grid already shows the earlier amount again. It quotes the
    // rejected text, which was copied before the redraw.
    if (!d) Mensajes::advertencia(valorNoValido(texto, grid->horizontalHeaderItem(2)->text()));
}

// Lets cuadre_ fill resumen_ for the selected box and shift, then redraws the grid. Callers must
// have set both controls first.
void TfmRCuadreDeCaja::CargarConteo(bool SoloInicial, bool Limpiar) {
    cuadre_.CargarConteo(resumen_, cmbCaja->clave(), turno(), SoloInicial, Limpiar);
    mostrarResumen();
}

// An open shift can be counted and closed but not printed; a shift in another state can be printed
// but not edited. A number missing from turnos_ is treated as not open. The status comes from the
// list, so leerTurnos has to run first when it may have changed.
void TfmRCuadreDeCaja::ActualizarEstadoTurno() {
    if (!tdm_.Sesion.EsPuntoDeVenta) return;
    const TurnoDeCaja *t = turnoActual();
    const bool abierto = t && t->Status == QStringLiteral("Abierto");
    dxCerrarTurno->setEnabled(abierto);
    dxImprimir->setEnabled(!abierto);
    dxVistaPreliminar->setEnabled(!abierto);
    grid->setEditTriggers(abierto ? QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                                        QAbstractItemView::EditKeyPressed
                                  : QAbstractItemView::NoEditTriggers);
    QPalette p = grid->palette();
    // The colours are taken from the window, not from the grid, whose own base colour this method
    // overwrites. The button colour makes a locked grid look locked.
    p.setColor(QPalette::Base, palette().color(abierto ? QPalette::Base : QPalette::Button));
    grid->setPalette(p);
    CargarConteo(false, true);
}

void TfmRCuadreDeCaja::cmbFechaChange() {
    if (!tdm_.Sesion.EsPuntoDeVenta) return;
    leerTurnos();
    // Moves to the first shift of the new date. On a date without shifts, the previous number
    // stays in the box, as leerTurnos restored it.
    if (!turnos_.empty()) cmbTurno->setEditText(QString::number(turnos_.front().Turno));
    ActualizarEstadoTurno();
}

void TfmRCuadreDeCaja::cmbTurnoCloseUp() {
    if (!tdm_.Sesion.EsPuntoDeVenta) return;
    // Choosing an entry puts its whole description in the edit field; this cuts it down to the
    // number stored with the entry.
    if (cmbTurno->currentIndex() >= 0) cmbTurno->setEditText(QString::number(cmbTurno->currentData().toInt()));
    ActualizarEstadoTurno();
}

void TfmRCuadreDeCaja::dxCerrarTurnoClick() {
    try {
        cuadre_.cerrarTurno(resumen_, cmbCaja->clave(), turno());
    } catch (const CierreRechazado &r) {
        Mensajes::advertencia(r.mensaje);
        // Shows the shift as it now is: closed, with the counts it was closed with.
        leerTurnos();
        ActualizarEstadoTurno();
        return;
    } catch (const db::ErrorBaseDatos &e) {
        // After a database error the window keeps its buttons as they were, so the closing can be
        // tried again.
        mostrarResumen();
        return Mensajes::error(e.mensaje());
    }
    // Reached only when the closing succeeded, since both handlers return. Printing opens up and a
    // second closing is blocked.
    mostrarResumen();
    dxImprimir->setEnabled(true);
    dxVistaPreliminar->setEnabled(true);
    dxCerrarTurno->setEnabled(false);
    dxCancelar->setEnabled(false);
}

// Gathers the data, completes the summary and paginates the chosen layout. Database errors are
// left to the two callers.
std::unique_ptr<DocumentoPaginado> TfmRCuadreDeCaja::PrepararReporte() {
    const bool pdv = tdm_.Sesion.EsPuntoDeVenta;
    const QString caja = cmbCaja->clave();
    // At a point of sale the shift already selects the data, so no date is passed; elsewhere the
    // date of the window is used.
    const std::optional<QDate> fecha = pdv ? std::nullopt : std::optional<QDate>(cmbFecha->date());
    FilasEnMemoria ventas = cuadre_.ventas(caja, turno(), fecha);
    FilasEnMemoria arqueo = cuadre_.conteoServidor(caja, turno());
    QString parametros;
    if (!pdv)
        parametros =
            QStringLiteral("Fecha: ") + cmbFecha->date().toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(", ");
    parametros += QStringLiteral("Caja: ") + caja + QStringLiteral(", ");
    FilasEnMemoria recibos = cuadre_.recibos(caja, turno(), fecha);
    // Must come before the two conversions of resumen_ below, which would otherwise lack the
    // recorded amounts and differences of this run.
    CuadreDeCaja::calcular(resumen_, recibos);
    mostrarResumen();
    if (pdv) {
        const TurnoDeCaja *t = turnoActual();
        const QString formato = QStringLiteral("dd/MM/yyyy hh:mm AP");
        // When the shift is not in the list, the typed number is printed and the details of its
        // opening and closing stay blank.
        parametros += QStringLiteral(", Turno: ") + QString::number(t ? t->Turno : turno()) +
                      QStringLiteral(", Abierto por: ") + (t ? t->AbiertoPor : QString()) +
                      QStringLiteral(", Abierto en: ") + (t ? t->AbiertoEn.toString(formato) : QString()) +
                      QStringLiteral(", Cerrado por: ") + (t ? t->CerradoPor : QString()) +
                      QStringLiteral(", Cerrado en: ") + (t ? t->CerradoEn.toString(formato) : QString());
    }
    FilasEnMemoria resumen = CuadreDeCaja::comoDatos(resumen_);
    FilasEnMemoria enTexto = resumenEnTexto(resumen_);
    DocumentoAImprimir d;
    const bool resumido = chkResumido->isChecked();
    d.informe = resumido ? QStringLiteral("ppRRep2") : QStringLiteral("ppRRep");
    d.incorporado = resumido ? disenoCuadreResumido() : disenoCuadreDetallado();
    // The summary report runs over the summary rows, the detailed one over the receipts. The
    // document holds only pointers to these local sets, so they must live until paginar returns.
    d.lineas = resumido ? static_cast<FuenteDatos *>(&resumen) : &recibos;
    d.otros = {{QStringLiteral("Cuadre"), &enTexto},
               {QStringLiteral("plTrans"), &ventas},
               {QStringLiteral("plArqueo"), &arqueo}};
    d.titulo = windowTitle();
    // The summary's label keeps the layout's own text away from a point of sale.
    if (!resumido || pdv) d.textos.insert(QStringLiteral("Parametros"), parametros);
    return paginar(d);
}

// Only the preparation is guarded against database errors, and after one nothing is sent. The true
// passed to enviar is the one difference from the preview.
void TfmRCuadreDeCaja::dxImprimirClick() {
    std::unique_ptr<DocumentoPaginado> paginas;
    try {
        paginas = PrepararReporte();
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::error(e.mensaje()); }
    enviar(*paginas, true);
}

void TfmRCuadreDeCaja::dxVistaPreliminarClick() {
    std::unique_ptr<DocumentoPaginado> paginas;
    try {
        paginas = PrepararReporte();
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::error(e.mensaje()); }
    enviar(*paginas, false);
}

} // namespace velmar
