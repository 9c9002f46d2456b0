// The line grid of the purchase order, the goods receipt, the purchase return and the warehouse
// issue, typed as a person does inside the main window: three lines (ended by Enter and Tab in the
// column each window ends a line with, one added with Insert), a total that cannot be typed, the
// header's currency, tax and discount changed after the lines, the save; the saved lines add up
// to the saved header and the stock moved is what the documents say.
#include "CabeceraDeLineas.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "ConVentanaPrincipal.h"
#include "ConjuntoDatos.h"
#include "GrillaLineas.h"
#include "TfmOrdenDeCompra.h"
#include "TfmReciboDeMercancia.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class LineasDeCompra : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        const char *sql[] = {
            "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', 'Dolar', 0.02)",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda, Direccion) "
            "VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', 'RD', 'Calle 5')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES "
            "(1, 'CREDITO', 'Credito', 30, 1)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
            // Every price a window may take (FOB, last and average cost) is 100 a unit.
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdMonedaDeCompra, Activo) VALUES (1, 'P1', 'Nevera', 'Nevera', 100, 100, 100, 1, 1, 'Unidad', 'Unidad', "
            "'RD', 1), (1, 'P2', 'Estufa', 'Estufa', 100, 100, 100, 1, 1, 'Unidad', 'Unidad', 'RD', 1), "
            "(1, 'P3', 'Horno', 'Horno', 100, 100, 100, 1, 1, 'Unidad', 'Unidad', 'RD', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Unidad', 1), (1, 'P2', 'Unidad', 1), (1, 'P3', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 50, 0, 0), (1, '01', 'P2', 50, 0, 0), (1, '01', 'P3', 50, 0, 0)",
            "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre) SELECT 1, 1, 32, 'Salida' "
            "WHERE NOT EXISTS (SELECT 1 FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 32)",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    TfmOrdenDeCompra *abrir(int ventana) {
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.DecimalesEnValores = 2;
        s.pctImpuestoDeCompra = s.pctImpuestoDeVenta = Dinero(18);
        s.IdTerminoDeCompra = s.IdTerminoDeVenta = QStringLiteral("CREDITO");
        s.PuedeVerCostos = true;
        s.ModificaFecha = true;
        principal->eCompras = principal->bCompras = QString(20, u'1');
        principal->AbrirVentana(ventana);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<TfmOrdenDeCompra *>(marco ? marco->widget() : nullptr);
    }
    static void esperar() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    static int columna(TfmOrdenDeCompra *w, const char *campo) {
        return w->dxDetalle->indiceCampo(QLatin1String(campo));
    }
    // Types into the cell of the line the grid stands on; `fin` takes the cell.
    static void enLinea(TfmOrdenDeCompra *w, const char *campo, const QString &texto, Qt::Key fin = Qt::Key_Return) {
        clicEnCelda(*w->gridLineas, w->gridLineas->currentIndex().row(), columna(w, campo));
        teclear(texto);
        pulsar(fin);
        esperar();
    }
    // Types the supplier S1 where the window asks for one, then enters the empty grid: a line starts.
    void proveedorYPrimeraLinea(TfmOrdenDeCompra *w) {
        if (w->cmbContactoCodigo->isVisibleTo(w) && w->cmbContactoCodigo->isEnabled()) {
            ASSERT_TRUE(activar(*principal));
            clic(w->cmbContactoCodigo->editor());
            teclear(QStringLiteral("S1"));
            pulsar(Qt::Key_Tab);
            esperar();
        }
        ASSERT_TRUE(activar(*principal));
        clic(w->gridLineas->viewport());
        esperar();
    }
    Dinero suma(const QString &sql, int id) { return Dinero::desdeVariant(vm().valor(sql, {{"t", id}})); }
};
VELMAR_EN_AMBOS_MOTORES(LineasDeCompra);

struct VentanaDeCompra {
    int ventana, IdDocumento;
    const char *nombre;
    const char *terminaLinea, *enTerminaLinea; // the column that ends a line, and what the first line types there
    bool conImportes;                          // currency, tax, header discount and amounts shown
    const char *encabezado, *detalle, *id;     // where the saved document lives
    double total;                              // TotalGeneral once saved
};
// Lines of 2, 1 and 3 units at 100, then in dollars at 0.02 (2.00 a unit), taxed at 16 % after a
// header discount of 10 %: 3.60 + 0.58, 1.80 + 0.29, 5.40 + 0.86.
// The goods receipt comes last: what it receives moves the average cost the return is priced at.
const VentanaDeCompra ventanas[] = {
    {103, 11, "TfmOrdenDeCompra", "PctDescuento", "0", true, "Ordenes", "OrdenesDetalle", "IdOrden", 12.53},
    {105, 22, "TfmDevolucionDeCompra", "PctDescuento", "0", true, "Transacciones", "TransaccionesDetalle",
     "IdTransaccion", 12.53},
    {311, 32, "TfmSalidaDeAlmacen", "IdProductoUnidad", "Unidad", false, "Transacciones", "TransaccionesDetalle",
     "IdTransaccion", 0},
    {104, 9, "TfmReciboDeMercancia", "Gastos", "0", true, "Transacciones", "TransaccionesDetalle", "IdTransaccion",
     12.53},
};

} // namespace

TEST_P(LineasDeCompra, TresLineasPorTeclasConMonedaImpuestoYDescuentoDeCabeceraSumanLoGrabado) {
    const ComprobarInvariantes invariantes(vm());
    for (const VentanaDeCompra &v : ventanas) {
        SCOPED_TRACE(v.nombre);
        mensajes.mostrados.clear();
        TfmOrdenDeCompra *w = abrir(v.ventana);
        ASSERT_TRUE(w);
        ASSERT_NO_FATAL_FAILURE(proveedorYPrimeraLinea(w));
        ASSERT_TRUE(w->dxDetalle->editando()) << "entering the empty grid starts a line";
        // Two units, ended by Enter in the window's last column: the next line follows.
        enLinea(w, "IdProducto", QStringLiteral("P1"));
        enLinea(w, "Cantidad", QStringLiteral("2"));
        enLinea(w, v.terminaLinea, QString::fromLatin1(v.enTerminaLinea));
        ASSERT_EQ(w->dxDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->gridLineas->currentIndex().row(), 1);
        enLinea(w, "IdProducto", QStringLiteral("P2"));
        // Insert adds the third.
        clicEnCelda(*w->gridLineas, 1, columna(w, "ProductoNombre"));
        pulsar(Qt::Key_Insert);
        esperar();
        ASSERT_EQ(w->dxDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        enLinea(w, "IdProducto", QStringLiteral("P3"));
        enLinea(w, "Cantidad", QStringLiteral("3"));
        // Tab out of the last column of a line with a product starts the next one.
        clicEnCelda(*w->gridLineas, 2, columna(w, v.terminaLinea));
        pulsar(Qt::Key_Tab);
        esperar();
        EXPECT_EQ(w->dxDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->dxDetalle->filasLeidas(), 3);
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

        if (v.conImportes)
            CabeceraDeLineas{
                *principal,      *w->gridLineas, columna(w, "Total"),  w->cmbMoneda,        w->dxPctImpuesto,
                w->txtDescuento, w->sbDescuento, w->lblTotalDescuento, w->lblTotalImpuesto, w->lblTotalGeneral,
                &mensajes}
                .cambiar(QStringLiteral("Dolar"));

        ASSERT_TRUE(activar(*principal));
        clic(w->dxReferencia);
        mensajes.respuestas = {QMessageBox::No}; // the return's credit is not applied now
        pulsar(Qt::Key_F12);
        esperar();
        mensajes.respuestas.clear();
        QStringList textos = mensajes.textos();
        textos.removeIf([](const QString &t) { return t.startsWith(QStringLiteral("Se ha generado el crédito")); });
        EXPECT_TRUE(textos.isEmpty()) << textos.join(u'|').toStdString();
        const QString enc = QString::fromLatin1(v.encabezado), det = QString::fromLatin1(v.detalle),
                      id = QString::fromLatin1(v.id);
        const int guardado = vm().valor(QStringLiteral("SELECT MAX(%1) FROM %2 WHERE IdDocumento = :d").arg(id, enc),
                                        {{"d", v.IdDocumento}})
                                 .toInt();
        ASSERT_GT(guardado, 0);
        const QString delDocumento = QStringLiteral(" WHERE IdDocumento = %1 AND %2 = :t").arg(v.IdDocumento).arg(id);
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM ") + det + delDocumento, {{"t", guardado}}).toInt(),
                  3);
        EXPECT_EQ(suma(QStringLiteral("SELECT SUM(Cantidad) FROM ") + det + delDocumento, guardado), Dinero(6));
        if (v.conImportes) {
            const Dinero total = suma(QStringLiteral("SELECT TotalGeneral FROM ") + enc + delDocumento, guardado);
            EXPECT_EQ(total, Dinero::desdeDouble(v.total));
            EXPECT_EQ(suma(QStringLiteral("SELECT SUM(Total) FROM ") + det + delDocumento, guardado), total);
            EXPECT_EQ(suma(QStringLiteral("SELECT TotalImpuesto FROM ") + enc + delDocumento, guardado),
                      suma(QStringLiteral("SELECT SUM(Impuesto) FROM ") + det + delDocumento, guardado));
            EXPECT_EQ(suma(QStringLiteral("SELECT TotalDescuento FROM ") + enc + delDocumento, guardado),
                      Dinero::desdeDouble(1.20));
            EXPECT_EQ(
                vm().valor(QStringLiteral("SELECT IdMoneda FROM ") + enc + delDocumento, {{"t", guardado}}).toString(),
                QStringLiteral("US"));
        }
        for (QMdiSubWindow *m : principal->Area()->subWindowList())
            m->close();
        esperar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto diferencias = invariantes.diferencias(vm());
    EXPECT_TRUE(diferencias.empty()) << (diferencias.empty() ? std::string() : diferencias.front());
}

// The goods receipt's "Factor" puts the number typed on every line; a text that is no number is
// refused by the box's name and no line changes.
TEST_P(LineasDeCompra, UnFactorQueNoEsNumeroNoCambiaNingunaLineaYSeDice) {
    tdm.Sesion.CostoPorFactor = true;
    auto *w = qobject_cast<TfmReciboDeMercancia *>(abrir(104));
    ASSERT_TRUE(w);
    ASSERT_NO_FATAL_FAILURE(proveedorYPrimeraLinea(w));
    enLinea(w, "IdProducto", QStringLiteral("P1"));
    enLinea(w, "Cantidad", QStringLiteral("2"));
    ASSERT_TRUE(activar(*principal));
    reescribir(w->ceFactor, QStringLiteral("1,500.50"));
    clic(w->sbFactor);
    esperar();
    const auto factor = [w] { return Dinero::desdeVariant(w->dxDetalle->valorFila(0, columna(w, "Factor"))); };
    EXPECT_EQ(factor(), *Dinero::desdeTexto(QStringLiteral("1500.50")));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    for (const char *texto : {"58,50", "1,5", "1.500,50", "1e3", "abc"}) {
        mensajes.mostrados.clear();
        reescribir(w->ceFactor, QString::fromLatin1(texto));
        clic(w->sbFactor);
        esperar();
        EXPECT_EQ(
            mensajes.textos(),
            QStringList{
                QStringLiteral("El valor \"%1\" no es válido para el campo Factor.").arg(QString::fromLatin1(texto))})
            << texto;
        EXPECT_EQ(factor(), *Dinero::desdeTexto(QStringLiteral("1500.50"))) << texto;
    }
}
