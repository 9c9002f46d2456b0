// The warehouse issue window inside the main window, used with clicks and keys: its number by one,
// an invoice brought in that keeps the issue's own number and carrier, the save that consumes the
// reservation, and an import into a loaded issue refused.
#include "TfmSalidaDeAlmacen.h"
#include "../core/ConVentanaPrincipal.h"
#include "BuscarPorNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "TfmMain.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VistaDePrueba.h"

#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Drives the issue window through the main window's own toolbar, lists and keys, then checks the
// result in the database or in the printed preview. The fixture seeds one product, its stock, a
// carrier and a saved invoice, and both tests import that invoice into a new issue. Dialogs are
// answered by whatever alDialogo holds when they open, so a test sets it before the click that
// opens them.
class SalidaDeAlmacen : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        // The statements run in array order. Document 32 is inserted only if absent, so the UPDATE
        // after it has a row to set: Numero 7 makes the next issue 8, while Inc 5 would give 12 if
        // it were used.
        const char *sql[] = {
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdMonedaDeCompra, Activo) VALUES (1, 'P1', 'Tornillo', 'Tornillo', 9, 5, 5, 0, 1, 'Caja', 'Unidad', "
            "'RD', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Caja', 12), (1, 'P1', 'Unidad', 1)",
            // A company that reserves: of the 30 reserved, the invoice below holds 24.
            "UPDATE Companias SET ConReservaEnInventario = 1 WHERE IdCompania = 1",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 100, 30, 0)",
            "INSERT INTO Transportistas (IdCompania, IdTransportista, TransportistaNombre) VALUES (1, 'TR1', "
            "'Transportes Uno')",
            "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre) SELECT 1, 1, 32, 'Salida' "
            "WHERE NOT EXISTS (SELECT 1 FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 32)",
            "UPDATE Documentos SET Numero = 7, Inc = 5 WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 32",
            // A saved invoice: 2 boxes of P1 at 600 a box.
            "INSERT INTO Transacciones (IdCompania, IdSucursal, IdTransaccion, IdDocumento, Numero, strNumero, Fecha, "
            "IdContacto, ContactoNombre, IdMoneda, Tasa, Referencia, Comentario, TotalGeneral, Status) VALUES (1, 1, "
            "9100, 4, 41, '41', '2026-04-01T00:00:00.000', 'C1', 'Cliente', 'RD', 1, 'FAC-41', 'Entregar hoy', 1200, "
            "'A')",
            "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdTransaccion, IdTransaccionDetalle, "
            "IdDocumento, IdAlmacen, IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, Valor, "
            "ConImpuesto, Total) VALUES (1, 1, 9100, 1, 4, '01', 'P1', 'Tornillo', 2, 'Caja', 12, 600, 0, 1200)",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    // The session's warehouse is set before the window opens and matches the '01' of the stock row
    // and the invoice line. Returns null when no subwindow is active or the active one is another
    // window, so callers assert on it.
    TfmSalidaDeAlmacen *abrir() {
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        principal->eCompras = principal->bCompras = QString(20, u'1');
        principal->AbrirVentana(311);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return qobject_cast<TfmSalidaDeAlmacen *>(marco ? marco->widget() : nullptr);
    }
    // Handling one event can post another, so a single pass may leave work queued; three passes
    // let these follow-ups run.
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Clicks the real button instead of triggering the action, so an action without a widget on
    // this toolbar fails. A failed ASSERT here leaves only the helper, not the calling test.
    void barra(TfmSalidaDeAlmacen *w, QAction *a) {
        ASSERT_TRUE(activar(*principal));
        ASSERT_TRUE(w->dxBarMenu->widgetForAction(a));
        QTest::mouseClick(w->dxBarMenu->widgetForAction(a), Qt::LeftButton);
        esperar();
    }
    // Reads the table afresh on each call, so it shows what was saved and not what the window
    // holds. The column name is pasted into the SQL, as a name cannot be bound; pass literals
    // only.
    Dinero columna(const char *c) {
        return Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT %1 FROM InventarioExistencias WHERE IdCompania = "
                                                              "1 AND IdAlmacen = '01' AND IdProducto = 'P1'")
                                                   .arg(QLatin1String(c))));
    }
};

} // namespace

TEST_P(SalidaDeAlmacen, ImportarFacturaGrabarYRechazarEnUnaCargada) {
    TfmSalidaDeAlmacen *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Numero")).toInt(), 8) << "Numero + 1, whatever Inc says";
    // Kept from before the import: the invoice carries 2026-04-01, so a copied date would show in
    // the later comparison.
    const QVariant fecha = w->dxDatos->valor(QStringLiteral("Fecha"));
    // The carrier is stored in IdContacto, the field where the invoice holds its customer C1.
    // Choosing it before the import proves that the import leaves it alone.
    elegirEnLista(*principal, w->cmbTransportista, QStringLiteral("Transportes Uno"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("TR1"));

    alDialogo = buscarPorNumero(QStringLiteral("41"));
    barra(w, w->dxFactura);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);
    EXPECT_EQ(w->dxReferencia->text(), QStringLiteral("FAC-41"));
    EXPECT_EQ(w->dxComentario->toPlainText(), QStringLiteral("Entregar hoy"));
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Numero")).toInt(), 8);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("Fecha")), fecha);
    EXPECT_EQ(w->dxDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("TR1"));

    // Emptied so that the check after F12 sees only messages raised by the save.
    mensajes.mostrados.clear();
    ASSERT_TRUE(activar(*principal));
    // The click puts the focus in a field of the window, and F12 is then sent from there.
    clic(w->dxReferencia);
    QTest::keyClick(w->dxReferencia, Qt::Key_F12);
    esperar();
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    // The line is 2 boxes of 12 units, 24 in all, so the reserve goes from 30 to 6. Had the save
    // counted boxes, it would be 28.
    EXPECT_EQ(columna("Reserva"), Dinero(6));
    // Stock on hand stays at 100: this save lowers the reserve only.
    EXPECT_EQ(columna("Existencia"), Dinero(100));
    // Document 32 picks the issue's line; the invoice's own line is stored under document 4.
    const auto link = vm().primeraFila(QStringLiteral("SELECT IdSucursalLink, IdDocumentoLink, IdTransaccionLink FROM "
                                                      "TransaccionesDetalle WHERE IdDocumento = 32"));
    ASSERT_TRUE(link);
    EXPECT_EQ(link->value(0).toInt(), 1);
    EXPECT_EQ(link->value(1).toInt(), 4);
    EXPECT_EQ(link->value(2).toInt(), 9100) << "the line names the invoice it came from";
    // Taken as a cost, the price of 600 a box would be 50 a unit in place of the seeded 5.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT CostoUltimo FROM Productos WHERE IdProducto = 'P1'")).toDouble(), 5.0)
        << "an invoice's price is no cost";

    // Brings back the issue just saved, under its number 8, so that the window is no longer on a
    // new one when the import is tried.
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    barra(w, w->dxEditar);
    ASSERT_FALSE(w->Nuevo());
    mensajes.mostrados.clear();
    barra(w, w->dxConduce);
    // The whole list is compared, so a second message would fail as well as a missing one.
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Para importar una Orden debe realizarse en una nueva transacción.")});
}

// "Imprimir" with lines saves the issue and shows it on its own layout (the carrier, the columns of
// an issue, no amounts) when no printer row exists; found again after its void it prints "NULO".
TEST_P(SalidaDeAlmacen, ImprimirGrabaYMuestraLaSalidaConSuTransportista) {
    TfmSalidaDeAlmacen *w = abrir();
    ASSERT_TRUE(w);
    elegirEnLista(*principal, w->cmbTransportista, QStringLiteral("Transportes Uno"));
    alDialogo = buscarPorNumero(QStringLiteral("41"));
    barra(w, w->dxFactura);
    ASSERT_EQ(w->dxDetalle->filasLeidas(), 1);

    VistaVista vista;
    // The lambda holds vista by reference, so its count and text carry over from the first print
    // to the second.
    alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
    barra(w, w->dxImprimir);
    ASSERT_EQ(vista.veces, 1) << mensajes.textos().join(u'|').toStdString();
    // Nothing but the print button was pressed after the import, so the drop from 30 to 6 comes
    // from printing.
    EXPECT_EQ(columna("Reserva"), Dinero(6)) << "saved before it printed";
    for (const char *t : {"SALIDA DE ALMACEN  NO.:", "Referencia:", "FAC-41", "Transportista:", "Transportes Uno",
                          "Nota:", "Entregar hoy", "Producto", "Nombre", "Cantidad", "Almacén", "Unidad", "Tornillo",
                          "Caja", "RECIBIDO CONFORME", "FIRMA AUTORIZADA", "Velmar"})
        EXPECT_TRUE(vista.texto.contains(QString::fromUtf8(t))) << t << " in " << vista.texto.toStdString();
    // 1,200.00 is the invoice's total, 2 boxes at 600; NULO must be missing here because the issue
    // is not yet void.
    for (const char *t : {"NULO", "COSTO", "1,200.00", "AJUSTE"})
        EXPECT_FALSE(vista.texto.contains(QString::fromUtf8(t))) << t;

    // The answer is queued before the click, ready for the question that voiding asks.
    mensajes.respuestas = {QMessageBox::Yes};
    alDialogo = buscarPorNumero(QStringLiteral("8"));
    barra(w, w->dxAnular);
    const auto buscar = buscarPorNumero(QStringLiteral("8"));
    // One click can now open two kinds of dialog, the number search and the preview, so the
    // handler tells them apart by type. Anything that is not a preview goes to the search for 8.
    alDialogo = [&](QDialog &d) { return qobject_cast<TfmVistaPreliminar *>(&d) ? verVista(d, vista) : buscar(d); };
    barra(w, w->dxImprimir);
    ASSERT_EQ(vista.veces, 2);
    EXPECT_TRUE(vista.texto.contains(QStringLiteral("NULO"))) << vista.texto.toStdString();
}

// TEST_P bodies run only for parameters given by an instantiation, so this line is what makes both
// tests run.
VELMAR_EN_AMBOS_MOTORES(SalidaDeAlmacen);
