// The line grid of the quotation, the sales order and the delivery note, typed as a person does
// inside the main window: three lines (ended by the key each window takes, one added with Insert),
// a total that cannot be typed, the header's tax and discount changed after the lines, the save;
// the saved lines add up to the saved header.
#include "CabeceraDeLineas.h"
#include "ComprobarInvariantes.h"
#include "LineaPorTeclas.h"
#include "PieDeGrilla.h"
#include "TfmConduce.h"
#include "TfmCotizacion.h"
#include "TfmOrdenDeVenta.h"
#include "VentanasDeVentaDePrueba.h"

#include <QHeaderView>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class LineasDeVenta : public VentanasDeVenta {
protected:
    void antesDeEntrar() override {
        VentanasDeVenta::antesDeEntrar();
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, ConImpuesto, "
                                     "Direccion, LimiteCredito) VALUES (1, 'C1', 'Cliente C1', 1, 'Calle 1', 100000)"));
        servicioP2();
    }
    void SetUp() override {
        VentanasDeVenta::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.ModificaFecha = true;
    }
    static void esperar() {
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    static int columna(TfmDocumentoVenta *w, const char *campo) {
        return w->qrDetalle->indiceCampo(QLatin1String(campo));
    }
    // Types into the cell of the line the grid stands on; `fin` takes the cell.
    static void enLinea(TfmDocumentoVenta *w, const char *campo, const QString &texto, Qt::Key fin = Qt::Key_Return) {
        clicEnCelda(*w->gridDetalle, w->gridDetalle->currentIndex().row(), columna(w, campo));
        teclear(texto);
        pulsar(fin);
        esperar();
    }
    TfmDocumentoVenta *conCliente(int id) {
        auto *w = abrirVentana<TfmDocumentoVenta>(id);
        if (!w) return nullptr;
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QStringLiteral("C1"));
        tecla(Qt::Key_Tab);
        return w;
    }
    Dinero suma(const char *sql, int id) { return Dinero::desdeVariant(vm().valor(QLatin1String(sql), {{"o", id}})); }
};
VELMAR_EN_AMBOS_MOTORES(LineasDeVenta);

struct VentanaDeVenta {
    int id;
    const char *nombre;
    Qt::Key terminaLinea; // a key besides Enter that ends a line in "Desc. %"
};
const VentanaDeVenta ventanas[] = {
    {212, "TfmCotizacion", Qt::Key_Tab}, {205, "TfmOrdenDeVenta", Qt::Key_Right}, {207, "TfmConduce", Qt::Key_Tab}};

} // namespace

TEST_P(LineasDeVenta, TresLineasPorTeclasConImpuestoYDescuentoDeCabeceraSumanLoGrabado) {
    for (const VentanaDeVenta &v : ventanas) {
        SCOPED_TRACE(v.nombre);
        mensajes.mostrados.clear();
        TfmDocumentoVenta *w = conCliente(v.id);
        ASSERT_TRUE(w);
        enfocar(w->gridDetalle);
        // 3 x 100 less 10 %, ended with Enter in "Desc. %": the next line is there, keyed to the document.
        enLinea(w, "IdProducto", QStringLiteral("P1"));
        enLinea(w, "Cantidad", QStringLiteral("3"));
        enLinea(w, "PctDescuento", QStringLiteral("10"));
        ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdOrden")).toInt(), w->IdOrden());
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdOrdenDetalle")).toInt(), 2);
        EXPECT_EQ(w->gridDetalle->currentIndex().column(), columna(w, "IdProducto"));
        enLinea(w, "IdProducto", QStringLiteral("P2"));
        // Insert adds the third.
        clicEnCelda(*w->gridDetalle, 1, columna(w, "ProductoNombre"));
        pulsar(Qt::Key_Insert);
        esperar();
        ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdOrdenDetalle")).toInt(), 3);
        enLinea(w, "IdProducto", QStringLiteral("P1"));
        // The window's own key in "Desc. %" of a line with a product starts the next one.
        clicEnCelda(*w->gridDetalle, 2, columna(w, "PctDescuento"));
        pulsar(v.terminaLinea);
        esperar();
        EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdOrdenDetalle")).toInt(), 4);
        EXPECT_EQ(w->qrDetalle->filasLeidas(), 3);
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("736.60")); // 318.60 + 300 + 118
        // The total is the line's arithmetic, never typed.
        clicEnCelda(*w->gridDetalle, 0, columna(w, "Total"));
        teclear(QStringLiteral("1\n"));
        esperar();
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("736.60"));

        // The header's tax and discount reach every line.
        reescribir(w->dxPctImpuesto, QStringLiteral("16"));
        pulsar(Qt::Key_Tab);
        esperar();
        EXPECT_EQ(w->lblTotalImpuesto->text(), QStringLiteral("59.20")); // 270 x 16 % + 100 x 16 %
        reescribir(w->dxDescuentoLineas, QStringLiteral("5"));
        clic(w->sbDescuento);
        esperar();
        EXPECT_EQ(w->lblTotalDescuento->text(), QStringLiteral("35.00"));
        EXPECT_EQ(w->lblTotalImpuesto->text(), QStringLiteral("60.80"));
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("725.80"));
        numerosNoLeidosEnCabecera(*principal, w->dxPctImpuesto, w->dxDescuentoLineas, w->sbDescuento,
                                  {w->lblTotalDescuento, w->lblTotalImpuesto, w->lblTotalGeneral}, mensajes);

        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        esperar();
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        const int guardada = vm().valor(QStringLiteral("SELECT MAX(IdOrden) FROM Ordenes WHERE IdDocumento = :d"),
                                        {{"d", w->perfil().IdDocumento}})
                                 .toInt();
        ASSERT_GT(guardada, 0);
        EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalle WHERE IdOrden = :o"), {{"o", guardada}}),
                  3);
        EXPECT_EQ(suma("SELECT TotalGeneral FROM Ordenes WHERE IdOrden = :o", guardada), Dinero::desdeDouble(725.80));
        EXPECT_EQ(suma("SELECT SUM(Total) FROM OrdenesDetalle WHERE IdOrden = :o", guardada),
                  Dinero::desdeDouble(725.80));
        EXPECT_EQ(suma("SELECT TotalImpuesto FROM Ordenes WHERE IdOrden = :o", guardada),
                  suma("SELECT SUM(Impuesto) FROM OrdenesDetalle WHERE IdOrden = :o", guardada));
        EXPECT_EQ(suma("SELECT TotalDescuento FROM Ordenes WHERE IdOrden = :o", guardada), Dinero(35));
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_TRUE(ComprobarInvariantes::diferenciasCotizaciones(vm()).empty());
}

TEST_P(LineasDeVenta, LaGrillaTitulaSusColumnasEnOrdenYCuentaSusLineas) {
    for (const VentanaDeVenta &v : ventanas) {
        SCOPED_TRACE(v.nombre);
        TfmDocumentoVenta *w = conCliente(v.id);
        ASSERT_TRUE(w);
        QStringList titulos;
        const QHeaderView &h = *w->gridDetalle->horizontalHeader();
        for (int i = 0; i < h.count(); ++i)
            if (const int c = h.logicalIndex(i); !w->gridDetalle->isColumnHidden(c))
                titulos << w->gridDetalle->model()->headerData(c, Qt::Horizontal).toString();
        EXPECT_EQ(titulos, (QStringList{"Producto", "Nombre", "Referencia", "Almacén", "Cantidad", "Unidad", "Precio",
                                        "Desc. %", "Impuesto", "Total"}));
        enfocar(w->gridDetalle);
        enLinea(w, "IdProducto", QStringLiteral("P1"));
        auto *pie = w->findChild<PieDeGrilla *>();
        ASSERT_TRUE(pie);
        EXPECT_EQ(pie->texto(columna(w, "IdProducto")), QStringLiteral("Reg = 1"));
        // "Equi." and Ctrl+E where the kind has them.
        EXPECT_EQ(w->sbEquivalente->isVisibleTo(w), v.id != 207);
        mensajes.respuestas.push_back(QMessageBox::Yes);
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(LineasDeVenta, UnaCantidadDeCeroOMenosSeRechazaAlTeclearla) {
    TfmDocumentoVenta *w = conCliente(212);
    ASSERT_TRUE(w);
    enfocar(w->gridDetalle);
    enLinea(w, "IdProducto", QStringLiteral("P1"));
    for (const char *cantidad : {"0", "-2"}) {
        enLinea(w, "Cantidad", QString::fromLatin1(cantidad));
        EXPECT_EQ(mensajes.textos().value(0), QStringLiteral("La cantidad debe ser mayor que cero.")) << cantidad;
        mensajes.mostrados.clear();
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("118.00")) << cantidad;
    }
}

// A quotation longer than a page of the grid: a line retyped reads every line again, so the grid
// shows them all and its footer adds up to the header.
TEST_P(LineasDeVenta, TrasGrabarUnaLineaLaGrillaYSuPieCubrenTodasLasLineas) {
    TfmDocumentoVenta *w = conCliente(212);
    ASSERT_TRUE(w);
    constexpr int n = 250;
    for (int i = 1; i <= n; ++i)
        vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalleTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                     "IdOrdenDetalle, IdProducto, ProductoNombre, IdAlmacen, IdMoneda, Cantidad, "
                                     "Unidad, IdProductoUnidad, Valor, PctDescuento, Descuento, Impuesto, Total, "
                                     "ConImpuesto) VALUES (1, 1, 16, :o, :n, 'P1', 'Nevera', '01', 'RD', 1, 1, "
                                     "'Unidad', 100, 0, 0, 18, 118, 1)"),
                      {{"o", w->IdOrden()}, {"n", i}});
    w->AbrirLineas();
    enfocar(w->gridDetalle);
    clicEnCelda(*w->gridDetalle, 0, columna(w, "Cantidad"));
    teclear(QStringLiteral("2"));
    pulsar(Qt::Key_Return);
    esperar();
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("29,618.00"));
    auto *pie = w->findChild<PieDeGrilla *>();
    ASSERT_TRUE(pie);
    EXPECT_EQ(pie->texto(columna(w, "Total")), QStringLiteral("29,618.00"));
    EXPECT_EQ(pie->texto(columna(w, "Impuesto")), QStringLiteral("4,518.00"));
    EXPECT_EQ(pie->texto(columna(w, "IdProducto")), QStringLiteral("Reg = 250"));
    EXPECT_EQ(w->gridDetalle->model()->rowCount(), n);
}

TEST_P(LineasDeVenta, ElConduceLlenadoSinCalcularSeRecalculaAlGrabar) {
    auto *w = abrirVentana<TfmDocumentoVenta>(207);
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    tecla(Qt::Key_Tab);
    // Lines as an import leaves them: the stored tax and total are the source's.
    vm().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalleTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle, IdProducto, ProductoNombre, IdAlmacen, IdMoneda, Cantidad, Unidad, "
                                 "IdProductoUnidad, Valor, PctDescuento, Descuento, Impuesto, Total, ConImpuesto) "
                                 "VALUES (1, 1, 15, :o, 1, 'P1', 'Nevera', '01', 'RD', 2, 1, 'Unidad', 100, 0, 0, 0, "
                                 "200, 1)"),
                  {{"o", w->IdOrden()}});
    w->AbrirLineas();
    enfocar(w->dxReferencia);
    tecla(Qt::Key_F12);
    esperar();
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    const int guardada = vm().valor(QStringLiteral("SELECT MAX(IdOrden) FROM Ordenes WHERE IdDocumento = 15")).toInt();
    EXPECT_EQ(suma("SELECT TotalGeneral FROM Ordenes WHERE IdOrden = :o", guardada), Dinero(236));
    EXPECT_EQ(suma("SELECT SUM(Impuesto) FROM OrdenesDetalle WHERE IdOrden = :o", guardada), Dinero(36));
}

// Each sales document typed as a clerk types a line, Tab along the row, by a role without the
// price and discount rights (the sales documents leave both open): a warehouse and a unit that do
// not exist are refused and the cell stays; the discount typed and left with the window's key ends
// the line (the order's → right after typing); the footer sums tax and total; the save keeps the
// line's own warehouse.
TEST_P(LineasDeVenta, LaLineaTecleadaConTabRechazaAlmacenYUnidadInexistentesYElPieSuma) {
    vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, '01')"));
    tdm.Sesion.PuedeModificarPrecio = tdm.Sesion.PuedeModificarDescuento = false;
    for (const VentanaDeVenta &v : ventanas) {
        SCOPED_TRACE(v.nombre);
        mensajes.mostrados.clear();
        TfmDocumentoVenta *w = conCliente(v.id);
        ASSERT_TRUE(w);
        const auto campo = [w] {
            return w->qrDetalle->campos()[size_t(w->gridDetalle->currentIndex().column())].nombre;
        };
        const auto tab = [] {
            pulsar(Qt::Key_Tab);
            esperar();
        };
        enfocar(w->gridDetalle);
        esperar();
        ASSERT_EQ(campo(), QStringLiteral("IdProducto"));
        teclear(QStringLiteral("P1"));
        for (int i = 0; i < 3; ++i)
            tab(); // name, reference
        ASSERT_NO_FATAL_FAILURE(almacenYUnidadQueNoExisten(mensajes, campo, tab, QStringLiteral("2")));
        tab();
        ASSERT_EQ(campo(), QStringLiteral("PctDescuento"));
        pulsar(Qt::Key_A, Qt::ControlModifier);
        teclear(QStringLiteral("10"));
        pulsar(v.terminaLinea);
        esperar();
        EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdOrdenDetalle")).toInt(), 2);
        EXPECT_EQ(campo(), QStringLiteral("IdProducto"));
        // 2 x 100 less 10 %, and 18 % on 180.
        auto *pie = w->findChild<PieDeGrilla *>();
        ASSERT_TRUE(pie);
        EXPECT_EQ(pie->texto(columna(w, "Impuesto")), QStringLiteral("32.40"));
        EXPECT_EQ(pie->texto(columna(w, "Total")), QStringLiteral("212.40"));
        EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("212.40"));

        enfocar(w->dxReferencia);
        tecla(Qt::Key_F12);
        esperar();
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        const int guardada = vm().valor(QStringLiteral("SELECT MAX(IdOrden) FROM Ordenes WHERE IdDocumento = :d"),
                                        {{"d", w->perfil().IdDocumento}})
                                 .toInt();
        ASSERT_GT(guardada, 0);
        const auto l = vm().primeraFila(QStringLiteral("SELECT COUNT(*), MIN(IdAlmacen), MIN(IdProductoUnidad), "
                                                       "SUM(Cantidad), SUM(Total) FROM OrdenesDetalle WHERE IdOrden = "
                                                       ":o"),
                                        {{"o", guardada}});
        ASSERT_TRUE(l);
        EXPECT_EQ(l->value(0).toInt(), 1);
        EXPECT_EQ(l->value(1).toString(), QStringLiteral("01"));
        EXPECT_EQ(l->value(2).toString(), QStringLiteral("Unidad"));
        EXPECT_EQ(Dinero::desdeVariant(l->value(3)), Dinero(2));
        EXPECT_EQ(Dinero::desdeVariant(l->value(4)), Dinero::desdeDouble(212.40));
        w->parentWidget()->close();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}
