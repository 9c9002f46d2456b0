// Several workstations, each on its own connection, counting and marking the same invoices in a
// random order: each invoice is marked once, its reservation released once, and no count lands
// after the marking; mixed with carrier dispatches of those invoices, each is dispatched once and
// only once verified.
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "DespachoTransportista.h"
#include "MarcaDeVerificacion.h"
#include "MensajesDeEstaciones.h"
#include "SesionDeVentas.h"

#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Checks, against a real database, that concurrent stations cannot mark, release or dispatch an
// invoice twice. The fixture seeds stock, reserves and six invoices. Each test then runs random
// steps on several connections at once, gathers the successes in maps guarded by a mutex, and
// compares those maps with the stored rows once the stations have ended. Six is few enough for the
// stations to keep meeting on the same invoice.
constexpr int facturas = 6;

class VerificacionEnEstaciones : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        // P1 carries inventory and S1 does not, yet both start with a reserve of 200, so a wrong
        // release on S1 shows as a changed number. The four reserving invoices release at most 20
        // units in warehouse 01 and 16 in 02, so the reserve stays far from zero.
        const char *sql[] = {
            "UPDATE Companias SET ConReservaEnInventario = 1 WHERE IdCompania = 1",
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) VALUES (1, 'P1', 'Arroz', "
            "1), (1, 'S1', 'Servicio', 0)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 500, 200, 0), (1, '02', 'P1', 500, 200, 0), (1, '01', 'S1', 0, 200, 0)",
            "INSERT INTO Transportistas (IdCompania, IdTransportista, TransportistaNombre) VALUES (1, 'TR1', "
            "'Transportes Uno')",
        };
        for (const char *s : sql)
            cx().ejecutar(QString::fromLatin1(s));
        // Every third invoice comes from a delivery note, which reserved nothing.
        for (int id = 1; id <= facturas; ++id) {
            // Invoices 3 and 6 get IdDocumentoLink 15 and the others NULL, which is how
            // comprobarReservas tells them apart. Numero equals the id, so the dispatch test can
            // look an invoice up by its id as text.
            cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, Numero, Status, IdDocumentoLink, Fecha, IdContacto) "
                                         "VALUES (1, 1, 4, :t, :t, 'A', :l, '2026-12-01T00:00:00.000', 'C1')"),
                          {{"t", id}, {"l", id % 3 == 0 ? QVariant(15) : QVariant()}});
            // The three lines set the ranges used for random counts: 5 of P1 in warehouse 01, 4 of
            // P1 in warehouse 02 and 1 of S1.
            cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, "
                                         "Unidad, Valor) VALUES (1, 1, 4, :t, 1, '01', 'P1', 5, 1, 10), (1, 1, 4, "
                                         ":t, 2, '02', 'P1', 4, 1, 0), (1, 1, 4, :t, 3, '01', 'S1', 1, 1, 10)"),
                          {{"t", id}});
        }
    }
    // What each warehouse released is what the reserving invoices' lines say they counted.
    void comprobarReservas() {
        std::map<QString, double> liberado;
        cx().recorrer(
            QStringLiteral("SELECT D.IdAlmacen, D.vCantidad FROM TransaccionesDetalle D JOIN Transacciones H ON "
                           "H.IdTransaccion = D.IdTransaccion AND H.IdDocumento = D.IdDocumento WHERE "
                           "D.IdProducto = 'P1' AND H.IdDocumentoLink IS NULL"),
            {}, [&liberado](const QSqlQuery &q) { liberado[q.value(0).toString()] += q.value(1).toDouble(); });
        for (const char *almacen : {"01", "02"})
            EXPECT_EQ(cx().valor(QStringLiteral("SELECT Reserva FROM InventarioExistencias WHERE IdAlmacen = :a AND "
                                                "IdProducto = 'P1'"),
                                 {{"a", QString::fromLatin1(almacen)}})
                          .toDouble(),
                      200 - liberado[QString::fromLatin1(almacen)])
                << almacen;
        EXPECT_EQ(
            cx().valor(QStringLiteral("SELECT Reserva FROM InventarioExistencias WHERE IdProducto = 'S1'")).toDouble(),
            200)
            << "a product without stock reserved nothing";
    }
};

} // namespace

TEST_P(VerificacionEnEstaciones, CadaFacturaSeMarcaYLiberaUnaVez) {
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    ComprobarInvariantes invariantes(cx());
    // The station lambdas run at the same time, so each write to the maps takes this lock. It is
    // taken after the database call returns, which leaves the database work itself free to
    // overlap.
    std::mutex m;
    std::map<int, int> marcas;     // invoice, marks that took
    std::map<int, int> rechazadas; // invoice, counts refused because it was marked
    const unsigned semilla = semillaDePrueba();
    const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // Each station gets its own sequence from the shared seed; the unsigned arithmetic wraps
        // without undefined behaviour if the sum overflows.
        std::mt19937 azar(semilla + unsigned(e) * 7919u);
        const QString usuario = QStringLiteral("E%1").arg(e);
        for (int paso = 0; paso < 3 * facturas; ++paso) {
            const FacturaAVerificar f{1, 1, 4, int(azar() % facturas) + 1};
            // About two steps in three write a count and the rest try to mark, so counts keep
            // arriving for invoices that are already marked.
            if (azar() % 3 != 0) {
                const int linea = int(azar() % 3) + 1;
                const int tope = linea == 1 ? 5 : linea == 2 ? 4 : 1;
                if (!escribirConteo(c, f, {{linea, Cantidad(int(azar() % unsigned(tope + 1)))}})) {
                    const std::lock_guard<std::mutex> l(m);
                    ++rechazadas[f.IdTransaccion];
                }
            } else if (marcarVerificada(c, f, usuario, QDate(2026, 12, 13), true)) {
                const std::lock_guard<std::mutex> l(m);
                ++marcas[f.IdTransaccion];
            }
        }
        // The random steps may leave an invoice unmarked, so every station finally tries all six.
        // Only one attempt per invoice may return true over the whole run, whichever station makes
        // it.
        for (int id = 1; id <= facturas; ++id)
            if (marcarVerificada(c, {1, 1, 4, id}, usuario, QDate(2026, 12, 13), true)) {
                const std::lock_guard<std::mutex> l(m);
                ++marcas[id];
            }
    });
    // A station that stopped on an error leaves the totals incomplete, so the test ends here
    // instead of adding misleading failures.
    ASSERT_TRUE(errores.empty()) << errores.front();
    for (int id = 1; id <= facturas; ++id)
        EXPECT_EQ(marcas[id], 1) << "invoice " << id;
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 4 AND "
                                        "(VerificadoPor = '' OR VerificadoEn IS NULL)"))
                  .toInt(),
              0);
    comprobarReservas();
    for (const auto &d : invariantes.diferencias(cx()))
        ADD_FAILURE() << d;
}

// Counting, marking and dispatching the same invoices at once, in random order: every invoice is
// marked and released once, put on one dispatch only and only after its marking, and the dispatch
// numbers never repeat.
TEST_P(VerificacionEnEstaciones, VerificarYDespacharALaVezCadaFacturaUnaVez) {
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    ComprobarInvariantes invariantes(cx());
    std::mutex m;
    // Only successes are counted. An invoice that never succeeded reads as 0 through operator[]
    // and fails the comparison with 1.
    std::map<int, int> marcas, despachos; // invoice, marks and dispatches that took
    int grabados = 0;
    const unsigned semilla = semillaDePrueba();
    const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        std::mt19937 azar(semilla + unsigned(e) * 104729u);
        const QString usuario = QStringLiteral("E%1").arg(e);
        DespachoTransportista despacho(c, sesionDeVentas());
        CabeceraDeDespacho cabecera;
        cabecera.Fecha = QDateTime(QDate(2026, 12, 13), QTime(0, 0));
        cabecera.IdTransportista = QStringLiteral("TR1");
        cabecera.TransportistaNombre = QStringLiteral("Transportes Uno");
        // Builds one dispatch from the invoices whose lookup yields a line, passing the lines
        // gathered so far to each lookup. The same id can come twice; if both were accepted,
        // despachos would reach 2 and the test would fail.
        const auto despachar = [&](std::initializer_list<int> ids) {
            std::vector<LineaDeDespacho> lista;
            for (const int id : ids) {
                const auto r = despacho.buscarFactura(1, 4, QString::number(id), lista);
                if (const auto *l = std::get_if<LineaDeDespacho>(&r)) lista.push_back(*l);
            }
            if (lista.empty()) return;
            // Another station can take an invoice between the lookup and the save, so a result
            // other than Grabado is a normal outcome and adds nothing to the totals.
            if (!std::holds_alternative<DespachoTransportista::Grabado>(despacho.Grabar(cabecera, lista))) return;
            const std::lock_guard<std::mutex> l(m);
            // Counts dispatches, not invoices: one save with two lines adds 1 here and 1 to each
            // invoice.
            ++grabados;
            for (const LineaDeDespacho &linea : lista)
                ++despachos[linea.IdTransaccionLink];
        };
        const auto marcar = [&](int id) {
            if (!marcarVerificada(c, {1, 1, 4, id}, usuario, QDate(2026, 12, 13), true)) return;
            const std::lock_guard<std::mutex> l(m);
            ++marcas[id];
        };
        for (int paso = 0; paso < 3 * facturas; ++paso) {
            const int id = int(azar() % facturas) + 1;
            switch (azar() % 3) {
            case 0: {
                const int linea = int(azar() % 2) + 1;
                escribirConteo(c, {1, 1, 4, id}, {{linea, Cantidad(int(azar() % unsigned(6 - linea)))}});
                break;
            }
            case 1:
                marcar(id);
                break;
            default:
                despachar({id, int(azar() % facturas) + 1});
            }
        }
        // Marking comes first because a dispatch takes only verified invoices. If another station
        // has already marked or dispatched the invoice, the call adds nothing, so each total still
        // ends at 1.
        for (int id = 1; id <= facturas; ++id) {
            marcar(id);
            despachar({id});
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    for (int id = 1; id <= facturas; ++id) {
        SCOPED_TRACE(id);
        EXPECT_EQ(marcas[id], 1);
        EXPECT_EQ(despachos[id], 1);
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransportesDetalle WHERE IdDocumentoLink = 4 AND "
                                            "IdTransaccionLink = :t"),
                             {{"t", id}})
                      .toInt(),
                  1);
    }
    // COALESCE makes a NULL user count as missing just like an empty one.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 4 AND "
                                        "(COALESCE(DespachadoPor, '') = '' OR COALESCE(VerificadoPor, '') = '')"))
                  .toInt(),
              0);
    // Two dispatches sharing a number would make the distinct count smaller than grabados: numbers
    // 1, 2, 2, 3 give 3 for 4 saves.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(DISTINCT Numero) FROM Transportes")).toInt(), grabados)
        << "one number per dispatch";
    comprobarReservas();
    for (const auto &d : invariantes.diferencias(cx()))
        ADD_FAILURE() << d;
}

VELMAR_EN_AMBOS_MOTORES(VerificacionEnEstaciones);
