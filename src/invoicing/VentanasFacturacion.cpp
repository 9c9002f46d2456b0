/*
 * Fills the main window's registry with the entries for invoicing, returns, point of sale and the
 * cash count. Each entry pairs an id, class name and title with a factory, so registering them
 * builds no window.
 */
#include "VentanasFacturacion.h"

#include "TDM.h"
#include "TfmDevolucionDeVenta.h"
#include "TfmFacturacion.h"
#include "TfmRCuadreDeCaja.h"

namespace velmar {

namespace {
template <typename T> Ventana venta(int id, const char *clase, const char *titulo) {
    Ventana v = ventana(id, clase, titulo);
    // The factory ignores the parent it is handed, and asks for TDM::instance() only when the
    // window is created.
    v.crear = [](QWidget *) -> QWidget * { return new T(TDM::instance()); };
    return v;
}
} // namespace

void registrarVentanasFacturacion(RegistroVentanas &r) {
    r.registrar(venta<TfmFacturacion>(206, "TfmFacturacion", "Facturación"));
    // The returns are the sale window with the return's engine.
    r.registrar(venta<TfmDevolucionDeVenta>(208, "TfmDevolucionDeVenta", "Devolución"));
    r.registrar(venta<TfmDevolucionDeVentaInvendible>(213, "TfmDevolucionDeVentaInvendible", "Devolución Invendible"));
    r.registrar(venta<TfmPuntoDeVenta>(218, "TfmPuntoDeVenta", "Punto de Venta"));
    r.registrar(venta<TfmRCuadreDeCaja>(1108, "TfmRCuadreDeCaja", "Cuade de Caja"));
}

} // namespace velmar
