#pragma once
// The purchase rules of the line pricing: a purchase line's amounts from its supplier price (FOB),
// quantity and discount; the FOB of a product put on a purchase line; and the order's totals.
// Plain values only; the purchase windows hold the lines.
#include "Dinero.h"
#include "PrecioDeLinea.h"

#include <QString>
#include <optional>
#include <vector>

namespace velmar::precioDeCompra {

// The amounts of one purchase line. Valor is the cost of one unit after discount.
struct LineaDeCompra {
    Dinero FOB, Cantidad{1}, PctDescuento;
    bool ConImpuesto = false;
    Dinero Valor, Descuento, Impuesto, Gastos, Total;
};

// A foreign supplier pays no tax here: its type is "INTERNACIONAL", in any case.
bool suplidorInternacional(const QString &idContactoTipo);

// Valor, Descuento, Total and the tax (to the value decimals, only for a taxed product of a
// supplier that is not foreign); Gastos stays 0.
LineaDeCompra calcular(LineaDeCompra linea, Dinero pctImpuesto, bool internacional, int decimalesEnValores);

// The FOB of a product on a purchase line: its FOB from its purchase currency into the company's,
// times the unit's factor, then into the document's currency to the value decimals.
Dinero fobDelProducto(Dinero fob, const QString &idMonedaDeCompra, Dinero unidad, const ContextoDePrecio &contexto,
                      const Conversor &conversor);

struct TotalesDeCompra {
    Dinero TotalDescuento, TotalImpuesto, TotalGeneral;
    // "SubTotal:": FOB x quantity over the lines.
    Dinero subTotal() const { return TotalGeneral + TotalDescuento - TotalImpuesto; }
};
TotalesDeCompra sumar(const std::vector<LineaDeCompra> &lineas);

// A line sent back to the supplier, at its cost per line unit (FOB): Valor keeps that cost; the
// discount is taken off the line's amount and the tax charged on what is left, each to four
// decimals, for a taxed product only.
LineaDeCompra calcularDevolucion(LineaDeCompra linea, Dinero pctImpuesto);

// The goods receipt's landed cost. The company's switches that decide it.
struct ReglasDeRecibo {
    bool ConLiquidacion = false; // the expenses are spread over the lines by their FOB amount
    bool CostoPorFactor = false; // the unit cost is the discounted FOB times the line's factor and rate
};

// A receipt line: the purchase line with its cost factor; Gastos is the expense per unit (typed,
// or the share of the expenses once spread).
struct LineaDeRecibo {
    LineaDeCompra linea;
    Dinero Factor;
};

// The expense per unit of each line when `totalLiquidacion` (in the document's currency) is
// spread in proportion to FOB x quantity. All FOB amounts 0: nothing is spread; a line of quantity
// 0 gets no share (its part of the FOB amount is 0 too).
std::vector<Dinero> prorratear(const std::vector<LineaDeCompra> &lineas, Dinero totalLiquidacion);

// One receipt line's Valor, Descuento, Gastos, Impuesto and Total. Without CostoPorFactor Valor is
// the landed unit cost (discounted FOB plus Gastos) and Total the landed amount; with it Valor is
// the discounted FOB x Factor x `tasa` (Gastos its markup over FOB; a Factor of 0 leaves the
// discounted FOB and no Gastos) and Total the supplier's amount. `tasa` is the header's rate as
// stored, never cut to four decimals.
LineaDeCompra calcularRecibo(LineaDeRecibo linea, const ReglasDeRecibo &reglas, double tasa, Dinero pctImpuesto,
                             bool internacional, int decimalesEnValores);

struct TotalesDeRecibo : TotalesDeCompra {
    Dinero TotalGastos;
};
// The receipt's lines priced and summed: the expenses spread first when the company spreads them.
// `lineas` get their amounts in place.
TotalesDeRecibo calcularTotalesDeRecibo(std::vector<LineaDeRecibo> &lineas, Dinero totalLiquidacion,
                                        const ReglasDeRecibo &reglas, double tasa, Dinero pctImpuesto,
                                        bool internacional, int decimalesEnValores);
// What the supplier bills: TotalGeneral without the expenses, or all of it with CostoPorFactor.
Dinero montoDelSuplidor(const TotalesDeRecibo &t, const ReglasDeRecibo &reglas);

// The FOB, cost and expense of one base unit of a receipt line, in the document's currency; none
// when the line's unit has no factor yet.
struct CostoPorUnidadBase {
    Dinero FOB, CostoUltimo, GastoUltimo;
};
std::optional<CostoPorUnidadBase> costoPorUnidadBase(const LineaDeCompra &linea, Dinero unidad);

} // namespace velmar::precioDeCompra
