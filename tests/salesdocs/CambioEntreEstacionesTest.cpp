// The order family's documents loaded at one workstation and changed, voided or posted at another
// before the first one saves: the save is refused and writes nothing.
#include "CambioEntreEstaciones.h"
#include "AnulacionYModificacion.h"
#include "CalculoDePrueba.h"
#include "CargaDeDocumento.h"
#include "ComprobarInvariantes.h"
#include "Conduce.h"
#include "Contadores.h"
#include "Cotizacion.h"
#include "CotizacionesMasivas.h"
#include "EstadoDeDocumento.h"
#include "FacturaDePrueba.h"
#include "ImpresionDeCotizacion.h"
#include "MensajesDePrueba.h"
#include "OrdenDeVenta.h"
#include "PruebaDeVentas.h"
#include "SesionDeVentas.h"

#include <QSqlQuery>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <latch>
#include <memory>
#include <stdexcept>
#include <thread>
#include <utility>
#include <variant>

using namespace velmar;

namespace {

const QDateTime fecha(QDate(2026, 3, 2), QTime(0, 0));

// The id of a save, or its refusal's text.
template <class V> std::variant<int, QString> resultado(const V &r) {
    return std::visit(
        [](const auto &x) -> std::variant<int, QString> {
            if constexpr (std::is_same_v<std::decay_t<decltype(x)>, RechazoDeEstado>)
                return x.mensaje;
            else
                return x.IdOrden;
        },
        r);
}

// One kind behind one face: a workstation's document of that kind on its connection.
struct Estacion {
    std::function<void()> nuevo;
    std::function<bool(int)> cargar;
    std::function<std::variant<int, QString>()> grabar;
    std::function<std::optional<RechazoDeEstado>(int, const std::optional<QString> &marca)> anular;
    std::function<DocumentoDeOrden &()> documento;
};

template <class D> Estacion estacion(std::shared_ptr<D> d) {
    return {[d] { d->nuevoDocumento(); }, [d](int id) { return d->cargarDocumento(id); },
            [d] { return resultado(d->grabar()); },
            [d](int id, const std::optional<QString> &marca) { return d->anular(id, marca); },
            [d]() -> DocumentoDeOrden & { return d->documento(); }};
}

struct Tipo {
    const char *nombre;
    int IdDocumento;
    std::function<Estacion(db::Conexion &)> abrir;
    const char *nuloAlEditar;
};

const Tipo tipos[] = {
    {"cotizacion", 16,
     [](db::Conexion &c) { return estacion(std::make_shared<Cotizacion>(c, pruebas::sesionDeVentas(), fecha)); },
     "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."},
    {"orden", 12,
     [](db::Conexion &c) { return estacion(std::make_shared<OrdenDeVenta>(c, pruebas::sesionDeVentas(), fecha)); },
     "No es posible editar este documento, debido que el estado del mismo \r\nes nulo, aprobada o rechazada!."},
    {"conduce", 15,
     [](db::Conexion &c) { return estacion(std::make_shared<Conduce>(c, pruebas::sesionDeVentas(), fecha)); },
     "No es posible editar este documento, debido que el estado del mismo \r\nes nulo!."},
};

using namespace velmar::pruebas::cambio;

class CambioEntreEstaciones : public pruebas::PruebaDeVentas {
protected:
    void preparar() override {
        productos();
        cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, "
                                     "ConImpuesto) VALUES (1, 'C1', 'Colmado Ñandú', 'T30', 1)"));
    }
    // A new document of C1 with one line of P1, saved; its id.
    int grabarNuevo(Estacion &e, db::Conexion &c) {
        e.nuevo();
        DocumentoDeOrden &doc = e.documento();
        doc.grabarEncabezado(doc.cargarCliente(QStringLiteral("C1")).cambios);
        const int n = doc.nuevaLinea(QStringLiteral("A1"));
        c.ejecutar(QStringLiteral("UPDATE OrdenesDetalleTemp SET IdProducto = 'P1', ProductoNombre = 'Nevera', "
                                  "Cantidad = 3, Valor = 100, Total = 300 WHERE IdOrden = :o AND IdOrdenDetalle = :n"),
                   {{"o", doc.IdOrden()}, {"n", n}});
        if (auto rechazo = doc.validarGrabacion()) throw std::runtime_error(rechazo->toStdString());
        const auto r = e.grabar();
        if (!std::holds_alternative<int>(r)) throw std::runtime_error(std::get<QString>(r).toStdString());
        return std::get<int>(r);
    }
    // What an invoice of a source needs; the customer pays cash, without a credit limit.
    void paraFacturar() {
        pruebas::facturas::paraFacturarOrigen(cx());
        cx().ejecutar(QStringLiteral("UPDATE Clientes SET IdTermino = 'T0', LimiteCredito = 0"));
    }
    QVariant guardado(const char *columna, int idDocumento, int idOrden) {
        return cx().valor(QStringLiteral("SELECT %1 FROM Ordenes WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                         "IdDocumento = :d AND IdOrden = :o")
                              .arg(QLatin1String(columna)),
                          {{"d", idDocumento}, {"o", idOrden}});
    }
};
VELMAR_EN_AMBOS_MOTORES(CambioEntreEstaciones);

} // namespace

TEST_P(CambioEntreEstaciones, LoQueOtraEstacionHizoDesdeLaCargaNoSePierde) {
    const pruebas::ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    for (const Tipo &tipo : tipos)
        for (const Otra accion : {Otra::Modifica, Otra::Anula, Otra::Postea}) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(accion)));
            Estacion esta = tipo.abrir(cx());
            const int id = grabarNuevo(esta, cx());
            esta.nuevo();
            ASSERT_TRUE(esta.cargar(id));
            esta.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Tarde")}});

            Estacion aquella = tipo.abrir(*otra);
            QString esperado, referencia;
            if (accion == Otra::Modifica) {
                aquella.nuevo();
                ASSERT_TRUE(aquella.cargar(id));
                aquella.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Otra")}});
                ASSERT_TRUE(std::holds_alternative<int>(aquella.grabar()));
                esperado = modificado;
                referencia = QStringLiteral("Otra");
            } else if (accion == Otra::Anula) {
                ASSERT_EQ(aquella.anular(id, std::nullopt), std::nullopt);
                esperado = QString::fromUtf8(tipo.nuloAlEditar);
                referencia = QStringLiteral("Nulo");
            } else {
                otra->ejecutar(QStringLiteral("UPDATE Ordenes SET Posteado = 1 WHERE IdOrden = :o"), {{"o", id}});
                esperado = posteado;
            }
            const auto r = esta.grabar();
            ASSERT_TRUE(std::holds_alternative<QString>(r));
            EXPECT_EQ(std::get<QString>(r), esperado);
            EXPECT_EQ(guardado("Referencia", tipo.IdDocumento, id).toString(), referencia);
            EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", id}})
                          .toInt(),
                      1);
            EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        }
}

// A second modification of the same load, after the first was saved, is compared with what the
// first one left; a third workstation that loaded before both is refused.
TEST_P(CambioEntreEstaciones, LaMarcaSeMueveConCadaGrabacion) {
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    Estacion esta = tipos[0].abrir(cx());
    const int id = grabarNuevo(esta, cx());
    Estacion tercera = tipos[0].abrir(*otra);
    tercera.nuevo();
    ASSERT_TRUE(tercera.cargar(id));
    for (const char *referencia : {"Una", "Dos"}) {
        esta.nuevo();
        ASSERT_TRUE(esta.cargar(id));
        esta.documento().grabarEncabezado({{QStringLiteral("Referencia"), QString::fromLatin1(referencia)}});
        ASSERT_TRUE(std::holds_alternative<int>(esta.grabar())) << referencia;
    }
    const auto r = tercera.grabar();
    ASSERT_TRUE(std::holds_alternative<QString>(r));
    EXPECT_EQ(guardado("Referencia", 16, id).toString(), QStringLiteral("Dos"));
}

// A void weighs the document as it was found before its question: one changed or voided at another
// workstation meanwhile is refused and nothing of the void is written.
TEST_P(CambioEntreEstaciones, UnaAnulacionDeLoCambiadoDesdeSuBusquedaNoEscribe) {
    const pruebas::ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    for (const Tipo &tipo : tipos)
        for (const Otra accion : {Otra::Modifica, Otra::Anula}) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(accion)));
            Estacion esta = tipo.abrir(cx());
            const int id = grabarNuevo(esta, cx());
            // What the window's search for "Anular" read.
            const auto marca =
                EstadoDeDocumento(cx(), TablaConEstado::ordenes()).marca(esta.documento().claveGuardada(id));
            ASSERT_TRUE(marca);

            Estacion aquella = tipo.abrir(*otra);
            QString esperado, referencia;
            if (accion == Otra::Modifica) {
                aquella.nuevo();
                ASSERT_TRUE(aquella.cargar(id));
                aquella.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Otra")}});
                ASSERT_TRUE(std::holds_alternative<int>(aquella.grabar()));
                esperado = modificado;
                referencia = QStringLiteral("Otra");
            } else {
                ASSERT_EQ(aquella.anular(id, std::nullopt), std::nullopt);
                esperado = QStringLiteral("No es posible anular este documento, debido que el estado del mismo "
                                          "\r\nes nulo!.");
                referencia = QStringLiteral("Nulo");
            }
            const auto fila = [&] {
                return cx().primeraFila(QStringLiteral("SELECT * FROM Ordenes WHERE IdDocumento = :d AND IdOrden = :o"),
                                        {{"d", tipo.IdDocumento}, {"o", id}});
            };
            const auto lineas = [&] {
                return cx().valor(
                    QStringLiteral("SELECT CAST(SUM(Cantidad) AS VARCHAR(40)) || '/' || "
                                   "CAST(SUM(Total) AS VARCHAR(40)) FROM OrdenesDetalle WHERE IdOrden = :o"),
                    {{"o", id}});
            };
            const auto antes = fila();
            const QVariant lineasAntes = lineas();
            const auto r = esta.anular(id, marca);
            ASSERT_TRUE(r);
            EXPECT_EQ(r->mensaje, esperado);
            EXPECT_EQ(guardado("Referencia", tipo.IdDocumento, id).toString(), referencia);
            const auto despues = fila();
            for (int i = 0; i < antes->count(); ++i)
                EXPECT_EQ(despues->value(i), antes->value(i)) << antes->fieldName(i).toStdString();
            EXPECT_EQ(lineas(), lineasAntes) << "the lines keep their quantities and amounts";
            EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        }
}

namespace {

// What the other workstation does to the invoice made from the source after this one loaded it.
enum class Factura { Graba, Modifica, Anula };

// Source `id` imported into a new invoice at workstation `c`, ready to be saved; its work id.
int importarOrigen(db::Conexion &c, int idDocumentoOrigen, int id) {
    DocumentoVenta factura(c, pruebas::facturas::sesion(), perfilFactura, pruebas::facturas::fecha);
    factura.nuevoDocumento();
    const ResultadoCarga carga =
        CargaDeDocumento(c, factura, pruebas::calculoDePrueba).CargarDocumento(id, idDocumentoOrigen);
    if (!carga.encontrado) throw std::runtime_error("sin origen");
    c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdVendedor = 'V1', TipoCF = '01' WHERE IdTransaccion = :t"),
               {{"t", carga.IdTransaccion}});
    return carga.IdTransaccion;
}

// The invoice of every pending line of source `id` (or of `cantidad` units of its line) at
// workstation `c`, saved; its id.
int facturarOrigen(db::Conexion &c, int idDocumentoOrigen, int id, std::optional<int> cantidad = std::nullopt) {
    const int trabajo = importarOrigen(c, idDocumentoOrigen, id);
    if (cantidad)
        c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, Total = :q * Valor WHERE "
                                  "IdTransaccion = :t"),
                   {{"q", *cantidad}, {"t", trabajo}});
    const ResultadoDeGrabacion r = GrabacionDeFactura(c, pruebas::facturas::sesion(), pruebas::calculoDePrueba)
                                       .grabar(pruebas::facturas::solicitud(trabajo));
    if (!r.grabado) throw std::runtime_error(r.rechazo.toStdString());
    return r.IdTransaccion;
}

// The saved invoice `factura` modified to `cantidad` units of its line at workstation `c`.
void modificarFactura(db::Conexion &c, int factura, int cantidad) {
    const Sesion s = pruebas::facturas::sesion();
    const int trabajo = FilasDeTrabajo(c, s).cargarDocumento(4, factura);
    c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, Total = :q * Valor, eCantidad = 1 "
                              "WHERE IdTransaccion = :w"),
               {{"q", cantidad}, {"w", trabajo}});
    const ResultadoDeGrabacion r =
        GrabacionDeFactura(c, s, pruebas::calculoDePrueba).grabar(pruebas::facturas::solicitud(trabajo, factura));
    if (!r.grabado) throw std::runtime_error(r.rechazo.toStdString());
}

// What the lines of the saved source `id` received, in base units.
Dinero recibidoDe(db::Conexion &c, int id) {
    return Dinero::desdeVariant(c.valor(
        QStringLiteral("SELECT COALESCE(SUM(rCantidad), 0) FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", id}}));
}

} // namespace

// A quotation, order or delivery note of three units loaded for modification (and found for a
// void) at this workstation; the other one then invoices it, or changes or voids the invoice it
// already made of it, which writes the received quantity of the source's line. This
// workstation's save and void of its stale copy are refused and the line keeps what the invoice
// left: the same goods are never invoiced twice, nor lost for invoicing.
TEST_P(CambioEntreEstaciones, LoQueUnaFacturaRecibioDeSuOrigenNoSeDeshace) {
    pruebas::MensajesDePrueba mensajes;
    paraFacturar();
    const pruebas::ComprobarInvariantes invariantes(cx());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    const struct {
        Factura factura;
        const char *recibido; // what the source's line keeps
    } casos[] = {{Factura::Graba, "3"}, {Factura::Modifica, "2"}, {Factura::Anula, "0"}};
    for (const Tipo &tipo : tipos)
        for (const auto &caso : casos) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(caso.factura)));
            Estacion esta = tipo.abrir(cx());
            const int id = grabarNuevo(esta, cx());
            const ClaveDocumento clave = esta.documento().claveGuardada(id);
            int factura = 0;
            if (caso.factura != Factura::Graba) factura = facturarOrigen(*otra, tipo.IdDocumento, id);
            // This workstation's load and the void's search.
            esta.nuevo();
            ASSERT_TRUE(esta.cargar(id));
            esta.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Tarde")}});
            const auto marca = EstadoDeDocumento(cx(), TablaConEstado::ordenes()).marca(clave);

            const Sesion s = pruebas::facturas::sesion();
            if (caso.factura == Factura::Graba) {
                facturarOrigen(*otra, tipo.IdDocumento, id);
            } else if (caso.factura == Factura::Modifica) {
                modificarFactura(*otra, factura, 2);
            } else {
                ASSERT_EQ(AnulacionYModificacion(*otra, s, 4).AnularDocumento(factura, std::nullopt), std::nullopt);
            }
            const auto recibido = [&] {
                return Dinero::desdeVariant(
                    cx().valor(QStringLiteral("SELECT COALESCE(rCantidad, 0) FROM OrdenesDetalle WHERE IdOrden = :o"),
                               {{"o", id}}));
            };
            const Dinero esperado = *Dinero::desdeTexto(QString::fromLatin1(caso.recibido));
            ASSERT_EQ(recibido(), esperado);

            const auto r = esta.grabar();
            EXPECT_EQ(std::holds_alternative<QString>(r) ? std::get<QString>(r) : QString(), modificado);
            EXPECT_EQ(recibido(), esperado);
            const auto anulada = esta.anular(id, marca);
            EXPECT_EQ(anulada ? anulada->mensaje : QString(), modificado);
            EXPECT_EQ(guardado("Status", tipo.IdDocumento, id).toString(), QStringLiteral("A"));
            EXPECT_EQ(recibido(), esperado);
            EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        }
}

namespace {

// The stored line ids of source `id`, in order.
std::vector<int> lineasDe(db::Conexion &c, int id) {
    std::vector<int> r;
    c.recorrer(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalle WHERE IdOrden = :o ORDER BY IdOrdenDetalle"),
               {{"o", id}}, [&r](const QSqlQuery &q) { r.push_back(q.value(0).toInt()); });
    return r;
}

} // namespace

// A source of three units two invoices took one each from, then modified as it was (its reference
// only) and saved: its line keeps its id and the two units. Voiding or modifying one of the
// invoices afterwards gives back or adds through that line, so it holds what the remaining
// invoices brought and the rest can be invoiced again.
TEST_P(CambioEntreEstaciones, LoQueSeFacturoDeUnOrigenModificadoVuelveAlAnularOModificarLaFactura) {
    pruebas::MensajesDePrueba mensajes;
    paraFacturar();
    const pruebas::ComprobarInvariantes invariantes(cx());
    const struct {
        Factura factura;
        const char *recibido; // what the source's line holds after it
    } casos[] = {{Factura::Anula, "1"}, {Factura::Modifica, "3"}};
    for (const Tipo &tipo : tipos)
        for (const auto &caso : casos) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(caso.factura)));
            Estacion esta = tipo.abrir(cx());
            const int id = grabarNuevo(esta, cx());
            const std::vector<int> lineas = lineasDe(cx(), id);
            const int factura = facturarOrigen(cx(), tipo.IdDocumento, id, 1);
            facturarOrigen(cx(), tipo.IdDocumento, id, 1);
            esta.nuevo();
            ASSERT_TRUE(esta.cargar(id));
            esta.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Otra")}});
            ASSERT_TRUE(std::holds_alternative<int>(esta.grabar()));
            EXPECT_EQ(lineasDe(cx(), id), lineas);
            EXPECT_EQ(recibidoDe(cx(), id), Dinero(2));

            if (caso.factura == Factura::Anula)
                ASSERT_EQ(
                    AnulacionYModificacion(cx(), pruebas::facturas::sesion(), 4).AnularDocumento(factura, std::nullopt),
                    std::nullopt);
            else
                modificarFactura(cx(), factura, 2);
            EXPECT_EQ(recibidoDe(cx(), id), *Dinero::desdeTexto(QString::fromLatin1(caso.recibido)));
            EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        }
}

// A line two units of which were invoiced changes its product: it is saved as a new line with
// nothing received, and the new product is offered whole; the invoice's void gives nothing to it.
TEST_P(CambioEntreEstaciones, UnaLineaFacturadaQueCambiaDeProductoSeOfreceEntera) {
    pruebas::MensajesDePrueba mensajes;
    paraFacturar();
    const pruebas::ComprobarInvariantes invariantes(cx());
    for (const Tipo &tipo : tipos) {
        SCOPED_TRACE(tipo.nombre);
        Estacion esta = tipo.abrir(cx());
        const int id = grabarNuevo(esta, cx());
        const std::vector<int> antes = lineasDe(cx(), id);
        const int factura = facturarOrigen(cx(), tipo.IdDocumento, id, 2);
        esta.nuevo();
        ASSERT_TRUE(esta.cargar(id));
        cx().ejecutar(QStringLiteral("UPDATE OrdenesDetalleTemp SET IdProducto = 'P2', ProductoNombre = 'Servicio' "
                                     "WHERE IdOrden = :t"),
                      {{"t", esta.documento().IdOrden()}});
        ASSERT_TRUE(std::holds_alternative<int>(esta.grabar()));
        const std::vector<int> despues = lineasDe(cx(), id);
        ASSERT_EQ(despues.size(), 1u);
        EXPECT_NE(despues, antes);
        EXPECT_EQ(recibidoDe(cx(), id), Dinero());

        const int trabajo = importarOrigen(cx(), tipo.IdDocumento, id);
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdProducto || ' ' || CAST(Cantidad AS VARCHAR(40)) FROM "
                                            "TransaccionesDetalleTemp WHERE IdTransaccion = :t"),
                             {{"t", trabajo}})
                      .toString()
                      .section(u'.', 0, 0),
                  QStringLiteral("P2 3"));
        ASSERT_EQ(AnulacionYModificacion(cx(), pruebas::facturas::sesion(), 4).AnularDocumento(factura, std::nullopt),
                  std::nullopt);
        EXPECT_EQ(recibidoDe(cx(), id), Dinero());
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}

// A new version, a duplicate and a mass e-mail copy of a quotation two of whose three units were
// invoiced start with nothing received; the quotation keeps its two.
TEST_P(CambioEntreEstaciones, UnaCopiaDeUnaCotizacionEmpiezaSinNadaRecibido) {
    pruebas::MensajesDePrueba mensajes;
    paraFacturar();
    const pruebas::ComprobarInvariantes invariantes(cx());
    const auto sesion = pruebas::sesionDeVentas();
    Cotizacion q(cx(), sesion, fecha);
    Estacion esta = estacion(std::shared_ptr<Cotizacion>(&q, [](Cotizacion *) {}));
    const int original = grabarNuevo(esta, cx());
    facturarOrigen(cx(), Cotizacion::IdDocumento, original, 2);
    const std::function<int()> copias[] = {
        [&] {
            q.nuevoDocumento();
            EXPECT_TRUE(q.crearVersion(original));
            return std::get<CotizacionGrabada>(q.grabar()).IdOrden;
        },
        [&] {
            q.nuevoDocumento();
            EXPECT_TRUE(q.duplicarDocumento(original));
            return std::get<CotizacionGrabada>(q.grabar()).IdOrden;
        },
        [&] { return CotizacionesMasivas(cx(), sesion).crearCopia(original, QStringLiteral("C1")).IdOrden; }};
    for (const auto &copiar : copias) {
        const int copia = copiar();
        EXPECT_EQ(lineasDe(cx(), copia).size(), 1u);
        EXPECT_EQ(recibidoDe(cx(), copia), Dinero());
        EXPECT_EQ(recibidoDe(cx(), original), Dinero(2));
    }
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
}

namespace {

// Waits until `n` sessions of this database wait for a lock.
void esperarBloqueadas(db::Conexion &c, int n) {
    for (int i = 0; i < 600; ++i) {
        if (c.valor(QStringLiteral("SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                                   "wait_event_type = 'Lock'"))
                .toInt() >= n)
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    throw std::runtime_error("no llegaron a esperar");
}

// A latch counted down once, at the latest when the workstation that gives it ends: one that fails
// does not leave the others waiting.
struct Aviso {
    std::latch &latch;
    bool dado = false;
    void dar() {
        if (!std::exchange(dado, true)) latch.count_down();
    }
    ~Aviso() { dar(); }
};

} // namespace

// A source loaded for modification at one workstation while another saves an invoice of it, or
// voids the invoice it made of it: the invoice (or its void) takes the branch's turn first and
// then moves the source's mark; the source's save, which used to lock its header and wait for the
// turn's line ids, now waits for the turn before its header. A third session holds the turn until
// both wait for it, the invoice first. Nothing deadlocks: the invoice goes through and the stale
// modification is refused with the change message.
TEST_P(CambioEntreEstaciones, LaModificacionDeUnOrigenYSuFacturaNoSeBloqueanEnCirculo) {
    if (GetParam() != db::Motor::PostgreSQL) GTEST_SKIP() << "SQLite writes one transaction at a time";
    pruebas::MensajesDePrueba mensajes;
    paraFacturar();
    const pruebas::ComprobarInvariantes invariantes(cx());
    const struct {
        Factura factura;
        int recibido; // what the source's line holds after it
    } casos[] = {{Factura::Graba, 3}, {Factura::Anula, 0}};
    for (const Tipo &tipo : tipos)
        for (const auto &caso : casos) {
            SCOPED_TRACE(std::string(tipo.nombre) + " " + std::to_string(int(caso.factura)));
            Estacion primera = tipo.abrir(cx());
            const int id = grabarNuevo(primera, cx());
            const int factura = caso.factura == Factura::Anula ? facturarOrigen(cx(), tipo.IdDocumento, id) : 0;
            std::latch listas(2), turnoTomado(1), facturaEnEspera(1);
            bool facturada = false;
            std::variant<int, QString> modificacion;
            const auto errores = pruebas::enEstaciones(base(), 3, [&](int e, db::Conexion &c) {
                if (e == 0) {
                    Aviso tomado{turnoTomado}, enEspera{facturaEnEspera};
                    listas.wait();
                    db::Transaccion t(c);
                    db::Contadores(c).tomarTurno(1, 1);
                    tomado.dar();
                    esperarBloqueadas(c, 1);
                    enEspera.dar();
                    esperarBloqueadas(c, 2);
                    t.confirmar();
                } else if (e == 1) {
                    Aviso lista{listas};
                    const Sesion s = pruebas::facturas::sesion();
                    const int trabajo = caso.factura == Factura::Graba ? importarOrigen(c, tipo.IdDocumento, id) : 0;
                    lista.dar();
                    turnoTomado.wait();
                    if (caso.factura == Factura::Graba)
                        facturada = GrabacionDeFactura(c, s, pruebas::calculoDePrueba)
                                        .grabar(pruebas::facturas::solicitud(trabajo))
                                        .grabado;
                    else
                        facturada = !AnulacionYModificacion(c, s, 4).AnularDocumento(factura, std::nullopt);
                } else {
                    Aviso lista{listas};
                    Estacion esta = tipo.abrir(c);
                    esta.nuevo();
                    if (!esta.cargar(id)) throw std::runtime_error("sin origen");
                    esta.documento().grabarEncabezado({{QStringLiteral("Referencia"), QStringLiteral("Tarde")}});
                    lista.dar();
                    facturaEnEspera.wait();
                    modificacion = esta.grabar();
                }
            });
            ASSERT_TRUE(errores.empty()) << errores.front();
            EXPECT_TRUE(facturada) << mensajes.textos().join(u'|').toStdString();
            EXPECT_EQ(std::holds_alternative<QString>(modificacion) ? std::get<QString>(modificacion) : QString(),
                      modificado);
            EXPECT_EQ(guardado("Referencia", tipo.IdDocumento, id).toString(), QString());
            EXPECT_EQ(recibidoDe(cx(), id), Dinero(caso.recibido));
            EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
        }
}

namespace {

// Product and quantity of each row read, "P2x1, P2x2".
QString productosYCantidades(db::Conexion &c, const QString &sql, const db::Parametros &p) {
    QStringList r;
    c.recorrer(sql, p, [&r](const QSqlQuery &q) {
        r << q.value(0).toString() + u'x' + Dinero::desdeVariant(q.value(1)).aTexto(0);
    });
    return r.join(QStringLiteral(", "));
}

// The work lines of `idTrabajo` as the window shows them.
QString lineasDeTrabajo(db::Conexion &c, int idTrabajo) {
    return productosYCantidades(c,
                                QStringLiteral("SELECT IdProducto, Cantidad FROM OrdenesDetalleTemp WHERE IdOrden = :t "
                                               "ORDER BY IdOrdenDetalle"),
                                {{"t", idTrabajo}});
}

// The lines of saved document `id` as its print (and its e-mail) reads them.
QString lineasImpresas(db::Conexion &c, int idDocumento, int id) {
    const auto filas = ImpresionDeCotizacion(c, pruebas::sesionDeVentas()).leer(idDocumento, id);
    const int producto = int(filas->campos().indexOf(QStringLiteral("IdProducto")));
    const int cantidad = int(filas->campos().indexOf(QStringLiteral("Cantidad")));
    QStringList r;
    for (bool hay = filas->primero(); hay; hay = filas->siguiente())
        r << filas->valor(producto).toString() + u'x' + Dinero::desdeVariant(filas->valor(cantidad)).aTexto(0);
    return r.join(QStringLiteral(", "));
}

} // namespace

// A quotation, order or delivery note saved with P1 x 1 and P2 x 2, one unit of whose second line an
// invoice took, has its first line's product corrected to P2 and is saved. The corrected line is
// written anew with nothing received, yet both keep the clerk's order wherever they are read:
// loaded, printed, imported into a new invoice, and for the quotation copied into an order, a new
// version, a duplicate and a mass e-mail copy. The second line keeps the unit it gave, and the
// first invoice's void gives it back.
TEST_P(CambioEntreEstaciones, UnaLineaCorregidaConservaSuLugarEnCadaLectura) {
    pruebas::MensajesDePrueba mensajes;
    paraFacturar();
    const pruebas::ComprobarInvariantes invariantes(cx());
    const QString enOrden = QStringLiteral("P2x1, P2x2");
    for (const Tipo &tipo : tipos) {
        SCOPED_TRACE(tipo.nombre);
        Estacion esta = tipo.abrir(cx());
        esta.nuevo();
        DocumentoDeOrden &doc = esta.documento();
        doc.grabarEncabezado(doc.cargarCliente(QStringLiteral("C1")).cambios);
        for (const auto &[producto, cantidad] : {std::pair{"P1", 1}, std::pair{"P2", 2}})
            cx().ejecutar(QStringLiteral("UPDATE OrdenesDetalleTemp SET IdProducto = :p, ProductoNombre = :p, "
                                         "Cantidad = :q, Valor = 100, Total = :q * 100 WHERE IdOrden = :o AND "
                                         "IdOrdenDetalle = :n"),
                          {{"p", QString::fromLatin1(producto)},
                           {"q", cantidad},
                           {"o", doc.IdOrden()},
                           {"n", doc.nuevaLinea(QStringLiteral("A1"))}});
        ASSERT_EQ(doc.validarGrabacion(), std::nullopt);
        const auto grabado = esta.grabar();
        ASSERT_TRUE(std::holds_alternative<int>(grabado));
        const int id = std::get<int>(grabado);

        // The invoice takes one unit of the second line.
        const int trabajo = importarOrigen(cx(), tipo.IdDocumento, id);
        cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t AND IdProducto <> "
                                     "'P2'"),
                      {{"t", trabajo}});
        cx().ejecutar(
            QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 1, Total = Valor WHERE IdTransaccion = :t"),
            {{"t", trabajo}});
        const ResultadoDeGrabacion factura =
            GrabacionDeFactura(cx(), pruebas::facturas::sesion(), pruebas::calculoDePrueba)
                .grabar(pruebas::facturas::solicitud(trabajo));
        ASSERT_TRUE(factura.grabado) << factura.rechazo.toStdString();
        const int segunda = cx().valor(QStringLiteral("SELECT IdTransaccionDetalleLink FROM TransaccionesDetalle "
                                                      "WHERE IdDocumento = 4 AND IdTransaccion = :t"),
                                       {{"t", factura.IdTransaccion}})
                                .toInt();

        esta.nuevo();
        ASSERT_TRUE(esta.cargar(id));
        cx().ejecutar(QStringLiteral("UPDATE OrdenesDetalleTemp SET IdProducto = 'P2', ProductoNombre = 'Servicio' "
                                     "WHERE IdOrden = :t AND IdProducto = 'P1'"),
                      {{"t", doc.IdOrden()}});
        ASSERT_TRUE(std::holds_alternative<int>(esta.grabar()));

        esta.nuevo();
        ASSERT_TRUE(esta.cargar(id));
        EXPECT_EQ(lineasDeTrabajo(cx(), doc.IdOrden()), enOrden) << "cargada";
        EXPECT_EQ(lineasImpresas(cx(), tipo.IdDocumento, id), enOrden) << "impresa";
        const int otraFactura = importarOrigen(cx(), tipo.IdDocumento, id);
        EXPECT_EQ(productosYCantidades(cx(),
                                       QStringLiteral("SELECT O.IdProducto, O.Cantidad FROM TransaccionesDetalleTemp "
                                                      "T JOIN OrdenesDetalle O ON O.IdCompania = T.IdCompania AND "
                                                      "O.IdSucursal = T.IdSucursalLink AND O.IdDocumento = "
                                                      "T.IdDocumentoLink AND O.IdOrden = T.IdTransaccionLink AND "
                                                      "O.IdOrdenDetalle = T.IdTransaccionDetalleLink WHERE "
                                                      "T.IdTransaccion = :t ORDER BY T.IdTransaccionDetalle"),
                                       {{"t", otraFactura}}),
                  enOrden)
            << "importada en una factura";
        EXPECT_EQ(productosYCantidades(cx(),
                                       QStringLiteral("SELECT IdProducto, Cantidad FROM TransaccionesDetalleTemp WHERE "
                                                      "IdTransaccion = :t ORDER BY IdTransaccionDetalle"),
                                       {{"t", otraFactura}}),
                  QStringLiteral("P2x1, P2x1"))
            << "what each line still has to deliver";

        if (tipo.IdDocumento == Cotizacion::IdDocumento) {
            OrdenDeVenta orden(cx(), pruebas::sesionDeVentas(), fecha);
            orden.nuevoDocumento();
            ASSERT_TRUE(orden.importarCotizacion(id));
            EXPECT_EQ(lineasDeTrabajo(cx(), orden.documento().IdOrden()), enOrden) << "en una orden";
            const auto grabada = orden.grabar();
            ASSERT_TRUE(std::holds_alternative<OrdenGuardada>(grabada));
            EXPECT_EQ(lineasImpresas(cx(), OrdenDeVenta::IdDocumento, std::get<OrdenGuardada>(grabada).IdOrden),
                      enOrden)
                << "la orden impresa";
            Cotizacion copia(cx(), pruebas::sesionDeVentas(), fecha);
            copia.nuevoDocumento();
            ASSERT_TRUE(copia.crearVersion(id));
            EXPECT_EQ(lineasDeTrabajo(cx(), copia.documento().IdOrden()), enOrden) << "versión";
            copia.nuevoDocumento();
            ASSERT_TRUE(copia.duplicarDocumento(id));
            EXPECT_EQ(lineasDeTrabajo(cx(), copia.documento().IdOrden()), enOrden) << "duplicada";
            const int masiva =
                CotizacionesMasivas(cx(), pruebas::sesionDeVentas()).crearCopia(id, QStringLiteral("C1")).IdOrden;
            EXPECT_EQ(lineasImpresas(cx(), Cotizacion::IdDocumento, masiva), enOrden) << "copia por correo";
        }

        const auto recibido = [&](int linea) {
            return Dinero::desdeVariant(cx().valor(
                QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = :o AND IdOrdenDetalle = :l"),
                {{"o", id}, {"l", linea}}));
        };
        EXPECT_EQ(recibido(segunda), Dinero(1));
        EXPECT_EQ(recibidoDe(cx(), id), Dinero(1));
        ASSERT_EQ(AnulacionYModificacion(cx(), pruebas::facturas::sesion(), 4)
                      .AnularDocumento(factura.IdTransaccion, std::nullopt),
                  std::nullopt);
        EXPECT_EQ(recibido(segunda), Dinero());
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}
