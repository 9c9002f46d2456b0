// The sales analyses inside the main window, driven with keys and clicks: the ranking's N largest
// in order, the invoice number as a prefix of its text, sales without salesperson or supplier
// counted, returns left out on demand, currencies kept apart by brand, invoices only per customer.
#include "ComoPersona.h"
#include "DatosDeReporte.h"
#include "DisenoDeReporte.h"
#include "ReportesDePrueba.h"
#include "SalidaGrabada.h"
#include "TfmRVentas.h"
#include "VentanasReportes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QSpinBox>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class AnalisisDeVentas : public ConVentanaPrincipal {
protected:
    void despuesDeEntrar() override { fijarFechaDelServidor(vm(), QDate(2007, 3, 31)); }
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        DatosDeReporte d(vm());
        d.moneda(QStringLiteral("US"), QStringLiteral("Dolar"), 0.025);
        for (const char *c : {"C1", "C2", "C3", "C4"})
            d.cliente(QString::fromLatin1(c), QStringLiteral("Cliente ") + QString::fromLatin1(c));
        d.vendedor(QStringLiteral("V1"), QStringLiteral("Ana"));
        d.suplidor(QStringLiteral("S1"), QStringLiteral("Luz"));
        d.producto(QStringLiteral("P1"), QStringLiteral("Nevera"));
        d.producto(QStringLiteral("P2"), QStringLiteral("Estufa"));
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosMarcas (IdCompania, IdProductoMarca, ProductoMarcaNombre) "
                                     "VALUES (1, 1, 'Acme')"));
        vm().ejecutar(QStringLiteral("UPDATE Productos SET IdSuplidor = 'S1', IdProductoMarca = 1 WHERE IdProducto "
                                     "= 'P1'"));
        // number, type, customer, salesperson, currency, product, quantity, price, status
        struct Doc {
            int numero, tipo;
            const char *cliente, *vendedor, *moneda, *producto;
            int cantidad, precio;
            const char *status;
        };
        const Doc docs[] = {
            {12, 4, "C1", "V1", "RD", "P1", 2, 150, "A"},  {120, 4, "C2", "", "RD", "P2", 1, 100, "A"},
            {212, 27, "C2", "V1", "RD", "P1", 1, 50, "A"}, {1234, 4, "C3", "V1", "US", "P1", 5, 100, "A"},
            {3, 4, "C4", "V1", "RD", "P1", 1, 10, "A"},    {7, 19, "C4", "V1", "RD", "P1", 4, 10, "A"},
            {99, 4, "C4", "V1", "RD", "P1", 1, 1000, "N"}};
        for (const Doc &x : docs) {
            DatosDeReporte::Cabecera h;
            h.IdDocumento = x.tipo;
            h.Numero = x.numero;
            h.Fecha = QDate(2007, 3, 10);
            h.IdContacto = QString::fromLatin1(x.cliente);
            h.IdVendedor = QString::fromLatin1(x.vendedor);
            h.IdMoneda = QString::fromLatin1(x.moneda);
            if (h.IdMoneda == u"US") h.TasaL = 40; // pesos per dollar, as the document was saved
            h.Status = QString::fromLatin1(x.status);
            h.TotalGeneral = Dinero::desdeVariant(x.cantidad * x.precio);
            DatosDeReporte::Linea l;
            l.IdProducto = QString::fromLatin1(x.producto);
            l.Cantidad = Dinero::desdeVariant(x.cantidad);
            l.Valor = Dinero::desdeVariant(x.precio);
            l.Total = h.TotalGeneral;
            d.transaccion(h, {l});
        }
    }
    template <class T> T *abrir(int id) { return abrirReporte<T>(*principal, id, salida); }
    static void vistaPreliminar(VentanaDeReporte *v) { clic(v->dxBar->widgetForAction(v->dxVistaPreliminar)); }
    // The last run's rows, the named columns joined by spaces (amounts to the cent).
    static QStringList filas(VentanaDeReporte *v, const QStringList &campos) {
        QStringList r;
        auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
        if (!f) return r;
        for (bool hay = f->primero(); hay; hay = f->siguiente()) {
            QStringList x;
            for (const QString &c : campos) {
                const QVariant valor = f->valor(f->indice(c));
                const bool importe = QStringList{"Cantidad", "Importe", "Total", "Monto"}.contains(c);
                x << (importe ? Dinero::desdeVariant(valor).aTexto(2) : valor.toString());
            }
            r << x.join(u' ');
        }
        return r;
    }
    SalidaGrabada salida;
};

TEST_P(AnalisisDeVentas, ElRankingDaLosMayoresEnOrdenYLasDevolucionesAlFinal) {
    auto *v = abrir<TfmRRankingDeClientes>(1109);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Ranking de clientes");
    const std::pair<const char *, QStringList> casos[] = {
        // the default top of 10; the dollars of C3 counted in pesos at their document's rate
        {"", {"C3 20000.00", "C1 300.00", "C2 150.00", "C4 -30.00"}},
        {"2", {"C3 20000.00", "C1 300.00"}},
        {"1000", {"C3 20000.00", "C1 300.00", "C2 150.00", "C4 -30.00"}},
    };
    for (const auto &[top, esperado] : casos) {
        if (*top) {
            ASSERT_TRUE(activar(*v->window()));
            reescribir(v->seTop, QString::fromLatin1(top));
            pulsar(Qt::Key_Tab);
        }
        vistaPreliminar(v);
        EXPECT_EQ(filas(v, {"IdContacto", "Monto"}), esperado) << top;
        EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")),
                  QStringLiteral("Desde: 01/03/2007 Hasta: 31/03/2007, Top: %1")
                      .arg(*top ? QString::fromLatin1(top) : QStringLiteral("10")));
    }
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - RANKING DE CLIENTES")));
}

TEST_P(AnalisisDeVentas, PorProductoYPorMarcaConCadaCriterioLigado) {
    auto *p = abrir<TfmRVentasPorProducto>(1106);
    ASSERT_TRUE(p);
    const QStringList campos{"IdProducto", "Cantidad", "Importe"};
    // Empty boxes: the sale without salesperson and the product without supplier count; returns
    // take off; the void invoice never counts. The 500 dollars of P1 are added as 20,000 pesos to
    // its 320 pesos, never as 500.
    vistaPreliminar(p);
    EXPECT_EQ(filas(p, campos), (QStringList{"P2 1.00 100.00", "P1 5.00 20320.00"}));
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("5.00"))) << "the footer prints 5 as its line does";
    const QStringList impresas = salida.texto.split(u'\n');
    const qsizetype linea = impresas.indexOf(QStringLiteral("Luz P1 Nevera 5 20,320.00"));
    ASSERT_GE(linea, 0) << salida.texto.toStdString();
    EXPECT_EQ(impresas.value(linea + 1), QStringLiteral("5 20,320.00")) << "5 under 5";
    EXPECT_EQ(p->etiqueta(QStringLiteral("pplblTitulo2")), "Desde: 01/03/2007, Hasta: 31/03/2007");
    // The number as a prefix of its text: 12, 120 and 1234, not 3 nor 212.
    ASSERT_TRUE(activar(*p->window()));
    reescribir(p->txtFactura, QStringLiteral("12"));
    pulsar(Qt::Key_Tab);
    vistaPreliminar(p);
    EXPECT_EQ(filas(p, campos), (QStringList{"P2 1.00 100.00", "P1 7.00 20300.00"}));
    EXPECT_EQ(p->etiqueta(QStringLiteral("pplblTitulo2")), "Desde: 01/03/2007, Hasta: 31/03/2007, Factura:12");
    // A salesperson's name leaves out the sale without one.
    reescribir(p->txtFactura, QString());
    pulsar(Qt::Key_Delete);
    reescribir(p->cmbVendedor->lineEdit(), QStringLiteral("An"));
    pulsar(Qt::Key_Tab);
    // On its box, as a person clicks it: the rest of the stretched row does not toggle it.
    QTest::mouseClick(p->ckSinDev, Qt::LeftButton, {}, QPoint(8, p->ckSinDev->height() / 2));
    vistaPreliminar(p);
    EXPECT_EQ(filas(p, campos), (QStringList{"P1 9.00 20360.00"}));
    EXPECT_EQ(p->etiqueta(QStringLiteral("pplblTitulo2")),
              "Desde: 01/03/2007, Hasta: 31/03/2007, Vendedor: Ana, Sin devoluciones");

    auto *m = abrir<TfmRVentasPorMarca>(1115);
    ASSERT_TRUE(m);
    vistaPreliminar(m);
    EXPECT_EQ(filas(m, {"IdMoneda", "ProductoMarcaNombre", "Cantidad", "Importe"}),
              (QStringList{"RD  1.00 100.00", "RD Acme 0.00 320.00", "US Acme 5.00 500.00"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("VENTAS POR MARCA")));
}

TEST_P(AnalisisDeVentas, ClientesPorProductoSoloFacturas) {
    auto *v = abrir<TfmRClientesPorProducto>(1112);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->cmbProducto->currentText(), "<Todos>");
    const QStringList campos{"IdProducto", "IdContacto", "Numero", "Cantidad", "Total"};
    vistaPreliminar(v);
    // Each product's invoices by currency: the dollar invoice of P1 after its peso ones.
    EXPECT_EQ(filas(v, campos), (QStringList{"P1 C1 12 2.00 300.00", "P1 C4 3 1.00 10.00", "P1 C3 1234 5.00 500.00",
                                             "P2 C2 120 1.00 100.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")),
              "Filtro: Desde 01/03/2007 hasta 31/03/2007, Producto: <Todos>");
    elegirEnLista(*v->window(), v->cmbProducto, QStringLiteral("Estufa (P2)"));
    vistaPreliminar(v);
    EXPECT_EQ(filas(v, campos), (QStringList{"P2 C2 120 1.00 100.00"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro")), "Filtro: Desde 01/03/2007 hasta 31/03/2007, Producto: P2");
}

// A product sold in pesos and in dollars closes with one total per currency, never 310 + 500.
TEST_P(AnalisisDeVentas, ClientesPorProductoTotalizaCadaMonedaAparte) {
    auto *v = abrir<TfmRClientesPorProducto>(1112);
    ASSERT_TRUE(v);
    vistaPreliminar(v);
    for (const char *pie : {"P1 RD 3 310.00", "P1 US 5 500.00", "P2 RD 1 100.00"})
        EXPECT_TRUE(salida.texto.contains(QString::fromLatin1(pie))) << pie << "\n" << salida.texto.toStdString();
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("810.00")));
}

// Each analysis closes its first group with the quantity total beside the amount total, the
// quantity printed as its lines print it ("#,0") unless it has a fraction, which it keeps.
TEST_P(AnalisisDeVentas, LosPiesDeGrupoSumanLaCantidad) {
    const std::pair<int, const char *> ventanas[] = {{1106, "Importe"}, {1115, "Importe"}, {1112, "Total"}};
    for (const auto &[id, importe] : ventanas) {
        SCOPED_TRACE(id);
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *v = marco ? qobject_cast<VentanaDeReporte *>(marco->widget()) : nullptr;
        ASSERT_TRUE(v);
        const Diseno d = v->diseno(QStringLiteral("ppRRep"));
        ASSERT_FALSE(d.grupos.empty());
        QStringList sumas;
        for (const Elemento &e : d.grupos.front().pie.elementos)
            if (e.tipo == TipoElemento::Suma) {
                sumas << e.campo;
                if (e.campo == u"Cantidad") { EXPECT_EQ(e.formato, FormatoCantidadPie); }
            }
        EXPECT_TRUE(sumas.contains(QStringLiteral("Cantidad"))) << sumas.join(u',').toStdString();
        EXPECT_TRUE(sumas.contains(QString::fromLatin1(importe))) << sumas.join(u',').toStdString();
    }
}

VELMAR_EN_AMBOS_MOTORES(AnalisisDeVentas);

} // namespace
