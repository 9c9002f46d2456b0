// Line pricing against a real database: the product read by code or bar code, the customer's
// fixed increment, currencies and units, "Dim" with a tariff, plans, each step priced from the
// product as it is then, and the priced line kept in both work tables.
#include "CalculadoraDeLineas.h"
#include "BaseDePrueba.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
// Dereferences the parse result without a check, so only valid number literals may be passed.
Dinero dineroDe(const char *texto) { return *Dinero::desdeTexto(QLatin1String(texto)); }
// Fixes four decimals, so expected values are written as "110.0000" and a difference in the fourth
// decimal is not rounded away.
std::string textoDe(Dinero v) { return v.aTexto(4).toStdString(); }
QString texto(const QVariant &v) {
    // Brings amounts to one form with four decimals, so that the value sent to a column and the
    // one read back compare equal as text. Anything that is not a Dinero uses its own text.
    return v.typeId() == qMetaTypeId<Dinero>() ? v.value<Dinero>().aTexto(4) : v.toString();
}

// Session with pesos as the company currency, 18 % sales tax, warehouse 01 and ORO as the default
// plan. Plans are not switched on here; the plan test does that itself.
Sesion sesion() {
    Sesion s;
    s.IdCompania = 1;
    s.IdSucursal = 1;
    s.IdCMoneda = QStringLiteral("RD");
    s.pctImpuestoDeVenta = dineroDe("18");
    s.IdAlmacen = QStringLiteral("01");
    s.DecimalesEnValores = 2;
    s.IdPlan = QStringLiteral("ORO");
    return s;
}

// A blank line holding only what the user has typed: a code and a warehouse. cargarProducto()
// fills in the rest.
LineaDePrecio lineaConAlmacen(const char *codigo, const char *almacen = "01") {
    LineaDePrecio l = precioDeLinea::enBlanco(QLatin1String(almacen), QStringLiteral("RD"));
    l.IdProducto = QLatin1String(codigo);
    return l;
}

// Fixture with a small catalogue in which each product carries one pricing difficulty. A test
// starts from lineaConAlmacen(), runs it through calculadora() with a contexto(), and compares the
// returned line. The steps take a line and return a new one, so a test chains them by passing on
// the result.
class CalculadoraDeLineasPrueba : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // Without a database there is no connection for the inserts below to use.
        if (!base_) return;
        // The rate is dollars per peso, so an amount in dollars is divided by it: 100 / 0.02 =
        // 5,000 pesos.
        cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                     "(1, 'USD', 'Dólar', 0.02)"));
        cx().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES "
                                     "(1, 'Unidad', 1), (1, 'Caja', 2)"));
        // P1 has its tax in its price; P2 is priced in dollars and sold by the box; P3 is inactive;
        // P4 goes by courier tariff and formula; B1 has P1 for bar code; A1 and A2 share one.
        cx().ejecutar(QStringLiteral(
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, Descripcion, UPCCode, IdMoneda, "
            "IdMonedaDeCompra, Precio, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, "
            "IdProductoUnidadDeVenta, ConSerial, ConTarifa, ConFormula, Formula, Calculo, "
            "MultiplicarValorPorCalculo) VALUES "
            "(1, 'P1', 'Nevera', 'Dos puertas', '7501234', 'RD', 'RD', 118, 50, 1, 1, 1, 'Unidad', 1, 0, 0, NULL, "
            "NULL, 0), "
            "(1, 'P2', 'Tornillo', NULL, NULL, 'USD', 'USD', 100, 2.5, 1, 0, 1, 'Caja', 0, 0, 0, NULL, NULL, 0), "
            "(1, 'P3', 'Viejo', NULL, '7509999', 'RD', 'RD', 10, 0, 0, 0, 0, 'Unidad', 0, 0, 0, NULL, NULL, 0), "
            "(1, 'P4', 'Envío', NULL, NULL, 'RD', 'RD', 5, 0, 0, 0, 1, 'Unidad', 0, 1, 1, 'A*L*P/1000', 'Peso', 1), "
            "(1, 'B1', 'Otro', NULL, 'P1', 'RD', 'RD', 1, 0, 0, 0, 1, 'Unidad', 0, 0, 0, NULL, NULL, 0), "
            "(1, 'A1', 'Uno', NULL, '111', 'RD', 'RD', 1, 0, 0, 0, 1, 'Unidad', 0, 0, 0, NULL, NULL, 0), "
            "(1, 'A2', 'Dos', NULL, '111', 'RD', 'RD', 1, 0, 0, 0, 1, 'Unidad', 0, 0, 0, NULL, NULL, 0)"));
        // Pairs each product with both units, a box being 12 and anything else 1, so a test can
        // change any product's unit.
        cx().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) SELECT 1, P.IdProducto, U.IdProductoUnidad, CASE U.IdProductoUnidad "
                                     "WHEN 'Caja' THEN 12 ELSE 1 END FROM Productos P, ProductosUnidades U"));
        // Stock of 100 in warehouse 01 only. Warehouse 02 has no rows, which is what makes a
        // product there count as not found.
        cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia) SELECT 1, '01', IdProducto, 100 FROM Productos"));
        // The second band starts at 10.0001, one step of the fourth decimal after the first one
        // ends, so a weight of exactly 10 falls in the first band only.
        cx().ejecutar(QStringLiteral("INSERT INTO ProductosTarifa (IdCompania, IdProducto, Desde, Hasta, Precio) "
                                     "VALUES (1, 'P4', 0, 10, 2), (1, 'P4', 10.0001, 50, 1.5)"));
        cx().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan) VALUES (1, 'ORO'), (1, 'PLATA')"));
        cx().ejecutar(QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio, UpFront, "
                                     "Comision) VALUES (1, 'P1', 'ORO', 80, 15, 3), (1, 'P1', 'PLATA', 60, 5, 1)"));
        cx().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementos (IdCompania, FIncrementoNombre, Pct) VALUES "
                                     "(1, 'Mayoristas', 10)"));
        // The scale's id is assigned by the database, so it is read back before C1 can refer to
        // it; MAX is enough with a single scale inserted.
        const QVariant escala =
            cx().valor(QStringLiteral("SELECT MAX(IdClienteFIncremento) FROM ClientesFIncrementos"));
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, "
                                     "IdClienteFIncremento) VALUES (1, 'C1', 'Colmado Ñandú', :e), "
                                     "(1, 'C2', 'Sin escala', NULL)"),
                      {{"e", escala}});
    }
    // Defaults to C2, who has no increment, and to pesos, so a test sees the plain price unless it
    // asks for something else.
    ContextoDePrecio contexto(const char *cliente = "C2", const char *moneda = "RD") {
        return calculadora().contexto(4, QLatin1String(moneda), dineroDe("18"), QLatin1String(cliente));
    }
    CalculadoraDeLineas &calculadora() {
        // Built on first use, so a test that needs another session setting must change sesion_
        // before its first call to calculadora() or contexto().
        if (!calculadora_) calculadora_ = std::make_unique<CalculadoraDeLineas>(cx(), sesion_);
        return *calculadora_;
    }
    Sesion sesion_ = sesion();
    std::unique_ptr<CalculadoraDeLineas> calculadora_;
};
VELMAR_EN_AMBOS_MOTORES(CalculadoraDeLineasPrueba);
} // namespace

// What may be typed and what the line holds afterwards. Only a product that is found and active
// replaces the typed text by its own code; in the other cases the line keeps what the user wrote,
// even the blanks.
TEST_P(CalculadoraDeLineasPrueba, ProductoPorCodigoOBarras) {
    struct Caso {
        const char *tecleado, *almacen;
        EstadoDeLinea estado;
        const char *idProducto; // what the line holds afterwards
    };
    const Caso casos[] = {
        {"P1", "01", EstadoDeLinea::Listo, "P1"},
        {"7501234", "01", EstadoDeLinea::Listo, "P1"}, // the product's own code, not the bar code
        {"NOEXISTE", "01", EstadoDeLinea::NoEncontrado, "NOEXISTE"},
        {"P1", "02", EstadoDeLinea::NoEncontrado, "P1"},   // no stock row in that warehouse
        {"111", "01", EstadoDeLinea::NoEncontrado, "111"}, // two products carry that bar code
        {"7509999", "01", EstadoDeLinea::Inactivo, "7509999"},
        {"  ", "01", EstadoDeLinea::SinProducto, "  "},
    };
    for (const Caso &c : casos) {
        const ResultadoDeLinea r = calculadora().cargarProducto(lineaConAlmacen(c.tecleado, c.almacen), contexto());
        EXPECT_EQ(r.estado, c.estado) << c.tecleado << " en " << c.almacen;
        EXPECT_EQ(r.linea.IdProducto, QLatin1String(c.idProducto)) << c.tecleado;
        // Only the inactive product brings a message; a code that is not found is reported through
        // the state alone.
        EXPECT_EQ(r.aviso.has_value(), c.estado == EstadoDeLinea::Inactivo) << c.tecleado;
    }
    // P3 is inactive and also has no stock row in warehouse 02. The missing row wins, so there is
    // no inactive notice in this case.
    const ResultadoDeLinea inactivo = calculadora().cargarProducto(lineaConAlmacen("P3", "02"), contexto());
    EXPECT_EQ(inactivo.estado, EstadoDeLinea::NoEncontrado); // no stock row there either
    const ResultadoDeLinea r = calculadora().cargarProducto(lineaConAlmacen("7509999"), contexto());
    ASSERT_TRUE(r.aviso);
    EXPECT_EQ(r.aviso->texto, u"Producto inactivo!");
    EXPECT_EQ(r.aviso->tipo, TipoMensaje::Advertencia);
    // The product's price is 10, but an inactive product does not price the line.
    EXPECT_EQ(textoDe(r.linea.Valor), "0.0000");
}

// The text P1 is both the code of Nevera and the bar code of B1. The match by code has to win, and
// the clash must not count as two products found, as it does for two equal bar codes.
TEST_P(CalculadoraDeLineasPrueba, ElCodigoPropioGanaAlCodigoDeBarrasDeOtro) {
    const ResultadoDeLinea r = calculadora().cargarProducto(lineaConAlmacen("P1"), contexto());
    EXPECT_EQ(r.linea.ProductoNombre, u"Nevera");
    EXPECT_EQ(calculadora().cargarProducto(lineaConAlmacen("B1"), contexto()).linea.ProductoNombre, u"Otro");
}

TEST_P(CalculadoraDeLineasPrueba, ImpuestoIncluidoIncrementoMonedaYUnidadDeVenta) {
    // 118.00 with 18 % inside is 100.00; the customer's fixed increment of 10 % makes 110.00.
    ResultadoDeLinea r = calculadora().cargarProducto(lineaConAlmacen("7501234"), contexto("C1"));
    EXPECT_EQ(textoDe(r.linea.Valor), "110.0000");
    // The tax is worked out again on the increased price: 18 % of 110.00 is 19.80, not the 18.00
    // that was inside the original 118.00.
    EXPECT_EQ(textoDe(r.linea.Impuesto), "19.8000");
    EXPECT_EQ(r.linea.Comentario, u"Dos puertas");
    EXPECT_EQ(textoDe(calculadora().cargarProducto(lineaConAlmacen("P1"), contexto("C2")).linea.Valor), "100.0000");
    // 100 dollars at 0.02 are 5,000 pesos; the box holds 12.
    r = calculadora().cargarProducto(lineaConAlmacen("P2"), contexto());
    // 100 / 0.02 = 5,000 pesos a unit, times the 12 of the box it is sold by, is 60,000.
    EXPECT_EQ(textoDe(r.linea.Valor), "60000.0000");
    EXPECT_EQ(textoDe(r.linea.Unidad), "12.0000");
    EXPECT_EQ(r.linea.IdProductoUnidad, u"Caja");
    // The cost is converted but stays per base unit: 2.5 / 0.02 = 125, not multiplied by 12.
    EXPECT_EQ(textoDe(r.linea.Costo), "125.0000");
    // A document in dollars needs no conversion of a price in dollars, so only the box counts: 100
    // x 12.
    EXPECT_EQ(textoDe(calculadora().cargarProducto(lineaConAlmacen("P2"), contexto("C2", "USD")).linea.Valor),
              "1200.0000");
}

TEST_P(CalculadoraDeLineasPrueba, LaSegundaLineaMuestraLaExistenciaMenosLaPrimera) {
    ResultadoDeLinea primera = calculadora().cargarProducto(lineaConAlmacen("P1"), contexto());
    EXPECT_EQ(textoDe(primera.existencia), "100.0000");
    primera.linea.Cantidad = Dinero(3);
    // The same line moved to warehouse 02. Its 3 units must not count against warehouse 01, or the
    // result would be 94 and not 97.
    LineaDePrecio otroAlmacen = primera.linea;
    otroAlmacen.IdAlmacen = QStringLiteral("02");
    const ResultadoDeLinea segunda =
        calculadora().cargarProducto(lineaConAlmacen("P1"), contexto(), {}, {primera.linea, otroAlmacen});
    EXPECT_EQ(textoDe(segunda.existencia), "97.0000");
}

// The window stays open while products are changed and saved: a unit or "Dim" prices the line
// from the product as it is at that step, each step with one read of its own.
TEST_P(CalculadoraDeLineasPrueba, CadaPasoLeeElProductoComoEstaAhora) {
    int comandos = 0;
    // Runs one step and requires that it sends a single command. The step's lambda also builds its
    // context, so both together must fit in that one read. The hook is removed before returning,
    // which keeps the updates made by cambiar() out of the count.
    const auto leyendo = [&](auto paso) {
        comandos = 0;
        cx().antesDeEjecutar = [&comandos] { ++comandos; };
        const LineaDePrecio l = paso().linea;
        cx().antesDeEjecutar = nullptr;
        EXPECT_EQ(comandos, 1);
        return l;
    };
    const auto cambiar = [&](const char *sql) { cx().ejecutar(QLatin1String(sql)); };
    LineaDePrecio l = leyendo([&] { return calculadora().cargarProducto(lineaConAlmacen("P1"), contexto()); });
    EXPECT_EQ(textoDe(l.Valor), "100.0000");
    // The box of P1 goes from 12 to 10 and its price doubles, so a line that reused anything from
    // the load would give a different figure.
    cambiar("UPDATE ProductosConversiones SET Unidad = 10 WHERE IdProducto = 'P1' AND IdProductoUnidad = 'Caja'");
    cambiar("UPDATE Productos SET Precio = 236 WHERE IdProducto = 'P1'");
    l = leyendo([&] { return calculadora().cambiarUnidad(l, QStringLiteral("Caja"), contexto()); });
    EXPECT_EQ(textoDe(l.Unidad), "10.0000");
    EXPECT_EQ(textoDe(l.Valor), "2000.0000"); // 236 less its 18 %, times 10
    cambiar("UPDATE Productos SET Precio = 354 WHERE IdProducto = 'P1'");
    // P1 has neither tariff nor formula, so an empty callback will do. The new price is still
    // picked up: 354 / 1.18 = 300, times the 10 of the box.
    l = leyendo([&] { return calculadora().dimensiones(l, contexto(), {}); });
    EXPECT_EQ(textoDe(l.Valor), "3000.0000");
    cambiar("UPDATE Productos SET Precio = 118 WHERE IdProducto = 'P1'");
    // Back to single units at the original price: 118 / 1.18 = 100. Nothing of the box or of the
    // earlier prices may stay on the line.
    l = leyendo([&] { return calculadora().cambiarUnidad(l, QStringLiteral("Unidad"), contexto()); });
    EXPECT_EQ(textoDe(l.Valor), "100.0000");
    // The band of a tariff repriced after the load: "Dim" takes the new one.
    const PedirDimensiones pedir = [](const Dimensiones &, bool) {
        return Dimensiones{dineroDe("20"), dineroDe("10"), dineroDe("20"), dineroDe("30"), Dinero()};
    };
    LineaDePrecio tarifa = calculadora().cargarProducto(lineaConAlmacen("P4"), contexto(), pedir).linea;
    // Weight 20 at the 1.50 of its band.
    EXPECT_EQ(textoDe(tarifa.Valor), "30.0000");
    // Desde > 10 picks the second band alone, the one that weight 20 falls in; at 2 the same
    // weight gives 40.
    cambiar("UPDATE ProductosTarifa SET Precio = 2 WHERE IdProducto = 'P4' AND Desde > 10");
    tarifa = calculadora().dimensiones(tarifa, contexto(), pedir).linea;
    EXPECT_EQ(textoDe(tarifa.Valor), "40.0000");
}

// Repeating "Dim" must not compound. The price is multiplied by the weight, so starting from the
// line's current value instead of the tariff would make it grow at each pass.
TEST_P(CalculadoraDeLineasPrueba, DimTresVecesDaElPrecioDeUnaConTarifaYFormula) {
    Dimensiones pedidas{dineroDe("20"), dineroDe("10"), dineroDe("20"), dineroDe("30"), Dinero()};
    int dialogos = 0;
    // Captures pedidas by reference, so changing the weight further down changes what the next
    // call answers.
    const PedirDimensiones pedir = [&](const Dimensiones &, bool conTarifa) {
        EXPECT_TRUE(conTarifa);
        ++dialogos;
        return pedidas;
    };
    const LineaDePrecio cargada = calculadora().cargarProducto(lineaConAlmacen("P4"), contexto(), pedir).linea;
    // Loading a product with a tariff asks for the dimensions by itself, and only once.
    EXPECT_EQ(dialogos, 1);
    EXPECT_EQ(textoDe(cargada.Cantidad), "6.0000"); // 10 x 20 x 30 / 1000
    // Peso 20 falls in the band from 10.0001 to 50 at 1.50, multiplied by the weight: 30.00.
    EXPECT_EQ(textoDe(cargada.Valor), "30.0000");
    LineaDePrecio una = calculadora().dimensiones(cargada, contexto(), pedir).linea;
    LineaDePrecio tres = cargada;
    for (int i = 0; i < 3; ++i)
        tres = calculadora().dimensiones(tres, contexto(), pedir).linea;
    EXPECT_EQ(textoDe(una.Valor), "30.0000");
    EXPECT_EQ(textoDe(tres.Valor), textoDe(una.Valor));
    EXPECT_EQ(textoDe(tres.Total), textoDe(una.Total));
    // Weight 5 moves to the band from 0 to 10 at 2, giving 10.00. The band is chosen again each
    // time and not kept from the load.
    pedidas.Peso = dineroDe("5");
    EXPECT_EQ(textoDe(calculadora().dimensiones(tres, contexto(), pedir).linea.Valor), "10.0000");
}

TEST_P(CalculadoraDeLineasPrueba, PlanesConSuPrecioYSusCifras) {
    // Set before the first use of calculadora(), which builds the calculator from this session.
    sesion_.ConPlanes = true;
    LineaDePrecio l = calculadora().cargarProducto(lineaConAlmacen("P1"), contexto()).linea;
    EXPECT_EQ(l.IdPlan, u"ORO");
    // The price comes from the plan's row, not from the product. It is taken as it stands: the tax
    // included in P1's own price is not removed from the 80.
    EXPECT_EQ(textoDe(l.Valor), "80.0000");
    EXPECT_EQ(textoDe(l.UpFront), "15.0000");
    l = calculadora().cambiarPlan(l, QStringLiteral("PLATA"), contexto()).linea;
    EXPECT_EQ(textoDe(l.Valor), "60.0000");
    EXPECT_EQ(textoDe(l.Comision), "1.0000");
    // P1 has no row for this plan. The figures must go to zero, as keeping PLATA's 60 would charge
    // the price of a plan no longer on the line.
    l = calculadora().cambiarPlan(l, QStringLiteral("BRONCE"), contexto()).linea;
    EXPECT_EQ(textoDe(l.Valor), "0.0000");
    EXPECT_EQ(textoDe(l.UpFront), "0.0000");
}

// Writes a priced line to each work table, reads it back and compares column by column, so a
// column that is saved but not restored, or the reverse, is caught.
TEST_P(CalculadoraDeLineasPrueba, LaLineaSeGuardaEnAmbasTablasDeTrabajo) {
    LineaDePrecio l = calculadora().cargarProducto(lineaConAlmacen("7501234"), contexto("C1")).linea;
    l.Cantidad = dineroDe("2.5");
    l.pctDescuento = dineroDe("10");
    // Quantity and discount were set by hand, so the amounts have to be calculated again before
    // the line is saved.
    l = precioDeLinea::calcular(l, contexto());
    struct Tabla {
        const char *nombre, *detalle;
    };
    for (const Tabla &tabla : {Tabla{"TransaccionesDetalleTemp", "IdTransaccion, IdTransaccionDetalle"},
                               Tabla{"OrdenesDetalleTemp", "IdOrden, IdOrdenDetalle"}}) {
        // The table name is passed in because the set of columns depends on the table; the pairs
        // returned drive both the INSERT and the comparison.
        const auto valores = precioDeLinea::columnas(l, QLatin1String(tabla.nombre));
        QStringList nombres{QStringLiteral("IdCompania"), QStringLiteral("IdSucursal"), QStringLiteral("IdDocumento")};
        nombres << QString::fromLatin1(tabla.detalle).split(QStringLiteral(", "));
        // Five fixed values matching the five key columns named above, in the same order; the
        // line's own columns follow as named parameters.
        QStringList marcas{QStringLiteral("1"), QStringLiteral("1"), QStringLiteral("4"), QStringLiteral("7"),
                           QStringLiteral("1")};
        db::Parametros p;
        for (const auto &[columna, valor] : valores) {
            nombres << columna;
            marcas << u':' + columna;
            p.emplace_back(columna, valor);
        }
        cx().ejecutar(QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                          .arg(QLatin1String(tabla.nombre), nombres.join(u','), marcas.join(u',')),
                      p);
        const auto fila = cx().primeraFila(QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabla.nombre)));
        ASSERT_TRUE(fila);
        const auto leidos = precioDeLinea::columnas(precioDeLinea::desdeRegistro(*fila), QLatin1String(tabla.nombre));
        // Equal sizes are required before the loop indexes both lists by the same position.
        ASSERT_EQ(leidos.size(), valores.size()) << tabla.nombre;
        for (size_t i = 0; i < valores.size(); ++i)
            EXPECT_EQ(texto(leidos[i].second), texto(valores[i].second))
                << tabla.nombre << " " << valores[i].first.toStdString();
    }
    // 2.5 x 110 = 275, and 10 % of that is 27.50. The tax is taken after the discount: 18 % of
    // 247.50 is 44.55. The total is 247.50 + 44.55 = 292.05.
    EXPECT_EQ(textoDe(l.Descuento), "27.5000");
    EXPECT_EQ(textoDe(l.Impuesto), "44.5500");
    EXPECT_EQ(textoDe(l.Total), "292.0500");
}
