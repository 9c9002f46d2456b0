// The sales order's save, modify, void and quotation import on the order family's engine, on both
// backends and between workstations.
#include "OrdenDeVenta.h"
#include "ComprobarInvariantes.h"
#include "Cotizacion.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>

using namespace velmar;

namespace {

// A fixed document date, handed to every OrdenDeVenta and Cotizacion built below in place of the
// day the test runs.
const QDateTime fecha(QDate(2026, 3, 2), QTime(0, 0));
// Compared whole, line break included. Two tests rely on it: the table of states, and the order
// approved between its loading and its save.
const QString cerradaAlEditar = QStringLiteral(
    "No es posible editar este documento, debido que el estado del mismo \r\nes nulo, aprobada o rechazada!.");

// Holds the customer, the document counter and the shortcuts the tests share. Lines are written
// straight into the work rows, while new documents, headers, checks and saves go through the
// engine.
class OrdenPrueba : public pruebas::PruebaDeVentas {
protected:
    // Numero holds the last number used, so 6 plus Inc 1 makes the next order 7, and the mask
    // prints it as OV-0007. The number checks below all count from here.
    void preparar() override {
        productos();
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, "
                                     "IdVendedor, ConImpuesto, Direccion) VALUES (1, 'C1', 'Colmado Ñandú', 'T30', "
                                     "'V2', 1, 'Calle 1')"));
        // The next order is number 7.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 6, Inc = 1, Mascarilla = 'OV-####' WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 12"));
    }
    // The purchase term is set to a recognisable value because a new order is expected to start
    // with it in IdTermino.
    static Sesion sesion() {
        Sesion s = pruebas::sesionDeVentas();
        s.IdTerminoDeCompra = QStringLiteral("COMPRA");
        return s;
    }
    // The column name goes into the SQL text, since a name cannot be a bound parameter; pass only
    // literals. Document 12 is the sales order, and the quotation tests pass 16 to read a
    // quotation's header through the same query.
    QVariant guardado(const char *columna, int idOrden, int idDocumento = 12) {
        return cx().valor(QStringLiteral("SELECT %1 FROM Ordenes WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                         "IdDocumento = :d AND IdOrden = :o")
                              .arg(QLatin1String(columna)),
                          {{"d", idDocumento}, {"o", idOrden}});
    }
    // Reads any single integer, not only counts: the tests also fetch a line id and the document
    // counter with it.
    int contar(const QString &sql, const db::Parametros &p = {}) { return cx().valor(sql, p).toInt(); }
    // A line of P1 in the work rows, through the engine's new line.
    static int lineaP1(DocumentoDeOrden &doc, db::Conexion &c, double cantidad = 3) {
        // The engine creates the row and gives its number; the UPDATE then fills that row only,
        // found by work id and line number.
        const int n = doc.nuevaLinea(QStringLiteral("A1"));
        // Total is the quantity times 100, without tax or discount: the default 3 gives 300, and a
        // quantity of -2 gives -200.
        c.ejecutar(QStringLiteral("UPDATE OrdenesDetalleTemp SET IdProducto = 'P1', ProductoNombre = 'Nevera', "
                                  "Cantidad = :q, Valor = 100, Total = :t WHERE IdOrden = :o AND IdOrdenDetalle = :n"),
                   {{"q", cantidad}, {"t", cantidad * 100}, {"o", doc.IdOrden()}, {"n", n}});
        return n;
    }
    // A new order of C1 with one line, saved.
    static OrdenGuardada grabarNueva(OrdenDeVenta &o, db::Conexion &c) {
        // The order of calls matters: nuevoDocumento gives the work id that the header and the
        // line are written under, and validarGrabacion has to pass before grabar. Refusals are
        // thrown because gtest's ASSERT macros cannot be used in a function that returns a value,
        // and because station threads call this too.
        o.nuevoDocumento();
        o.documento().grabarEncabezado(o.documento().cargarCliente(QStringLiteral("C1")).cambios);
        lineaP1(o.documento(), c);
        if (auto rechazo = o.documento().validarGrabacion()) throw std::runtime_error(rechazo->toStdString());
        auto r = o.grabar();
        // grabar answers with a variant; a refusal over the state of the document comes back as a
        // value, not as an exception, so it has to be looked for.
        if (!std::holds_alternative<OrdenGuardada>(r)) throw std::runtime_error("rechazada");
        return std::get<OrdenGuardada>(r);
    }
};
VELMAR_EN_AMBOS_MOTORES(OrdenPrueba);

} // namespace

// Two rounds on one OrdenDeVenta show that nothing of the first order leaks into the second: the
// number goes from 7 to 8, and the lines start again at 1.
TEST_P(OrdenPrueba, UnaOrdenNuevaSeGuardaConOtroIdYSusLineasEmpiezanEnUno) {
    OrdenDeVenta o(cx(), sesion(), fecha);
    for (int vuelta = 0; vuelta < 2; ++vuelta) {
        o.nuevoDocumento();
        // Kept now because the save answers with a different id, and the work rows are still
        // looked up by this one afterwards.
        const int trabajo = o.documento().IdOrden();
        // Without a sales term the order starts from the purchase term.
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdTermino FROM OrdenesTemp WHERE IdOrden = :o"), {{"o", trabajo}})
                      .toString(),
                  QStringLiteral("COMPRA"));
        o.documento().grabarEncabezado(o.documento().cargarCliente(QStringLiteral("C1")).cambios);
        EXPECT_EQ(lineaP1(o.documento(), cx()), 1);
        // A posted line is a server row: another workstation sees it at once.
        auto otra = base().otraConexion();
        EXPECT_EQ(otra->valor(QStringLiteral("SELECT IdProducto FROM OrdenesDetalleTemp WHERE IdOrden = :o AND "
                                             "IdOrdenDetalle = 1"),
                              {{"o", trabajo}})
                      .toString(),
                  QStringLiteral("P1"));
        EXPECT_EQ(lineaP1(o.documento(), cx()), 2);
        // A line left without a product is dropped before the check and not written.
        o.documento().nuevaLinea(QStringLiteral("A1"));
        ASSERT_EQ(o.documento().validarGrabacion(), std::nullopt);
        // std::get throws if the save was refused, so a refusal fails the test here.
        const auto r = std::get<OrdenGuardada>(o.grabar());
        EXPECT_NE(r.IdOrden, trabajo);
        EXPECT_EQ(r.Numero, 7 + vuelta);
        // The literal zeros fit one-digit numbers only: the rounds give OV-0007 and OV-0008.
        EXPECT_EQ(guardado("strNumero", r.IdOrden).toString(), QStringLiteral("OV-000%1").arg(7 + vuelta));
        EXPECT_EQ(guardado("Status", r.IdOrden).toString(), QStringLiteral("A"));
        EXPECT_EQ(guardado("IdContacto", r.IdOrden).toString(), QStringLiteral("C1"));
        EXPECT_TRUE(guardado("IdOrdenLink", r.IdOrden).isNull());
        // Three lines were added and two had a product, so two are stored.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdDocumento = 12 AND IdOrden = :o"),
                         {{"o", r.IdOrden}}),
                  2);
        // The work rows of the saved order are still there until the window starts the next one.
        EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM OrdenesTemp WHERE IdOrden = :o"), {{"o", trabajo}}), 1);
    }
    // Starting the next document removes the work rows of the one just saved: one header is left,
    // the new one, and its first line is number 1.
    o.nuevoDocumento();
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM OrdenesTemp")), 1);
    EXPECT_EQ(o.documento().nuevaLinea(QStringLiteral("A1")), 1);
}

TEST_P(OrdenPrueba, SinClienteNiLineasConProductoNoSeGrabaNada) {
    OrdenDeVenta o(cx(), sesion(), fecha);
    o.nuevoDocumento();
    o.documento().nuevaLinea(QStringLiteral("A1"));
    // Both the customer and the lines are wanting here; the customer is reported first, so the
    // second message can only be seen once IdContacto is filled.
    EXPECT_EQ(o.documento().validarGrabacion(), QStringLiteral("Debe especificar el Cliente."));
    o.documento().grabarEncabezado({{QStringLiteral("IdContacto"), QStringLiteral("C1")}});
    // The line without a product does not count: no header without lines.
    EXPECT_EQ(o.documento().validarGrabacion(), QStringLiteral("Debe especificar los o el producto."));
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Ordenes")), 0);
}

// Only lines the save writes may count in the total it saves.
TEST_P(OrdenPrueba, UnaLineaDeCantidadCeroOMenosRechazaLaGrabacion) {
    OrdenDeVenta o(cx(), sesion(), fecha);
    // The document also has a good line of 3, so a single bad line is enough to refuse it all.
    // With -2 the totals would still add up to 300 - 200 = 100, which shows that a positive sum is
    // no proof of good lines.
    for (const double cantidad : {0.0, -2.0}) {
        SCOPED_TRACE(cantidad);
        o.nuevoDocumento();
        o.documento().grabarEncabezado(o.documento().cargarCliente(QStringLiteral("C1")).cambios);
        lineaP1(o.documento(), cx());
        lineaP1(o.documento(), cx(), cantidad);
        EXPECT_EQ(o.documento().validarGrabacion(), QStringLiteral("La cantidad debe ser mayor que cero."));
    }
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Ordenes")), 0);
}

// One saved order is put into each state by a direct UPDATE, then both operations are asked about
// it. verificar only answers, so the same order serves for all the cases.
TEST_P(OrdenPrueba, EditarRechazaNulaAprobadaRechazadaYPosteadaMientrasAnularSoloLaNula) {
    OrdenDeVenta o(cx(), sesion(), fecha);
    const OrdenGuardada r = grabarNueva(o, cx());
    struct Caso {
        const char *status;
        int posteado;
        const char *alEditar, *alAnular; // empty: allowed
    };
    const char *posteada = "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.";
    const char *nulaAlAnular = "No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.";
    // The cases keep bare pointers into this array, so it must outlive the loop.
    const QByteArray cerrada = cerradaAlEditar.toUtf8();
    // The status is looked at before the posting: O with Posteado 1 gives the closed message, and
    // only A with Posteado 1 gives the posted one. Voiding ignores the posting and refuses N
    // alone.
    for (const Caso &c : {Caso{"A", 0, "", ""}, Caso{"O", 0, cerrada.constData(), ""},
                          Caso{"R", 0, cerrada.constData(), ""}, Caso{"N", 0, cerrada.constData(), nulaAlAnular},
                          Caso{"O", 1, cerrada.constData(), ""}, Caso{"A", 1, posteada, ""}}) {
        SCOPED_TRACE(std::string(c.status) + std::to_string(c.posteado));
        cx().ejecutar(QStringLiteral("UPDATE Ordenes SET Status = :st, Posteado = :p WHERE IdOrden = :o"),
                      {{"st", QString::fromLatin1(c.status)}, {"p", c.posteado}, {"o", r.IdOrden}});
        for (const auto &[operacion, esperado] :
             {std::pair{Operacion::Modificar, c.alEditar}, std::pair{Operacion::Anular, c.alAnular}}) {
            const auto rechazo = o.verificar(operacion, r.IdOrden);
            // No refusal becomes a null QString, which Qt holds equal to the empty text of an
            // allowed case.
            EXPECT_EQ(rechazo ? rechazo->mensaje : QString(), QString::fromUtf8(esperado));
        }
    }
}

// The order comes from a quotation so that it has links to lose. It is then edited twice: the
// first save must keep all that the edit did not touch, and the second must be refused.
TEST_P(OrdenPrueba, EditarConservaNumeroAltaYEnlacesYUnaOrdenAprobadaMientrasTantoNoSeEscribe) {
    Cotizacion cotizacion(cx(), sesion(), fecha);
    cotizacion.nuevoDocumento();
    cotizacion.documento().grabarEncabezado(cotizacion.documento().cargarCliente(QStringLiteral("C1")).cambios);
    lineaP1(cotizacion.documento(), cx());
    const int idCotizacion = std::get<CotizacionGrabada>(cotizacion.grabar()).IdOrden;

    OrdenDeVenta o(cx(), sesion(), fecha);
    o.nuevoDocumento();
    ASSERT_TRUE(o.importarCotizacion(idCotizacion));
    const OrdenGuardada r = std::get<OrdenGuardada>(o.grabar());
    // Another user's name is planted so that a save that rewrote the creator with the session's
    // own user would show.
    cx().ejecutar(QStringLiteral("UPDATE Ordenes SET AgregadoPor = 'Otro' WHERE IdOrden = :o"), {{"o", r.IdOrden}});
    // The order has a single line, so this reads that line's stored id, to be compared after the
    // edit.
    const int lineaAntes =
        contar(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", r.IdOrden}});

    // An edit also begins with nuevoDocumento: the stored order is copied into fresh work rows,
    // and the save takes it back to its own id.
    o.nuevoDocumento();
    ASSERT_TRUE(o.cargarDocumento(r.IdOrden));
    // Its own work id, and its lines numbered in their place, each carrying its stored id.
    EXPECT_NE(o.documento().IdOrden(), r.IdOrden);
    EXPECT_EQ(o.documento().ultimaLinea(), 1);
    EXPECT_EQ(contar(QStringLiteral("SELECT IdOrdenDetalleGuardado FROM OrdenesDetalleTemp WHERE IdOrden = :t"),
                     {{"t", o.documento().IdOrden()}}),
              lineaAntes);
    o.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Cambiada")}});
    const auto m = std::get<OrdenGuardada>(o.grabar());
    EXPECT_EQ(m.IdOrden, r.IdOrden);
    EXPECT_EQ(guardado("Numero", r.IdOrden).toInt(), 7);
    EXPECT_EQ(guardado("strNumero", r.IdOrden).toString(), QStringLiteral("OV-0007"));
    EXPECT_EQ(guardado("AgregadoPor", r.IdOrden).toString(), QStringLiteral("Otro"));
    EXPECT_EQ(guardado("Referencia", r.IdOrden).toString(), QStringLiteral("Cambiada"));
    EXPECT_EQ(guardado("IdDocumentoLink", r.IdOrden).toInt(), 16);
    EXPECT_EQ(guardado("IdOrdenLink", r.IdOrden).toInt(), idCotizacion);
    // A stored line keeps its id, so what an invoice took from it stays linked.
    EXPECT_EQ(
        contar(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", r.IdOrden}}),
        lineaAntes);
    // Still one order, so the edit updated the stored header and did not add a second.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdDocumento = 12")), 1);

    // Loaded again; meanwhile the approval queue approves it on another workstation.
    o.nuevoDocumento();
    ASSERT_TRUE(o.cargarDocumento(r.IdOrden));
    auto otra = base().otraConexion();
    // Falls between the loading and the save, so a check made only on loading would miss it;
    // grabar has to read the stored status again.
    otra->ejecutar(QStringLiteral("UPDATE Ordenes SET Status = 'O' WHERE IdOrden = :o"), {{"o", r.IdOrden}});
    o.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Tarde")}});
    const auto tarde = o.grabar();
    ASSERT_TRUE(std::holds_alternative<RechazoDeEstado>(tarde));
    EXPECT_EQ(std::get<RechazoDeEstado>(tarde).mensaje, cerradaAlEditar);
    // "Tarde" reached only the work rows; the stored order keeps the text of the first edit.
    EXPECT_EQ(guardado("Referencia", r.IdOrden).toString(), QStringLiteral("Cambiada"));
    EXPECT_EQ(guardado("Status", r.IdOrden).toString(), QStringLiteral("O"));
}

TEST_P(OrdenPrueba, LaMismaCotizacionImportadaDosVecesDaDosOrdenesEnlazadasYNoSeToca) {
    Cotizacion cotizacion(cx(), sesion(), fecha);
    cotizacion.nuevoDocumento();
    cotizacion.documento().grabarEncabezado(cotizacion.documento().cargarCliente(QStringLiteral("C1")).cambios);
    // Different quantities, 2 and 5, make the sum of 7 checked in each order prove that both lines
    // came over once.
    lineaP1(cotizacion.documento(), cx(), 2);
    lineaP1(cotizacion.documento(), cx(), 5);
    const int idCotizacion = std::get<CotizacionGrabada>(cotizacion.grabar()).IdOrden;
    // Read before the imports, to show afterwards that importing did not write to the quotation.
    const QVariant modificada = guardado("ModificadoEn", idCotizacion, 16);

    OrdenDeVenta o(cx(), sesion(), fecha);
    std::set<int> ordenes;
    for (int i = 0; i < 2; ++i) {
        o.nuevoDocumento();
        ASSERT_EQ(o.verificarCotizacion(idCotizacion), std::nullopt);
        ASSERT_TRUE(o.importarCotizacion(idCotizacion));
        // The new order keeps its number preview and takes the quotation's customer and lines.
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT strNumero FROM OrdenesTemp WHERE IdOrden = :o"),
                             {{"o", o.documento().IdOrden()}})
                      .toString(),
                  QStringLiteral("OV-000%1").arg(7 + i));
        EXPECT_EQ(o.documento().ultimaLinea(), 2);
        const auto r = std::get<OrdenGuardada>(o.grabar());
        ordenes.insert(r.IdOrden);
        // The link is made of document, order and branch, and all three must point to the
        // quotation.
        EXPECT_EQ(guardado("IdDocumentoLink", r.IdOrden).toInt(), 16);
        EXPECT_EQ(guardado("IdOrdenLink", r.IdOrden).toInt(), idCotizacion);
        EXPECT_EQ(guardado("IdSucursalLink", r.IdOrden).toInt(), 1);
        EXPECT_EQ(guardado("IdContacto", r.IdOrden).toString(), QStringLiteral("C1"));
        EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT SUM(Cantidad) FROM OrdenesDetalle WHERE "
                                                                 "IdDocumento = 12 AND IdOrden = :o"),
                                                  {{"o", r.IdOrden}})),
                  Dinero(7));
    }
    EXPECT_EQ(ordenes.size(), 2u);
    EXPECT_EQ(guardado("Status", idCotizacion, 16).toString(), QStringLiteral("A"));
    EXPECT_EQ(guardado("ModificadoEn", idCotizacion, 16), modificada);

    // A void quotation is refused.
    ASSERT_EQ(cotizacion.anular(idCotizacion), std::nullopt);
    const auto rechazo = o.verificarCotizacion(idCotizacion);
    ASSERT_TRUE(rechazo);
    EXPECT_EQ(rechazo->mensaje,
              QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."));
}

TEST_P(OrdenPrueba, VariasEstacionesGrabanEditanYAnulanSinRepetirNumeroNiMezclarLineas) {
    // Built before the stations start and asked for differences once they are done.
    pruebas::ComprobarInvariantes invariantes(cx());
    constexpr int estaciones = 4, porEstacion = 4;
    std::mutex m;
    std::vector<OrdenGuardada> grabadas;
    // Each station works with its own connection and its own OrdenDeVenta; only the list of saved
    // orders is shared, under the mutex.
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        OrdenDeVenta propia(c, sesion(), fecha);
        for (int i = 0; i < porEstacion; ++i) {
            const OrdenGuardada r = grabarNueva(propia, c);
            {
                // The lock covers the push alone, so the stations' database work is free to
                // overlap.
                const std::lock_guard cierre(m);
                grabadas.push_back(r);
            }
            // Every other one is modified with a second line; every third voided.
            if (i % 2 == 1) {
                propia.nuevoDocumento();
                if (!propia.cargarDocumento(r.IdOrden)) throw std::runtime_error("sin orden");
                lineaP1(propia.documento(), c, 1);
                if (!std::holds_alternative<OrdenGuardada>(propia.grabar())) throw std::runtime_error("rechazada");
            }
            // anular returns a refusal, so a value here means failure. Station 0 voids its orders
            // 0 and 3, and the latter was modified just before, so both paths meet in one order.
            if ((e + i) % 3 == 0 && propia.anular(r.IdOrden)) throw std::runtime_error("no anulada");
        }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    std::set<int> numeros;
    for (const auto &r : grabadas) {
        numeros.insert(r.Numero);
        const QString status = guardado("Status", r.IdOrden).toString();
        const int lineas =
            contar(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", r.IdOrden}});
        // One line as saved, two if modified; any other count would mean that lines were lost or
        // landed in another station's order.
        EXPECT_TRUE(lineas == 1 || lineas == 2) << r.IdOrden;
        EXPECT_TRUE(status == u"A" || status == u"N") << r.IdOrden;
    }
    EXPECT_EQ(numeros.size(), grabadas.size());
    // 4 stations with 4 orders each take the counter from 6 to 22: modifying and voiding use up no
    // number.
    EXPECT_EQ(contar(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                    "IdDocumento = 12")),
              6 + estaciones * porEstacion);
    // Equal counts mean that no line id is repeated across the whole table, also among orders
    // saved at the same moment.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(DISTINCT IdOrdenDetalle) FROM OrdenesDetalle")),
              contar(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle")));
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}
