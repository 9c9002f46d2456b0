#pragma once
// What the sale windows (invoice, point of sale, sales return) and the sales document windows
// (quotation, order, delivery note) do alike around their lines, bound once: the totals and the
// header recompute, a product loaded into the current line and its search, a unit or plan picked.
// Each window keeps only what its document does differently.
#include "CalculadoraDeLineas.h"
#include "DocumentoVenta.h"
#include "TotalesDeDocumento.h"

#include <QMessageBox>
#include <QString>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

class QLabel;
class QWidget;

namespace velmar {

class ConjuntoDatos;
class RejillaDeDocumento;
class TDM;

class LineasDeVentana {
public:
    struct Enlace {
        TDM &tdm;
        QWidget &ventana;
        ConjuntoDatos &cabecera, &lineas;
        RejillaDeDocumento &rejilla;
        CalculadoraDeLineas &calculadora;
        const TablasDeTrabajo &tablas;
        std::function<int()> idDocumento, idTrabajo;
        // Whether the document rounds each line's tax.
        std::function<bool()> redondeaImpuesto;
        // The work header read again and put in edit.
        std::function<void()> releerCabecera;
        QLabel *subTotal, *existencia, *contenido;
        // The warehouse a line without one takes; a warehouse typed in a line becomes it (see below).
        QString &almacen;
        // The button of a line's notice (the invoice's warnings abort, the sales documents' inform).
        QMessageBox::StandardButton botonDeAviso = QMessageBox::Ok;
        // False: a warehouse typed in a line does not become the next lines' default.
        bool almacenElegidoSigue = true;
    };
    explicit LineasDeVentana(Enlace enlace);

    // The line pricing of the header as it stands (at the query's price while the query's products
    // are being loaded).
    ContextoDePrecio contexto() const;
    TotalesDeDocumento totales() const;
    // The work lines summed into the work header (what was typed in it posted first), read back.
    void calcularTotales();
    // A header change that feeds the line arithmetic: every work line recomputed (each taking
    // `pctDescuento` when given), then the totals.
    void recalcularLineas(std::optional<Dinero> pctDescuento = std::nullopt);
    // The current line's product loaded into it (the line being edited): false when the code finds
    // no product. A line without a warehouse takes the default one; `otras` are the lines weighed
    // against the stock with it (none where the document reserves nothing).
    bool cargarEnLinea(const std::vector<LineaDePrecio> &otras);
    // Set by cargarEnLinea when the product asks for its price factor once the line is posted.
    bool factorAlGrabar = false;
    // The current line's product loaded and the line posted; a code that finds none opens the
    // search (`buscar`), a product that asks for its factor opens it (`factor`).
    void cargarProducto(const std::function<bool()> &cargar, const std::function<void(int modo)> &buscar,
                        const std::function<void()> &factor);
    // The product search on the current line (0 by code, 1 by name, 2 the equivalents): the product
    // and warehouse chosen go into it and `cargar` loads it; nothing chosen empties both. The totals
    // follow and the grid takes the focus.
    void buscarProducto(int modo, const std::function<void()> &cargar);
    // A cell of the current line committed: a product code or name loads the product through
    // `cargar` (a code no product answers, or a name alone, opens the search once the line is
    // posted); a warehouse becomes the default; a unit or plan takes its factor and price; a
    // quantity, price or discount prices the line again.
    void celdaCambiada(const QString &campo, const std::function<bool()> &cargar);
    // A line posted: the search a cell asked for opens through `buscar`; else the totals follow and
    // the product's factor, when it asks for one, opens through `factor`.
    void lineaGrabada(const std::function<void(int modo)> &buscar, const std::function<void()> &factor);
    // The products chosen in the inventory query, each on a new line of its own loaded through
    // `cargar` (its quantity whole, its price in the document's currency) at the query's price; the
    // query's customer, when it has one, goes first to `cliente`. The query is emptied after.
    void productosDeLaConsulta(const std::function<void(const QString &)> &cliente,
                               const std::function<void()> &cargar);
    // The factor and FOB picked in the factor dialog for the current line's product and the header's
    // customer; none without a product or a choice.
    std::optional<std::pair<Dinero, Dinero>> pedirFactor() const;
    // A unit (or, with `plan`, a plan) picked in the current line: its factor and price.
    void cambiarUnidad(const QString &valor, bool plan = false);
    // The header changes into the edited header, posted at once; the header stays edited.
    void aplicar(const CambiosEncabezado &cambios);
    // A currency (or customer) change the engine made: the header takes its fields, `tasa` its rate
    // label when there is one, and every line is recomputed, then the totals.
    void cambiarCabecera(const CambiosEncabezado &cambios, const std::optional<QString> &textoTasa, QLabel *tasa);
    // The header's currency changed: `convertir` (the engine) converts the lines to it and gives the
    // rate, which `tasa` shows; every line recomputed, then the totals.
    void cambiarMoneda(const std::function<ResultadoMoneda(const QString &idMoneda)> &convertir, QLabel *tasa);
    // The customer code box left: when a key typed there armed the load (`armada`, disarmed here)
    // and the code is not empty, `cargar` (the engine) loads that customer; a code that finds none
    // opens the search through `buscar`. Else the header takes the customer's fields, its currency
    // and tax decide every line's, and the customer loaded is returned.
    std::optional<ResultadoCliente> cargarCliente(bool &armada, const QString &codigo,
                                                  const std::function<ResultadoCliente(const QString &)> &cargar,
                                                  const std::function<void()> &buscar, QLabel *tasa);
    // The grid entered: Enter stops acting as Tab, and a first line is added while the header is
    // being edited and has none. Left for another control while `activa` holds: the line left as
    // the grid leaves it, then `alSalir`, and Enter acts as Tab again.
    void seguirFoco(
        bool &enterComoTab, std::function<void()> alSalir, std::function<bool()> activa = [] { return true; });

private:
    Enlace e_;
    std::optional<int> buscarAlGrabar_; // the search mode to open once the line is posted
    bool cargandoConsulta_ = false;
};

} // namespace velmar
