/*
 * Runs the line grid of a document window: which columns show, which quantities are accepted, how
 * a line ends and the next begins, and how lines are numbered and reread. The constructor hooks
 * the grid's and the set's callbacks, so control arrives here from cell changes, cell exits,
 * posted lines and new records. `mostrar`, `agregarDesde` and `seguirFoco` then configure it.
 * Methods that walk or reread the lines first settle the one being edited, because moving or
 * reopening the set with an edit pending would mix typed and stored values.
 */
#include "RejillaDeDocumento.h"

#include "Mensajes.h"
#include "OpcionesDeConsulta.h"
#include "PieDeGrilla.h"
#include "PrecioDeLinea.h"

#include <QApplication>
#include <QHeaderView>
#include <QKeyEvent>
#include <algorithm>

namespace velmar {

namespace {
// The field's index; -1 when the set has no such field.
int indiceSiHay(const ConjuntoDatos &lineas, const QString &nombre) {
    const auto &campos = lineas.campos();
    for (size_t i = 0; i < campos.size(); ++i)
        if (campos[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return int(i);
    return -1;
}
} // namespace

RejillaDeDocumento::RejillaDeDocumento(GrillaLineas &grilla, QString campoLinea, int &ultimaLinea,
                                       bool soloDesdeLaGrilla)
    : QObject(&grilla), grilla_(grilla), lineas_(grilla.lineas()), campoLinea_(std::move(campoLinea)),
      ultimaLinea_(ultimaLinea) {
    pie_ = new PieDeGrilla(grilla, grilla.parentWidget());
    grilla_.alCambiarCelda = [this](int fila, const QString &campo) { celdaCambiada(fila, campo); };
    connect(&grilla_, &GrillaLineas::lineaGrabada, this, [this] { ultimaLinea_ = ultimaLeida(); });
    grilla_.alSalirDeCelda = [this](int fila, const QString &campo) {
        // The key that left the cell decides: arrows, Tab, Return and Enter reach `salirDeCelda`,
        // while leaving in another way, such as a mouse click, never ends the line. Arrows are
        // flagged apart because they add a line only if `agregarDesde` allowed it.
        const int k = grilla_.teclaDeSalida();
        const bool flecha = k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_Left || k == Qt::Key_Right;
        if (flecha || k == Qt::Key_Tab || k == Qt::Key_Return || k == Qt::Key_Enter) salirDeCelda(fila, campo, flecha);
    };
    (soloDesdeLaGrilla ? grilla_.alAgregarLinea : lineas_.alNuevoRegistro) = [this] { llenarNuevaLinea(); };
}

void RejillaDeDocumento::mostrar(const std::vector<ColumnaDeRejilla> &columnas, bool puedeModificarPrecio,
                                 bool puedeModificarDescuento) {
    // A column not shown is not typed either.
    const int n = int(lineas_.campos().size());
    // Everything starts hidden and read-only, and the loop over `columnas` then opens just the
    // listed fields, so a later call with another list leaves nothing behind from the earlier one.
    for (int c = 0; c < n; ++c) {
        grilla_.setColumnHidden(c, true);
        grilla_.modelo().soloLectura.insert(c);
    }
    QHeaderView &cabecera = *grilla_.horizontalHeader();
    int visual = 0;
    for (const ColumnaDeRejilla &col : columnas) {
        const QString &campo = col.campo;
        const int c = indiceSiHay(lineas_, campo);
        if (c < 0) continue;
        grilla_.setColumnHidden(c, false);
        grilla_.modelo().soloLectura.remove(c);
        grilla_.modelo().bloqueadas.remove(c);
        // `visual` advances only for fields the set has, so a missing one leaves no gap. Listing
        // fields 3 and 1 of five moves 3 to position 0, giving 3,0,1,2,4; field 1 now sits at
        // position 2 and moves to 1. That shift is why the current visual index is asked for each
        // time.
        cabecera.moveSection(cabecera.visualIndex(c), visual++);
        grilla_.setTitulo(campo, col.titulo);
        using T = ColumnaDeRejilla::Tipo;
        if (col.tipo == T::Calculada) grilla_.setSoloLectura(campo);
        // Without the right the cell is not typed into, yet Tab goes through it to end the line.
        else if ((col.tipo == T::Precio && !puedeModificarPrecio) ||
                 (col.tipo == T::Descuento && !puedeModificarDescuento))
            grilla_.setBloqueada(campo);
        if (col.suma) pie_->sumar(c, QLatin1String(col.suma), ModeloEditable::RolValor);
    }
    if (!columnas.empty())
        pie_->contar(lineas_.indiceCampo(columnas.front().campo), QStringLiteral("Reg = "), QStringLiteral("#,##0"));
}

void RejillaDeDocumento::ponerEn(QLayout &caja, bool ordenable) {
    grilla_.setSortingEnabled(ordenable);
    caja.addWidget(&grilla_);
    caja.addWidget(pie_);
}

void RejillaDeDocumento::listasDeAlmacenYUnidad(TDM &tdm) {
    grilla_.setLista(
        QStringLiteral("IdAlmacen"),
        opcionesDeConsulta(tdm, "SELECT IdAlmacen, IdAlmacen FROM Almacenes WHERE IdCompania = :c ORDER BY IdAlmacen"),
        QStringLiteral("El almacén %1 no existe."));
    grilla_.setLista(QStringLiteral("IdProductoUnidad"),
                     opcionesDeConsulta(tdm, "SELECT IdProductoUnidad, IdProductoUnidad FROM ProductosUnidades WHERE "
                                             "IdCompania = :c ORDER BY Orden, IdProductoUnidad"),
                     QStringLiteral("La unidad %1 no existe."));
}

// Until this names a column, `salirDeCelda` returns at once and leaving a cell adds no lines.
void RejillaDeDocumento::agregarDesde(const QString &campo, bool flechas) {
    columnaQueAgrega_ = campo;
    flechasAgregan_ = flechas;
    if (flechas) grilla_.setFlechasSalenDe(campo);
}

void RejillaDeDocumento::celdaCambiada(int fila, const QString &campo) {
    if (campo == u"Cantidad") {
        const QVariant v = lineas_.valor(campo);
        // A text that does not read as a number is refused when the line is posted.
        const bool numero = v.isNull() || v.userType() == qMetaTypeId<Dinero>();
        // Zero is refused in either mode; `cantidadNegativa` only lets values below zero through.
        // A line being edited gets back the quantity its row holds (5 typed over as 0 returns to
        // 5), and a new line gets 1. The early return keeps `alCambiarCelda` from working with the
        // refused quantity.
        const Dinero q = Dinero::desdeVariant(v);
        if (numero && (cantidadNegativa ? q == Dinero() : q <= Dinero())) {
            const QVariant antes = lineas_.estado() == ConjuntoDatos::Estado::Edicion
                                       ? lineas_.valorFila(lineas_.actual(), lineas_.indiceCampo(campo))
                                       : QVariant::fromValue(Dinero(1));
            lineas_.setValor(campo, antes);
            Mensajes::advertencia(TotalesDeDocumento::cantidadNoPositiva());
            grilla_.rehusarCelda();
            return;
        }
    }
    if (alCambiarCelda) alCambiarCelda(fila, campo);
}

// Ends a line and opens the next: post, check the product, call `alTerminarLinea`, add. A failure
// at any step leaves the user without a new line. While inserting, the row just past those read is
// valid too: with 3 lines read, row 3 passes only during an insert.
void RejillaDeDocumento::salirDeCelda(int fila, const QString &campo, bool flecha) {
    if (columnaQueAgrega_.isEmpty() || campo != columnaQueAgrega_ || (flecha && !flechasAgregan_)) return;
    if (fila < 0 || fila >= lineas_.filasLeidas() + (lineas_.estado() == ConjuntoDatos::Estado::Insercion ? 1 : 0))
        return;
    // The cell's edit is taken first: the line is posted as typed.
    if (lineas_.editando() && !grilla_.grabarLinea()) return;
    // Checked again after posting, since a row that was only being inserted must now be among
    // those read before its product can be looked up.
    if (fila >= lineas_.filasLeidas()) return;
    if (lineas_.valorFila(fila, lineas_.indiceCampo(QStringLiteral("IdProducto"))).toString().trimmed().isEmpty())
        return;
    // The set is placed on the finished line before `alTerminarLinea` runs, so the hook finds it
    // current; returning false there stops the new line.
    lineas_.ir(fila);
    if (alTerminarLinea && !alTerminarLinea(fila)) return;
    grilla_.agregarLinea();
}

void RejillaDeDocumento::llenarNuevaLinea() {
    // Without a `nuevaLinea` callback the line has no key values and starts with blank warehouse
    // and currency.
    const LineaNueva nueva = nuevaLinea ? nuevaLinea() : LineaNueva{};
    for (const auto &[nombre, valor] : nueva.clave)
        if (const int c = indiceSiHay(lineas_, nombre); c >= 0) lineas_.setValor(c, valor);
    // Past every line read too, so a line never takes the number of one already there; the
    // counter moves on once the line is posted (a line dropped unposted leaves its number free).
    lineas_.setValor(lineas_.indiceCampo(campoLinea_), ultimaLeida() + 1);
    // What a blank line holds, in the fields this set has.
    for (const auto &[nombre, valor] :
         precioDeLinea::columnas(precioDeLinea::enBlanco(nueva.IdAlmacen, nueva.IdMoneda), lineas_.tabla()))
        if (const int c = indiceSiHay(lineas_, nombre); c >= 0 && lineas_.valor(c) != valor) lineas_.setValor(c, valor);
}

int RejillaDeDocumento::ultimaLeida() const {
    const int campo = lineas_.indiceCampo(campoLinea_);
    int ultima = ultimaLinea_;
    for (int i = 0; i < lineas_.filasLeidas(); ++i)
        ultima = std::max(ultima, lineas_.valorFila(i, campo).toInt());
    return ultima;
}

// Returns nullopt without recalculating when the line being edited cannot be posted. Otherwise the
// lines are reread whatever `recalcularLineas` answers, so the grid shows what is stored.
std::optional<Totales> RejillaDeDocumento::recalcular(TotalesDeDocumento &totales, std::optional<Dinero> pctDescuento) {
    if (lineas_.editando() && !grilla_.grabarLinea()) return std::nullopt;
    const std::optional<Totales> t = totales.recalcularLineas(pctDescuento);
    releer();
    return t;
}

// Visits every line, reading the remaining pages first, with the set placed on each before
// `calcular` is called. False means the pending line was refused and nothing was visited.
bool RejillaDeDocumento::paraCadaLinea(const std::function<void(int)> &calcular) {
    const int actual = lineas_.actual();
    if (lineas_.editando() && !grilla_.grabarLinea()) return false;
    while (lineas_.leerPagina()) {}
    for (int i = 0; i < lineas_.filasLeidas(); ++i) {
        lineas_.ir(i);
        calcular(i);
    }
    // Returns to the line that was current before the walk, unless that position does not exist
    // among the rows read.
    if (actual >= 0 && actual < lineas_.filasLeidas()) lineas_.ir(actual);
    return true;
}

// Drops any edit in progress, so a caller that wants to keep it must post it first, as
// `recalcular` does.
void RejillaDeDocumento::releer() {
    if (lineas_.editando()) lineas_.cancelar();
    lineas_.abrir();
    while (lineas_.leerPagina()) {}
}

// A line whose product is empty or only spaces is discarded instead of posted, so the blank line
// opened on entering the grid leaves no row.
void RejillaDeDocumento::dejarLinea() {
    if (!lineas_.editando()) return;
    if (lineas_.valor(QStringLiteral("IdProducto")).toString().trimmed().isEmpty())
        lineas_.cancelar();
    else
        grilla_.grabarLinea();
}

void RejillaDeDocumento::seguirFoco(std::function<bool()> alEntrar, std::function<void()> alSalir,
                                    std::function<bool()> activa) {
    connect(qApp, &QApplication::focusChanged, this,
            [this, alEntrar = std::move(alEntrar), alSalir = std::move(alSalir),
             activa = std::move(activa)](QWidget *antes, QWidget *ahora) {
                // Cell editors are children of the grid, so moving into one is not leaving. Nor is
                // losing focus to nothing or to another window, such as a dialog: the line stays
                // open until focus lands elsewhere in this same window.
                const auto enGrilla = [this](QWidget *w) { return w && (w == &grilla_ || grilla_.isAncestorOf(w)); };
                // A line the press refused stays as its cell left it, said once: as when its post
                // refused here, nothing else of leaving runs.
                if (enGrilla(antes) && !enGrilla(ahora) && ahora && ahora->window() == grilla_.window() && activa() &&
                    !grilla_.rehusadaAlPulsar()) {
                    dejarLinea();
                    alSalir();
                }
                // Coming back from a dialog counts as entering, so `alEntrar` can run many times;
                // the checks for no lines and no edit keep that from opening a second blank line.
                if (enGrilla(ahora) && !enGrilla(antes) && alEntrar() && lineas_.filasLeidas() == 0 &&
                    !lineas_.editando())
                    grilla_.agregarLinea();
            });
}

} // namespace velmar
