#pragma once
// The line calculation the windows wire in, with the default value decimals.
#include "CalculadoraDeLineas.h"

namespace velmar::pruebas {

inline ImportesDeLinea calculoDePrueba(const EntradaDeLinea &e) {
    static const CalculoDeLinea calculo = CalculadoraDeLineas::calculo({});
    return calculo(e);
}

} // namespace velmar::pruebas
