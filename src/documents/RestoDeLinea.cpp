/*
 * Works out what a source line still has to deliver in base units, then turns the result back into
 * the line's unit when that loses nothing.
 */
#include "RestoDeLinea.h"
#include "LibroInventario.h"

namespace velmar {

std::optional<RestoDeLinea> restoDeLinea(Cantidad pedida, Cantidad unidad, Cantidad recibidas, bool conUnidadBase) {
    if (unidad.esCero()) {
        if (pedida - recibidas <= Cantidad()) return std::nullopt;
        return RestoDeLinea{pedida - recibidas, false};
    }
    const Cantidad resto = unidadesBase(pedida, unidad) - recibidas;
    // Compared by 128-bit cross-multiplication, so a rest under 0.0001 of the unit is dropped
    // without overflow or a rounded division.
    if (resto <= Cantidad() || __int128(resto.crudo()) * Dinero::Escala < __int128(unidad.crudo())) return std::nullopt;
    const Cantidad enUnidad = resto / unidad;
    if (!conUnidadBase || unidadesBase(enUnidad, unidad) == resto) return RestoDeLinea{enUnidad, false};
    return RestoDeLinea{resto, true};
}

Dinero porUnidadBase(Dinero porUnidad, Cantidad unidad, int decimales) {
    return unidad.esCero() ? porUnidad : (porUnidad / unidad).redondear(decimales);
}

} // namespace velmar
