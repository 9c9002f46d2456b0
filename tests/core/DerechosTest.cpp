/*
 * Checks how a role's strings and flags turn into the enabled and visible states of the menu
 * actions. Most tests fill a Rol in memory, pass it to Derechos::Estados() and compare the
 * resulting map, with no database. One compares the governed names with the list of main actions,
 * so that none is left without a rule. The last reads a stored role and copies its flags to a
 * session.
 */
#include "Derechos.h"
#include "Acciones.h"
#include "BaseDePrueba.h"
#include "Diccionario.h"

#include <QSet>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Menu items the role shows besides the actions.
const QSet<QString> menus{"dxAlmacen",  "dxReportesCatalogo", "dxReportesVentanas", "dxLExplorador",
                          "dxRCompras", "dxRVentas",          "dxRInventario",      "dxRTaller"};

// Reduces the map to the names that are enabled; whether an item is visible is not looked at, so a
// greyed item does not count.
QSet<QString> habilitadas(const QMap<QString, EstadoAccion> &estados) {
    QSet<QString> r;
    for (auto i = estados.cbegin(); i != estados.cend(); ++i)
        if (i->habilitada) r.insert(i.key());
    return r;
}

// The pointer to member lets one table of cases write to different strings of the role.
struct Caso {
    const char *nombre;
    QString Rol::*cadena;
    const char *valor;
    QSet<QString> esperadas;
};

} // namespace

// Positions count from 0, so "001" grants what belongs to position 2. The sets are compared whole:
// an action granted in excess fails just like a missing one.
TEST(Derechos, CadaPosicionHabilitaExactamenteSusAcciones) {
    // In "2X1" the first two characters grant nothing and the third one does, so the result equals
    // that of "001".
    const Caso casos[] = {
        {"Sistema posición 2", &Rol::pSistema, "001", {"acSisCompania", "acSisPlan", "acSisGasto"}},
        {"Sistema posición 13 (Zonas)", &Rol::pSistema, "00000000000001", {"acSisZona"}},
        {"Ventas posición 1", &Rol::pVentas, "01", {"acVentCCategoria", "acVentCSubCategoria"}},
        {"Ventas posición 20 (almacén)", &Rol::pVentas, "000000000000000000001", {"acAlmTransportista"}},
        {"Inventario posición 10 (taller)", &Rol::pInventario, "00000000001", {"acTalTicket"}},
        {"Consultas posición 5", &Rol::pConsultas, "000001", {"acConsPedidosDelDia"}},
        {"Reportes posición 0", &Rol::pReportes, "1", {"acRepExplorador", "dxLExplorador"}},
        {"Reportes posición 2", &Rol::pReportes, "001", {"acRepVentas", "dxRVentas"}},
        {"Reportes posición 6", &Rol::pReportes, "0000001", {"dxRTaller"}},
        {"Reportes de ventas posición 8", &Rol::rVentas, "000000001", {"acRVentCuadreDeCaja"}},
        {"Reportes de taller", &Rol::rTaller, "1", {"acRTallListadoDeTicketPorEstatus"}},
        // Contabilidad and Nómina have no items: nothing is granted by them.
        {"Contabilidad", &Rol::pContabilidad, "1111111111111111111111111", {}},
        {"Nómina", &Rol::pNomina, "1111111111111111111111111", {}},
        // Only "1" grants; a string shorter than the positions read grants nothing beyond its end.
        {"otro carácter", &Rol::pSistema, "2X1", {"acSisCompania", "acSisPlan", "acSisGasto"}},
        {"cadena vacía", &Rol::pCompras, "", {}},
    };
    for (const Caso &c : casos) {
        // A new role for each case, so that nothing granted by the case before remains.
        Rol rol;
        rol.*c.cadena = QString::fromUtf8(c.valor);
        QSet<QString> obtenidas = habilitadas(Derechos::Estados(rol));
        // These three menu items are enabled whatever the role holds, so they are taken out before
        // comparing; the cases then list just what the string grants.
        obtenidas -= {"dxAlmacen", "dxReportesCatalogo", "dxReportesVentanas"};
        EXPECT_EQ(obtenidas, c.esperadas) << c.nombre;
    }
}

// Each flag is set alone on a new role, which proves that it enables its own action and no other.
TEST(Derechos, BanderasHabilitanSusCuatroAcciones) {
    struct PorBandera {
        bool Rol::*bandera;
        const char *accion;
    };
    const PorBandera casos[] = {{&Rol::Contabiliza, "acSisContabilizar"},
                                {&Rol::ActualizaEstadistica, "acSisActualizarEstadistica"},
                                {&Rol::GeneraMasivoDeClientes, "acSisMasivoDeClientes"},
                                {&Rol::GeneraDatosNCF, "acSisDatosNCF"}};
    for (const PorBandera &c : casos) {
        Rol rol;
        rol.*c.bandera = true;
        const auto estados = Derechos::Estados(rol);
        EXPECT_EQ(estados.value(c.accion), (EstadoAccion{true, true})) << c.accion;
        // The three menu items stay in the expected set here, since they are enabled even for a
        // role with no rights.
        const QSet<QString> esperadas{QString::fromLatin1(c.accion), "dxAlmacen", "dxReportesCatalogo",
                                      "dxReportesVentanas"};
        EXPECT_EQ(habilitadas(estados), esperadas);
    }
}

// With zeros everywhere, an action without its right is normally hidden; a few remain visible but
// disabled.
TEST(Derechos, SinDerechosLasGrisadasSeVenYLasSiempreDisponiblesNoDependenDelRol) {
    Rol rol;
    const QString ceros(25, u'0');
    for (QString *c : {&rol.pSistema, &rol.pCompras, &rol.pVentas, &rol.pInventario, &rol.pConsultas, &rol.pReportes,
                       &rol.rVentas, &rol.rCompras, &rol.rInventario, &rol.rTaller})
        *c = ceros;
    const auto estados = Derechos::Estados(rol);
    // The actions that stay in view, greyed, when the right is missing. The loop below requires
    // the others to be hidden, so an action that changes its behaviour has to be moved in or out
    // of this set.
    const QSet<QString> grisadas{"acSisInbox",       "acSisBanco", "acSisEstatus",  "acSisTiemposDeEntrega",
                                 "acSisFormaDePago", "acSisCaja",  "acConsOrdenes", "acConsPedidosDelDia"};
    for (auto i = estados.cbegin(); i != estados.cend(); ++i) {
        if (i.key() == u"dxAlmacen" || i.key() == u"dxReportesCatalogo" || i.key() == u"dxReportesVentanas") {
            EXPECT_EQ(*i, (EstadoAccion{true, true})) << qPrintable(i.key());
            // These are enabled without any right, so the checks for denied actions do not apply
            // to them.
            continue;
        }
        EXPECT_FALSE(i->habilitada) << qPrintable(i.key());
        EXPECT_EQ(i->visible, grisadas.contains(i.key())) << qPrintable(i.key());
    }
    // The permanent actions must be absent from the map and not merely enabled in it: otherwise
    // applying a role's states could switch them off.
    for (const QString &a : Derechos::SiempreHabilitadas())
        EXPECT_FALSE(estados.contains(a)) << qPrintable(a);
    EXPECT_EQ(Derechos::SiempreHabilitadas().size(), 6);
}

// Proves that the governed and the permanent actions do not overlap and together make up the full
// list.
TEST(Derechos, TodaAccionLaGobiernaElRolOEstaSiempreDisponible) {
    QSet<QString> acciones;
    for (const DefinicionAccion &d : accionesPrincipales())
        acciones.insert(QString::fromUtf8(d.nombre));
    // A fixed count, to be updated whenever a main action is added or removed. Being a set, it
    // would also come out short if two actions shared a name.
    EXPECT_EQ(acciones.size(), 131);
    QSet<QString> gobernadas;
    for (const QString &n : Derechos::EstadosIniciales().keys())
        gobernadas.insert(n);
    const QSet<QString> siempre(Derechos::SiempreHabilitadas().cbegin(), Derechos::SiempreHabilitadas().cend());
    EXPECT_TRUE((gobernadas & siempre).isEmpty());
    // Fails in both directions: for an action that neither list names, and for a governed name
    // that is no action, such as a misspelt one. The menu items are taken out because they are
    // governed but are not actions.
    EXPECT_EQ((gobernadas | siempre) - menus, acciones);
}

// The opposite of the test with zeros. pContabilidad and pNomina are left out because, as shown
// above, they grant nothing.
TEST(Derechos, UnRolConTodoHabilitaTodo) {
    Rol rol;
    const QString unos(100, u'1');
    for (QString *c : {&rol.pSistema, &rol.pCompras, &rol.pVentas, &rol.pInventario, &rol.pConsultas, &rol.pReportes,
                       &rol.rVentas, &rol.rCompras, &rol.rInventario, &rol.rTaller})
        *c = unos;
    // Needed besides the strings, because four actions depend on these flags and would otherwise
    // stay disabled.
    rol.Contabiliza = rol.ActualizaEstadistica = rol.GeneraMasivoDeClientes = rol.GeneraDatosNCF = true;
    const auto estados = Derechos::Estados(rol);
    for (auto i = estados.cbegin(); i != estados.cend(); ++i)
        EXPECT_EQ(*i, (EstadoAccion{true, true})) << qPrintable(i.key());
}

// Asks for the complete contents, since the test needs role 1 to exist with its strings already
// filled.
class DerechosEnBase : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
};
VELMAR_EN_AMBOS_MOTORES(DerechosEnBase);

TEST_P(DerechosEnBase, LeeElRolYCopiaSusDiecinueveBanderasALaSesion) {
    // Every flag off but two, the days limit set; the strings as stored.
    QStringList sets;
    // The flag columns are taken from the dictionary, so a logical column added to Roles later is
    // switched off here too.
    for (const db::Columna &c : db::Diccionario::sistema().tabla(QStringLiteral("Roles"))->columnas)
        if (c.tipo == db::TipoColumna::Logico) sets << c.nombre + QStringLiteral(" = 0");
    cx().ejecutar(QStringLiteral("UPDATE Roles SET %1 WHERE IdRol = 1").arg(sets.join(u',')));
    // Must follow the update above, which would otherwise clear these flags again. The null in
    // bReportes checks that the role reads it as an empty string.
    cx().ejecutar(
        QStringLiteral("UPDATE Roles SET PuedeAbrirCaja = 1, NotificarVencimientoEnTransacciones = 1, "
                       "EsAprobador = 1, DiasEnReportes = 45, eVentas = '0101', bReportes = NULL WHERE IdRol = 1"));
    const auto rol = Derechos::LeerRol(cx(), 1);
    ASSERT_TRUE(rol);
    EXPECT_EQ(rol->eVentas, QStringLiteral("0101"));
    EXPECT_EQ(rol->bReportes, QString());
    EXPECT_EQ(rol->pSistema, QString(25, u'1'));
    EXPECT_EQ(rol->rTaller, QString(100, u'1'));
    EXPECT_TRUE(rol->EsAprobador);

    Sesion s;
    // Set beforehand so that the false values of the role have to be written as well; a copy that
    // only switched flags on would leave them true.
    s.ModificaFecha = s.PuedeVerCostos = true; // overwritten by the role
    Derechos::CopiarBanderas(*rol, s);
    EXPECT_TRUE(s.PuedeAbrirCaja);
    EXPECT_TRUE(s.NotificarVencimientoEnTransacciones);
    EXPECT_FALSE(s.ModificaFecha);
    EXPECT_FALSE(s.PuedeVerCostos);
    EXPECT_FALSE(s.Contabiliza);
    EXPECT_EQ(s.DiasEnReportes, 45);

    // A role that does not exist gives an empty result and not an exception, so the caller has to
    // test it before use.
    EXPECT_FALSE(Derechos::LeerRol(cx(), 99));
}
