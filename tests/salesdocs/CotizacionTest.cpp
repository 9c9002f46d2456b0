// The quotation's save, versions, duplicate, load and void on the order family's engine, on both
// backends and between workstations.
#include "Cotizacion.h"
#include "ComprobarInvariantes.h"
#include "InvariantesCuentas.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <gtest/gtest.h>
#include <mutex>
#include <set>
#include <stdexcept>

using namespace velmar;

namespace {

// Drives a Cotizacion against a seeded database and reads back what it wrote. A document starts as
// a row of OrdenesTemp opened by nuevoDocumento, receives header fields and lines there, and
// reaches Ordenes and OrdenesDetalle through grabar. Versions, duplicates and edits follow the
// same path, with crearVersion, duplicarDocumento or cargarDocumento called after nuevoDocumento
// to fill the fresh work row from a saved quotation. Two counters tie the tests together:
// UltimosId gives the ids, and Documentos.Numero holds the last quotation number taken. The last
// two tests add further connections, so that a save meets changes made elsewhere.
const QDateTime fecha(QDate(2026, 3, 2), QTime(0, 0));
// Compared to the letter, the line break included. Both verificar for an edit and a grabar that
// finds the loaded quotation voided must give this text.
const QString nuloAlEditar =
    QStringLiteral("No es posible editar este documento, debido que el estado del mismo \r\nes nulo!.");
const QString nuloAlAnular =
    QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.");

class CotizacionPrueba : public pruebas::PruebaDeVentas {
protected:
    // C1 carries a term, a salesperson and an address, while C2 has NULL in all three, so the
    // tests can tell a value taken from the customer from one the document already had.
    void preparar() override {
        productos();
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, "
                                     "IdVendedor, ConImpuesto, Direccion) VALUES (1, 'C1', 'Colmado Ñandú', 'T30', "
                                     "'V2', 1, 'Calle 1'), (1, 'C2', 'Sin datos', NULL, NULL, 0, NULL)"));
        // The next quotation is number 25.
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 24, Inc = 1, Mascarilla = 'COT-#####' WHERE "
                                     "IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"));
    }
    // The term set here reaches new documents that have no customer yet. The validation test
    // relies on it: it writes just IdContacto and still gets past the term check.
    static Sesion sesion() {
        Sesion s = pruebas::sesionDeVentas();
        s.IdTerminoDeVenta = QStringLiteral("CONTADO");
        return s;
    }
    // The column name is pasted into the SQL, so pass literals; the id is bound. The fixed
    // document 16 in the key means a row saved under another document type would not be found.
    QVariant guardado(const char *columna, int idOrden, db::Conexion *c = nullptr) {
        return (c ? *c : cx())
            .valor(QStringLiteral(
                       "SELECT %1 FROM Ordenes WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16 AND "
                       "IdOrden = :o")
                       .arg(QLatin1String(columna)),
                   {{"o", idOrden}});
    }
    // Asks q for its current id on each call, so after another nuevoDocumento the same expression
    // reads the new work row. Call it once q has a document open.
    QVariant deTrabajo(Cotizacion &q, const char *columna) {
        return cx().valor(QStringLiteral("SELECT %1 FROM OrdenesTemp WHERE IdOrden = :o").arg(QLatin1String(columna)),
                          {{"o", q.documento().IdOrden()}});
    }
    // Returns the last number taken, not the next one: 24 after preparar, 25 once the first
    // quotation is saved.
    int numeroDeDocumentos() {
        return cx()
            .valor(QStringLiteral(
                "SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 16"))
            .toInt();
    }
    // A line of the work rows: product, quantity, price, discount percentage and the amounts.
    static void linea(db::Conexion &c, int idOrden, int n, const char *producto, double cantidad = 3) {
        // The amounts are fixed and agree with the default quantity: 3 x 100 = 300, less 10 % = 30
        // leaves 270, 18 % of that is 48.6, and 270 + 48.6 = 318.6. Another quantity would leave
        // them out of step. Formula is filled so that the version test can see it emptied.
        c.ejecutar(QStringLiteral("INSERT INTO OrdenesDetalleTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                  "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                                  "IdProductoUnidad, Valor, PctDescuento, Descuento, Impuesto, Total, IdMoneda, "
                                  "ConImpuesto, Peso, Formula, ConFormula) VALUES (1, 1, 16, :o, :n, 'A1', :p, 'Uno', "
                                  ":q, 1, 'Unidad', 100, 10, 30, 48.6, 318.6, 'RD', 1, 5, 'A*L', 1)"),
                   {{"o", idOrden}, {"n", n}, {"p", QString::fromLatin1(producto)}, {"q", cantidad}});
    }
    // A new quotation of C1 with one line, saved.
    CotizacionGrabada grabarNueva(Cotizacion &q, db::Conexion &c) {
        // The order matters: the line needs the id that nuevoDocumento assigns, and validar needs
        // both the customer and the line. Pass as c the connection q works on. Failures are thrown
        // because gtest's fatal assertions cannot be used in a function that returns a value.
        q.nuevoDocumento();
        q.documento().grabarEncabezado(q.documento().cargarCliente(QStringLiteral("C1")).cambios);
        linea(c, q.documento().IdOrden(), 1, "P1");
        if (auto rechazo = q.validar()) throw std::runtime_error(rechazo->toStdString());
        auto r = q.grabar();
        // grabar returns a variant, and a refused save comes back as a RechazoDeEstado rather than
        // as an exception, so the result has to be checked before it is unpacked.
        if (!std::holds_alternative<CotizacionGrabada>(r)) throw std::runtime_error("rechazada");
        return std::get<CotizacionGrabada>(r);
    }
};
VELMAR_EN_AMBOS_MOTORES(CotizacionPrueba);

} // namespace

TEST_P(CotizacionPrueba, UnDocumentoNuevoTomaElClientePredeterminadoYLuegoTerminoYVendedorDeLaSesion) {
    struct Caso {
        const char *termino, *vendedor; // of the session
        const char *esperadoTermino, *esperadoVendedor;
    };
    // With CONTADO and V9 in the session, those win over C1's own T30 and V2. With both empty in
    // the session, the customer's values fill the gap.
    for (const Caso &c : {Caso{"CONTADO", "V9", "CONTADO", "V9"}, Caso{"", "", "T30", "V2"}}) {
        Sesion s = sesion();
        s.IdCliente = QStringLiteral("C1");
        s.IdTerminoDeVenta = QString::fromLatin1(c.termino);
        s.IdVendedor = QString::fromLatin1(c.vendedor);
        Cotizacion q(cx(), s, fecha);
        // Read before opening the document: the order id is taken from this counter by
        // nuevoDocumento itself, not at the save, so the new id must be exactly one more.
        const int antes = cx().valor(QStringLiteral("SELECT IdOrden FROM UltimosId WHERE IdCompania = 1 AND "
                                                    "IdSucursal = 1"))
                              .toInt();
        const ResultadoNuevaOrden r = q.nuevoDocumento();
        EXPECT_EQ(r.IdOrden, antes + 1);
        ASSERT_TRUE(r.cliente);
        EXPECT_EQ(deTrabajo(q, "IdContacto").toString(), QStringLiteral("C1"));
        EXPECT_EQ(deTrabajo(q, "IdTermino").toString(), QString::fromLatin1(c.esperadoTermino));
        EXPECT_EQ(deTrabajo(q, "IdVendedor").toString(), QString::fromLatin1(c.esperadoVendedor));
        // Both passes expect 25, since opening a document shows the next number without using it
        // up. The counter moves at the save.
        EXPECT_EQ(deTrabajo(q, "Numero").toInt(), 25);
        EXPECT_EQ(deTrabajo(q, "strNumero").toString(), QStringLiteral("COT-00025"));
        EXPECT_EQ(deTrabajo(q, "Version").toInt(), 1);
        EXPECT_EQ(deTrabajo(q, "Fecha").toDateTime(), fecha);
    }
    // A customer without term or salesperson keeps the document's.
    Cotizacion q(cx(), sesion(), fecha);
    q.nuevoDocumento();
    // cambios lists the header fields to write. C2's empty term and salesperson must be left out
    // of it, or grabarEncabezado would overwrite the document's values with nulls.
    const ResultadoCliente r = q.documento().cargarCliente(QStringLiteral("C2"));
    for (const auto &[campo, valor] : r.cambios)
        EXPECT_TRUE(campo != u"IdTermino" && campo != u"IdVendedor") << campo.toStdString();
}

TEST_P(CotizacionPrueba, LasValidacionesDelGrabarVanEnSuOrdenYNoEscribenNada) {
    Cotizacion q(cx(), sesion(), fecha);
    q.nuevoDocumento();
    const int id = q.documento().IdOrden();
    // Only a blank line.
    linea(cx(), id, 1, " ");
    // The blank line is already there, yet the customer is asked for first.
    EXPECT_EQ(q.validar(), QStringLiteral("Debe especificar el Cliente."));
    // Written directly instead of through cargarCliente, so C1's own term does not enter the
    // document.
    q.documento().grabarEncabezado({{QStringLiteral("IdContacto"), QStringLiteral("C1")}});
    // One field at a time is cleared, checked and put back, so each message can be traced to a
    // single missing value. Both come ahead of the product check, because the document still has
    // nothing but its blank line.
    for (const auto &[campo, mensaje] : {std::pair{"IdMoneda", "Debe especificar la moneda."},
                                         std::pair{"IdTermino", "Debe especificar el término."}}) {
        const QVariant antes = deTrabajo(q, campo);
        q.documento().grabarEncabezado({{QString::fromLatin1(campo), QVariant()}});
        EXPECT_EQ(q.validar(), QString::fromUtf8(mensaje));
        q.documento().grabarEncabezado({{QString::fromLatin1(campo), antes}});
    }
    // With the header complete, a line whose product is a single space counts as no line at all.
    EXPECT_EQ(q.validar(), QStringLiteral("Debe especificar los o el producto."));
    // Five refused validations later there is still no saved order, and the counter stands where
    // preparar left it.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes")).toInt(), 0);
    EXPECT_EQ(numeroDeDocumentos(), 24);
}

TEST_P(CotizacionPrueba, GrabarTomaElNumeroYLasLineasIdsNuevos) {
    Cotizacion q(cx(), sesion(), fecha);
    q.nuevoDocumento();
    const int id = q.documento().IdOrden();
    q.documento().grabarEncabezado(q.documento().cargarCliente(QStringLiteral("C1")).cambios);
    linea(cx(), id, 1, "P1");
    // A line without product between two good ones: the save must skip it and still store the one
    // after it, which gives the count of 2 below.
    linea(cx(), id, 2, "");
    linea(cx(), id, 3, "P2");
    ASSERT_EQ(q.validar(), std::nullopt);
    // std::get throws if the save was refused, which fails the test here instead of at a
    // misleading comparison further on.
    const auto r = std::get<CotizacionGrabada>(q.grabar());
    // A new quotation is stored under the id of its work row. An edit differs: it goes back to the
    // id of the quotation that was loaded.
    EXPECT_EQ(r.IdOrden, id);
    EXPECT_EQ(r.Numero, 25);
    EXPECT_EQ(guardado("Numero", id).toInt(), 25);
    EXPECT_EQ(guardado("strNumero", id).toString(), QStringLiteral("COT-00025"));
    EXPECT_EQ(guardado("Version", id).toInt(), 1);
    EXPECT_EQ(guardado("Status", id).toString(), QStringLiteral("A"));
    EXPECT_EQ(guardado("AgregadoPor", id).toString(), QStringLiteral("Admin"));
    EXPECT_EQ(guardado("ContactoDireccion", id).toString(), QStringLiteral("Calle 1"));
    EXPECT_EQ(numeroDeDocumentos(), 25);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden = :o AND IdDocumento = 16"),
                         {{"o", id}})
                  .toInt(),
              2);
    // The line ids come from the branch's counter, not from the window's numbering.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT MAX(IdOrdenDetalle) FROM OrdenesDetalle")).toInt(),
              cx().valor(QStringLiteral("SELECT IdOrdenDetalle FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"))
                  .toInt());
}

TEST_P(CotizacionPrueba, UnaVersionGuardaElMismoNumeroConSuSufijoYNoMueveElContador) {
    Cotizacion q(cx(), sesion(), fecha);
    const CotizacionGrabada primera = grabarNueva(q, cx());
    int ultima = primera.IdOrden;
    // Each version is made from the one before it: 2 from the original, 3 from version 2. The work
    // row therefore has to show the source's version plus one.
    for (const int version : {2, 3}) {
        // A fresh work document is opened first, and crearVersion then fills it from the saved
        // quotation.
        q.nuevoDocumento();
        ASSERT_TRUE(q.crearVersion(ultima));
        EXPECT_TRUE(q.EsVersion());
        EXPECT_EQ(deTrabajo(q, "Version").toInt(), version);
        // Tariff, formula and dimensions start empty on the copied lines.
        EXPECT_TRUE(cx().valor(QStringLiteral("SELECT Formula FROM OrdenesDetalleTemp WHERE IdOrden = :o"),
                               {{"o", q.documento().IdOrden()}})
                        .isNull());
        const auto r = std::get<CotizacionGrabada>(q.grabar());
        EXPECT_EQ(r.Numero, 25);
        EXPECT_EQ(r.Version, version);
        // Version 1 prints as COT-00025 without a suffix; from version 2 on the version is
        // appended, as in COT-00025-2.
        EXPECT_EQ(guardado("strNumero", r.IdOrden).toString(), QStringLiteral("COT-00025-%1").arg(version));
        EXPECT_EQ(guardado("Version", r.IdOrden).toInt(), version);
        EXPECT_EQ(guardado("IdContacto", r.IdOrden).toString(), QStringLiteral("C1"));
        ultima = r.IdOrden;
    }
    // Three quotations are saved by now, but the versions shared number 25, so the counter moved
    // once.
    EXPECT_EQ(numeroDeDocumentos(), 25);
    // A duplicate of version 3 is a new quotation.
    q.nuevoDocumento();
    // The source is COT-00025-3, which would show a copied version or suffix. The duplicate must
    // drop both, start again at version 1 and take number 26 from the counter.
    ASSERT_TRUE(q.duplicarDocumento(ultima));
    EXPECT_FALSE(q.EsVersion());
    const auto copia = std::get<CotizacionGrabada>(q.grabar());
    EXPECT_EQ(copia.Numero, 26);
    EXPECT_EQ(guardado("Version", copia.IdOrden).toInt(), 1);
    EXPECT_EQ(guardado("strNumero", copia.IdOrden).toString(), QStringLiteral("COT-00026"));
    EXPECT_EQ(numeroDeDocumentos(), 26);
}

TEST_P(CotizacionPrueba, EditarConservaNumeroVersionAltaYLasLineasGuardadas) {
    Cotizacion q(cx(), sesion(), fecha);
    const CotizacionGrabada original = grabarNueva(q, cx());
    q.nuevoDocumento();
    // The edit is tried on a version 2, because on a first version a save that reset the version
    // or lost the suffix would go unnoticed.
    ASSERT_TRUE(q.crearVersion(original.IdOrden));
    const auto version = std::get<CotizacionGrabada>(q.grabar());
    // Gives the row a creator and a creation date that the session could not produce, so an edit
    // that stamped them again would show.
    cx().ejecutar(QStringLiteral("UPDATE Ordenes SET AgregadoEn = :f, AgregadoPor = 'Otro' WHERE IdOrden = :o"),
                  {{"f", QDateTime(QDate(2025, 1, 5), QTime(9, 0))}, {"o", version.IdOrden}});
    const int lineaAntes = cx().valor(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalle WHERE IdOrden = :o"),
                                      {{"o", version.IdOrden}})
                               .toInt();

    q.nuevoDocumento();
    // std::nullopt means the operation is allowed; a refusal would carry its message.
    ASSERT_EQ(q.verificar(Operacion::Modificar, version.IdOrden), std::nullopt);
    ASSERT_TRUE(q.cargarDocumento(version.IdOrden));
    // The loaded quotation is worked on under an id of its own. grabar must translate that back to
    // the stored id, and the count of 2 below proves that no third order appeared.
    EXPECT_NE(q.documento().IdOrden(), version.IdOrden);
    q.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Cambiada")}});
    const auto r = std::get<CotizacionGrabada>(q.grabar());
    EXPECT_EQ(r.IdOrden, version.IdOrden);
    EXPECT_EQ(guardado("Numero", r.IdOrden).toInt(), 25);
    EXPECT_EQ(guardado("Version", r.IdOrden).toInt(), 2);
    EXPECT_EQ(guardado("strNumero", r.IdOrden).toString(), QStringLiteral("COT-00025-2"));
    EXPECT_EQ(guardado("AgregadoPor", r.IdOrden).toString(), QStringLiteral("Otro"));
    EXPECT_EQ(guardado("AgregadoEn", r.IdOrden).toDateTime(), QDateTime(QDate(2025, 1, 5), QTime(9, 0)));
    EXPECT_EQ(guardado("Referencia", r.IdOrden).toString(), QStringLiteral("Cambiada"));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes")).toInt(), 2);
    const int lineaDespues =
        cx().valor(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", r.IdOrden}})
            .toInt();
    // The stored line keeps its id, so what an invoice took from it stays linked.
    EXPECT_EQ(lineaDespues, lineaAntes);
}

TEST_P(CotizacionPrueba, AnularDejaNuloYCerosYUnaCotizacionNulaNoSeEditaNiSeAnulaOtraVez) {
    Cotizacion q(cx(), sesion(), fecha);
    const CotizacionGrabada r = grabarNueva(q, cx());
    EXPECT_EQ(q.strNumero(r.IdOrden), QStringLiteral("COT-00025"));
    ASSERT_EQ(q.verificar(Operacion::Anular, r.IdOrden), std::nullopt);
    EXPECT_EQ(q.anular(r.IdOrden), std::nullopt);
    EXPECT_EQ(guardado("Status", r.IdOrden).toString(), QStringLiteral("N"));
    EXPECT_EQ(guardado("Referencia", r.IdOrden).toString(), QStringLiteral("Nulo"));
    // Dinero values are compared rather than raw variants, so the check does not depend on how
    // each backend returns a zero.
    for (const char *total : {"TotalDescuento", "TotalImpuesto", "TotalGeneral"})
        EXPECT_EQ(Dinero::desdeVariant(guardado(total, r.IdOrden)), Dinero()) << total;
    // ABS keeps amounts of opposite sign from cancelling out to zero. No filter is needed, since
    // this test saves a single quotation.
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT SUM(ABS(Cantidad) + ABS(Valor) + ABS(Descuento) + "
                                                             "ABS(Impuesto) + ABS(Total)) FROM OrdenesDetalle"))),
              Dinero());
    for (const Operacion o : {Operacion::Modificar, Operacion::Anular}) {
        const auto rechazo = q.verificar(o, r.IdOrden);
        ASSERT_TRUE(rechazo);
        EXPECT_EQ(rechazo->mensaje, o == Operacion::Anular ? nuloAlAnular : nuloAlEditar);
    }
    // Called without verificar first: anular makes the status check itself and returns the same
    // refusal.
    const auto otra = q.anular(r.IdOrden);
    ASSERT_TRUE(otra);
    EXPECT_EQ(otra->mensaje, nuloAlAnular);
}

TEST_P(CotizacionPrueba, UnaModificacionDeUnaCotizacionAnuladaMientrasTantoSeRechazaSinEscribir) {
    Cotizacion q(cx(), sesion(), fecha);
    const CotizacionGrabada r = grabarNueva(q, cx());
    q.nuevoDocumento();
    // The quotation is still active when it is loaded, so the refusal below can only come from a
    // check made during grabar.
    ASSERT_TRUE(q.cargarDocumento(r.IdOrden));
    // Another workstation voids it.
    auto otra = base().otraConexion();
    // The result is dropped here; the Referencia check at the end would reveal a void that did not
    // happen.
    Cotizacion(*otra, sesion(), fecha).anular(r.IdOrden);
    q.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Tarde")}});
    const auto resultado = q.grabar();
    ASSERT_TRUE(std::holds_alternative<RechazoDeEstado>(resultado));
    EXPECT_EQ(std::get<RechazoDeEstado>(resultado).mensaje, nuloAlEditar);
    // "Nulo" was written by the void. Finding "Tarde" would mean that the refused save had touched
    // the header.
    EXPECT_EQ(guardado("Referencia", r.IdOrden).toString(), QStringLiteral("Nulo"));
    // The stored line is neither removed nor doubled by the refused save.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", r.IdOrden}})
                  .toInt(),
              1);
}

TEST_P(CotizacionPrueba, VariasEstacionesGrabanSinRepetirNumeroNiVersion) {
    pruebas::ComprobarInvariantes invariantes(cx());
    Cotizacion q(cx(), sesion(), fecha);
    const CotizacionGrabada original = grabarNueva(q, cx());
    // Stations 0 and 2 make 2 x 5 = 10 new quotations, and stations 1 and 3 make 10 versions.
    constexpr int estaciones = 4, porEstacion = 5;
    std::mutex m;
    std::vector<CotizacionGrabada> nuevas, versiones;
    const auto errores = pruebas::enEstaciones(base(), estaciones, [&](int e, db::Conexion &c) {
        // Each station has its own Cotizacion on its own connection; the two result vectors are
        // what they share, and the mutex guards them.
        Cotizacion propia(c, sesion(), fecha);
        for (int i = 0; i < porEstacion; ++i) {
            // Half the stations write new quotations, half versions of the same one.
            if (e % 2 == 0) {
                const CotizacionGrabada r = grabarNueva(propia, c);
                // Locked after the save has returned, so the saves themselves can overlap, which
                // is what this test needs.
                const std::lock_guard cierre(m);
                nuevas.push_back(r);
            } else {
                propia.nuevoDocumento();
                // Every version here starts from the original, version 1, even when later ones
                // exist. Adding one to the source's version would give 2 each time, so the number
                // has to take the versions already stored into account.
                if (!propia.crearVersion(original.IdOrden)) throw std::runtime_error("sin original");
                const auto r = std::get<CotizacionGrabada>(propia.grabar());
                const std::lock_guard cierre(m);
                versiones.push_back(r);
            }
        }
    });
    // Checked first because the counts below assume that all twenty saves succeeded.
    ASSERT_TRUE(errores.empty()) << errores.front();
    std::set<int> numeros, numerosDeVersion;
    for (const auto &r : nuevas)
        numeros.insert(r.Numero);
    for (const auto &r : versiones) {
        EXPECT_EQ(r.Numero, 25);
        numerosDeVersion.insert(r.Version);
    }
    // A set drops repeats, so equal sizes mean that no two stations got the same number; the next
    // line does the same for versions.
    EXPECT_EQ(numeros.size(), nuevas.size());
    EXPECT_EQ(numerosDeVersion.size(), versiones.size());
    // Ten versions after the original run from 2 to 11. Being distinct and ending at 11, they
    // leave no gap.
    EXPECT_EQ(*numerosDeVersion.rbegin(), int(versiones.size()) + 1);
    // Number 25 went to the original and ten more to the new quotations, so the counter ends at
    // 35; versions add nothing.
    EXPECT_EQ(numeroDeDocumentos(), 25 + int(nuevas.size()));
    // One work row per Cotizacion object, four stations plus this one, makes 5: repeated
    // nuevoDocumento calls must not leave earlier work rows behind.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesTemp")).toInt(), estaciones + 1);
    EXPECT_TRUE(invariantes.diferencias(cx()).empty());
    EXPECT_TRUE(pruebas::diferenciasCuentas(cx()).empty());
}
