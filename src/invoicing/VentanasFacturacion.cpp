#include "VentanasFacturacion.h"

namespace velmar {

void registrarVentanasFacturacion(RegistroVentanas &r) {
    r.registrar(ventana(206, "TfmFacturacion", "Facturación"));
    r.registrar(ventana(218, "TfmPuntoDeVenta", "Punto de Venta"));
    r.registrar(ventana(1108, "TfmRCuadreDeCaja", "Cuade de Caja"));
}

} // namespace velmar
