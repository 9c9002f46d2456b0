/*
 * Edits a set of expense lines inside a buffer that belongs to the caller, so what is entered here
 * stays there after the dialog closes. The grid reports changed cells to celdaCambiada, which
 * fills dependent fields, and left cells to salirDeCelda, which refreshes the sum and may open the
 * next line. Supplier look-up and supplier search call each other until a supplier is resolved or
 * the code ends up blank. Mostrar appends a line, runs the dialog and then sweeps out lines with
 * no supplier.
 */
#include "TfmDlgLiquidacion.h"

#include "CodigoDeContacto.h"
#include "ConjuntoDatos.h"
#include "Formato.h"
#include "GrillaLineas.h"
#include "Mensajes.h"
#include "OpcionesDeConsulta.h"
#include "TDM.h"
#include "TfmDlgBuscarSuplidor.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Field names of the buffer that stay visible in the grid; the constructor hides every other
// column, Cantidad among them, by comparing names.
const QStringList columnas{"IdSuplidor", "SuplidorNombre", "IdLiquidacionGasto", "IdMoneda", "IdTermino",
                           "Valor",      "Total"};
} // namespace

TfmDlgLiquidacion::TfmDlgLiquidacion(TDM &tdm, ConjuntoDatos &gastos, std::function<void()> nuevoGasto,
                                     QString idMoneda, QString idTermino, QWidget *padre)
    : DialogoConCeldas(padre), tdm_(tdm), gastos_(gastos), nuevoGasto_(std::move(nuevoGasto)),
      idMoneda_(std::move(idMoneda)), idTermino_(std::move(idTermino)) {
    setObjectName(QStringLiteral("TfmDlgLiquidacion"));
    setWindowTitle(QStringLiteral("Liquidación"));
    auto *caja = new QVBoxLayout(this);
    gridLiquidacion = new GrillaLineas(gastos_, this);
    gridLiquidacion->setObjectName(QStringLiteral("gridLiquidacion"));
    for (int c = 0; c < int(gastos_.campos().size()); ++c)
        gridLiquidacion->setColumnHidden(c, !columnas.contains(gastos_.campos()[size_t(c)].nombre));
    // Total is derived from quantity and value in celdaCambiada, so it is not open to typing.
    gridLiquidacion->setSoloLectura(QStringLiteral("Total"));
    gridLiquidacion->alCambiarCelda = [this](int, const QString &campo) { celdaCambiada(campo); };
    // Every expense row, the first of each opening and those the grid adds, is filled by one hand.
    gridLiquidacion->alAgregarLinea = nuevoGasto_;
    // Tab or Enter on the amount of the last expense, or Down past it, posts it and starts another.
    gridLiquidacion->setFlechasSalenDe(QStringLiteral("Valor"));
    gridLiquidacion->alSalirDeCelda = [this](int fila, const QString &campo) { salirDeCelda(fila, campo); };
    // The kinds, currencies and terms of the company, read each time a list opens.
    gridLiquidacion->setLista(
        QStringLiteral("IdLiquidacionGasto"),
        opcionesDeConsulta(tdm_, "SELECT IdLiquidacionGasto, IdLiquidacionGasto FROM LiquidacionGastos WHERE "
                                 "IdCompania = :c ORDER BY Orden, IdLiquidacionGasto"));
    gridLiquidacion->setLista(
        QStringLiteral("IdMoneda"),
        opcionesDeConsulta(tdm_, "SELECT IdMoneda, IdMoneda FROM Monedas WHERE IdCompania = :c ORDER BY IdMoneda"));
    gridLiquidacion->setLista(
        QStringLiteral("IdTermino"),
        opcionesDeConsulta(tdm_, "SELECT IdTermino, IdTermino FROM Terminos WHERE IdCompania = :c ORDER BY "
                                 "IdTermino"));
    caja->addWidget(gridLiquidacion);
    auto *pie = new QHBoxLayout;
    lblTotal = new QLabel(this);
    lblTotal->setObjectName(QStringLiteral("lblTotal"));
    bbOK = new QPushButton(QStringLiteral("OK"), this);
    bbOK->setObjectName(QStringLiteral("bbOK"));
    connect(bbOK, &QPushButton::clicked, this, &QDialog::accept);
    pie->addWidget(lblTotal);
    pie->addStretch();
    pie->addWidget(bbOK);
    caja->addLayout(pie);
}

int TfmDlgLiquidacion::Mostrar() {
    // On the row just added, below the expenses already there: typing goes into the new one.
    gridLiquidacion->agregarLinea();
    CalcularTotales();
    const int r = Mensajes::ejecutar(*this);
    // Runs whatever the result was, so a blank line appended above does not stay in the caller's
    // buffer after a cancel.
    quitarSinSuplidor();
    return r;
}

// Reacts to one changed field of the current line. The supplier branches return at once; the
// others only write fields that depend on the changed one.
void TfmDlgLiquidacion::celdaCambiada(const QString &campo) {
    if (campo == u"IdSuplidor") return CargarSuplidor();
    // A typed name opens the search only while the line has no code; with a code present the name
    // can be edited freely.
    if (campo == u"SuplidorNombre" && gastos_.valor(QStringLiteral("IdSuplidor")).toString().trimmed().isEmpty())
        return BuscarSuplidor(1);
    if (campo == u"IdLiquidacionGasto") {
        // The dialog's default term and currency go only into empty fields, so values already
        // brought by the supplier are kept.
        if (gastos_.valor(QStringLiteral("IdTermino")).toString().isEmpty())
            gastos_.setValor(QStringLiteral("IdTermino"), idTermino_);
        if (gastos_.valor(QStringLiteral("IdMoneda")).toString().isEmpty())
            gastos_.setValor(QStringLiteral("IdMoneda"), idMoneda_);
    }
    // For example, quantity 1 and value 250.00 give a Total of 250.00.
    if (campo == u"Valor" || campo == u"Cantidad")
        gastos_.setValor(QStringLiteral("Total"),
                         QVariant::fromValue(Dinero::desdeVariant(gastos_.valor(QStringLiteral("Cantidad"))) *
                                             Dinero::desdeVariant(gastos_.valor(QStringLiteral("Valor")))));
}

void TfmDlgLiquidacion::salirDeCelda(int fila, const QString &campo) {
    const int k = gridLiquidacion->teclaDeSalida();
    CalcularTotales();
    if (campo != u"Valor" || (k != Qt::Key_Tab && k != Qt::Key_Return && k != Qt::Key_Enter && k != Qt::Key_Down))
        return;
    // The last row's index depends on the buffer's state, because a line being inserted sits after
    // the rows already read. With 3 rows read, the last existing row is 2 (3 - 1), while a line
    // under insertion is row 3 (3 - 0).
    const bool agregando = gastos_.estado() == ConjuntoDatos::Estado::Insercion;
    if (fila == gastos_.filasLeidas() - (agregando ? 0 : 1)) gridLiquidacion->agregarLinea();
}

void TfmDlgLiquidacion::CargarSuplidor() {
    const QString codigo = gastos_.valor(QStringLiteral("IdSuplidor")).toString();
    if (codigo.trimmed().isEmpty()) return;
    const auto fila = leerContacto(tdm_.Velmar(), Contacto::Suplidor, tdm_.Sesion.IdCompania, codigo,
                                   QStringLiteral("IdSuplidor, SuplidorNombre, IdMoneda, IdTermino"));
    // No match hands over to the search by code, which comes back here with the chosen code.
    if (!fila) return BuscarSuplidor(0);
    const QSqlRecord &r = *fila;
    gastos_.setValor(QStringLiteral("IdSuplidor"), r.value(0).toString());
    gastos_.setValor(QStringLiteral("SuplidorNombre"), r.value(1).toString());
    // Values are read by position in the field list requested above. A supplier without currency
    // or term leaves what the line already had.
    if (!r.value(2).toString().isEmpty()) gastos_.setValor(QStringLiteral("IdMoneda"), r.value(2).toString());
    if (!r.value(3).toString().isEmpty()) gastos_.setValor(QStringLiteral("IdTermino"), r.value(3).toString());
}

void TfmDlgLiquidacion::BuscarSuplidor(int Modo) {
    TfmDlgBuscarSuplidor d(tdm_, this);
    d.Buscar(Modo, gastos_.valor(QLatin1String(Modo == 0 ? "IdSuplidor" : "SuplidorNombre")).toString(), true);
    // The line is put in edit first if it is not already, since fields are written right after.
    if (!gastos_.editando()) gastos_.editar();
    gastos_.setValor(QStringLiteral("IdSuplidor"), d.IdSuplidor);
    // With no supplier returned, code and name are both blanked, and quitarSinSuplidor later drops
    // the line.
    if (d.IdSuplidor.isEmpty()) {
        gastos_.setValor(QStringLiteral("SuplidorNombre"), QString());
        return;
    }
    CargarSuplidor();
}

// Multiplies quantity by value for each row read and writes only the label; the Total field of a
// line is set in celdaCambiada.
void TfmDlgLiquidacion::CalcularTotales() {
    Dinero suma;
    const int cantidad = gastos_.indiceCampo(QStringLiteral("Cantidad")),
              valor = gastos_.indiceCampo(QStringLiteral("Valor"));
    for (int i = 0; i < gastos_.filasLeidas(); ++i)
        suma +=
            Dinero::desdeVariant(gastos_.valorFila(i, cantidad)) * Dinero::desdeVariant(gastos_.valorFila(i, valor));
    lblTotal->setText(formatear(QVariant::fromValue(suma), QStringLiteral("#,##0.00")));
}

// Settles the line in edit first, then deletes the rows without a supplier, then refreshes the
// sum. A refused post returns before anything is deleted.
bool TfmDlgLiquidacion::quitarSinSuplidor() {
    if (gastos_.editando()) {
        if (gastos_.valor(QStringLiteral("IdSuplidor")).toString().trimmed().isEmpty()) {
            gastos_.cancelar();
        } else {
            // The expense lines have no refusal handler of their own: the refusal is said here, as
            // the grid says it, and never unwinds through the button or the close that asked.
            try {
                if (!gridLiquidacion->grabarLinea()) return false;
            } catch (const ErrorDatos &e) {
                Mensajes::advertencia(e.mensaje());
                return false;
            }
        }
    }
    const int suplidor = gastos_.indiceCampo(QStringLiteral("IdSuplidor"));
    // Goes from last to first because a deletion shifts the rows below it. With rows 1 and 2 both
    // blank, going forward would delete 1, move the old 2 into its place and skip it.
    for (int i = gastos_.filasLeidas() - 1; i >= 0; --i)
        if (gastos_.valorFila(i, suplidor).toString().trimmed().isEmpty()) {
            // borrar takes no index, so the row has to be made current first.
            gastos_.ir(i);
            gastos_.borrar();
        }
    CalcularTotales();
    return true;
}

} // namespace velmar
