#include "VentanasFacturacion.h"

#include "TDM.h"
#include "TfmRCuadreDeCaja.h"

namespace velmar {

void registrarVentanasFacturacion(RegistroVentanas &r) {
    r.registrar(ventana(206, "TfmFacturacion", "Facturación"));
    r.registrar(ventana(218, "TfmPuntoDeVenta", "Punto de Venta"));
    Ventana cuadre = ventana(1108, "TfmRCuadreDeCaja", "Cuade de Caja");
    cuadre.crear = [](QWidget *) -> QWidget * { return new TfmRCuadreDeCaja(TDM::instance()); };
    r.registrar(cuadre);
}

} // namespace velmar
