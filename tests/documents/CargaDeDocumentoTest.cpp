// Imports of quotations, orders and delivery notes into a new invoice: what is left to deliver, the
// links to the source, the reminder of the delivery note and no serial numbers.
#include "CargaDeDocumento.h"
#include "MensajesDePrueba.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

// These values go both into the IdDocumento of the seeded source and into CargarDocumento, so a
// test has to use the same one in both places or the source is not found. The invoice being filled
// has document type 4.
constexpr int orden = 12, conduce = 15, cotizacion = 16;
// Key shared by the seeded header, its lines and the expected links. Each source type is seeded
// under this same key, so a test that seeds twice has to delete the earlier rows first.
constexpr int idOrden = 700;

// The line arithmetic of the sales documents: discount on the gross, tax on what is left.
ImportesDeLinea calcular(const EntradaDeLinea &e) {
    // With 6 boxes at 100, 10% off and 18% tax: gross 600, discount 60, tax 97.2 on the remaining
    // 540, total 637.2. The tax is not rounded here, and the result goes back in the order
    // discount, tax, total.
    const Dinero bruto = e.Cantidad * e.Valor;
    const Dinero descuento = bruto * e.pctDescuento / Dinero(100);
    const Dinero impuesto = e.ConImpuesto ? (bruto - descuento) * e.pctImpuesto / Dinero(100) : Dinero();
    return {descuento, impuesto, bruto - descuento + impuesto};
}

// Expected amounts are turned into Dinero before comparing, so a value such as 97.2 is matched as
// money and not as a binary double.
Dinero dd(double v) { return Dinero::desdeDouble(v); }

// Fixture for the imports. A test seeds a source with fuente, opens an empty invoice with
// nuevaFactura, runs CargarDocumento on it and then reads the work tables through encabezado,
// lineas and linea.
class CargaPrueba : public pruebas::PruebaDeVentas {
protected:
    // Adds what the seeded source refers to: product P3, kept in inventory, and customer C1. C1
    // holds TipoCF '02' while the source holds '01', which lets a test tell from which of the two
    // the invoice took it.
    void preparar() override {
        dolar();
        productos();
        cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) "
                                     "VALUES (1, 'P3', 'Estufa', 1)"));
        // The customer's fiscal type changed since the source was written.
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, TipoCF) VALUES "
                                     "(1, 'C1', 'Colmado Ñandú', '02')"));
    }
    // A source with three lines: 10 of which 4 were received, 3 all received, 2 none received.
    void fuente(int idDocumento) {
        // The header carries values that must travel (seller, rate, comment, GM_No, TLote) next to
        // values that must not (Numero 33, the January date, the NCF). Changing one here changes
        // what the import test proves.
        cx().ejecutar(
            QStringLiteral(
                "INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, Tasa, TasaL, Fecha, "
                "Numero, IdContacto, ContactoNombre, ContactoAtt, IdVendedor, IdTermino, Referencia, pctImpuesto, "
                "TotalDescuento, TotalImpuesto, TotalGeneral, Status, TipoCF, GM_No, TLote, Comentario, NCF) VALUES "
                "(1, 1, :d, :o, 'US', 0.02, 50, :f, 33, 'C1', 'Colmado Ñandú', 'Ana', 'V9', '30D', 'Obra 5', 18, "
                "105, 297.9, 1952.9, 'A', '01', 'G-1', 7, 'Entregar de tarde', 'B0100000001')"),
            {{"d", idDocumento}, {"o", idOrden}, {"f", QDateTime(QDate(2026, 1, 5), QTime(11, 0))}});
        cx().ejecutar(
            QStringLiteral(
                "INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, "
                "IdAlmacen, IdProducto, ProductoNombre, Cantidad, rCantidad, IdProductoUnidad, Unidad, Valor, "
                "PctDescuento, Descuento, Impuesto, Total, IdMoneda, ConImpuesto, Costo, IdPlan, UpFront, Serial, "
                "vCantidad) VALUES "
                "(1, 1, :d, :o, 41, 'A1', 'P1', 'Nevera', 10, 48, 'Caja', 12, 100, 10, 100, 162, 1062, 'US', 1, 60, "
                "'PL1', 5, 'SN-1', 10), "
                "(1, 1, :d, :o, 42, 'A1', 'P3', 'Estufa', 3, 3, 'Unidad', 1, 200, 0, 0, 108, 708, 'US', 1, 120, "
                "NULL, NULL, NULL, 0), "
                "(1, 1, :d, :o, 43, 'A2', 'P2', 'Servicio', 2, NULL, 'Unidad', 1, 50, 5, 5, 27.9, 122.9, 'US', 1, "
                "0, NULL, NULL, NULL, 0)"),
            {{"d", idDocumento}, {"o", idOrden}});
    }
    // Returns a document that already has its new work header, because the import fills an open
    // invoice. Its date, 2 March, differs from the source's 5 January, so a copied date would
    // show.
    DocumentoVenta nuevaFactura(Sesion s = pruebas::sesionDeVentas()) {
        DocumentoVenta doc(cx(), std::move(s), perfilFactura, QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
        doc.nuevoDocumento();
        return doc;
    }
    // The column name is spliced into the SQL because a name cannot be bound as a parameter, so
    // pass literals. When the id has no header the result equals an empty QVariant, which the
    // missing source test relies on.
    QVariant encabezado(int id, const char *columna) {
        return cx().valor(
            QStringLiteral("SELECT %1 FROM TransaccionesTemp WHERE IdTransaccion = :t").arg(QLatin1String(columna)),
            {{"t", id}});
    }
    // Counts the rows in the work table, not the saved lines. The reminder test also calls it
    // while the import is still running.
    int lineas(int id) {
        return cx()
            .valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t"),
                   {{"t", id}})
            .toInt();
    }
    // Gives back an empty optional when the line is not there, so a caller has to check it before
    // reading a column.
    std::optional<QSqlRecord> linea(int id, int detalle) {
        return cx().primeraFila(QStringLiteral("SELECT * FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t AND "
                                               "IdTransaccionDetalle = :l"),
                                {{"t", id}, {"l", detalle}});
    }
};

} // namespace

TEST_P(CargaPrueba, UnaOrdenRecibidaEnParteTraeLoQueFalta) {
    fuente(orden);
    DocumentoVenta doc = nuevaFactura();
    // Read before the import, since afterwards there would be no telling whether the preview had
    // been replaced by the source's number 33.
    const QVariant numeroPrevio = encabezado(doc.IdTransaccion(), "Numero");
    // calcular is handed in as the line arithmetic, so the amounts expected for the reduced line
    // follow from the function above.
    const ResultadoCarga r = CargaDeDocumento(cx(), doc, calcular).CargarDocumento(idOrden, orden);
    ASSERT_TRUE(r.encontrado);
    EXPECT_FALSE(r.modificacion);
    EXPECT_EQ(r.IdTransaccion, doc.IdTransaccion());
    // The lines numbered from 1 in the source's order, each naming the source line it came from.
    EXPECT_EQ(r.ultimaLinea, 3);

    struct Esperada {
        int linea, id;
        Dinero Cantidad, Descuento, Impuesto, Total;
    };
    // 6 boxes left of 10 (48 units of 120 received) at 100 less 10%, taxed 18% on the rest; nothing
    // left; untouched, copied as it was.
    const Esperada esperadas[] = {{1, 41, dd(6), dd(60), dd(97.2), dd(637.2)},
                                  {2, 42, dd(0), dd(0), dd(0), dd(0)},
                                  {3, 43, dd(2), dd(5), dd(27.9), dd(122.9)}};
    for (const Esperada &e : esperadas) {
        SCOPED_TRACE(e.id);
        const auto l = linea(r.IdTransaccion, e.linea);
        // A fatal check, because the lines below dereference the optional.
        ASSERT_TRUE(l);
        EXPECT_EQ(Dinero::desdeVariant(l->value("Cantidad")), e.Cantidad);
        EXPECT_EQ(Dinero::desdeVariant(l->value("Descuento")), e.Descuento);
        EXPECT_EQ(Dinero::desdeVariant(l->value("Impuesto")), e.Impuesto);
        EXPECT_EQ(Dinero::desdeVariant(l->value("Total")), e.Total);
        EXPECT_EQ(l->value("IdDocumento").toInt(), 4);
        EXPECT_EQ(l->value("IdSucursalLink").toInt(), 1);
        EXPECT_EQ(l->value("IdDocumentoLink").toInt(), orden);
        EXPECT_EQ(l->value("IdTransaccionLink").toInt(), idOrden);
        EXPECT_EQ(l->value("IdTransaccionDetalleLink").toInt(), e.id);
        EXPECT_EQ(l->value("IdMoneda").toString(), QStringLiteral("US"));
        // What the invoice received or planned is its own, not the source's.
        EXPECT_EQ(l->value("rCantidad").toInt(), 0);
        EXPECT_EQ(l->value("vCantidad").toInt(), 0);
        EXPECT_TRUE(l->value("IdPlan").isNull());
        EXPECT_TRUE(l->value("Serial").isNull());
    }
    // The partial line stays in the source's selling unit: 6 boxes of 12, not 72 units, with the
    // percentage and cost unchanged.
    const auto primera = linea(r.IdTransaccion, 1);
    EXPECT_EQ(primera->value("IdProductoUnidad").toString(), QStringLiteral("Caja"));
    EXPECT_EQ(primera->value("Unidad").toInt(), 12);
    EXPECT_EQ(Dinero::desdeVariant(primera->value("pctDescuento")), dd(10));
    EXPECT_EQ(Dinero::desdeVariant(primera->value("Costo")), dd(60));
    // The seeded source lines set no ConInventario, so the differing flags of P1 and P2 do not
    // come from the values written in fuente.
    EXPECT_EQ(primera->value("ConInventario").toInt(), 1);
    EXPECT_EQ(linea(r.IdTransaccion, 3)->value("ConInventario").toInt(), 0);

    const int id = r.IdTransaccion;
    EXPECT_EQ(encabezado(id, "IdSucursalLink").toInt(), 1);
    EXPECT_EQ(encabezado(id, "IdDocumentoLink").toInt(), orden);
    EXPECT_EQ(encabezado(id, "IdTransaccionLink").toInt(), idOrden);
    EXPECT_EQ(encabezado(id, "IdContacto").toString(), QStringLiteral("C1"));
    EXPECT_EQ(encabezado(id, "IdContactoAnt").toString(), QStringLiteral("C1"));
    EXPECT_EQ(encabezado(id, "IdMoneda").toString(), QStringLiteral("US"));
    EXPECT_EQ(encabezado(id, "TasaL").toDouble(), 50);
    EXPECT_EQ(encabezado(id, "IdVendedor").toString(), QStringLiteral("V9"));
    // '02' is the customer's present type; the source still says '01'.
    EXPECT_EQ(encabezado(id, "TipoCF").toString(), QStringLiteral("02"));
    EXPECT_EQ(encabezado(id, "GM_No").toString(), QStringLiteral("G-1"));
    EXPECT_EQ(encabezado(id, "TLote").toInt(), 7);
    EXPECT_EQ(encabezado(id, "Comentario").toString(), QStringLiteral("Entregar de tarde"));
    // The new invoice keeps its own number preview, document and date, and no fiscal number.
    EXPECT_EQ(encabezado(id, "Numero"), numeroPrevio);
    EXPECT_EQ(encabezado(id, "IdDocumento").toInt(), 4);
    EXPECT_EQ(encabezado(id, "Fecha").toDateTime(), QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    // The source carries an NCF, so an empty value here shows that it was dropped.
    EXPECT_TRUE(encabezado(id, "NCF").toString().isEmpty());
    // The totals are those of what is left.
    ASSERT_TRUE(r.totales);
    // 637.2 + 0 + 122.9 = 760.1, and the discounts are 60 + 0 + 5 = 65. The returned totals and
    // the stored header have to agree.
    EXPECT_EQ(r.totales->TotalGeneral, dd(760.1));
    EXPECT_EQ(Dinero::desdeVariant(encabezado(id, "TotalGeneral")), dd(760.1));
    EXPECT_EQ(Dinero::desdeVariant(encabezado(id, "TotalDescuento")), dd(65));
}

TEST_P(CargaPrueba, ElAvisoDelConduceSaleUnaVezTrasLasLineas) {
    struct Caso {
        int origen;
        bool reserva;
        int avisos;
    };
    // The reminder needs both conditions, a delivery note as source and reservation switched on in
    // the session. The last three cases each take one of them away.
    for (const Caso caso :
         {Caso{conduce, true, 1}, Caso{conduce, false, 0}, Caso{orden, true, 0}, Caso{cotizacion, true, 0}}) {
        SCOPED_TRACE(std::to_string(caso.origen) + (caso.reserva ? " con reserva" : " sin reserva"));
        // Each case seeds under the same idOrden, so the rows of the previous case have to go
        // before fuente inserts again.
        cx().ejecutar(QStringLiteral("DELETE FROM OrdenesDetalle"));
        cx().ejecutar(QStringLiteral("DELETE FROM Ordenes"));
        fuente(caso.origen);
        Sesion s = pruebas::sesionDeVentas();
        s.ConReservaEnInventario = caso.reserva;
        DocumentoVenta doc = nuevaFactura(s);
        // Counts the work lines when the reminder shows.
        struct Mensajes : pruebas::MensajesDePrueba {
            // Must be set before the import starts, since mostrar calls it and an empty
            // std::function throws.
            std::function<int()> lineas;
            std::vector<int> lineasAlMostrar;
            QMessageBox::StandardButton mostrar(TipoMensaje tipo, const QString &texto,
                                                QMessageBox::StandardButtons botones) override {
                // The count is taken before passing the message on, so it reflects the work table
                // at the moment the reminder appears.
                lineasAlMostrar.push_back(lineas());
                return MensajesDePrueba::mostrar(tipo, texto, botones);
            }
        } mensajes;
        // Reads the document's id when the message shows and not when the lambda is made, so it
        // follows the document if the import changes it.
        mensajes.lineas = [&] { return lineas(doc.IdTransaccion()); };
        const ResultadoCarga r = CargaDeDocumento(cx(), doc, calcular).CargarDocumento(idOrden, caso.origen);
        ASSERT_TRUE(r.encontrado);
        EXPECT_EQ(int(mensajes.mostrados.size()), caso.avisos);
        for (const auto &m : mensajes.mostrados) {
            EXPECT_EQ(m.texto, QStringLiteral("Recuerde considerar que los conduces facturados no generan \r\nreservas "
                                              "de inventario."));
            EXPECT_EQ(m.tipo, TipoMensaje::Informacion);
            EXPECT_EQ(m.botones, QMessageBox::StandardButtons(QMessageBox::Ok));
        }
        // All three lines are already in place when the reminder shows. With no message the loop
        // does nothing, and the count checked above covers that case.
        for (int n : mensajes.lineasAlMostrar)
            EXPECT_EQ(n, 3);
    }
}

// An engine test that answers no message is not left waiting on the reminder's box: the reminder
// fails it at once with its text, and the import goes on as the program's.
TEST_P(CargaPrueba, UnAvisoQueNadieContestaFallaLaPruebaAlInstanteConSuTexto) {
    // Created before the import, so that it is already there when the reminder is raised and its
    // list can be checked at the end.
    const pruebas::CajasOlvidadas olvidadas;
    fuente(conduce);
    Sesion s = pruebas::sesionDeVentas();
    s.ConReservaEnInventario = true;
    DocumentoVenta doc = nuevaFactura(s);
    // Declared outside the macro, which runs its statement in a scope of its own; the result is
    // still needed below. The macro demands exactly one nonfatal failure containing the given
    // text.
    ResultadoCarga r;
    EXPECT_NONFATAL_FAILURE(r = CargaDeDocumento(cx(), doc, calcular).CargarDocumento(idOrden, conduce),
                            "Mensaje sin respuesta: Recuerde considerar que los conduces facturados no generan "
                            "\r\nreservas de inventario.");
    EXPECT_TRUE(r.encontrado);
    EXPECT_EQ(lineas(doc.IdTransaccion()), 3);
    EXPECT_TRUE(olvidadas.textos.isEmpty()) << olvidadas.textos.join(u'|').toStdString();
}

TEST_P(CargaPrueba, LaImportacionNoCopiaSeriales) {
    fuente(conduce);
    // Serial numbers kept under the source's own keys.
    cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "Numero) VALUES (1, 1, :d, :o, 33)"),
                  {{"d", conduce}, {"o", idOrden}});
    // The serial is stored under the source's ids, 15 and 700, and for product P1, which the
    // source also sells, so an import that looked for serials would find one.
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                                 "IdProducto, Serial) VALUES (1, 1, :o, :d, 'P1', 'SN-1')"),
                  {{"d", conduce}, {"o", idOrden}});
    DocumentoVenta doc = nuevaFactura();
    const ResultadoCarga r = CargaDeDocumento(cx(), doc, calcular).CargarDocumento(idOrden, conduce);
    ASSERT_TRUE(r.encontrado);
    // Proves that the import did bring its lines, so the empty serial table below is not just the
    // result of an import that did nothing.
    EXPECT_EQ(lineas(r.IdTransaccion), 3);
    // Counts the whole table without a filter, so a serial copied under any id would be noticed.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSerialesTemp")).toInt(), 0);
}

TEST_P(CargaPrueba, UnaFuenteQueNoExisteDejaUnDocumentoNuevo) {
    DocumentoVenta doc = nuevaFactura();
    // Kept because the import replaces the work document when the source is missing. Afterwards
    // the old id has no header, and r.IdTransaccion is the one to use.
    const int antes = doc.IdTransaccion();
    const ResultadoCarga r = CargaDeDocumento(cx(), doc, calcular).CargarDocumento(idOrden, orden);
    EXPECT_FALSE(r.encontrado);
    EXPECT_NE(r.IdTransaccion, antes);
    EXPECT_EQ(encabezado(r.IdTransaccion, "IdDocumento").toInt(), 4);
    EXPECT_EQ(encabezado(antes, "IdDocumento"), QVariant());
    EXPECT_EQ(r.ultimaLinea, 0);
}

// Creates the parameterised tests for both database engines; without it the TEST_P bodies above
// would not run.
VELMAR_EN_AMBOS_MOTORES(CargaPrueba);
