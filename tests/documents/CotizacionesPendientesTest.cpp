// A customer's pending quotations: validity through the branch's days (as its row has them now), void ones and those
// imported into a live sale left out, every live version listed.
#include "CotizacionesPendientes.h"
#include "../core/ConDataModule.h"
#include "ServicioDinero.h"

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Pendientes : public ConDataModule {};
VELMAR_EN_AMBOS_MOTORES(Pendientes);

} // namespace

TEST_P(Pendientes, SeListanLasVigentesNoNulasNiImportadasEnUnaVentaViva) {
    // The branch was changed to 15 days after the login: its row decides, not the session's copy.
    tdm.Sesion.DiasDeVencimientoEnCotizacion = 30;
    vm().ejecutar(QStringLiteral("UPDATE Sucursales SET DiasDeVencimientoEnCotizacion = 15 WHERE IdCompania = 1 AND "
                                 "IdSucursal = 1"));
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Uno'), "
                                 "(1, 'C2', 'Dos')"));
    const QDate hoy = ServicioDinero([this]() -> db::Conexion & { return vm(); }, tdm.Sesion).fechaServidor();
    struct Cotizacion {
        int id, numero, version, diasAtras;
        const char *cliente, *status;
    };
    const Cotizacion cotizaciones[] = {
        // Dated the 1st with 15 days: still listed on the 16th, gone on the 17th.
        {1, 10, 1, 15, "C1", "A"},
        {2, 11, 1, 16, "C1", "A"},
        {3, 12, 1, 0, "C1", "N"},
        // Imported into a live invoice, and into one voided since.
        {4, 13, 1, 0, "C1", "A"},
        {5, 14, 1, 0, "C1", "A"},
        // Two live versions of one number.
        {6, 15, 1, 0, "C1", "A"},
        {7, 15, 2, 0, "C1", "A"},
        {8, 16, 1, 0, "C2", "A"},
    };
    for (const Cotizacion &c : cotizaciones)
        vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, "
                                     "Version, Fecha, IdContacto, ContactoNombre, TotalGeneral, Status) VALUES (1, 1, "
                                     "16, :id, :n, :v, :f, :c, 'Uno', 100, :s)"),
                      {{"id", c.id},
                       {"n", c.numero},
                       {"v", c.version},
                       {"f", QDateTime(hoy.addDays(-c.diasAtras), QTime(23, 30))},
                       {"c", QString::fromLatin1(c.cliente)},
                       {"s", QString::fromLatin1(c.status)}});
    // A sale linked to no quotation hides none of them.
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, IdContacto, IdSucursalLink, "
        "IdDocumentoLink, IdTransaccionLink, Status) VALUES (1, 1, 4, 900, 'C1', 1, 16, 4, 'A'), (1, 1, 4, 901, 'C1', "
        "1, 16, 5, 'N'), (1, 1, 4, 902, 'C1', NULL, 16, NULL, 'A'), (1, 1, 4, 903, 'C1', 2, 16, 6, 'A')"));

    CotizacionesPendientes pendientes(vm(), tdm.Sesion);
    std::vector<int> ids;
    for (const CotizacionPendiente &c : pendientes.leer(QStringLiteral("C1"), 16))
        ids.push_back(c.ID);
    EXPECT_EQ(ids, (std::vector<int>{1, 5, 6, 7}));
    EXPECT_EQ(pendientes.contar(QStringLiteral("C1"), 16), 4);
    EXPECT_EQ(pendientes.contar(QStringLiteral("C2"), 16), 1);
    EXPECT_EQ(pendientes.contar(QStringLiteral("C1"), 12), 0);
}
