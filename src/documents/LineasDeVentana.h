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
        std::function<ContextoDePrecio()> contexto;
        // The work header read again and put in edit.
        std::function<void()> releerCabecera;
        QLabel *subTotal, *existencia, *contenido;
        // The button of a line's notice (the invoice's warnings abort, the sales documents' inform).
        QMessageBox::StandardButton botonDeAviso = QMessageBox::Ok;
    };
    explicit LineasDeVentana(Enlace enlace);

    TotalesDeDocumento totales() const;
    // The work lines summed into the work header (what was typed in it posted first), read back.
    void calcularTotales();
    // A header change that feeds the line arithmetic: every work line recomputed (each taking
    // `pctDescuento` when given), then the totals.
    void recalcularLineas(std::optional<Dinero> pctDescuento = std::nullopt);
    // The current line's product loaded into it (the line being edited): false when the code finds
    // no product. A line without a warehouse takes `almacen`; `otras` are the lines weighed against
    // the stock with it (none where the document reserves nothing).
    bool cargarEnLinea(const QString &almacen, const std::vector<LineaDePrecio> &otras);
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
    // A unit (or, with `plan`, a plan) picked in the current line: its factor and price.
    void cambiarUnidad(const QString &valor, bool plan = false);
    // The header changes into the edited header, posted at once; the header stays edited.
    void aplicar(const CambiosEncabezado &cambios);
    // A currency (or customer) change the engine made: the header takes its fields, `tasa` its rate
    // label when there is one, and every line is recomputed, then the totals.
    void cambiarCabecera(const CambiosEncabezado &cambios, const std::optional<QString> &textoTasa, QLabel *tasa);
    // The grid entered: Enter stops acting as Tab, and a first line is added while the header is
    // being edited and has none. Left for another control while `activa` holds: the line left as
    // the grid leaves it, then `alSalir`, and Enter acts as Tab again.
    void seguirFoco(
        bool &enterComoTab, std::function<void()> alSalir, std::function<bool()> activa = [] { return true; });

private:
    Enlace e_;
};

} // namespace velmar
