#pragma once
// A stand-in for the line calculator, enough to keep a changed line's stored amounts consistent.
#include "TotalesDeDocumento.h"

namespace velmar::pruebas {

inline ImportesDeLinea calculoDePrueba(const EntradaDeLinea &e) {
    Dinero total = e.Cantidad * e.Valor;
    const Dinero descuento = total * e.pctDescuento / Dinero(100);
    total -= descuento;
    const Dinero impuesto = e.ConImpuesto ? (total * e.pctImpuesto / Dinero(100)).redondear(2) : Dinero();
    return {descuento, impuesto, total + impuesto};
}

} // namespace velmar::pruebas
