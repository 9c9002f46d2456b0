// Quoted or ordered versus invoiced inside the main window, driven with keys and clicks: each
// source line beside its converted lines, a line never converted left empty, each quoted amount
// counted once in the totals, the order between a quotation and its invoices, the number mode
// that drops the other criteria, and 0 % where nothing was quoted.
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "ComoPersona.h"
#include "DatosDeReporte.h"
#include "ReportesDePrueba.h"
#include "SalidaGrabada.h"
#include "TfmRCotizadoVsFacturado.h"
#include "VentanasReportes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class CotizadoVsFacturado : public ConVentanaPrincipal {
protected:
    void despuesDeEntrar() override { fijarFechaDelServidor(vm(), QDate(2007, 3, 31)); }
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        DatosDeReporte d(vm());
        d.cliente(QStringLiteral("C1"), QStringLiteral("Ana"));
        d.cliente(QStringLiteral("C2"), QStringLiteral("Beto"));
        d.vendedor(QStringLiteral("V1"), QStringLiteral("Luis"));
        d.producto(QStringLiteral("P1"), QStringLiteral("Nevera"));
        d.producto(QStringLiteral("P2"), QStringLiteral("Estufa"));
        const int q1 = fuente(d, 16, 1, "C1", {{"P1", "100"}});
        fuente(d, 16, 2, "C1", {{"P2", "40"}}); // never converted
        const int q3 = fuente(d, 16, 3, "C2", {{"P1", "0"}});
        const int q4 = fuente(d, 16, 4, "C2", {{"P1", "70"}});
        const int o1 = fuente(d, 12, 20, "C2", {{"P1", "70"}}, std::make_pair(16, q4));
        factura(d, 10, "C1", "P1", "50", 16, q1);
        factura(d, 11, "C1", "P1", "50", 16, q1);
        factura(d, 14, "C1", "P2", "50", 16, q1); // another product: not matched
        factura(d, 12, "C2", "P1", "30", 16, q3);
        factura(d, 13, "C2", "P1", "70", 12, o1);
    }
    // A quotation or order of 05/03/2007 with its lines; `origen` the document it was made from.
    int fuente(DatosDeReporte &d, int tipo, int numero, const char *cliente,
               std::vector<std::pair<const char *, const char *>> lineas,
               std::optional<std::pair<int, int>> origen = std::nullopt) {
        DatosDeReporte::Cabecera h;
        h.IdDocumento = tipo;
        h.Numero = numero;
        h.Fecha = QDate(2007, 3, 5);
        h.IdContacto = QString::fromLatin1(cliente);
        h.IdVendedor = QStringLiteral("V1");
        const int id = d.orden(h);
        for (const auto &[producto, total] : lineas)
            vm().ejecutar(
                QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                               "IdOrdenDetalle, IdProducto, ProductoNombre, Cantidad, Valor, Total) VALUES "
                               "(1, 1, :d, :o, :n, :p, :p, 1, :t, :t)"),
                {{"d", tipo}, {"o", id}, {"n", ++linea_}, {"p", QString::fromLatin1(producto)}, {"t", dinero(total)}});
        if (origen)
            vm().ejecutar(
                QStringLiteral("UPDATE Ordenes SET IdSucursalLink = 1, IdDocumentoLink = :d, IdOrdenLink = :o "
                               "WHERE IdOrden = :i"),
                {{"d", origen->first}, {"o", origen->second}, {"i", id}});
        return id;
    }
    void factura(DatosDeReporte &d, int numero, const char *cliente, const char *producto, const char *total, int tipo,
                 int origen) {
        DatosDeReporte::Cabecera h;
        h.Numero = numero;
        h.Fecha = QDate(2007, 3, 8);
        h.IdContacto = QString::fromLatin1(cliente);
        DatosDeReporte::Linea l;
        l.IdProducto = QString::fromLatin1(producto);
        l.Cantidad = dinero("1");
        l.Total = dinero(total);
        const int id = d.transaccion(h, {l});
        vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET IdSucursalLink = 1, IdDocumentoLink = :d, "
                                     "IdTransaccionLink = :o WHERE IdTransaccion = :i"),
                      {{"d", tipo}, {"o", origen}, {"i", id}});
    }
    TfmRCotizadoVsFacturado *abrir() { return abrirReporte<TfmRCotizadoVsFacturado>(*principal, 1107, salida); }
    // "source number, product, converted number, quoted, invoiced, percentage" of each row.
    static QStringList filas(TfmRCotizadoVsFacturado *v) {
        QStringList r;
        auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
        if (!f) return r;
        auto importe = [f](const char *c) {
            const QVariant x = f->valor(f->indice(QLatin1String(c)));
            return x.isNull() ? QString() : Dinero::desdeVariant(x).aTexto(2);
        };
        auto texto = [f](const char *c) {
            const QVariant x = f->valor(f->indice(QLatin1String(c)));
            return x.isNull() ? QString() : x.toString();
        };
        for (bool hay = f->primero(); hay; hay = f->siguiente())
            r << QStringList{f->valor(f->indice(QStringLiteral("CNumero"))).toString(),
                             f->valor(f->indice(QStringLiteral("CIdProducto"))).toString(),
                             texto("FNumero"),
                             importe("CTotal"),
                             importe("FTotal"),
                             importe("PctVendido")}
                     .join(u' ');
        return r;
    }
    SalidaGrabada salida;
    int linea_ = 0; // line ids are the branch's
};

TEST_P(CotizadoVsFacturado, CadaLineaJuntoASusConvertidasYCadaCotizadoUnaVez) {
    auto *v = abrir();
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Cotizado o Ordenado Vs Facturado");
    clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
    EXPECT_EQ(filas(v), (QStringList{"1 P1 10 100.00 50.00 50.00", "1 P1 11 100.00 50.00 50.00", "2 P2  40.00  ",
                                     "3 P1 12 0.00 30.00 0.00", "4 P1 20 70.00 70.00 100.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Desde 01/03/2007 hasta 31/03/2007");
    EXPECT_EQ(v->etiqueta(QStringLiteral("plCotOrd")), "________________ Cotización _________________");
    // Footers: 100 quoted once and 50 + 50 invoiced; nothing invoiced; quoted 0; the order's line.
    // The report: 210 quoted, 200 invoiced.
    const QString t = salida.texto;
    for (const char *p : {"100.00%", "0.00%", "95.24%"})
        EXPECT_TRUE(t.contains(QString::fromLatin1(p))) << p;
    // Each line's "Pct. Vendido" is a percentage too, printed with its sign.
    EXPECT_TRUE(t.contains(QStringLiteral("50.00%")));

    // Number mode: the salesperson typed is ignored, as is the customer.
    ASSERT_TRUE(activar(*v->window()));
    reescribir(v->txtDesde, QStringLiteral("1"));
    reescribir(v->txtHasta, QStringLiteral("1"));
    reescribir(v->cmbVendedor->lineEdit(), QStringLiteral("Zed"));
    pulsar(Qt::Key_Tab);
    clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
    EXPECT_EQ(filas(v), (QStringList{"1 P1 10 100.00 50.00 50.00", "1 P1 11 100.00 50.00 50.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Desde 1 hasta 1");

    // Ordered: the order's own invoice; only one number box filled is the date mode.
    reescribir(v->txtHasta, QString());
    pulsar(Qt::Key_Delete);
    reescribir(v->cmbVendedor->lineEdit(), QString());
    pulsar(Qt::Key_Delete);
    pulsar(Qt::Key_Tab);
    // On its button, as a person clicks it: the rest of the stretched row does not choose it.
    QTest::mouseClick(v->rbOrden, Qt::LeftButton, {}, QPoint(8, v->rbOrden->height() / 2));
    clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
    EXPECT_EQ(filas(v), (QStringList{"20 P1 13 70.00 70.00 100.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblTitulo")), "REPORTE - ORDENADO VS FACTURADO");
    EXPECT_EQ(v->etiqueta(QStringLiteral("plCotOrd")), "_________________ Ordenado __________________");
}

TEST(PorcentajeVendido, CeroSinCotizado) {
    EXPECT_EQ(porcentajeVendido(dinero("30"), Dinero()).aTexto(2), "0.00");
    EXPECT_EQ(porcentajeVendido(dinero("200"), dinero("210")).aTexto(2), "95.24");
    EXPECT_EQ(porcentajeVendido(dinero("100"), dinero("100")).aTexto(2), "100.00");
}

// The customer box selects the quotations of the customer the search hands back, as it stands:
// "X3 " (Beta) is not "X3" (Alfa); a code typed by hand selects as before.
TEST_P(CotizadoVsFacturado, ElClienteEsElQueLaBusquedaDevuelveTalCual) {
    contactosConBlancos(vm());
    int id = 5000;
    for (const auto &[numero, cliente] : {std::pair{31, "X3"}, {32, "X3 "}, {33, "X4 "}}) {
        const db::Parametros p{{"i", ++id},
                               {"n", numero},
                               {"k", QString::fromLatin1(cliente)},
                               {"f", QDateTime(QDate(2007, 3, 5), QTime(10, 30))}};
        vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Numero, "
                                     "strNumero, IdContacto, ContactoNombre, IdVendedor, IdMoneda, Tasa, TasaL, "
                                     "Fecha, Status) VALUES (1, 1, 16, :i, :n, '', :k, '', 'V1', 'RD', 1, 1, :f, "
                                     "'A')"),
                      p);
        vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdProducto, ProductoNombre, Cantidad, Valor, Total) VALUES "
                                     "(1, 1, 16, :i, :i, 'P1', 'P1', 1, 10, 10)"),
                      {{"i", id}});
    }
    auto *v = abrir();
    ASSERT_TRUE(v);
    const struct {
        const char *tecleado, *elegido, *numero;
    } casos[] = {{"X", "Beta", "32"}, {"X", "Gamma", "33"}, {"X3", nullptr, "31"}, {"x4", nullptr, "33"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + (c.elegido ? c.elegido : ""));
        ASSERT_TRUE(activar(*v->window()));
        reescribir(v->cmbClienteCodigo->editor(), QString::fromLatin1(c.tecleado));
        if (c.elegido) {
            alDialogo = elegirUnaVez(QString::fromLatin1(c.elegido));
            clic(v->cmbClienteCodigo->boton());
            alDialogo = nullptr;
        }
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        QStringList numeros;
        for (const QString &f : filas(v))
            numeros << f.section(u' ', 0, 0);
        EXPECT_EQ(numeros, QStringList{QString::fromLatin1(c.numero)});
    }
}

VELMAR_EN_AMBOS_MOTORES(CotizadoVsFacturado);

} // namespace
