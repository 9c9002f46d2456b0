#pragma once
// Rights by role: which of the main window's actions and report menus a role enables and shows,
// and the role flags copied into the session. Plain logic, without a window.
#include "Sesion.h"

#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

namespace velmar {

namespace db {
class Conexion;
}

// One row of Roles.
struct Rol {
    int IdRol = 0;
    QString pSistema, pCompras, pVentas, pInventario, pContabilidad, pNomina, pConsultas, pReportes;
    QString eSistema, eCompras, eVentas, eInventario, eContabilidad, eNomina, eReportes;
    QString bSistema, bCompras, bVentas, bInventario, bContabilidad, bNomina, bReportes;
    QString rVentas, rCompras, rInventario, rTaller;
    bool ModificaFecha = false, EsAprobador = false, Contabiliza = false, ActualizaEstadistica = false,
         DescuentoEnIngreso = false, PuedeVerTodasLasTareas = false, PuedeReimprimirTransacciones = false,
         PuedeVerCostos = false, PuedeCambiarVendedorEnTransacciones = false, GeneraMasivoDeClientes = false,
         GeneraDatosNCF = false, PuedeModificarPrecio = false, PuedeModificarDescuento = false,
         PuedeReImprimirCuadre = false, PuedeModificarTerminoEnTransacciones = false,
         PuedeOrdenarColumnasEnGrid = false, PuedeAbrirCaja = false, PuedeCambiarTipoCF = false,
         NotificarVencimientoEnTransacciones = false;
    int DiasEnReportes = 0;
};

struct EstadoAccion {
    bool habilitada = false;
    bool visible = false;
    bool operator==(const EstadoAccion &) const = default;
};

class Derechos {
public:
    // The role of that id; nullopt when it has no row.
    static std::optional<Rol> LeerRol(db::Conexion &c, int idRol);
    // The 19 flags the windows read from the session.
    static void CopiarBanderas(const Rol &rol, Sesion &sesion);

    // Only "1" grants; a position beyond the string's end is not granted.
    static bool Concede(const QString &cadena, int posicion);

    // Every action and report-menu item the role governs, as it stands before a role is read:
    // disabled and hidden, the greyed ones disabled but visible.
    static QMap<QString, EstadoAccion> EstadosIniciales();
    // The same items as the role leaves them, plus the "Almacén" menu and both "Reportes" menus,
    // which every role shows.
    static QMap<QString, EstadoAccion> Estados(const Rol &rol);

    // Enabled and visible whatever the role.
    static const QStringList &SiempreHabilitadas();

    // The refusal of a denied operation: "Acceso negado." (warning, Abort).
    static void AccesoNegado();
};

} // namespace velmar
