/*
 * Fills the window registry with the purchasing, dispatch and inventory windows. Each entry joins
 * a number, a class name and a caption to a crear function, and no window is built until that
 * function runs. It also sets the hook through which other code opens the dialog with a document's
 * lines.
 */
#include "VentanasInventario.h"

#include "LineasDeDocumento.h"
#include "TDM.h"
#include "TfmAjusteDeEntrada.h"
#include "TfmAjusteDeSalida.h"
#include "TfmConsPaquetes.h"
#include "TfmConsultaInventario.h"
#include "TfmDespachoTransportista.h"
#include "TfmDespachoVerificacion.h"
#include "TfmDevolucionDeCompra.h"
#include "TfmDlgActualizarEstadistica.h"
#include "TfmDlgRegistroDeConteoFisico.h"
#include "TfmDlgTrans.h"
#include "TfmOrdenDeCompra.h"
#include "TfmReciboDeMercancia.h"
#include "TfmSalidaDeAlmacen.h"

namespace velmar {

// A new window needs its include above and an entry here: build the Ventana, set crear, then
// register it. The lambdas capture nothing and ask for TDM::instance() when they run, so
// registering does not itself fetch it.
void registrarVentanasInventario(RegistroVentanas &r) {
    // The hook is a callable returned by reference; assigning it lets callers show the lines
    // without including the dialog's class. It must be set before the first such call.
    mostrarLineasDeDocumento() = [](int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion,
                                    QWidget *padre) {
        TfmDlgTransDet::Mostrar(IdCompania, IdSucursal, IdDocumento, IdTransaccion, padre);
    };
    // The one entry opened as Modal, and the one whose crear hands the owner on as parent; the
    // other lambdas ignore the owner and create the window without a parent.
    Ventana estadistica = ventana(18, "TfmDlgActualizarEstadistica", "Estadística", Apertura::Modal);
    estadistica.crear = [](QWidget *duenio) -> QWidget * {
        return new TfmDlgActualizarEstadistica(TDM::instance(), duenio);
    };
    r.registrar(estadistica);
    Ventana orden = ventana(103, "TfmOrdenDeCompra", "Orden de Compra");
    orden.crear = [](QWidget *) -> QWidget * { return new TfmOrdenDeCompra(TDM::instance()); };
    r.registrar(orden);
    Ventana recibo = ventana(104, "TfmReciboDeMercancia", "Recibo de Mercancía");
    recibo.crear = [](QWidget *) -> QWidget * { return new TfmReciboDeMercancia(TDM::instance()); };
    r.registrar(recibo);
    Ventana devolucion = ventana(105, "TfmDevolucionDeCompra", "Devolución");
    devolucion.crear = [](QWidget *) -> QWidget * { return new TfmDevolucionDeCompra(TDM::instance()); };
    r.registrar(devolucion);
    Ventana verificacion = ventana(217, "TfmDespachoVerificacion", "Despacho verificación");
    verificacion.crear = [](QWidget *) -> QWidget * { return new TfmDespachoVerificacion(TDM::instance()); };
    r.registrar(verificacion);
    Ventana despacho = ventana(219, "TfmDespachoTransportista", "Despacho transportista");
    despacho.crear = [](QWidget *) -> QWidget * { return new TfmDespachoTransportista(TDM::instance()); };
    r.registrar(despacho);
    Ventana entrada = ventana(306, "TfmAjusteDeEntrada", "Ajuste de Entrada");
    entrada.crear = [](QWidget *) -> QWidget * { return new TfmAjusteDeEntrada(TDM::instance()); };
    r.registrar(entrada);
    Ventana salida = ventana(307, "TfmAjusteDeSalida", "Ajuste de Salida");
    salida.crear = [](QWidget *) -> QWidget * { return new TfmAjusteDeSalida(TDM::instance()); };
    r.registrar(salida);
    // The only entry registered with HijaNueva; the remaining non-modal ones leave the opening
    // mode to the default of ventana().
    Ventana conteo = ventana(309, "TfmDlgRegistroDeConteoFisico", "Registro de conteo físico", Apertura::HijaNueva);
    conteo.crear = [](QWidget *) -> QWidget * { return new TfmDlgRegistroDeConteoFisico(TDM::instance()); };
    r.registrar(conteo);
    // The number 311, the class name and the caption are repeated in TfmSalidaDeAlmacen::perfil();
    // change them in both places.
    Ventana salidaDeAlmacen = ventana(311, "TfmSalidaDeAlmacen", "Salida de Almacén");
    salidaDeAlmacen.crear = [](QWidget *) -> QWidget * { return new TfmSalidaDeAlmacen(TDM::instance()); };
    r.registrar(salidaDeAlmacen);
    Ventana consulta = ventana(602, "TfmConsultaInventario", "Consultas de inventario");
    consulta.crear = [](QWidget *) -> QWidget * { return new TfmConsultaInventario(TDM::instance()); };
    r.registrar(consulta);
    Ventana paquetes = ventana(607, "TfmConsPaquetes", "Rastreo de paquetes");
    paquetes.crear = [](QWidget *) -> QWidget * { return new TfmConsPaquetes(TDM::instance()); };
    r.registrar(paquetes);
}

} // namespace velmar
