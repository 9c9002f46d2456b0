#pragma once
// The purchase rules of the line pricing: a purchase line's amounts from its supplier price (FOB),
// quantity and discount; the FOB of a product put on a purchase line; and the order's totals.
// Plain values only; the purchase windows hold the lines.
#include "Dinero.h"
#include "PrecioDeLinea.h"

#include <QString>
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

} // namespace velmar::precioDeCompra
