/*
 * Turns a role's row in Roles into the state of each action and menu item, and into the flags a
 * session carries. LeerRol fills a Rol by walking two tables that pair column names with members;
 * CopiarBanderas then uses one of them to pass the flags on to the Sesion. Estados starts with
 * everything denied and raises what the rights strings and flags grant. The tables are constant
 * and shared by these methods, so a new right or flag is mainly a new table row, not new code.
 */
#include "Derechos.h"

#include "Conexion.h"
#include "Mensajes.h"

#include <QSqlRecord>

namespace velmar {

namespace {

// One position of a rights string and the actions or menu items it grants.
struct Fila {
    // Pointer to the member that holds the string: a row belongs to no particular role until it is
    // applied as rol.*f.cadena.
    QString Rol::*cadena;
    // Counted from 0.
    int posicion;
    // A position can grant several names together: position 2 of pSistema covers acSisCompania,
    // acSisGasto and acSisPlan.
    QStringList nombres;
};

// Built on the first call and kept. EstadosIniciales and Estados both walk this list, so a name
// that can be granted also has a denied state to start from. The positions are part of the stored
// data: moving a row to another position changes what existing roles grant. Do not infer the
// string from a name's prefix, as acTalTicket is read from pInventario and acAlmTransportista from
// pVentas. The strings for pContabilidad, pNomina and those starting with e or b have no rows
// here, so they grant no action in Estados.
const std::vector<Fila> &filas() {
    static const std::vector<Fila> f{
        {&Rol::pSistema, 0, {"acSisPropiedad"}},
        {&Rol::pSistema, 1, {"acSisImpresion"}},
        {&Rol::pSistema, 2, {"acSisCompania", "acSisGasto", "acSisPlan"}},
        {&Rol::pSistema, 3, {"acSisSucursal"}},
        {&Rol::pSistema, 4, {"acSisAlmacen"}},
        {&Rol::pSistema, 5, {"acSisMoneda"}},
        {&Rol::pSistema, 6, {"acSisTermino"}},
        {&Rol::pSistema, 7, {"acSisUsuario"}},
        {&Rol::pSistema, 8, {"acSisRole"}},
        {&Rol::pSistema, 9, {"acSisPais"}},
        {&Rol::pSistema, 10, {"acSisEstado"}},
        {&Rol::pSistema, 11, {"acSisCiudad"}},
        {&Rol::pSistema, 12, {"acSisZip"}},
        {&Rol::pSistema, 13, {"acSisZona"}},
        {&Rol::pSistema, 14, {"acSisSubZona"}},
        {&Rol::pSistema, 15, {"acSisUnidad"}},
        {&Rol::pSistema, 16, {"acSisColoresPorDocumento"}},
        {&Rol::pSistema, 17, {"acSisInbox"}},
        {&Rol::pSistema, 18, {"acSisBanco"}},
        {&Rol::pSistema, 19, {"acSisEstatus"}},
        {&Rol::pSistema, 20, {"acSisTiemposDeEntrega"}},
        {&Rol::pSistema, 21, {"acSisFormaDePago"}},
        {&Rol::pSistema, 22, {"acSisCaja"}},
        {&Rol::pSistema, 23, {"acSisFormaDeEnvio"}},
        {&Rol::pSistema, 24, {"acSisTLote"}},

        {&Rol::pCompras, 0, {"acCompSuplidor"}},
        {&Rol::pCompras, 1, {"acCompSCategoria"}},
        {&Rol::pCompras, 2, {"acCompCargoBalanceCxp"}},
        {&Rol::pCompras, 3, {"acCompOrdenDeCompra"}},
        {&Rol::pCompras, 4, {"acCompReciboDeMercancia"}},
        {&Rol::pCompras, 5, {"acCompDevolucionDeCompra"}},
        {&Rol::pCompras, 6, {"acCompReciboDePago"}},
        {&Rol::pCompras, 7, {"acCompSuplidorNC"}},
        {&Rol::pCompras, 8, {"acCompSuplidorND"}},
        {&Rol::pCompras, 9, {"acCompNotificacionDeOrdenes"}},
        {&Rol::pCompras, 10, {"acCompOtrosContacto"}},

        {&Rol::pVentas, 0, {"acVentCliente"}},
        {&Rol::pVentas, 1, {"acVentCCategoria", "acVentCSubCategoria"}},
        {&Rol::pVentas, 2, {"acVentVendedor"}},
        {&Rol::pVentas, 3, {"acVentCobrador"}},
        {&Rol::pVentas, 4, {"acVentCargoBalanceCxc"}},
        {&Rol::pVentas, 5, {"acVentOrdenDeVenta"}},
        {&Rol::pVentas, 6, {"acVentFacturacion"}},
        {&Rol::pVentas, 7, {"acVentConduce"}},
        {&Rol::pVentas, 8, {"acVentDevolucionDeVenta"}},
        {&Rol::pVentas, 9, {"acVentReciboDeIngreso"}},
        {&Rol::pVentas, 10, {"acVentClienteNC"}},
        {&Rol::pVentas, 11, {"acVentClienteND"}},
        {&Rol::pVentas, 12, {"acVentCotizacion"}},
        {&Rol::pVentas, 13, {"acVentPuntoDeVenta"}},
        {&Rol::pVentas, 14, {"acVentDevolucionDeVentaInvendible"}},
        {&Rol::pVentas, 15, {"acVentAprobacionDeOrdenes"}},
        {&Rol::pVentas, 16, {"acVentRutaDeCobro"}},
        {&Rol::pVentas, 17, {"acVentChequeDevuelto"}},
        {&Rol::pVentas, 18, {"acVentFDescuento"}},
        {&Rol::pVentas, 19, {"acVentIDescuento"}},
        {&Rol::pVentas, 20, {"acAlmTransportista"}},
        {&Rol::pVentas, 21, {"acAlmDespachoVerificacion"}},
        {&Rol::pVentas, 22, {"acAlmDespachoTransportista"}},
        {&Rol::pVentas, 23, {"acVentVentasPerdidas"}},
        {&Rol::pVentas, 24, {"acVentFIncremento"}},

        {&Rol::pInventario, 0, {"acInvProducto"}},
        {&Rol::pInventario, 1, {"acInvPCategoria"}},
        {&Rol::pInventario, 2, {"acInvFabricante"}},
        {&Rol::pInventario, 3, {"acInvMarca"}},
        {&Rol::pInventario, 4, {"acInvClase"}},
        {&Rol::pInventario, 5, {"acInvFamilia"}},
        {&Rol::pInventario, 6, {"acInvAjusteDeEntrada"}},
        {&Rol::pInventario, 7, {"acInvAjusteDeSalida"}},
        {&Rol::pInventario, 8, {"acInvOferta"}},
        {&Rol::pInventario, 9, {"acInvTamano"}},
        {&Rol::pInventario, 10, {"acTalTicket"}},
        {&Rol::pInventario, 11, {"acTalTipoDeArticulo"}},
        {&Rol::pInventario, 12, {"acInvRegistroDeConteo"}},
        {&Rol::pInventario, 13, {"acInvSalidaDeAlmacen"}},

        {&Rol::pConsultas, 0, {"acConsCxp"}},
        {&Rol::pConsultas, 1, {"acConsCxc"}},
        {&Rol::pConsultas, 2, {"acConsInventario"}},
        {&Rol::pConsultas, 3, {"acConsOrdenes"}},
        {&Rol::pConsultas, 4, {"acConsTicket"}},
        {&Rol::pConsultas, 5, {"acConsPedidosDelDia"}},

        // The report catalogue by module, and the report-windows menu's items.
        {&Rol::pReportes, 0, {"acRepExplorador", "dxLExplorador"}},
        {&Rol::pReportes, 1, {"acRepCompras", "dxRCompras"}},
        {&Rol::pReportes, 2, {"acRepVentas", "dxRVentas"}},
        {&Rol::pReportes, 3, {"acRepInventario", "dxRInventario"}},
        {&Rol::pReportes, 4, {"acRepContabilidad"}},
        {&Rol::pReportes, 5, {"acRepNomina"}},
        {&Rol::pReportes, 6, {"dxRTaller"}},

        {&Rol::rCompras, 0, {"acRCompDiarioDeCompra"}},
        {&Rol::rCompras, 1, {"acRCompConsolidadoEnMonedaBase"}},
        {&Rol::rCompras, 2, {"acRCompEnMonedaOriginal"}},
        {&Rol::rCompras, 3, {"acRCompALaFecha"}},
        {&Rol::rCompras, 4, {"acRCompDescuentosPorProntoPago"}},
        {&Rol::rCompras, 5, {"acRCompPagosPorSuplidor"}},
        {&Rol::rCompras, 6, {"acRCompGestionDeCompras"}},
        {&Rol::rCompras, 7, {"acRCompListadoDeSuplidores"}},
        {&Rol::rCompras, 8, {"acRCompMercanciaPorLlegar"}},

        {&Rol::rVentas, 0, {"acRVentDiariosDeVenta"}},
        {&Rol::rVentas, 1, {"acRVentPorProducto"}},
        {&Rol::rVentas, 2, {"acRVentPorVendedor"}},
        {&Rol::rVentas, 3, {"acRVentConsolidadoEnMonedaBase"}},
        {&Rol::rVentas, 4, {"acRVentEnMonedaOriginal"}},
        {&Rol::rVentas, 5, {"acRVentALaFecha"}},
        {&Rol::rVentas, 6, {"acRVentVentasPorProducto"}},
        {&Rol::rVentas, 7, {"acRVentCotizadoVsFactura"}},
        {&Rol::rVentas, 8, {"acRVentCuadreDeCaja"}},
        {&Rol::rVentas, 9, {"acRVentRankingDeClientes"}},
        {&Rol::rVentas, 10, {"acRVentGeneral"}},
        {&Rol::rVentas, 11, {"acRVentGeneralPorVendedor"}},
        {&Rol::rVentas, 12, {"acRVentClientesPorProducto"}},
        {&Rol::rVentas, 13, {"acRVentIngresosPorVendedor"}},
        {&Rol::rVentas, 14, {"acRVentListadoDeClientes"}},
        {&Rol::rVentas, 15, {"acRVentVentasPorMarca"}},
        {&Rol::rVentas, 16, {"acRVentPlanesPagoComision"}},

        {&Rol::rInventario, 0, {"acRInvDiariosDeInventario"}},
        {&Rol::rInventario, 1, {"acRInvListadoDeCosto"}},
        {&Rol::rInventario, 2, {"acRInvListadoDePrecio"}},
        {&Rol::rInventario, 3, {"acRInvInventarioALaFecha"}},

        {&Rol::rTaller, 0, {"acRTallListadoDeTicketPorEstatus"}},
    };
    return f;
}

// Actions governed by a flag rather than a string.
struct PorBandera {
    // Name of the action as it appears in the map of states.
    const char *accion;
    // The role's flag that grants it.
    bool Rol::*bandera;
};
// None of these names appears in filas(), so the flag alone decides them. Each flag used here must
// also be listed in `banderas`, or LeerRol would not fill it.
const PorBandera porBandera[] = {
    {"acSisContabilizar", &Rol::Contabiliza},
    {"acSisActualizarEstadistica", &Rol::ActualizaEstadistica},
    {"acSisMasivoDeClientes", &Rol::GeneraMasivoDeClientes},
    {"acSisDatosNCF", &Rol::GeneraDatosNCF},
};

// Shown greyed when not granted.
const QStringList grisadas{"acSisInbox",       "acSisBanco", "acSisEstatus",  "acSisTiemposDeEntrega",
                           "acSisFormaDePago", "acSisCaja",  "acConsOrdenes", "acConsPedidosDelDia"};

// The boolean flags the session holds, by column name (DiasEnReportes is the nineteenth copied column).
struct Bandera {
    // Must match the column's name in Roles, since the value is looked up by it.
    const char *columna;
    // Where LeerRol stores the value.
    bool Rol::*rol;
    // Where CopiarBanderas writes it for the session.
    bool Sesion::*sesion;
};
// One row serves both the reading and the copying, so a flag added here reaches the session
// without further code. EsAprobador is kept out because it has no session member in this table;
// LeerRol reads it by itself.
const Bandera banderas[] = {
    {"ModificaFecha", &Rol::ModificaFecha, &Sesion::ModificaFecha},
    {"Contabiliza", &Rol::Contabiliza, &Sesion::Contabiliza},
    {"ActualizaEstadistica", &Rol::ActualizaEstadistica, &Sesion::ActualizaEstadistica},
    {"GeneraMasivoDeClientes", &Rol::GeneraMasivoDeClientes, &Sesion::GeneraMasivoDeClientes},
    {"DescuentoEnIngreso", &Rol::DescuentoEnIngreso, &Sesion::DescuentoEnIngreso},
    {"PuedeVerTodasLasTareas", &Rol::PuedeVerTodasLasTareas, &Sesion::PuedeVerTodasLasTareas},
    {"PuedeCambiarVendedorEnTransacciones", &Rol::PuedeCambiarVendedorEnTransacciones,
     &Sesion::PuedeCambiarVendedorEnTransacciones},
    {"PuedeReimprimirTransacciones", &Rol::PuedeReimprimirTransacciones, &Sesion::PuedeReimprimirTransacciones},
    {"PuedeVerCostos", &Rol::PuedeVerCostos, &Sesion::PuedeVerCostos},
    {"GeneraDatosNCF", &Rol::GeneraDatosNCF, &Sesion::GeneraDatosNCF},
    {"PuedeModificarPrecio", &Rol::PuedeModificarPrecio, &Sesion::PuedeModificarPrecio},
    {"PuedeModificarDescuento", &Rol::PuedeModificarDescuento, &Sesion::PuedeModificarDescuento},
    {"PuedeReImprimirCuadre", &Rol::PuedeReImprimirCuadre, &Sesion::PuedeReImprimirCuadre},
    {"PuedeModificarTerminoEnTransacciones", &Rol::PuedeModificarTerminoEnTransacciones,
     &Sesion::PuedeModificarTerminoEnTransacciones},
    {"PuedeOrdenarColumnasEnGrid", &Rol::PuedeOrdenarColumnasEnGrid, &Sesion::PuedeOrdenarColumnasEnGrid},
    {"PuedeAbrirCaja", &Rol::PuedeAbrirCaja, &Sesion::PuedeAbrirCaja},
    {"PuedeCambiarTipoCF", &Rol::PuedeCambiarTipoCF, &Sesion::PuedeCambiarTipoCF},
    {"NotificarVencimientoEnTransacciones", &Rol::NotificarVencimientoEnTransacciones,
     &Sesion::NotificarVencimientoEnTransacciones},
};

// A text column of Roles and the member that receives it.
struct Cadena {
    const char *columna;
    QString Rol::*campo;
};
// The order of the rows has no effect, as columns are found by name. A string that filas() refers
// to must be listed here: left out, it would stay empty in the Rol and deny all its positions.
const Cadena cadenas[] = {
    {"pSistema", &Rol::pSistema},
    {"pCompras", &Rol::pCompras},
    {"pVentas", &Rol::pVentas},
    {"pInventario", &Rol::pInventario},
    {"pContabilidad", &Rol::pContabilidad},
    {"pNomina", &Rol::pNomina},
    {"pConsultas", &Rol::pConsultas},
    {"pReportes", &Rol::pReportes},
    {"eSistema", &Rol::eSistema},
    {"eCompras", &Rol::eCompras},
    {"eVentas", &Rol::eVentas},
    {"eInventario", &Rol::eInventario},
    {"eContabilidad", &Rol::eContabilidad},
    {"eNomina", &Rol::eNomina},
    {"eReportes", &Rol::eReportes},
    {"bSistema", &Rol::bSistema},
    {"bCompras", &Rol::bCompras},
    {"bVentas", &Rol::bVentas},
    {"bInventario", &Rol::bInventario},
    {"bContabilidad", &Rol::bContabilidad},
    {"bNomina", &Rol::bNomina},
    {"bReportes", &Rol::bReportes},
    {"rVentas", &Rol::rVentas},
    {"rCompras", &Rol::rCompras},
    {"rInventario", &Rol::rInventario},
    {"rTaller", &Rol::rTaller},
};

} // namespace

// Gives nullopt when no role has that id, which differs from a role that exists and grants
// nothing.
std::optional<Rol> Derechos::LeerRol(db::Conexion &c, int idRol) {
    QSqlQuery q = c.ejecutar(QStringLiteral("select * from Roles\r\nwhere IdRol = :pRol"), {{"pRol", idRol}});
    if (!q.next()) return std::nullopt;
    const QSqlRecord r = q.record();
    // Looking the index up by name makes the column order of "select *" irrelevant. An unknown
    // column gives index -1 and an invalid value, which reads as an empty text or 0 and so as a
    // right not granted.
    const auto valor = [&](const char *columna) { return q.value(r.indexOf(QLatin1String(columna))); };
    Rol rol;
    rol.IdRol = idRol;
    for (const Cadena &k : cadenas)
        rol.*k.campo = valor(k.columna).toString();
    // Any number other than 0 counts as true, so both 1 and -1 grant; null reads as 0 and denies.
    for (const Bandera &b : banderas)
        rol.*b.rol = valor(b.columna).toInt() != 0;
    rol.EsAprobador = valor("EsAprobador").toInt() != 0;
    rol.DiasEnReportes = valor("DiasEnReportes").toInt();
    return rol;
}

// Overwrites the session's flags with both true and false values, so nothing of an earlier role
// remains in them. The rights strings, IdRol and EsAprobador are not copied.
void Derechos::CopiarBanderas(const Rol &rol, Sesion &s) {
    for (const Bandera &b : banderas)
        s.*b.sesion = rol.*b.rol;
    s.DiasEnReportes = rol.DiasEnReportes;
}

// With "101", positions 0 and 2 are granted, 1 is not, and 3 lies past the end and is denied. A
// string shorter than the table therefore denies the later positions, and any character other than
// '1' denies too. The position must not be negative, since just the upper end is checked.
bool Derechos::Concede(const QString &cadena, int posicion) {
    return posicion < cadena.size() && cadena.at(posicion) == u'1';
}

// The state of every table action before a role is applied. The first value of a state is whether
// it is enabled and the second whether it is shown: an action in `grisadas` starts as {false,
// true}, visible but grey, and the others start hidden.
QMap<QString, EstadoAccion> Derechos::EstadosIniciales() {
    QMap<QString, EstadoAccion> r;
    for (const Fila &f : filas())
        for (const QString &n : f.nombres)
            r.insert(n, {false, grisadas.contains(n)});
    // No flag action is in `grisadas`, so they all start hidden.
    for (const PorBandera &b : porBandera)
        r.insert(QLatin1String(b.accion), {false, false});
    return r;
}

// Grants only ever raise a state, so the order of the two loops does not matter, but both must
// come after the initial states, which they overwrite by name.
QMap<QString, EstadoAccion> Derechos::Estados(const Rol &rol) {
    QMap<QString, EstadoAccion> r = EstadosIniciales();
    for (const PorBandera &b : porBandera)
        if (rol.*b.bandera) r.insert(QLatin1String(b.accion), {true, true});
    // A pReportes of "01" enables acRepCompras and dxRCompras, the names at position 1, and leaves
    // the other names of that string as they started.
    for (const Fila &f : filas())
        if (Concede(rol.*f.cadena, f.posicion))
            for (const QString &n : f.nombres)
                r.insert(n, {true, true});
    // These menus are in none of the tables and are enabled for any role, even one whose strings
    // are all empty; the items that filas() lists keep their own states.
    for (const char *menu : {"dxAlmacen", "dxReportesCatalogo", "dxReportesVentanas"})
        r.insert(QLatin1String(menu), {true, true});
    return r;
}

// These names are in neither filas() nor porBandera, so the map from Estados has no entry for
// them. Code that looks up an action there has to consult this list as well.
const QStringList &Derechos::SiempreHabilitadas() {
    static const QStringList r{"acSisListaDeTarea", "acSisPuerto",
                               "acSisEstatusOrden", "acVentNotificacionFacturasPendientesDeVerificacion",
                               "acConsContable",    "acConsPaquetes"};
    return r;
}

// It just informs the user and returns; the caller has to abandon the action itself.
void Derechos::AccesoNegado() { Mensajes::advertencia(QStringLiteral("Acceso negado.")); }

} // namespace velmar
