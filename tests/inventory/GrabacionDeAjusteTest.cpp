// The stock adjustments' writes without a window, entry and exit through one engine: stock in and
// out, the edit and the void, the cost call, the refusals, and several workstations at once.
#include "GrabacionDeAjuste.h"
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "ConteoFisico.h"
#include "LineaDePrueba.h"
#include "ProductosDeCompra.h"
#include "SesionDeVentas.h"

#include <QDate>
#include <QSqlQuery>
#include <QSqlRecord>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <set>
#include <stdexcept>

using namespace velmar;
using namespace velmar::pruebas;
using Fila = GrabacionDeAjuste::Fila;

namespace {

// TotalGeneral is a fixed 60 whatever the lines add up to, so no test may read it as their sum.
// EntradaGrabadaEditadaYAnulada relies on its being other than 0, to see the void clear it.
Fila cabecera() {
    return {{"IdMoneda", "RD"},
            {"Tasa", v(Dinero(1))},
            {"TasaL", v(Dinero(1))},
            {"Fecha", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
            {"Referencia", "Conteo"},
            {"Comentario", ""},
            {"TotalGeneral", v(Dinero(60))}};
}

// A line of the tests, with its serial switch.
Fila linea(const char *producto, int cantidad, const char *unidad, int factor, const char *costo) {
    // costo is the price of one line unit and factor the base units in it: a Caja of factor 12 at
    // 60 moves 12 units at a cost of 5 each.
    Fila l = lineaDePrueba(producto, cantidad, unidad, factor, costo);
    l.insert(QStringLiteral("ConSerial"), false);
    return l;
}

// Fixture for the adjustment engine and the physical count, run against a real database. SetUp
// seeds three products and the two document counters; a test then saves through grabar or ajuste
// and reads the outcome back from the tables with leer, existencia and costoUltimo. Document 17 is
// the entry and 18 the exit. Expected figures are worked from the seeded stock and costs, so a
// change to the seed changes them throughout.
class GrabarAjuste : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // Leaving the base SetUp does not leave this one, so without a database the seeding has to
        // be stopped here.
        if (!base_) return;
        // P1 starts with 10 on hand and P3 with 24 units at an average cost of 3 and a FOB of 9.
        // P2 carries no inventory and gets no stock row, which is why the tests expect a cost for
        // it but no quantity.
        agregarProductosDeCompra(cx(), {{"P1", "Nevera", "Unidad", 1, "4", "4", "4", true, "10"},
                                        {"P2", "Servicio", "Unidad", 1, "0", "1", "1", false},
                                        {"P3", "Tornillo", "Caja", 12, "9", "3", "3", true, "24"}});
        // Both counters stand at 40 with a step of 1, so the first accepted save of either
        // document is number 41, shown as AJ-000041. Tests use that 41 to prove that a refused
        // save used up no number.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 40, Inc = 1, Mascarilla = 'AJ-######' WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento IN (17, 18)"));
    }
    // What a count works with: the products counted in their base unit, the branch currency.
    void paraElConteo() {
        // The counts are registered in Unidad or in a Caja of 12, and the result is compared in
        // base units.
        cx().ejecutar(QStringLiteral("UPDATE Productos SET IdProductoUnidadBase = 'Unidad'"));
        // The guard lets this run whether or not the seeded content already holds the RD row.
        cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) SELECT 1, 'RD', 1 WHERE "
                                     "NOT EXISTS (SELECT 1 FROM Monedas WHERE IdCompania = 1 AND IdMoneda = 'RD')"));
    }
    // Builds a new engine for each call, so the steps of a test share the database and the ids
    // they pass along, not an engine object.
    GrabacionDeAjuste ajuste(const PoliticaDeAjuste &p, db::Conexion *c = nullptr) {
        return GrabacionDeAjuste(c ? *c : cx(), sesionDeVentas(), p);
    }
    // Saves and unwraps the result. Without guardado it takes the next id, 701 for the first call
    // of a test, and saves a new document; with guardado it edits that one. It checks with EXPECT
    // because ASSERT cannot be used in a function that returns a value, so after a refusal the
    // test goes on with an empty Grabado.
    GrabacionDeAjuste::Grabado grabar(const PoliticaDeAjuste &p, const std::vector<Fila> &lineas,
                                      std::optional<int> guardado = std::nullopt) {
        auto r = ajuste(p).grabar(cabecera(), lineas, guardado ? *guardado : 700 + ++trabajos_, bool(guardado));
        EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(r));
        return std::holds_alternative<GrabacionDeAjuste::Grabado>(r) ? std::get<GrabacionDeAjuste::Grabado>(r)
                                                                     : GrabacionDeAjuste::Grabado{};
    }
    Dinero leer(const QString &sql, db::Parametros p = {}) { return Dinero::desdeVariant(cx().valor(sql, p)); }
    // Reads warehouse 01 of company 1 only; what a line moves in another warehouse does not show
    // here.
    Dinero existencia(const char *p) {
        return leer(QStringLiteral("SELECT Existencia FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen = "
                                   "'01' AND IdProducto = :p"),
                    {{"p", QString::fromLatin1(p)}});
    }
    // The last cost belongs to the product, not to a warehouse, and is kept per base unit: a box
    // of 12 at 60 leaves 5.
    Dinero costoUltimo(const char *p) {
        return leer(QStringLiteral("SELECT CostoUltimo FROM Productos WHERE IdCompania = 1 AND IdProducto = :p"),
                    {{"p", QString::fromLatin1(p)}});
    }
    // Googletest builds a new fixture object for each test, so the ids start again at 701 every
    // time.
    int trabajos_ = 0;
};

} // namespace

// Follows one entry through its life. P3 starts at 24, the save of 5 boxes brings 84, the edit to
// 3 boxes 60, and the void 24 again. The serials follow the document at every step.
TEST_P(GrabarAjuste, EntradaGrabadaEditadaYAnulada) {
    const Dinero inicio = existencia("P3");
    // The serial must wait under 701 before the save, because that is the id the first call of
    // grabar uses and the save takes its serials from the work rows of that id.
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                 "IdDocumento, IdProducto, Serial) VALUES (1, 1, 701, 17, 'P3', 'S-1')"));
    const auto g = grabar(PoliticaDeAjuste::entrada(), {linea("P3", 5, "Caja", 12, "60")});
    EXPECT_EQ(g.strNumero, QStringLiteral("AJ-000041"));
    EXPECT_EQ(existencia("P3"), inicio + Dinero(60));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = 17 AND "
                                        "IdTransaccion = :t"),
                         {{"t", g.IdTransaccion}})
                  .toInt(),
              1);

    // Edited under a fresh work id, as a loaded exit adjustment is: its serials come from there.
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                 "IdDocumento, IdProducto, Serial) VALUES (1, 1, 790, 17, 'P3', 'S-2'), (1, 1, 790, "
                                 "17, 'P3', 'S-3')"));
    // The document keeps its own id; the last argument, 790, says which work rows hold the
    // serials. The count of 2 that follows shows the edit replaced S-1 with S-2 and S-3 instead of
    // adding to it, which would give 3.
    const auto editada = ajuste(PoliticaDeAjuste::entrada())
                             .grabar(cabecera(), {linea("P3", 3, "Caja", 12, "60")}, g.IdTransaccion, true, 790);
    ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(editada));
    const auto &e = std::get<GrabacionDeAjuste::Grabado>(editada);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = 17 AND "
                                        "IdTransaccion = :t"),
                         {{"t", g.IdTransaccion}})
                  .toInt(),
              2);
    EXPECT_EQ(e.Numero, g.Numero) << "an edit keeps its number";
    // The edit takes back the 60 units saved first and puts in 3 x 12 = 36, so the stock is 36
    // over the start, not 96.
    EXPECT_EQ(existencia("P3"), inicio + Dinero(36));

    // An empty result means the void went through; a value is the reason for a refusal. The same
    // holds for the other calls to anular.
    EXPECT_FALSE(ajuste(PoliticaDeAjuste::entrada()).anular(g.IdTransaccion));
    EXPECT_EQ(existencia("P3"), inicio);
    const auto segunda = ajuste(PoliticaDeAjuste::entrada()).anular(g.IdTransaccion);
    ASSERT_TRUE(segunda) << "a second void is refused";
    EXPECT_EQ(existencia("P3"), inicio) << "and reverses nothing";
    const auto cab = cx().primeraFila(QStringLiteral("SELECT Status, Referencia, TotalGeneral FROM Transacciones "
                                                     "WHERE IdDocumento = 17 AND IdTransaccion = :t"),
                                      {{"t", g.IdTransaccion}});
    // A void keeps the header row and marks it: Status N, the reference overwritten with Nulo and
    // the total brought from 60 to 0.
    EXPECT_EQ(cab->value(0).toString(), QStringLiteral("N"));
    EXPECT_EQ(cab->value(1).toString(), QStringLiteral("Nulo"));
    EXPECT_EQ(Dinero::desdeVariant(cab->value(2)), Dinero());
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE IdDocumento = 17 AND "
                                        "IdTransaccion = :t AND Cantidad = 0 AND Valor = 0"),
                         {{"t", g.IdTransaccion}})
                  .toInt(),
              1)
        << "the lines stay, at 0";
    // Counted over the whole document type, not just this transaction: neither the serials of the
    // first save nor those of the edit may remain.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = 17")).toInt(), 0);
    EXPECT_EQ(costoUltimo("P3"), Dinero(5)) << "a void restores no cost";
}

// One line per case, checking quantity and last cost apart. A box of 12 at 60 adds 12 units and
// sets 60 / 12 = 5. A cost of 0 still moves 24 units but keeps the old cost of 3. A factor of 0
// moves nothing and sets nothing, whatever the price. An exit may take the stock below zero, 10 -
// 15 = -5, and one with a cost sets the last cost just as an entry does.
TEST_P(GrabarAjuste, ExistenciaYCostoPorLinea) {
    struct Caso {
        const char *nombre;
        bool entrada;
        Fila linea;
        const char *producto;
        int existenciaEsperada; // of the product's row; -1 where it has none
        const char *costoEsperado;
    } const casos[] = {
        {"60 la caja de 12", true, linea("P3", 1, "Caja", 12, "60"), "P3", 36, "5"},
        {"costo 0 no llama", true, linea("P3", 2, "Caja", 12, "0"), "P3", 48, "3"},
        {"unidad sin factor no llama", true, linea("P3", 2, "Caja", 0, "60"), "P3", 24, "3"},
        {"salida mayor que la existencia", false, linea("P1", 15, "Unidad", 1, "0"), "P1", -5, "4"},
        {"salida con costo", false, linea("P1", 2, "Unidad", 1, "7"), "P1", 8, "7"},
        {"sin inventario: costo sin existencia", true, linea("P2", 3, "Unidad", 1, "2"), "P2", -1, "2"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database, so stock and costs are put back before each. Without this
        // the second case would start from 36 units instead of 24 and its 48 would not come out.
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = CASE WHEN IdProducto = 'P1' THEN "
                                     "10 ELSE 24 END"));
        cx().ejecutar(QStringLiteral("UPDATE Productos SET CostoUltimo = CASE IdProducto WHEN 'P1' THEN 4 WHEN 'P2' "
                                     "THEN 1 ELSE 3 END"));
        grabar(c.entrada ? PoliticaDeAjuste::entrada() : PoliticaDeAjuste::salida(), {c.linea});
        // Exactly -1 marks a product without a stock row. Other negatives are real expectations,
        // such as the -5 of the exit larger than the stock.
        if (c.existenciaEsperada != -1) { EXPECT_EQ(existencia(c.producto), Dinero(c.existenciaEsperada)); }
        EXPECT_EQ(costoUltimo(c.producto), d(c.costoEsperado));
    }
    EXPECT_EQ(leer(QStringLiteral("SELECT FOB FROM Productos WHERE IdProducto = 'P3'")), Dinero(9))
        << "FOB stays the product's";
    // The entry of 3 units of P2 set its cost to 2 but must not have created a stock row for it.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM InventarioExistencias WHERE IdProducto = 'P2'")).toInt(),
              0);
}

// The average of an entry, worked by hand: several lines of one product count together against
// the stock before; an edit takes the stored lines out at their cost and puts the new ones in; a
// void takes them out.
TEST_P(GrabarAjuste, ElPromedioDeLasEntradas) {
    // The second line goes to warehouse 02. Its row starts at 0, so the stock before the save is
    // still the 10 units of warehouse 01.
    cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, '02', 'P1', 0, 0, 0)"));
    cx().ejecutar(QStringLiteral("UPDATE Productos SET CostoPromedio = 5 WHERE IdProducto = 'P1'"));
    // Built after the direct updates and before the first save, so the changes made by hand belong
    // to the starting point and the final comparison covers what the engine did.
    ComprobarInvariantes invariantes(cx());
    const auto promedio = [this](const char *p) {
        return leer(QStringLiteral("SELECT CostoPromedio FROM Productos WHERE IdProducto = :p"),
                    {{"p", QString::fromLatin1(p)}});
    };
    // 10 @ 5 in stock, a line per warehouse of 10 @ 10: (10 x 5 + 10 x 10 + 10 x 10) / 30.
    Fila otro = linea("P1", 10, "Unidad", 1, "10");
    // Both lines name P1 but different warehouses, so the average has to be taken over the
    // product's stock in both, not over one row.
    otro.insert(QStringLiteral("IdAlmacen"), QStringLiteral("02"));
    grabar(PoliticaDeAjuste::entrada(), {linea("P1", 10, "Unidad", 1, "10"), otro});
    // 250 / 30 has no finite decimal form; the expected value holds four decimals.
    EXPECT_EQ(promedio("P1"), d("8.3333"));

    // P3: 24 units @ 3. Two boxes of 12 @ 60 (5 a unit): (24 x 3 + 24 x 5) / 48 = 4.
    const auto g = grabar(PoliticaDeAjuste::entrada(), {linea("P3", 2, "Caja", 12, "60")});
    EXPECT_EQ(promedio("P3"), Dinero(4));
    // Edited to three boxes @ 72 (6 a unit): 24 @ 5 out leaves 24 @ 3; (72 + 36 x 6) / 60 = 4.8.
    grabar(PoliticaDeAjuste::entrada(), {linea("P3", 3, "Caja", 12, "72")}, g.IdTransaccion);
    // The edit undoes its own 24 units at 5, not at the current average of 4. Taking them out at 4
    // would leave 24 units at 4 and end at (96 + 216) / 60 = 5.2.
    EXPECT_EQ(promedio("P3"), d("4.8"));
    // Voided: (60 x 4.8 - 36 x 6) / 24 = 3.
    EXPECT_FALSE(ajuste(PoliticaDeAjuste::entrada()).anular(g.IdTransaccion));
    EXPECT_EQ(promedio("P3"), Dinero(3));
    // 72 / 12 = 6, set by the edit. The average went back to 3 with the void, so the two cost
    // columns part here.
    EXPECT_EQ(costoUltimo("P3"), Dinero(6)) << "the last cost stays";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// One currency per cost column on every path: CostoUltimo in the company's currency when it says
// so, in the purchase currency otherwise; the average always in the purchase currency.
TEST_P(GrabarAjuste, LosCostosDeUnaEntradaEnSusMonedas) {
    // The rate is dollars per peso: a line at 5,000 pesos is worth 5,000 x 0.02 = 100 dollars, the
    // figure that enters the average.
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    // P1 is bought in dollars: 10 in stock at an average of 4 dollars.
    cx().ejecutar(QStringLiteral("UPDATE Productos SET IdMonedaDeCompra = 'US' WHERE IdProducto = 'P1'"));
    // The cases build on each other: nothing is reset between them, so the second starts from the
    // 20 units at 52 that the first left. Swapping them would change the averages expected.
    struct Caso {
        bool costoEnMonedaBase;
        const char *ultimo, *promedio;
    } const casos[] = {
        // 10 @ 5,000 pesos, 100 dollars: (10 x 4 + 10 x 100) / 20.
        {true, "5000", "52"},
        // 10 more at 100 dollars: (20 x 52 + 10 x 100) / 30.
        {false, "100", "68"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.costoEnMonedaBase);
        // The engine is built by hand because ajuste uses the plain sales session, and the
        // currency switch lives in the session.
        Sesion s = sesionDeVentas();
        s.CostoEnMonedaBase = c.costoEnMonedaBase;
        // The two cases save under different ids, 791 with the switch on and 790 with it off, so
        // the second is a new document and not a clash with the first.
        GrabacionDeAjuste(cx(), s, PoliticaDeAjuste::entrada())
            .grabar(cabecera(), {linea("P1", 10, "Unidad", 1, "5000")}, 790 + int(c.costoEnMonedaBase), false);
        // The same line gives 5,000 or 100 depending on the switch, while the average below is in
        // dollars both times.
        EXPECT_EQ(costoUltimo("P1"), d(c.ultimo));
        EXPECT_EQ(leer(QStringLiteral("SELECT CostoPromedio FROM Productos WHERE IdProducto = 'P1'")), d(c.promedio));
    }
}

// Tells apart the two kinds of refusal the engine returns: a plain text for lines that cannot be
// saved, and a RechazoDeEstado when the state of the stored document forbids the edit. Either way
// the tables must stay as they were.
TEST_P(GrabarAjuste, RechazosAntesDeEscribir) {
    // A product code made of a single space counts as no product, so this adjustment has no usable
    // line.
    const auto vacia =
        ajuste(PoliticaDeAjuste::salida()).grabar(cabecera(), {linea(" ", 1, "Unidad", 1, "0")}, 701, false);
    ASSERT_TRUE(std::holds_alternative<QString>(vacia));
    EXPECT_EQ(std::get<QString>(vacia), QStringLiteral("Debe especificar los o el producto."));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 18")).toInt(), 0);

    // Leaves P1 at 8 and gives the document that is then posted; the two checks on stock below
    // start from that 8.
    const auto g = grabar(PoliticaDeAjuste::salida(), {linea("P1", 2, "Unidad", 1, "0")});
    EXPECT_EQ(g.Numero, 41) << "the refused save took no number";
    // Sets every exit as posted, which is just this one: the refused save before it stored no row.
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET Posteado = 1 WHERE IdDocumento = 18"));
    const auto editada = ajuste(PoliticaDeAjuste::salida())
                             .grabar(cabecera(), {linea("P1", 9, "Unidad", 1, "0")}, g.IdTransaccion, true);
    // Had the edit gone through, P1 would stand at 10 - 9 = 1.
    ASSERT_TRUE(std::holds_alternative<RechazoDeEstado>(editada));
    EXPECT_EQ(std::get<RechazoDeEstado>(editada).mensaje,
              QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes posteado!."));
    EXPECT_EQ(existencia("P1"), Dinero(8)) << "the refused edit moved nothing";
    EXPECT_FALSE(ajuste(PoliticaDeAjuste::salida()).anular(g.IdTransaccion)) << "a posted one may be voided";
    // The 2 units come back: being posted blocks an edit but not a void.
    EXPECT_EQ(existencia("P1"), Dinero(10));
}

// Each stock kind saves only the quantity its window takes: a negative one only in the exit
// adjustment (a count's surplus, which raises the stock), a 0 in none. A refused line writes nothing
// and moves neither the stock nor the reservation.
TEST_P(GrabarAjuste, CadaAjusteGrabaSoloLaCantidadQueSuVentanaToma) {
    // With a reservation above zero, a refused line that touched it in either direction would
    // show; the last check of each refused case reads it.
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Reserva = 10 WHERE IdCompania = 1"));
    struct Caso {
        const PoliticaDeAjuste &politica;
        int cantidad;
        bool grabada;
    };
    // The accepted case has to come last. Stock and documents are not reset between cases, and the
    // refused ones expect P1 at 10 and no exit saved, which would no longer hold after it.
    const Caso casos[] = {
        {PoliticaDeAjuste::entrada(), -2, false},         {PoliticaDeAjuste::entrada(), 0, false},
        {PoliticaDeAjuste::salidaDeAlmacen(), -2, false}, {PoliticaDeAjuste::salidaDeAlmacen(), 0, false},
        {PoliticaDeAjuste::salida(), 0, false},           {PoliticaDeAjuste::salida(), -2, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(testing::Message() << c.politica.IdDocumento << " " << c.cantidad);
        const auto r = ajuste(c.politica)
                           .grabar(cabecera(), {linea("P1", c.cantidad, "Unidad", 1, "0")}, 700 + ++trabajos_, false);
        const int grabadas = cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = :d"),
                                        {{"d", c.politica.IdDocumento}})
                                 .toInt();
        if (c.grabada) {
            EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(r));
            EXPECT_EQ(grabadas, 1);
            // An exit subtracts its quantity, so -2 raises the stock: 10 - (-2) = 12.
            EXPECT_EQ(existencia("P1"), Dinero(12));
            continue;
        }
        // ASSERT because the next line reads the text out of the variant, and std::get throws on
        // any other alternative.
        ASSERT_TRUE(std::holds_alternative<QString>(r));
        EXPECT_EQ(std::get<QString>(r), QStringLiteral("La cantidad debe ser mayor que cero."));
        EXPECT_EQ(grabadas, 0);
        EXPECT_EQ(existencia("P1"), Dinero(10));
        EXPECT_EQ(leer(QStringLiteral("SELECT Reserva FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen "
                                      "= '01' AND IdProducto = 'P1'")),
                  Dinero(10));
    }
}

// Several workers save, edit, void and count the same two products at once, each on its own
// connection. Nothing is checked step by step; the sums kept in memory are compared with the
// tables at the end. A lost stock update, a number given twice or a lost addition to the count
// would each break one of those sums.
TEST_P(GrabarAjuste, VariasEstacionesAjustanLosMismosProductos) {
    const int estaciones = GetParam() == db::Motor::PostgreSQL ? 8 : 4;
    const int porEstacion = 4;
    ComprobarInvariantes invariantes(cx());
    // Started once, before the workers: registrar adds to the rows of a count in progress and
    // refuses a product that has none.
    ConteoFisico(cx(), sesionDeVentas()).iniciar(QStringLiteral("01"));
    const Dinero inicial = existencia("P3");
    // Guards the three totals that the workers share: numeros, neto and contado.
    std::mutex m;
    std::set<int> numeros;
    Dinero neto, contado;
    const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // Each worker repeats its own draws from run to run; how the workers interleave still
        // varies.
        std::mt19937 azar(unsigned(e * 7919 + 1));
        for (int i = 0; i < porEstacion; ++i) {
            const bool entra = azar() % 2 == 0;
            const int a = int(azar() % 5) + 1, b = int(azar() % 3) + 1;
            const auto &p = entra ? PoliticaDeAjuste::entrada() : PoliticaDeAjuste::salida();
            const int signo = entra ? 1 : -1;
            GrabacionDeAjuste motor(c, sesionDeVentas(), p);
            // A block of 100 ids per worker keeps them apart as long as porEstacion stays below
            // 100: worker 2 on its third pass uses 5202.
            const int id = 5000 + e * 100 + i;
            // A refused save makes std::get throw, which leaves the worker instead of letting a
            // wrong total pass.
            auto g = std::get<GrabacionDeAjuste::Grabado>(motor.grabar(
                cabecera(), {linea("P3", a, "Caja", 12, "60"), linea("P1", a, "Unidad", 1, "0")}, id, false));
            // A line of a boxes of P3 and one of a units of P1 move 12a + a = 13a together. An
            // entry with a = 3 counts as +39, an exit as -39.
            Dinero cambio = Dinero(signo * a * 13);
            const int paso = int(azar() % 3);
            // One pass in three edits the document down to b boxes of P3. The P1 line is gone
            // after the edit, so the net effect is 12b and replaces the 13a instead of adding to
            // it.
            if (paso == 1) {
                motor.grabar(cabecera(), {linea("P3", b, "Caja", 12, "48")}, id, true);
                cambio = Dinero(signo * b * 12);
            } else if (paso == 2) {
                // A voided document leaves no trace in the stock, whether it was an entry or an
                // exit.
                motor.anular(id);
                cambio = Dinero();
            }
            // All workers add to the same count row of P1, so an addition computed from an
            // outdated value would be lost and the final sum would fall short.
            const auto registro = ConteoFisico(c, sesionDeVentas())
                                      .registrar(QStringLiteral("01"), QStringLiteral("P1"), QStringLiteral("Unidad"),
                                                 QString::number(a), ConteoFisico::Modo::Sumar);
            if (registro) throw std::runtime_error(registro->toStdString());
            // Taken only after the database work of the pass, so the workers' transactions can
            // overlap; locking earlier would put them in line and test nothing.
            std::lock_guard<std::mutex> l(m);
            contado += Dinero(a);
            // Entries and exits have separate counters and may both hold number 41, so the
            // document type is folded into the key: 4117 for the entry and 4118 for the exit.
            numeros.insert(g.Numero * 100 + p.IdDocumento);
            neto += cambio;
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    EXPECT_EQ(int(numeros.size()), estaciones * porEstacion) << "no shared number";
    // The 10 is the opening stock of P1, as inicial covers P3 alone. The two products are summed
    // because neto does not keep them apart.
    EXPECT_EQ(existencia("P3") + existencia("P1"), inicial + Dinero(10) + neto);
    EXPECT_EQ(leer(QStringLiteral("SELECT rCantidad FROM ConteoFisicoDetalle WHERE IdProducto = 'P1'")), contado)
        << "every registration added up";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// Registers quantities one after another in the same count. The cases depend on their order: P1
// goes 3, 3 + 2 = 5, then 4 by replacement, and the refused entries after that must leave the 4
// alone. A box of P3 is stored as its 12 base units.
TEST_P(GrabarAjuste, ConteoSumaReemplazaYRechaza) {
    ConteoFisico conteo(cx(), sesionDeVentas());
    conteo.iniciar(QStringLiteral("01"));
    using M = ConteoFisico::Modo;
    // A contado of -1 means there is no row to read, as for P2, which is not part of the count.
    struct Caso {
        const char *nombre, *producto, *unidad, *cantidad;
        M modo;
        const char *rechazo; // nullptr: accepted
        int contado;
    } const casos[] = {
        {"sumar 3", "P1", "Unidad", "3", M::Sumar, nullptr, 3},
        {"sumar 2 mas", "P1", "Unidad", "2", M::Sumar, nullptr, 5},
        {"reemplazar 4", "P1", "Unidad", "4", M::Reemplazar, nullptr, 4},
        {"una caja de 12", "P3", "Caja", "1", M::Sumar, nullptr, 12},
        {"no es numero", "P1", "Unidad", "tres", M::Sumar, "La cantidad especificada no es válida.", 4},
        {"unidad sin factor", "P1", "Caja", "1", M::Sumar,
         "La unidad especificada no tiene conversión para este producto.", 4},
        {"fuera del conteo", "P2", "Unidad", "1", M::Sumar, "El producto no está en el conteo de este almacén.", -1},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        const auto r = conteo.registrar(QStringLiteral("01"), QString::fromLatin1(c.producto),
                                        QString::fromLatin1(c.unidad), QString::fromLatin1(c.cantidad), c.modo);
        // value_or keeps an entry accepted by mistake from dereferencing an empty result: it shows
        // up as a text that does not match. The texts hold accented letters, so they are read as
        // UTF-8, unlike the plain codes above.
        if (c.rechazo)
            EXPECT_EQ(r.value_or(QString()), QString::fromUtf8(c.rechazo));
        else
            EXPECT_FALSE(r) << r->toStdString();
        if (c.contado >= 0) {
            EXPECT_EQ(leer(QStringLiteral("SELECT rCantidad FROM ConteoFisicoDetalle WHERE IdCompania = 1 AND "
                                          "IdProducto = :p"),
                           {{"p", QString::fromLatin1(c.producto)}}),
                      Dinero(c.contado));
        }
    }
}

// A start's rows take numbers no earlier start gave, of its company or another's: a saved
// adjustment's line names its row by that number.
TEST_P(GrabarAjuste, CadaInicioNumeraSusFilasSinRepetir) {
    ConteoFisico conteo(cx(), sesionDeVentas());
    // Lists the row numbers of company 1 in ascending order, leaving out the row another company
    // gets below.
    const auto registros = [this] {
        std::vector<int> r;
        cx().recorrer(QStringLiteral("SELECT IdRegistro FROM ConteoFisicoDetalle WHERE IdCompania = 1 ORDER BY "
                                     "IdRegistro"),
                      {}, [&r](const QSqlQuery &q) { r.push_back(q.value(0).toInt()); });
        return r;
    };
    // Two rows come out of each start, for P1 and P3; P2 has no stock row to count.
    conteo.iniciar(std::nullopt);
    EXPECT_EQ(registros(), (std::vector<int>{1, 2}));
    conteo.iniciar(std::nullopt);
    // The second start replaces the rows of the first and goes on from 3 instead of using 1 and 2
    // again.
    EXPECT_EQ(registros(), (std::vector<int>{3, 4}));
    // Inserted without a number, this row is given 5 from the same sequence, so the next start of
    // company 1 has to go on at 6.
    cx().ejecutar(QStringLiteral("INSERT INTO ConteoFisicoDetalle (IdCompania, IdAlmacen, IdProducto, sCantidad, "
                                 "rCantidad) VALUES (2, '01', 'P1', 5, 3)"));
    conteo.iniciar(QStringLiteral("01"));
    EXPECT_EQ(registros(), (std::vector<int>{6, 7}));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdRegistro FROM ConteoFisicoDetalle WHERE IdCompania = 2")).toInt(), 5);
    // With this row gone, replacing company 1's rows leaves the table without any. Numbering from
    // the highest one present would then start at 1 again.
    cx().ejecutar(QStringLiteral("DELETE FROM ConteoFisicoDetalle WHERE IdCompania = 2"));
    conteo.iniciar(QStringLiteral("01"));
    EXPECT_EQ(registros(), (std::vector<int>{8, 9})) << "not from 1 again once the table is empty";
}

// Takes a count all the way to a saved exit. The differences are imported as work rows, read back
// into lines and saved with a header of the count's own texts. P1 is counted 12 against 10 on the
// books and P3 is left uncounted at 7, so one line raises the stock and the other empties it.
TEST_P(GrabarAjuste, AjustarElConteoYGrabarLaSalida) {
    paraElConteo();
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 7 WHERE IdProducto = 'P3'"));
    // Another company's count in progress.
    cx().ejecutar(QStringLiteral("INSERT INTO ConteoFisicoDetalle (IdCompania, IdAlmacen, IdProducto, sCantidad, "
                                 "rCantidad) VALUES (2, '01', 'P1', 5, 3)"));
    ConteoFisico conteo(cx(), sesionDeVentas());
    conteo.iniciar(std::nullopt);
    // Starting a count for all warehouses must clear this company's rows only.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM ConteoFisicoDetalle WHERE IdCompania = 2")).toInt(), 1);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM ConteoFisicoDetalle WHERE IdCompania = 1")).toInt(), 2);
    // registrar returns a text when it refuses and nothing when it accepts, hence ASSERT_FALSE for
    // success here and in the tests below.
    ASSERT_FALSE(conteo.registrar(QStringLiteral("01"), QStringLiteral("P1"), QStringLiteral("Unidad"),
                                  QStringLiteral("12"), ConteoFisico::Modo::Reemplazar));

    const int trabajo = 801;
    // Writes the differences as work rows of document 18 under the given id and returns a line
    // number not below those it wrote. Tests further on expect 0 when there is nothing to import.
    const int ultimo = conteo.cargarEnSalida(trabajo, QStringLiteral("RD"));
    std::vector<Fila> lineas;
    cx().recorrer(QStringLiteral("SELECT * FROM TransaccionesDetalleTemp WHERE IdDocumento = 18 AND IdTransaccion = "
                                 ":t ORDER BY IdProducto"),
                  {{"t", trabajo}}, [&lineas](const QSqlQuery &q) {
                      Fila f;
                      // QSqlRecord finds a field whatever the case of its name, while the line is
                      // keyed by the exact spelling used here, which is the one the engine is
                      // given elsewhere.
                      const QSqlRecord r = q.record();
                      // By the buffer's names: the server may fold the column names' case.
                      for (const char *c :
                           {"IdTransaccionDetalle", "IdAlmacen", "IdProducto", "ProductoNombre", "Cantidad",
                            "IdProductoUnidad", "Unidad", "Valor", "Total", "ConImpuesto", "Comentario", "ConSerial"})
                          f.insert(QLatin1String(c), r.value(QLatin1String(c)));
                      lineas.push_back(f);
                  });
    // ASSERT, since the checks below index both lines; ordered by product, P1 is the first and P3
    // the second.
    ASSERT_EQ(lineas.size(), 2u);
    // Book less counted, 10 - 12 = -2. In an exit a positive quantity is a shortage taken out and
    // a negative one puts stock in.
    EXPECT_EQ(Dinero::desdeVariant(lineas[0].value(QStringLiteral("Cantidad"))), Dinero(-2)) << "a surplus";
    EXPECT_EQ(Dinero::desdeVariant(lineas[1].value(QStringLiteral("Cantidad"))), Dinero(7)) << "never counted";
    EXPECT_EQ(Dinero::desdeVariant(lineas[1].value(QStringLiteral("Valor"))), Dinero(3)) << "the last cost";
    // Not an equality: the rows are sorted by product, so the second need not carry the highest
    // line number.
    EXPECT_GE(ultimo, lineas[1].value(QStringLiteral("IdTransaccionDetalle")).toInt());

    Fila h = cabecera();
    h.insert(QStringLiteral("Referencia"), ConteoFisico::referencia(QDate(2008, 3, 5)));
    h.insert(QStringLiteral("Comentario"), ConteoFisico::comentario(QDate(2008, 3, 5)));
    EXPECT_EQ(h.value(QStringLiteral("Referencia")).toString(), QStringLiteral("Reg. Conteo 20080305"));
    EXPECT_EQ(h.value(QStringLiteral("Comentario")).toString(),
              QStringLiteral("Ajuste / Registro de Contego Físico / 20080305"));
    // Saved under the id the rows were imported with, and with the lines passed in rather than
    // read from the work table as grabarTrabajo does.
    ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(
        ajuste(PoliticaDeAjuste::salida()).grabar(h, lineas, trabajo, false)));
    EXPECT_EQ(existencia("P3"), Dinero(0));
    // 10 - (-2) = 12, the quantity counted.
    EXPECT_EQ(existencia("P1"), Dinero(12));
}

// What moved between the start of a count and the shelf count is not taken again as a shortage:
// the book quantity is taken when the product is counted, or when the differences are imported
// for a product nothing was counted for. P1 holds 10 at the start; 2 go out before it is counted.
TEST_P(GrabarAjuste, LoQueSeMovioTrasIniciarNoSeDescuentaDosVeces) {
    paraElConteo();
    // The expected figures follow from 2 units leaving after the start. Counted 8: the book is 8
    // by then, so the difference is 0. Counted 5: 8 - 5 = 3 go out and 5 stay. Not counted: the
    // book at import, 8, goes out whole. Working from the 10 of the start would give 2, 5 and 10
    // instead.
    struct Caso {
        const char *nombre;
        const char *contado; // nullptr: never counted
        int linea, final;    // the imported line and the stock once the adjustment is saved
    } const casos[] = {
        {"contado 8 tras salir 2", "8", 0, 8},
        {"contado 5 tras salir 2", "5", 3, 5},
        {"nunca contado", nullptr, 8, 0},
    };
    // Raised for each case, so the work rows of one are not summed into the next.
    int trabajo = 900;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 10 WHERE IdProducto = 'P1'"));
        // With no stock and no count P3 has no difference, which leaves P1 as the only line of the
        // import.
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 0 WHERE IdProducto = 'P3'"));
        // Built again for each case, after the direct updates, so that setting the stock by hand
        // is not taken for a movement.
        ComprobarInvariantes invariantes(cx());
        ConteoFisico conteo(cx(), sesionDeVentas());
        conteo.iniciar(QStringLiteral("01"));
        // This movement has to fall between the start and the registration; before the start it
        // would already be in the opening quantity and the case would prove nothing.
        grabar(PoliticaDeAjuste::salida(), {linea("P1", 2, "Unidad", 1, "0")});
        if (c.contado) {
            ASSERT_FALSE(conteo.registrar(QStringLiteral("01"), QStringLiteral("P1"), QStringLiteral("Unidad"),
                                          QString::fromLatin1(c.contado), ConteoFisico::Modo::Reemplazar));
        }
        ++trabajo;
        conteo.cargarEnSalida(trabajo, QStringLiteral("RD"));
        // The sum turns the absence of a line into 0, so the case without a difference is checked
        // the same way as the others.
        EXPECT_EQ(leer(QStringLiteral("SELECT COALESCE(SUM(Cantidad), 0) FROM TransaccionesDetalleTemp WHERE "
                                      "IdDocumento = 18 AND IdTransaccion = :t AND IdProducto = 'P1'"),
                       {{"t", trabajo}}),
                  Dinero(c.linea));
        // Reads its lines from the work rows instead of taking them as an argument. The id appears
        // twice because a new document is saved under the id of its own work rows; an edit passes
        // two different ones.
        const auto r = ajuste(PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), trabajo, false, trabajo);
        // A count with no difference brings no line, and an empty adjustment is not saved.
        if (c.linea != 0) { EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(r)); }
        EXPECT_EQ(existencia("P1"), Dinero(c.final));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// The count values a shortage at the last cost brought into the branch currency from the currency
// CostoUltimo is kept in: pesos with CostoEnMonedaBase, else the purchase currency (P1 is bought in
// dollars at 0.02 a peso). Saving the adjustment then writes the same last cost back.
TEST_P(GrabarAjuste, ElConteoValoraElUltimoCostoEnLaMonedaEnQueSeGuarda) {
    paraElConteo();
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    cx().ejecutar(QStringLiteral("UPDATE Productos SET IdMonedaDeCompra = 'US' WHERE IdProducto = 'P1'"));
    // The same stored 250 gives two line values. In pesos it is copied as it is; in dollars it
    // becomes 250 / 0.02 = 12,500 pesos.
    struct Caso {
        bool costoEnMonedaBase;
        const char *valor; // of the imported line, in pesos
    } const casos[] = {
        {true, "250"},    // 250 pesos as kept
        {false, "12500"}, // 250 dollars / 0.02
    };
    int trabajo = 900;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.costoEnMonedaBase);
        // Both cases must start from 250 because the exit saved in each one writes the last cost
        // again.
        cx().ejecutar(QStringLiteral("UPDATE Productos SET CostoUltimo = 250 WHERE IdProducto = 'P1'"));
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 10 WHERE IdProducto = 'P1'"));
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 0 WHERE IdProducto = 'P3'"));
        ComprobarInvariantes invariantes(cx());
        // One session serves both the count and the adjustment. They must agree on the switch, or
        // the conversion made on import would not be undone on saving.
        Sesion s = sesionDeVentas();
        s.CostoEnMonedaBase = c.costoEnMonedaBase;
        ConteoFisico conteo(cx(), s);
        conteo.iniciar(QStringLiteral("01"));
        ASSERT_FALSE(conteo.registrar(QStringLiteral("01"), QStringLiteral("P1"), QStringLiteral("Unidad"),
                                      QStringLiteral("8"), ConteoFisico::Modo::Reemplazar));
        ++trabajo;
        conteo.cargarEnSalida(trabajo, QStringLiteral("RD"));
        EXPECT_EQ(leer(QStringLiteral("SELECT Valor FROM TransaccionesDetalleTemp WHERE IdDocumento = 18 AND "
                                      "IdTransaccion = :t AND IdProducto = 'P1'"),
                       {{"t", trabajo}}),
                  d(c.valor));
        // Saving goes the other way: 12,500 x 0.02 = 250 dollars, or 250 pesos left as they are.
        ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(
            GrabacionDeAjuste(cx(), s, PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), trabajo, false, trabajo)));
        EXPECT_EQ(existencia("P1"), Dinero(8));
        EXPECT_EQ(costoUltimo("P1"), d("250")) << "kept in its own currency";
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// The differences of a count go into one saved adjustment only: a second import after the save
// brings nothing, and of two imports saved one after the other the second is refused. An import
// whose adjustment was never saved leaves the count as it was.
TEST_P(GrabarAjuste, LasDiferenciasDeUnConteoSeAjustanUnaVez) {
    paraElConteo();
    // Leaves P1, 10 on the books and 7 counted, as the one product with a difference.
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 0 WHERE IdProducto = 'P3'"));
    ComprobarInvariantes invariantes(cx());
    ConteoFisico conteo(cx(), sesionDeVentas());
    conteo.iniciar(QStringLiteral("01"));
    ASSERT_FALSE(conteo.registrar(QStringLiteral("01"), QStringLiteral("P1"), QStringLiteral("Unidad"),
                                  QStringLiteral("7"), ConteoFisico::Modo::Reemplazar));
    // Saves the work rows of one import as a new exit under the same id.
    const auto salida = [&](int trabajo) {
        return ajuste(PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), trabajo, false, trabajo);
    };
    // Importing reserves nothing: all three imports bring the same 3 units of P1. Which of them
    // counts is settled when one is saved.
    EXPECT_GT(conteo.cargarEnSalida(801, QStringLiteral("RD")), 0) << "cancelled: never saved";
    EXPECT_GT(conteo.cargarEnSalida(802, QStringLiteral("RD")), 0);
    EXPECT_GT(conteo.cargarEnSalida(803, QStringLiteral("RD")), 0);
    EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(salida(802)));
    EXPECT_EQ(existencia("P1"), Dinero(7));
    // Its work rows were written before 802 was saved, so the refusal has to come from the state
    // of the count at the moment of saving. Accepting it would take P1 from 7 to 4.
    const auto segunda = salida(803);
    ASSERT_TRUE(std::holds_alternative<QString>(segunda));
    EXPECT_EQ(std::get<QString>(segunda), ConteoFisico::MensajeYaAjustado);
    EXPECT_EQ(existencia("P1"), Dinero(7));
    EXPECT_EQ(conteo.cargarEnSalida(804, QStringLiteral("RD")), 0) << "nothing left to import";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// A count row is adjusted once. (a) After the adjustment, an uncounted row that had stock taken
// out is not imported again when stock comes in: P1 counted 7 of 10, P3 (5 on hand) never counted;
// once adjusted, an entry of 12 P3 leaves nothing to import. (b) Two imports of one count: the
// first saved without P3's line adjusts P1 10 -> 7; the second, with both lines, is refused and P1
// stays at 7; a new import brings only P3.
TEST_P(GrabarAjuste, UnaFilaDelConteoSeAjustaUnaSolaVez) {
    paraElConteo();
    // Gives the imported lines as short texts such as "P1 3", product and whole quantity, so a
    // single comparison covers lines and order.
    const auto lineasDe = [this](int trabajo) {
        QStringList r;
        cx().recorrer(QStringLiteral("SELECT IdProducto, Cantidad FROM TransaccionesDetalleTemp WHERE IdDocumento = "
                                     "18 AND IdTransaccion = :t ORDER BY IdProducto"),
                      {{"t", trabajo}}, [&r](const QSqlQuery &q) {
                          r << q.value(0).toString() + u' ' + Dinero::desdeVariant(q.value(1)).aTexto(0);
                      });
        return r;
    };
    const auto salida = [&](int trabajo) {
        return ajuste(PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), trabajo, false, trabajo);
    };
    // Each turn sets the stock and starts a new count, which reopens the rows the turn before had
    // adjusted.
    for (const bool dosImportaciones : {false, true}) {
        SCOPED_TRACE(dosImportaciones ? "dos importaciones" : "entrada tras el ajuste");
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 10 WHERE IdProducto = 'P1'"));
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 5 WHERE IdProducto = 'P3'"));
        ComprobarInvariantes invariantes(cx());
        ConteoFisico conteo(cx(), sesionDeVentas());
        conteo.iniciar(QStringLiteral("01"));
        ASSERT_FALSE(conteo.registrar(QStringLiteral("01"), QStringLiteral("P1"), QStringLiteral("Unidad"),
                                      QStringLiteral("7"), ConteoFisico::Modo::Reemplazar));
        // The two turns use separate id ranges, 811 on and 821 on, as the work rows of the first
        // may still be there during the second.
        const int base = dosImportaciones ? 820 : 810;
        conteo.cargarEnSalida(base + 1, QStringLiteral("RD"));
        // P1 is short by 10 - 7 = 3; P3 was not counted, so its whole stock of 5 is taken as
        // missing.
        EXPECT_EQ(lineasDe(base + 1), (QStringList{"P1 3", "P3 5"}));
        if (!dosImportaciones) {
            ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(salida(base + 1)));
            EXPECT_EQ(existencia("P1"), Dinero(7));
            EXPECT_EQ(existencia("P3"), Dinero());
            // New stock for a product whose row is already adjusted. If the row were still open as
            // uncounted, these 12 would be imported as a shortage and taken out.
            grabar(PoliticaDeAjuste::entrada(), {linea("P3", 12, "Unidad", 1, "3")});
            EXPECT_EQ(existencia("P3"), Dinero(12));
            EXPECT_EQ(conteo.cargarEnSalida(base + 2, QStringLiteral("RD")), 0) << "nothing left to adjust";
            EXPECT_EQ(lineasDe(base + 2), QStringList());
            EXPECT_EQ(existencia("P3"), Dinero(12));
        } else {
            conteo.cargarEnSalida(base + 2, QStringLiteral("RD"));
            // Stands for a line removed before saving: the row of P3 then stays open, since the
            // first adjustment does not cover it.
            cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp WHERE IdDocumento = 18 AND "
                                         "IdTransaccion = :t AND IdProducto = 'P3'"),
                          {{"t", base + 1}});
            ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(salida(base + 1)));
            EXPECT_EQ(existencia("P1"), Dinero(7));
            // The second import still holds both lines. P1's is used up and P3's is not, and the
            // whole document is refused, which the stock of 5 below confirms.
            const auto segunda = salida(base + 2);
            ASSERT_TRUE(std::holds_alternative<QString>(segunda));
            EXPECT_EQ(std::get<QString>(segunda), ConteoFisico::MensajeYaAjustado);
            EXPECT_EQ(existencia("P1"), Dinero(7)) << "not 4";
            EXPECT_EQ(existencia("P3"), Dinero(5));
            // A new import picks up what is still open: P3 with its 5, and nothing for P1.
            conteo.cargarEnSalida(base + 3, QStringLiteral("RD"));
            EXPECT_EQ(lineasDe(base + 3), QStringList{"P3 5"});
            ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(salida(base + 3)));
            EXPECT_EQ(existencia("P3"), Dinero());
        }
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// A count line lowered before the save takes only what it moves: P1 counted 7 of 10, two imports
// of its 3; the first, lowered to 1, saves and leaves 2 open; the second (3) would pass the row's
// difference and is refused; a new import brings the 2.
TEST_P(GrabarAjuste, UnaLineaDelConteoBajadaDejaElRestoAbierto) {
    paraElConteo();
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 10 WHERE IdProducto = 'P1'"));
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 0 WHERE IdProducto = 'P3'"));
    ComprobarInvariantes invariantes(cx());
    ConteoFisico conteo(cx(), sesionDeVentas());
    conteo.iniciar(QStringLiteral("01"));
    ASSERT_FALSE(conteo.registrar(QStringLiteral("01"), QStringLiteral("P1"), QStringLiteral("Unidad"),
                                  QStringLiteral("7"), ConteoFisico::Modo::Reemplazar));
    const auto salida = [&](int trabajo) {
        return ajuste(PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), trabajo, false, trabajo);
    };
    const auto importado = [this](int trabajo) {
        // Sums all lines of the import without naming a product, which works because P3 has
        // neither stock nor a difference here.
        return leer(QStringLiteral("SELECT COALESCE(SUM(Cantidad), 0) FROM TransaccionesDetalleTemp WHERE "
                                   "IdDocumento = 18 AND IdTransaccion = :t"),
                    {{"t", trabajo}});
    };
    conteo.cargarEnSalida(831, QStringLiteral("RD"));
    conteo.cargarEnSalida(832, QStringLiteral("RD"));
    // Lowers the imported 3 to 1. The total follows the quantity: for a single unit it equals
    // Valor.
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 1, Total = Valor WHERE IdDocumento = "
                                 "18 AND IdTransaccion = 831"));
    ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(salida(831)));
    EXPECT_EQ(existencia("P1"), Dinero(9));
    // "Diferencias" lists the rest: the book as the adjustment left it, the counted, what is open.
    FilasEnMemoria diferencias = conteo.listado(true);
    QStringList listadas;
    for (bool hay = diferencias.primero(); hay; hay = diferencias.siguiente())
        listadas << diferencias.valor(1).toString() + u' ' + Dinero::desdeVariant(diferencias.valor(4)).aTexto(0) +
                        u' ' + Dinero::desdeVariant(diferencias.valor(5)).aTexto(0) + u' ' +
                        Dinero::desdeVariant(diferencias.valor(6)).aTexto(0);
    EXPECT_EQ(listadas, QStringList{"P1 9 7 2"});
    // This import asks for 3 when 2 are left. It is not cut down to 2 but refused whole, and the
    // stock stays at 9.
    const auto segunda = salida(832);
    ASSERT_TRUE(std::holds_alternative<QString>(segunda));
    EXPECT_EQ(std::get<QString>(segunda), ConteoFisico::MensajeYaAjustado);
    EXPECT_EQ(existencia("P1"), Dinero(9));
    conteo.cargarEnSalida(833, QStringLiteral("RD"));
    // 3 less the 1 already saved. Taking these 2 brings the stock from 9 to the 7 that were
    // counted.
    EXPECT_EQ(importado(833), Dinero(2));
    ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(salida(833)));
    EXPECT_EQ(existencia("P1"), Dinero(7));
    EXPECT_EQ(conteo.cargarEnSalida(834, QStringLiteral("RD")), 0) << "nothing left to import";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// An exit whose lines are work rows, saved from there: the empty row left out, the stock moved,
// each product's last cost kept; then edited under a fresh work id, which moves only the
// difference and replaces the stored lines.
TEST_P(GrabarAjuste, LaSalidaSeGrabaDesdeSusFilasDeTrabajo) {
    // Writes work rows straight into the table, numbered from 1 in the order given. The value goes
    // into both Valor and Total whatever the quantity, so Total is not a product to rely on.
    const auto filas = [this](int trabajo, std::initializer_list<std::tuple<const char *, int, int, const char *>> ls) {
        int n = 0;
        for (const auto &[producto, cantidad, factor, valor] : ls)
            cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, "
                                         "Unidad, Valor, Total, Comentario, ConSerial) VALUES (1, 1, 18, :t, :n, "
                                         "'01', :p, :q, :f, :v, :v2, 'S-9', 0)"),
                          {{"t", trabajo},
                           {"n", ++n},
                           {"p", QString::fromLatin1(producto)},
                           {"q", cantidad},
                           {"f", factor},
                           {"v", d(valor)},
                           {"v2", d(valor)}});
    };
    // Work id 810 has no rows at all, and is refused with the same text as a line without a
    // product.
    const auto vacia = ajuste(PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), 810, false, 810);
    EXPECT_EQ(std::get<QString>(vacia), QStringLiteral("Debe especificar los o el producto."));

    // Five rows, of which four are stored, as the one without a product is dropped. P1 loses 2 + 1
    // = 3 and P3 one box of 12. The last row has a factor of 0, so it moves no stock and its 99
    // must not become the cost of P3.
    filas(811, {{"P1", 2, 1, "7"}, {"", 1, 1, "0"}, {"P3", 1, 12, "60"}, {"P1", 1, 1, "8"}, {"P3", 1, 0, "99"}});
    // In stock first, as an exit re-checks what it takes out.
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Status) VALUES (1, 1, 2, 1, 'A')"));
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 1, 2, 'P3', 'S-9')"));
    // The work serial uses the same id as the work rows, 811, and must match a serial that is in
    // stock.
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                 "IdDocumento, IdProducto, Serial) VALUES (1, 1, 811, 18, 'P3', 'S-9')"));
    const auto g = ajuste(PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), 811, false, 811);
    ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(g));
    EXPECT_EQ(std::get<GrabacionDeAjuste::Grabado>(g).Numero, 41) << "the refused save took no number";
    EXPECT_EQ(existencia("P1"), Dinero(7));
    EXPECT_EQ(existencia("P3"), Dinero(12)) << "a line without a factor moves nothing";
    EXPECT_EQ(costoUltimo("P1"), Dinero(8)) << "the last line's cost";
    EXPECT_EQ(costoUltimo("P3"), Dinero(5)) << "60 the box of 12; no call without a factor";
    // One query checks the stored lines together: four rows with distinct line numbers, the
    // comment carried over from the work rows, and a FOB of 0 on all of them taken together.
    const auto lineas = cx().primeraFila(
        QStringLiteral("SELECT COUNT(*), MIN(Comentario), SUM(FOB), COUNT(DISTINCT IdTransaccionDetalle) FROM "
                       "TransaccionesDetalle WHERE IdDocumento = 18 AND IdTransaccion = 811"));
    EXPECT_EQ(lineas->value(0).toInt(), 4);
    EXPECT_EQ(lineas->value(1).toString(), QStringLiteral("S-9"));
    EXPECT_EQ(Dinero::desdeVariant(lineas->value(2)), Dinero());
    EXPECT_EQ(lineas->value(3).toInt(), 4);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = 18 AND "
                                        "IdTransaccion = 811"))
                  .toInt(),
              1);

    // The edit reads rows 812 while the document stays 811. P1 gets its 3 back and gives 5, 7 + 3
    // - 5 = 5; P3 is no longer on the document, so its 12 return and it stands at 24.
    filas(812, {{"P1", 5, 1, "0"}});
    ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(
        ajuste(PoliticaDeAjuste::salida()).grabarTrabajo(cabecera(), 811, true, 812)));
    EXPECT_EQ(existencia("P1"), Dinero(5));
    EXPECT_EQ(existencia("P3"), Dinero(24));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE IdDocumento = 18 AND "
                                        "IdTransaccion = 811"))
                  .toInt(),
              1);
    // The void returns the 5 units of the edited document, not the 3 first saved: 5 + 5 = 10.
    EXPECT_FALSE(ajuste(PoliticaDeAjuste::salida()).anular(811));
    EXPECT_EQ(existencia("P1"), Dinero(10));
}

// TEST_P bodies run only for the parameters they are instantiated with; here that is the database
// engine GetParam returns.
VELMAR_EN_AMBOS_MOTORES(GrabarAjuste);
