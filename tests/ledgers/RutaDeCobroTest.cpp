// The collection route as its engine writes it: the number by one whatever the step, the lines
// keyed 1..n again after a modify, the void, and the receipts of its lines in the line's currency,
// with the receipts it refuses writing nothing.
#include "RutaDeCobro.h"
#include "DocumentoDeAplicacion.h"
#include "LibroCuentas.h"
#include "PruebaDeCuentas.h"

#include <QSqlRecord>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

const QDateTime ahora(QDate(2026, 3, 2), QTime(9, 30));

class Ruta : public pruebas::PruebaDeCuentas {
protected:
    void SetUp() override {
        PruebaDeCuentas::SetUp();
        if (!base_) return;
        cx().ejecutar(QStringLiteral("INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre) VALUES (1, "
                                     "'K1', 'Cobrador Uno')"));
        cx().ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 7, Inc = 5 WHERE IdCompania = 1 AND IdSucursal = "
                                     "1 AND IdDocumento IN (6, 25)"));
    }
    // An invoice of C1 and the route line that names it.
    LineaDeRuta factura(int numero, const char *monto, const char *moneda = "RD") {
        DocumentoLibro f;
        f.IdDocumento = 4;
        f.Numero = numero;
        f.strNumero = QStringLiteral("F-%1").arg(numero);
        f.Fecha = ahora.addDays(-10);
        f.FechaVencimiento = ahora.addDays(20);
        f.IdContacto = QStringLiteral("C1");
        f.IdMoneda = QString::fromLatin1(moneda);
        f.Tasa = f.IdMoneda == u"US" ? 0.02 : 1;
        f.Monto = *Dinero::desdeTexto(QLatin1String(monto));
        LineaDeRuta l;
        l.IdCxcTransaccionLink = LibroCuentas(cx(), sesion_, libroCxc()).insertarDocumento(f);
        l.IdSucursalLink = 1;
        l.IdDocumentoLink = 4;
        l.Fecha = f.Fecha.date();
        l.Numero = numero;
        l.IdCliente = QStringLiteral("C1");
        l.ClienteNombre = QStringLiteral("Colmado Ñandú");
        l.IdMoneda = f.IdMoneda;
        l.Pendiente = f.Monto;
        return l;
    }
    int grabar(CabeceraDeRuta &c, const std::vector<LineaDeRuta> &lineas) {
        db::Transaccion t(cx());
        const int id = RutaDeCobro(cx(), sesion_).grabar(c, lineas, ahora);
        t.confirmar();
        return id;
    }
    QSqlRecord fila(const QString &sql, const db::Parametros &p = {}) { return *cx().primeraFila(sql, p); }
    int contar(const char *sql) { return cx().valor(QLatin1String(sql)).toInt(); }
};

// A new route shows and takes the last number plus one though the step is 5; a modify saves its
// lines again with keys 1..n; the void empties them.
TEST_P(Ruta, NumeroMasUnoLineasDeNuevoDeUnoAEneYAnular) {
    RutaDeCobro ruta(cx(), sesion_);
    EXPECT_EQ(ruta.numeroPropuesto(), 8);
    CabeceraDeRuta c;
    c.Fecha = ahora.date();
    c.IdCobrador = QStringLiteral("K1");
    std::vector<LineaDeRuta> lineas{factura(101, "100"), factura(102, "200"), factura(103, "300")};
    const int id = grabar(c, lineas);
    EXPECT_EQ(c.Numero, 8);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                        "IdDocumento = 25"))
                  .toInt(),
              8);
    EXPECT_EQ(
        fila(QStringLiteral("SELECT Numero FROM RutasDeCobro WHERE IdRutaDeCobro = :i"), {{"i", id}}).value(0).toInt(),
        8);

    auto cargada = ruta.cargar(id);
    ASSERT_TRUE(cargada);
    ASSERT_EQ(cargada->second.size(), 3u);
    cargada->second.erase(cargada->second.begin());
    grabar(cargada->first, cargada->second);
    std::vector<std::pair<int, int>> claves;
    for (QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT IdRutaDeCobroDetalle, Numero FROM RutasDeCobroDetalle "
                                                    "WHERE IdRutaDeCobro = :i ORDER BY 1"),
                                     {{"i", id}});
         q.next();)
        claves.emplace_back(q.value(0).toInt(), q.value(1).toInt());
    EXPECT_EQ(claves, (std::vector<std::pair<int, int>>{{1, 102}, {2, 103}}));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobro"), 1);

    {
        db::Transaccion t(cx());
        ruta.anular(id, ahora);
        t.confirmar();
    }
    const QSqlRecord r = fila(QStringLiteral("SELECT Status, Referencia, Comentario FROM RutasDeCobro"));
    EXPECT_EQ(r.value(0).toString() + r.value(1).toString() + r.value(2).toString(), QStringLiteral("NNuloNulo"));
    EXPECT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobroDetalle WHERE IdCxcTransaccionLink = 0 AND Numero = 0 AND "
                     "IdCliente = ''"),
              2);
}

// A receipt of 250.00 on a dollar line: document 6 in dollars at the given rate, a counter
// payment linked to the route with "Factura no.<n>", number by one, the invoice paid 250.00 more
// and the route line as it was.
TEST_P(Ruta, ElReciboDeUnaLineaEnDolaresSaldaLaFacturaSinTocarLaLinea) {
    CabeceraDeRuta c;
    c.Fecha = ahora.date();
    c.IdCobrador = QStringLiteral("K1");
    const LineaDeRuta linea = factura(555, "1000", "US");
    const int ruta = grabar(c, {linea});
    RutaDeCobro r(cx(), sesion_);
    EXPECT_EQ(r.montoPropuesto(linea), Dinero(1000));
    PagoDeMostrador pago;
    pago.FormaDePago = QStringLiteral("Efectivo");
    pago.ReferenciaDePago = QStringLiteral("R-9");
    ReciboDeRuta hecho;
    {
        db::Transaccion t(cx());
        hecho = r.recibo(ruta, linea, Dinero(250), pago, 0.02, 0, ahora);
        t.confirmar();
    }
    EXPECT_EQ(hecho.Numero, 8);
    const QSqlRecord rec = fila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdCxcTransaccion = :i"),
                                {{"i", hecho.IdCxcTransaccion}});
    EXPECT_EQ(rec.value("IdDocumento").toInt(), 6);
    EXPECT_EQ(rec.value("IdMoneda").toString(), QStringLiteral("US"));
    EXPECT_DOUBLE_EQ(rec.value("Tasa").toDouble(), 0.02);
    EXPECT_EQ(rec.value("PagoDinamico").toInt(), 1);
    EXPECT_EQ(rec.value("RefDeCaja").toString(), QStringLiteral("Factura no.555"));
    EXPECT_EQ(rec.value("IdDocumentoLink").toInt(), 25);
    EXPECT_EQ(rec.value("IdTransaccionLink").toInt(), ruta);
    EXPECT_EQ(m(rec, "Monto"), Dinero(250));
    EXPECT_EQ(rec.value("FormaDePago").toString(), QStringLiteral("Efectivo"));
    const QSqlRecord fac = fila(QStringLiteral("SELECT * FROM CxcTransacciones WHERE IdCxcTransaccion = :i"),
                                {{"i", linea.IdCxcTransaccionLink}});
    EXPECT_EQ(m(fac, "TotalPagado"), Dinero(250));
    const QSqlRecord ap = fila(QStringLiteral("SELECT * FROM CxcTransaccionesDetalle WHERE IdCxcTransaccion = :i"),
                               {{"i", hecho.IdCxcTransaccion}});
    EXPECT_EQ(m(ap, "Aplicado"), Dinero(250));
    EXPECT_EQ(m(ap, "Balance"), Dinero(1000));
    EXPECT_EQ(m(fila(QStringLiteral("SELECT Pendiente FROM RutasDeCobroDetalle")), "Pendiente"), Dinero(1000));
    // The next proposal is what the invoice still owes.
    EXPECT_EQ(r.montoPropuesto(linea), Dinero(750));
}

// A line typed without an invoice, an amount of 0, one above what the invoice owes, or an invoice
// gone: refused, and nothing written.
TEST_P(Ruta, LosRecibosRechazadosNoEscribenNada) {
    CabeceraDeRuta c;
    c.Fecha = ahora.date();
    c.IdCobrador = QStringLiteral("K1");
    const LineaDeRuta buena = factura(556, "300");
    LineaDeRuta sinFactura;
    sinFactura.Numero = 77;
    sinFactura.IdCliente = QStringLiteral("C1");
    LineaDeRuta otroCliente = buena;
    otroCliente.IdCliente = QStringLiteral("C2");
    const int ruta = grabar(c, {buena, sinFactura});
    const int antes = contar("SELECT COUNT(*) FROM CxcTransacciones");
    const struct {
        const LineaDeRuta *linea;
        const char *monto;
    } casos[] = {{&sinFactura, "10"}, {&buena, "0"}, {&buena, "300.01"}, {&otroCliente, "10"}};
    for (const auto &caso : casos) {
        RutaDeCobro r(cx(), sesion_);
        bool rechazado = false;
        try {
            db::Transaccion t(cx());
            r.recibo(ruta, *caso.linea, *Dinero::desdeTexto(QLatin1String(caso.monto)), {}, 1, 0, ahora);
            t.confirmar();
        } catch (const ReciboRechazado &) { rechazado = true; }
        EXPECT_TRUE(rechazado) << caso.monto;
        EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones"), antes) << caso.monto;
    }
    EXPECT_EQ(m(fila(QStringLiteral("SELECT TotalPagado FROM CxcTransacciones WHERE IdCxcTransaccion = :i"),
                     {{"i", buena.IdCxcTransaccionLink}}),
                "TotalPagado"),
              Dinero());
}

VELMAR_EN_AMBOS_MOTORES(Ruta);

} // namespace
