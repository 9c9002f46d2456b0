#pragma once
// The line grid every document window binds the same way: its columns in order with their
// captions, the computed ones shaded and passed over by Tab, price and discount open only with
// their role flags, the "Reg = #,##0" footer; a new line keyed to the document from Down, Insert
// or the column that ends a line; a quantity of 0 or less refused as it is typed; and the header
// recompute that takes every work line (not only the lines on screen) through the line calculation.
#include "GrillaLineas.h"
#include "PieDeGrilla.h"
#include "TotalesDeDocumento.h"

#include <QLayout>
#include <QObject>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmar {

class TDM;

struct ColumnaDeRejilla {
    enum class Tipo {
        Libre,     // typed freely
        Calculada, // never typed: shaded and skipped by Tab
        Precio,    // typed only with the price right
        Descuento, // typed only with the discount right
    };
    QString campo;
    QString titulo;
    Tipo tipo = Tipo::Libre;
    const char *suma = nullptr; // the footer's sum of the column, in this mask
};

// What a new line starts with: the document's key fields, the warehouse and the currency.
struct LineaNueva {
    std::vector<std::pair<QString, QVariant>> clave;
    QString IdAlmacen, IdMoneda;
};

class RejillaDeDocumento : public QObject {
public:
    // `campoLinea`: the field numbering the lines; `ultimaLinea`: the window's line counter, which
    // each new line moves on past every line read. With `soloDesdeLaGrilla` only the lines the
    // grid adds are filled as new lines (the window's loads add theirs filled already).
    RejillaDeDocumento(GrillaLineas &grilla, QString campoLinea, int &ultimaLinea, bool soloDesdeLaGrilla = false);

    GrillaLineas &grilla() const { return grilla_; }
    // The footer under the grid, for the window's layout.
    PieDeGrilla *pie() const { return pie_; }
    // The grid and its footer under it, last in `caja`; sorted by a header click when `ordenable`.
    void ponerEn(QLayout &caja, bool ordenable);

    // Only these columns show, in this order and with these captions.
    void mostrar(const std::vector<ColumnaDeRejilla> &columnas, bool puedeModificarPrecio,
                 bool puedeModificarDescuento);
    // The "Almacén" and "Unidad" cells picked from the company's warehouses and units (by their
    // order); a code typed that is not among them is refused.
    void listasDeAlmacenYUnidad(TDM &tdm);
    // Tab or Enter leaving `campo` (with `flechas`, an arrow key too) on a line with a product ends
    // the line: `alTerminarLinea` runs (false keeps the focus there) and a new line follows.
    void agregarDesde(const QString &campo, bool flechas = false);

    // The window's part of a new line; its labels are reset here too.
    std::function<LineaNueva()> nuevaLinea;
    // A cell the user committed, once the grid's own checks let it through.
    std::function<void(int fila, const QString &campo)> alCambiarCelda;
    std::function<bool(int fila)> alTerminarLinea;
    // A quantity of 0 or less is refused as it is typed; with this on, only 0 (the exit
    // adjustment, whose line may carry a count's surplus as a negative quantity).
    bool cantidadNegativa = false;

    // Posts the line being edited and takes every line (all pages) through `calcular`, each made the
    // current one in turn; the line that was current is current again after. False when the line
    // being edited cannot be posted.
    bool paraCadaLinea(const std::function<void(int fila)> &calcular);
    // Posts the line being edited, recomputes every work line (each taking `pctDescuento` when
    // given) and the totals, and reads the lines again.
    std::optional<Totales> recalcular(TotalesDeDocumento &totales, std::optional<Dinero> pctDescuento = std::nullopt);
    // Reads every line again (all pages).
    void releer();
    // The line being edited, posted when it has a product and dropped otherwise.
    void dejarLinea();
    // The grid entered from another control: a first line added when `alEntrar` says so and there
    // is none. Left for another control of the main window while `activa` holds: the line being
    // edited left as `dejarLinea` does, then `alSalir`.
    void seguirFoco(
        std::function<bool()> alEntrar, std::function<void()> alSalir,
        std::function<bool()> activa = [] { return true; });

private:
    void celdaCambiada(int fila, const QString &campo);
    void salirDeCelda(int fila, const QString &campo, bool flecha);
    void llenarNuevaLinea();
    // The window's counter or the highest line number read, whichever is higher.
    int ultimaLeida() const;

    GrillaLineas &grilla_;
    ConjuntoDatos &lineas_;
    QString campoLinea_;
    int &ultimaLinea_;
    PieDeGrilla *pie_;
    QString columnaQueAgrega_;
    bool flechasAgregan_ = false;
};

} // namespace velmar
