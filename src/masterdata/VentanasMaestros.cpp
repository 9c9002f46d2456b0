#include "VentanasMaestros.h"

#include "Catalogos.h"
#include "TDM.h"
#include "TfmActualizarRNC.h"
#include "TfmCliente.h"
#include "TfmDlgBusquedaCli.h"
#include "TfmDlgConTickets.h"
#include "TfmFabricante.h"
#include "TfmMasivoDeClientes.h"
#include "TfmMoneda.h"
#include "TfmOtrosContacto.h"
#include "TfmProducto.h"
#include "TfmRTicketPorEstatus.h"
#include "TfmSuplidor.h"
#include "TfmTicket.h"
#include "TfmVendedor.h"

namespace velmar {

namespace {
// A window built on the run's data module.
template <typename T> Ventana con(Ventana v) {
    v.crear = [](QWidget *) -> QWidget * { return new T(TDM::instance()); };
    return v;
}
} // namespace

void registrarVentanasMaestros(RegistroVentanas &r) {
    // The tickets pick their customer with the name search.
    TfmTicket::buscarCliente = [](const QString &texto, QWidget *padre) -> std::optional<ClienteElegido> {
        const auto f = TfmDlgBusquedaCli::elegir(TDM::instance(), padre, texto);
        if (!f) return std::nullopt;
        return ClienteElegido{f->idCliente, f->clienteNombre, f->telefono1, f->telefono2};
    };
    r.registrar(ventana(4, "TfmAlmacen", "Almacén"));
    r.registrar(ventana(5, "TfmMoneda", "Monedas -Cambio de tasa -", Apertura::ModalSiNoAbierta));
    r.registrar(ventana(6, "TfmTermino", "Término"));
    r.registrar(ventana(9, "TfmPais", "País"));
    r.registrar(ventana(10, "TfmEstado", "Provincia"));
    r.registrar(ventana(11, "TfmCiudad", "Ciudad"));
    r.registrar(ventana(12, "TfmZip", "Sectores"));
    r.registrar(ventana(14, "TfmZona", "Zonas"));
    r.registrar(ventana(15, "TfmSubZona", "SubZona"));
    r.registrar(ventana(16, "TfmUnidad", "Unidades"));
    r.registrar(ventana(20, "TfmBanco", "Bancos"));
    r.registrar(ventana(21, "TfmEstatu", "Estatus Tickets"));
    r.registrar(ventana(22, "TfmTiempoDeEntrega", "Tiempos de entrega"));
    r.registrar(ventana(24, "TfmPuerto", "Puerto"));
    r.registrar(con<TfmMasivoDeClientes>(ventana(25, "TfmMasivoDeClientes", "Masivo de clientes")));
    r.registrar(ventana(26, "TfmFormaDePago", "Forma de Pago"));
    r.registrar(ventana(28, "TfmCaja", "Cajas"));
    r.registrar(ventana(29, "TfmFormasDeEnvio", "Formas de Envío"));
    r.registrar(ventana(30, "TfmEstatusOrden", "Estatus Orden de Compra"));
    r.registrar(ventana(31, "TfmTLote", "Lote"));
    r.registrar(ventana(32, "TfmPlan", "Planes"));
    r.registrar(ventana(33, "TfmGasto", "Gastos en liquidación"));
    r.registrar(con<TfmSuplidor>(ventana(100, "TfmSuplidor", "Suplidor")));
    r.registrar(ventana(101, "TfmSCategoria", "Categoría (Suplidor)"));
    r.registrar(con<TfmOtrosContacto>(ventana(110, "TfmOtrosContacto", "Otros Contacto")));
    r.registrar(con<TfmCliente>(ventana(200, "TfmCliente", "Cliente")));
    r.registrar(ventana(201, "TfmCategoria", "Categoría (clientes)"));
    r.registrar(con<TfmVendedor>(ventana(202, "TfmVendedor", "Vendedor")));
    r.registrar(ventana(203, "TfmCobrador", "Cobrador"));
    r.registrar(ventana(220, "TfmTransportista", "Transportista"));
    r.registrar(ventana(221, "TfmFDescuento", "Descuentos en factura"));
    r.registrar(ventana(222, "TfmIDescuento", "Descuentos en ingreso (pronto pago)"));
    r.registrar(ventana(223, "TfmSubCategoria", "Sub-Categoría (clientes)"));
    r.registrar(ventana(226, "TfmFIncremento", "Incrementos en factura"));
    r.registrar({300, QStringLiteral("TfmProducto"), QStringLiteral("Producto"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmProducto(TDM::instance(), duenio); }});
    r.registrar(ventana(301, "TfmPCategoria", "Categoria (Producto)"));
    r.registrar({302, QStringLiteral("TfmFabricante"), QStringLiteral("Fabricante"), Apertura::Hija,
                 [](QWidget *duenio) -> QWidget * { return new TfmFabricante(TDM::instance(), duenio); }});
    r.registrar(ventana(303, "TfmMarca", "Marca"));
    r.registrar(ventana(304, "TfmClase", "Clase"));
    r.registrar(ventana(305, "TfmFamilia", "Familia"));
    r.registrar(ventana(308, "TfmOferta", "Ofertas"));
    r.registrar(ventana(310, "TfmTamano", "Tamaños"));
    r.registrar(con<TfmDlgConTickets>(ventana(604, "TfmDlgConTickets", "Dialogo de consulta de Tickets")));
    r.registrar(con<TfmTicket>(ventana(800, "TfmTicket", "Tickets")));
    r.registrar(ventana(801, "TfmTipoDeArticulo", "Tipos de Artículo"));
    r.registrar(con<TfmRTicketPorEstatus>(ventana(1300, "TfmRTicketPorEstatus", "Lista de ticket por estatus")));
    // Opened anew on every click of "Actualizar RNC", not by id.
    r.registrar(con<TfmActualizarRNC>(ventana(-1, "TfmActualizarRNC", "Actualización RNC", Apertura::HijaNueva)));
    // The catalogues built from descriptors take the place of their entries above.
    for (DescriptorCatalogo &d : descriptoresCatalogos())
        r.registrar(ventanaCatalogo(std::move(d)));
    r.registrar({5, QStringLiteral("TfmMoneda"), QStringLiteral("Monedas -Cambio de tasa -"),
                 Apertura::ModalSiNoAbierta,
                 [](QWidget *duenio) -> QWidget * { return new TfmMoneda(TDM::instance(), duenio); }});
}

} // namespace velmar
