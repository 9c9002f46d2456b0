// Modify and void of a saved invoice: the refusals in their order, the void's writes, and the
// status guard between workstations.
#include "AnulacionYModificacion.h"
#include "CargaDeDocumento.h"
#include "ComprobarInvariantes.h"
#include "DocumentoVenta.h"
#include "InvariantesCuentas.h"
#include "LibroCuentas.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <atomic>
#include <gtest/gtest.h>
#include <latch>
#include <mutex>
#include <stdexcept>

using namespace velmar;

namespace {

// Document type and id under which preparar() saves the invoice; the helpers and the guard's key
// tuples below use the same pair, so a change here must match what each test looks up.
constexpr int documentoFactura = 4;
constexpr int transaccionGuardada = 9000;

// Compared as a whole with the message returned, including the blank before the \r\n; a change of
// spacing or line ending in the engine's text makes the tests fail.
const QString nuloAlAnular =
    QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.");
const QString nuloAlEditar =
    QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.");

// One saved state and the refusal it must draw when modified. texto and tipo are compared only
// when modificar holds a motive, so the allowed rows can leave them at any value.
struct CasoDeRechazo {
    const char *Status;
    bool Posteado;
    int filasCxc;
    std::optional<RechazoDeEstado::Motivo> modificar; // nothing: allowed
    const char *texto;
    TipoMensaje tipo;
};

using M = RechazoDeEstado::Motivo;
// Each refused row also meets the conditions of the refusals after it, which is what proves the
// order. {"N", true, 3} is posted and has three receivable rows as well, yet the answer must be
// Nulo; {"S", true, 3} must stop at Saldado. Two rows are enough for Pagares, one row is still
// allowed, and so is an empty status with none.
const CasoDeRechazo casos[] = {
    {"N", true, 3, M::Nulo, "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.",
     TipoMensaje::Informacion},
    {"S", true, 3, M::Saldado, "No es posible editar este documento, debido que el estado del mismo \r\nes saldado!.",
     TipoMensaje::Informacion},
    {"A", true, 3, M::Posteado, "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.",
     TipoMensaje::Informacion},
    {"A", false, 2, M::Pagares,
     "No es posible editar este documento, debido que el mismo posee \r\npagarés o multiples transacciones.",
     TipoMensaje::Advertencia},
    {"A", false, 1, std::nullopt, "", TipoMensaje::Informacion},
    {"", false, 0, std::nullopt, "", TipoMensaje::Informacion},
};

// Fixture with one saved invoice, number 41 for customer C1 with a total of 236. A test adds
// receivables to it with filasCxc() for bare rows or cxcDeLaFactura() for real ones, voids it
// through AnulacionYModificacion, and reads the result back with encabezado(), cxc() and
// aplicacionesVivas(). The readers query the database again on each call, so they show what was
// stored and not what an object remembers.
class AnulacionPrueba : public pruebas::PruebaDeVentas {
protected:
    // The products and the customer go in first because the saved invoice refers to them.
    void preparar() override {
        productos();
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                     "'Colmado Ñandú')"));
        facturaGuardada(documentoFactura, transaccionGuardada);
    }
    // Inserts n bare receivable rows linked to the invoice, with ids 501 to 500 + n; zero inserts
    // none. The ids repeat from one call to the next, so the table has to be emptied before a
    // second call.
    void filasCxc(int n) {
        for (int i = 1; i <= n; ++i)
            cx().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                         "IdDocumento, Numero, IdCliente, Monto, IdTransaccionLink, "
                                         "IdSucursalLink) VALUES (1, 1, :i, :d, :i2, 'C1', 100, :t, 1)"),
                          {{"i", 500 + i}, {"d", documentoFactura}, {"i2", 500 + i}, {"t", transaccionGuardada}});
    }
    // Reads one header column. The name is pasted into the SQL text, so it must be a literal
    // column name. Pass c to read through another connection, as the reversal step does to see
    // writes that are not yet committed.
    QVariant encabezado(const char *columna, db::Conexion *c = nullptr) {
        return (c ? *c : cx())
            .valor(QStringLiteral("SELECT %1 FROM Transacciones WHERE IdTransaccion = :t").arg(QLatin1String(columna)),
                   {{"t", transaccionGuardada}});
    }
    // Static and given its connection, so a station's thread can build its own object without
    // touching the fixture's connection.
    static AnulacionYModificacion anulacion(db::Conexion &c) {
        return AnulacionYModificacion(c, pruebas::sesionDeVentas(), documentoFactura);
    }

    // The saved invoice's receivables as its save writes them: 236 due in `dias` days, `pagado` at
    // the counter.
    ResultadoCxcFactura cxcDeLaFactura(const char *pagado, int dias, Sesion s = pruebas::sesionDeVentas()) {
        // Sets the counter, step and mask of document 6 before the save, which numbers the counter
        // receipt from them.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = 'REC-######' WHERE "
                                     "IdDocumento = 6"));
        CxcFactura f;
        f.IdDocumento = documentoFactura;
        f.IdTransaccion = transaccionGuardada;
        f.Numero = 41;
        f.strNumero = QStringLiteral("F00000041");
        f.Fecha = QDateTime(QDate(2026, 3, 2), QTime(10, 30));
        f.IdContacto = QStringLiteral("C1");
        f.IdMoneda = QStringLiteral("RD");
        f.Referencia = QStringLiteral("Pedido 7");
        f.IdCaja = QStringLiteral("CAJA1");
        f.TotalGeneral = Dinero(236);
        f.TotalImpuesto = Dinero(36);
        f.DiasVencimiento = dias;
        // A sale with no days to run has no instalments; one with a due date has exactly one.
        f.Cuotas = dias > 0 ? 1 : 0;
        // The parsed amount is dereferenced unchecked, so pagado must be a valid number such as
        // "236".
        f.MontoAPagar = *Dinero::desdeTexto(QString::fromLatin1(pagado));
        f.FormaDePago = QStringLiteral("Efectivo");
        // The rows are written inside a transaction and confirmed before returning, so that the
        // other connections a test opens can see them.
        db::Transaccion t(cx());
        const ResultadoCxcFactura r = LibroCxc(cx(), s).escribirFactura(f);
        t.confirmar();
        return r;
    }
    // A receipt of its own for `monto`, applied to the row.
    int otroRecibo(int fila, int monto) {
        // fila is the receivable's id and the result is the new receipt's id. If the amount does
        // not fit the balance, the exception leaves before confirmar() and nothing of the receipt
        // remains.
        db::Transaccion t(cx());
        LibroCxc libro(cx(), pruebas::sesionDeVentas());
        const int id = pruebas::liquidarFila(libro, LibroCxc::IdRecibo, fila, Dinero(monto),
                                             QDateTime(QDate(2026, 3, 5), QTime(9, 0)));
        t.confirmar();
        return id;
    }
    // A row that does not exist gives a null QVariant, so a wrong id shows up as a failed
    // comparison instead of a dereference of nothing.
    QVariant cxc(int id, const char *columna) {
        const auto f =
            cx().primeraFila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdCxcTransaccion = :i"), {{"i", id}});
        return f ? f->value(QLatin1String(columna)) : QVariant();
    }
    Dinero dinero(int id, const char *columna) { return Dinero::desdeVariant(cxc(id, columna)); }
    // What a void leaves on a receivable or receipt row. TotalPagado is left out on purpose: it
    // goes to zero only if no other receipt is still applied to the row, so each test checks it
    // with its own figure.
    void anulada(int id) {
        SCOPED_TRACE("fila " + std::to_string(id));
        EXPECT_EQ(cxc(id, "Status").toString(), QStringLiteral("N"));
        EXPECT_EQ(cxc(id, "Referencia").toString(), QStringLiteral("Nulo"));
        EXPECT_EQ(dinero(id, "Monto"), Dinero());
        EXPECT_EQ(cxc(id, "ModificadoPor").toString(), QStringLiteral("Admin"));
    }
    // Application rows of a settling document that still carry an amount.
    int aplicacionesVivas(int id) {
        // A void keeps the application rows and zeroes them, so counting rows alone would not tell
        // a live application from a reversed one. One non-zero amount of the three is enough to
        // count.
        return cx()
            .valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle WHERE IdCxcTransaccion = :i "
                                  "AND (Aplicado <> 0 OR Descuento <> 0 OR Saldo <> 0)"),
                   {{"i", id}})
            .toInt();
    }
};

} // namespace

// Runs the table through the two pure decision functions, with the state built by hand and no
// database, so a failure here lies in the rules and not in the SQL.
TEST(RechazosDeEstado, SiguenSuOrden) {
    for (const CasoDeRechazo &caso : casos) {
        SCOPED_TRACE(std::string(caso.Status) + (caso.Posteado ? " posteado " : " ") + std::to_string(caso.filasCxc));
        const EstadoGuardado e{QString::fromLatin1(caso.Status), caso.Posteado, caso.filasCxc};
        const auto r = rechazoAlModificar(e);
        // Stops the test on a mismatch, since caso.modificar is dereferenced below whenever r
        // holds a refusal.
        ASSERT_EQ(r.has_value(), caso.modificar.has_value());
        if (r) {
            EXPECT_EQ(r->motivo, *caso.modificar);
            EXPECT_EQ(r->mensaje, QString::fromUtf8(caso.texto));
            EXPECT_EQ(r->tipo, caso.tipo);
        }
        // A void refuses only a void document: settled, posted or with instalments it goes on.
        const auto a = rechazoAlAnular(e);
        EXPECT_EQ(a.has_value(), e.Status == u"N");
        if (a) { EXPECT_EQ(a->mensaje, nuloAlAnular); }
    }
}

// The same table through both database paths: the read made before editing starts and the
// conditional update made when saving. If they disagreed, a user could be let into an edit that
// can never be saved, or be kept out of one that could.
TEST_P(AnulacionPrueba, LaLecturaYLaActualizacionCondicionalRechazanIgual) {
    for (const CasoDeRechazo &caso : casos) {
        SCOPED_TRACE(std::string(caso.Status) + (caso.Posteado ? " posteado " : " ") + std::to_string(caso.filasCxc));
        // Clears the previous case's rows, whose ids filasCxc() is about to use again.
        cx().ejecutar(QStringLiteral("DELETE FROM CxcTransacciones"));
        filasCxc(caso.filasCxc);
        // Needs no WHERE, because the fixture's invoice is the only header in the table.
        cx().ejecutar(QStringLiteral("UPDATE Transacciones SET Status = :e, Posteado = :p"),
                      {{"e", QString::fromLatin1(caso.Status)}, {"p", caso.Posteado}});
        auto doc = anulacion(cx());
        const auto leido = doc.verificarModificacion(transaccionGuardada);
        ASSERT_EQ(leido.has_value(), caso.modificar.has_value());
        if (leido) { EXPECT_EQ(leido->motivo, *caso.modificar); }

        // Opened per case and never confirmed, so the 'Otra' written by an allowed case is rolled
        // back when t goes out of scope and does not leak into the next one.
        db::Transaccion t(cx());
        const auto guardado = EstadoDeDocumento(cx(), TablaConEstado::transacciones())
                                  .actualizarSiPermite(Operacion::Modificar, doc.clave(transaccionGuardada),
                                                       {{QStringLiteral("ModificadoPor"), QStringLiteral("Otra")}});
        ASSERT_EQ(guardado.has_value(), caso.modificar.has_value());
        if (guardado) { EXPECT_EQ(guardado->mensaje, QString::fromUtf8(caso.texto)); }
        // A refusal must not only report but also leave the row alone: ModificadoPor stays empty
        // as it was saved, and becomes 'Otra' only in the allowed cases.
        EXPECT_EQ(encabezado("ModificadoPor").toString(), caso.modificar ? QString() : QStringLiteral("Otra"));
        // Left unconfirmed: the next case starts from the row as it was.
    }
}

// The guard is written once and told through TablaConEstado which table and key columns to use.
// This runs the same sequence on all four tables: refuse the edit, allow one void, refuse the
// second, and report an unknown id.
TEST_P(AnulacionPrueba, LaGuardaSirveATodasLasFamilias) {
    cx().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                 "VALUES (1, 'S1', 'Ferretería', 'Local')"));
    // Posts the saved invoice so that it starts in the same state as the three rows inserted
    // below, which already carry Posteado = 1.
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET Posteado = 1"));
    struct Familia {
        const TablaConEstado &tabla;
        ClaveDocumento clave;
        // The INSERT that creates the document, or null for the invoice, which the fixture has
        // already saved.
        const char *fila;
    };
    const Familia familias[] = {
        {TablaConEstado::transacciones(), {1, 1, documentoFactura, transaccionGuardada}, nullptr},
        {TablaConEstado::ordenes(),
         {1, 1, 16, 800},
         "INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, Status, Posteado) VALUES (1, 1, "
         "16, 800, 1, 'A', 1)"},
        {TablaConEstado::cxcTransacciones(),
         {1, 1, 6, 801},
         "INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, Numero, IdCliente, "
         "Status, Posteado) VALUES (1, 1, 801, 6, 1, 'C1', 'A', 1)"},
        {TablaConEstado::cxpTransacciones(),
         {1, 1, 10, 802},
         "INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, IdDocumento, Numero, IdSuplidor, "
         "Status, Posteado) VALUES (1, 1, 802, 10, 1, 'S1', 'A', 1)"}};
    for (const Familia &f : familias) {
        SCOPED_TRACE(f.tabla.tabla.toStdString());
        if (f.fila) cx().ejecutar(QString::fromLatin1(f.fila));
        EstadoDeDocumento estado(cx(), f.tabla);
        // No columns are given, as the refusal has to come from the stored status and posted flag,
        // whatever is being saved.
        const auto alEditar = estado.actualizarSiPermite(Operacion::Modificar, f.clave, {});
        ASSERT_TRUE(alEditar);
        EXPECT_EQ(alEditar->motivo, RechazoDeEstado::Motivo::Posteado);
        // A posted document can still be voided, once.
        EXPECT_EQ(estado.actualizarSiPermite(Operacion::Anular, f.clave, {{QStringLiteral("Referencia"), "Nulo"}}),
                  std::nullopt);
        // The call passed only Referencia, so the change of Status to N comes from the guard
        // itself as part of the Anular operation.
        EXPECT_EQ(estado.leer(f.clave)->Status, QStringLiteral("N"));
        const auto otraVez = estado.actualizarSiPermite(Operacion::Anular, f.clave, {});
        ASSERT_TRUE(otraVez);
        EXPECT_EQ(otraVez->mensaje, nuloAlAnular);
        // An id with no row must give NoEncontrado. An update that touches no row would otherwise
        // look the same as one refused by status.
        EXPECT_EQ(estado.verificar(Operacion::Anular, {1, 1, f.clave.IdDocumento, 999})->motivo,
                  RechazoDeEstado::Motivo::NoEncontrado);
    }
}

// Follows one void from the search to the stored result, then repeats it. The header and its lines
// stay in place with zero amounts, the number and NCF survive, and the serial movement is removed.
TEST_P(AnulacionPrueba, LaAnulacionCeraElDocumentoYGuardaSusLineas) {
    int pasos = 0;
    auto doc = anulacion(cx());
    // Takes the place of the receivables reversal, so this test covers the document's own writes.
    // It also pins the order: by the time the step runs the header already reads N on the same
    // connection, and the customer and id handed over are those of the header.
    doc.setReversionCxc([&](db::Conexion &c, const DocumentoAnulado &d) {
        ++pasos;
        EXPECT_EQ(d.IdTransaccion, transaccionGuardada);
        EXPECT_EQ(d.IdContacto, QStringLiteral("C1"));
        EXPECT_EQ(encabezado("Status", &c).toString(), QStringLiteral("N"));
    });
    // Searches by the document number, 41, and gets back the id that the void needs, 9000.
    const auto buscado = doc.buscar(41);
    ASSERT_TRUE(buscado);
    EXPECT_EQ(buscado->IdTransaccion, transaccionGuardada);
    EXPECT_FALSE(AnulacionYModificacion::verificarAnulacion(*buscado));
    EXPECT_EQ(doc.AnularDocumento(buscado->IdContacto, buscado->IdTransaccion), std::nullopt);
    // The step must run exactly once for a successful void.
    EXPECT_EQ(pasos, 1);

    EXPECT_EQ(encabezado("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(encabezado("TipoA").toString(), QStringLiteral("05"));
    EXPECT_EQ(encabezado("Referencia").toString(), QStringLiteral("Nulo"));
    EXPECT_EQ(encabezado("ModificadoPor").toString(), QStringLiteral("Admin"));
    EXPECT_FALSE(encabezado("ModificadoEn").isNull());
    for (const char *total : {"TotalDescuento", "TotalImpuesto", "TotalGeneral"})
        EXPECT_EQ(encabezado(total).toDouble(), 0) << total;
    // The number and the NCF are kept, so the voided document still accounts for its place in both
    // sequences.
    EXPECT_EQ(encabezado("Numero").toInt(), 41);
    EXPECT_EQ(encabezado("NCF").toString(), QStringLiteral("A010010010100000041"));
    // Both of the invoice's lines must still exist with every amount at zero; deleted lines would
    // give 0 here, and a line left with its amounts would give 1.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle WHERE Cantidad = 0 AND FOB = 0 AND "
                                        "Valor = 0 AND Descuento = 0 AND Impuesto = 0 AND Gastos = 0 AND Total = 0"))
                  .toInt(),
              2);
    // The saved invoice starts with one serial movement, as the failing-step test shows, so zero
    // means the void deleted it.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales")).toInt(), 0);

    // Voided already: refused before the question, and refused again by the guard, with no second reversal.
    const auto otraVez = doc.buscar(41);
    ASSERT_TRUE(otraVez);
    ASSERT_TRUE(AnulacionYModificacion::verificarAnulacion(*otraVez));
    EXPECT_EQ(AnulacionYModificacion::verificarAnulacion(*otraVez)->mensaje, nuloAlAnular);
    const auto r = doc.AnularDocumento(QStringLiteral("C1"), transaccionGuardada);
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensaje, nuloAlAnular);
    // Still 1 after the second attempt: the guard refuses before the reversal step is reached.
    EXPECT_EQ(pasos, 1);
}

// Checks the stock and reserve left by a void when the line is sold by the box. Quantities go back
// multiplied by the line's Unidad, and the reserve moves only for some origins of the invoice.
TEST_P(AnulacionPrueba, LaAnulacionDevuelveLaExistenciaEnUnidadesBase) {
    struct Caso {
        bool reserva;
        std::optional<int> desde; // the document the invoice was made from
        Dinero Reserva;           // after the void, from 30
    };
    // The sale is 2 x 12 = 24 base units. With reserves on, an invoice made directly or from
    // document 12 takes the reserve from 30 to 30 - 24 = 6; one made from document 15 leaves it at
    // 30, as does a company without reserves.
    const Caso casos[] = {{false, std::nullopt, Dinero(30)},
                          {true, std::nullopt, Dinero(6)},
                          {true, 12, Dinero(6)},
                          {true, 15, Dinero(30)}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(std::string(caso.reserva ? "con reserva" : "sin reserva") + " desde " +
                     std::to_string(caso.desde.value_or(0)));
        // The previous case left the invoice void, so it is deleted and saved again under the same
        // id. Lines and serials go before the header they belong to.
        for (const char *tabla :
             {"MovimientosSeriales", "TransaccionesDetalle", "Transacciones", "InventarioExistencias"})
            cx().ejecutar(QStringLiteral("DELETE FROM %1").arg(QLatin1String(tabla)));
        facturaGuardada(documentoFactura, transaccionGuardada);
        // Two boxes of twelve.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 2, Unidad = 12 WHERE "
                                     "IdTransaccionDetalle = 1"));
        cx().ejecutar(QStringLiteral("UPDATE Transacciones SET IdDocumentoLink = :l"),
                      {{"l", caso.desde ? QVariant(*caso.desde) : QVariant()}});
        // The setting is stored on the company and repeated in the session below, so that code
        // reading either one works with the same value.
        cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = :r"), {{"r", caso.reserva}});
        cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia, Reserva) VALUES (1, 'A1', 'P1', 5, 30)"));
        // Built once the case's data is in place and before the void, so that the differences
        // asked for afterwards come from the void and not from the setup.
        const pruebas::ComprobarInvariantes invariantes(cx());
        Sesion s = pruebas::sesionDeVentas();
        s.ConReservaEnInventario = caso.reserva;
        ASSERT_EQ(AnulacionYModificacion(cx(), s, documentoFactura)
                      .AnularDocumento(QStringLiteral("C1"), transaccionGuardada),
                  std::nullopt);
        const auto fila = cx().primeraFila(QStringLiteral("SELECT Existencia, Reserva FROM InventarioExistencias"));
        ASSERT_TRUE(fila);
        // 5 in stock plus 2 boxes of 12 is 29. Adding the bare quantity would give 7.
        EXPECT_EQ(Dinero::desdeVariant(fila->value(0)), Dinero(29));
        EXPECT_EQ(Dinero::desdeVariant(fila->value(1)), caso.Reserva);
        // The service carries no stock and gets no row.
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM InventarioExistencias")).toInt(), 1);
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

// An exception in the reversal step must reach the caller and take back everything written before
// it, since by then the header already reads N inside the transaction.
TEST_P(AnulacionPrueba, UnPasoQueFallaDejaElDocumentoComoEstaba) {
    auto doc = anulacion(cx());
    doc.setReversionCxc([](db::Conexion &, const DocumentoAnulado &) { throw std::runtime_error("sin recibo"); });
    EXPECT_THROW(doc.AnularDocumento(QStringLiteral("C1"), transaccionGuardada), std::runtime_error);
    EXPECT_EQ(encabezado("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(encabezado("TotalGeneral").toDouble(), 236);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT SUM(Total) FROM TransaccionesDetalle")).toDouble(), 236);
    // The serial movement is back too, not only the amounts.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSeriales")).toInt(), 1);
}

// Two connections void the same invoice at the same moment. One must succeed, and the other must
// get the ordinary "already void" refusal instead of a database error or a second reversal.
TEST_P(AnulacionPrueba, DosEstacionesAnulanALaVezYSoloUnaLoLogra) {
    constexpr int estaciones = 2;
    std::atomic<int> reversiones{0};
    // Each station builds its object first and then waits here, so that both enter AnularDocumento
    // together and the race is over the void alone.
    std::latch salida(estaciones);
    std::mutex cerrojo;
    std::vector<std::optional<RechazoDeEstado>> resultados;
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
        auto doc = anulacion(c);
        doc.setReversionCxc([&](db::Conexion &, const DocumentoAnulado &) { ++reversiones; });
        salida.arrive_and_wait();
        auto r = doc.AnularDocumento(QStringLiteral("C1"), transaccionGuardada);
        // The vector is shared by the station threads and push_back is not atomic, hence the lock;
        // the reversal counter is atomic and needs none.
        std::lock_guard l(cerrojo);
        resultados.push_back(std::move(r));
    });
    // Checked before the results, because a station that threw has added no result and the count
    // would only hide the real message.
    ASSERT_TRUE(errores.empty()) << errores.front();
    ASSERT_EQ(resultados.size(), size_t(estaciones));
    int logradas = 0;
    for (const auto &r : resultados) {
        if (!r) {
            ++logradas;
            continue;
        }
        EXPECT_EQ(r->motivo, RechazoDeEstado::Motivo::Nulo);
        EXPECT_EQ(r->mensaje, nuloAlAnular);
    }
    EXPECT_EQ(logradas, 1);
    EXPECT_EQ(reversiones.load(), 1);
}

// The order matters: the invoice is checked and loaded for editing, another workstation voids it,
// and only then does the edit try to save. The earlier check no longer holds, so the conditional
// update has to look at the status again.
TEST_P(AnulacionPrueba, UnaModificacionCargadaAntesDeLaAnulacionNoLaRevive) {
    DocumentoVenta venta(cx(), pruebas::sesionDeVentas(), perfilFactura, QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
    venta.nuevoDocumento();
    auto doc = anulacion(cx());
    ASSERT_EQ(doc.verificarModificacion(transaccionGuardada), std::nullopt);
    // The pricing callback returns blank amounts, as this test needs only the loaded document's id
    // and not its figures.
    const ResultadoCarga carga = CargaDeDocumento(cx(), venta, [](const EntradaDeLinea &) {
                                     return ImportesDeLinea{};
                                 }).CargarDocumento(transaccionGuardada, documentoFactura);
    ASSERT_TRUE(carga.modificacion);

    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    ASSERT_EQ(anulacion(*otra).AnularDocumento(QStringLiteral("C1"), transaccionGuardada), std::nullopt);

    db::Transaccion t(cx());
    // Tries to write Status A and the old total of 236 back, which is what would bring the void
    // invoice to life if the guard trusted the earlier check.
    const auto r = EstadoDeDocumento(cx(), TablaConEstado::transacciones())
                       .actualizarSiPermite(
                           Operacion::Modificar, doc.clave(*venta.filas().idGuardado()),
                           {{QStringLiteral("Status"), QStringLiteral("A")}, {QStringLiteral("TotalGeneral"), 236}});
    ASSERT_TRUE(r);
    EXPECT_EQ(r->mensaje, nuloAlEditar);
    // Confirmed on purpose: had the refused update written anything, this would make it permanent
    // and the two reads below would show it.
    t.confirmar();
    EXPECT_EQ(encabezado("Status").toString(), QStringLiteral("N"));
    EXPECT_EQ(encabezado("TotalGeneral").toDouble(), 0);
}

// A sale paid in full at the counter: 236 with no days to run gives one receivable row and a
// receipt that settles it. Voiding the invoice has to void both.
TEST_P(AnulacionPrueba, AnularUnaVentaDeContadoCeraSuCxcYSuRecibo) {
    const ResultadoCxcFactura r = cxcDeLaFactura("236", 0);
    ASSERT_EQ(r.filas.size(), 1u);
    ASSERT_NE(r.IdRecibo, 0);
    ASSERT_EQ(anulacion(cx()).AnularDocumento(QStringLiteral("C1"), transaccionGuardada), std::nullopt);
    anulada(r.filas[0]);
    EXPECT_EQ(dinero(r.filas[0], "TotalPagado"), Dinero());
    anulada(r.IdRecibo);
    EXPECT_EQ(dinero(r.IdRecibo, "TotalPagado"), Dinero());
    EXPECT_EQ(aplicacionesVivas(r.IdRecibo), 0);
    // The application row itself is kept, with its amounts at zero, so one row exists while none
    // is live.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM CxcTransaccionesDetalle")).toInt(), 1);
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// Another receipt applied to the invoice is not undone by the invoice's void: it keeps counting on
// the zeroed row, which shows it as money owed back, and voiding that receipt later squares it.
TEST_P(AnulacionPrueba, OtroReciboSigueContandoEnLaFilaAnulada) {
    // 100 of the 236 is paid by the invoice's own receipt and 50 by a separate one, so the row has
    // 150 paid before the void.
    const ResultadoCxcFactura r = cxcDeLaFactura("100", 30);
    const int otro = otroRecibo(r.filas[0], 50);
    ASSERT_EQ(anulacion(cx()).AnularDocumento(QStringLiteral("C1"), transaccionGuardada), std::nullopt);
    anulada(r.filas[0]);
    anulada(r.IdRecibo);
    // 150 less the 100 of the invoice's own receipt leaves 50. With Monto at zero the balance is 0
    // - 50 = -50.
    EXPECT_EQ(dinero(r.filas[0], "TotalPagado"), Dinero(50));
    EXPECT_EQ(LibroCxc(cx(), pruebas::sesionDeVentas()).balance(1, r.filas[0]), Dinero(-50));
    EXPECT_EQ(cxc(otro, "Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(aplicacionesVivas(otro), 1);
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});

    // Nothing more can be applied to the void row.
    EXPECT_THROW(otroRecibo(r.filas[0], 1), BalanceInsuficiente);
    db::Transaccion t(cx());
    EXPECT_TRUE(LibroCxc(cx(), pruebas::sesionDeVentas()).anular(otro));
    t.confirmar();
    // Voiding the second receipt takes off its 50, and the row ends with nothing owed in either
    // direction.
    EXPECT_EQ(dinero(r.filas[0], "TotalPagado"), Dinero());
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// The void's question is asked with the customer found; another workstation moves the invoice (and
// its receivable) to another customer before the answer. The void follows the header as it is.
TEST_P(AnulacionPrueba, LaAnulacionLeeElClienteDelEncabezadoYaBloqueado) {
    const ResultadoCxcFactura r = cxcDeLaFactura("100", 30);
    // Found while the invoice still belongs to C1; this customer is out of date by the time it is
    // passed to the void.
    const auto hallado = anulacion(cx()).buscar(41);
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C2', "
                                 "'Farmacia Ochoa')"));
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    {
        // The inner block ends this transaction before the void begins, so its locks on the header
        // and receivables are gone and the void reads committed data.
        db::Transaccion t(*otra);
        otra->ejecutar(QStringLiteral("UPDATE Transacciones SET IdContacto = 'C2' WHERE IdTransaccion = :t"),
                       {{"t", transaccionGuardada}});
        otra->ejecutar(QStringLiteral("UPDATE CxcTransacciones SET IdCliente = 'C2'"));
        t.confirmar();
    }
    // Passes C1 although the header now says C2. A reversal that looked for the receivables under
    // C1 would find none and leave them alive beside a void invoice.
    ASSERT_EQ(
        anulacion(cx()).AnularDocumento(hallado ? hallado->IdContacto : QStringLiteral("C1"), transaccionGuardada),
        std::nullopt);
    EXPECT_EQ(encabezado("Status").toString(), QStringLiteral("N"));
    anulada(r.filas[0]);
    anulada(r.IdRecibo);
    EXPECT_EQ(dinero(r.filas[0], "TotalPagado"), Dinero());
    EXPECT_EQ(aplicacionesVivas(r.IdRecibo), 0);
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// With the change mark it was found with, a void of an invoice changed since is refused whole.
TEST_P(AnulacionPrueba, UnaAnulacionDeUnaFacturaCambiadaDesdeSuBusquedaNoEscribe) {
    const ResultadoCxcFactura r = cxcDeLaFactura("100", 30);
    const auto hallado = anulacion(cx()).buscar(41);
    ASSERT_TRUE(hallado);
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    // Changes the reference and the modification time but not the status. The invoice is still A,
    // so the status rule alone would allow the void; only the mark can refuse it.
    otra->ejecutar(QStringLiteral("UPDATE Transacciones SET Referencia = 'Otra', ModificadoEn = :en WHERE "
                                  "IdTransaccion = :t"),
                   {{"en", QDateTime(QDate(2026, 3, 3), QTime(8, 0))}, {"t", transaccionGuardada}});
    // This overload takes the id and the mark from the search in place of the customer, and
    // compares the mark with the invoice as it is now.
    const auto rechazo = anulacion(cx()).AnularDocumento(transaccionGuardada, hallado->marca);
    ASSERT_TRUE(rechazo);
    EXPECT_EQ(rechazo->mensaje,
              QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no "
                             "fueron grabados."));
    EXPECT_EQ(encabezado("Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(cxc(r.filas[0], "Status").toString(), QStringLiteral("A"));
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// With the split setting on, the invoice has two receivable rows instead of one: the first holds
// the 36 of tax. The void has to reach both, not just the row that received the payment.
TEST_P(AnulacionPrueba, AnularUnaFacturaDivididaCeraSusDosFilas) {
    Sesion s = pruebas::sesionDeVentas();
    s.HacerSplitFactImp = true;
    const ResultadoCxcFactura r = cxcDeLaFactura("120", 30, s);
    ASSERT_EQ(r.filas.size(), 2u);
    ASSERT_EQ(dinero(r.filas[0], "Monto"), Dinero(36));
    // The whole 120 paid at the counter sits on the row named by IdCxcPago.
    ASSERT_EQ(dinero(r.IdCxcPago, "TotalPagado"), Dinero(120));
    // Built directly instead of through anulacion(), which would use the default session without
    // the split setting.
    ASSERT_EQ(
        AnulacionYModificacion(cx(), s, documentoFactura).AnularDocumento(QStringLiteral("C1"), transaccionGuardada),
        std::nullopt);
    for (int fila : r.filas) {
        anulada(fila);
        EXPECT_EQ(dinero(fila, "TotalPagado"), Dinero());
    }
    anulada(r.IdRecibo);
    EXPECT_EQ(aplicacionesVivas(r.IdRecibo), 0);
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// Lets the real reversal do all its writes and then fails, so header, lines, stock and receivables
// must all go back together. A part committed on its own would show here. The same invoice is then
// voided normally, which proves that the failed attempt left nothing in the way.
TEST_P(AnulacionPrueba, UnFalloEnLaReversionDeCxcDeshaceTodaLaAnulacion) {
    const ResultadoCxcFactura r = cxcDeLaFactura("236", 0);
    cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva) VALUES (1, 'A1', 'P1', 5, 0)"));
    auto doc = anulacion(cx());
    // The real reversal, failing once it has written everything it writes.
    doc.setReversionCxc([](db::Conexion &c, const DocumentoAnulado &d) {
        // Uses the connection handed to the step, so these writes belong to the void's transaction
        // and are rolled back with it.
        LibroCxc(c, pruebas::sesionDeVentas()).anularFactura(d.IdContacto, d.IdTransaccion, d.IdDocumento);
        throw std::runtime_error("fallo");
    });
    EXPECT_THROW(doc.AnularDocumento(QStringLiteral("C1"), transaccionGuardada), std::runtime_error);
    EXPECT_EQ(encabezado("Status").toString(), QStringLiteral("A"));
    for (int id : {r.filas[0], r.IdRecibo}) {
        EXPECT_EQ(cxc(id, "Status").toString(), QStringLiteral("A"));
        EXPECT_EQ(dinero(id, "Monto"), Dinero(236));
        EXPECT_EQ(dinero(id, "TotalPagado"), Dinero(236));
    }
    EXPECT_EQ(aplicacionesVivas(r.IdRecibo), 1);
    // Still the 5 inserted above: the return of stock is undone as well.
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias"))),
              Dinero(5));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT SUM(Total) FROM TransaccionesDetalle")).toDouble(), 236);

    // The engine's own reversal then voids it whole.
    ASSERT_EQ(anulacion(cx()).AnularDocumento(QStringLiteral("C1"), transaccionGuardada), std::nullopt);
    anulada(r.filas[0]);
    anulada(r.IdRecibo);
    // 5 plus the one unit on the invoice. A 7 would mean that the failed attempt's return had
    // survived.
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias"))),
              Dinero(6));
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// The same race with the real reversal in place and a second receipt applied, so that the amounts
// themselves show how often it ran.
TEST_P(AnulacionPrueba, DosEstacionesAnulanALaVezYLaCxcSeRevierteUnaVez) {
    const ResultadoCxcFactura r = cxcDeLaFactura("100", 30);
    const int otro = otroRecibo(r.filas[0], 50);
    constexpr int estaciones = 2;
    std::latch salida(estaciones);
    std::atomic<int> logradas{0};
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int, db::Conexion &c) {
        auto doc = anulacion(c);
        salida.arrive_and_wait();
        // An empty result means that the void went through; a refusal is not counted.
        if (!doc.AnularDocumento(QStringLiteral("C1"), transaccionGuardada)) ++logradas;
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    EXPECT_EQ(logradas.load(), 1);
    anulada(r.filas[0]);
    anulada(r.IdRecibo);
    // 150 paid less the 100 of the invoice's own receipt, taken off once, leaves the other
    // receipt's 50.
    EXPECT_EQ(dinero(r.filas[0], "TotalPagado"), Dinero(50));
    EXPECT_EQ(aplicacionesVivas(otro), 1);
    EXPECT_EQ(pruebas::diferenciasCuentas(cx()), std::vector<std::string>{});
}

// TEST_P only defines the tests; this instantiation is what makes them run.
VELMAR_EN_AMBOS_MOTORES(AnulacionPrueba);
