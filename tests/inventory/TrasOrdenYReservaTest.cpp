// On order and reserved stock kept to what they must equal through every path: TrasOrden is what
// the live purchase orders not closed still have pending, Reserva what the live sales that reserved
// still hold reserved. Orders and receipts saved, edited, closed and voided in the orders that used
// to lose or count twice; invoices checked for dispatch, issued and voided; and a random run of all
// of them on two connections at once. Every test ends with the invariant checker.
#include "AnulacionYModificacion.h"
#include "BaseDePrueba.h"
#include "CalculoDePrueba.h"
#include "CargaDeDocumento.h"
#include "ComprobarInvariantes.h"
#include "DocumentoVenta.h"
#include "FacturaDePrueba.h"
#include "GrabacionDeAjuste.h"
#include "GrabacionDeOrden.h"
#include "GrabacionDeRecibo.h"
#include "LineaDePrueba.h"
#include "MarcaDeVerificacion.h"
#include "MensajesDeEstaciones.h"
#include "ProductosDeCompra.h"
#include "SesionDeVentas.h"

#include <QDate>
#include <gtest/gtest.h>
#include <map>
#include <mutex>
#include <random>

using namespace velmar;
using namespace velmar::pruebas;
using Fila = QHash<QString, QVariant>;

namespace {

Sesion sesionDeCompras() {
    Sesion s = sesionDeVentas();
    s.IdAlmacen = QStringLiteral("01");
    s.ConReservaEnInventario = true;
    return s;
}

Fila lineaDeOrden(const char *producto, int cantidad, const char *unidad = "Unidad", int factor = 1) {
    Fila l = lineaDePrueba(producto, cantidad, unidad, factor, "10");
    l.insert(QStringLiteral("FOB"), v(Dinero(10)));
    return l;
}

// A receipt being typed: the order's header and pending lines as imported, or a receipt saved
// before with the lines it was saved with.
struct Recibo {
    Fila cabecera;
    std::vector<Fila> lineas;
    bool ordenRecibida = false;
    std::optional<int> id;
};

// A receipt edit refused (voided meanwhile): not a database error.
struct ReciboRechazado {
    QString mensaje;
};

class TrasOrdenYReserva : public PruebaConBase {
public:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        cx().ejecutar(QStringLiteral(
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, TipoCF, prNCF, TipoCG) "
            "VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', '01', 'A0100100101', '02')"));
        cx().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) "
                                     "VALUES (1, 'CREDITO', 'Credito', 30)"));
        cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = 1 WHERE IdCompania = 1"));
        agregarProductosDeCompra(cx(), {{"P1", "Nevera", "Unidad", 1, "10", "10", "10", true, "100"},
                                        {"P3", "Tornillo", "Caja", 12, "10", "10", "10", true, "100"}});
    }

    static Fila cabeceraDeOrden() {
        return {{"IdContacto", "S1"},
                {"ContactoNombre", "Ferreteria Local"},
                {"IdMoneda", "RD"},
                {"IdTermino", "CREDITO"},
                {"Tasa", v(Dinero(1))},
                {"TotalGeneral", v(Dinero(100))},
                {"Fecha", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}};
    }
    static int pedir(db::Conexion &c, const std::vector<Fila> &lineas) {
        const auto r = GrabacionDeOrden(c, sesionDeCompras()).grabar(cabeceraDeOrden(), lineas, std::nullopt);
        if (!std::holds_alternative<GrabacionDeOrden::Grabada>(r)) throw std::runtime_error("orden rechazada");
        return std::get<GrabacionDeOrden::Grabada>(r).IdOrden;
    }
    int pedir(const std::vector<Fila> &lineas) { return pedir(cx(), lineas); }
    // The saved order with each line's quantity (and unit, product) changed by `cambiar`; the refusal.
    static std::optional<QString> modificarOrden(db::Conexion &c, int orden,
                                                 const std::function<void(std::vector<Fila> &)> &cambiar) {
        GrabacionDeOrden g(c, sesionDeCompras());
        auto [cabecera, lineas] = *g.cargar(orden);
        cambiar(lineas);
        const auto r = g.grabar(cabecera, lineas, orden);
        if (const auto *rechazo = std::get_if<RechazoDeEstado>(&r)) return rechazo->mensaje;
        return std::nullopt;
    }
    std::optional<QString> modificarOrden(int orden, const std::function<void(std::vector<Fila> &)> &cambiar) {
        return modificarOrden(cx(), orden, cambiar);
    }
    static Recibo importar(db::Conexion &c, int orden) {
        auto i = *GrabacionDeRecibo(c, sesionDeCompras()).importarOrden(orden);
        Recibo r{i.cabecera, i.lineas, i.recibida, std::nullopt};
        for (const auto &[k, valor] : std::initializer_list<std::pair<const char *, QVariant>>{
                 {"Tasa", v(Dinero(1))},
                 {"TasaL", v(Dinero(1))},
                 {"Fecha", QDateTime(QDate(2026, 3, 2), QTime(0, 0))},
                 {"FechaFactura", QDateTime(QDate(2026, 3, 1), QTime(0, 0))},
                 {"TipoCF", "01"},
                 {"TipoCG", "02"},
                 {"pctImpuesto", v(Dinero())},
                 {"TotalGeneral", v(Dinero(100))}})
            r.cabecera.insert(QLatin1String(k), valor);
        return r;
    }
    Recibo importar(int orden) { return importar(cx(), orden); }
    // Saves the receipt (new or edited) under the work id `trabajo`; its id.
    static int recibir(db::Conexion &c, Recibo &r, int trabajo, bool cerrar = false) {
        r.cabecera.insert(QStringLiteral("NCF"),
                          QStringLiteral("A01001001010%1").arg(trabajo, 7, 10, QLatin1Char('0')));
        GrabacionDeRecibo::Respuestas respuestas;
        respuestas.ordenRecibida = r.ordenRecibida;
        respuestas.cerrarOrden = cerrar;
        const auto g =
            GrabacionDeRecibo(c, sesionDeCompras()).grabar(r.cabecera, r.lineas, {}, trabajo, r.id, respuestas);
        if (!g.rechazo.isEmpty()) throw ReciboRechazado{g.rechazo};
        r.id = g.IdTransaccion;
        return g.IdTransaccion;
    }
    int recibir(Recibo &r, bool cerrar = false) { return recibir(cx(), r, 900 + ++trabajos_, cerrar); }
    static Recibo cantidades(Recibo r, std::initializer_list<int> q) {
        auto c = q.begin();
        for (Fila &l : r.lineas)
            l.insert(QStringLiteral("Cantidad"), v(Dinero(c == q.end() ? 0 : *c++)));
        return r;
    }
    Dinero fila(const char *columna, const char *producto) {
        return Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT %1 FROM InventarioExistencias WHERE IdCompania "
                                                              "= 1 AND IdAlmacen = '01' AND IdProducto = :p")
                                                   .arg(QLatin1String(columna)),
                                               {{"p", QString::fromLatin1(producto)}}));
    }
    Dinero trasOrden(const char *producto = "P1") { return fila("TrasOrden", producto); }
    // Invoice `id` of customer C1: `cantidad` of `producto` reserved in warehouse 01.
    static void facturaReservada(db::Conexion &c, int id, std::initializer_list<std::pair<const char *, int>> lineas) {
        c.ejecutar(QStringLiteral(
                       "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                       "Numero, Status, Fecha, IdContacto) VALUES (1, 1, 4, :t, :t, 'A', '2026-12-01T00:00:00.000', "
                       "'C1')"),
                   {{"t", id}});
        int n = 0;
        for (const auto &[producto, cantidad] : lineas)
            c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                      "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad, "
                                      "Valor) VALUES (1, 1, 4, :t, :n, '01', :p, :q, 1, 10)"),
                       {{"t", id}, {"n", ++n}, {"p", QString::fromLatin1(producto)}, {"q", cantidad}});
    }
    // A line of a warehouse issue: `cantidad` units of `producto`, brought from invoice `factura`
    // (typed by hand without one).
    static Fila lineaDeSalida(const char *producto, int cantidad, std::optional<int> factura) {
        Fila l = lineaDePrueba(producto, cantidad, "Unidad", 1, "0");
        l.insert(QStringLiteral("ConSerial"), false);
        l.insert(QStringLiteral("IdDocumento"), factura ? 4 : 32);
        if (factura) {
            l.insert(QStringLiteral("IdSucursalLink"), 1);
            l.insert(QStringLiteral("IdDocumentoLink"), 4);
            l.insert(QStringLiteral("IdTransaccionLink"), *factura);
        }
        return l;
    }
    // Saves warehouse issue `id` (new, or edited when `modificada`).
    static void sacar(db::Conexion &c, int id, const std::vector<Fila> &lineas, bool modificada = false) {
        const auto r = GrabacionDeAjuste(c, sesionDeCompras(), PoliticaDeAjuste::salidaDeAlmacen())
                           .grabar({{"Fecha", QDateTime(QDate(2026, 12, 3), QTime(0, 0))}}, lineas, id, modificada);
        if (!std::holds_alternative<GrabacionDeAjuste::Grabado>(r)) throw std::runtime_error("salida rechazada");
    }
    // The kinds an invoice imports from: order, delivery note, quotation.
    static constexpr int tiposDeOrigen[] = {CargaDeDocumento::IdOrdenDeVenta, CargaDeDocumento::IdConduce,
                                            CargaDeDocumento::IdCotizacion};
    static int origenDe(int tipo) { return 9000 + tipo; }
    static int lineaDeOrigen(int tipo, int n) { return 90000 + 10 * tipo + n; } // unique in the branch
    static Sesion sesionDeFactura() {
        Sesion s = sesionDeCompras();
        conSerieFiscal(s);
        return s;
    }
    // P4 sold by the box of 12 or by the unit; one source of each kind for customer C2, each with a
    // line of 20 boxes (1) and one of 60 units (2) in warehouse 01; what an invoice needs to be saved.
    void paraFacturarDeOrigenes() {
        agregarProductosDeCompra(cx(), {{"P4", "Clavo", "Caja", 12, "10", "10", "10", true, "100000"}});
        for (const char *sql :
             {"INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito, TipoCF) VALUES (1, 'C2', "
              "'Colmado Ñandú', 0, '01')",
              "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Vendedor uno')",
              "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, 'T0', "
              "'Contado', 0, 0)",
              "UPDATE Documentos SET Numero = 100, Inc = 1, Mascarilla = 'FAC-######', NoEmiteNCF = 0 WHERE "
              "IdDocumento = 4",
              "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, Numero, Minimo, "
              "ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '01', 1, 90000000, 0, 0, 0, 0)",
              // Clear of the invoices the fixture writes by hand.
              "UPDATE UltimosId SET IdTransaccion = 5000 WHERE IdCompania = 1",
              "UPDATE Documentos SET Numero = 1 WHERE IdCompania = 1 AND IdDocumento IN (12, 15, 16)"})
            cx().ejecutar(QString::fromUtf8(sql));
        for (const int tipo : tiposDeOrigen) {
            cx().ejecutar(
                QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, "
                               "Tasa, TasaL, Fecha, Numero, IdContacto, ContactoNombre, IdVendedor, IdTermino, "
                               "pctImpuesto, TotalDescuento, TotalImpuesto, TotalGeneral, Status, TipoCF) "
                               "VALUES (1, 1, :d, :o, 'RD', 1, 1, :f, 1, 'C2', 'Colmado Ñandú', 'V1', 'T0', 0, 0, "
                               "0, 3000, 'A', '01')"),
                {{"d", tipo}, {"o", origenDe(tipo)}, {"f", QDateTime(QDate(2026, 3, 1), QTime(0, 0))}});
            cx().ejecutar(
                QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                               "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, rCantidad, "
                               "IdProductoUnidad, Unidad, Valor, PctDescuento, Descuento, Impuesto, Total, "
                               "IdMoneda, ConImpuesto) VALUES (1, 1, :d, :o, :l1, '01', 'P4', 'Clavo', 20, 0, "
                               "'Caja', 12, 120, 0, 0, 0, 2400, 'RD', 0), (1, 1, :d, :o, :l2, '01', 'P4', "
                               "'Clavo', 60, 0, 'Unidad', 1, 10, 0, 0, 0, 600, 'RD', 0)"),
                {{"d", tipo}, {"o", origenDe(tipo)}, {"l1", lineaDeOrigen(tipo, 1)}, {"l2", lineaDeOrigen(tipo, 2)}});
        }
    }
    // Work line of invoice work `trabajo` that came from source line `linea` of `origen`: `cantidad`
    // boxes of 12 or units, at 10 a unit, then the lines and totals recomputed.
    static void venderEn(db::Conexion &c, int trabajo, std::optional<int> guardada, int origen, int linea,
                         Dinero cantidad, bool enCajas) {
        c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, Unidad = :u, IdProductoUnidad = "
                                  ":n, Valor = :v, eCantidad = 1 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdTransaccion = :w AND IdDocumentoLink = :d AND IdTransaccionDetalleLink = :l"),
                   {{"q", cantidad},
                    {"u", enCajas ? 12 : 1},
                    {"n", enCajas ? QStringLiteral("Caja") : QStringLiteral("Unidad")},
                    {"v", enCajas ? 120 : 10},
                    {"w", trabajo},
                    {"d", origen},
                    {"l", linea}});
        TotalesDeDocumento(c, sesionDeFactura(), {&TablasDeTrabajo::transacciones(), 4, trabajo, guardada},
                           calculoDePrueba)
            .recalcularLineas();
    }
    using PruebaConBase::cx;
    int trabajos_ = 0;
};

// An invoice of customer C2 brought from a source, as the test saved it: per line, the source line
// it came from and the quantity and unit it sold.
struct LineaFacturada {
    int documento, linea;
    Dinero cantidad, unidad;
};
struct FacturaDeOrigen {
    int id, documento;
    std::vector<LineaFacturada> lineas;
    bool anulada = false;
};

} // namespace

// A receipt of an order voided meanwhile, voided itself: the void order keeps nothing on order.
TEST_P(TrasOrdenYReserva, AnularElReciboDeUnaOrdenAnuladaNoVuelveAPedir) {
    ComprobarInvariantes invariantes(cx());
    const int orden = pedir({lineaDeOrden("P1", 10)});
    Recibo r = cantidades(importar(orden), {4});
    recibir(r);
    EXPECT_EQ(trasOrden(), Dinero(6));
    EXPECT_EQ(GrabacionDeOrden(cx(), sesionDeCompras()).anular(orden), std::nullopt);
    EXPECT_EQ(trasOrden(), Dinero());
    EXPECT_EQ(GrabacionDeRecibo(cx(), sesionDeCompras()).anular(*r.id), std::nullopt);
    EXPECT_EQ(trasOrden(), Dinero()) << "nothing back on order for a void order";
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// An order a receipt closed has nothing on order: voiding or modifying it moves nothing, and a
// receipt imported before the closing lowers nothing either. A second open order keeps TrasOrden
// above zero, so no floor hides a release made twice.
TEST_P(TrasOrdenYReserva, UnaOrdenCerradaYaNoMueveTrasOrden) {
    struct Caso {
        const char *nombre;
        std::function<void(TrasOrdenYReserva &, int orden, Recibo &antesDelCierre)> despues;
    };
    const Caso casos[] = {
        {"anular la orden",
         [](TrasOrdenYReserva &t, int orden, Recibo &) {
             EXPECT_EQ(GrabacionDeOrden(t.cx(), sesionDeCompras()).anular(orden), std::nullopt);
         }},
        {"modificar la orden",
         [](TrasOrdenYReserva &t, int orden, Recibo &) {
             EXPECT_EQ(t.modificarOrden(
                           orden, [](std::vector<Fila> &l) { l[0].insert(QStringLiteral("Cantidad"), v(Dinero(8))); }),
                       std::nullopt);
         }},
        {"recibir lo importado antes del cierre",
         [](TrasOrdenYReserva &t, int, Recibo &antes) {
             Recibo r = cantidades(antes, {3});
             t.recibir(r);
             EXPECT_EQ(t.fila("Existencia", "P1"), Dinero(107));
         }},
    };
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        SetUp();
        ComprobarInvariantes invariantes(cx());
        const int orden = pedir({lineaDeOrden("P1", 10)});
        pedir({lineaDeOrden("P1", 5)});
        Recibo importadoAntes = importar(orden);
        Recibo r = cantidades(importar(orden), {4});
        recibir(r, true);
        EXPECT_EQ(trasOrden(), Dinero(5)) << "only the other order's five";
        c.despues(*this, orden, importadoAntes);
        EXPECT_EQ(trasOrden(), Dinero(5));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// A line typed by hand into a receipt imported from an order comes from no order line: it lowers
// nothing on order, on the save or on any edit.
TEST_P(TrasOrdenYReserva, UnaLineaAManoNoBajaLoPedido) {
    ComprobarInvariantes invariantes(cx());
    const int orden = pedir({lineaDeOrden("P1", 10)});
    Recibo r = cantidades(importar(orden), {4});
    Fila aMano = lineaDeOrden("P1", 2);
    aMano.insert(QStringLiteral("Gastos"), v(Dinero()));
    r.lineas.push_back(aMano);
    recibir(r);
    EXPECT_EQ(trasOrden(), Dinero(6));
    for (int edicion = 1; edicion <= 2; ++edicion) {
        recibir(r);
        EXPECT_EQ(trasOrden(), Dinero(6)) << "unchanged edit " << edicion;
    }
    EXPECT_EQ(fila("Existencia", "P1"), Dinero(106));
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// A partly received line changed to another unit keeps what came in its new unit; its product
// cannot change, since what came was of the old one.
TEST_P(TrasOrdenYReserva, LaUnidadDeUnaLineaRecibidaCambiaSuProductoNo) {
    ComprobarInvariantes invariantes(cx());
    const int orden = pedir({lineaDeOrden("P3", 10, "Caja", 12)}); // 120 units
    Recibo r = cantidades(importar(orden), {5});
    recibir(r);
    EXPECT_EQ(trasOrden("P3"), Dinero(60));
    EXPECT_EQ(modificarOrden(orden,
                             [](std::vector<Fila> &l) {
                                 l[0].insert(QStringLiteral("Cantidad"), v(Dinero(120)));
                                 l[0].insert(QStringLiteral("IdProductoUnidad"), QStringLiteral("Unidad"));
                                 l[0].insert(QStringLiteral("Unidad"), v(Dinero(1)));
                             }),
              std::nullopt);
    EXPECT_EQ(trasOrden("P3"), Dinero(60));
    const Recibo otra = importar(orden);
    ASSERT_EQ(otra.lineas.size(), 1u);
    EXPECT_EQ(Dinero::desdeVariant(otra.lineas[0].value(QStringLiteral("Cantidad"))), Dinero(60))
        << "sixty units left, not 115";
    EXPECT_EQ(modificarOrden(
                  orden, [](std::vector<Fila> &l) { l[0].insert(QStringLiteral("IdProducto"), QStringLiteral("P1")); }),
              GrabacionDeOrden::MensajeProductoRecibido);
    EXPECT_EQ(trasOrden("P3"), Dinero(60));
    EXPECT_EQ(trasOrden("P1"), Dinero());
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// What was received is kept in base units with its fractions: a receipt in another unit than the
// order line's, and an order line whose unit changes after a receipt, leave on order and offer on
// the next import exactly what is missing.
TEST_P(TrasOrdenYReserva, LoRecibidoGuardaSusFracciones) {
    const auto enUnidades = [](Fila &l) {
        l.insert(QStringLiteral("IdProductoUnidad"), QStringLiteral("Unidad"));
        l.insert(QStringLiteral("Unidad"), v(Dinero(1)));
    };
    const auto recibido = [this](int orden) {
        return Dinero::desdeVariant(
            cx().valor(QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", orden}}));
    };
    const auto ofrecido = [this](int orden) {
        const Recibo r = importar(orden);
        return r.lineas.size() == 1 ? Dinero::desdeVariant(r.lineas[0].value(QStringLiteral("Cantidad"))) : Dinero(-1);
    };
    ComprobarInvariantes invariantes(cx());
    {
        SCOPED_TRACE("10 cajas de 12, llegan 6 unidades");
        const int orden = pedir({lineaDeOrden("P3", 10, "Caja", 12)});
        Recibo r = cantidades(importar(orden), {6});
        enUnidades(r.lineas[0]);
        recibir(r);
        EXPECT_EQ(recibido(orden), Dinero(6));
        EXPECT_EQ(trasOrden("P3"), Dinero(114));
        EXPECT_EQ(ofrecido(orden), Dinero(95) / Dinero(10)) << "nine boxes and a half";
        EXPECT_EQ(GrabacionDeOrden(cx(), sesionDeCompras()).anular(orden), std::nullopt);
    }
    {
        SCOPED_TRACE("10 unidades, llegan 5, la linea pasa a 1 caja");
        const int orden = pedir({lineaDeOrden("P3", 10)});
        Recibo r = cantidades(importar(orden), {5});
        recibir(r);
        EXPECT_EQ(modificarOrden(orden,
                                 [](std::vector<Fila> &l) {
                                     l[0].insert(QStringLiteral("Cantidad"), v(Dinero(1)));
                                     l[0].insert(QStringLiteral("IdProductoUnidad"), QStringLiteral("Caja"));
                                     l[0].insert(QStringLiteral("Unidad"), v(Dinero(12)));
                                 }),
                  std::nullopt);
        EXPECT_EQ(recibido(orden), Dinero(5));
        EXPECT_EQ(trasOrden("P3"), Dinero(7));
        EXPECT_EQ(ofrecido(orden), Dinero(7) / Dinero(12)) << "seven units, in the line's boxes";
        // A quarter of a box (three units) leaves four on order.
        Recibo cuarto = importar(orden);
        cuarto.lineas[0].insert(QStringLiteral("Cantidad"), v(Dinero(1) / Dinero(4)));
        recibir(cuarto);
        EXPECT_EQ(recibido(orden), Dinero(8));
        EXPECT_EQ(trasOrden("P3"), Dinero(4));
    }
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

// An invoice of five reserved units checked for dispatch, then voided: the check releases what it
// counted (never more than was sold) and the void only what was still reserved.
TEST_P(TrasOrdenYReserva, LaAnulacionDeUnaFacturaVerificadaLiberaSoloLoQueQuedaba) {
    struct Caso {
        int contado; // 0: never checked
        int reservaTrasVerificar;
    };
    for (const Caso c : {Caso{0, 5}, Caso{3, 2}, Caso{5, 0}, Caso{7, 0}}) {
        SCOPED_TRACE(c.contado);
        SetUp();
        cx().ejecutar(
            QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                           "Numero, Status, Fecha, IdContacto) VALUES (1, 1, 4, 1, 1, 'A', '2026-12-01T00:00:00.000', "
                           "'C1')"));
        cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad, "
                                     "Valor) VALUES (1, 1, 4, 1, 1, '01', 'P1', 5, 1, 10)"));
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 95, Reserva = 5 WHERE "
                                     "IdProducto = 'P1'"));
        ComprobarInvariantes invariantes(cx());
        const FacturaAVerificar f{1, 1, 4, 1};
        if (c.contado) {
            ASSERT_TRUE(escribirConteo(cx(), f, {{1, Dinero(c.contado)}}));
            ASSERT_TRUE(marcarVerificada(cx(), f, QStringLiteral("Admin"), QDate(2026, 12, 2), true));
        }
        EXPECT_EQ(fila("Reserva", "P1"), Dinero(c.reservaTrasVerificar));
        EXPECT_EQ(AnulacionYModificacion(cx(), sesionDeCompras(), 4).AnularDocumento(QStringLiteral("C1"), 1),
                  std::nullopt);
        EXPECT_EQ(fila("Reserva", "P1"), Dinero());
        EXPECT_EQ(fila("Existencia", "P1"), Dinero(100));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// An invoice of 5 both issued from the warehouse and checked at dispatch, in either order: what
// leaves the reservation is the larger of the two, once; voiding the issue gives back only what the
// check did not release, and voiding the invoice releases what is left. An issue beyond what the
// invoice reserved releases what it reserved.
TEST_P(TrasOrdenYReserva, UnaFacturaSacadaDelAlmacenYVerificadaLiberaUnaVez) {
    struct Caso {
        int sacado, contado; // contado 0: never checked
        bool verificarAntes;
        int reservaConAmbas, reservaSinLaSalida;
        bool anularFacturaAntes; // the invoice voided while the issue stays
    };
    for (const Caso c : {Caso{5, 5, false, 0, 0, false}, Caso{3, 5, false, 0, 0, false}, Caso{5, 3, true, 0, 2, false},
                         Caso{2, 3, true, 2, 2, false}, Caso{2, 0, false, 3, 5, false}, Caso{7, 0, false, 0, 5, false},
                         Caso{3, 0, false, 2, 5, true}, Caso{4, 2, true, 1, 3, true}}) {
        SCOPED_TRACE(testing::Message() << c.sacado << " sacadas, " << c.contado << " contadas");
        SetUp();
        facturaReservada(cx(), 1, {{"P1", 5}});
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 95, Reserva = 5 WHERE "
                                     "IdProducto = 'P1'"));
        ComprobarInvariantes invariantes(cx());
        const FacturaAVerificar f{1, 1, 4, 1};
        const auto verificar = [&] {
            if (!c.contado) return;
            ASSERT_TRUE(escribirConteo(cx(), f, {{1, Dinero(c.contado)}}));
            ASSERT_TRUE(marcarVerificada(cx(), f, QStringLiteral("Admin"), QDate(2026, 12, 2), true));
        };
        if (c.verificarAntes) verificar();
        sacar(cx(), 801, {lineaDeSalida("P1", c.sacado, 1)});
        if (!c.verificarAntes) verificar();
        EXPECT_EQ(fila("Reserva", "P1"), Dinero(c.reservaConAmbas));
        sacar(cx(), 801, {lineaDeSalida("P1", c.sacado, 1)}, true);
        EXPECT_EQ(fila("Reserva", "P1"), Dinero(c.reservaConAmbas)) << "an unchanged edit";
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
        const auto anularFactura = [&] {
            EXPECT_EQ(AnulacionYModificacion(cx(), sesionDeCompras(), 4).AnularDocumento(QStringLiteral("C1"), 1),
                      std::nullopt);
            EXPECT_EQ(fila("Reserva", "P1"), Dinero());
        };
        if (c.anularFacturaAntes) anularFactura();
        EXPECT_EQ(GrabacionDeAjuste(cx(), sesionDeCompras(), PoliticaDeAjuste::salidaDeAlmacen()).anular(801),
                  std::nullopt);
        EXPECT_EQ(fila("Reserva", "P1"), Dinero(c.anularFacturaAntes ? 0 : c.reservaSinLaSalida));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
        if (!c.anularFacturaAntes) anularFactura();
        EXPECT_EQ(fila("Existencia", "P1"), Dinero(100));
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
    }
}

// Two workstations at once, each on its own connection: orders saved, modified and voided,
// receipts of any open order (part of it, sometimes with a typed line, sometimes closing it, boxes
// received as units and units as quarters of a box), edited and voided, invoices checked and
// voided, warehouse issues; invoices brought from an order, a delivery note or a quotation, whose
// lines of boxes sell units and lines of units sell quarters and thirds of a box (or halves of a
// box and units), modified in either unit and voided. Whatever the interleaving, the stock rows end
// as the saved documents say, and what each order line and source line received, what is left on
// order, reserved and in stock, and what the next import offers, is what the test's own record of
// its receipts and invoices says.
TEST_P(TrasOrdenYReserva, UnaSecuenciaAlAzarEnDosConexiones) {
    constexpr int facturas = 12, pasos = 64;
    paraFacturarDeOrigenes();
    MensajesDeEstaciones avisos;
    for (int id = 1; id <= facturas; ++id) {
        cx().ejecutar(QStringLiteral(
                          "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                          "Numero, Status, Fecha, IdContacto) VALUES (1, 1, 4, :t, :t, 'A', '2026-12-01T00:00:00.000', "
                          "'C1')"),
                      {{"t", id}});
        cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, Cantidad, Unidad, "
                                     "Valor) VALUES (1, 1, 4, :t, 1, '01', 'P1', :q, 1, 10), (1, 1, 4, :t, 2, '01', "
                                     "'P3', 1, 12, 10)"),
                      {{"t", id}, {"q", id % 4 + 1}});
    }
    ComprobarInvariantes invariantes(cx());
    const Dinero trasOrdenInicial[] = {trasOrden("P1"), trasOrden("P3")};
    const Dinero reservaInicial = fila("Reserva", "P4"), existenciaInicial = fila("Existencia", "P4");
    std::mutex m;
    std::vector<int> ordenes; // every order saved, by either workstation
    int hechos = 0;
    // Base units per order line (order, line) that the receipts not void brought, by the test's count.
    std::map<std::pair<int, int>, Dinero> recibidoContado;
    // The same for the source lines (kind, line) by the invoices not void, and what those invoices
    // reserved and took out of stock.
    std::map<std::pair<int, int>, Dinero> facturadoContado;
    Dinero reservadoContado, vendidoContado;
    int modificadas = 0; // invoices of a source modified
    const auto errores = enEstaciones(base(), 2, [&](int e, db::Conexion &c) {
        std::mt19937 azar(20261214u + unsigned(e) * 104729u);
        const auto entre = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        const auto producto = [&] { return entre(0, 1) ? "P1" : "P3"; };
        std::vector<Recibo> recibos;
        std::vector<bool> anulados; // beside recibos
        std::vector<int> salidas;   // the warehouse issues this workstation saved
        std::vector<FacturaDeOrigen> deOrigen;
        const Sesion venta = sesionDeFactura();
        // A quantity of at most `unidades` base units (at least one), in boxes or units: in the
        // source line's unit (halves of a box), or in the other (units, quarters or thirds of a box).
        const auto cantidadAlAzar = [&](int unidades, bool lineaEnCajas) -> std::optional<std::pair<Dinero, bool>> {
            const bool otra = entre(0, 2) != 0;
            const bool enCajas = lineaEnCajas != otra;
            if (!enCajas)
                return unidades < 1 ? std::nullopt : std::optional(std::pair(Dinero(entre(1, unidades)), false));
            const int parte = otra ? (entre(0, 1) ? 4 : 3) : 2; // a box in `parte` parts of 12 / parte units
            const int partes = unidades * parte / 12;
            if (partes < 1) return std::nullopt;
            return std::pair(Dinero(entre(1, partes)) / Dinero(parte), true);
        };
        int trabajo = 10000 * (e + 1);
        for (int paso = 0; paso < pasos; ++paso) {
            int orden = 0;
            {
                const std::lock_guard l(m);
                if (!ordenes.empty()) orden = ordenes[std::size_t(entre(0, int(ordenes.size()) - 1))];
            }
            switch (orden ? entre(0, 16) : 0) {
            case 0: {
                std::vector<Fila> lineas;
                for (int n = entre(1, 2); n > 0; --n)
                    lineas.push_back(entre(0, 1) ? lineaDeOrden(producto(), entre(1, 9))
                                                 : lineaDeOrden("P3", entre(1, 3), "Caja", 12));
                const int id = pedir(c, lineas);
                const std::lock_guard l(m);
                ordenes.push_back(id);
                break;
            }
            case 1: // refused when a line would fall below what came, or the order is void
                modificarOrden(c, orden, [&](std::vector<Fila> &l) {
                    for (Fila &x : l)
                        x.insert(QStringLiteral("Cantidad"),
                                 v(Dinero::desdeVariant(x.value(QStringLiteral("Cantidad"))) + Dinero(entre(-1, 2))));
                });
                break;
            case 2:
                GrabacionDeOrden(c, sesionDeCompras()).anular(orden);
                break;
            case 3:
            case 4: {
                Recibo r = importar(c, orden);
                if (r.cabecera.value(QStringLiteral("Status")).toString() == u"N") break;
                for (Fila &x : r.lineas) {
                    const Dinero pendiente = Dinero::desdeVariant(x.value(QStringLiteral("Cantidad"))),
                                 factor = Dinero::desdeVariant(x.value(QStringLiteral("Unidad")));
                    const int unidades = int((pendiente * factor).aDouble());
                    if (x.value(QStringLiteral("IdProducto")).toString() == u"P3" && entre(0, 1)) {
                        // In the other unit: boxes as units, units as quarters of a box.
                        const bool aUnidades = factor == Dinero(12);
                        x.insert(QStringLiteral("IdProductoUnidad"),
                                 aUnidades ? QStringLiteral("Unidad") : QStringLiteral("Caja"));
                        x.insert(QStringLiteral("Unidad"), v(Dinero(aUnidades ? 1 : 12)));
                        x.insert(QStringLiteral("Cantidad"), v(aUnidades ? Dinero(entre(0, unidades))
                                                                         : Dinero(entre(0, unidades / 3)) / Dinero(4)));
                    } else {
                        x.insert(QStringLiteral("Cantidad"), v(Dinero(entre(0, int(pendiente.aDouble())))));
                    }
                }
                if (entre(0, 3) == 0) {
                    Fila aMano = lineaDeOrden(producto(), entre(1, 3));
                    aMano.insert(QStringLiteral("Gastos"), v(Dinero()));
                    r.lineas.push_back(aMano);
                }
                if (r.lineas.empty()) break;
                recibir(c, r, ++trabajo, !r.ordenRecibida && entre(0, 2) == 0);
                recibos.push_back(r);
                anulados.push_back(false);
                break;
            }
            case 5:
                if (recibos.empty()) break;
                {
                    Recibo &r = recibos[std::size_t(entre(0, int(recibos.size()) - 1))];
                    const Recibo antes = r;
                    if (!r.lineas.empty()) r.lineas[0].insert(QStringLiteral("Cantidad"), v(Dinero(entre(1, 4))));
                    // An edit of a receipt voided meanwhile is refused.
                    try {
                        recibir(c, r, ++trabajo);
                    } catch (const ReciboRechazado &) { r = antes; }
                }
                break;
            case 6:
                if (recibos.empty()) break;
                {
                    const std::size_t i = std::size_t(entre(0, int(recibos.size()) - 1));
                    if (!GrabacionDeRecibo(c, sesionDeCompras()).anular(*recibos[i].id)) anulados[i] = true;
                }
                break;
            case 7: {
                const FacturaAVerificar f{1, 1, 4, entre(1, facturas)};
                if (escribirConteo(c, f, {{1, Dinero(entre(0, 6))}, {2, Dinero(entre(0, 14))}}))
                    marcarVerificada(c, f, QStringLiteral("Admin"), QDate(2026, 12, 2), true);
                break;
            }
            case 8:
                AnulacionYModificacion(c, sesionDeCompras(), 4)
                    .AnularDocumento(QStringLiteral("C1"), entre(1, facturas));
                break;
            case 9: { // typed by hand, or brought from an invoice; sometimes an edit of an earlier one
                const bool editar = !salidas.empty() && entre(0, 2) == 0;
                const int id = editar ? salidas[std::size_t(entre(0, int(salidas.size()) - 1))] : ++trabajo;
                const int factura = entre(0, facturas);
                std::vector<Fila> lineas{
                    lineaDeSalida(producto(), entre(1, 3), factura ? std::optional(factura) : std::nullopt)};
                if (factura && entre(0, 1)) lineas.push_back(lineaDeSalida("P3", entre(1, 14), factura));
                try {
                    sacar(c, id, lineas, editar);
                } catch (const std::runtime_error &) {} // an edit of an issue voided meanwhile
                if (!editar) salidas.push_back(id);
                break;
            }
            case 10:
                if (salidas.empty()) break;
                GrabacionDeAjuste(c, sesionDeCompras(), PoliticaDeAjuste::salidaDeAlmacen())
                    .anular(salidas[std::size_t(entre(0, int(salidas.size()) - 1))]);
                break;
            case 11:
            case 14:
            case 15: { // an invoice of what a source still has pending, in either unit
                const int tipo = tiposDeOrigen[entre(0, 2)];
                DocumentoVenta doc(c, venta, perfilFactura, facturas::fecha);
                doc.nuevoDocumento();
                if (!CargaDeDocumento(c, doc, calculoDePrueba).CargarDocumento(origenDe(tipo), tipo).encontrado)
                    throw std::runtime_error("origen no encontrado");
                FacturaDeOrigen f{0, tipo, {}};
                std::vector<std::pair<int, Dinero>> ofrecidas; // source line, units offered
                c.recorrer(QStringLiteral("SELECT IdTransaccionDetalleLink, Cantidad, Unidad FROM "
                                          "TransaccionesDetalleTemp WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                          "IdTransaccion = :w"),
                           {{"w", doc.IdTransaccion()}}, [&](const QSqlQuery &q) {
                               ofrecidas.push_back({q.value(0).toInt(), Dinero::desdeVariant(q.value(1)) *
                                                                            Dinero::desdeVariant(q.value(2))});
                           });
                for (const auto &[linea, unidades] : ofrecidas) {
                    const auto q = cantidadAlAzar(int(unidades.aDouble()), linea == lineaDeOrigen(tipo, 1));
                    if (!q) {
                        c.ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp WHERE IdCompania = 1 AND "
                                                  "IdSucursal = 1 AND IdTransaccion = :w AND "
                                                  "IdTransaccionDetalleLink = :l"),
                                   {{"w", doc.IdTransaccion()}, {"l", linea}});
                        continue;
                    }
                    venderEn(c, doc.IdTransaccion(), std::nullopt, tipo, linea, q->first, q->second);
                    f.lineas.push_back({tipo, linea, q->first, Dinero(q->second ? 12 : 1)});
                }
                if (f.lineas.empty()) break;
                const auto r =
                    GrabacionDeFactura(c, venta, calculoDePrueba).grabar(facturas::solicitud(doc.IdTransaccion()));
                // Another workstation may have invoiced what was pending meanwhile.
                if (!r.grabado) {
                    if (r.rechazo != origenTomado(QStringLiteral("P4")))
                        throw std::runtime_error("factura rechazada: " + r.rechazo.toStdString());
                    break;
                }
                f.id = doc.IdTransaccion();
                deOrigen.push_back(f);
                break;
            }
            case 12:
            case 16: { // one of its lines changed, in either unit
                if (deOrigen.empty()) break;
                FacturaDeOrigen &f = deOrigen[std::size_t(entre(0, int(deOrigen.size()) - 1))];
                if (f.anulada) break;
                LineaFacturada &l = f.lineas[std::size_t(entre(0, int(f.lineas.size()) - 1))];
                const int trabajo = FilasDeTrabajo(c, venta).cargarDocumento(4, f.id);
                const auto q = cantidadAlAzar(entre(1, 30), l.unidad == Dinero(12));
                if (!q) break;
                venderEn(c, trabajo, f.id, l.documento, l.linea, q->first, q->second);
                const auto r = GrabacionDeFactura(c, venta, calculoDePrueba).grabar(facturas::solicitud(trabajo, f.id));
                if (!r.grabado) {
                    if (r.rechazo != origenTomado(QStringLiteral("P4")))
                        throw std::runtime_error("modificación rechazada: " + r.rechazo.toStdString());
                    break;
                }
                l.cantidad = q->first;
                l.unidad = Dinero(q->second ? 12 : 1);
                const std::lock_guard b(m);
                ++modificadas;
                break;
            }
            case 13:
                if (deOrigen.empty()) break;
                {
                    FacturaDeOrigen &f = deOrigen[std::size_t(entre(0, int(deOrigen.size()) - 1))];
                    if (!f.anulada && !AnulacionYModificacion(c, venta, 4).AnularDocumento(QStringLiteral("C2"), f.id))
                        f.anulada = true;
                }
                break;
            }
            const std::lock_guard l(m);
            ++hechos;
        }
        const std::lock_guard l(m);
        for (std::size_t i = 0; i < recibos.size(); ++i)
            if (!anulados[i])
                for (const Fila &x : recibos[i].lineas)
                    if (x.contains(QStringLiteral("IdTransaccionDetalleLink")))
                        recibidoContado[{x.value(QStringLiteral("IdTransaccionLink")).toInt(),
                                         x.value(QStringLiteral("IdTransaccionDetalleLink")).toInt()}] +=
                            Dinero::desdeVariant(x.value(QStringLiteral("Cantidad"))) *
                            Dinero::desdeVariant(x.value(QStringLiteral("Unidad")));
        for (const FacturaDeOrigen &f : deOrigen)
            if (!f.anulada)
                for (const LineaFacturada &x : f.lineas) {
                    facturadoContado[{x.documento, x.linea}] += x.cantidad * x.unidad;
                    vendidoContado += x.cantidad * x.unidad;
                    if (f.documento != CargaDeDocumento::IdConduce) reservadoContado += x.cantidad * x.unidad;
                }
    });
    ASSERT_TRUE(errores.empty()) << errores.front();
    EXPECT_EQ(hechos, 2 * pasos);
    EXPECT_GT(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 9")).toInt(), 0);
    EXPECT_GT(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle D JOIN OrdenesDetalle O ON "
                                        "O.IdCompania = D.IdCompania AND O.IdOrden = D.IdTransaccionLink AND "
                                        "O.IdOrdenDetalle = D.IdTransaccionDetalleLink AND O.IdDocumento = 11 WHERE "
                                        "D.IdDocumento = 9 AND D.Unidad <> O.Unidad"))
                  .toInt(),
              0)
        << "some receipt lines in another unit than their order line's";
    // Each order line's received and what is left on order, against the test's own count.
    std::map<QString, Dinero> pendiente;
    cx().recorrer(QStringLiteral("SELECT D.IdOrden, D.IdOrdenDetalle, D.IdProducto, D.Cantidad, D.Unidad, D.rCantidad, "
                                 "COALESCE(H.Status, 'A'), H.RecibidoEn FROM OrdenesDetalle D JOIN Ordenes H ON "
                                 "H.IdCompania = D.IdCompania AND H.IdSucursal = D.IdSucursal AND H.IdDocumento = "
                                 "D.IdDocumento AND H.IdOrden = D.IdOrden WHERE D.IdDocumento = 11"),
                  {}, [&](const QSqlQuery &q) {
                      const auto k = recibidoContado.find({q.value(0).toInt(), q.value(1).toInt()});
                      const Dinero contado = k == recibidoContado.end() ? Dinero() : k->second;
                      EXPECT_EQ(Dinero::desdeVariant(q.value(5)), contado)
                          << "orden " << q.value(0).toInt() << " linea " << q.value(1).toInt();
                      const Dinero falta =
                          Dinero::desdeVariant(q.value(3)) * Dinero::desdeVariant(q.value(4)) - contado;
                      if (q.value(6).toString() != u"N" && q.value(7).isNull() && falta > Dinero())
                          pendiente[q.value(2).toString()] += falta;
                  });
    EXPECT_EQ(trasOrden("P1") - trasOrdenInicial[0], pendiente[QStringLiteral("P1")]);
    EXPECT_EQ(trasOrden("P3") - trasOrdenInicial[1], pendiente[QStringLiteral("P3")]);
    // Each source line's received and what the next import offers of it, reserved and in stock,
    // against the test's own count of its invoices.
    EXPECT_GT(cx().valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalle D JOIN OrdenesDetalle O ON "
                                        "O.IdCompania = D.IdCompania AND O.IdDocumento = D.IdDocumentoLink AND "
                                        "O.IdOrden = D.IdTransaccionLink AND O.IdOrdenDetalle = "
                                        "D.IdTransaccionDetalleLink WHERE D.IdDocumento = 4 AND D.Unidad <> O.Unidad"))
                  .toInt(),
              0)
        << "some invoice lines in another unit than their source line's";
    EXPECT_GT(modificadas, 0);
    EXPECT_GT(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE IdDocumento = 4 AND IdContacto = "
                                        "'C2' AND Status = 'N'"))
                  .toInt(),
              0)
        << "some invoices of a source voided";
    for (const int tipo : tiposDeOrigen) {
        SCOPED_TRACE(tipo);
        DocumentoVenta doc(cx(), sesionDeFactura(), perfilFactura, facturas::fecha);
        doc.nuevoDocumento();
        ASSERT_TRUE(CargaDeDocumento(cx(), doc, calculoDePrueba).CargarDocumento(origenDe(tipo), tipo).encontrado);
        for (const auto &[n, cantidad, factor] : {std::tuple(1, 20, 12), std::tuple(2, 60, 1)}) {
            const int linea = lineaDeOrigen(tipo, n);
            const Dinero contado = facturadoContado[{tipo, linea}];
            EXPECT_EQ(Dinero::desdeVariant(cx().valor(
                          QStringLiteral("SELECT rCantidad FROM OrdenesDetalle WHERE IdDocumento = :d AND IdOrden = :o "
                                         "AND IdOrdenDetalle = :l"),
                          {{"d", tipo}, {"o", origenDe(tipo)}, {"l", linea}})),
                      contado)
                << "linea " << linea;
            EXPECT_EQ(Dinero::desdeVariant(cx().valor(
                          QStringLiteral("SELECT Cantidad FROM TransaccionesDetalleTemp WHERE IdTransaccion = :w AND "
                                         "IdTransaccionDetalleLink = :l"),
                          {{"w", doc.IdTransaccion()}, {"l", linea}})),
                      std::max(Dinero(), Dinero(cantidad) - contado / Dinero(factor)))
                << "lo que ofrece la linea " << linea;
        }
    }
    EXPECT_EQ(fila("Reserva", "P4") - reservaInicial, reservadoContado);
    EXPECT_EQ(existenciaInicial - fila("Existencia", "P4"), vendidoContado);
    EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>());
}

VELMAR_EN_AMBOS_MOTORES(TrasOrdenYReserva);
