// The sales journals by product and by salesperson inside the main window, driven with keys and
// clicks: the factor columns over a typed factor (and a text that is no number refused), the lote
// that selects alone and its picking list, the lote and product searches, the purchase currency,
// the signs of a return, the layouts; the commission of each salesperson.
#include "CajaCodigo.h"
#include "CodigosConBlancos.h"
#include "DatosDeReporte.h"
#include "DialogoBusqueda.h"
#include "ReportesDePrueba.h"
#include "TfmRDocumentosVtaPorProducto.h"
#include "TfmRDocumentosVtaPorVendedor.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class DiariosPorProducto : public ConReportes {
protected:
    void antesDeEntrar() override {
        prepararReportes();
        DatosDeReporte datos(vm());
        datos.moneda(QStringLiteral("US"), QStringLiteral("Dolar"), 35.5);
        datos.cliente(QStringLiteral("C1"), QStringLiteral("Ana Pérez"));
        datos.cliente(QStringLiteral("C2"), QStringLiteral("Bodega Sur"));
        datos.vendedor(QStringLiteral("V1"), QStringLiteral("Ana"));
        datos.suplidor(QStringLiteral("S1"), QStringLiteral("Luz"));
        datos.producto(QStringLiteral("P1"), QStringLiteral("Nevera"));
        datos.producto(QStringLiteral("P2"), QStringLiteral("Estufa"));
        vm().ejecutar(QStringLiteral("UPDATE Productos SET FOB = 100, IdMonedaDeCompra = 'US', IdSuplidor = 'S1' "
                                     "WHERE IdProducto = 'P1'"));
        vm().ejecutar(QStringLiteral("UPDATE Productos SET FOB = 0, IdMonedaDeCompra = 'RD' WHERE IdProducto = 'P2'"));
        vm().ejecutar(QStringLiteral("UPDATE Vendedores SET Comision = 2 WHERE IdVendedor = 'V1'"));
        // Invoice 1 (lote 7) and return 2 of Ana's, a void invoice 3, invoice 4 without salesperson.
        struct Doc {
            int documento, numero;
            const char *cliente, *vendedor, *producto, *status;
            int cantidad;
            double valor;
        };
        const Doc docs[] = {{4, 1, "C1", "V1", "P1", "A", 2, 250},
                            {19, 2, "C1", "V1", "P1", "A", 1, 250},
                            {4, 3, "C1", "V1", "P2", "N", 1, 999},
                            {4, 4, "C2", "", "P2", "A", 1, 80}};
        for (const Doc &d : docs) {
            DatosDeReporte::Cabecera h;
            h.IdDocumento = d.documento;
            h.Numero = d.numero;
            h.IdContacto = QString::fromLatin1(d.cliente);
            if (*d.vendedor) h.IdVendedor = QString::fromLatin1(d.vendedor);
            h.Fecha = QDate(2007, 3, 5);
            h.Status = QString::fromLatin1(d.status);
            const Dinero total = Dinero::desdeVariant(d.cantidad * d.valor);
            datos.transaccion(
                h,
                {{QString::fromLatin1(d.producto), Dinero(d.cantidad), Dinero::desdeVariant(d.valor), {}, {}, total}});
        }
        vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Costo = 120 WHERE IdProducto = 'P1'"));
        vm().ejecutar(QStringLiteral("UPDATE TransaccionesDetalle SET Costo = 50 WHERE IdProducto = 'P2'"));
        vm().ejecutar(QStringLiteral("UPDATE Transacciones SET TLote = 7 WHERE Numero = 1"));
    }
    static QStringList filas(const VentanaDeReporte *v, const QStringList &campos) {
        return ConReportes::filas(v, campos, {"Numero", "IdProducto", "VendedorNombre"});
    }
};

TEST_P(DiariosPorProducto, ElFactorLaDevolucionElLoteYLaMonedaDeCompra) {
    auto *v = abrir<TfmRDocumentosVtaPorProducto>(1101);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Diarios de Venta por Producto");
    EXPECT_EQ(v->txtFactor->text(), "0.00");
    marcarIds(v, {4, 19});
    const QStringList campos{"Numero",   "IdProducto",  "Cantidad",       "TotalPrecio",  "TotalCosto",
                             "Utilidad", "FactorVenta", "MargenDeFactor", "CostoVendido", "TotalCostoVendido"};
    struct Caso {
        const char *factor;
        QStringList filas;
    };
    const Caso casos[] = {
        // A product without supplier comes first on every backend.
        {"1.25",
         {"4 P2 1.00 80.00 50.00 30.00 0.00 0.00 0.00 0.00", "1 P1 2.00 500.00 240.00 260.00 2.50 2.00 125.00 250.00",
          // A return lowers sales, cost and profit; its price, factor and margin stay the line's.
          "2 P1 -1.00 -250.00 -120.00 -130.00 2.50 2.00 125.00 -125.00"}},
        {"0.00",
         {"4 P2 1.00 80.00 50.00 30.00 0.00 0.00 0.00 0.00", "1 P1 2.00 500.00 240.00 260.00 2.50 0.00 0.00 0.00",
          "2 P1 -1.00 -250.00 -120.00 -130.00 2.50 0.00 0.00 0.00"}},
    };
    for (const Caso &c : casos) {
        escribirEn(v->txtFactor, QString::fromLatin1(c.factor));
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(filas(v, campos), c.filas) << c.factor;
    }
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - DIARIOS DE VENTA POR PRODUCTO")));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro4")), "Filtro: Desde 01/03/2007 hasta 20/03/2007");

    // Anything but a number is refused in words, and nothing is read.
    escribirEn(v->txtFactor, QStringLiteral("1) OR (1=1"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(mensajes.textos(), QStringList{"El factor \"1) OR (1=1\" no es un número válido."});
    EXPECT_EQ(v->qrRTrans(), nullptr);
    // Read as every typed number: thousands with commas, never a decimal comma.
    for (const char *conComa : {"1,25", "1.000,5"}) {
        mensajes.mostrados.clear();
        escribirEn(v->txtFactor, QString::fromLatin1(conComa));
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_EQ(
            mensajes.textos(),
            QStringList{QStringLiteral("El factor \"%1\" no es un número válido.").arg(QString::fromLatin1(conComa))});
    }
    escribirEn(v->txtFactor, QStringLiteral("1,000.5"));
    clicEn(v, v->dxVistaPreliminar);
    QString factor;
    for (const db::Parametro &p : v->ultimaConsulta().valores)
        if (p.nombre == u"pFactor") factor = p.valor.toString();
    EXPECT_EQ(factor, QStringLiteral("1000.5"));
    escribirEn(v->txtFactor, QStringLiteral("1.25"));

    // The purchase currency of the product, not the document's.
    escribirEn(v->cmbMoneda->lineEdit(), QStringLiteral("US"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_FALSE(v->ultimaConsulta().sql.contains(QStringLiteral("1.25"))) << "the factor is bound, never written";
    EXPECT_EQ(filas(v, {"Numero", "IdProducto"}), QStringList({"1 P1", "2 P1"}));
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Desde 01/03/2007 hasta 20/03/2007, Moneda US");
    EXPECT_FALSE(v->ultimaConsulta().sql.contains(QStringLiteral("'US'")));

    // A lote selects alone: the numbers and the currency box... the currency still applies.
    escribirEn(v->txtDesde, QStringLiteral("100"));
    escribirEn(v->txtHasta, QStringLiteral("200"));
    escribirEn(v->txtTLote, QStringLiteral("7"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(filas(v, {"Numero", "IdProducto"}), QStringList{"1 P1"});
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Lote 7");
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro6")), "Filtro: Lote 7");
    clicEn(v, v->dxLote);
    EXPECT_TRUE(
        v->ultimaConsulta().sql.endsWith(QStringLiteral("ORDER BY COALESCE(P.SuplidorNombre, ''), Q.IdProducto")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - DIARIOS DE VENTA POR PRODUCTO - LOTE")));
    EXPECT_EQ(salida.hechos.size(), 6);

    // A product code typed and left fills its name and selects its lines.
    escribirEn(v->txtTLote, QString());
    escribirEn(v->txtDesde, QString());
    escribirEn(v->cmbMoneda->lineEdit(), QString());
    escribirEn(v->cmbIdProducto->editor(), QStringLiteral("P2"));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(v->cmbProductoNombre->editor()->text(),
              vm().valor(QStringLiteral("SELECT NombreDeVenta FROM Productos WHERE IdProducto = 'P2'")).toString());
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(filas(v, {"Numero", "IdProducto"}), QStringList{"4 P2"});
    EXPECT_EQ(v->etiqueta(QStringLiteral("pplblFiltro2")), "Filtro: Desde 01/03/2007 hasta 20/03/2007, Producto P2");
    escribirEn(v->cmbIdProducto->editor(), QString());

    // Grouped by product: the built-in layout with the customer columns.
    marcarCasilla(v->ckProducto);
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_TRUE(v->ultimaConsulta().sql.contains(QStringLiteral("ORDER BY Q.IdMoneda, Q.ProductoNombre")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Ana Pérez")));
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("- LOTE")));
}

// The rows a search dialog lists: the value of `campo` in each, read to the end.
QStringList listadas(const DialogoBusqueda &d, const char *campo) {
    QStringList r;
    while (d.lista->canFetchMore({}))
        d.lista->fetchMore({});
    for (int i = 0; i < d.lista->filasLeidas(); ++i)
        r << d.lista->valor(i, QString::fromLatin1(campo)).toString();
    return r;
}

TEST_P(DiariosPorProducto, LasBusquedasDeLoteYDeProductoLlenanSusCajas) {
    // Lote 7 of the server's day, 8 of another: the search lists the day's lotes at once.
    for (const auto &[lote, dia] : {std::pair{7, QDate(2007, 3, 20)}, std::pair{8, QDate(2007, 3, 19)}})
        vm().ejecutar(QStringLiteral("INSERT INTO TLotes (IdCompania, TLote, Fecha, Referencia) VALUES (1, :l, :f, "
                                     "'Ruta')"),
                      {{"l", lote}, {"f", dia}});
    auto *v = abrir<TfmRDocumentosVtaPorProducto>(1101);
    ASSERT_TRUE(v);
    marcarIds(v, {4, 19});
    QStringList lotes;
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &b = dynamic_cast<DialogoBusqueda &>(d);
        lotes = listadas(b, "TLote");
        clic(b.bbOK);
        return d.result();
    };
    clic(v->sbTLote);
    EXPECT_EQ(lotes, QStringList{"7"});
    EXPECT_EQ(v->txtTLote->text(), "7");
    // The lote's picking list: each product's quantity, an empty tick box and room for a comment.
    clicEn(v, v->dxLote);
    EXPECT_EQ(filas(v, {"Numero", "IdProducto"}), QStringList{"1 P1"});
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("COMENTARIO"))) << salida.texto.toStdString();
    EXPECT_EQ(salida.texto.count(QStringLiteral("[ ]")), 1) << salida.texto.toStdString();
    EXPECT_EQ(salida.texto.count(QStringLiteral("[X]")), 0);
    escribirEn(v->txtTLote, QString());

    // The product search of either box (it lists the products with a stock row): what the box
    // holds is searched, the one chosen fills both boxes; a search left without a choice empties them.
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                 "SELECT IdCompania, '01', IdProducto, 0 FROM Productos"));
    const QString estufa =
        vm().valor(QStringLiteral("SELECT NombreDeVenta FROM Productos WHERE IdProducto = 'P2'")).toString();
    struct Caso {
        bool porNombre;
        const char *tecleado;
        bool elige;
        QStringList lista;
        const char *codigo;
        QString nombre;
    };
    const Caso casos[] = {{true, "Estu", true, {"P2"}, "P2", estufa},
                          {false, "P1", true, {"P1"}, "P1", QStringLiteral("Nevera")},
                          {false, "P1", false, {"P1"}, "", QString()}};
    for (const Caso &c : casos) {
        CajaCodigo *caja = c.porNombre ? v->cmbProductoNombre : v->cmbIdProducto;
        escribirEn(v->cmbIdProducto->editor(), QString());
        escribirEn(v->cmbProductoNombre->editor(), QString());
        escribirEn(caja->editor(), QString::fromLatin1(c.tecleado));
        QString buscado;
        QStringList lista;
        mensajes.alEjecutar = [&](QDialog &d) {
            auto &b = dynamic_cast<DialogoBusqueda &>(d);
            buscado = b.txtBuscar->text();
            lista = listadas(b, "IdProducto");
            clic(c.elige ? b.bbOK : b.bbCancel);
            return d.result();
        };
        clic(caja->boton());
        EXPECT_EQ(buscado, QString::fromLatin1(c.tecleado)) << c.tecleado;
        EXPECT_EQ(lista, c.lista) << c.tecleado;
        EXPECT_EQ(v->cmbIdProducto->texto(), QString::fromLatin1(c.codigo)) << c.tecleado;
        EXPECT_EQ(v->cmbProductoNombre->texto(), c.nombre) << c.tecleado;
    }
    // The product chosen selects its lines.
    escribirEn(v->cmbProductoNombre->editor(), QStringLiteral("Estu"));
    mensajes.alEjecutar = [&](QDialog &d) {
        clic(dynamic_cast<DialogoBusqueda &>(d).bbOK);
        return d.result();
    };
    clic(v->cmbProductoNombre->boton());
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(filas(v, {"Numero", "IdProducto"}), QStringList{"4 P2"});
}

// The product box takes the key the product search hands back as it stands: "A102 " (Tenaza) selects
// its own lines, not those of "A102" (Alicate).
TEST_P(DiariosPorProducto, LaCajaDeProductoUsaElCodigoQueLaBusquedaDevuelveTalCual) {
    productosConBlancos(vm());
    DatosDeReporte datos(vm());
    for (const auto &[numero, producto, valor] : {std::tuple{5, "A102", 20}, {6, "A102 ", 35}}) {
        DatosDeReporte::Cabecera h;
        h.IdDocumento = 27; // point-of-sale sales, numbered apart from the fixture's invoices
        h.Numero = numero;
        h.IdContacto = QStringLiteral("C2");
        h.Fecha = QDate(2007, 3, 6);
        const Dinero precio = Dinero::desdeVariant(valor);
        datos.transaccion(h, {{QString::fromLatin1(producto), Dinero(1), precio, {}, {}, precio}});
    }
    auto *v = abrir<TfmRDocumentosVtaPorProducto>(1101);
    ASSERT_TRUE(v);
    marcarIds(v, {27});
    mensajes.alEjecutar = [](QDialog &d) { return aceptarProducto(d, QStringLiteral("Tenaza")); };
    escribirEn(v->cmbIdProducto->editor(), QStringLiteral("A10"));
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(v->cmbIdProducto->texto(), QStringLiteral("A102 "));
    EXPECT_EQ(v->cmbProductoNombre->texto(), QStringLiteral("Tenaza"));
    clicEn(v, v->dxVistaPreliminar);
    EXPECT_EQ(filas(v, {"Numero", "IdProducto"}), QStringList{"6 A102 "});
}

TEST_P(DiariosPorProducto, LaComisionPorVendedorYElDisenoQueSeElige) {
    auto *v = abrir<TfmRDocumentosVtaPorVendedor>(1102);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Diarios de Venta Por Vendedor");
    marcarIds(v, {4, 19});
    struct Caso {
        bool base, comision;
        const char *titulo; // a heading only that layout prints
    };
    const Caso casos[] = {{false, false, "Referencia"}, {true, false, "Base Imponible"}, {true, true, "Comisión"}};
    for (const Caso &c : casos) {
        if (v->ckBaseImp->isChecked() != c.base) marcarCasilla(v->ckBaseImp);
        if (v->ckComision->isChecked() != c.comision) marcarCasilla(v->ckComision);
        clicEn(v, v->dxVistaPreliminar);
        EXPECT_TRUE(salida.texto.contains(QString::fromUtf8(c.titulo))) << c.titulo;
    }
    // 2 % of Ana's 500.00 and of her return of 250.00; none without a salesperson. The journal
    // lists a void document too, with its status.
    EXPECT_EQ(filas(v, {"VendedorNombre", "Numero", "Monto", "MontoComision"}),
              QStringList({" 4 80.00 0.00", "Ana 1 500.00 10.00", "Ana 3 999.00 19.98", "Ana 2 -250.00 -5.00"}));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("-5.00")));
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - DIARIOS DE VENTA POR VENDEDOR")));
}

VELMAR_EN_AMBOS_MOTORES(DiariosPorProducto);

} // namespace
