// The sales-document engine without a window: new documents and their defaults, the customer
// entry, the document currency and the clearing of the work rows, for both sales profiles.
#include "DocumentoVenta.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Fixed, so that the Fecha read back from a work row can be compared exactly with the date handed
// to the document.
const QDateTime fechaDeVenta(QDate(2026, 3, 2), QTime(0, 0));

// The term 15D and the salesperson V1 differ on purpose from the 30D and V2 that cliente() writes
// by default. A test can then tell whether a header value came from the session or from the
// customer.
Sesion sesionPrincipal() {
    Sesion s = pruebas::sesionDeVentas();
    s.IdTerminoDeVenta = QStringLiteral("15D");
    s.IdVendedor = QStringLiteral("V1");
    s.DiasDeVencimientoEnCotizacion = 10;
    return s;
}

class DocumentoVentaPrueba : public pruebas::PruebaDeVentas {
protected:
    // With the counter at 100 and a step of 1, a new document shows 101, and the six-place mask
    // turns that into FAC-000101. Both profiles' documents get the same setup, so one set of
    // expected values serves the two of them.
    void preparar() override {
        dolar();
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 100, Inc = 1, Mascarilla = 'FAC-######' WHERE "
                                     "IdDocumento IN (4, 27)"));
        cliente("C1", "Colmado Ñandú");
    }
    // An empty term or currency is stored as NULL, not as empty text. Tests rely on this to get a
    // customer without a term or without a currency of its own.
    void cliente(const char *codigo, const char *nombre, const QString &termino = QStringLiteral("30D"),
                 bool conImpuesto = true, const QString &moneda = {}) {
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, "
                                     "IdVendedor, IdMoneda, ConImpuesto, ContactoNombre, TipoCF, Direccion, "
                                     "Telefono1, LimiteCredito, PctRetencionImpuesto, ComentarioCxc) VALUES (1, :c, "
                                     ":n, :t, 'V2', :m, :i, 'Ana', '01', 'Calle 1', '809-555-0101', 5000, 30, :nota)"),
                      {{"c", codigo},
                       {"n", nombre},
                       {"t", termino.isEmpty() ? QVariant() : QVariant(termino)},
                       {"m", moneda.isEmpty() ? QVariant() : QVariant(moneda)},
                       {"i", conImpuesto},
                       {"nota", QStringLiteral("Debe dos facturas")}});
    }
    // The column name goes into the SQL text because a bound parameter can stand only for a value.
    // Pass literals from the tests here, as the callers do.
    QVariant campo(int idTransaccion, const char *columna) {
        return cx().valor(
            QStringLiteral("SELECT %1 FROM TransaccionesTemp WHERE IdTransaccion = :t").arg(QLatin1String(columna)),
            {{"t", idTransaccion}});
    }
    // Looks at the changes before they are written. When the field is not in the list the marker
    // text comes back, so a failed text comparison shows that no change was made, which a null
    // would hide.
    static QVariant cambio(const CambiosEncabezado &c, const char *campo) {
        for (const auto &par : c)
            if (par.first == QLatin1String(campo)) return par.second;
        return QStringLiteral("<sin cambio>");
    }
    // The other amounts derive from the value: half as cost, a tenth as discount and 18% as tax,
    // so 100 gives 50, 10 and 18. The connection is a parameter because each station in the
    // concurrent test must write through its own.
    void linea(db::Conexion &c, int idTransaccion, int idDocumento, int n, const char *moneda, double valor) {
        c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                  "IdTransaccion, IdTransaccionDetalle, IdProducto, Cantidad, IdMoneda, Valor, Costo, "
                                  "Descuento, Impuesto) VALUES (1, 1, :d, :t, :n, 'P1', 1, :m, :v, :costo, :desc, "
                                  ":imp)"),
                   {{"d", idDocumento},
                    {"t", idTransaccion},
                    {"n", n},
                    {"m", moneda},
                    {"v", valor},
                    {"costo", valor / 2},
                    {"desc", valor / 10},
                    {"imp", valor * 0.18}});
    }
    // The last work id handed out. Tests read it before and after, since the difference tells how
    // many ids were taken.
    int ultimoId() { return cx().valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId")).toInt(); }
};

} // namespace

// A cancelled document uses up its work id but leaves the invoice counter alone, so cancelling
// makes no gap in the numbering.
TEST_P(DocumentoVentaPrueba, DosDocumentosCanceladosTomanDosIdsYNingunNumero) {
    for (const PerfilDocumento &perfil : {perfilFactura, perfilPuntoDeVenta}) {
        SCOPED_TRACE(perfil.nombreVentana);
        // Read again for each profile: the second turn runs on the same database and starts from
        // the ids the first one used.
        const int id0 = ultimoId();
        DocumentoVenta doc(cx(), sesionPrincipal(), perfil, fechaDeVenta);
        const int primero = doc.nuevoDocumento().IdTransaccion;
        EXPECT_EQ(campo(primero, "IdDocumento").toInt(), perfil.IdDocumento);
        // A preview only: the counter's 100 plus its step of 1. The counter itself is checked at
        // the end of the turn.
        EXPECT_EQ(campo(primero, "Numero").toInt(), 101);
        EXPECT_EQ(campo(primero, "strNumero").toString(), QStringLiteral("FAC-000101"));
        EXPECT_EQ(campo(primero, "Fecha").toDateTime(), fechaDeVenta);
        EXPECT_EQ(campo(primero, "IdTermino").toString(), QStringLiteral("15D"));
        EXPECT_EQ(campo(primero, "IdVendedor").toString(), QStringLiteral("V1"));
        EXPECT_EQ(campo(primero, "pctImpuesto").toDouble(), 18);
        EXPECT_EQ(campo(primero, "TotalGeneral").toDouble(), 0);
        EXPECT_EQ(campo(primero, "MontoAPagar").toDouble(), 0);
        EXPECT_EQ(campo(primero, "Tasa").toDouble(), 1);

        // With false the call clears the given document and opens the next one; with true, below,
        // it only clears and returns nothing. The result must exist before its id is used, hence
        // the ASSERT.
        const auto segundo = doc.NuevoDocumento(primero, false);
        ASSERT_TRUE(segundo);
        EXPECT_EQ(doc.NuevoDocumento(segundo->IdTransaccion, true), std::nullopt);
        EXPECT_EQ(primero, id0 + 1);
        EXPECT_EQ(segundo->IdTransaccion, id0 + 2);
        EXPECT_EQ(ultimoId(), id0 + 2);
        // Still 100 after two documents that both displayed a number.
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdDocumento = :d"),
                             {{"d", perfil.IdDocumento}})
                      .toInt(),
                  100);
        // The count can cover the whole table because these two documents are the only ones opened
        // in this turn, and both were cleared.
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesTemp")).toInt(), 0);
    }
}

// The date given to the constructor serves only until a document is saved. From then on the engine
// starts the next one with the date reported through documentoGuardado, here 27 February in place
// of 2 March.
TEST_P(DocumentoVentaPrueba, ElSiguienteDocumentoTomaLaFechaDelGuardado) {
    DocumentoVenta doc(cx(), sesionPrincipal(), perfilFactura, fechaDeVenta);
    const int id = doc.nuevoDocumento().IdTransaccion;
    const QDateTime otra(QDate(2026, 2, 27), QTime(0, 0));
    doc.documentoGuardado(otra);
    const int siguiente = doc.NuevoDocumento(id, false)->IdTransaccion;
    EXPECT_EQ(campo(siguiente, "Fecha").toDateTime(), otra);
}

TEST_P(DocumentoVentaPrueba, ElClienteSeCargaEnElEncabezado) {
    DocumentoVenta doc(cx(), sesionPrincipal(), perfilFactura, fechaDeVenta);
    const int id = doc.nuevoDocumento().IdTransaccion;
    // Typed in lower case while the stored code is C1. The expected IdContacto below is the stored
    // spelling, so the header must not simply repeat what was typed.
    const ResultadoCliente r = doc.cargarCliente(QStringLiteral("c1"));
    ASSERT_FALSE(r.buscar);
    // cargarCliente hands its header changes back to the caller, and this call puts them in the
    // work row. Reading the columns before it would not test the customer's values.
    doc.grabarEncabezado(r.cambios);
    // IdTermino and IdVendedor must now hold the customer's 30D and V2, replacing the session's
    // 15D and V1 that the new document started with.
    const std::pair<const char *, QVariant> esperados[] = {{"IdContacto", QStringLiteral("C1")},
                                                           {"ContactoNombre", QStringLiteral("Colmado Ñandú")},
                                                           {"IdTermino", QStringLiteral("30D")},
                                                           {"IdVendedor", QStringLiteral("V2")},
                                                           {"pctImpuesto", 18.0},
                                                           {"ContactoAtt", QStringLiteral("Ana")},
                                                           {"TipoCF", QStringLiteral("01")},
                                                           {"ContactoDireccion", QStringLiteral("Calle 1")},
                                                           {"ContactoTelefono1", QStringLiteral("809-555-0101")},
                                                           {"LimiteCredito", 5000.0},
                                                           {"PctRetencionImpuesto", 30.0},
                                                           {"ContactoConImpuesto", true},
                                                           {"IdMoneda", QStringLiteral("RD")}};
    for (const auto &[columna, valor] : esperados) {
        const QVariant leido = campo(id, columna);
        // Engines may return a decimal or a flag in different types. Amounts are therefore
        // compared as Dinero, and flags as bool, because the text of a flag can be "1" or "true".
        if (valor.typeId() == QMetaType::Double)
            EXPECT_EQ(Dinero::desdeVariant(leido), Dinero::desdeDouble(valor.toDouble())) << columna;
        else if (valor.typeId() == QMetaType::Bool)
            EXPECT_EQ(leido.toBool(), valor.toBool()) << columna;
        else
            EXPECT_EQ(leido.toString(), valor.toString()) << columna;
    }
    // The note comes back with two spaces on either side, which are part of the expected result.
    EXPECT_EQ(r.notaCxc, QStringLiteral("  Debe dos facturas  "));
    EXPECT_EQ(r.textoTasa, std::nullopt) << "the customer has no currency of its own";

    // Removing the customer is just another list of changes, written the same way as loading one.
    // The identifying fields must become null, not empty text.
    doc.grabarEncabezado(DocumentoVenta::sinCliente());
    for (const char *columna : {"IdContacto", "ContactoNombre", "ContactoDireccion", "ContactoTelefono1"})
        EXPECT_TRUE(campo(id, columna).isNull()) << columna;
    EXPECT_EQ(campo(id, "PctRetencionImpuesto").toDouble(), 0);
}

// T1 has no term and falls back to Contado. T2 has 30D, but the document blocks credit, so it also
// gets Contado. T3 keeps 30D and, being exempt from tax, gets 0 instead of 18.
TEST_P(DocumentoVentaPrueba, TerminoEImpuestoSegunClienteYDocumento) {
    struct Caso {
        const char *codigo;
        const char *termino;
        bool bloqueaCredito, conImpuesto;
        const char *terminoEsperado;
        double pctEsperado;
    };
    const Caso casos[] = {{"T1", "", false, true, "Contado", 18},
                          {"T2", "30D", true, true, "Contado", 18},
                          {"T3", "30D", false, false, "30D", 0}};
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        cliente(c.codigo, "Cliente", QString::fromLatin1(c.termino), c.conImpuesto);
        // Set on every turn and before the document is built: T3 needs the block that T2 switched
        // on to be off again.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET BloquearCredito = :b WHERE IdDocumento = 4"),
                      {{"b", c.bloqueaCredito}});
        DocumentoVenta doc(cx(), sesionPrincipal(), perfilFactura, fechaDeVenta);
        doc.nuevoDocumento();
        const ResultadoCliente r = doc.cargarCliente(QString::fromLatin1(c.codigo));
        EXPECT_EQ(cambio(r.cambios, "IdTermino").toString(), QString::fromLatin1(c.terminoEsperado));
        EXPECT_EQ(cambio(r.cambios, "pctImpuesto").value<Dinero>().aDouble(), c.pctEsperado);
    }
}

// Codes match without regard to case, but an exact match wins. "Ab" fits both customers and equals
// neither, so the search opens, as it does for an unknown code. In both cases the list of changes
// stays empty and the header keeps its values.
TEST_P(DocumentoVentaPrueba, UnCodigoQueNoDaUnSoloClienteAbreLaBusqueda) {
    cliente("ab", "Uno");
    cliente("AB", "Otro");
    DocumentoVenta doc(cx(), sesionPrincipal(), perfilFactura, fechaDeVenta);
    doc.nuevoDocumento();
    for (const char *codigo : {"NOEXISTE", "Ab"}) {
        const ResultadoCliente r = doc.cargarCliente(QString::fromLatin1(codigo));
        EXPECT_TRUE(r.buscar) << codigo;
        EXPECT_TRUE(r.cambios.empty()) << codigo;
    }
    // The code the search hands back names one of them exactly.
    const ResultadoCliente elegido = doc.cargarCliente(QStringLiteral("AB"));
    ASSERT_FALSE(elegido.buscar);
    EXPECT_EQ(cambio(elegido.cambios, "ContactoNombre").toString(), QStringLiteral("Otro"));
}

// One US is worth 50 RD. The RD line must be divided by 50 and the line already in US left as it
// is, since converting it again would spoil its amounts.
TEST_P(DocumentoVentaPrueba, LaMonedaConvierteSoloLasLineasDeOtraMoneda) {
    cliente("U1", "Importadora", QStringLiteral("30D"), true, QStringLiteral("US"));
    DocumentoVenta doc(cx(), sesionPrincipal(), perfilFactura, fechaDeVenta);
    const int id = doc.nuevoDocumento().IdTransaccion;
    linea(cx(), id, 4, 1, "RD", 100);
    linea(cx(), id, 4, 2, "US", 7.77);
    // Loading the customer also converts the lines: they are read below without any separate call
    // to ActualizarMoneda.
    const ResultadoCliente r = doc.cargarCliente(QStringLiteral("U1"));
    EXPECT_EQ(cambio(r.cambios, "IdMoneda").toString(), QStringLiteral("US"));
    // Tasa and TasaL are the same rate seen from each side: 1 / 50 = 0.02, and 50. The rate text
    // is built from the second.
    EXPECT_EQ(cambio(r.cambios, "Tasa").toDouble(), 0.02);
    EXPECT_EQ(cambio(r.cambios, "TasaL").toDouble(), 50);
    EXPECT_EQ(r.textoTasa, QStringLiteral("50.00 x 1"));
    QStringList lineas;
    for (QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT IdMoneda, Valor, Costo, Descuento, Impuesto FROM "
                                                    "TransaccionesDetalleTemp WHERE IdTransaccion = :t ORDER BY "
                                                    "IdTransaccionDetalle"),
                                     {{"t", id}});
         q.next();) {
        QStringList l{q.value(0).toString()};
        for (int i = 1; i < 5; ++i)
            l << Dinero::desdeVariant(q.value(i)).aTexto(2);
        lineas << l.join(u' ');
    }
    EXPECT_EQ(lineas,
              (QStringList{QStringLiteral("US 2.00 1.00 0.20 0.36"), QStringLiteral("US 7.77 3.89 0.78 1.40")}));
    // Every line is in US by now, so asking for the same currency again finds nothing to convert.
    // Repeating the call is harmless.
    EXPECT_EQ(doc.ActualizarMoneda(QStringLiteral("US")).lineasConvertidas, 0);
}

// Conversion is all or nothing. A document with some lines converted and others not would add up
// amounts of different currencies.
TEST_P(DocumentoVentaPrueba, UnaLineaSinTasaDejaTodasComoEstaban) {
    // A rate of 0 makes the currency impossible to convert, which is what raises ErrorTasa below.
    cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                 "(1, 'EU', 'Euro', 0)"));
    DocumentoVenta doc(cx(), sesionPrincipal(), perfilFactura, fechaDeVenta);
    const int id = doc.nuevoDocumento().IdTransaccion;
    // The first line converts, the second cannot: none may stay converted.
    linea(cx(), id, 4, 1, "RD", 100);
    linea(cx(), id, 4, 2, "EU", 2);
    EXPECT_THROW(doc.ActualizarMoneda(QStringLiteral("US")), ErrorTasa);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t AND "
                                        "IdMoneda = 'US'"),
                         {{"t", id}})
                  .toInt(),
              0);
    // Blanks alone count as an empty code. That is different from an unknown code, which would set
    // buscar.
    EXPECT_FALSE(doc.cargarCliente(QStringLiteral("  ")).buscar) << "an empty code loads nothing";
}

TEST_P(DocumentoVentaPrueba, ElAvisoDeVencimientoEsDeDosDiasOMas) {
    // Due dates are counted back from the server's date, so the days overdue do not depend on the
    // clock of the machine running the test.
    const QDate hoy = ServicioDinero([this]() -> db::Conexion & { return cx(); }, sesionPrincipal()).fechaServidor();
    struct Caso {
        const char *codigo;
        int dias;
        bool notificar;
        const char *aviso;
    };
    // Two days overdue gives the notice. One day is still reported in diasVencidos but without any
    // text. With the session's notification off, even nine days give 0 and no text.
    const Caso casos[] = {{"V2D", 2, true, "Este cliente tiene documento(s) vencido(s) por 2 día(s)."},
                          {"V1D", 1, true, ""},
                          {"V9D", 9, false, ""}};
    int idCxc = 0;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.codigo);
        cliente(c.codigo, "Moroso");
        // The invoice is dated 40 days back, earlier than any due date in the table, and nothing
        // has been paid, so the full 100 is still owed when the customer is loaded.
        cx().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Monto, "
                                     "TotalDebito, TotalCredito, TotalPagado) VALUES (1, 1, :id, 4, :c, :id, :f, :v, "
                                     "'RD', 100, 0, 0, 0)"),
                      {{"id", ++idCxc},
                       {"c", c.codigo},
                       {"f", QDateTime(hoy.addDays(-40), QTime(0, 0))},
                       {"v", QDateTime(hoy.addDays(-c.dias), QTime(0, 0))}});
        Sesion s = sesionPrincipal();
        s.NotificarVencimientoEnTransacciones = c.notificar;
        DocumentoVenta doc(cx(), s, perfilFactura, fechaDeVenta);
        doc.nuevoDocumento();
        const ResultadoCliente r = doc.cargarCliente(QString::fromLatin1(c.codigo));
        EXPECT_EQ(r.avisoVencimiento, QString::fromUtf8(c.aviso));
        EXPECT_EQ(r.diasVencidos, c.notificar ? c.dias : 0);
    }
}

TEST_P(DocumentoVentaPrueba, ElClientePredeterminadoSeCargaSinOfrecerCotizaciones) {
    const QDate hoy = ServicioDinero([this]() -> db::Conexion & { return cx(); }, sesionPrincipal()).fechaServidor();
    // Quotations of C1: one open, one void, one expired, one already invoiced; the branch's 10 days.
    cx().ejecutar(QStringLiteral("UPDATE Sucursales SET DiasDeVencimientoEnCotizacion = 10 WHERE IdCompania = 1 AND "
                                 "IdSucursal = 1"));
    struct Cotizacion {
        int id, diasAtras;
        const char *status;
    };
    // With 10 days of validity, number 1 is on its last valid day and number 3, at 11 days, is
    // just past it. Number 2 is void and number 4 is invoiced below, so only number 1 remains
    // open.
    for (const Cotizacion &c :
         {Cotizacion{1, 10, "A"}, Cotizacion{2, 0, "N"}, Cotizacion{3, 11, "A"}, Cotizacion{4, 0, "A"}})
        cx().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Fecha, "
                                     "IdContacto, Status) VALUES (1, 1, 16, :id, :f, 'C1', :s)"),
                      {{"id", c.id}, {"f", QDateTime(hoy.addDays(-c.diasAtras), QTime(15, 30))}, {"s", c.status}});
    // What marks quotation 4 as invoiced is this link: document 16 and transaction 4 are the keys
    // of its row in Ordenes.
    cx().ejecutar(
        QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                       "IdContacto, IdDocumentoLink, IdTransaccionLink) VALUES (1, 1, 4, 9000, 'C1', 16, 4)"));

    Sesion s = sesionPrincipal();
    s.IdCliente = QStringLiteral("C1");
    s.BloquearCliente = true;
    DocumentoVenta factura(cx(), s, perfilFactura, fechaDeVenta);
    const ResultadoNuevo nuevo = factura.nuevoDocumento();
    EXPECT_TRUE(nuevo.clienteBloqueado);
    ASSERT_TRUE(nuevo.cliente);
    // Zero although C1 does have an open quotation: a default customer is loaded without offering
    // any.
    EXPECT_EQ(nuevo.cliente->cotizacionesPendientes, 0);
    // For the default customer nuevoDocumento writes the header itself; no grabarEncabezado is
    // needed here, unlike after cargarCliente.
    EXPECT_EQ(campo(nuevo.IdTransaccion, "IdContacto").toString(), QStringLiteral("C1"));
    EXPECT_EQ(campo(nuevo.IdTransaccion, "ContactoNombre").toString(), QStringLiteral("Colmado Ñandú"));

    // The point of sale has no default customer: the same customer is offered its open quotation.
    DocumentoVenta puntoDeVenta(cx(), s, perfilPuntoDeVenta, fechaDeVenta);
    const ResultadoNuevo otro = puntoDeVenta.nuevoDocumento();
    EXPECT_FALSE(otro.clienteBloqueado);
    EXPECT_FALSE(otro.cliente);
    EXPECT_EQ(puntoDeVenta.cargarCliente(QStringLiteral("C1")).cotizacionesPendientes, 1);
    EXPECT_EQ(puntoDeVenta.elegirCotizacion(QStringLiteral("C1")), std::nullopt);
}

// Each station opens, fills, converts and clears documents while the others do the same. A
// statement not limited to the document's own id would convert or delete somebody else's lines.
TEST_P(DocumentoVentaPrueba, DosEstacionesNuncaTocanLasLineasDeLaOtra) {
    constexpr int estaciones = 4, documentos = 15;
    // The work goes through the connection c given to each station, not cx(). A failure is thrown,
    // and comes back in the list of errors checked after the run.
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // Odd stations use the point of sale and even ones the invoice, so the two profiles also
        // run against each other.
        const PerfilDocumento &perfil = e % 2 ? perfilPuntoDeVenta : perfilFactura;
        DocumentoVenta doc(c, sesionPrincipal(), perfil, fechaDeVenta);
        int id = doc.nuevoDocumento().IdTransaccion;
        for (int i = 0; i < documentos; ++i) {
            linea(c, id, perfil.IdDocumento, 1, "RD", 100);
            linea(c, id, perfil.IdDocumento, 2, "RD", 50);
            // Only this document's two lines are converted, whatever the others hold meanwhile.
            if (const int n = doc.ActualizarMoneda(QStringLiteral("US")).lineasConvertidas; n != 2)
                throw std::runtime_error("convertidas " + std::to_string(n));
            // This clears the two converted lines along with their header before the next turn.
            // The new id must replace the old one, or the next lines would go to a document that
            // no longer exists.
            id = doc.NuevoDocumento(id, false)->IdTransaccion;
        }
        // Each station opens 16 documents, one at the start and one per turn. The last has only a
        // header and is cleared here, without which the final counts could not be 0.
        doc.NuevoDocumento(id, true);
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    for (const char *tabla : {"TransaccionesTemp", "TransaccionesDetalleTemp"})
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM %1").arg(QLatin1String(tabla))).toInt(), 0) << tabla;
}

// TEST_P only defines the tests; they run for the parameters an instantiation supplies, so this
// line must stay.
VELMAR_EN_AMBOS_MOTORES(DocumentoVentaPrueba);
