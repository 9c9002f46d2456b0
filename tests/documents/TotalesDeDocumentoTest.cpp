// The document totals from the work lines, the withholding, the offers, the trim to stock, the zero
// amount and the customer's discount and increment conditions.
#include "TotalesDeDocumento.h"
#include "BaseDePrueba.h"
#include "CalculoDePrueba.h"
#include "FacturaDePrueba.h"
#include "MensajesDePrueba.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Written as IdDocumento in both the work rows and the saved rows. The quotation case keeps it
// too, since that case only swaps the set of tables.
constexpr int idFactura = 4;
// Key shared by the work documents of this suite, so a test that builds several in a loop has to
// delete the earlier rows before it calls documento() again.
constexpr int trabajo = 500;
// Key of the document as already saved, kept different from `trabajo` so that saved rows and work
// rows cannot be mistaken for each other.
constexpr int idGuardada = 9000;

// Company 1 and branch 1 repeat the literals in the INSERT statements below; changing one side
// alone would leave the engine looking for rows that are not there.
Sesion sesionDeTotales() {
    Sesion s;
    s.Usuario = QStringLiteral("Admin");
    s.IdCompania = 1;
    s.IdSucursal = 1;
    s.DecimalesEnValores = 2;
    return s;
}

using velmar::pruebas::facturas::d;

using pruebas::calculoDePrueba;

// Quantities, prices and percentages are text that d() converts, so a case such as 13.33 is
// written with its exact decimal digits. `unidad` is how many base units one of the quantity
// holds: 12 for a box of 12.
struct LineaDePrueba {
    const char *producto, *almacen, *cantidad;
    int unidad;
    const char *valor, *pctDescuento;
    bool conImpuesto;
};

// The helpers write rows straight into the tables, motor() builds the engine over them, and
// columna() and encabezado() read back what the engine stored. A test therefore checks the
// database as well as the returned values.
class TotalesPrueba : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }

    // A work header taxed at 18 % for the customer C1 and its lines, with their amounts stored.
    DocumentoDeTrabajo documento(const std::vector<LineaDePrueba> &lineas,
                                 const TablasDeTrabajo &tablas = TablasDeTrabajo::transacciones(),
                                 const char *pctRetencion = "0") {
        // TotalGeneral starts at 999, a figure no case expects, so a header total that matches a
        // case must have been written by the engine. It also shows that a document without lines
        // is judged by its lines and not by this stored figure.
        cx().ejecutar(QStringLiteral("INSERT INTO %1 (IdCompania, IdSucursal, IdDocumento, %2, IdContacto, "
                                     "pctImpuesto, PctRetencionImpuesto, TotalGeneral) VALUES (1, 1, :d, :t, 'C1', "
                                     "18, :r, 999)")
                          .arg(tablas.encabezado, tablas.id),
                      {{"d", idFactura}, {"t", trabajo}, {"r", d(pctRetencion)}});
        // Line ids run 1, 2, 3 in the order of the vector, which is the order columna() sorts by,
        // so expected lists can be written in the same order as the lines.
        int n = 0;
        for (const LineaDePrueba &l : lineas) {
            // The 18 is the same rate as pctImpuesto in the header insert; the two have to change
            // together.
            const EntradaDeLinea e{d(l.cantidad), d(l.valor), d(l.pctDescuento), l.conImpuesto, Dinero(18)};
            // The stored amounts come from the same function that motor() hands to the engine, so
            // a line starts out agreeing with what a recalculation would give. For 2 x 50.00 with
            // 10 % off, the discount is 10.00 and the tax is 18 % of 90.00, 16.20.
            const ImportesDeLinea i = calculoDePrueba(e);
            cx().ejecutar(QStringLiteral("INSERT INTO %1 (IdCompania, IdSucursal, IdDocumento, %2, %3, IdProducto, "
                                         "IdAlmacen, Cantidad, Unidad, Valor, pctDescuento, ConImpuesto, Descuento, "
                                         "Impuesto, Total) VALUES (1, 1, :d, :t, :n, :p, :a, :c, :u, :v, :pct, :ci, "
                                         ":de, :i, :to)")
                              .arg(tablas.lineas, tablas.id, tablas.idLinea),
                          {{"d", idFactura},
                           {"t", trabajo},
                           {"n", ++n},
                           {"p", l.producto},
                           {"a", l.almacen},
                           {"c", e.Cantidad},
                           {"u", l.unidad},
                           {"v", e.Valor},
                           {"pct", e.pctDescuento},
                           {"ci", l.conImpuesto ? 1 : 0},
                           {"de", i.Descuento},
                           {"i", i.Impuesto},
                           {"to", i.Total}});
        }
        // The document keeps the address of `tablas`, not a copy, so that set must outlive it. The
        // empty last field means there is no saved document behind this one; the modification test
        // fills it in.
        return {&tablas, idFactura, trabajo, std::nullopt};
    }

    // Each call builds a new engine. A test that has to show what a second call on the same engine
    // does keeps the result in a variable.
    TotalesDeDocumento motor(const DocumentoDeTrabajo &doc) {
        return TotalesDeDocumento(cx(), sesionDeTotales(), doc, calculoDePrueba);
    }

    // One column of the work lines in line order, as text with `decimales`.
    QStringList columna(const char *nombre, int decimales = 2) {
        // One entry per work line, and an empty list when there are none. Only
        // TransaccionesDetalleTemp is read, so this helper does not serve a document built on the
        // order tables. The column name goes into the SQL text because a bound value cannot stand
        // for a name.
        QStringList r;
        for (QSqlQuery q = cx().ejecutar(
                 QStringLiteral("SELECT %1 FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t ORDER BY "
                                "IdTransaccionDetalle")
                     .arg(QLatin1String(nombre)),
                 {{"t", trabajo}});
             q.next();)
            r << Dinero::desdeVariant(q.value(0)).aTexto(decimales);
        return r;
    }

    // The text always has two decimals, whatever the column holds: a Factor of 1.1 reads as 1.10.
    QString encabezado(const char *nombre, const TablasDeTrabajo &t = TablasDeTrabajo::transacciones()) {
        return Dinero::desdeVariant(
                   cx().valor(
                       QStringLiteral("SELECT %1 FROM %2 WHERE %3 = :t").arg(QLatin1String(nombre), t.encabezado, t.id),
                       {{"t", trabajo}}))
            .aTexto(2);
    }

    // The id doubles as the sale name. Without `oferta` the offer column is stored as NULL, not as
    // an empty text.
    void producto(const char *id, bool conInventario, const char *oferta = nullptr) {
        cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario, "
                                     "IdProductoOferta) VALUES (1, :p, :p, :i, :o)"),
                      {{"p", id}, {"i", conInventario ? 1 : 0}, {"o", oferta ? QVariant(oferta) : QVariant()}});
    }
    // Stock is counted in base units, so a line of 2 boxes of 12 needs 24 of it.
    void existencia(const char *producto, const char *almacen, int existencia) {
        cx().ejecutar(
            QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                           "VALUES (1, :a, :p, :e)"),
            {{"a", almacen}, {"p", producto}, {"e", existencia}});
    }
    // The customer C1 with its discount and increment scales.
    void cliente(const char *pctDescuento, const char *pctIncremento) {
        // Scale 1 has two bands, 1 % up to 159.99 and `pctDescuento` from 160 on, so a wrong gross
        // shows up as the wrong percentage in the question.
        cx().ejecutar(QStringLiteral("INSERT INTO ClientesFDescuentos (IdClienteFDescuento, IdCompania, Activo) "
                                     "VALUES (1, 1, 1)"));
        // A document's gross of 160.00 falls in the second band.
        cx().ejecutar(QStringLiteral("INSERT INTO ClientesFDescuentosDetalle (IdCompania, IdClienteFDescuento, Desde, "
                                     "Hasta, Pct) VALUES (1, 1, 0, 159.99, 1), (1, 1, 160, 100000, :p)"),
                      {{"p", d(pctDescuento)}});
        // The scale's own Pct is 0 and the rate sits in its band, so a question that names 10 %
        // proves the band was read.
        cx().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementos (IdClienteFIncremento, IdCompania, Activo, Pct) "
                                     "VALUES (1, 1, 1, 0)"));
        // A single band from 0 up covers the amounts used here, which keeps the increment
        // independent of the document's total.
        cx().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementosDetalle (IdCompania, IdClienteFIncremento, "
                                     "Desde, Hasta, Pct) VALUES (1, 1, 0, 100000, :p)"),
                      {{"p", d(pctIncremento)}});
        // This row ties C1 to both scales, and documento() names C1 in the header; the engine
        // reaches the percentages through that chain.
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdClienteFDescuento, "
                                     "IdClienteFIncremento) VALUES (1, 'C1', 'Colmado Ñandú', 1, 1)"));
    }
};

// 2 x 50.00 taxed with 10 % off, and 1 x 20.00 untaxed.
const std::vector<LineaDePrueba> dosLineas{{"P1", "A1", "2", 1, "50", "10", true},
                                           {"P2", "A1", "1", 1, "20", "0", false}};

} // namespace

TEST_P(TotalesPrueba, LosTotalesSumanLasLineasAlCentavo) {
    struct Caso {
        const char *nombre;
        const TablasDeTrabajo &tablas;
        bool conLineas;
        const char *pctRetencion, *subTotal, *descuento, *impuesto, *retencion, *general;
    };
    // For the second case: 2 x 50.00 + 20.00 = 120.00, less 10.00 of discount, plus 18 % of 90.00
    // = 16.20 of tax, less 30 % of that tax = 4.86, gives 121.34. The quotation has the same 30 %
    // in its header, yet its withholding is 0.00 and its total stays at 126.20.
    const Caso casos[] = {
        {"factura", TablasDeTrabajo::transacciones(), true, "0", "120.00", "10.00", "16.20", "0.00", "126.20"},
        {"factura con retención", TablasDeTrabajo::transacciones(), true, "30", "120.00", "10.00", "16.20", "4.86",
         "121.34"},
        {"cotización: la retención no se resta", TablasDeTrabajo::ordenes(), true, "30", "120.00", "10.00", "16.20",
         "0.00", "126.20"},
        {"sin líneas", TablasDeTrabajo::transacciones(), false, "30", "0.00", "0.00", "0.00", "0.00", "0.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases reuse the same work key, so lines or a header left from the case before would
        // be added to this one.
        cx().ejecutar(QStringLiteral("DELETE FROM %1").arg(c.tablas.lineas));
        cx().ejecutar(QStringLiteral("DELETE FROM %1").arg(c.tablas.encabezado));
        auto totales =
            motor(documento(c.conLineas ? dosLineas : std::vector<LineaDePrueba>{}, c.tablas, c.pctRetencion))
                .calcularTotales();
        // Stops the test here, because the lines below dereference the optional.
        ASSERT_TRUE(totales);
        // Having no lines is reported apart from the amounts, so a document without lines can be
        // told from one whose lines add up to zero.
        EXPECT_EQ(totales->hayLineas, c.conLineas);
        EXPECT_EQ(totales->SubTotal.aTexto(2), QString::fromLatin1(c.subTotal));
        EXPECT_EQ(totales->TotalDescuento.aTexto(2), QString::fromLatin1(c.descuento));
        EXPECT_EQ(totales->TotalImpuesto.aTexto(2), QString::fromLatin1(c.impuesto));
        EXPECT_EQ(totales->Retencion.aTexto(2), QString::fromLatin1(c.retencion));
        EXPECT_EQ(totales->TotalGeneral.aTexto(2), QString::fromLatin1(c.general));
        // The totals must also reach the header, in the table set of the case, replacing the 999
        // it was created with.
        EXPECT_EQ(encabezado("TotalDescuento", c.tablas), QString::fromLatin1(c.descuento));
        EXPECT_EQ(encabezado("TotalImpuesto", c.tablas), QString::fromLatin1(c.impuesto));
        EXPECT_EQ(encabezado("TotalGeneral", c.tablas), QString::fromLatin1(c.general));
    }
}

// A failed sum must give an empty result and one message, so that a caller cannot take it for a
// document worth zero.
TEST_P(TotalesPrueba, UnaSumaQueFallaLoDiceYNoDevuelveTotales) {
    pruebas::MensajesDePrueba mensajes;
    // A copy, so that breaking the name of the lines table leaves the shared set intact for the
    // other tests.
    TablasDeTrabajo rota = TablasDeTrabajo::transacciones();
    rota.lineas = QStringLiteral("LineasQueNoExisten");
    // The rows are written with the good set and the pointer is switched afterwards; with the
    // broken set documento() itself would be inserting into a table that does not exist.
    DocumentoDeTrabajo doc = documento(dosLineas);
    doc.tablas = &rota;
    EXPECT_FALSE(motor(doc).calcularTotales());
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("No fue posible sumar los totales")});
    EXPECT_EQ(mensajes.mostrados.at(0).tipo, TipoMensaje::Informacion);
}

TEST_P(TotalesPrueba, LaOfertaFijaCuentaVecesEnterasYLaTablaBuscaSuBanda) {
    // Offer 1 is the fixed kind, 1 free for each 12 units. Offer 2 has condition 0, so it has no
    // fixed rule to count by.
    cx().ejecutar(QStringLiteral("INSERT INTO ProductosOfertas (IdProductoOferta, IdCompania, Condicion, Cantidad, "
                                 "Activo) VALUES (1, 1, 12, 1, 1), (2, 1, 0, 0, 1)"));
    // The band of offer 2 gives a flat 3 from 10 to 20 units; it is not multiplied by the
    // quantity.
    cx().ejecutar(QStringLiteral("INSERT INTO ProductosOfertasDetalle (IdCompania, IdProductoOferta, Desde, Hasta, "
                                 "Cantidad) VALUES (1, 2, 10, 20, 3)"));
    producto("FIJA", true, "1");
    producto("TABLA", true, "2"); // its fixed row has condition 0 and falls through to the band
    producto("NADA", true);
    struct Caso {
        const char *producto, *cantidad;
        int unidad;
        const char *valor, *texto;
    };
    // The fixed offer counts whole times: 30 / 12 gives 2, 11 gives none, and 3 boxes of 12 are 36
    // units, which give 3. A line priced at 0 gets no offer even with enough units. In the table,
    // 15 falls inside the band and 21 is past its end, which gives an empty text.
    const Caso casos[] = {
        {"FIJA", "30", 1, "10", "Oferta = 2"},
        {"FIJA", "11", 1, "10", ""},
        {"FIJA", "3", 12, "10", "Oferta = 3"},
        {"FIJA", "30", 1, "0", ""},
        {"TABLA", "15", 1, "10", "Oferta = 3"},
        {"TABLA", "21", 1, "10", ""},
        {"NADA", "30", 1, "10", ""},
    };
    // The offer is worked out from the values passed in, not from the work lines, so one engine
    // over an empty document serves all the cases.
    auto totales = motor(documento({}));
    for (const Caso &c : casos) {
        SCOPED_TRACE(std::string(c.producto) + " " + c.cantidad + " x " + std::to_string(c.unidad));
        EXPECT_EQ(totales.calcularOferta({QString::fromLatin1(c.producto), d(c.cantidad), Dinero(c.unidad), d(c.valor)})
                      .texto(),
                  QString::fromLatin1(c.texto));
    }
}

// Stock is handed out in line order, per product and warehouse: a line takes the whole units of
// its own size that fit in what the earlier lines left. Products without inventory are left alone.
TEST_P(TotalesPrueba, ElAjusteDejaEnCadaLineaLasUnidadesEnterasQueCabenEnSuAlmacen) {
    struct Existencia {
        const char *producto, *almacen;
        int existencia;
    };
    // `tocadas` is the expected eCantidad of each line: 1 where the quantity was cut, 0 where it
    // was kept.
    struct Caso {
        const char *nombre;
        std::vector<Existencia> existencias;
        std::vector<LineaDePrueba> lineas;
        QStringList cantidades, tocadas;
        const char *general;
    };
    // With 5 in stock, the line of 3 is kept and the line of 4 gets the remaining 2. A box of 12
    // does not fit in 10, so that line drops to 0 instead of a fraction; 30 holds 2 boxes, worth 2
    // x 120 = 240.00. Stock in A2 does not help a line in A1.
    const Caso casos[] = {
        {"el mismo producto, 3 y 4 con 5",
         {{"P1", "A1", 5}},
         {{"P1", "A1", "3", 1, "10", "0", false}, {"P1", "A1", "4", 1, "10", "0", false}},
         {"3.00", "2.00"},
         {"0.00", "1.00"},
         "50.00"},
        {"2 cajas de 12 con 10",
         {{"P1", "A1", 10}},
         {{"P1", "A1", "2", 12, "120", "0", false}},
         {"0.00"},
         {"1.00"},
         "0.00"},
        {"3 cajas de 12 con 30",
         {{"P1", "A1", 30}},
         {{"P1", "A1", "3", 12, "120", "0", false}},
         {"2.00"},
         {"1.00"},
         "240.00"},
        {"cada almacén con lo suyo",
         {{"P1", "A1", 5}, {"P1", "A2", 4}},
         {{"P1", "A1", "3", 1, "10", "0", false}, {"P1", "A2", "4", 1, "10", "0", false}},
         {"3.00", "4.00"},
         {"0.00", "0.00"},
         "70.00"},
        {"sin inventario no se recorta", {}, {{"P2", "A1", "5", 1, "10", "0", false}}, {"5.00"}, {"0.00"}, "50.00"},
    };
    // Added once, outside the loop: the products are not among the tables cleared for each case.
    producto("P1", true);
    producto("P2", false);
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Stock is cleared along with the document, otherwise units from the case before would
        // still be available to the same product.
        for (const char *t : {"InventarioExistencias", "TransaccionesDetalleTemp", "TransaccionesTemp"})
            cx().ejecutar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(t)));
        for (const Existencia &e : c.existencias)
            existencia(e.producto, e.almacen, e.existencia);
        const DocumentoDeTrabajo doc = documento(c.lineas);
        // documento() does not set this column. Starting it at 0 means that a 1 found afterwards
        // was put there by the adjustment.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET eCantidad = 0"));
        // The result tells whether the document still has an amount after the cut: it is false for
        // the boxes that did not fit, whose total ends at 0.00.
        EXPECT_EQ(motor(doc).ajustarExistencia(), QString::fromLatin1(c.general) != u"0.00");
        EXPECT_EQ(columna("Cantidad"), c.cantidades);
        EXPECT_EQ(columna("eCantidad"), c.tocadas);
        // The header total has to follow the reduced quantities, not those the lines came with.
        EXPECT_EQ(encabezado("TotalGeneral"), QString::fromLatin1(c.general));
    }
}

// The units of the saved version are already out of the stock, so they count as available when
// that same document is edited. For P1 that is 1 in stock + 4 saved = 5: the first line keeps its
// 5 and the second is left with 0.
TEST_P(TotalesPrueba, AlModificarseCuentanLasUnidadesYaGuardadasDelDocumento) {
    producto("P1", true);
    producto("P3", true);
    existencia("P1", "A1", 1); // the saved invoice took 4 of 5
    existencia("P3", "A1", 1);
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "IdMoneda) VALUES (1, 1, :d, :g, 'RD')"),
                  {{"d", idFactura}, {"g", idGuardada}});
    // The 4 units are saved for the same product and warehouse as the work lines, which is what
    // lets them be added to that stock.
    cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad) "
                                 "VALUES (1, 1, :d, :g, 1, 'A1', 'P1', 4, 1)"),
                  {{"d", idFactura}, {"g", idGuardada}});
    DocumentoDeTrabajo doc = documento({{"P1", "A1", "5", 1, "10", "0", false},
                                        {"P1", "A1", "1", 1, "10", "0", false},
                                        {"P3", "A1", "2", 1, "10", "0", false}});
    // Links the work document to its saved version. Without it only the 1 unit in stock would
    // count and the first line would be cut to 1.
    doc.idGuardado = idGuardada;
    EXPECT_TRUE(motor(doc).ajustarExistencia());
    // P3 has no saved line in the document and is still cut to its stock.
    EXPECT_EQ(columna("Cantidad"), (QStringList{"5.00", "0.00", "1.00"}));
}

// A document worth nothing needs an explicit Ignore to go on, while one with an amount goes on
// without a question.
TEST_P(TotalesPrueba, UnMontoCeroSoloSigueConIgnorar) {
    struct Caso {
        const char *nombre;
        bool conLineas;
        QMessageBox::StandardButton respuesta;
        bool sigue, pregunta;
    };
    // The first case queues Abort on purpose: if the question were asked there, the answer would
    // stop the document and the case would fail.
    const Caso casos[] = {{"con monto", true, QMessageBox::Abort, true, false},
                          {"cero e ignorar", false, QMessageBox::Ignore, true, true},
                          {"cero y abortar", false, QMessageBox::Abort, false, true}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp"));
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesTemp"));
        // Created anew for each case, so the count of messages below starts from zero.
        pruebas::MensajesDePrueba mensajes;
        mensajes.respuestas = {c.respuesta};
        EXPECT_EQ(motor(documento(c.conLineas ? dosLineas : std::vector<LineaDePrueba>{})).confirmarMontoCero(),
                  c.sigue);
        // An assertion and not an expectation, since the checks that follow read the first
        // message.
        ASSERT_EQ(mensajes.mostrados.size(), c.pregunta ? 1u : 0u);
        if (!c.pregunta) continue;
        EXPECT_EQ(
            mensajes.mostrados[0].texto,
            QStringLiteral("El monto de esta transacción es cero.\r\nSeguro desea continuar con esta operación?"));
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Confirmacion);
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Abort | QMessageBox::Ignore);
    }
}

// The customer's percentage takes the place of whatever was typed on the lines, higher or lower:
// 10, 0 and 25 all become 12.5.
TEST_P(TotalesPrueba, ElDescuentoDelClienteReemplazaLosDescuentosEscritosUnaVez) {
    cliente("12.5", "0");
    pruebas::MensajesDePrueba mensajes;
    // One more Yes than the test needs. A second question would be accepted and then show up in
    // the message count.
    mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
    // The gross before discounts is 100 + 20 + 40 = 160.00, exactly where the 12.5 % band begins.
    auto totales = motor(documento({{"P1", "A1", "2", 1, "50", "10", true},
                                    {"P2", "A1", "1", 1, "20", "0", false},
                                    {"P2", "A1", "1", 1, "40", "25", false}}));
    EXPECT_TRUE(totales.aplicarDescuentoCliente());
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto,
              QStringLiteral("Este cliente posee una condición de descuento de 12.5%.\r\n\r\nAplicar condición?"));
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Yes | QMessageBox::No);
    EXPECT_EQ(columna("pctDescuento"), (QStringList{"12.50", "12.50", "12.50"}));
    // 12.5 % of 100.00, 20.00 and 40.00, which add up to the 20.00 in the header.
    EXPECT_EQ(columna("Descuento"), (QStringList{"12.50", "2.50", "5.00"}));
    EXPECT_EQ(encabezado("TotalDescuento"), "20.00");
    // 87.50 + 15.75 tax, 17.50 and 35.00.
    EXPECT_EQ(encabezado("TotalGeneral"), "155.75");

    // Saving again after a refusal: nothing left to apply, nothing asked.
    EXPECT_FALSE(totales.aplicarDescuentoCliente());
    EXPECT_EQ(mensajes.mostrados.size(), 1u);
}

// A refusal leaves no trace and the question comes back, but once accepted the increment is marked
// in the header and is neither asked for nor applied again.
TEST_P(TotalesPrueba, ElIncrementoDelClienteSeAplicaUnaSolaVezPorDocumento) {
    cliente("0", "10");
    pruebas::MensajesDePrueba mensajes;
    // No for the first call and Yes for the second; the third answer is there only to be caught if
    // a further question were asked.
    mensajes.respuestas = {QMessageBox::No, QMessageBox::Yes, QMessageBox::Yes};
    auto totales = motor(documento(dosLineas));
    const QString pregunta =
        QStringLiteral("Este cliente posee una condición de incremento de 10%.\r\n\r\nAplicar condición?");

    EXPECT_FALSE(totales.aplicarIncrementoCliente()) << "refused";
    // The refused increment must not have touched the prices.
    EXPECT_EQ(columna("Valor"), (QStringList{"50.00", "20.00"}));
    EXPECT_TRUE(totales.aplicarIncrementoCliente()) << "asked again and accepted";
    EXPECT_EQ(columna("Valor"), (QStringList{"55.00", "22.00"}));
    // 99.00 + 17.82 tax, and 22.00.
    EXPECT_EQ(encabezado("TotalGeneral"), "138.82");
    EXPECT_EQ(mensajes.textos(), (QStringList{pregunta, pregunta}));
    // The mark the header keeps, and the save takes along with the document.
    EXPECT_DOUBLE_EQ(
        cx().valor(QStringLiteral("SELECT Factor FROM TransaccionesTemp WHERE IdTransaccion = :t"), {{"t", trabajo}})
            .toDouble(),
        1.1);

    // The save refused afterwards and run again: the prices are not raised twice.
    EXPECT_FALSE(totales.aplicarIncrementoCliente());
    // A second 10 % would have taken these to 60.50 and 24.20.
    EXPECT_EQ(columna("Valor"), (QStringList{"55.00", "22.00"}));
    EXPECT_EQ(mensajes.mostrados.size(), 2u);
}

TEST_P(TotalesPrueba, ElIncrementoGuardaElPrecioAlCentavoYCalculaElTotalConEl) {
    cliente("0", "10");
    pruebas::MensajesDePrueba mensajes;
    mensajes.respuestas = {QMessageBox::Yes};
    // 3 x 13.33 untaxed: 13.33 + 10 % is 14.663, stored as 14.66.
    auto totales = motor(documento({{"P1", "A1", "3", 1, "13.33", "0", false}}));
    // The price is rounded before the total is worked out, so that the stored price times the
    // quantity gives the stored total.
    ASSERT_TRUE(totales.aplicarIncrementoCliente());
    // Read with four decimals because two would hide an unrounded 14.6630 behind the same text.
    EXPECT_EQ(columna("Valor", 4), QStringList{"14.6600"});
    // 3 x 14.66 = 43.98. Working from the unrounded price would give 43.989, which rounds to
    // 43.99, a cent away from what the line shows.
    EXPECT_EQ(columna("Total", 4), QStringList{"43.9800"});
    EXPECT_EQ(encabezado("TotalGeneral"), "43.98");
}

// Runs the same sequence twice, first reading the data each time and then with
// conservarLecturas(), and compares everything the user or the tables would show.
TEST_P(TotalesPrueba, LasLecturasConservadasDanLoMismoQueLeerCadaVez) {
    cliente("12.5", "10");
    struct Resultado {
        QStringList preguntas, valores, descuentos, totales;
        QString totalGeneral, totalImpuesto, factor;
        bool otroIncremento = true;
    };
    // The checks of a save: the zero total, the discount, the increment, and the increment asked again.
    auto verificar = [&](bool conservar) {
        // Both runs must start from the same rows, because the first one leaves its prices,
        // discounts and Factor changed.
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp"));
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesTemp"));
        pruebas::MensajesDePrueba mensajes;
        // Three answers for the two questions expected, so a repeated increment question would be
        // accepted and show in the results.
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
        // The gross is 100 + 20 + 39.99 = 159.99, the last cent of the first discount band, whose
        // rate is 1 and not 12.5. The 13.33 price also brings rounding into the comparison.
        auto totales = motor(documento({{"P1", "A1", "2", 1, "50", "10", true},
                                        {"P2", "A1", "1", 1, "20", "0", false},
                                        {"P2", "A1", "3", 1, "13.33", "25", true}}));
        // Has to come before the first check, so that the whole sequence runs on the kept
        // readings.
        if (conservar) totales.conservarLecturas();
        Resultado r;
        EXPECT_TRUE(totales.confirmarMontoCero());
        EXPECT_TRUE(totales.aplicarDescuentoCliente());
        EXPECT_TRUE(totales.aplicarIncrementoCliente());
        // The increment changes prices and the header's mark, so kept readings that were not
        // brought up to date would let this second call raise the prices again.
        r.otroIncremento = totales.aplicarIncrementoCliente();
        r.preguntas = mensajes.textos();
        r.valores = columna("Valor", 4);
        r.descuentos = columna("Descuento", 4);
        r.totales = columna("Total", 4);
        r.totalGeneral = encabezado("TotalGeneral");
        r.totalImpuesto = encabezado("TotalImpuesto");
        r.factor = encabezado("Factor");
        return r;
    };
    const Resultado leyendo = verificar(false);
    // Checks the reference run by itself first; two runs that both did nothing would also be
    // equal.
    EXPECT_EQ(leyendo.preguntas.size(), 2);
    EXPECT_FALSE(leyendo.otroIncremento);
    const Resultado conservando = verificar(true);
    EXPECT_EQ(conservando.preguntas, leyendo.preguntas);
    EXPECT_EQ(conservando.valores, leyendo.valores);
    EXPECT_EQ(conservando.descuentos, leyendo.descuentos);
    EXPECT_EQ(conservando.totales, leyendo.totales);
    EXPECT_EQ(conservando.totalGeneral, leyendo.totalGeneral);
    EXPECT_EQ(conservando.totalImpuesto, leyendo.totalImpuesto);
    EXPECT_EQ(conservando.factor, leyendo.factor);
    EXPECT_FALSE(conservando.otroIncremento) << "the increment is not applied twice";
}

// The conditions are those of the customer the header names, as it stands: a header on "X3 " (Beta,
// the search's key) gets Beta's discount and increment, not those of "X3" (Alfa).
TEST_P(TotalesPrueba, LasCondicionesSonDelClienteTalCualLoNombraLaCabecera) {
    // Scale 1 belongs to Alfa and scale 2 to Beta, with different rates in both the discount and
    // the increment, so the percentage in a question tells which customer was read.
    cx().ejecutar(QStringLiteral("INSERT INTO ClientesFDescuentos (IdClienteFDescuento, IdCompania, Activo) VALUES "
                                 "(1, 1, 1), (2, 1, 1)"));
    cx().ejecutar(QStringLiteral("INSERT INTO ClientesFDescuentosDetalle (IdCompania, IdClienteFDescuento, Desde, "
                                 "Hasta, Pct) VALUES (1, 1, 0, 100000, 1), (1, 2, 0, 100000, 12.5)"));
    cx().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementos (IdClienteFIncremento, IdCompania, Activo, Pct) "
                                 "VALUES (1, 1, 1, 0), (2, 1, 1, 0)"));
    cx().ejecutar(QStringLiteral("INSERT INTO ClientesFIncrementosDetalle (IdCompania, IdClienteFIncremento, Desde, "
                                 "Hasta, Pct) VALUES (1, 1, 0, 100000, 10), (1, 2, 0, 100000, 30)"));
    // The two keys differ only in the trailing space, so a lookup that trims or pads them would
    // take one customer for the other.
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdClienteFDescuento, "
                                 "IdClienteFIncremento) VALUES (1, 'X3', 'Alfa', 1, 1), (1, 'X3 ', 'Beta', 2, 2)"));
    const struct { const char *cliente, *descuento, *incremento; } casos[] = {{"X3 ", "12.5", "30"}, {"X3", "1", "10"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.cliente);
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp"));
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesTemp"));
        const DocumentoDeTrabajo doc = documento(dosLineas);
        // documento() writes C1, which is not a customer in this test, so the header is pointed at
        // the key of the case, with its space, before the engine runs.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = :k"), {{"k", c.cliente}});
        pruebas::MensajesDePrueba mensajes;
        auto totales = motor(doc);
        // The results are not looked at and no answer is queued: the test is about the percentage
        // each question names.
        totales.aplicarDescuentoCliente();
        totales.aplicarIncrementoCliente();
        const QString pregunta =
            QStringLiteral("Este cliente posee una condición de %1 de %2%.\r\n\r\nAplicar condición?");
        // The discount question comes first because it is called first. For "X3 " the texts must
        // say 12.5% and 30%, and for "X3" 1% and 10%.
        EXPECT_EQ(mensajes.textos(),
                  (QStringList{pregunta.arg(QStringLiteral("descuento"), QLatin1String(c.descuento)),
                               pregunta.arg(QStringLiteral("incremento"), QLatin1String(c.incremento))}));
    }
}

// TEST_P cases run only for a suite that is instantiated with parameters, so the whole fixture is
// handed over here; another TEST_P on it needs no line of its own.
VELMAR_EN_AMBOS_MOTORES(TotalesPrueba);
