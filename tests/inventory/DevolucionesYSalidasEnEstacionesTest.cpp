// Several workstations at once, each on its own connection: purchase returns saved, modified and
// voided, warehouse issues, and supplier credits applied to one shared payable, all on the same
// product, in a random mix. No number or id is shared, no credit is applied beyond what it holds,
// and the stock and ledger invariants hold at the end.
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeAjuste.h"
#include "GrabacionDeDevolucionDeCompra.h"
#include "InvariantesCuentas.h"
#include "LibroCuentas.h"
#include "LineaDePrueba.h"
#include "MensajesDeEstaciones.h"
#include "MensajesDePrueba.h"
#include "ProductosDeCompra.h"
#include "SesionDeVentas.h"

#include <QDate>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <set>

using namespace velmar;
using namespace velmar::pruebas;
using G = GrabacionDeDevolucionDeCompra;

namespace {

class EstacionesDeCompras : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        agregarProductosDeCompra(cx(), {{"P3", "Tornillo", "Caja", 12, "9", "3", "5", true, "1000"}});
        cx().ejecutar(
            QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES "
                           "(1, 'S1', 'Suplidor uno', 'LOCAL')"));
        cx().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, "
                                     "Cuotas) VALUES (1, 'T30', '30 dias', 30, 1)"));
        // Inserts document 32 only where the seeded data doesn't have it, so that its row is there
        // for the warehouse issues without a duplicate.
        cx().ejecutar(QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre) "
                                     "SELECT 1, 1, 32, 'Salida' WHERE NOT EXISTS (SELECT 1 FROM Documentos WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 32)"));
        // The payable all credits are applied to. It is far larger than the test can use: 8
        // stations with 6 steps of at most 150 come to 7200 out of 100000. An application refused
        // for lack of balance is therefore due to the credit, not to this charge.
        DocumentoLibro cargo;
        cargo.IdDocumento = 31;
        cargo.Numero = 1;
        cargo.Fecha = QDateTime(QDate(2026, 5, 1), QTime(0, 0));
        cargo.IdContacto = QStringLiteral("S1");
        cargo.IdMoneda = QStringLiteral("RD");
        cargo.Monto = Dinero(100000);
        // The charge must be confirmed before the stations start, because they read it over
        // connections of their own.
        db::Transaccion t(cx());
        cargo_ = LibroCxp(cx(), sesionDeVentas()).insertarDocumento(cargo);
        t.confirmar();
    }
    // The id of the shared payable. It is written once in SetUp and only read while the stations
    // run, so it needs no lock.
    int cargo_ = 0;
};

// A new return of `cajas` boxes at 100 a box, typed into fresh work rows of the connection.
ResultadoDeDevolucionDeCompra devolver(db::Conexion &c, int cajas) {
    FilasDeTrabajo f(c, sesionDeVentas());
    const int w = f.nuevoDocumento(G::IdDocumento, QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
    // The total is set by hand and must agree with the line below: 3 boxes at 100 give 300.
    c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'S1', IdTermino = 'T30', TotalGeneral = :t "
                              "WHERE IdTransaccion = :w"),
               {{"t", v(Dinero(100 * cajas))}, {"w", w}});
    auto l = lineaDePrueba("P3", cajas, "Caja", 12, "100");
    l.insert(QStringLiteral("IdTransaccionDetalle"), 1);
    f.guardarLinea(G::IdDocumento, l);
    // The empty second value marks a new return. modificar passes the id of the saved one in its
    // place.
    const auto r = G(c, sesionDeVentas()).grabar({w, std::nullopt, QStringLiteral("RD"), QStringLiteral("30 dias")});
    f.borrar();
    return r;
}

// Copies the saved return into work rows, changes quantity and total there, and saves over the
// same id. It returns false on a refusal instead of throwing, as a refusal is a normal outcome in
// the random mix.
bool modificar(db::Conexion &c, int id, int cajas) {
    FilasDeTrabajo f(c, sesionDeVentas());
    const int w = f.cargarDocumento(G::IdDocumento, id);
    // Sets every line of the work document, which is enough because devolver writes just one. The
    // header total in the next statement has to follow the same number of boxes.
    c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q WHERE IdTransaccion = :w"),
               {{"q", v(Dinero(cajas))}, {"w", w}});
    c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET TotalGeneral = :t WHERE IdTransaccion = :w"),
               {{"t", v(Dinero(100 * cajas))}, {"w", w}});
    const bool r = G(c, sesionDeVentas()).grabar({w, id, QStringLiteral("RD"), QStringLiteral("30 dias")}).grabado;
    f.borrar();
    return r;
}

} // namespace

TEST_P(EstacionesDeCompras, DevolucionesSalidasYCreditosAlAzar) {
    // With six steps each, this makes 48 operations on PostgreSQL and 24 on the other engine.
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    const int porEstacion = 6;
    ComprobarInvariantes invariantes(cx());
    MensajesDeEstaciones mensajes;
    // Guards the list of credits and the four sets, which all stations share. The generator and
    // the list of own returns are local to each station.
    std::mutex m;
    std::vector<std::pair<int, int>> creditos; // credit id, return id
    // Multisets keep repeated values, so a number given out twice is still visible when the sizes
    // are compared at the end.
    std::multiset<int> numeros, numerosCredito, numerosSalida, ids;
    const unsigned semilla = semillaDePrueba();
    const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // Each station gets its own sequence, derived from one seed, so the same seed repeats the
        // same choices. The order in which the stations interleave can still vary.
        std::mt19937 azar(semilla + unsigned(e) * 7919u);
        // Only the station that created a return modifies or voids it. Its credit, however, can be
        // picked by any station.
        std::vector<int> propias;
        for (int i = 0; i < porEstacion; ++i) {
            switch (azar() % 4) {
            case 0: {
                const auto r = devolver(c, int(azar() % 3) + 1);
                // Nothing in the mix justifies refusing a new return, so a refusal here is raised
                // as an error, unlike those of later changes.
                if (!r.grabado) throw std::runtime_error(r.rechazo.toStdString());
                propias.push_back(r.IdTransaccion);
                // The lock is taken after the save, so the saves themselves overlap. Locking
                // earlier would put the stations in a queue and hide the conflicts the test looks
                // for.
                const std::lock_guard<std::mutex> l(m);
                creditos.emplace_back(r.IdCredito, r.IdTransaccion);
                numeros.insert(r.Numero);
                numerosCredito.insert(r.NumeroCredito);
                ids.insert(r.IdTransaccion);
                break;
            }
            case 1: {
                FilasDeTrabajo f(c, sesionDeVentas());
                // The issue is saved under the id of its work document, which is why the same id
                // is voided and recorded below.
                const int id = f.nuevoDocumento(32, QDateTime(QDate(2026, 5, 4), QTime(0, 0)));
                GrabacionDeAjuste salida(c, sesionDeVentas(), PoliticaDeAjuste::salidaDeAlmacen());
                GrabacionDeAjuste::Fila cab{{"Fecha", QDateTime(QDate(2026, 5, 4), QTime(0, 0))},
                                            {"IdContacto", "TR1"}};
                auto linea = lineaDePrueba("P3", 1, "Caja", 12, "0");
                linea.insert(QStringLiteral("ConSerial"), false);
                const auto g = salida.grabar(cab, {linea}, id, false, id);
                if (!std::holds_alternative<GrabacionDeAjuste::Grabado>(g)) throw std::runtime_error("salida");
                // About half of the issues are voided right away. Their numbers are recorded all
                // the same, so a voided number given out again would count as shared.
                if (azar() % 2 == 0) salida.anular(id);
                f.borrar();
                const std::lock_guard<std::mutex> l(m);
                numerosSalida.insert(std::get<GrabacionDeAjuste::Grabado>(g).Numero);
                ids.insert(id);
                break;
            }
            case 2: {
                std::pair<int, int> credito{0, 0};
                {
                    const std::lock_guard<std::mutex> l(m);
                    // Picks any station's credit and copies it, so the lock is released before the
                    // database work. The return behind it may be changed or voided in the
                    // meantime.
                    if (!creditos.empty()) credito = creditos[azar() % creditos.size()];
                }
                // No return has been saved yet, so this step is spent without doing anything.
                if (credito.first == 0) break;
                Aplicacion a;
                a.IdSucursalLink = 1;
                a.IdLink = cargo_;
                // Draws 50, 100 or 150.
                a.Aplicado = a.Balance = a.BalanceConv = Dinero(int(azar() % 3) * 50 + 50);
                try {
                    // The transaction is declared inside the try, so an exception destroys it
                    // unconfirmed before the handler runs. Any other exception passes through and
                    // leaves the station's work.
                    db::Transaccion t(c);
                    LibroCxp(c, sesionDeVentas()).aplicar(credito.first, a);
                    t.confirmar();
                } catch (const BalanceInsuficiente &) {
                    // More than the credit holds now: refused whole.
                }
                break;
            }
            default: {
                if (propias.empty()) break;
                const int id = propias[azar() % propias.size()];
                // Voided returns stay in the list and may be drawn again, and a credit may have
                // been applied by now, so both calls can be refused. Their results are ignored
                // here; the texts are checked at the end.
                if (azar() % 2 == 0)
                    modificar(c, id, 1);
                else
                    G(c, sesionDeVentas()).AnularDocumento(QStringLiteral("S1"), id);
                break;
            }
            }
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    // A set drops repeated values: the numbers 5, 6, 6 make a multiset of three and a set of two,
    // and the sizes no longer agree.
    for (const auto *conjunto : {&numeros, &numerosCredito, &numerosSalida, &ids})
        EXPECT_EQ(std::set<int>(conjunto->begin(), conjunto->end()).size(), conjunto->size()) << "no shared number";
    // Looks at the stored rows of document 14, where an amount applied twice at the same moment
    // would show as more paid than the credit is worth.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 14 AND "
                                        "COALESCE(TotalPagado, 0) > Monto"))
                  .toInt(),
              0)
        << "no credit applied beyond what it holds";
    for (const auto &d : invariantes.diferencias(cx()))
        ADD_FAILURE() << d;
    for (const auto &d : diferenciasCuentas(cx()))
        ADD_FAILURE() << d;
    // Refusals are allowed in the mix, but only with one of these four texts. Anything else that
    // was shown fails the test.
    for (const QString &t : mensajes.textos)
        EXPECT_TRUE(
            t == mensajeConAplicaciones() || t == G::mensajeMenorQueLoAplicado() ||
            t == QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.") ||
            t == QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."))
            << t.toStdString();
}

// A serial captured here while still in stock, and taken out at another workstation before the
// save: each outgoing document re-checks it under its lock, is refused with the sale's text once
// rolled back, and writes nothing.
TEST_P(EstacionesDeCompras, UnSerialQueOtraEstacionSacoRechazaLaSalida) {
    // Gives serial S-1 an entry into stock: an active transaction and the movement that belongs to
    // it. Without them the serial would be unavailable from the start.
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Status) VALUES (1, 1, 2, 1, 'A')"));
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 1, 2, 'P3', 'S-1')"));
    const QDateTime fecha(QDate(2026, 5, 4), QTime(0, 0));
    const GrabacionDeAjuste::Fila cabecera{
        {"IdMoneda", "RD"},      {"Tasa", v(Dinero(1))}, {"TasaL", v(Dinero(1))}, {"Fecha", fecha},
        {"Referencia", "Serie"}, {"Comentario", ""},     {"IdContacto", "TR1"},   {"TotalGeneral", v(Dinero(100))}};
    auto linea = lineaDePrueba("P3", 1, "Caja", 12, "100");
    linea.insert(QStringLiteral("ConSerial"), false);
    linea.insert(QStringLiteral("IdTransaccionDetalle"), 1);
    // The serial is tied to the work document by its id and document type, not to the line, so
    // both must match the work rows being saved.
    const auto capturar = [](db::Conexion &c, int w, int documento) {
        c.ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                  "IdDocumento, IdProducto, Serial) VALUES (1, 1, :w, :d, 'P3', 'S-1')"),
                   {{"w", w}, {"d", documento}});
    };
    // Reads the row counts and the stock and reserve of P3, all turned into text through Dinero so
    // they fit one list. The work tables are left out, since they are filled before the save.
    const auto escrito = [this] {
        QStringList r;
        for (const char *sql : {"SELECT COUNT(*) FROM Transacciones", "SELECT COUNT(*) FROM TransaccionesDetalle",
                                "SELECT COUNT(*) FROM MovimientosSeriales", "SELECT COUNT(*) FROM CxpTransacciones",
                                "SELECT Existencia FROM InventarioExistencias WHERE IdProducto = 'P3'",
                                "SELECT Reserva FROM InventarioExistencias WHERE IdProducto = 'P3'"})
            r << Dinero::desdeVariant(cx().valor(QString::fromLatin1(sql))).aTexto();
        return r;
    };
    const auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    // Tries the three outgoing kinds in turn: the plain issue, the purchase return and the
    // warehouse issue. The other workstation always uses document 18.
    for (const int documento : {18, G::IdDocumento, 32}) {
        SCOPED_TRACE(documento);
        FilasDeTrabajo f(cx(), sesionDeVentas());
        const int w = f.nuevoDocumento(documento, fecha);
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'S1', IdTermino = 'T30', TotalGeneral "
                                     "= 100 WHERE IdTransaccion = :w"),
                      {{"w", w}});
        f.guardarLinea(documento, linea);
        // The capture comes before the other workstation's save, while S-1 is still in stock. Only
        // a check made during the save can notice that it has gone.
        capturar(cx(), w, documento);

        // The other workstation takes S-1 out first.
        FilasDeTrabajo g(*otra, sesionDeVentas());
        const int suya = g.nuevoDocumento(18, fecha);
        capturar(*otra, suya, 18);
        GrabacionDeAjuste ajeno(*otra, sesionDeVentas(), PoliticaDeAjuste::salida());
        ASSERT_TRUE(
            std::holds_alternative<GrabacionDeAjuste::Grabado>(ajeno.grabar(cabecera, {linea}, suya, false, suya)));

        // Read after the other workstation's issue has been saved, so its rows and stock movement
        // are not taken for writes of the refused document.
        const QStringList antes = escrito();
        MensajesDePrueba mensajes;
        // Stays empty if the document is saved after all, and the comparison with the expected
        // text then fails.
        QString rechazo;
        if (documento == G::IdDocumento) {
            const auto r =
                G(cx(), sesionDeVentas()).grabar({w, std::nullopt, QStringLiteral("RD"), QStringLiteral("30 dias")});
            EXPECT_FALSE(r.grabado);
            rechazo = r.rechazo;
        } else {
            // Document 32 is issued under its own policy. The return has its own class and was
            // handled above, so only 18 and 32 arrive here.
            const auto &politica = documento == 18 ? PoliticaDeAjuste::salida() : PoliticaDeAjuste::salidaDeAlmacen();
            const auto r = GrabacionDeAjuste(cx(), sesionDeVentas(), politica).grabar(cabecera, {linea}, w, false, w);
            if (const auto *t = std::get_if<QString>(&r)) rechazo = *t;
        }
        EXPECT_EQ(rechazo, QStringLiteral("El serial S-1 del producto P3 ya no está disponible."));
        // Checked for all three kinds, so a refusal must leave the counts, the stock and the
        // reserve as the other workstation left them.
        EXPECT_EQ(escrito(), antes) << "nothing written";

        // Back in stock for the next kind.
        EXPECT_FALSE(ajeno.anular(suya));
        g.borrar();
        f.borrar();
    }
}

VELMAR_EN_AMBOS_MOTORES(EstacionesDeCompras);
