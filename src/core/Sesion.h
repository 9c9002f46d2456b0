#pragma once
// The logged-in session: one user, role, company and branch. A plain value that the data module
// holds and every window reads; tests build it without a database.
#include "Dinero.h"

#include <QString>

namespace velmar {

struct Sesion {
    // The login.
    QString Usuario;    // login name as typed, trimmed: written into audit and log columns
    QString Contrasena; // as typed, trimmed; used only while logging in
    QString IdCaja;     // the session's cash box (point of sale: the workstation's box)

    // From Usuarios.
    int IdRol = 0;
    int IdVentanaDeInicio = 0;
    QString EmailDeUsuario; // column Email
    bool UsarOutlook = false;
    QString ncf_AICF;
    bool CargarMaestrosEnListado = false;
    QString UsuarioVendedor; // column IdVendedor
    QString Dlg_FiltrarPor;
    QString UsuarioNombre;

    // From Companias.
    int IdCompania = 0;
    QString CompaniaNombre;
    QString CompaniaPrefijo;
    QString IdCMoneda; // column IdMoneda
    QString CCaja;     // column IdCaja
    QString ServidorNombre, RutaReportes, ReportesBaseDeDatos, ReportesODBC, ReportesUsuario, ReportesContrasena;
    bool ReportesPorODBC = false, ReportesConAutentificacionDeNT = false;
    QString RutaEmail;
    bool DescuentoPorPct = false;
    bool UsarTrans = false;
    bool UsarTransLog = false;
    bool CostoEnMonedaBase = false;
    bool UsarSecuenciaEnCaja = false;
    bool DescuentoIngresoSinImpuesto = false;
    bool OrdenDeCompraEnCxc = false, SinCxpAuto = false, RecMercCostoGlobal = false;
    bool ConReservaEnInventario = false;
    bool HacerSplitFactImp = false;
    bool NotificarCreditoEnDevolucion = false;
    QString ncf_Serie;
    bool ncf_Activo = false;
    bool BloquearFacturasSaldadas = false;
    bool IniciarSesionPorTransacciones = false;
    bool PermitirMovimientoDeInventarioEnNegativo = false;
    bool ConsultaInvPorCodigo = false, ConsultaInvNoLlenarGrid = false;
    bool VerificarDuplicidadEnTransacciones = false;
    QString IdCuentaCompImp, IdCuentaCompRet;
    // Held without readers.
    QString IdCuentaCxc, IdCuentaCxp, IdCuentaVta, IdCuentaComp, IdCuentaVtaDesc, IdCuentaCompDesc, IdCuentaVtaImp,
        IdCuentaVtaRet, IdCuentaCaja, IdCuentaLiq;

    // From Sucursales.
    int IdSucursal = 0;
    QString SucursalNombre;
    QString SucursalNC;
    QString IdSMoneda; // column IdMoneda
    Dinero pctImpuestoDeVenta, pctImpuestoDeCompra;
    QString IdAlmacen;
    QString IdTerminoDeCompra, IdTerminoDeVenta;
    QString IdCliente, IdVendedor;
    QString IdClientePuntoDeVenta;
    QString SCaja;   // column IdCaja
    int IdSPais = 0; // column IdPais
    QString ClientePrefijo, OtroContactoPrefijo, SuplidorPrefijo, ProductoPrefijo, FabricantePrefijo, VendedorPrefijo;
    bool IdClienteSecuenciaAutomatica = false, IdOtroContactoSecuenciaAutomatica = false,
         IdSuplidorSecuenciaAutomatica = false, IdProductoSecuenciaAutomatica = false,
         IdFabricanteSecuenciaAutomatica = false, IdVendedorSecuenciaAutomatica = false;
    bool ProductosConImpuesto = false, ProductosConImpuestoIncluido = false, ProductosConInventario = false,
         ProductosConComision = false, ProductosConInicioDeInventario = false, ProductosConFactor = false;
    bool ConLiquidacion = false, CostoPorFactor = false;
    QString EstatusApe, EstatusCie, EstatusApeOrden, EstatusCieOrden;
    QString Host, Port, UserId, EmailDe, EmailNombre;
    bool VerProductosEnArbol = false;
    QString ncf_DN, ncf_PECF;
    bool EmiteNCF = false;
    bool EsPuntoDeVenta = false;
    bool BloquearCliente = false, BloquearClientePuntoDeVenta = false;
    bool BloquearFacturaPorVencimientoCxc = false;
    bool IndependizarDocumentoPagoDinamico = false;
    bool ConPlanes = false;
    QString IdPlan;
    int DecimalesEnInventario = 0;
    int DecimalesEnValores = 2;
    // Held without readers.
    bool CompartirCxc = false, CompartirCxp = false, RequiereAprobacionEnOrdenesDeVenta = false,
         PermiteFacturarPorDebajoDelCosto = false, EsContable = false;
    int DiasDeVencimientoEnCotizacion = 0;

    // From UsuariosCajas.
    QString UCaja; // column IdCaja

    // Role flags, loaded with the role's rights after every session load.
    bool ModificaFecha = false, Contabiliza = false, ActualizaEstadistica = false, GeneraMasivoDeClientes = false,
         DescuentoEnIngreso = false, PuedeVerTodasLasTareas = false, PuedeCambiarVendedorEnTransacciones = false,
         PuedeReimprimirTransacciones = false, PuedeVerCostos = false, GeneraDatosNCF = false,
         PuedeModificarPrecio = false, PuedeModificarDescuento = false, PuedeReImprimirCuadre = false,
         PuedeModificarTerminoEnTransacciones = false, PuedeOrdenarColumnasEnGrid = false, PuedeAbrirCaja = false,
         PuedeCambiarTipoCF = false, NotificarVencimientoEnTransacciones = false;
    int DiasEnReportes = 0;
};

} // namespace velmar
