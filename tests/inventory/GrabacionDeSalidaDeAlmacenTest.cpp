// The warehouse issue's writes without a window: the reservation it consumes, its number by one,
// the edit and the void, the cost call only for typed lines, and the serials an edit keeps.
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeAjuste.h"
#include "LineaDePrueba.h"
#include "ProductosDeCompra.h"
#include "SesionDeVentas.h"

#include <QDate>
#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;
using Fila = GrabacionDeAjuste::Fila;

namespace {

const PoliticaDeAjuste &salida() { return PoliticaDeAjuste::salidaDeAlmacen(); }

// The currency, the rate and the total of 99 are all filled in, yet the first test reads them back
// as empty, 0 and 0. The reference and the contact must come back as given.
Fila cabecera() {
    return {{"IdMoneda", "RD"},
            {"Tasa", v(Dinero(1))},
            {"TasaL", v(Dinero(1))},
            {"Fecha", QDateTime(QDate(2026, 6, 1), QTime(0, 0))},
            {"IdContacto", "TR1"},
            {"ContactoNombre", "Transportes"},
            {"Referencia", "FAC-9"},
            {"Comentario", "Entrega"},
            {"TotalGeneral", v(Dinero(99))}};
}

// A line of the issue; `origen` is the document it was brought from (32 when typed).
Fila linea(const char *producto, int cantidad, const char *unidad, int factor, const char *valor, int origen = 32) {
    // The map from lineaDePrueba() has no serial flag and no origin, so both are added here. An
    // origin of 4 or 15 instead of 32 turns a typed line into an imported one for the cost test.
    Fila l = lineaDePrueba(producto, cantidad, unidad, factor, valor);
    l.insert(QStringLiteral("ConSerial"), false);
    l.insert(QStringLiteral("IdDocumento"), origen);
    return l;
}

// Each test starts from a reserve of 50 on company 1's stock rows and a counter standing at 7,
// writes through grabar() or salidaDe(), and reads the tables back with the small query helpers.
// The expected reserves and the number are worked from those two values, so changing one here
// changes them too.
class GrabarSalidaDeAlmacen : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // With no database from the base class there is nothing for cx() to work on, so the setup
        // stops before its first statement.
        if (!base_) return;
        agregarProductosDeCompra(cx(), {{"P3", "Tornillo", "Caja", 12, "9", "3", "3", true, "100"},
                                        {"P2", "Servicio", "Unidad", 1, "0", "1", "1", false, "0"}});
        // Must follow the products, since an UPDATE only reaches rows already there. P2 gets 50
        // too, which lets a test see that an issue leaves it alone.
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Reserva = 50 WHERE IdCompania = 1"));
        // The numbering row comes with the branch; it is only moved on here.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 7, Inc = 5 WHERE IdCompania = 1 AND "
                                     "IdSucursal = 1 AND IdDocumento = 32"));
    }
    // A new object for each call, so an edit or a void has to find its document from the tables
    // and the id it is given, not from what an earlier save left in memory.
    GrabacionDeAjuste salidaDe() { return GrabacionDeAjuste(cx(), sesionDeVentas(), salida()); }
    // A method that returns a value cannot use ASSERT, so a refused save is recorded with EXPECT
    // and an empty Grabado is handed back; std::get on the other alternative would throw.
    GrabacionDeAjuste::Grabado grabar(const std::vector<Fila> &lineas, int id, bool modificado = false) {
        auto r = salidaDe().grabar(cabecera(), lineas, id, modificado);
        EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(r));
        return std::holds_alternative<GrabacionDeAjuste::Grabado>(r) ? std::get<GrabacionDeAjuste::Grabado>(r)
                                                                     : GrabacionDeAjuste::Grabado{};
    }
    Dinero columna(const char *sql, const char *producto) {
        return Dinero::desdeVariant(cx().valor(QString::fromLatin1(sql), {{"p", QString::fromLatin1(producto)}}));
    }
    Dinero reserva(const char *p = "P3") {
        return columna("SELECT Reserva FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen = '01' AND "
                       "IdProducto = :p",
                       p);
    }
    Dinero existencia() {
        return columna("SELECT Existencia FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen = '01' AND "
                       "IdProducto = :p",
                       "P3");
    }
    Dinero costoUltimo() {
        return columna("SELECT CostoUltimo FROM Productos WHERE IdCompania = 1 AND IdProducto = :p", "P3");
    }
    // Counts document 32 only, so the serials that document 2 brought into stock do not add to the
    // figure.
    int seriales(int id) {
        return cx()
            .valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales WHERE IdDocumento = 32 AND "
                                  "IdTransaccion = :t"),
                   {{"t", id}})
            .toInt();
    }
};

} // namespace

TEST_P(GrabarSalidaDeAlmacen, ReservaGrabadaEditadaYAnulada) {
    ComprobarInvariantes invariantes(cx());
    // 7 plus 1; adding Inc would give 12. The save below gets 8 as well, so looking at the number
    // does not use it up.
    EXPECT_EQ(db::Contadores(cx()).verNumero(1, 1, 32, db::PasoNumero::Uno), 8) << "the preview ignores Inc";
    const std::vector<Fila> lineas{linea("P3", 2, "Caja", 12, "0"), linea("P2", 1, "Unidad", 1, "0")};
    const auto g = grabar(lineas, 801);
    EXPECT_EQ(g.Numero, 8);
    // Two Caja of 12 are 24 units: 50 - 24 = 26.
    EXPECT_EQ(reserva(), Dinero(26));
    EXPECT_EQ(reserva("P2"), Dinero(50)) << "a product without stock keeping moves nothing";
    EXPECT_EQ(existencia(), Dinero(100)) << "the stock on hand is not touched";
    const auto h = cx().primeraFila(QStringLiteral("SELECT IdMoneda, Tasa, TotalGeneral, Referencia, IdContacto FROM "
                                                   "Transacciones WHERE IdDocumento = 32 AND IdTransaccion = 801"));
    ASSERT_TRUE(h);
    EXPECT_TRUE(h->value(0).toString().isEmpty());
    EXPECT_EQ(h->value(1).toDouble(), 0.0);
    EXPECT_EQ(Dinero::desdeVariant(h->value(2)), Dinero());
    EXPECT_EQ(h->value(3).toString(), QStringLiteral("FAC-9"));
    EXPECT_EQ(h->value(4).toString(), QStringLiteral("TR1"));

    grabar(lineas, 801, true);
    // The edit must give back the first save's 24 as well as take its own, or the reserve would
    // fall to 2.
    EXPECT_EQ(reserva(), Dinero(26)) << "edited unchanged: as before";
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                        "IdDocumento = 32"))
                  .toInt(),
              8)
        << "an edit takes no number";

    // anular() returns nothing when it succeeds and an error with its message when it refuses,
    // hence the false here and the true for the second try.
    EXPECT_FALSE(salidaDe().anular(801));
    EXPECT_EQ(reserva(), Dinero(50));
    const auto otra = salidaDe().anular(801);
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->mensaje,
              QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    // A second void that gave the 24 back again would leave 74.
    EXPECT_EQ(reserva(), Dinero(50));
    for (const auto &dif : invariantes.diferencias(cx()))
        ADD_FAILURE() << dif;
}

// The cases share one database and run in order, so each reserve starts from the one before: 50 -
// 12 = 38, then 26, then 14. Only the first sets the last cost, 60 / 12 = 5 a unit; the imported
// lines would make it 600 / 12 = 50 if they counted. The last has factor 0, so it moves no reserve
// and leaves the cost at 5.
TEST_P(GrabarSalidaDeAlmacen, CostoSoloDeLineasTecleadas) {
    struct Caso {
        const char *nombre;
        Fila linea;
        const char *costo;
        const char *reservaDespues;
    } const casos[] = {
        {"tecleada con costo", linea("P3", 1, "Caja", 12, "60"), "5", "38"},
        {"importada de una factura", linea("P3", 1, "Caja", 12, "600", 4), "5", "26"},
        {"importada de un conduce", linea("P3", 1, "Caja", 12, "600", 15), "5", "14"},
        {"unidad sin conversion", linea("P3", 3, "Docena", 0, "0"), "5", "14"},
    };
    int id = 900;
    for (const Caso &c : casos) {
        // The ids run from 901 to 904, so each save is a new document and the Valor query below
        // finds that case's single line.
        grabar({c.linea}, ++id);
        EXPECT_EQ(costoUltimo(), d(c.costo)) << c.nombre;
        EXPECT_EQ(reserva(), d(c.reservaDespues)) << c.nombre;
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Valor FROM TransaccionesDetalle WHERE "
                                                                 "IdDocumento = 32 AND IdTransaccion = :t"),
                                                  {{"t", id}})),
                  Dinero())
            << c.nombre << ": the issue keeps no amounts";
    }
}

TEST_P(GrabarSalidaDeAlmacen, UnaEdicionConservaLosSeriales) {
    // In stock first, as an issue re-checks what it takes out.
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Status) VALUES (1, 1, 2, 1, 'A')"));
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, 1, 2, 'P3', 'S-1'), (1, 1, 1, 2, 'P3', 'S-2')"));
    // The issue's serials wait under the id it will be saved with, 811, as the save below is given
    // no separate work id.
    cx().ejecutar(
        QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                       "IdDocumento, IdProducto, Serial) VALUES (1, 1, 811, 32, 'P3', 'S-1'), (1, 1, 811, 32, "
                       "'P3', 'S-2')"));
    grabar({linea("P3", 2, "Caja", 12, "0")}, 811);
    EXPECT_EQ(seriales(811), 2);
    // These rows must go before the edit, so that the serials it keeps come from the load below
    // and not from what the first save worked with.
    cx().ejecutar(QStringLiteral("DELETE FROM MovimientosSerialesTemp"));

    // Loaded for editing as the window loads it: under a fresh work id, its serials with it.
    FilasDeTrabajo edicion(cx(), sesionDeVentas());
    const int w = edicion.cargarDocumento(32, 811);
    // The document stays 811 while w says where its working rows are. The helper grabar() has no
    // parameter for a work id, so the call is made directly.
    auto r = salidaDe().grabar(cabecera(), {linea("P3", 2, "Caja", 12, "0")}, 811, true, w);
    ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(r));
    EXPECT_EQ(seriales(811), 2) << "an edit keeps the stored serials";
    EXPECT_FALSE(salidaDe().anular(811));
    EXPECT_EQ(seriales(811), 0) << "a void takes them back";
}

VELMAR_EN_AMBOS_MOTORES(GrabarSalidaDeAlmacen);
