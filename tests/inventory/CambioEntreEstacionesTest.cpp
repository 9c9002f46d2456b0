// The purchase order and the stock adjustment loaded at one workstation and changed, voided or
// posted at another before the first one saves: the save is refused and writes nothing.
#include "CambioEntreEstaciones.h"
#include "BaseDePrueba.h"
#include "ComprobarInvariantes.h"
#include "EstadoDeDocumento.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeAjuste.h"
#include "GrabacionDeOrden.h"
#include "LineaDePrueba.h"
#include "ProductosDeCompra.h"
#include "SesionDeVentas.h"

#include <QSqlRecord>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;
using Fila = QHash<QString, QVariant>;

namespace {

using namespace velmar::pruebas::cambio;

// One kind behind one face. `cargar` reads what a modification starts from and gives the save of
// that load with `cantidad` units of P1: empty when saved, else the refusal's text.
struct Tipo {
    // Goes into SCOPED_TRACE, so a failed expectation tells which kind was running.
    const char *nombre;
    // These names are spliced into the SQL as identifiers, since a bound parameter can't stand for
    // a table or column. The id itself is always bound as :i.
    const char *tabla, *columnaId;
    // Saves a new document with 5 units of P1 and returns its id. A refused save throws instead of
    // returning.
    std::function<int(db::Conexion &)> nuevo;
    // The returned save points at the connection it was loaded on, so that connection must outlive
    // it.
    std::function<std::function<QString(int cantidad)>(db::Conexion &, int id)> cargar;
    // Voids without a mark. A failure is recorded inside the lambda and ends the lambda alone: the
    // test body that called it goes on.
    std::function<void(db::Conexion &, int id)> anular;
    // The void of a document found with `marca`: empty when voided, else the refusal's text.
    std::function<QString(db::Conexion &, int id, const std::optional<QString> &marca)> anularConMarca;
    // A reference member, so a Tipo can be copied into the vector but not assigned to afterwards.
    const TablaConEstado &familia;
    // Completes the ClaveDocumento with which a test asks for the document's mark.
    int IdDocumento;
};

// Evens out the two shapes a void may answer with: an optional text is returned as it is, an
// optional struct through its mensaje. An empty optional gives an empty string in both, which the
// tests read as success.
template <class R> QString textoDe(const std::optional<R> &r) {
    if constexpr (std::is_same_v<R, QString>)
        return r.value_or(QString());
    else
        return r ? r->mensaje : QString();
}

Fila lineaDeOrden(int cantidad) {
    return {{QStringLiteral("IdAlmacen"), QStringLiteral("01")},
            {QStringLiteral("IdProducto"), QStringLiteral("P1")},
            {QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(cantidad))},
            {QStringLiteral("Unidad"), QVariant::fromValue(Dinero(1))}};
}

// The supplier S1 and the term CREDITO named here are inserted by the fixture's SetUp. The same
// four keys serve a new order and are laid over the loaded header in a modification.
const Fila cabeceraDeOrden{{QStringLiteral("IdContacto"), QStringLiteral("S1")},
                           {QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                           {QStringLiteral("IdTermino"), QStringLiteral("CREDITO")},
                           {QStringLiteral("Fecha"), QDate(2026, 3, 1)}};

// The total stays 60 whatever quantity the line carries, so two saves of an adjustment differ in
// the line alone.
Fila cabeceraDeAjuste() {
    return {{"IdMoneda", "RD"},
            {"Tasa", v(Dinero(1))},
            {"TasaL", v(Dinero(1))},
            {"Fecha", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
            {"Referencia", "Conteo"},
            {"Comentario", ""},
            {"TotalGeneral", v(Dinero(60))}};
}

Fila lineaDeAjuste(int cantidad) {
    Fila l = lineaDePrueba("P1", cantidad, "Unidad", 1, "4");
    l.insert(QStringLiteral("ConSerial"), false);
    return l;
}

// Builds both kinds anew for each test. The session is captured by value in every lambda, so the
// returned vector does not depend on this function's locals.
std::vector<Tipo> tipos() {
    const Sesion s = sesionDeVentas();
    return {
        {"orden de compra", "Ordenes", "IdOrden",
         [s](db::Conexion &c) {
             // std::get throws if the variant holds something other than Grabada, so a setup that
             // didn't save stops the test here and not at a later comparison.
             return std::get<GrabacionDeOrden::Grabada>(
                        GrabacionDeOrden(c, s).grabar(cabeceraDeOrden, {lineaDeOrden(5)}, std::nullopt))
                 .IdOrden;
         },
         [s](db::Conexion &c, int id) {
             auto cargada = GrabacionDeOrden(c, s).cargar(id);
             // cargada is captured by value: each call starts from the order as first loaded, mark
             // included, even after an earlier call has saved. The connection is held as a pointer
             // because a plain copy capture of c would copy the connection itself.
             return [s, cp = &c, id, cargada](int cantidad) -> QString {
                 db::Conexion &c = *cp;
                 Fila cabecera = cargada->first;
                 // Only the keys of cabeceraDeOrden are replaced. Whatever else the load brought
                 // in the header is sent back unchanged.
                 for (auto i = cabeceraDeOrden.cbegin(); i != cabeceraDeOrden.cend(); ++i)
                     cabecera.insert(i.key(), i.value());
                 std::vector<Fila> lineas = cargada->second;
                 // A new order has one line, so changing the first one changes the whole quantity.
                 // Its other loaded values stay.
                 lineas.front().insert(QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(cantidad)));
                 // The mark read by the load goes in as the last argument. The save can compare it
                 // with the stored one and so notice a change made in between.
                 const auto r = GrabacionDeOrden(c, s).grabar(
                     cabecera, lineas, id, cargada->first.value(QStringLiteral("MarcaDeCambio")).toString());
                 if (const auto *rechazo = std::get_if<RechazoDeEstado>(&r)) return rechazo->mensaje;
                 return {};
             };
         },
         [s](db::Conexion &c, int id) { ASSERT_EQ(GrabacionDeOrden(c, s).anular(id), std::nullopt); },
         [s](db::Conexion &c, int id, const std::optional<QString> &marca) {
             return textoDe(GrabacionDeOrden(c, s).anular(id, marca));
         },
         TablaConEstado::ordenes(), GrabacionDeOrden::IdDocumento},
        {"ajuste", "Transacciones", "IdTransaccion",
         [s](db::Conexion &c) {
             // A new adjustment passes the work id twice, with false between them. The
             // modification below passes the saved id, true, and the id of its own work rows.
             const int trabajo = FilasDeTrabajo(c, s).nuevoDocumento(17, QDateTime(QDate(2026, 3, 2), QTime(0, 0)));
             const auto r = GrabacionDeAjuste(c, s, PoliticaDeAjuste::entrada())
                                .grabar(cabeceraDeAjuste(), {lineaDeAjuste(5)}, trabajo, false, trabajo);
             return std::get<GrabacionDeAjuste::Grabado>(r).IdTransaccion;
         },
         [s](db::Conexion &c, int id) {
             // The window's load: the saved entry copied into work rows of its own.
             auto filas = std::make_shared<FilasDeTrabajo>(c, s);
             // The shared_ptr is captured by the returned lambda, so the FilasDeTrabajo object
             // lives as long as the save does, and copies of the std::function share that one
             // object.
             const int trabajo = filas->cargarDocumento(17, id);
             return [s, cp = &c, id, trabajo, filas](int cantidad) -> QString {
                 db::Conexion &c = *cp;
                 const auto r = GrabacionDeAjuste(c, s, PoliticaDeAjuste::entrada())
                                    .grabar(cabeceraDeAjuste(), {lineaDeAjuste(cantidad)}, id, true, trabajo);
                 // A refusal can come back in two forms, a RechazoDeEstado or a plain text. Both
                 // are turned into the text, so that an empty string is left for the saved case.
                 if (const auto *rechazo = std::get_if<RechazoDeEstado>(&r)) return rechazo->mensaje;
                 if (const auto *aviso = std::get_if<QString>(&r)) return *aviso;
                 return {};
             };
         },
         [s](db::Conexion &c, int id) {
             ASSERT_EQ(GrabacionDeAjuste(c, s, PoliticaDeAjuste::entrada()).anular(id), std::nullopt);
         },
         [s](db::Conexion &c, int id, const std::optional<QString> &marca) {
             return textoDe(GrabacionDeAjuste(c, s, PoliticaDeAjuste::entrada()).anular(id, marca));
         },
         TablaConEstado::transacciones(), 17},
    };
}

class CambioEntreEstaciones : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        // The base SetUp can return with base_ still null. Nothing may be seeded through cx()
        // then.
        if (!base_) return;
        agregarProductosDeCompra(cx(), {{"P1", "Nevera", "Unidad", 1, "4", "4", "4", true, "10"}});
        // MIN picks some existing supplier type without the test having to know its id. Being an
        // aggregate without GROUP BY, the SELECT yields exactly one row, so S1 is inserted once.
        cx().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                     "IdMoneda) SELECT 1, 'S1', 'Ferreteria Local', MIN(IdSuplidorTipo), 'RD' FROM "
                                     "SuplidoresTipos"));
        cx().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, "
                                     "Cuotas) VALUES (1, 'CREDITO', 'Crédito', 30, 0)"));
    }
    // Reads every column, so the before and after comparison also covers columns this test never
    // names. The row must exist, as the result is dereferenced directly.
    QSqlRecord guardado(const Tipo &t, int id) {
        return *cx().primeraFila(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :i").arg(QLatin1String(t.tabla), QLatin1String(t.columnaId)),
            {{"i", id}});
    }
    // Joins the stock on hand and the quantity on order into one text. One comparison then covers
    // both the adjustment, which moves stock, and the purchase order.
    QString existencias() {
        return cx()
            .valor(QStringLiteral("SELECT CAST(Existencia AS VARCHAR(40)) || '/' || CAST(TrasOrden AS VARCHAR(40)) "
                                  "FROM InventarioExistencias WHERE IdProducto = 'P1' AND IdAlmacen = '01'"))
            .toString();
    }
};
VELMAR_EN_AMBOS_MOTORES(CambioEntreEstaciones);

} // namespace

// Runs two kinds against three foreign actions, six rounds in all, each on a document of its own.
// Rounds share the product P1, so stock is compared within a round and not with a fixed figure.
TEST_P(CambioEntreEstaciones, LoQueOtraEstacionHizoDesdeLaCargaNoSePierde) {
    const ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    for (const Tipo &tipo : tipos())
        for (const Otra accion : {Otra::Modifica, Otra::Anula, Otra::Postea}) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(accion)));
            const int id = tipo.nuevo(cx());
            // This load must come before the other workstation acts. Loaded afterwards, it would
            // carry the new state and the save would have no reason to be refused.
            const auto grabarEsta = tipo.cargar(cx(), id);
            QString esperado;
            if (accion == Otra::Modifica) {
                // The other workstation loads and saves in one go, from 5 units to 4. The empty
                // string asserts that it really saved, without which the round would prove
                // nothing.
                ASSERT_EQ(tipo.cargar(*otra, id)(4), QString());
                esperado = modificado;
            } else if (accion == Otra::Anula) {
                tipo.anular(*otra, id);
                esperado = nulo;
            } else {
                // Sets the flag by plain SQL and touches no other column. The refusal therefore
                // has to come from reading Posteado at the time of the save.
                otra->ejecutar(QStringLiteral("UPDATE %1 SET Posteado = 1 WHERE %2 = :i")
                                   .arg(QLatin1String(tipo.tabla), QLatin1String(tipo.columnaId)),
                               {{"i", id}});
                esperado = posteado;
            }
            // Taken after the other workstation's change, so that the comparison below shows only
            // what the refused save did.
            const QSqlRecord antes = guardado(tipo, id);
            const QString stock = existencias();
            // The quantity 3 differs from both the original 5 and the other workstation's 4, so a
            // save that slipped through would change the figures.
            EXPECT_EQ(grabarEsta(3), esperado);
            const QSqlRecord despues = guardado(tipo, id);
            // Compares column by column and not the record as a whole, so a failure names the
            // column that changed.
            for (int i = 0; i < antes.count(); ++i)
                EXPECT_EQ(despues.value(i), antes.value(i)) << antes.fieldName(i).toStdString();
            EXPECT_EQ(existencias(), stock);
            EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        }
}

// Two saves of one load after another: the second compares with what the first left, though a
// purchase order stamps its change with the day alone.
TEST_P(CambioEntreEstaciones, LaMismaCargaNoSeGrabaDosVeces) {
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    for (const Tipo &tipo : tipos()) {
        SCOPED_TRACE(tipo.nombre);
        const int id = tipo.nuevo(cx());
        // Both loads see the order or adjustment at 5 units, before either save. Only the first to
        // save can match the stored state.
        const auto esta = tipo.cargar(cx(), id);
        const auto aquella = tipo.cargar(*otra, id);
        EXPECT_EQ(esta(4), QString());
        EXPECT_EQ(aquella(3), modificado);
        // esta still holds what it loaded before its own save to 4 units. Its own save outdates it
        // just as a foreign one would.
        EXPECT_EQ(esta(2), modificado) << "the same load again";
    }
}

// A void weighs the document as it was found before its question: one modified or voided at
// another workstation meanwhile is refused and nothing of the void is written.
TEST_P(CambioEntreEstaciones, UnaAnulacionDeLoCambiadoDesdeSuBusquedaNoEscribe) {
    const ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    const Sesion s = sesionDeVentas();
    for (const Tipo &tipo : tipos())
        for (const Otra accion : {Otra::Modifica, Otra::Anula}) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(accion)));
            const int id = tipo.nuevo(cx());
            const ClaveDocumento clave{s.IdCompania, s.IdSucursal, tipo.IdDocumento, id};
            // Reads the mark as a user's search would, before the other workstation acts.
            const auto marca = EstadoDeDocumento(cx(), tipo.familia).marca(clave);
            // Without this check an empty optional would be passed on, and the void below would
            // run with no mark to compare.
            ASSERT_TRUE(marca);
            QString esperado;
            if (accion == Otra::Modifica) {
                ASSERT_EQ(tipo.cargar(*otra, id)(4), QString());
                esperado = modificado;
            } else {
                tipo.anular(*otra, id);
                // For a document already void the expected text speaks of its state, and not of a
                // modification, although the mark passed is an old one too.
                esperado = QStringLiteral("No es posible anular este documento, debido que el estado del mismo "
                                          "\r\nes nulo!.");
            }
            const QSqlRecord antes = guardado(tipo, id);
            const QString stock = existencias();
            EXPECT_EQ(tipo.anularConMarca(cx(), id, marca), esperado);
            const QSqlRecord despues = guardado(tipo, id);
            for (int i = 0; i < antes.count(); ++i)
                EXPECT_EQ(despues.value(i), antes.value(i)) << antes.fieldName(i).toStdString();
            EXPECT_EQ(existencias(), stock);
            EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
            // Repeats the void with a freshly read mark and expects it to go through, which shows
            // that the old mark was the cause of the refusal. The other action is left out because
            // its document is already void.
            if (accion == Otra::Modifica) {
                EXPECT_EQ(tipo.anularConMarca(cx(), id, EstadoDeDocumento(cx(), tipo.familia).marca(clave)), QString())
                    << "found again as it is now";
            }
        }
}
