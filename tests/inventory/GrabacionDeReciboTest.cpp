// The goods receipt's writes without a window: the import of an order's pending lines, the checks
// of the save, the number and NCF, stock and the order's received quantities, the product costs
// through the cost procedure, the modification, and several workstations receiving at once.
#include "GrabacionDeRecibo.h"
#include "ArchivoUdl.h"
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "DocumentoDeAplicacion.h"
#include "FilasDeTrabajo.h"
#include "FinDeHijo.h"
#include "GrabacionDeAjuste.h"
#include "GrabacionDeOrden.h"
#include "LineaDePrueba.h"
#include "ProductosDeCompra.h"
#include "SerieFiscalDePrueba.h"
#include "SesionDeVentas.h"
#include "TfmRMercanciaPorLlegar.h"
#include "spActualizaCosto.h"

#include <QCoreApplication>
#include <QDate>
#include <QProcess>
#include <QSqlQuery>
#include <cstdio>
#include <functional>
#include <gtest/gtest.h>
#include <mutex>
#include <random>
#include <set>
#include <string_view>

using namespace velmar;
using namespace velmar::pruebas;
using Fila = GrabacionDeRecibo::Fila;

namespace {

// existencia() below reads stock of warehouse 01, so the session works in that same warehouse. The
// child process of EstacionDeRecibos builds its session through this function too, which keeps
// both sides of a multi-process test alike.
Sesion sesionDeCompras() {
    Sesion s = sesionDeVentas();
    s.IdAlmacen = QStringLiteral("01");
    return s;
}

// Builds a complete header in pesos at rate 1 on a 30-day term. Fecha is 2 March and FechaFactura
// 1 March on purpose a day apart: the expectations on FechaUltCompra and on the payables' dates
// tell from this which of the two the save used. TotalGeneral is a fixed 100 that does not follow
// the lines, so a test that looks at amounts overwrites it; insert() replaces the value of a key
// already there.
Fila cabecera(const char *tipoCF = "01", const char *ncf = "A010010010100000001") {
    return {{"IdContacto", "S1"},
            {"ContactoNombre", "Ferreteria Local"},
            {"IdMoneda", "RD"},
            {"Tasa", v(Dinero(1))},
            {"TasaL", v(Dinero(1))},
            {"IdTermino", "CREDITO"},
            {"Fecha", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
            {"FechaFactura", QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
            {"TipoCF", QString::fromLatin1(tipoCF)},
            {"NCF", QString::fromLatin1(ncf)},
            {"TipoCG", "02"},
            {"pctImpuesto", v(Dinero())},
            {"TotalGeneral", v(Dinero(100))}};
}

// A line in the base unit or in boxes, at `fob` a unit of the line, without discount or expenses.
Fila linea(const char *producto, int cantidad, const char *unidad, int factor, const char *fob) {
    // The cost is per unit of the line, not per base unit: a line of 2 boxes of factor 12 at "120"
    // is 24 base units at 10 each.
    Fila l = lineaDePrueba(producto, cantidad, unidad, factor, fob);
    l.insert(QStringLiteral("FOB"), v(d(fob)));
    // With these at zero the cost of a line is its FOB alone, which is what lets the expected
    // averages further down be worked out from `fob` and the factor.
    for (const char *c : {"PctDescuento", "Descuento", "Impuesto", "Gastos"})
        l.insert(QLatin1String(c), v(Dinero()));
    return l;
}

// The same line taken from the order's line `detalle`.
Fila deOrden(Fila l, int detalle, int orden = 1) {
    // The four links together name one row of OrdenesDetalle, and 11 is the IdDocumento under
    // which the fixture stores its orders. `detalle` is the stored IdOrdenDetalle, not the
    // position of the line in the order.
    l.insert(QStringLiteral("IdSucursalLink"), 1);
    l.insert(QStringLiteral("IdDocumentoLink"), 11);
    l.insert(QStringLiteral("IdTransaccionLink"), orden);
    l.insert(QStringLiteral("IdTransaccionDetalleLink"), detalle);
    return l;
}

// Links the header to the order as a whole; it does not link the lines, which carry their own
// links from deOrden(). The tests that receive against an order use both, and preguntarCierre()
// answers from the header's link.
Fila conOrden(Fila h, int orden = 1) {
    h.insert(QStringLiteral("IdSucursalLink"), 1);
    h.insert(QStringLiteral("IdDocumentoLink"), 11);
    h.insert(QStringLiteral("IdTransaccionLink"), orden);
    return h;
}

// Runs each test against a database with one supplier, two terms, two products and two orders,
// where the last receipt number given out is 20. Tests save through grabar() or recibo(), then
// read back with leer(), producto(), existencia() and recibido(), so the expectations rest on
// stored rows and not on what the save returned. Figures in the tests start from here: P1 has 10
// in stock at an average of 4 with 6 on order, P3 has none in stock and 120 on order.
class GrabarRecibo : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // The base class can leave the fixture without a database; the statements below need one,
        // so the set-up ends here in that case.
        if (!base_) return;
        const char *sql[] = {
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, TipoCF, prNCF, TipoCG) "
            "VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', '01', 'A0100100101', '02')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES (1, 'CREDITO', "
            "'Credito', 30), (1, 'CONTADO', 'Contado', 0)",
            "UPDATE Documentos SET Numero = 20, Inc = 1, Mascarilla = 'RM-######', NoEmiteNCF = 0 WHERE IdCompania = "
            "1 AND IdSucursal = 1 AND IdDocumento = 9",
            // Order 57: ten P1 of which four came, five P1 all received, ten boxes of P3.
            "INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, Status, IdContacto, "
            "ContactoNombre, IdMoneda, Tasa, TasaL, IdTermino, TipoCF, NCF, TipoCG) VALUES (1, 1, 11, 1, 57, 'A', "
            "'S1', 'Ferreteria Local', 'RD', 1.25, 1.25, 'CREDITO', NULL, NULL, NULL), (1, 1, 11, 2, 58, 'N', 'S1', "
            "'Ferreteria Local', 'RD', 1, 1, 'CREDITO', NULL, NULL, NULL)",
            "INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, IdAlmacen, "
            "IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, FOB, rCantidad, rUnidad, "
            "rIdProductoUnidad) VALUES (1, 1, 11, 1, 1, '01', 'P1', 'Nevera', 10, 'Unidad', 1, 6, 4, 1, 'Unidad'), "
            "(1, 1, 11, 1, 2, '01', 'P1', 'Nevera', 5, 'Unidad', 1, 6, 5, 1, 'Unidad'), (1, 1, 11, 1, 3, '01', 'P3', "
            "'Tornillo', 10, 'Caja', 12, 120, 0, 0, '')",
        };
        // The last two figures are the stock and what is on order, and they have to agree with the
        // order lines inserted above: P1 has 10 ordered less 4 received = 6, its second line being
        // complete, and P3 has 10 boxes of 12 = 120. Changing an order line in the list means
        // changing these as well.
        agregarProductosDeCompra(cx(), {{"P1", "Nevera", "Unidad", 1, "4", nullptr, "4", true, "10", "6"},
                                        {"P3", "Tornillo", "Caja", 12, "10", nullptr, "0", true, "0", "120"}});
        for (const char *s : sql)
            cx().ejecutar(QString::fromLatin1(s));
        // Kept apart from the session without a fiscal series that LasRevisionesEnSuOrden uses:
        // with the series the save demands a TipoCF and a TipoCG, without it neither is required.
        fiscal_ = sesionDeCompras();
        conSerieFiscal(fiscal_);
        // Type 11 is the one whose NCF the save issues itself. The parts of this row make up the
        // number: A, 01, 001, 001, the type 11 and eight digits, so with Numero at 0 the first one
        // issued is A010010011100000001.
        cx().ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, "
                                     "Hasta, Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', "
                                     "'001', '11', 1, 90000000, 0, 0, 0, 0)"));
    }
    // Each call builds a new object with fiscal_ as it stands at that moment, so a test that
    // changes a setting of the session has to do it before the call. Passing another connection
    // makes the same code act as a second workstation.
    GrabacionDeRecibo recibo(db::Conexion *c = nullptr) { return GrabacionDeRecibo(c ? *c : cx(), fiscal_); }
    // Saves without expense lines. A missing `idGuardado` means a new receipt, a given one means
    // an edit of it. A refusal does not throw: it comes back as text in `rechazo`, which is empty
    // when the receipt was saved.
    GrabacionDeRecibo::Grabado grabar(const Fila &h, const std::vector<Fila> &lineas,
                                      GrabacionDeRecibo::Respuestas r = {},
                                      std::optional<int> idGuardado = std::nullopt) {
        // The work number is new on each call, starting at 901, and does not come from
        // FilasDeTrabajo::cargarDocumento. Tests about changes made since the load therefore call
        // recibo().grabar() themselves with the number their load returned.
        return recibo().grabar(h, lineas, {}, 900 + ++trabajos_, idGuardado, r);
    }
    Dinero leer(const QString &sql, db::Parametros p = {}) { return Dinero::desdeVariant(cx().valor(sql, p)); }
    Dinero producto(const char *columna, const char *p) {
        // The column name goes into the SQL text because a parameter can stand for a value but not
        // for a column; the product is bound as usual.
        return leer(QStringLiteral("SELECT %1 FROM Productos WHERE IdCompania = 1 AND IdProducto = :p")
                        .arg(QLatin1String(columna)),
                    {{"p", QString::fromLatin1(p)}});
    }
    // Sees the row of warehouse 01 and no other. Stock that a test puts in warehouse 02 counts for
    // the average cost but does not show up here.
    Dinero existencia(const char *columna, const char *p) {
        return leer(QStringLiteral("SELECT %1 FROM InventarioExistencias WHERE IdCompania = 1 AND IdAlmacen = '01' "
                                   "AND IdProducto = :p")
                        .arg(QLatin1String(columna)),
                    {{"p", QString::fromLatin1(p)}});
    }
    // Reads lines of order 1 only, in base units: ten boxes of 12 received whole give 120, not 10.
    // Tests on other orders read rCantidad with their own query.
    Dinero recibido(int detalle) {
        return leer(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = 1 AND IdOrdenDetalle = :l"),
                    {{"l", detalle}});
    }
    // Not const, because some tests switch settings in the middle. Googletest builds a new fixture
    // object for each test, so a change does not reach the next one.
    Sesion fiscal_;
    // Shared by grabar() and the exit adjustments of the average-cost test, which add it to a
    // different base number, so one count serves both without repeating a number.
    int trabajos_ = 0;
};

} // namespace

// With stock before, the average is (before x average + received x cost) / (before + received):
// (10 x 4 + 10 x 6) / 20 = 5, and a negative quantity takes goods out, (20 x 5 - 10 x 6) / 10 = 4.
// With zero or negative stock before there is nothing to weigh and the cost itself becomes the
// average. Receiving zero returns the old average. Needs no database, so it fails on its own when
// the formula changes.
TEST(CostoPromedio, PonderadoPorLaExistenciaAnterior) {
    struct Caso {
        const char *nombre;
        const char *antes, *promedio, *recibidas, *costo, *esperado;
    } const casos[] = {
        {"10 a 4 y 10 a 6", "10", "4", "10", "6", "5"},
        {"sin existencia", "0", "4", "10", "6", "6"},
        {"existencia negativa", "-3", "4", "10", "6", "6"},
        {"nada recibido no mueve", "10", "4", "0", "6", "4"},
        {"una salida de lo recibido", "20", "5", "-10", "6", "4"},
        {"tres a 2 y uno a 6", "3", "2", "1", "6", "3"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        EXPECT_EQ(db::costoPromedio(d(c.antes), d(c.promedio), d(c.recibidas), d(c.costo)), d(c.esperado));
    }
}

TEST_P(GrabarRecibo, ImportaSoloLoPendienteDeLaOrdenASuTasa) {
    // The argument is the order's IdOrden, 1, and not the number 57 that the user types;
    // buscarOrden() below turns one into the other.
    const auto orden = recibo().importarOrden(1);
    ASSERT_TRUE(orden);
    EXPECT_FALSE(orden->recibida);
    // The rate comes from the order as it was stored, 1.25, although cabecera() and the other
    // tests work at 1.
    EXPECT_EQ(Dinero::desdeVariant(orden->cabecera.value(QStringLiteral("Tasa"))), d("1.25"));
    // The supplier's fiscal data where the order has none.
    EXPECT_EQ(orden->cabecera.value(QStringLiteral("NCF")).toString(), QStringLiteral("A0100100101"));
    EXPECT_EQ(orden->cabecera.value(QStringLiteral("TipoCF")).toString(), QStringLiteral("01"));
    EXPECT_EQ(orden->cabecera.value(QStringLiteral("IdTransaccionLink")).toInt(), 1);
    ASSERT_EQ(orden->lineas.size(), 2u) << "the line received whole is left out";
    const Fila &l = orden->lineas[0];
    // Ten ordered less the four that had come.
    EXPECT_EQ(Dinero::desdeVariant(l.value(QStringLiteral("Cantidad"))), Dinero(6));
    // These are the same four keys deOrden() writes. The save finds the order line to credit
    // through them, so an imported line can be handed to grabar() as it is.
    EXPECT_EQ(l.value(QStringLiteral("IdSucursalLink")).toInt(), 1);
    EXPECT_EQ(l.value(QStringLiteral("IdDocumentoLink")).toInt(), 11);
    EXPECT_EQ(l.value(QStringLiteral("IdTransaccionLink")).toInt(), 1);
    EXPECT_EQ(l.value(QStringLiteral("IdTransaccionDetalleLink")).toInt(), 1);
    // The second line offered links to detail 3: the link is the stored id, and the line left out
    // does not shift it.
    EXPECT_EQ(orden->lineas[1].value(QStringLiteral("IdTransaccionDetalleLink")).toInt(), 3);

    // What was typed is trimmed before the search. The answer has three shapes: the IdOrden when
    // the order can be imported, a message when it exists but its state forbids it, and nothing
    // when there is no such number.
    const auto hallada = recibo().buscarOrden(QStringLiteral(" 57 "));
    ASSERT_TRUE(hallada);
    EXPECT_EQ(std::get<int>(*hallada), 1);
    const auto nula = recibo().buscarOrden(QStringLiteral("58"));
    ASSERT_TRUE(nula);
    EXPECT_EQ(std::get<QString>(*nula),
              QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."));
    EXPECT_FALSE(recibo().buscarOrden(QStringLiteral("99")));
}

// Each case empties one field and expects that field's message. The supplier case also comes
// without lines and still expects the supplier's message, which fixes that check before the one
// for the lines. The three cases with an emptied TipoCF or TipoCG show that these are demanded
// when the session has a fiscal series and that an emptied TipoCF passes without one.
TEST_P(GrabarRecibo, LasRevisionesEnSuOrden) {
    Sesion sinNcf = sesionDeCompras();
    struct Caso {
        const char *nombre;
        const char *campo; // emptied
        bool fiscal;
        bool sinLineas;
        const char *mensaje;
    } const casos[] = {
        {"suplidor", "IdContacto", true, true, "Debe especificar el Suplidor."},
        {"moneda", "IdMoneda", true, false, "Debe especificar la moneda."},
        {"termino", "IdTermino", false, false, "Debe especificar el término."},
        {"lineas", "", false, true, "Debe especificar los o el producto."},
        {"tipo de comprobante", "TipoCF", true, false, "Debe especificar el Tipo de Comprobante Fiscal (TipoCF)."},
        {"tipo de comprobante sin NCF", "TipoCF", false, false, ""},
        {"tipo de gasto", "TipoCG", true, false, "Debe especificar el Tipo de Gasto (TipoCG)."},
        {"fecha de factura", "FechaFactura", false, false, "Debe especificar la Fecha de Facturación (Fecha Fac.)."},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        Fila h = cabecera();
        // Two blanks stand for an emptied field, so a value of spaces has to count as missing. The
        // case without a field name leaves the header whole and drops the lines instead.
        if (*c.campo) h.insert(QString::fromLatin1(c.campo), QStringLiteral("  "));
        // A date is emptied with a null value, replacing the blanks just written, since blank text
        // is not what a missing date looks like.
        if (QLatin1String(c.campo) == u"FechaFactura") h.insert(QStringLiteral("FechaFactura"), QVariant());
        std::vector<Fila> lineas;
        if (!c.sinLineas) lineas.push_back(linea("P1", 1, "Unidad", 1, "5"));
        const auto r = GrabacionDeRecibo::validar(h, lineas, c.fiscal ? fiscal_ : sinNcf);
        // validar() returns nothing when it finds no fault; value_or turns that into an empty
        // text, which matches the empty message of the case that should pass.
        EXPECT_EQ(r.value_or(QString()), QString::fromUtf8(c.mensaje));
    }
    // In the fixture CONTADO has 0 days to fall due and CREDITO has 30.
    EXPECT_TRUE(recibo().terminoDeContado(QStringLiteral("CONTADO")));
    EXPECT_FALSE(recibo().terminoDeContado(QStringLiteral("CREDITO")));
    // The question whether to close the order comes up for a header linked to an order while the
    // second argument is false; either a true there or a header without a link suppresses it.
    EXPECT_TRUE(GrabacionDeRecibo::preguntarCierre(conOrden(cabecera()), false));
    EXPECT_FALSE(GrabacionDeRecibo::preguntarCierre(conOrden(cabecera()), true));
    EXPECT_FALSE(GrabacionDeRecibo::preguntarCierre(cabecera(), false));
}

// The type decides what happens to the typed NCF. Type 01 stores it as typed, type 00 stores none,
// and type 11 ignores it and takes the next number of the sequence the fixture inserted.
TEST_P(GrabarRecibo, ElNcfYSuTipoSegunElComprobante) {
    struct Caso {
        const char *tipo, *tecleado, *ncf, *tipoGuardado;
    } const casos[] = {
        {"01", "A010010010100000001", "A010010010100000001", "01"},
        {"00", "A0100100101", "", "00"},
        {"11", "A0100100101", "A010010011100000001", "11"},
    };
    // The document number advances by one on each save whatever the type of NCF: the fixture left
    // it at 20 with a step of 1, so the cases get 21, 22 and 23.
    int numero = 21;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tipo);
        const auto g = grabar(cabecera(c.tipo, c.tecleado), {linea("P1", 1, "Unidad", 1, "5")});
        EXPECT_EQ(g.Numero, numero++);
        const auto fila = cx().primeraFila(QStringLiteral("SELECT NCF, TipoCF, Numero, strNumero, Status FROM "
                                                          "Transacciones WHERE IdDocumento = 9 AND IdTransaccion = :t"),
                                           {{"t", g.IdTransaccion}});
        ASSERT_TRUE(fila);
        EXPECT_EQ(fila->value(0).toString(), QString::fromLatin1(c.ncf));
        EXPECT_EQ(fila->value(1).toString(), QString::fromLatin1(c.tipoGuardado));
        // The formatted number returned to the caller has to be the stored one, as it is formed
        // during the save.
        EXPECT_EQ(fila->value(3).toString(), g.strNumero);
        EXPECT_EQ(fila->value(4).toString(), QStringLiteral("A"));
    }
}

TEST_P(GrabarRecibo, ExistenciaCostosYLoRecibidoEnLaOrden) {
    // Built once the rows written by hand are in place and before the first save, then asked again
    // after the saves; an empty list from diferencias() means it found nothing out of step.
    // Building it later would leave some of the movements out of its view.
    ComprobarInvariantes invariantes(cx());
    // Ten P1 at 6 on stock 10 at 4; 2 boxes of 12 of P3 at 120.
    grabar(cabecera(), {linea("P1", 10, "Unidad", 1, "6"), linea("P3", 2, "Caja", 12, "120")});
    // (10 x 4 + 10 x 6) / 20 = 5.
    EXPECT_EQ(producto("CostoPromedio", "P1"), Dinero(5));
    EXPECT_EQ(producto("CostoUltimo", "P1"), Dinero(6));
    EXPECT_EQ(producto("FOB", "P3"), Dinero(10)) << "120 a box of 12";
    EXPECT_EQ(producto("CostoPromedio", "P3"), Dinero(10)) << "no stock before";
    EXPECT_EQ(existencia("Existencia", "P1"), Dinero(20));
    EXPECT_EQ(existencia("TrasOrden", "P1"), Dinero(6)) << "no order";
    // The last purchase date is the invoice date, 1 March, and not the receipt's own date of 2
    // March.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT FechaUltCompra FROM Productos WHERE IdProducto = 'P3'")).toDate(),
              QDate(2026, 3, 1));

    // From the order: the six P1 pending, and 60 units of P3 against the line of ten boxes of 12.
    grabar(conOrden(cabecera()),
           {deOrden(linea("P1", 6, "Unidad", 1, "6"), 1), deOrden(linea("P3", 60, "Unidad", 1, "10"), 3)});
    // 24 from the first receipt plus 60. The line was ordered in boxes and received in units, so
    // both sides are brought to base units before they meet: 120 on order less 60 leaves 60.
    EXPECT_EQ(existencia("Existencia", "P3"), Dinero(84));
    EXPECT_EQ(existencia("TrasOrden", "P1"), Dinero(0));
    EXPECT_EQ(existencia("TrasOrden", "P3"), Dinero(60));
    EXPECT_EQ(recibido(1), Dinero(10));
    EXPECT_EQ(recibido(3), Dinero(60)) << "kept in base units";
    // What is pending is offered in the order's own unit when it comes out exact: (120 - 60) / 12
    // = 5 boxes. The P1 lines no longer appear, being received whole.
    const auto orden = recibo().importarOrden(1);
    ASSERT_EQ(orden->lineas.size(), 1u);
    EXPECT_EQ(Dinero::desdeVariant(orden->lineas[0].value(QStringLiteral("Cantidad"))), Dinero(5))
        << "5 boxes still pending";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());

    // A third receipt closes the order: what it still had pending leaves TrasOrden.
    grabar(conOrden(cabecera()), {deOrden(linea("P3", 1, "Caja", 12, "120"), 3)}, {false, true, {}});
    EXPECT_FALSE(cx().valor(QStringLiteral("SELECT RecibidoEn FROM Ordenes WHERE IdOrden = 1")).isNull());
    EXPECT_EQ(existencia("TrasOrden", "P3"), Dinero(0));
    EXPECT_EQ(recibido(3), Dinero(72));
    EXPECT_EQ(existencia("Existencia", "P3"), Dinero(96));
}

// Loaded at this workstation, then changed, voided or posted at another: this save is refused and
// the receipt, the stock and the order stay as the other one left them.
TEST_P(GrabarRecibo, LoQueOtraEstacionHizoDesdeLaCargaNoSePierde) {
    ComprobarInvariantes invariantes(cx());
    // A second connection to the same database plays the other workstation; what it commits is
    // what this one runs into.
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    struct Caso {
        const char *nombre, *mensaje, *ncf;
    };
    const Caso casos[] = {
        {"modificado", "Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados.",
         "A010010010100000011"},
        {"anulado", "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.",
         "A010010010100000012"},
        {"posteado", "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.",
         "A010010010100000013"},
    };
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        // The three cases run one after the other on the same database, so each receipt carries
        // its own NCF.
        const Fila h = cabecera("01", caso.ncf);
        const std::vector<Fila> lineas{linea("P1", 4, "Unidad", 1, "6")};
        const auto g = grabar(h, lineas);
        ASSERT_TRUE(g.rechazo.isEmpty()) << g.rechazo.toStdString();
        // The load has to come before the other workstation acts: the number it returns is handed
        // to the save at the end, and that is how the save knows which state of the receipt the
        // user was looking at.
        const int trabajo = FilasDeTrabajo(cx(), fiscal_).cargarDocumento(9, g.IdTransaccion);
        // The branch is chosen by the first letter of the case's name: m modifies, a voids and
        // anything else posts. Renaming a case, or adding one with the same initial, changes what
        // it does.
        if (caso.nombre[0] == 'm') {
            std::vector<Fila> suyas = lineas;
            suyas[0].insert(QStringLiteral("Cantidad"), v(Dinero(5)));
            // The other workstation makes its own fresh load, so its save is accepted; only the
            // load made earlier on this side is out of date.
            const int suyo = FilasDeTrabajo(*otra, fiscal_).cargarDocumento(9, g.IdTransaccion);
            const auto r = recibo(otra.get()).grabar(h, suyas, {}, suyo, g.IdTransaccion, {});
            ASSERT_TRUE(r.rechazo.isEmpty()) << r.rechazo.toStdString();
        } else if (caso.nombre[0] == 'a') {
            ASSERT_EQ(recibo(otra.get()).anular(g.IdTransaccion), std::nullopt);
        } else {
            // The posted mark is written directly in the table, as the receipt's class is not what
            // posts here.
            otra->ejecutar(QStringLiteral("UPDATE Transacciones SET Posteado = 1 WHERE IdTransaccion = :t"),
                           {{"t", g.IdTransaccion}});
        }
        // Taken after the other workstation's change, because that state is the one to be
        // preserved. P1 stands at 15 after the first case (10 + 5), at 15 again after the void of
        // the second, and at 19 with the posted receipt of the third.
        const Dinero antes = existencia("Existencia", "P1");
        const QVariant total =
            cx().valor(QStringLiteral("SELECT TotalGeneral FROM Transacciones WHERE IdTransaccion = :t"),
                       {{"t", g.IdTransaccion}});
        std::vector<Fila> mias = lineas;
        // The quantity differs from both the original 4 and the other's 5, so a save that slipped
        // through would move the stock and be noticed.
        mias[0].insert(QStringLiteral("Cantidad"), v(Dinero(2)));
        const auto r = recibo().grabar(h, mias, {}, trabajo, g.IdTransaccion, {});
        EXPECT_EQ(r.rechazo, QString::fromUtf8(caso.mensaje));
        EXPECT_EQ(existencia("Existencia", "P1"), antes);
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT TotalGeneral FROM Transacciones WHERE IdTransaccion = :t"),
                             {{"t", g.IdTransaccion}}),
                  total);
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

// A void weighs the receipt as it was found before its question: one modified at another
// workstation meanwhile is refused, and its stock, payable and header stay as that one left them.
TEST_P(GrabarRecibo, UnaAnulacionDeUnReciboCambiadoDesdeSuBusquedaNoEscribe) {
    ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    const Fila h = cabecera("01", "A010010010100000014");
    const std::vector<Fila> lineas{linea("P1", 4, "Unidad", 1, "6")};
    const auto g = grabar(h, lineas);
    ASSERT_TRUE(g.rechazo.isEmpty()) << g.rechazo.toStdString();
    // 9 is the goods receipt's IdDocumento. The id of a transaction does not travel alone:
    // company, branch and document are part of its key.
    const ClaveDocumento clave{fiscal_.IdCompania, fiscal_.IdSucursal, 9, g.IdTransaccion};
    // The mark stands for the receipt as it was when the user found it. It is read before the
    // other workstation's edit, which makes it out of date by the time of the void.
    const auto marca = EstadoDeDocumento(cx(), TablaConEstado::transacciones()).marca(clave);
    ASSERT_TRUE(marca);
    std::vector<Fila> suyas = lineas;
    suyas[0].insert(QStringLiteral("Cantidad"), v(Dinero(5)));
    const int suyo = FilasDeTrabajo(*otra, fiscal_).cargarDocumento(9, g.IdTransaccion);
    ASSERT_TRUE(recibo(otra.get()).grabar(h, suyas, {}, suyo, g.IdTransaccion, {}).rechazo.isEmpty());

    const Dinero antes = existencia("Existencia", "P1");
    // Reads the whole header, so that a partial write by the refused void shows up in whichever
    // column it touched.
    const auto cabeceraAntes = cx().primeraFila(QStringLiteral("SELECT * FROM Transacciones WHERE IdTransaccion = :t"),
                                                {{"t", g.IdTransaccion}});
    // valor() returns a single value, so amount and status are joined into one text; a change of
    // either makes the two readings differ.
    const QVariant cxp =
        cx().valor(QStringLiteral("SELECT CAST(SUM(Monto) AS VARCHAR(40)) || Status FROM CxpTransacciones WHERE "
                                  "IdTransaccionLink = :t GROUP BY Status ORDER BY Status"),
                   {{"t", g.IdTransaccion}});
    EXPECT_EQ(
        recibo().anular(g.IdTransaccion, marca),
        QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados."));
    EXPECT_EQ(existencia("Existencia", "P1"), antes);
    const auto cabeceraDespues = cx().primeraFila(
        QStringLiteral("SELECT * FROM Transacciones WHERE IdTransaccion = :t"), {{"t", g.IdTransaccion}});
    // Compared column by column so that a failure names the column that changed.
    for (int i = 0; i < cabeceraAntes->count(); ++i)
        EXPECT_EQ(cabeceraDespues->value(i), cabeceraAntes->value(i)) << cabeceraAntes->fieldName(i).toStdString();
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT CAST(SUM(Monto) AS VARCHAR(40)) || Status FROM CxpTransacciones WHERE "
                                        "IdTransaccionLink = :t GROUP BY Status ORDER BY Status"),
                         {{"t", g.IdTransaccion}}),
              cxp);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    // Found again, as it is now, the void goes through.
    EXPECT_EQ(recibo().anular(g.IdTransaccion, EstadoDeDocumento(cx(), TablaConEstado::transacciones()).marca(clave)),
              std::nullopt);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

TEST_P(GrabarRecibo, ElCostoSinFilaDeExistenciaYSinFactorDeUnidad) {
    // P1 has no stock row in warehouse 02: its costs still come in its purchase currency, with no
    // stock moved. A unit without factor changes no cost.
    Fila otroAlmacen = linea("P1", 2, "Unidad", 1, "7");
    // The fixture is expected to have no stock row for P1 here, so the line has nothing to add its
    // quantity to. The stock of warehouse 01 has to remain at 10.
    otroAlmacen.insert(QStringLiteral("IdAlmacen"), QStringLiteral("02"));
    // With a factor of 0 there is no way to bring 99 a package to a cost per base unit, so P3
    // keeps its FOB of 10 and still has no last cost.
    grabar(cabecera(), {otroAlmacen, linea("P3", 1, "Paquete", 0, "99")});
    EXPECT_EQ(producto("CostoUltimo", "P1"), Dinero(7));
    EXPECT_EQ(producto("FOB", "P1"), Dinero(7));
    EXPECT_EQ(existencia("Existencia", "P1"), Dinero(10));
    EXPECT_EQ(producto("FOB", "P3"), Dinero(10)) << "unchanged";
    EXPECT_EQ(producto("CostoUltimo", "P3"), Dinero());
}

// One product on two lines of one receipt averages as if the lines had come one after the other:
// the second line's stock before includes the first.
TEST_P(GrabarRecibo, DosLineasDelMismoProductoPromedianUnaTrasOtra) {
    struct Caso {
        const char *nombre;
        const char *existencia; // of P1 before, at an average of 4
        const char *promedio;
    } const casos[] = {
        // (10 x 4 + 10 x 6 + 20 x 9) / 40
        {"con existencia", "10", "7"},
        // (10 x 6 + 20 x 9) / 30
        {"sin existencia", "0", "8"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The cases share one database, so stock and average are set back here; otherwise the
        // second case would start from the 40 units the first one left.
        cx().modificar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = :e WHERE IdProducto = 'P1'"),
                       {{"e", v(d(c.existencia))}});
        cx().modificar(QStringLiteral("UPDATE Productos SET CostoPromedio = 4 WHERE IdProducto = 'P1'"));
        grabar(cabecera(), {linea("P1", 10, "Unidad", 1, "6"), linea("P1", 20, "Unidad", 1, "9")});
        EXPECT_EQ(producto("CostoPromedio", "P1"), d(c.promedio));
        // The last cost is that of the last line, with no averaging.
        EXPECT_EQ(producto("CostoUltimo", "P1"), Dinero(9));
    }
}

namespace {

// One step of an average-cost case: a receipt, the edit or the void of the case's receipt number
// `recibo` (from 0), or goods taken out by an exit adjustment.
enum class Paso { Recibe, Edita, Anula, Sale };
// The warehouse defaults to 01 so that most cases can give just quantity and cost; a case that
// wants stock spread over two warehouses names the other.
struct LineaDeCosto {
    int cantidad;
    const char *costo; // a unit, in the receipt's currency
    const char *almacen = "01";
};
struct PasoDeCosto {
    Paso paso;
    // An index into the receipts of the case in the order they were saved, and not a receipt's id.
    // It matters for Edita and Anula; Recibe and Sale ignore it.
    int recibo;
    const char *moneda; // of the receipt: RD, or US at 0.02 to the peso
    std::vector<LineaDeCosto> lineas;
    const char *promedio;         // CostoPromedio after the step, in the product's purchase currency
    const char *ultimo = nullptr; // CostoUltimo after it, when the case looks at it
};

} // namespace

// The average cost over the product's stock through receipts, edits and voids, worked by hand.
// An edit takes its stored lines out at their cost and puts the new ones in; a void takes them
// out; several lines of one product count together; the average is kept in the purchase currency
// while the company keeps CostoUltimo in its own.
TEST_P(GrabarRecibo, ElCostoPromedioAlRecibirEditarYAnular) {
    // The rate is dollars per peso: 5,000 pesos x 0.02 = 100 dollars, and 120 dollars / 0.02 =
    // 6,000 pesos.
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    // Makes CostoUltimo stay in the company's currency while CostoPromedio follows the product's
    // purchase currency. The case with two currencies relies on the difference: after its first
    // receipt the average is 100 and the last cost 5000.
    fiscal_.CostoEnMonedaBase = true;
    struct Caso {
        const char *nombre;
        const char *monedaDeCompra;
        std::vector<PasoDeCosto> pasos;
    } const casos[] = {
        {"editar el costo y la cantidad",
         "RD",
         {
             {Paso::Recibe, 0, "RD", {{10, "100"}}, "100"}, // no stock before: the cost itself
             {Paso::Edita, 0, "RD", {{10, "10"}}, "10"},    // 10 @ 100 out leaves nothing; 10 @ 10 in
             {Paso::Edita, 0, "RD", {{20, "50"}}, "50"},    // 10 @ 10 out leaves nothing; 20 @ 50 in
         }},
        {"anular saca el recibo",
         "RD",
         {
             {Paso::Recibe, 0, "RD", {{10, "100"}}, "100"},
             {Paso::Recibe, 0, "RD", {{10, "40"}}, "70"}, // (10 x 100 + 10 x 40) / 20
             {Paso::Anula, 0, "RD", {}, "40"},            // (20 x 70 - 10 x 100) / 10
             {Paso::Edita, 1, "RD", {{10, "40"}}, "40"},  // the same lines out and in: nothing moves
         }},
        {"varias lineas de un producto",
         "RD",
         {
             {Paso::Recibe, 0, "RD", {{10, "5"}}, "5"},
             // (10 x 5 + 10 x 10 + 20 x 20) / 40 = 550 / 40
             {Paso::Recibe, 0, "RD", {{10, "10"}, {20, "20", "02"}}, "13.75"},
             // The line of warehouse 02 removed: (40 x 13.75 - 10 x 10 - 20 x 20 + 10 x 10) / 20 = 150 / 20
             {Paso::Edita, 1, "RD", {{10, "10"}}, "7.5"},
             {Paso::Anula, 1, "RD", {}, "5"}, // (20 x 7.5 - 10 x 10) / 10
         }},
        {"dos monedas",
         "US",
         {
             // 5,000 pesos are 100 dollars; CostoUltimo stays in pesos.
             {Paso::Recibe, 0, "RD", {{10, "5000"}}, "100", "5000"},
             // (10 x 100 + 10 x 120) / 20; 120 dollars are 6,000 pesos.
             {Paso::Recibe, 0, "US", {{10, "120"}}, "110", "6000"},
             // (20 x 110 - 10 x 100) / 10; the last cost stays.
             {Paso::Anula, 0, "RD", {}, "120", "6000"},
         }},
        {"queda menos de lo que sale",
         "RD",
         {
             {Paso::Recibe, 0, "RD", {{10, "100"}}, "100"},
             {Paso::Sale, 0, "RD", {{8, "0"}}, "100"},
             {Paso::Anula, 0, "RD", {}, "100"},           // 2 left of the 10 taken out: nothing to value
             {Paso::Recibe, 0, "RD", {{10, "30"}}, "30"}, // on -8: the cost itself
         }},
        {"el valor que queda no baja de cero",
         "RD",
         {
             {Paso::Recibe, 0, "RD", {{10, "10"}}, "10"},
             {Paso::Recibe, 0, "RD", {{10, "100"}}, "55"},
             {Paso::Sale, 0, "RD", {{9, "0"}}, "55"},
             {Paso::Anula, 1, "RD", {}, "55"}, // 11 x 55 - 10 x 100 < 0: the unit left keeps 55
         }},
    };
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Each case gets a product of its own, C1, C2 and so on, so the stock and average one case
        // leaves behind do not enter the next.
        const QByteArray codigo = QStringLiteral("C%1").arg(++n).toLatin1();
        agregarProductosDeCompra(cx(), {{codigo.constData(), "Costo", "Unidad", 1, "0", nullptr, nullptr, true, "0"}});
        cx().modificar(QStringLiteral("UPDATE Productos SET IdMonedaDeCompra = :m WHERE IdProducto = :p"),
                       {{"m", QString::fromLatin1(c.monedaDeCompra)}, {"p", QString::fromLatin1(codigo)}});
        // A line in a warehouse without a stock row changes costs but moves no stock, as the test
        // on P1 in warehouse 02 shows. The case with lines in both warehouses needs its 20 units
        // there to count, since the average weighs the stock of the product over all its
        // warehouses: 10 + 10 + 20 = 40.
        cx().modificar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                      "Existencia, Reserva, TrasOrden) VALUES (1, '02', :p, 0, 0, 0)"),
                       {{"p", QString::fromLatin1(codigo)}});
        // One per case, after the product's rows have been written by hand, so that it starts from
        // the state the case starts from.
        ComprobarInvariantes invariantes(cx());
        std::vector<int> recibos;
        int paso = 0;
        for (const PasoDeCosto &p : c.pasos) {
            SCOPED_TRACE(++paso);
            std::vector<Fila> lineas;
            for (const LineaDeCosto &l : p.lineas) {
                Fila f = linea(codigo.constData(), l.cantidad, "Unidad", 1, l.costo);
                f.insert(QStringLiteral("IdAlmacen"), QString::fromLatin1(l.almacen));
                lineas.push_back(f);
            }
            // Built for each step but used by receipts and edits only; a void needs just the id
            // and the exit adjustment has a header of its own.
            Fila h = cabecera();
            h.insert(QStringLiteral("IdMoneda"), QString::fromLatin1(p.moneda));
            // The comparison goes through string_view because comparing two char pointers would
            // compare addresses and not the text.
            h.insert(QStringLiteral("Tasa"), v(d(p.moneda == std::string_view("US") ? "0.02" : "1")));
            switch (p.paso) {
            case Paso::Recibe:
                // The position in `recibos` is what the steps refer to, so a receipt that is
                // voided later stays in the list and the indexes after it do not move.
                recibos.push_back(grabar(h, lineas).IdTransaccion);
                break;
            case Paso::Edita:
                EXPECT_EQ(grabar(h, lineas, {}, recibos.at(size_t(p.recibo))).rechazo, QString());
                break;
            case Paso::Anula:
                EXPECT_EQ(recibo().anular(recibos.at(size_t(p.recibo))), std::nullopt);
                break;
            // Goods leave by an exit adjustment, which lowers the stock without touching the
            // average. It is what brings a case to the point where less is left than a void has to
            // take out.
            case Paso::Sale: {
                Fila ajuste{{"IdMoneda", "RD"},           {"Tasa", v(Dinero(1))},
                            {"TasaL", v(Dinero(1))},      {"Fecha", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                            {"Referencia", "Venta"},      {"Comentario", ""},
                            {"TotalGeneral", v(Dinero())}};
                for (Fila &l : lineas)
                    l.insert(QStringLiteral("ConSerial"), false);
                // For an adjustment the number passed is the document's own id, chosen by the
                // caller, and the final false says that it is new. Receipts differ: they are given
                // a work number and return the id.
                const auto r = GrabacionDeAjuste(cx(), fiscal_, PoliticaDeAjuste::salida())
                                   .grabar(ajuste, lineas, 8000 + ++trabajos_, false);
                EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(r));
                break;
            }
            }
            // Looked at after each step and not only at the end, since a wrong average can be
            // hidden by a later step that starts over from zero stock.
            EXPECT_EQ(producto("CostoPromedio", codigo.constData()), d(p.promedio));
            if (p.ultimo) { EXPECT_EQ(producto("CostoUltimo", codigo.constData()), d(p.ultimo)); }
        }
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// A line leaves the average at the cost it entered with, whatever the rate did meanwhile: 10 on
// hand at RD 400; 10 at US 10 with the dollar at 0.02 (500 pesos) give 450; the dollar moves to
// 0.025. The void leaves 400 (not 500); an edit to 20 units at today's 400 leaves 400 (not 433.3333).
// The same for a goods receipt and an entry adjustment.
TEST_P(GrabarRecibo, UnaLineaSaleDelPromedioAlCostoConQueEntroAunqueLaTasaCambie) {
    enum class Documento { Recibo, Entrada };
    // EditaSinCosto is an ordinary edit of a line whose CostoDelPromedio has been blanked first,
    // so the cost it entered with has to be worked out again from the rate stored in its document.
    enum class Accion { Anula, Edita, EditaSinCosto };
    struct Caso {
        Documento documento;
        Accion accion;
        const char *promedio;
    } const casos[] = {
        {Documento::Recibo, Accion::Anula, "400"},
        {Documento::Recibo, Accion::Edita, "400"},
        {Documento::Entrada, Accion::Anula, "400"},
        {Documento::Entrada, Accion::Edita, "400"},
        // A line saved before its cost was kept leaves at the rate its document stored.
        {Documento::Recibo, Accion::EditaSinCosto, "400"},
        {Documento::Entrada, Accion::EditaSinCosto, "400"},
    };
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    int n = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(n);
        // Each case ends with the dollar at 0.025, so the rate goes back to 0.02 before the next
        // one receives anything.
        cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.02 WHERE IdMoneda = 'US'"));
        const QByteArray codigo = QStringLiteral("T%1").arg(++n).toLatin1();
        const QString nombre = QString::fromLatin1(codigo);
        agregarProductosDeCompra(cx(), {{codigo.constData(), "Costo", "Unidad", 1, "0", nullptr, nullptr, true, "0"}});
        cx().modificar(QStringLiteral("UPDATE Productos SET IdMonedaDeCompra = 'RD' WHERE IdProducto = :p"),
                       {{"p", nombre}});
        ComprobarInvariantes invariantes(cx());
        grabar(cabecera(), {linea(codigo.constData(), 10, "Unidad", 1, "400")});
        ASSERT_EQ(producto("CostoPromedio", codigo.constData()), d("400"));
        // The rate is a parameter because an edit is saved with the rate of its day: 0.02 when the
        // goods come in, 0.025 when the document is changed.
        const auto enDolares = [&](double tasa) {
            Fila h = cabecera();
            h.insert(QStringLiteral("IdMoneda"), QStringLiteral("US"));
            h.insert(QStringLiteral("Tasa"), tasa);
            return h;
        };
        auto lineas = [&](int cantidad) {
            Fila l = linea(codigo.constData(), cantidad, "Unidad", 1, "10");
            l.insert(QStringLiteral("ConSerial"), false);
            return std::vector<Fila>{l};
        };
        GrabacionDeAjuste entrada(cx(), fiscal_, PoliticaDeAjuste::entrada());
        // The two kinds of document get their id in opposite ways. The receipt returns the one it
        // was given, while the adjustment takes 7000 + n from here, assigned inside the call, and
        // is edited or voided under it later.
        int id = 0;
        if (c.documento == Documento::Recibo)
            id = grabar(enDolares(0.02), lineas(10)).IdTransaccion;
        else
            ASSERT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(
                entrada.grabar(enDolares(0.02), lineas(10), id = 7000 + n, false)));
        // US 10 at 0.02 are 500 pesos: (10 x 400 + 10 x 500) / 20 = 450.
        EXPECT_EQ(producto("CostoPromedio", codigo.constData()), d("450"));
        // CostoDelPromedio is the cost, in the product's purchase currency, at which the line
        // entered the average. Without it the save falls back on US 10 / 0.02 = 500, the same
        // figure, using the rate kept with the document and not the one in Monedas.
        if (c.accion == Accion::EditaSinCosto)
            cx().modificar(QStringLiteral("UPDATE TransaccionesDetalle SET CostoDelPromedio = NULL WHERE "
                                          "IdTransaccion = :t AND IdProducto = :p"),
                           {{"t", id}, {"p", nombre}});
        // From here US 10 are worth 400 pesos. Taking the line out at that value would give (20 x
        // 450 - 10 x 400) / 10 = 500 on a void, which is the wrong result the expectations guard
        // against.
        cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.025 WHERE IdMoneda = 'US'"));
        if (c.accion == Accion::Anula) {
            if (c.documento == Documento::Recibo)
                EXPECT_EQ(recibo().anular(id), std::nullopt);
            else
                EXPECT_FALSE(entrada.anular(id));
        } else if (c.documento == Documento::Recibo) {
            // The line leaves at 500, which puts the 10 on hand back at 400; then 20 enter at 400:
            // (10 x 400 + 20 x 400) / 30 = 400. Leaving at today's 400 would have given 13,000 /
            // 30 = 433.3333.
            EXPECT_EQ(grabar(enDolares(0.025), lineas(20), {}, id).rechazo, QString());
        } else {
            EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(
                entrada.grabar(enDolares(0.025), lineas(20), id, true)));
        }
        EXPECT_EQ(producto("CostoPromedio", codigo.constData()), d(c.promedio));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// Saved again as it was loaded after the dollar moved, a line goes back into the average at the cost
// it entered with: 10 on hand of each of two products at RD 400; 10 of each at US 10 with the dollar
// at 0.02 give 450. At 0.025 the document saved again unchanged leaves both at 450 and each line's
// 500; with the second line changed to 20 units, that one follows today's rate (400 and 400) and the
// first keeps 450. The same for a goods receipt and an entry adjustment.
TEST_P(GrabarRecibo, UnaLineaGrabadaOtraVezSinCambiosVuelveAlPromedioAlCostoConQueEntro) {
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    for (const bool recibido : {true, false}) {
        SCOPED_TRACE(recibido ? "recibo" : "entrada");
        cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.02 WHERE IdMoneda = 'US'"));
        // Each round has its own pair of products. The first sorts before the second, which
        // matters to costos(): it reads by IdProducto and expects the untouched line first.
        const QByteArray a = recibido ? "RA" : "EA", b = recibido ? "RB" : "EB";
        for (const QByteArray &codigo : {a, b}) {
            agregarProductosDeCompra(cx(),
                                     {{codigo.constData(), "Costo", "Unidad", 1, "0", nullptr, nullptr, true, "0"}});
            cx().modificar(QStringLiteral("UPDATE Productos SET IdMonedaDeCompra = 'RD' WHERE IdProducto = :p"),
                           {{"p", QString::fromLatin1(codigo)}});
        }
        ComprobarInvariantes invariantes(cx());
        grabar(cabecera(),
               {linea(a.constData(), 10, "Unidad", 1, "400"), linea(b.constData(), 10, "Unidad", 1, "400")});
        Fila h = cabecera();
        h.insert(QStringLiteral("IdMoneda"), QStringLiteral("US"));
        // The header keeps 0.02 through the later saves, as a document loaded and saved again
        // does. The changed line still comes in at 400, so its new cost is taken from the rate in
        // Monedas and not from this one.
        h.insert(QStringLiteral("Tasa"), 0.02);
        // Only the second line varies. The first is the same in each save, so it shows whether
        // changing one line disturbs the cost of another.
        const auto lineas = [&](int segunda) {
            std::vector<Fila> r{linea(a.constData(), 10, "Unidad", 1, "10"),
                                linea(b.constData(), segunda, "Unidad", 1, "10")};
            for (Fila &l : r)
                l.insert(QStringLiteral("ConSerial"), false);
            return r;
        };
        GrabacionDeAjuste entrada(cx(), fiscal_, PoliticaDeAjuste::entrada());
        // Hides the difference between the two documents: a receipt is new when there is no id and
        // returns the one it got, an adjustment uses the fixed 7100 and is told by the last
        // argument whether it already exists.
        const auto guardar = [&](int segunda, std::optional<int> id) {
            if (recibido) return grabar(h, lineas(segunda), {}, id).IdTransaccion;
            const int t = id ? *id : 7100;
            EXPECT_TRUE(std::holds_alternative<GrabacionDeAjuste::Grabado>(
                entrada.grabar(h, lineas(segunda), t, id.has_value())));
            return t;
        };
        const int id = guardar(10, std::nullopt);
        // Looks the lines up by document and product and not by their own ids, since an edit gives
        // the lines new ids.
        const auto costos = [&] {
            QStringList r;
            cx().recorrer(QStringLiteral("SELECT CostoDelPromedio FROM TransaccionesDetalle WHERE IdTransaccion = :t "
                                         "AND IdProducto IN (:a, :b) ORDER BY IdProducto"),
                          {{"t", id}, {"a", QString::fromLatin1(a)}, {"b", QString::fromLatin1(b)}},
                          [&r](const QSqlQuery &q) { r << Dinero::desdeVariant(q.value(0)).aTexto(4); });
            return r;
        };
        ASSERT_EQ(producto("CostoPromedio", a.constData()), d("450"));
        ASSERT_EQ(costos(), (QStringList{"500.0000", "500.0000"}));
        cx().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 0.025 WHERE IdMoneda = 'US'"));
        // Nothing changed, so each line leaves at 500 and returns at 500, and the averages stay at
        // 450. Returning at today's 400 would give (10 x 400 + 10 x 400) / 20 = 400.
        guardar(10, id);
        EXPECT_EQ(producto("CostoPromedio", a.constData()), d("450"));
        EXPECT_EQ(producto("CostoPromedio", b.constData()), d("450"));
        EXPECT_EQ(costos(), (QStringList{"500.0000", "500.0000"}));
        // The second line leaves at 500, (20 x 450 - 10 x 500) / 10 = 400, and comes back as 20
        // units at today's 400, so its average becomes 400. The first one, unchanged, still
        // carries its 500.
        guardar(20, id);
        EXPECT_EQ(producto("CostoPromedio", a.constData()), d("450"));
        EXPECT_EQ(producto("CostoPromedio", b.constData()), d("400"));
        EXPECT_EQ(costos(), (QStringList{"500.0000", "400.0000"}));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// More lines than one statement inserts: every line stored in its order with its own id, and moved.
TEST_P(GrabarRecibo, CientoCincuentaLineasSeGuardanEnSuOrden) {
    std::vector<Fila> lineas;
    // The products alternate so that two lines swapped, or a batch stored out of its turn, would
    // show in the list read back.
    for (int i = 0; i < 150; ++i)
        lineas.push_back(i % 2 ? linea("P3", 1, "Caja", 12, "120") : linea("P1", 1, "Unidad", 1, "6"));
    const auto g = grabar(cabecera(), lineas);
    std::vector<std::pair<int, QString>> guardadas;
    cx().recorrer(QStringLiteral("SELECT IdTransaccionDetalle, IdProducto FROM TransaccionesDetalle WHERE IdDocumento "
                                 "= 9 AND IdTransaccion = :t ORDER BY IdTransaccionDetalle"),
                  {{"t", g.IdTransaccion}},
                  [&](const QSqlQuery &q) { guardadas.emplace_back(q.value(0).toInt(), q.value(1).toString()); });
    ASSERT_EQ(guardadas.size(), lineas.size());
    for (int i = 0; i < int(guardadas.size()); ++i) {
        // Ids are compared with the first one because where the numbering starts does not matter;
        // what matters is that they run without gaps in the order of the lines.
        EXPECT_EQ(guardadas[i].first, guardadas[0].first + i);
        EXPECT_EQ(guardadas[i].second, i % 2 ? QStringLiteral("P3") : QStringLiteral("P1"));
    }
    // 75 lines of each product: P1 has 10 + 75 = 85 and P3 has 75 boxes x 12 = 900.
    EXPECT_EQ(existencia("Existencia", "P1"), Dinero(85));
    EXPECT_EQ(existencia("Existencia", "P3"), Dinero(900));
    EXPECT_EQ(producto("FOB", "P3"), Dinero(10));
}

TEST_P(GrabarRecibo, LaModificacionConservaNumeroNcfYFechaDeCompra) {
    ComprobarInvariantes invariantes(cx());
    Fila h = conOrden(cabecera());
    const std::vector<Fila> lineas{deOrden(linea("P1", 4, "Unidad", 1, "6"), 1),
                                   deOrden(linea("P3", 1, "Caja", 12, "120"), 3)};
    const auto g = grabar(h, lineas);
    const Dinero promedio = producto("CostoPromedio", "P1");
    // Read again on each call, so that the ids before and after the edit can be compared.
    const auto ids = [this, &g] {
        std::set<int> s;
        cx().recorrer(QStringLiteral("SELECT IdTransaccionDetalle FROM TransaccionesDetalle WHERE IdDocumento = 9 AND "
                                     "IdTransaccion = :t"),
                      {{"t", g.IdTransaccion}}, [&s](const QSqlQuery &q) { s.insert(q.value(0).toInt()); });
        return s;
    };
    const std::set<int> antes = ids();
    // An unchanged edit with another invoice date and type: the number, the NCF, the last
    // purchase date, stock, the order and the average stay.
    h.insert(QStringLiteral("FechaFactura"), QDateTime(QDate(2026, 4, 1), QTime(0, 0)));
    // On a new receipt type 11 would draw an NCF from the sequence. On an edit the one already
    // stored has to survive the change of type.
    h.insert(QStringLiteral("TipoCF"), QStringLiteral("11"));
    const auto e = grabar(h, lineas, {}, g.IdTransaccion);
    EXPECT_EQ(e.Numero, g.Numero);
    EXPECT_EQ(e.NCF, QStringLiteral("A010010010100000001"));
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT NCF FROM Transacciones WHERE IdTransaccion = :t"), {{"t", g.IdTransaccion}})
            .toString(),
        QStringLiteral("A010010010100000001"));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT FechaUltCompra FROM Productos WHERE IdProducto = 'P1'")).toDate(),
              QDate(2026, 3, 1));
    EXPECT_EQ(producto("CostoPromedio", "P1"), promedio);
    // Taken out and put back, the four units count once: stock 10 + 4 = 14, on order 6 - 4 = 2,
    // received 4 + 4 = 8.
    EXPECT_EQ(existencia("Existencia", "P1"), Dinero(14));
    EXPECT_EQ(existencia("TrasOrden", "P1"), Dinero(2));
    EXPECT_EQ(recibido(1), Dinero(8));
    const std::set<int> despues = ids();
    ASSERT_EQ(despues.size(), 2u);
    // An edit stores its lines anew, so code must not hold on to an IdTransaccionDetalle across a
    // save.
    for (int id : despues)
        EXPECT_FALSE(antes.count(id)) << "line ids are new on every edit";
    // Two more units at the same cost: the average moves by the two alone.
    std::vector<Fila> mas = lineas;
    mas[0].insert(QStringLiteral("Cantidad"), v(Dinero(6)));
    // The edit raises the line from 4 to 6 units: stock becomes 16 and the received quantity 4 + 6
    // = 10, which completes the order's line.
    grabar(h, mas, {}, g.IdTransaccion);
    EXPECT_EQ(existencia("Existencia", "P1"), Dinero(16));
    EXPECT_EQ(recibido(1), Dinero(10));
    // The expected value comes from the same function the cost procedure is tested with, because
    // the average of 64 / 14 is not exact and rounding has to fall the same way on both sides. In
    // round figures it is (64 + 12) / 16 = 4.75.
    EXPECT_EQ(producto("CostoPromedio", "P1"), db::costoPromedio(Dinero(14), promedio, Dinero(2), Dinero(6)));
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

namespace {

// What one receipt of a workstation brought: P1 in units, P3 in boxes of 12.
struct DeEstacion {
    int Numero = 0, IdTransaccion = 0;
    QString NCF;
    int unidadesP1 = 0, cajasP3 = 0;
};

// A workstation's receipts against order 3, at random, each reported as it commits.
void recibirEnEstacion(db::Conexion &c, const Sesion &fiscal, int e, int recibos,
                       const std::function<void(const DeEstacion &)> &hecho) {
    // The seed depends on the workstation's number alone, so each one has its own sequence and a
    // failing run can be repeated with the same quantities.
    std::mt19937 azar(unsigned(e * 7919 + 1));
    for (int i = 0; i < recibos; ++i) {
        // At most 5 units of P1 and 3 boxes of P3 for each receipt. With 8 workstations of 4
        // receipts that is up to 160 units and 96 boxes, inside the 1000 and 100 of order 3.
        // Raising the number of workstations, receipts or boxes means enlarging that order.
        const int a = int(azar() % 5) + 1, b = int(azar() % 3) + 1;
        // Half the lines in boxes, half in units of the box's product.
        const bool enUnidades = azar() % 2 == 0;
        // Type 11 with no typed NCF makes each receipt draw its number from the shared sequence,
        // which is one of the things the workstations compete for. The work numbers do not overlap
        // between workstations while each makes fewer than 100 receipts.
        const auto g =
            GrabacionDeRecibo(c, fiscal).grabar(conOrden(cabecera("11", ""), 3),
                                                {deOrden(linea("P1", a, "Unidad", 1, "6"), 11, 3),
                                                 enUnidades ? deOrden(linea("P3", b * 12, "Unidad", 1, "10"), 12, 3)
                                                            : deOrden(linea("P3", b, "Caja", 12, "120"), 12, 3)},
                                                {}, 5000 + e * 100 + i, std::nullopt, {});
        // Called once grabar() has returned. When the workstations are threads it runs in their
        // threads, so the callback has to do its own locking.
        hecho({g.Numero, g.IdTransaccion, g.NCF, a, b});
    }
}

// What a workstation of the mix below did: receipts saved, edited and voided, supplier payments
// saved, and what was refused (a receipt with payments of others, a payment over a balance).
struct ResumenDeMezcla {
    int recibos = 0, ediciones = 0, anulaciones = 0, pagos = 0, rechazos = 0;
};

// A workstation's random steps over supplier S1: credit receipts of P1 saved, edited and voided,
// and supplier payments applied oldest first to whatever of S1 is open at that moment.
ResumenDeMezcla mezclarEnEstacion(db::Conexion &c, const Sesion &fiscal, int e, int pasos) {
    // Seeded by workstation for a repeatable choice of steps. What is refused can still vary from
    // run to run, since it depends on how the workstations interleave.
    std::mt19937 azar(unsigned(e * 104729 + 3));
    // The live receipts of this workstation. Edits and voids pick from these alone, so no two
    // workstations change the same receipt and the one refusal they can meet is that of a payment
    // applied by someone.
    std::vector<int> mios;
    ResumenDeMezcla r;
    const auto recibo = [&](int unidades, std::optional<int> guardado, int paso) {
        Fila h = cabecera("11", "");
        // The total matches the line, units x 100, because the closing assertions of the test
        // compare each payable with the total of its receipt.
        h.insert(QStringLiteral("TotalGeneral"), v(Dinero(unidades * 100)));
        return GrabacionDeRecibo(c, fiscal).grabar(h, {linea("P1", unidades, "Unidad", 1, "100")}, {},
                                                   7000 + e * 100 + paso, guardado, {});
    };
    for (int i = 0; i < pasos; ++i) {
        const int paso = int(azar() % 4);
        const int unidades = int(azar() % 3) + 1;
        // With no receipt of its own yet there is nothing to edit, void or pay for, so the first
        // step of a workstation always saves one.
        if (paso == 0 || mios.empty()) {
            const auto g = recibo(unidades, std::nullopt, i);
            // A new receipt cannot collide with a payment, so any refusal here is an error and is
            // thrown up to the test.
            if (!g.rechazo.isEmpty()) throw std::runtime_error(g.rechazo.toStdString());
            mios.push_back(g.IdTransaccion);
            ++r.recibos;
        } else if (paso == 1) {
            const auto g = recibo(unidades, mios[azar() % mios.size()], i);
            // Either way the step is counted. A refusal for applied payments is part of the mix;
            // any other text is an error.
            ++(g.rechazo.isEmpty() ? r.ediciones : r.rechazos);
            if (!g.rechazo.isEmpty() && g.rechazo != mensajeConAplicaciones())
                throw std::runtime_error(g.rechazo.toStdString());
        } else if (paso == 2) {
            const size_t k = azar() % mios.size();
            // A value here is the reason for the refusal and no value means the receipt is void.
            if (const auto rechazo = GrabacionDeRecibo(c, fiscal).anular(mios[k])) {
                if (*rechazo != mensajeConAplicaciones()) throw std::runtime_error(rechazo->toStdString());
                ++r.rechazos;
            } else {
                // Dropped from the list, since editing or voiding a void receipt would be refused
                // with another message and end the run as an error.
                mios.erase(mios.begin() + std::ptrdiff_t(k));
                ++r.anulaciones;
            }
        } else {
            DocumentoDeAplicacion pago(c, fiscal, perfilPagoASuplidor());
            pago.nuevo(QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
            // Other workstations may have paid or voided whatever was open, and then there is
            // nothing to apply; the step is skipped and counts neither as a payment nor as a
            // refusal.
            if (pago.listarAbiertos(QStringLiteral("S1")) == 0) continue;
            // Between 50 and 150 against receipts of 100 to 300, so payments often leave a balance
            // open, and an edit that lowers a receipt can meet one.
            pago.fijarMontoAPagar(Dinero(50 * unidades));
            pago.aplicarTodo();
            try {
                pago.grabarTodo();
                ++r.pagos;
            } catch (const BalanceInsuficiente &) { ++r.rechazos; }
        }
    }
    return r;
}

// Links enProcesos(), which sets it in the child's environment, with EstacionDeRecibos, which
// reads it. It holds three lines: the connection string, the number of the workstation and its
// work.
constexpr const char *variableDeEstacion = "VELMAR_ESTACION_DE_RECIBOS";

} // namespace

// The body of a child process of the tests below: idle unless started by one. Its work is a
// number of receipts, or "anular=<id>", the void of one receipt.
TEST(EstacionDeRecibos, Recibe) {
    const QStringList datos = qEnvironmentVariable(variableDeEstacion).split(u'\n');
    // An unset variable splits into a single empty text, so an ordinary run of the whole program
    // stops here and reports the test as skipped.
    if (datos.size() != 3) GTEST_SKIP() << "only as a workstation of another test";
    const auto cadena = db::interpretarCadenaConexion(datos[0]);
    ASSERT_TRUE(cadena);
    db::Conexion c(*cadena);
    ASSERT_TRUE(c.abrir());
    // A child shares nothing with the parent but the database, so it rebuilds the session the
    // fixture uses. Settings that a test changes in its own fiscal_ do not get here.
    Sesion fiscal = sesionDeCompras();
    conSerieFiscal(fiscal);
    if (datos[2].startsWith(u"mezcla=")) {
        // Both prefixes, "mezcla=" and "anular=", are seven characters long, which is the 7
        // skipped here and below.
        const ResumenDeMezcla r = mezclarEnEstacion(c, fiscal, datos[1].toInt(), datos[2].mid(7).toInt());
        // The parent reads these numbers by position, in the order of the fields of
        // ResumenDeMezcla; a change to either has to be made in both.
        std::printf("MEZCLA %d %d %d %d %d\n", r.recibos, r.ediciones, r.anulaciones, r.pagos, r.rechazos);
        return;
    }
    if (datos[2].startsWith(u"anular=")) {
        const bool anulado = !GrabacionDeRecibo(c, fiscal).anular(datos[2].mid(7).toInt());
        std::printf("ANULADO %d\n", anulado ? 1 : 0);
        return;
    }
    // With no prefix the third line is the number of receipts to make.
    recibirEnEstacion(c, fiscal, datos[1].toInt(), datos[2].toInt(), [](const DeEstacion &r) {
        // Six words separated by single spaces. The parent drops a line that does not split into
        // exactly six.
        std::printf("RECIBIDO %d %d %s %d %d\n", r.Numero, r.IdTransaccion, qPrintable(r.NCF), r.unidadesP1, r.cajasP3);
        // Output to a pipe is held back in a buffer; flushing after each receipt keeps what was
        // already committed visible even if the child fails later.
        std::fflush(stdout);
    });
}

namespace {
// `estaciones` child processes of this program on the fixture's database, each doing `trabajo`;
// the lines they wrote, split at the spaces.
std::vector<QList<QByteArray>> enProcesos(const BaseDePrueba &base, int estaciones, const QString &trabajo) {
    // Held by pointer because a QProcess can be neither copied nor moved into the vector.
    std::vector<std::unique_ptr<QProcess>> hijos;
    for (int e = 0; e < estaciones; ++e) {
        auto p = std::make_unique<QProcess>();
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        // Set in a copy of the environment meant for the child. Setting it in this process would
        // wake up EstacionDeRecibos in the parent too.
        entorno.insert(QLatin1String(variableDeEstacion),
                       QStringList{base.cadenaConexion(), QString::number(e), trabajo}.join(u'\n'));
        p->setProcessEnvironment(entorno);
        // Starts this same program with a filter that leaves a single test. The waiting is in a
        // second loop: waiting here would run the workstations one after the other and there would
        // be no competition.
        p->start(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=EstacionDeRecibos.Recibe")});
        hijos.push_back(std::move(p));
    }
    std::vector<QList<QByteArray>> renglones;
    for (auto &p : hijos) {
        const pruebas::FinDeHijo fin = pruebas::esperarHijo(*p, 120000);
        const QByteArray salida = p->readAllStandardOutput();
        // What the child wrote goes into the failure message, since its own assertion failures are
        // visible nowhere else.
        EXPECT_TRUE(fin.bien()) << salida.toStdString();
        // Googletest prints its own lines on the same output, so only the three known reports are
        // kept. They come grouped by child and not in the order in which the receipts were
        // committed.
        for (const QByteArray &renglon : salida.split('\n'))
            if (renglon.startsWith("RECIBIDO ") || renglon.startsWith("ANULADO ") || renglon.startsWith("MEZCLA "))
                renglones.push_back(renglon.trimmed().split(' '));
    }
    return renglones;
}
} // namespace

// Eight connections on PostgreSQL; on SQLite, whose writers are processes in practice, four
// processes of their own.
TEST_P(GrabarRecibo, VariasEstacionesRecibenLasMismasOrdenesYProductos) {
    const bool procesos = GetParam() == db::Motor::SQLite;
    const int estaciones = procesos ? 4 : 8;
    const int porEstacion = 4;
    // Order 3, large enough that no receipt takes more than it has pending.
    cx().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, Status, "
                                 "IdContacto, IdMoneda, Tasa) VALUES (1, 1, 11, 3, 59, 'A', 'S1', 'RD', 1)"));
    cx().ejecutar(QStringLiteral(
        "INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, IdAlmacen, "
        "IdProducto, Cantidad, IdProductoUnidad, Unidad, rCantidad, rUnidad) VALUES (1, 1, 11, 3, 11, '01', 'P1', "
        "1000, 'Unidad', 1, 0, 0), (1, 1, 11, 3, 12, '01', 'P3', 100, 'Caja', 12, 0, 0)"));
    // The order was written by hand and not through its class, so what it has pending is added by
    // hand too: 1000 units of P1 and 100 boxes x 12 = 1200 of P3. This has to be done before the
    // invariants are first taken below.
    cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET TrasOrden = TrasOrden + CASE WHEN IdProducto = "
                                 "'P1' THEN 1000 ELSE 1200 END"));
    ComprobarInvariantes invariantes(cx());
    const Dinero inicialP1 = existencia("Existencia", "P1"), inicialP3 = existencia("Existencia", "P3");
    std::mutex m;
    // Sets, so that a number, id or NCF given to two receipts is kept once and leaves the size
    // below the number of receipts.
    std::set<int> numeros, ids;
    std::set<QString> ncfs;
    Dinero totalP1, totalP3, orden1, orden3;
    int recibos = 0;
    // Called from several threads at once when the workstations are connections, hence the lock.
    // With child processes it is called from one thread, after they have ended.
    const auto contar = [&](const DeEstacion &r) {
        std::lock_guard<std::mutex> l(m);
        ++recibos;
        numeros.insert(r.Numero);
        ids.insert(r.IdTransaccion);
        ncfs.insert(r.NCF);
        totalP1 += Dinero(r.unidadesP1);
        // Boxes are turned into base units here, the unit in which both the stock and the order's
        // received quantity are kept.
        totalP3 += Dinero(r.cajasP3 * 12);
        orden1 += Dinero(r.unidadesP1);
        orden3 += Dinero(r.cajasP3 * 12);
    };
    if (procesos) {
        for (const QList<QByteArray> &c : enProcesos(base(), estaciones, QString::number(porEstacion)))
            if (c.size() == 6 && c[0] == "RECIBIDO")
                contar({c[1].toInt(), c[2].toInt(), QString::fromLatin1(c[3]), c[4].toInt(), c[5].toInt()});
    } else {
        const auto errores = enEstaciones(
            base(), estaciones, [&](int e, db::Conexion &c) { recibirEnEstacion(c, fiscal_, e, porEstacion, contar); });
        ASSERT_TRUE(errores.empty()) << errores.front();
    }
    const int total = estaciones * porEstacion;
    // The count comes first and stops the test: with receipts missing, the comparisons below would
    // fail for that reason and say nothing about the numbering or the stock.
    ASSERT_EQ(recibos, total);
    EXPECT_EQ(int(numeros.size()), total);
    EXPECT_EQ(int(ids.size()), total);
    EXPECT_EQ(int(ncfs.size()), total);
    // If two workstations read the same stock and each wrote back its own sum, one receipt would
    // be lost and this total would fall short.
    EXPECT_EQ(existencia("Existencia", "P1"), inicialP1 + totalP1);
    EXPECT_EQ(existencia("Existencia", "P3"), inicialP3 + totalP3);
    const auto deLaOrden3 = [this](int detalle) {
        return leer(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = 3 AND IdOrdenDetalle = :l"),
                    {{"l", detalle}});
    };
    EXPECT_EQ(deLaOrden3(11), orden1);
    EXPECT_EQ(deLaOrden3(12), orden3) << "base units, whatever unit each receipt used";
    EXPECT_EQ(leer(QStringLiteral("SELECT SUM(Cantidad) FROM TransaccionesDetalle WHERE IdDocumento = 9 AND "
                                  "IdProducto = 'P1'")),
              totalP1);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

namespace {

// A payable or payment of the receipt as the tests compare it.
QString fila(db::Conexion &c, const QString &donde, const db::Parametros &p) {
    QStringList r;
    c.recorrer(QStringLiteral("SELECT IdDocumento, IdSuplidor, IdMoneda, Monto, TotalPagado, Status, EsLiquidacion, "
                              "Fecha, FechaVencimiento FROM CxpTransacciones WHERE %1 ORDER BY IdCxpTransaccion")
                   .arg(donde),
               p, [&r](const QSqlQuery &q) {
                   r << QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9")
                            .arg(q.value(0).toInt())
                            .arg(q.value(1).toString(), q.value(2).toString(),
                                 Dinero::desdeVariant(q.value(3)).aTexto(2), Dinero::desdeVariant(q.value(4)).aTexto(2),
                                 q.value(5).toString())
                            .arg(q.value(6).toInt())
                            .arg(q.value(7).toDate().toString(Qt::ISODate), q.value(8).toDate().toString(Qt::ISODate));
               });
    return r.join(QStringLiteral(" | "));
}

// An expense line with a quantity of 1, so its value and its total are the same. Supplier,
// currency and term are what the save groups by.
Fila gasto(int id, const char *suplidor, const char *moneda, const char *termino, const char *total) {
    return {{"IdLiquidacion", id},
            {"IdSuplidor", QString::fromLatin1(suplidor)},
            {"SuplidorNombre", QString::fromLatin1(suplidor)},
            {"IdMoneda", QString::fromLatin1(moneda)},
            {"IdTermino", QString::fromLatin1(termino)},
            {"IdLiquidacionGasto", "Flete"},
            {"Cantidad", v(Dinero(1))},
            {"Valor", v(d(total))},
            {"Total", v(d(total))}};
}

} // namespace

// The supplier's payable on the invoice date and term, and on a cash term the automatic payment
// applied to it.
TEST_P(GrabarRecibo, LaCuentaPorPagarDelSuplidorYSuPagoAutomatico) {
    struct Caso {
        const char *termino, *pagado;
        const char *cxp, *pagos, *aplicacion;
    } const casos[] = {
        {"CREDITO", "0", "9 S1 RD 800.00 0.00 A 0 2026-03-10 2026-04-09", "", ""},
        {"CONTADO", "500", "9 S1 RD 800.00 500.00 A 0 2026-03-10 2026-03-10", "10 S1 RD 500.00 500.00 A 0 2026-03-10 ",
         "800.00 500.00 500.00"},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.termino);
        Fila h = cabecera();
        h.insert(QStringLiteral("IdTermino"), QString::fromLatin1(c.termino));
        h.insert(QStringLiteral("FechaFactura"), QDateTime(QDate(2026, 3, 10), QTime(0, 0)));
        h.insert(QStringLiteral("TotalGeneral"), v(Dinero(800)));
        h.insert(QStringLiteral("MontoAPagar"), v(d(c.pagado)));
        const auto g = grabar(h, {linea("P1", 1, "Unidad", 1, "800")});
        const db::Parametros p{{"t", g.IdTransaccion}};
        EXPECT_EQ(fila(cx(), QStringLiteral("IdDocumento = 9 AND IdTransaccionLink = :t"), p), QLatin1String(c.cxp));
        EXPECT_EQ(fila(cx(), QStringLiteral("IdDocumento = 10 AND IdTransaccionLink = :t"), p), QLatin1String(c.pagos));
        QStringList aplicaciones;
        // The application rows belong to the payment, so they are reached through the payment's
        // link to the receipt; on the credit term there is no payment and the list stays empty.
        cx().recorrer(QStringLiteral("SELECT A.Balance, A.Aplicado, A.Saldo FROM CxpTransaccionesDetalle A JOIN "
                                     "CxpTransacciones P ON P.IdCompania = A.IdCompania AND P.IdSucursal = "
                                     "A.IdSucursal AND P.IdCxpTransaccion = A.IdCxpTransaccion WHERE "
                                     "P.IdTransaccionLink = :t"),
                      p, [&aplicaciones](const QSqlQuery &q) {
                          aplicaciones << Dinero::desdeVariant(q.value(0)).aTexto(2) + u' ' +
                                              Dinero::desdeVariant(q.value(1)).aTexto(2) + u' ' +
                                              Dinero::desdeVariant(q.value(2)).aTexto(2);
                      });
        EXPECT_EQ(aplicaciones.join(u'|'), QLatin1String(c.aplicacion));
    }
}

// The expense lines: one payable per supplier, currency and term, in the expense's currency; the
// supplier's own payable without them; on an edit the groups that are gone are voided.
TEST_P(GrabarRecibo, LasCuentasPorPagarDeLosGastos) {
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    cx().ejecutar(QStringLiteral(
        "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES (1, 'S2', "
        "'Fletes del Norte', 'LOCAL'), (1, 'S3', 'Aduanas y Seguros', 'LOCAL')"));
    // The supplier's own payable comes from these two fields: 1150 - 150 = 1000.
    Fila h = cabecera();
    h.insert(QStringLiteral("TotalGeneral"), v(Dinero(1150)));
    h.insert(QStringLiteral("TotalGastos"), v(Dinero(150)));
    const std::vector<Fila> lineas{linea("P1", 1, "Unidad", 1, "1150")};
    // The first two lines share supplier, currency and term and become one payable of 150. The
    // third differs in supplier and currency and gets its own, left at US 3 and not converted.
    const std::vector<Fila> gastos{gasto(1, "S2", "RD", "CREDITO", "100"), gasto(2, "S2", "RD", "CREDITO", "50"),
                                   gasto(3, "S3", "US", "CREDITO", "3")};
    const auto g = recibo().grabar(h, lineas, gastos, 981, std::nullopt, {});
    const db::Parametros p{{"t", g.IdTransaccion}};
    const QString delRecibo = QStringLiteral("IdDocumento = 9 AND IdTransaccionLink = :t");
    EXPECT_EQ(fila(cx(), delRecibo, p), QStringLiteral("9 S1 RD 1000.00 0.00 A 0 2026-03-01 2026-03-31 | "
                                                       "9 S2 RD 150.00 0.00 A 1 2026-03-01 2026-03-31 | "
                                                       "9 S3 US 3.00 0.00 A 1 2026-03-01 2026-03-31"));
    // The group to look for: supplier, currency, days of the term and amount. The search has to
    // find the payable that the save has just made for it.
    GrupoDeGastos grupo{QStringLiteral("S2"), QString(), QStringLiteral("RD"), QString(), 30, Dinero(150)};
    EXPECT_EQ(
        CxpDeRecibo(cx(), fiscal_).BuscarCxp(QStringLiteral("S2"), g.IdTransaccion, true, grupo),
        cx().valor(QStringLiteral("SELECT IdCxpTransaccion FROM CxpTransacciones WHERE IdSuplidor = 'S2'")).toInt());
    // With the same supplier and currency but another term it is a different group, and 0 is the
    // answer for none found.
    grupo.DiasVencimiento = 0;
    EXPECT_EQ(CxpDeRecibo(cx(), fiscal_).BuscarCxp(QStringLiteral("S2"), g.IdTransaccion, true, grupo), 0);

    // S3 removed on an edit: its payable is voided; then every expense line removed.
    recibo().grabar(h, lineas, {gastos[0], gastos[1]}, 982, g.IdTransaccion, {});
    // The payable of a group that is gone is not deleted: its row stays with amount 0 and status
    // N.
    EXPECT_EQ(fila(cx(), delRecibo + QStringLiteral(" AND IdSuplidor = 'S3'"), p),
              QStringLiteral("9 S3 US 0.00 0.00 N 1 2026-03-01 2026-03-31"));
    EXPECT_EQ(fila(cx(), delRecibo + QStringLiteral(" AND IdSuplidor = 'S2'"), p),
              QStringLiteral("9 S2 RD 150.00 0.00 A 1 2026-03-01 2026-03-31"));
    recibo().grabar(h, lineas, {}, 983, g.IdTransaccion, {});
    EXPECT_EQ(fila(cx(), delRecibo + QStringLiteral(" AND EsLiquidacion = 1 AND Status = 'A'"), p), QString());

    // With the order's payable kept by the company only the expenses raise payables.
    fiscal_.OrdenDeCompraEnCxc = true;
    const auto o = recibo().grabar(h, lineas, {gastos[0]}, 984, std::nullopt, {});
    EXPECT_EQ(fila(cx(), delRecibo, {{"t", o.IdTransaccion}}),
              QStringLiteral("9 S2 RD 100.00 0.00 A 1 2026-03-01 2026-03-31"));
}

// One expense supplier with groups in two currencies on the same term: each group keeps its own
// payable through an edit that changed nothing, at today's rate of its currency (the header's
// currency included, whatever rate the receipt was saved at).
TEST_P(GrabarRecibo, LosGastosDeUnSuplidorEnDosMonedasSobrevivenLaEdicion) {
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, TasaActual) VALUES (1, 'US', 0.02)"));
    cx().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                 "VALUES (1, 'S2', 'Fletes del Norte', 'LOCAL')"));
    Fila h = cabecera();
    h.insert(QStringLiteral("IdMoneda"), QStringLiteral("US"));
    // Deliberately different from the 0.02 in Monedas. The expense in dollars has to be stored at
    // 0.020, so the two rates can be told apart.
    h.insert(QStringLiteral("Tasa"), v(d("0.025")));
    h.insert(QStringLiteral("TotalGeneral"), v(Dinero(25)));
    const std::vector<Fila> lineas{linea("P1", 1, "Unidad", 1, "20")};
    const std::vector<Fila> gastos{gasto(1, "S2", "RD", "CREDITO", "100"), gasto(2, "S2", "US", "CREDITO", "3")};
    const auto g = recibo().grabar(h, lineas, gastos, 981, std::nullopt, {});
    const db::Parametros p{{"t", g.IdTransaccion}};
    const auto gastosVivos = [&] {
        QStringList r;
        cx().recorrer(QStringLiteral("SELECT IdMoneda, Monto, Tasa, Status FROM CxpTransacciones WHERE IdDocumento "
                                     "= 9 AND IdTransaccionLink = :t AND EsLiquidacion = 1 ORDER BY IdMoneda"),
                      p, [&r](const QSqlQuery &q) {
                          r << q.value(0).toString() + u' ' + Dinero::desdeVariant(q.value(1)).aTexto(2) + u' ' +
                                   Dinero::desdeVariant(q.value(2)).aTexto(3) + u' ' + q.value(3).toString();
                      });
        return r.join(QStringLiteral(" | "));
    };
    // Two live rows before and after the edit. Matching a group by supplier and term alone would
    // take one payable for the other, and one of the two would change its amount or be voided.
    const QString ambos = QStringLiteral("RD 100.00 1.000 A | US 3.00 0.020 A");
    EXPECT_EQ(gastosVivos(), ambos);
    recibo().grabar(h, lineas, gastos, 982, g.IdTransaccion, {});
    EXPECT_EQ(gastosVivos(), ambos);
}

// A receipt saved while the company kept no automatic payable gets none on an edit either.
TEST_P(GrabarRecibo, UnaEdicionSinCuentaDelSuplidorNoLaCrea) {
    // The receipt is first saved with the automatic payable turned off, and the setting goes back
    // before the edit, so the edit finds no payable although a new receipt would now get one.
    fiscal_.SinCxpAuto = true;
    const auto g = grabar(cabecera(), {linea("P1", 1, "Unidad", 1, "100")});
    fiscal_.SinCxpAuto = false;
    Fila h = cabecera();
    // A cash term with an amount to pay is what raises both a payable and a payment on a new
    // receipt, which makes the empty result below meaningful for both.
    h.insert(QStringLiteral("IdTermino"), QStringLiteral("CONTADO"));
    h.insert(QStringLiteral("MontoAPagar"), v(Dinero(100)));
    EXPECT_EQ(grabar(h, {linea("P1", 1, "Unidad", 1, "100")}, {}, g.IdTransaccion).rechazo, QString());
    EXPECT_EQ(fila(cx(), QStringLiteral("IdTransaccionLink = :t"), {{"t", g.IdTransaccion}}), QString())
        << "no payable and no payment";
}

// The void: the order closed by the receipt open again with all it has pending on order, the
// received quantity given back, the payables void, the number and NCF kept; a second void refused.
TEST_P(GrabarRecibo, LaAnulacionReabreLaOrdenYAnulaLasCuentas) {
    ComprobarInvariantes invariantes(cx());
    const Dinero trasOrden = existencia("TrasOrden", "P3");
    Fila h = conOrden(cabecera());
    h.insert(QStringLiteral("IdTermino"), QStringLiteral("CONTADO"));
    h.insert(QStringLiteral("MontoAPagar"), v(Dinero(40)));
    // Six boxes are 72 units received; closing the order releases the other 48, so TrasOrden goes
    // down by the full 120 even though rCantidad says 72.
    const auto g = grabar(h, {deOrden(linea("P3", 6, "Caja", 12, "120"), 3)}, {false, true, {}});
    ASSERT_FALSE(cx().valor(QStringLiteral("SELECT RecibidoEn FROM Ordenes WHERE IdOrden = 1")).isNull());
    EXPECT_EQ(existencia("TrasOrden", "P3"), trasOrden - Dinero(120)) << "6 boxes came, the other 4 released";

    EXPECT_EQ(recibo().anular(g.IdTransaccion), std::nullopt);
    EXPECT_TRUE(cx().valor(QStringLiteral("SELECT RecibidoEn FROM Ordenes WHERE IdOrden = 1")).isNull());
    EXPECT_EQ(recibido(3), Dinero());
    EXPECT_EQ(existencia("TrasOrden", "P3"), trasOrden) << "the ten boxes on order again";
    EXPECT_EQ(existencia("Existencia", "P3"), Dinero());
    const db::Parametros p{{"t", g.IdTransaccion}};
    // A void clears the amount and marks the row, but the number and the NCF stay taken by this
    // receipt.
    const auto h2 = cx().primeraFila(QStringLiteral("SELECT Status, Referencia, Numero, NCF, TotalGeneral FROM "
                                                    "Transacciones WHERE IdDocumento = 9 AND IdTransaccion = :t"),
                                     p);
    EXPECT_EQ(h2->value(0).toString() + u' ' + h2->value(1).toString() + u' ' + h2->value(2).toString() + u' ' +
                  h2->value(3).toString() + u' ' + Dinero::desdeVariant(h2->value(4)).aTexto(2),
              QStringLiteral("N Nulo %1 %2 0.00").arg(g.Numero).arg(g.NCF));
    // Counts the rows that were not fully voided. The next count, which asks for two rows, keeps
    // this zero from being satisfied by there being none.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdTransaccionLink = :t AND "
                                        "(Status <> 'N' OR Monto <> 0 OR Referencia <> 'Nulo')"),
                         p)
                  .toInt(),
              0);
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdTransaccionLink = :t"), p).toInt(), 2)
        << "the payable and its payment";
    EXPECT_EQ(leer(QStringLiteral("SELECT SUM(Cantidad) FROM TransaccionesDetalle WHERE IdTransaccion = :t"), p),
              Dinero());
    // The second void stops at the state of the receipt, before anything is reversed again; the
    // lines are already at zero quantity by then.
    EXPECT_EQ(recibo().anular(g.IdTransaccion),
              QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    EXPECT_EQ(existencia("TrasOrden", "P3"), trasOrden) << "reversed once";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// A payment of the supplier's own settles the receipt's payable: neither an edit nor a void may
// rewrite it.
TEST_P(GrabarRecibo, ConPagosAjenosNoSeEditaNiSeAnula) {
    const auto g = grabar(cabecera(), {linea("P1", 1, "Unidad", 1, "100")});
    const int cxp = cx().valor(QStringLiteral("SELECT IdCxpTransaccion FROM CxpTransacciones WHERE IdDocumento = 9 "
                                              "AND IdTransaccionLink = :t"),
                               {{"t", g.IdTransaccion}})
                        .toInt();
    ASSERT_NE(cxp, 0);
    // The payment is written straight to the supplier's ledger and without a link to the receipt.
    // That is what makes it someone else's: the automatic payment of a cash receipt does carry the
    // link, and the void takes it along.
    LibroCxp libro(cx(), fiscal_);
    DocumentoLibro pago;
    pago.IdDocumento = 10;
    pago.Fecha = QDateTime(QDate(2026, 3, 5), QTime(0, 0));
    pago.IdContacto = QStringLiteral("S1");
    pago.IdMoneda = QStringLiteral("RD");
    pago.Monto = Dinero(30);
    const int idPago = libro.insertarDocumento(pago);
    Aplicacion a;
    a.IdSucursalLink = 1;
    // The application points at the payable and not at the receipt, so the refusal below has to be
    // found by following receipt, payable and applications.
    a.IdLink = cxp;
    a.Aplicado = Dinero(30);
    a.Balance = a.BalanceConv = Dinero(100);
    libro.aplicar(idPago, a);
    // Void and edit answer with the same text, and neither leaves a trace: the receipt is still
    // active and the stock is 10 + 1 = 11.
    EXPECT_EQ(recibo().anular(g.IdTransaccion), mensajeConAplicaciones());
    EXPECT_EQ(grabar(cabecera(), {linea("P1", 2, "Unidad", 1, "100")}, {}, g.IdTransaccion).rechazo,
              mensajeConAplicaciones());
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"),
                         {{"t", g.IdTransaccion}})
                  .toString(),
              QStringLiteral("A"));
    EXPECT_EQ(existencia("Existencia", "P1"), Dinero(11)) << "nothing given back";
}

// Two workstations void the same receipt at once: one voids it, the other is told it is void, and
// stock, the order and the payables are reversed once.
TEST_P(GrabarRecibo, DosEstacionesAnulanElMismoReciboYSeRevierteUnaVez) {
    ComprobarInvariantes invariantes(cx());
    const Dinero trasOrden = existencia("TrasOrden", "P3");
    // The receipt also closes the order, so the void has more to undo than the stock: six boxes
    // received and the four that the closing released.
    const auto g = grabar(conOrden(cabecera()), {deOrden(linea("P3", 6, "Caja", 12, "120"), 3)}, {false, true, {}});
    int anulados = 0, rechazados = 0;
    if (GetParam() == db::Motor::SQLite) {
        for (const QList<QByteArray> &c : enProcesos(base(), 2, QStringLiteral("anular=%1").arg(g.IdTransaccion)))
            ++(c.value(1) == "1" ? anulados : rechazados);
    } else {
        std::mutex m;
        const auto errores = enEstaciones(base(), 2, [&](int, db::Conexion &c) {
            const bool anulado = !GrabacionDeRecibo(c, fiscal_).anular(g.IdTransaccion);
            const std::lock_guard<std::mutex> l(m);
            ++(anulado ? anulados : rechazados);
        });
        ASSERT_TRUE(errores.empty()) << errores.front();
    }
    // Both counts are compared: two voids would mean a double reversal, and two refusals would
    // mean that the receipt is still standing or that a child reported nothing useful.
    EXPECT_EQ(std::pair(anulados, rechazados), std::pair(1, 1));
    EXPECT_EQ(existencia("TrasOrden", "P3"), trasOrden);
    // The 72 units came in once and went out once; reversing twice would leave -72.
    EXPECT_EQ(existencia("Existencia", "P3"), Dinero());
    EXPECT_EQ(recibido(3), Dinero());
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// Receipts saved, edited and voided at several workstations while supplier payments apply to their
// payables: an edit or void meets the payments of others and is refused, a payment meets a balance
// an edit lowered and is refused; no payable goes below zero and stock and payables add up.
TEST_P(GrabarRecibo, PagosASuplidorMientrasOtrasEstacionesEditanYAnulanRecibos) {
    const bool procesos = GetParam() == db::Motor::SQLite;
    const int estaciones = procesos ? 4 : 8, pasos = 8;
    ComprobarInvariantes invariantes(cx());
    ResumenDeMezcla total;
    const auto sumar = [&total](const ResumenDeMezcla &r) {
        total.recibos += r.recibos;
        total.ediciones += r.ediciones;
        total.anulaciones += r.anulaciones;
        total.pagos += r.pagos;
        total.rechazos += r.rechazos;
    };
    if (procesos) {
        // Each child writes a single line at its end, so counting them shows whether all of them
        // finished their steps; a missing one would make the totals too low without saying why.
        int informes = 0;
        for (const QList<QByteArray> &c : enProcesos(base(), estaciones, QStringLiteral("mezcla=%1").arg(pasos)))
            if (c.size() == 6 && c[0] == "MEZCLA") {
                ++informes;
                sumar({c[1].toInt(), c[2].toInt(), c[3].toInt(), c[4].toInt(), c[5].toInt()});
            }
        ASSERT_EQ(informes, estaciones);
    } else {
        std::mutex m;
        const auto errores = enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
            const ResumenDeMezcla r = mezclarEnEstacion(c, fiscal_, e, pasos);
            const std::lock_guard<std::mutex> l(m);
            sumar(r);
        });
        ASSERT_TRUE(errores.empty()) << errores.front();
    }
    // Guards the test itself: with no payments, or with no edits and voids, the balances below
    // would hold without having been put to the test.
    EXPECT_GT(total.pagos, 0);
    EXPECT_GT(total.ediciones + total.anulaciones, 0);
    // An edit reuses the header's row and a void keeps it, so there are as many rows as receipts
    // saved, whatever happened to them later.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 9")).toInt(),
              total.recibos);
    EXPECT_EQ(
        cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 9 AND Status = 'N'")).toInt(),
        total.anulaciones);
    // The receipts of the mix are on credit and raise no payment of their own, so these rows are
    // the payments saved by the workstations; one refused for lack of balance must leave no row
    // behind.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE IdDocumento = 10 AND "
                                        "COALESCE(PagoDinamico, 0) = 0"))
                  .toInt(),
              total.pagos);
    // The balance of a payable is its amount plus debits less credits less what was paid. Below
    // zero would mean that an edit and a payment each worked from a balance the other had already
    // changed.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxpTransacciones WHERE Monto + COALESCE(TotalDebito, "
                                        "0) - COALESCE(TotalCredito, 0) - TotalPagado < 0"))
                  .toInt(),
              0);
    // Every live receipt's payable is its total, whatever was paid meanwhile.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones T JOIN CxpTransacciones P ON "
                                        "P.IdCompania = T.IdCompania AND P.IdDocumento = 9 AND P.IdTransaccionLink = "
                                        "T.IdTransaccion WHERE T.IdDocumento = 9 AND T.Status <> 'N' AND P.Monto <> "
                                        "T.TotalGeneral"))
                  .toInt(),
              0);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// Googletest joins parameters and test bodies when the program starts, so the tests written after
// this line run on both engines as well.
VELMAR_EN_AMBOS_MOTORES(GrabarRecibo);

// A purchase order loaded for modification at this workstation, then received in part at another:
// the order's save reads what was received under its own lock, so its quantity cannot go below
// what came in, and a quantity above it saves keeping the received units and what stays on order.
TEST_P(GrabarRecibo, UnaOrdenCargadaAntesDeUnRecibidoSeGrabaSinPerderLoRecibido) {
    ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    const Sesion s = sesionDeCompras();
    // Past the orders the fixture wrote by hand.
    cx().ejecutar(QStringLiteral(
        "UPDATE UltimosId SET IdOrden = 10, IdOrdenDetalle = 10 WHERE IdCompania = 1 AND IdSucursal = 1"));
    const Fila cabeceraDeOrden{
        {"IdContacto", "S1"}, {"IdMoneda", "RD"}, {"IdTermino", "CREDITO"}, {"Fecha", QDate(2026, 3, 1)}};
    const Fila lineaDeOrden{
        {"IdAlmacen", "01"}, {"IdProducto", "P1"}, {"Cantidad", v(Dinero(5))}, {"Unidad", v(Dinero(1))}};
    const auto nueva = GrabacionDeOrden(cx(), s).grabar(cabeceraDeOrden, {lineaDeOrden}, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<GrabacionDeOrden::Grabada>(nueva));
    const int orden = std::get<GrabacionDeOrden::Grabada>(nueva).IdOrden;
    // This copy, with its MarcaDeCambio, is what the user has on screen. It is taken before the
    // goods arrive and used unchanged for both saves below.
    const auto cargada = GrabacionDeOrden(cx(), s).cargar(orden);
    ASSERT_TRUE(cargada);
    const int detalle = cargada->second.front().value(QStringLiteral("IdOrdenDetalle")).toInt();

    // The other workstation receives three of the five.
    const auto g = recibo(otra.get())
                       .grabar(conOrden(cabecera(), orden), {deOrden(linea("P1", 3, "Unidad", 1, "6"), detalle, orden)},
                               {}, 990, std::nullopt, {});
    ASSERT_TRUE(g.rechazo.isEmpty()) << g.rechazo.toStdString();
    const auto recibidoDeOrden = [&] {
        // The order has a single line, so its id is enough to find the received quantity.
        return leer(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", orden}});
    };
    ASSERT_EQ(recibidoDeOrden(), Dinero(3));

    // Saves the old copy again with nothing but the quantity changed, and with the mark it was
    // loaded with. A refusal comes back as its message and a successful save as an empty text.
    const auto grabarCon = [&](int cantidad) -> QString {
        Fila h = cargada->first;
        for (auto i = cabeceraDeOrden.cbegin(); i != cabeceraDeOrden.cend(); ++i)
            h.insert(i.key(), i.value());
        std::vector<Fila> lineas = cargada->second;
        lineas.front().insert(QStringLiteral("Cantidad"), v(Dinero(cantidad)));
        const auto r = GrabacionDeOrden(cx(), s).grabar(
            h, lineas, orden, cargada->first.value(QStringLiteral("MarcaDeCambio")).toString());
        if (const auto *rechazo = std::get_if<RechazoDeEstado>(&r)) return rechazo->mensaje;
        return {};
    };
    // Read after the receipt, so the difference measured below is due to the order's save alone.
    const Dinero pendienteAntes = existencia("TrasOrden", "P1");
    // Two is below the three that came in. The loaded copy knows nothing of them, so the refusal
    // depends on reading the received quantity again at the moment of the save.
    EXPECT_EQ(grabarCon(2), GrabacionDeOrden::MensajeMenorQueRecibido);
    EXPECT_EQ(recibidoDeOrden(), Dinero(3));
    // Going from 5 to 6 adds one unit on order. The mark is still accepted, so receiving goods
    // does not count as another user's change to the order.
    EXPECT_EQ(grabarCon(6), QString());
    EXPECT_EQ(recibidoDeOrden(), Dinero(3));
    EXPECT_EQ(existencia("TrasOrden", "P1"), pendienteAntes + Dinero(1)) << "six ordered, three received";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// Of an order line of one box of 12, 5 units came (or 4): the import offers the rest in units, 7
// (or 8) at the box's FOB over 12, not 0.5833 box, which leaves 0.0004 on order for ever (nor
// 0.6667 box, which takes 8.0004). Received as offered, the line closes at exactly 12, nothing is
// offered again and "Mercancía por llegar" no longer lists the order.
TEST_P(GrabarRecibo, ElRestoQueNoEsUnaCantidadDeLaUnidadDeLaLineaSeOfreceEnUnidades) {
    // The rest of a box can be offered in units only if the product says which unit is its base
    // one.
    cx().ejecutar(QStringLiteral(
        "UPDATE Productos SET IdProductoUnidadBase = 'Unidad', IdSuplidor = 'S1' WHERE IdProducto = 'P3'"));
    // Runs the query behind the "Mercancía por llegar" screen and counts the rows of one order, so
    // the test sees what the user would see there.
    const auto porLlegar = [this](int numero) {
        int filas = 0;
        cx().recorrer(TfmRMercanciaPorLlegar::qrDatos(cx().motor()),
                      {{"pCompania", 1}, {"pSucursal", 1}, {"pSuplidor", QStringLiteral("%")}},
                      [&](const QSqlQuery &q) { filas += q.value(QStringLiteral("Numero")).toInt() == numero; });
        return filas;
    };
    for (const int llegadas : {5, 4}) {
        SCOPED_TRACE(llegadas);
        // Gives 15 and 14, used at once as the order's id, its number and the id of its line, so
        // that the two rounds do not meet.
        const int orden = 10 + llegadas;
        cx().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, "
                                     "Status, IdContacto, ContactoNombre, IdMoneda, Tasa, TasaL, IdTermino) VALUES (1, "
                                     "1, 11, :o, :o, 'A', 'S1', 'Ferreteria Local', 'RD', 1, 1, 'CREDITO')"),
                      {{"o", orden}});
        // The quantity received is written by hand and in base units, 5 or 4, while the line
        // itself is one box.
        cx().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, "
                                     "IdProductoUnidad, Unidad, FOB, Valor, Total, rCantidad) VALUES (1, 1, 11, :o, "
                                     ":o, '01', 'P3', 'Tornillo', 1, 'Caja', 12, 120, 120, 120, :r)"),
                      {{"o", orden}, {"r", llegadas}});
        ComprobarInvariantes invariantes(cx());
        ASSERT_EQ(porLlegar(orden), 1);
        const auto importada = recibo().importarOrden(orden);
        ASSERT_TRUE(importada);
        ASSERT_EQ(importada->lineas.size(), 1u);
        const Fila &l = importada->lineas.front();
        // 12 - 5 = 7 units, or 12 - 4 = 8. Unit, factor and price change together with the
        // quantity: 120 a box becomes 10 a unit.
        EXPECT_EQ(Dinero::desdeVariant(l.value(QStringLiteral("Cantidad"))), Dinero(12 - llegadas));
        EXPECT_EQ(l.value(QStringLiteral("IdProductoUnidad")).toString(), QStringLiteral("Unidad"));
        EXPECT_EQ(Dinero::desdeVariant(l.value(QStringLiteral("Unidad"))), Dinero(1));
        EXPECT_EQ(Dinero::desdeVariant(l.value(QStringLiteral("FOB"))), Dinero(10));
        const auto g =
            grabar(conOrden(cabecera("01", llegadas == 5 ? "A010010010100000061" : "A010010010100000062"), orden),
                   importada->lineas);
        ASSERT_TRUE(g.rechazo.isEmpty()) << g.rechazo.toStdString();
        EXPECT_EQ(leer(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", orden}}),
                  Dinero(12));
        // The order still exists and is importable, but its line has 12 of 12 and is left out, so
        // the list is empty.
        EXPECT_TRUE(recibo().importarOrden(orden)->lineas.empty()) << "nothing left on order";
        EXPECT_EQ(porLlegar(orden), 0);
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// A purchase order of P3 x 1 and P1 x 2, one unit of whose second line came in, has its first
// line's product corrected to P1 and is saved: each stored line keeps its id and so its place
// wherever the order is read (loaded, imported into a receipt), the second line keeps the unit that
// came and the receipt's void gives it back.
TEST_P(GrabarRecibo, UnaLineaCorregidaDeLaOrdenConservaSuLugar) {
    ComprobarInvariantes invariantes(cx());
    const Sesion s = sesionDeCompras();
    // Past the orders the fixture wrote by hand.
    cx().ejecutar(QStringLiteral(
        "UPDATE UltimosId SET IdOrden = 10, IdOrdenDetalle = 10 WHERE IdCompania = 1 AND IdSucursal = 1"));
    const Fila cabeceraDeOrden{
        {"IdContacto", "S1"}, {"IdMoneda", "RD"}, {"IdTermino", "CREDITO"}, {"Fecha", QDate(2026, 3, 1)}};
    const auto lineaDeOrden = [](const char *producto, int cantidad) {
        return Fila{{"IdAlmacen", "01"},
                    {"IdProducto", producto},
                    {"Cantidad", v(Dinero(cantidad))},
                    {"IdProductoUnidad", "Unidad"},
                    {"Unidad", v(Dinero(1))}};
    };
    const auto nueva =
        GrabacionDeOrden(cx(), s).grabar(cabeceraDeOrden, {lineaDeOrden("P3", 1), lineaDeOrden("P1", 2)}, std::nullopt);
    ASSERT_TRUE(std::holds_alternative<GrabacionDeOrden::Grabada>(nueva));
    const int orden = std::get<GrabacionDeOrden::Grabada>(nueva).IdOrden;
    auto cargada = GrabacionDeOrden(cx(), s).cargar(orden);
    ASSERT_TRUE(cargada);
    ASSERT_EQ(cargada->second.size(), 2u);
    // The ids are kept from the first load; the rest of the test measures whether they still name
    // the same lines in the same places.
    const int primera = cargada->second[0].value(QStringLiteral("IdOrdenDetalle")).toInt();
    const int segunda = cargada->second[1].value(QStringLiteral("IdOrdenDetalle")).toInt();
    // One of the two P1 of the second line comes in, linked by the id of that line.
    const auto g =
        recibo().grabar(conOrden(cabecera(), orden), {deOrden(linea("P1", 1, "Unidad", 1, "6"), segunda, orden)}, {},
                        990, std::nullopt, {});
    ASSERT_TRUE(g.rechazo.isEmpty()) << g.rechazo.toStdString();

    Fila h = cargada->first;
    for (auto i = cabeceraDeOrden.cbegin(); i != cabeceraDeOrden.cend(); ++i)
        h.insert(i.key(), i.value());
    // Only the product changes. From here both lines are P1, so matching stored lines by product
    // could credit the received unit to the wrong one; the line's id is what tells them apart.
    cargada->second[0].insert(QStringLiteral("IdProducto"), QStringLiteral("P1"));
    const auto corregida = GrabacionDeOrden(cx(), s).grabar(
        h, cargada->second, orden, cargada->first.value(QStringLiteral("MarcaDeCambio")).toString());
    ASSERT_TRUE(std::holds_alternative<GrabacionDeOrden::Grabada>(corregida));

    // Writes each line as product, quantity and id, such as P1x2/12, so that one comparison covers
    // content and order. The field holding the id differs: IdOrdenDetalle in the order itself,
    // IdTransaccionDetalleLink in an import.
    const auto enOrden = [](const std::vector<Fila> &lineas, const char *enlace) {
        QStringList r;
        for (const Fila &l : lineas)
            r << l.value(QStringLiteral("IdProducto")).toString() + u'x' +
                     Dinero::desdeVariant(l.value(QStringLiteral("Cantidad"))).aTexto(0) + u'/' +
                     l.value(QLatin1String(enlace)).toString();
        return r.join(QStringLiteral(", "));
    };
    // arg() fills the lowest marker left, so the two calls here take %1 and %2 and leave %3, the
    // quantity of the second line, for each of the comparisons below.
    const QString ids = QStringLiteral("/%1, P1x%3/%2").arg(primera).arg(segunda);
    EXPECT_EQ(enOrden(GrabacionDeOrden(cx(), s).cargar(orden)->second, "IdOrdenDetalle"),
              QStringLiteral("P1x1") + ids.arg(2));
    const auto importada = recibo().importarOrden(orden);
    ASSERT_TRUE(importada);
    // The order lists 2 in its second line and the import 1, as one of them has come; the ids and
    // their order are the same in both.
    EXPECT_EQ(enOrden(importada->lineas, "IdTransaccionDetalleLink"), QStringLiteral("P1x1") + ids.arg(1))
        << "what each line still has on order";
    const auto recibidoEn = [this](int linea) {
        return leer(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrdenDetalle = :l"), {{"l", linea}});
    };
    // The unit that came remains with the second line, and the corrected line has received nothing
    // although it now has the same product.
    EXPECT_EQ(recibidoEn(segunda), Dinero(1));
    EXPECT_EQ(recibidoEn(primera), Dinero());
    // The void finds the order line through the link stored when the goods came in, before the
    // correction, so that link must still lead to the second line.
    EXPECT_EQ(recibo().anular(g.IdTransaccion), std::nullopt);
    EXPECT_EQ(recibidoEn(segunda), Dinero());
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}
