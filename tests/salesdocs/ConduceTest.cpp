// The delivery note's credit-limit question, save, modify, void and imports from an invoice or an
// exit adjustment on the order family's engine, on both backends.
#include "Conduce.h"
#include "AnulacionYModificacion.h"
#include "CalculoDePrueba.h"
#include "CargaDeDocumento.h"
#include "ComprobarInvariantes.h"
#include "FacturaDePrueba.h"
#include "MensajesDePrueba.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <gtest/gtest.h>
#include <stdexcept>

using namespace velmar;

namespace {

// Midnight exactly, because the import test compares the working row's Fecha with this whole
// value, time included.
const QDateTime fechaDelConduce(QDate(2026, 3, 2), QTime(0, 0));
// Dereferences the parsed result without checking it, so pass a literal that is a valid amount.
Dinero d(const char *t) { return *Dinero::desdeTexto(QString::fromLatin1(t)); }

// Fixture that seeds one customer and the note's number counter, then reads the saved and working
// rows with plain SQL, so the expectations do not depend on the getters of the class under test.
class ConducePrueba : public pruebas::PruebaDeVentas {
protected:
    // C1 starts with a credit limit of 1000, and the counter of document type 15 stands at 40 with
    // a step of 1. The first note saved in a test therefore gets 41, which the mask CD-##### turns
    // into CD-00041.
    void preparar() override {
        productos();
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, "
                                     "ConImpuesto, LimiteCredito) VALUES (1, 'C1', 'Colmado Ñandú', 'T30', 1, 1000)"));
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 40, Inc = 1, Mascarilla = 'CD-#####' WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 15"));
    }
    // Reads one column of a saved note. The column name is spliced into the SQL because a bound
    // parameter can only stand for a value, so pass a literal column name here.
    QVariant guardado(const char *columna, int idOrden) {
        return cx().valor(QStringLiteral("SELECT %1 FROM Ordenes WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                         "IdDocumento = 15 AND IdOrden = :o")
                              .arg(QLatin1String(columna)),
                          {{"o", idOrden}});
    }
    // Reads the working copy instead of the saved row. The key is whatever IdOrden the note's
    // document holds at the time of the call, so the result follows the note when it starts or
    // loads another document.
    QVariant deTrabajo(Conduce &n, const char *columna) {
        return cx().valor(QStringLiteral("SELECT %1 FROM OrdenesTemp WHERE IdOrden = :o").arg(QLatin1String(columna)),
                          {{"o", n.documento().IdOrden()}});
    }
    // A null result would also read as 0, since toInt() gives 0 for it.
    int contar(const QString &sql, const db::Parametros &p = {}) { return cx().valor(sql, p).toInt(); }
    // What customer C1 owes: one open invoice of `monto`.
    void debe(const char *monto) {
        // The row has the fixed id 900 and nothing paid or credited against it, so the whole
        // amount is owed. The credit test empties the table before each use.
        cx().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, IdMoneda, Monto, TotalDebito, TotalCredito, TotalPagado, "
                                     "Status) VALUES (1, 1, 900, 4, 'C1', 'RD', :m, 0, 0, 0, 'A')"),
                      {{"m", QVariant::fromValue(d(monto))}});
    }
    // A new note of C1 totalling `total`, with one line of P1.
    void nuevaDe(Conduce &n, const char *total) {
        n.nuevoDocumento();
        // The total is written straight into the header and not derived from the line. The credit
        // cases can therefore ask for 5000 while the line below still says 200.
        n.documento().grabarEncabezado({{QStringLiteral("IdContacto"), QStringLiteral("C1")},
                                        {QStringLiteral("TotalGeneral"), QVariant::fromValue(d(total))}});
        const int l = n.documento().nuevaLinea(QStringLiteral("A1"));
        // Fills the line directly in the working table: 2 units at 100 make 200. The quantity of 2
        // is what the stock test later expects to leave the warehouse.
        cx().ejecutar(QStringLiteral("UPDATE OrdenesDetalleTemp SET IdProducto = 'P1', Cantidad = 2, Valor = 100, "
                                     "Total = 200 WHERE IdOrden = :o AND IdOrdenDetalle = :l"),
                      {{"o", n.documento().IdOrden()}, {"l", l}});
    }
};
VELMAR_EN_AMBOS_MOTORES(ConducePrueba);

} // namespace

// The question compares debt plus the note's total with the limit, and equality passes: 400 + 600
// = 1000 asks nothing, while 400 + 600.01 = 1000.01 does. A limit of 0 or -1 switches the question
// off even at 5400. The last case expects silence too: with no receivable row for the customer, a
// note of 5000 against a limit of 1000 is not questioned.
TEST_P(ConducePrueba, ElLimiteDeCreditoSeLeeAlGrabarYSoloPreguntaPorEncimaEstricto) {
    struct Caso {
        // A null debe means no receivable row is inserted, which is a different case from owing
        // zero.
        const char *limite, *debe, *total;
        bool pregunta;
    };
    for (const Caso &c :
         {Caso{"1000", "400", "600", false}, Caso{"1000", "400", "600.01", true}, Caso{"0", "400", "5000", false},
          Caso{"-1", "400", "5000", false}, Caso{"1000", nullptr, "5000", false}}) {
        SCOPED_TRACE(std::string(c.limite) + " " + c.total);
        // Removes the debt of the previous case, which would otherwise count in this one.
        cx().ejecutar(QStringLiteral("DELETE FROM CxcTransacciones"));
        if (c.debe) debe(c.debe);
        cx().ejecutar(QStringLiteral("UPDATE Clientes SET LimiteCredito = :l WHERE IdCliente = 'C1'"),
                      {{"l", QVariant::fromValue(d(c.limite))}});
        Conduce n(cx(), pruebas::sesionDeVentas(), fechaDelConduce);
        nuevaDe(n, c.total);
        // An empty optional means there is nothing to ask; otherwise the exact text is compared,
        // line break included.
        EXPECT_EQ(n.excesoDeCredito(), c.pregunta ? std::optional<QString>(QStringLiteral(
                                                        "El límite de crédito a sido excedido!\r\nIgnorar este aviso?"))
                                                  : std::nullopt);
    }
}

// Takes one note through save, modification, void and a refused second void, with reservations
// switched on. Stock is 10 and the note carries 2, so a movement by any step that was not undone
// would show in the final figures.
TEST_P(ConducePrueba, GrabarEditarYAnularNoMuevenExistenciasNiCuentas) {
    cx().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                                 "Reserva, TrasOrden) VALUES (1, 'A1', 'P1', 10, 0, 0)"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = 1"));
    Sesion s = pruebas::sesionDeVentas();
    // The session carries its own copy of the flag, so it is set here as well as in the company's
    // row to keep both in agreement.
    s.ConReservaEnInventario = true;
    Conduce n(cx(), s, fechaDelConduce);
    nuevaDe(n, "236");
    // nuevaDe leaves currency and term unset, so they are completed before validation.
    n.documento().grabarEncabezado(
        {{QStringLiteral("IdMoneda"), QStringLiteral("RD")}, {QStringLiteral("IdTermino"), QStringLiteral("T30")}});
    ASSERT_EQ(n.documento().validarGrabacion(), std::nullopt);
    // std::get throws if the save returned another alternative of the variant, so a refused save
    // ends the test here.
    const auto r = std::get<OrdenGuardada>(n.grabar());
    // Saving gives the note an id of its own, different from the working one. Later steps must use
    // the id returned here.
    EXPECT_NE(r.IdOrden, n.documento().IdOrden());
    EXPECT_EQ(guardado("strNumero", r.IdOrden).toString(), QStringLiteral("CD-00041"));
    EXPECT_EQ(guardado("Status", r.IdOrden).toString(), QStringLiteral("A"));

    n.nuevoDocumento();
    // The check for modifying comes before loading, and an empty result means the saved note may
    // be edited.
    ASSERT_EQ(n.documento().verificarGuardado(Operacion::Modificar, r.IdOrden), std::nullopt);
    ASSERT_TRUE(n.cargarDocumento(r.IdOrden));
    n.documento().grabarEncabezado({{QStringLiteral("Comentario"), QStringLiteral("Segunda entrega")}});
    // A modification writes back to the same id instead of creating a second note.
    EXPECT_EQ(std::get<OrdenGuardada>(n.grabar()).IdOrden, r.IdOrden);
    EXPECT_EQ(guardado("strNumero", r.IdOrden).toString(), QStringLiteral("CD-00041"));
    EXPECT_EQ(guardado("Comentario", r.IdOrden).toString(), QStringLiteral("Segunda entrega"));
    // The counter went from 40 to 41 with the first save and stays there, so modifying uses up no
    // number.
    EXPECT_EQ(contar(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                    "IdDocumento = 15")),
              41);

    ASSERT_EQ(n.anular(r.IdOrden), std::nullopt);
    EXPECT_EQ(guardado("Status", r.IdOrden).toString(), QStringLiteral("N"));
    EXPECT_EQ(guardado("Referencia", r.IdOrden).toString(), QStringLiteral("Nulo"));
    // The first void left Status at N, so a repeated one is refused with a message.
    const auto otra = n.anular(r.IdOrden);
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->mensaje,
              QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!."));
    // Still the initial 10: neither the 2 units of the note nor its void touched the stock.
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Existencia FROM InventarioExistencias"))),
              Dinero(10));
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Reserva FROM InventarioExistencias"))), Dinero());
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM CxcTransacciones")), 0);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

// The note filled from an invoice keeps that invoice as its source, so no invoice imports it again;
// one filled from an exit adjustment keeps none.
TEST_P(ConducePrueba, ImportarFacturaCopiaClienteMonedaLineasYComentarioConSuEnlaceYElAjusteDejaElCliente) {
    facturaGuardada(4, 300);
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET Comentario = 'Frágil', TasaL = 1, IdTermino = 'T30' WHERE "
                                 "IdTransaccion = 300"));
    // Marks the invoice lines as partly received, so that the later check for zero on the note's
    // lines proves this count is not carried over.
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET rCantidad = 1 WHERE IdTransaccion = 300"));
    Conduce n(cx(), pruebas::sesionDeVentas(), fechaDelConduce);
    n.nuevoDocumento();
    // The source is checked first and imported afterwards; the check gives back an empty optional
    // when the document may be used.
    ASSERT_EQ(n.verificarOrigen(4, 300), std::nullopt);
    ASSERT_TRUE(n.importar(4, 300));
    EXPECT_EQ(deTrabajo(n, "IdContacto").toString(), QStringLiteral("C1"));
    EXPECT_EQ(deTrabajo(n, "IdMoneda").toString(), QStringLiteral("RD"));
    EXPECT_EQ(deTrabajo(n, "Comentario").toString(), QStringLiteral("Frágil"));
    // The working row already shows the next number, 40 + 1, before anything is saved. The save
    // below then keeps 41.
    EXPECT_EQ(deTrabajo(n, "strNumero").toString(), QStringLiteral("CD-00041"));
    EXPECT_EQ(deTrabajo(n, "Fecha").toDateTime(), fechaDelConduce);
    EXPECT_EQ(n.documento().ultimaLinea(), 2);
    ASSERT_EQ(n.documento().validarGrabacion(), std::nullopt);
    const auto r = std::get<OrdenGuardada>(n.grabar());
    EXPECT_EQ(guardado("Numero", r.IdOrden).toInt(), 41);
    // The source is identified by three columns together: branch 1, document type 4 and
    // transaction 300.
    EXPECT_EQ(guardado("IdSucursalLink", r.IdOrden).toInt(), 1);
    EXPECT_EQ(guardado("IdDocumentoLink", r.IdOrden).toInt(), 4);
    EXPECT_EQ(guardado("IdOrdenLink", r.IdOrden).toInt(), 300);
    EXPECT_TRUE(CargaDeDocumento::conduceDeFactura(cx(), pruebas::sesionDeVentas(), r.IdOrden));
    // A modification keeps the source.
    ASSERT_TRUE(n.cargarDocumento(r.IdOrden));
    ASSERT_TRUE(std::holds_alternative<OrdenGuardada>(n.grabar()));
    EXPECT_EQ(guardado("IdDocumentoLink", r.IdOrden).toInt(), 4);
    // The lines as sold, nothing of them received yet; the invoice untouched.
    EXPECT_EQ(contar(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden = :o AND IdProducto IN ('P1', "
                                    "'P2') AND COALESCE(rCantidad, 0) = 0"),
                     {{"o", r.IdOrden}}),
              2);
    // Importing and saving twice leaves the invoice active.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = 300")).toString(),
              QStringLiteral("A"));

    // An exit adjustment leaves the customer to be entered.
    facturaGuardada(18, 301);
    // Starts a fresh working document, since n still holds the note loaded for modification.
    n.nuevoDocumento();
    ASSERT_TRUE(n.importar(18, 301));
    EXPECT_TRUE(deTrabajo(n, "IdContacto").toString().isEmpty());
    // Validation refuses the note while the customer is missing, so the header is completed before
    // saving.
    EXPECT_EQ(n.documento().validarGrabacion(), QStringLiteral("Debe especificar el Cliente."));
    n.documento().grabarEncabezado({{QStringLiteral("IdContacto"), QStringLiteral("C1")}});
    const int deAjuste = std::get<OrdenGuardada>(n.grabar()).IdOrden;
    // All three link columns stay null, and so conduceDeFactura answers false for this note.
    for (const char *enlace : {"IdSucursalLink", "IdDocumentoLink", "IdOrdenLink"})
        EXPECT_TRUE(guardado(enlace, deAjuste).isNull()) << enlace;
    EXPECT_FALSE(CargaDeDocumento::conduceDeFactura(cx(), pruebas::sesionDeVentas(), deAjuste));

    // A void source is refused.
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'N' WHERE IdTransaccion = 301"));
    const auto rechazo = n.verificarOrigen(18, 301);
    ASSERT_TRUE(rechazo);
    EXPECT_EQ(rechazo->mensaje,
              QStringLiteral("No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."));
}

// With stock reserved by the company, an invoice made from a saved delivery note takes the goods
// from stock once: the note moved nothing, the invoice lowers the stock without reserving (the
// goods already left with the note), its void gives the stock back and reserves nothing back
// either. The note's line counts what the invoice received of it, and gets it back at the void.
TEST_P(ConducePrueba, UnaFacturaDesdeUnConduceMueveLaExistenciaUnaSolaVezYSuAnulacionLaDevuelve) {
    // Has to exist before the load, because it collects the notice that the load shows and the
    // test compares afterwards.
    pruebas::MensajesDePrueba mensajes;
    pruebas::facturas::paraFacturarOrigen(cx());
    cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = 1"));
    // A limit of 0 keeps the credit question out of this test.
    cx().ejecutar(QStringLiteral("UPDATE Clientes SET LimiteCredito = 0, IdTermino = 'T0'"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    Sesion s = pruebas::facturas::sesion();
    s.ConReservaEnInventario = true;
    auto existencia = [this](const char *columna) {
        return Dinero::desdeVariant(
            cx().valor(QStringLiteral("SELECT %1 FROM InventarioExistencias WHERE IdProducto = 'P1'")
                           .arg(QLatin1String(columna))));
    };
    // Filters by document type and product without a note id, which is enough because this test
    // saves a single note.
    auto recibido = [this] {
        return Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT COALESCE(rCantidad, 0) FROM OrdenesDetalle WHERE "
                                                              "IdDocumento = 15 AND IdProducto = 'P1'")));
    };

    Conduce n(cx(), s, fechaDelConduce);
    nuevaDe(n, "236");
    n.documento().grabarEncabezado(
        {{QStringLiteral("IdMoneda"), QStringLiteral("RD")}, {QStringLiteral("IdTermino"), QStringLiteral("T0")}});
    ASSERT_EQ(n.documento().validarGrabacion(), std::nullopt);
    const int nota = std::get<OrdenGuardada>(n.grabar()).IdOrden;
    // Saving the note leaves the 100 units as they were, with none reserved.
    EXPECT_EQ(existencia("Existencia"), Dinero(100));
    EXPECT_EQ(existencia("Reserva"), Dinero());

    DocumentoVenta factura(cx(), s, perfilFactura, pruebas::facturas::fecha);
    factura.nuevoDocumento();
    // The saved note is loaded into the invoice as document type 15, and the working transaction
    // it fills is the one saved below.
    const ResultadoCarga carga = CargaDeDocumento(cx(), factura, pruebas::calculoDePrueba).CargarDocumento(nota, 15);
    ASSERT_TRUE(carga.encontrado);
    EXPECT_EQ(mensajes.textos(), QStringList{CargaDeDocumento::avisoConduce()});
    // The seller and the TipoCF value are written directly to the working invoice before it is
    // saved.
    cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdVendedor = 'V1', TipoCF = '01' WHERE IdTransaccion = "
                                 ":t"),
                  {{"t", carga.IdTransaccion}});
    const ResultadoDeGrabacion grabada =
        GrabacionDeFactura(cx(), s, pruebas::calculoDePrueba).grabar(pruebas::facturas::solicitud(carga.IdTransaccion));
    ASSERT_TRUE(grabada.grabado) << grabada.rechazo.toStdString();
    // 100 - 2 = 98: the goods leave the stock here, once, and the reserve stays at zero.
    EXPECT_EQ(existencia("Existencia"), Dinero(98));
    EXPECT_EQ(existencia("Reserva"), Dinero());
    EXPECT_EQ(recibido(), Dinero(2));
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});

    // The void is addressed by document type 4, the customer and the saved invoice's id. It
    // reverses both effects: stock returns from 98 to 100 and the note's received count from 2 to
    // 0.
    ASSERT_EQ(AnulacionYModificacion(cx(), s, 4).AnularDocumento(QStringLiteral("C1"), grabada.IdTransaccion),
              std::nullopt);
    EXPECT_EQ(existencia("Existencia"), Dinero(100));
    EXPECT_EQ(existencia("Reserva"), Dinero());
    EXPECT_EQ(recibido(), Dinero());
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}
