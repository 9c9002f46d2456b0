// The customer balance charge and the collection route loaded at one workstation and changed,
// voided or posted at another before the first one saves: the save is refused and writes nothing.
#include "CambioEntreEstaciones.h"
#include "CargoABalance.h"
#include "EstadoDeDocumento.h"
#include "LibroCuentas.h"
#include "PruebaDeCuentas.h"
#include "RutaDeCobro.h"

#include <functional>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Plays two workstations over two connections to one database and checks what happens to work that
// rests on an outdated reading. Tipo gives the charge and the route the same set of functions, so
// each test is one sequence run over both: create a document at cx(), load it or take its mark,
// change it through the other connection, then try the first station's save or void. The outcome
// is compared as the refusal's text, empty meaning success, and in the refusals by other actions
// the stored row is compared too. Each combination creates its own document, so turns do not
// affect one another.
const QDateTime ahora(QDate(2026, 3, 2), QTime(9, 30));
using namespace velmar::pruebas::cambio;

// One kind behind one face. `cargar` reads what a modification starts from and gives the save of
// that load with `referencia` as its change: empty when saved, else the refusal's text.
struct Tipo {
    // Appears in the trace of a failing turn.
    const char *nombre;
    // Creates and commits a fresh document and returns its id.
    std::function<int(db::Conexion &)> nuevo;
    // Split in two so that a test can let the other station act between the load and the save. The
    // returned function works on the connection it was loaded with, which must still be open when
    // it is called.
    std::function<std::function<QString(const QString &referencia)>(db::Conexion &, int id)> cargar;
    // Voids without a mark, as the other station's completed action.
    std::function<void(db::Conexion &, int id)> anular;
    // Table and id column for the plain SQL that reads the row back or marks it posted.
    const char *tabla, *columnaId;
    // False for a kind that the posting turn has to pass over.
    bool conPosteado;
    // The mark a search finds, and the void of a document found with it: empty when voided, else
    // the refusal's text.
    std::function<std::optional<QString>(db::Conexion &, int id)> marca;
    std::function<QString(db::Conexion &, int id, const std::optional<QString> &marca)> anularConMarca;
};

// Compared character by character, line break and punctuation included, so it must match the
// program's text exactly.
const QString nuloAlAnular =
    QStringLiteral("No es posible anular este documento, debido que el estado del mismo \r\nes nulo!.");

// Commits only after f has returned; an exception from f skips confirmar() and goes on to the
// caller. f must return a value, because its result is kept across the commit.
template <class F> auto enTransaccion(db::Conexion &c, F &&f) {
    db::Transaccion t(c);
    auto r = f();
    t.confirmar();
    return r;
}

class CambioEntreEstaciones : public pruebas::PruebaDeCuentas {
protected:
    void SetUp() override {
        PruebaDeCuentas::SetUp();
        // The base SetUp() can end without a database, and its return does not stop this one.
        if (!base_) return;
        // K1 is the collector a route is created with, K2 the one the other station changes it to.
        cx().ejecutar(QStringLiteral("INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre) VALUES (1, "
                                     "'K1', 'Cobrador Uno'), (1, 'K2', 'Cobrador Dos')"));
    }
    // Everything but the id and the reference is fixed, so the reference is the only change a
    // modification makes. Id 0 goes with a new charge, and the mark stays unset for the caller to
    // fill in.
    DatosCargo cargo(int id, const QString &referencia) const {
        DatosCargo d;
        d.Id = id;
        d.Fecha = ahora;
        d.IdContacto = QStringLiteral("C1");
        d.IdMoneda = QStringLiteral("RD");
        d.Monto = Dinero(100);
        d.Referencia = referencia;
        return d;
    }
    // An invoice of C1 and the route line that names it.
    LineaDeRuta factura(db::Conexion &c, int numero) const {
        DocumentoLibro f;
        f.IdDocumento = 4;
        f.Numero = numero;
        f.strNumero = QStringLiteral("F-%1").arg(numero);
        f.Fecha = ahora.addDays(-10);
        f.FechaVencimiento = ahora.addDays(20);
        f.IdContacto = QStringLiteral("C1");
        f.IdMoneda = QStringLiteral("RD");
        f.Monto = Dinero(100);
        LineaDeRuta l;
        // The invoice is really inserted and its new id goes into the line, so the route refers to
        // an existing document.
        l.IdCxcTransaccionLink = LibroCuentas(c, sesion_, libroCxc()).insertarDocumento(f);
        l.IdSucursalLink = 1;
        l.IdDocumentoLink = 4;
        l.Fecha = f.Fecha.date();
        l.Numero = numero;
        l.IdCliente = QStringLiteral("C1");
        l.ClienteNombre = QStringLiteral("Colmado Ñandú");
        l.IdMoneda = f.IdMoneda;
        // Nothing has been paid on the new invoice, so its full 100 is pending.
        l.Pendiente = f.Monto;
        return l;
    }
    // The functions hold a copy of the session but also the fixture's this pointer, so the list
    // must not outlive the test that asked for it.
    std::vector<Tipo> tipos() {
        const Sesion s = sesion_;
        return {
            {"cargo",
             [this, s](db::Conexion &c) {
                 return enTransaccion(c, [&] { return CargoABalance(c, s, true).grabar(cargo(0, {})).Id; });
             },
             [this, s](db::Conexion &c, int id) {
                 // Read at load time and kept in the returned function. Reading it at save time
                 // instead would already include the other station's change, and nothing would be
                 // refused.
                 const auto marca = EstadoDeDocumento(c, TablaConEstado::cxcTransacciones())
                                        .marca({s.IdCompania, s.IdSucursal, CargoABalance::IdCargoCxc, id});
                 // The connection is captured as a pointer copy because this function is called
                 // after cargar has returned.
                 return [this, s, cp = &c, id, marca](const QString &referencia) -> QString {
                     db::Conexion &c = *cp;
                     DatosCargo d = cargo(id, referencia);
                     d.Marca = marca;
                     try {
                         enTransaccion(c, [&] { return CargoABalance(c, s, true).modificar(d, 0).Id; });
                     } catch (const BalanceInsuficiente &e) { return e.mensaje(); }
                     return {};
                 };
             },
             [s](db::Conexion &c, int id) {
                 ASSERT_EQ(enTransaccion(c, [&] { return CargoABalance(c, s, true).anular(id); }),
                           AnulacionDeCargo::Anulado);
             },
             "CxcTransacciones", "IdCxcTransaccion", true,
             [s](db::Conexion &c, int id) {
                 return EstadoDeDocumento(c, TablaConEstado::cxcTransacciones())
                     .marca({s.IdCompania, s.IdSucursal, CargoABalance::IdCargoCxc, id});
             },
             [s](db::Conexion &c, int id, const std::optional<QString> &marca) -> QString {
                 try {
                     // An already voided charge comes back as a result, while one modified
                     // meanwhile arrives as an exception. Both are turned into text here so that
                     // the tests can treat the two kinds alike.
                     switch (enTransaccion(c, [&] { return CargoABalance(c, s, true).anular(id, marca); })) {
                     case AnulacionDeCargo::Anulado:
                         return {};
                     case AnulacionDeCargo::Nulo:
                         return nuloAlAnular;
                     default:
                         return QStringLiteral("no anulado");
                     }
                 } catch (const BalanceInsuficiente &e) { return e.mensaje(); }
             }},
            {"ruta",
             [this, s](db::Conexion &c) {
                 CabeceraDeRuta r;
                 r.Fecha = ahora.date();
                 r.IdCobrador = QStringLiteral("K1");
                 // The counter is raised first, so the routes name invoices 101, 102 and so on,
                 // one invoice per route.
                 const std::vector<LineaDeRuta> lineas{factura(c, ++numero_)};
                 return enTransaccion(c, [&] { return RutaDeCobro(c, s).grabar(r, lineas, ahora); });
             },
             [s](db::Conexion &c, int id) {
                 // The header and lines as loaded are all the later save receives from this
                 // reading, so whatever it compares has to travel in them.
                 auto cargada = RutaDeCobro(c, s).cargar(id);
                 return [s, cp = &c, cargada](const QString &referencia) -> QString {
                     db::Conexion &c = *cp;
                     // Only "Otra" selects K2. A late save with "Tarde" therefore carries K1, and
                     // would show up in the row comparison if it overwrote the other station's K2.
                     CabeceraDeRuta r = cargada->first;
                     // The route keeps no reference of its own: the collector is the change.
                     r.IdCobrador = referencia == u"Otra" ? QStringLiteral("K2") : QStringLiteral("K1");
                     try {
                         enTransaccion(c, [&] { return RutaDeCobro(c, s).grabar(r, cargada->second, ahora); });
                     } catch (const DocumentoRechazado &e) { return e.rechazo.mensaje; }
                     return {};
                 };
             },
             [s](db::Conexion &c, int id) {
                 db::Transaccion t(c);
                 RutaDeCobro(c, s).anular(id, ahora);
                 t.confirmar();
             },
             "RutasDeCobro", "IdRutaDeCobro", false,
             [s](db::Conexion &c, int id) {
                 return EstadoDeDocumento(c, TablaConEstado::rutasDeCobro())
                     .marca({s.IdCompania, s.IdSucursal, RutaDeCobro::IdDocumento, id});
             },
             [s](db::Conexion &c, int id, const std::optional<QString> &marca) -> QString {
                 try {
                     db::Transaccion t(c);
                     RutaDeCobro(c, s).anular(id, ahora, marca);
                     t.confirmar();
                 } catch (const DocumentoRechazado &e) { return e.rechazo.mensaje; }
                 return {};
             }},
        };
    }
    int numero_ = 100;
    // Reads the complete row through the first connection. The result is dereferenced directly, so
    // the document must exist; a voided one still does, as its row remains.
    QSqlRecord guardado(const Tipo &t, int id) {
        return *cx().primeraFila(
            QStringLiteral("SELECT * FROM %1 WHERE %2 = :i").arg(QLatin1String(t.tabla), QLatin1String(t.columnaId)),
            {{"i", id}});
    }
};
VELMAR_EN_AMBOS_MOTORES(CambioEntreEstaciones);

} // namespace

TEST_P(CambioEntreEstaciones, LoQueOtraEstacionHizoDesdeLaCargaNoSePierde) {
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    for (const Tipo &tipo : tipos())
        for (const Otra accion : {Otra::Modifica, Otra::Anula, Otra::Postea}) {
            // Leaves five turns: three for the charge and two for the route.
            if (accion == Otra::Postea && !tipo.conPosteado) continue;
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(accion)));
            const int id = tipo.nuevo(cx());
            // Must come before the other station acts, since this load is the one that becomes
            // outdated.
            const auto grabarEsta = tipo.cargar(cx(), id);
            QString esperado;
            if (accion == Otra::Modifica) {
                // The other station loads and saves in one go, so its own reading is current and
                // the save has to succeed.
                ASSERT_EQ(tipo.cargar(*otra, id)(QStringLiteral("Otra")), QString());
                esperado = modificado;
            } else if (accion == Otra::Anula) {
                tipo.anular(*otra, id);
                esperado = nulo;
            } else {
                // Posting is imitated by setting the flag alone, with no other column touched.
                otra->ejecutar(QStringLiteral("UPDATE %1 SET Posteado = 1 WHERE %2 = :i")
                                   .arg(QLatin1String(tipo.tabla), QLatin1String(tipo.columnaId)),
                               {{"i", id}});
                esperado = posteado;
            }
            // Taken after the other station's change, so the comparison below shows that its work
            // survived and not merely that the row is intact.
            const QSqlRecord antes = guardado(tipo, id);
            EXPECT_EQ(grabarEsta(QStringLiteral("Tarde")), esperado);
            const QSqlRecord despues = guardado(tipo, id);
            for (int i = 0; i < antes.count(); ++i)
                EXPECT_EQ(despues.value(i), antes.value(i)) << antes.fieldName(i).toStdString();
        }
}

// Two saves of one load after another: the second compares with what the first left.
TEST_P(CambioEntreEstaciones, LaMismaCargaNoSeGrabaDosVeces) {
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    for (const Tipo &tipo : tipos()) {
        SCOPED_TRACE(tipo.nombre);
        const int id = tipo.nuevo(cx());
        const auto esta = tipo.cargar(cx(), id);
        // Both loads happen before either save, so they start from the same state. The first save
        // succeeds and thereby outdates the second.
        const auto aquella = tipo.cargar(*otra, id);
        EXPECT_EQ(esta(QStringLiteral("Otra")), QString());
        EXPECT_EQ(aquella(QStringLiteral("Tarde")), modificado);
    }
}

// A void weighs the document as it was found before its question: one modified or voided at
// another workstation meanwhile is refused and nothing of the void is written.
TEST_P(CambioEntreEstaciones, UnaAnulacionDeLoCambiadoDesdeSuBusquedaNoEscribe) {
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    for (const Tipo &tipo : tipos())
        for (const Otra accion : {Otra::Modifica, Otra::Anula}) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(accion)));
            const int id = tipo.nuevo(cx());
            // The mark stands for the moment the user found the document, before answering the
            // question about voiding it.
            const auto marca = tipo.marca(cx(), id);
            ASSERT_TRUE(marca);
            QString esperado;
            if (accion == Otra::Modifica) {
                ASSERT_EQ(tipo.cargar(*otra, id)(QStringLiteral("Otra")), QString());
                esperado = modificado;
            } else {
                tipo.anular(*otra, id);
                // A void of a voided document has its own wording, different from the one a
                // refused save gives.
                esperado = nuloAlAnular;
            }
            const QSqlRecord antes = guardado(tipo, id);
            EXPECT_EQ(tipo.anularConMarca(cx(), id, marca), esperado);
            const QSqlRecord despues = guardado(tipo, id);
            for (int i = 0; i < antes.count(); ++i)
                EXPECT_EQ(despues.value(i), antes.value(i)) << antes.fieldName(i).toStdString();
            if (accion == Otra::Modifica) {
                // With a mark read again the same void goes through, which proves that the
                // outdated mark caused the refusal and not the document itself. The voided turn is
                // left out, as there is nothing more to void.
                EXPECT_EQ(tipo.anularConMarca(cx(), id, tipo.marca(cx(), id)), QString()) << "found again as it is now";
            }
        }
}
