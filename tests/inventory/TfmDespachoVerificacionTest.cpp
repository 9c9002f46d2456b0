// The dispatch check inside the main window, used with keys and clicks: an invoice looked up by
// its number, products scanned by their code with the units picked, the pending lines, and the
// invoice marked as verified with what it reserved released.
#include "TfmDespachoVerificacion.h"
#include "../core/ConVentanaPrincipal.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "TfmDlgSeriales.h"
#include "TfmMain.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The tests write invoices straight into the tables through `cx()`, work on them through the
// window, and read the tables again, so both the screen and the stored result are checked.
// `factura` creates an invoice, `cargar` loads it, `escanear` counts units, and `verificadas` and
// `reserva` read what was written. Session settings in `tdm.Sesion` also steer the window, which
// is why some tests change them.
class DespachoVerificacion : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        // Every stock row starts with 20 reserved, including two that must never move: A2 in
        // warehouse 01, while the invoices take it from 02, and S1, which keeps no stock. A
        // release in the wrong place would show in one of them.
        const char *sql[] = {
            // A1's bar code begins with A2's; B1 has none; S1 carries no stock.
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, UPCCode, ConInventario, ConSerial) VALUES "
            "(1, 'A1', 'Arroz', '7501234', 1, 0), (1, 'A2', 'Aceite', '750123', 1, 0), (1, 'B1', 'Bombillo', "
            "NULL, 1, 1), (1, 'S1', 'Servicio', '', 0, 0)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'A1', 50, 20, 0), (1, '01', 'A2', 50, 20, 0), (1, '02', 'A2', 50, 20, 0), (1, '01', "
            "'B1', 50, 20, 0), (1, '01', 'S1', 0, 20, 0)",
            "INSERT INTO Paises (IdPais, PaisNombre) VALUES (990, 'Quisqueya')",
            "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Juan Pérez')",
        };
        // Read as UTF-8 because a seller's name carries an accent that the header test later
        // compares.
        for (const char *s : sql)
            cx().ejecutar(QString::fromUtf8(s));
    }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        // A skip or a fatal failure only leaves the function where it happens, so the base SetUp
        // returns here all the same and has to be asked before the session is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        // Deliberately not the warehouse of the A2 lines, so a release that used the session's
        // warehouse in place of the line's would be noticed.
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
    }
    // Invoice `id` numbered 40 + id: A2 priced and as an offer, 6 each, in warehouse 02; 2 of A1,
    // one box of 2 B1 and a service in 01.
    void factura(int id, int documento = 4, const char *status = "A", const char *verificadoPor = "",
                 QVariant link = {}) {
        // The same value goes into Numero and strNumero, so id 1 is found as 41. `link` is NULL
        // unless the test passes one; the marking test uses it for a sale that comes from another
        // document.
        cx().ejecutar(
            QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, IdMoneda, "
                           "Tasa, Fecha, Numero, strNumero, IdContacto, ContactoNombre, ContactoDireccion, "
                           "ContactoIdPais, IdVendedor, Status, VerificadoPor, IdDocumentoLink) VALUES (1, 1, :d, :t, "
                           "'RD', 1, :f, :n, :n, 'C1', 'Colmado Ñandú', 'Calle 8', 990, 'V1', :st, :v, :l)"),
            {{"d", documento},
             {"t", id},
             {"f", QDateTime(QDate(2026, 12, 1), QTime(9, 30))},
             {"n", 40 + id},
             {"st", QString::fromLatin1(status)},
             {"v", QString::fromLatin1(verificadoPor)},
             {"l", link}});
        const struct {
            int linea;
            const char *almacen, *producto;
            int cantidad, unidad, valor;
        } lineas[] = {{1, "02", "A2", 6, 1, 0},
                      {2, "02", "A2", 6, 1, 95},
                      {3, "01", "A1", 2, 1, 40},
                      {4, "01", "B1", 1, 2, 70},
                      {5, "01", "S1", 1, 1, 300}};
        for (const auto &l : lineas)
            cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                         "Cantidad, IdProductoUnidad, Unidad, Valor, ConSerial) VALUES (1, 1, :d, :t, "
                                         ":l, :a, :p, :p, :q, 'Unidad', :u, :v, :s)"),
                          {{"d", documento},
                           {"t", id},
                           {"l", l.linea},
                           {"a", QString::fromLatin1(l.almacen)},
                           {"p", QString::fromLatin1(l.producto)},
                           {"q", l.cantidad},
                           {"u", l.unidad},
                           {"v", l.valor},
                           {"s", QLatin1String(l.producto) == u"B1" ? 1 : 0}});
    }
    // Null when the active subwindow is missing or holds another widget; callers assert it. Each
    // call goes through the main window, as opening from the menu would.
    TfmDespachoVerificacion *abrir() {
        principal->AbrirVentana(217);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<TfmDespachoVerificacion *>(marco->widget()) : nullptr;
    }
    // The number typed and left with Enter.
    void cargar(TfmDespachoVerificacion *w, int numero) {
        // In a helper, a failed ASSERT leaves only the helper and the test goes on, so the checks
        // after a call may fail as well.
        ASSERT_TRUE(activar(*principal));
        clic(w->txtNumero);
        // The line break at the end of the text stands for Enter, which makes the window look the
        // number up.
        teclear(QString::number(numero) + u'\n');
        QCoreApplication::processEvents();
    }
    // The product typed; other units than 1 typed after F5; then "Verificado".
    void escanear(TfmDespachoVerificacion *w, const QString &texto, int unidades) {
        reescribir(w->txtIdProducto, texto);
        // One unit takes the short way, product and Enter, and relies on the units box being at 1
        // already; the window puts it back to 1 after each counted scan. Other amounts go through
        // F5 and the button.
        if (unidades == 1) return pulsar(Qt::Key_Return);
        pulsar(Qt::Key_F5);
        teclear(QString::number(unidades));
        clic(w->sbVerificado);
    }
    void barra(TfmDespachoVerificacion *w, QAction *a) {
        // An action has a widget only while it stands on this toolbar. Clicking that widget
        // instead of triggering the action tests the button as the user meets it.
        ASSERT_TRUE(w->dxBarMenu->widgetForAction(a));
        clic(w->dxBarMenu->widgetForAction(a));
        QCoreApplication::processEvents();
    }
    // vCantidad of invoice `id`'s lines, by line.
    std::vector<int> verificadas(int id) {
        // In the order of the stored lines, not of the grid: the offer comes first and the priced
        // A2 second. Eight units of A2 therefore read as 2, 6.
        std::vector<int> r;
        cx().recorrer(QStringLiteral("SELECT vCantidad FROM TransaccionesDetalle WHERE IdTransaccion = :t ORDER BY "
                                     "IdTransaccionDetalle"),
                      {{"t", id}}, [&r](const QSqlQuery &q) { r.push_back(q.value(0).toInt()); });
        return r;
    }
    double reserva(const char *almacen, const char *producto) {
        return cx()
            .valor(QStringLiteral("SELECT Reserva FROM InventarioExistencias WHERE IdAlmacen = :a AND IdProducto = :p"),
                   {{"a", QString::fromLatin1(almacen)}, {"p", QString::fromLatin1(producto)}})
            .toDouble();
    }
    QString verificadoPor(int id) {
        return cx()
            .valor(QStringLiteral("SELECT VerificadoPor FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}})
            .toString();
    }
    // Reads the grid from top to bottom, so the result follows the window's order, by product, and
    // changes when the pending filter hides lines.
    static QStringList columna(TfmDespachoVerificacion *w, int c) {
        QStringList r;
        for (int f = 0; f < w->grdDetalle->rowCount(); ++f)
            r << w->grdDetalle->item(f, c)->text();
        return r;
    }
};

} // namespace

// Only a pending invoice of the chosen branch and kind loads; each refusal empties the number.
TEST_P(DespachoVerificacion, FiltrarRechazaLoQueNoSePuedeVerificar) {
    // Numbers 41 to 44: one that can be verified, one void, one already verified by Pedro, and one
    // of document 27. The table below tries each of them and a number that does not exist.
    factura(1);
    factura(2, 4, "N");
    factura(3, 4, "A", "Pedro");
    factura(4, 27);
    auto *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Despacho verificación"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("DEPACHO VERIFICACION"));
    EXPECT_EQ(w->cmbSucursal->clave(), QStringLiteral("1"));
    // 41 exists, but under document 4, so looking for it under 27 must find nothing: the kind is
    // part of the search. The refusals come before the loads, and each load is cancelled so the
    // next case can choose its document again.
    const struct {
        const char *documento;
        int numero;
        const char *mensaje; // nullptr: loaded
    } casos[] = {
        {"04 - Factura", 49, "No se encontró el documento especificado!"},
        {"27 - Punto de venta", 41, "No se encontró el documento especificado!"},
        {"04 - Factura", 42, "No es posible verificar este documento, debido que el estado del mismo \r\nes nulo!."},
        {"04 - Factura", 43,
         "No es posible verificar este documento, debido que el estado del mismo ya ha sido verificado."},
        {"27 - Punto de venta", 44, nullptr},
        {"04 - Factura", 41, nullptr},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.numero);
        elegirEnLista(*principal, w->cmbDocumento, QString::fromLatin1(c.documento));
        mensajes.mostrados.clear();
        cargar(w, c.numero);
        if (c.mensaje) {
            EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
            // After a refusal the box is empty and still enabled, so the next number can be typed
            // without cancelling anything.
            EXPECT_TRUE(w->txtNumero->text().isEmpty());
            EXPECT_TRUE(w->txtNumero->isEnabled());
            EXPECT_EQ(w->grdDetalle->rowCount(), 0);
            continue;
        }
        EXPECT_EQ(mensajes.textos(), QStringList{});
        // While an invoice is loaded, its number, document and branch are locked, so the lines on
        // the screen cannot be separated from the invoice they belong to.
        EXPECT_FALSE(w->txtNumero->isEnabled());
        EXPECT_FALSE(w->cmbDocumento->isEnabled());
        EXPECT_FALSE(w->cmbSucursal->isEnabled());
        EXPECT_TRUE(w->txtIdProducto->hasFocus());
        EXPECT_EQ(w->lblCliente->text(), QStringLiteral("C1 Colmado Ñandú"));
        // The invoice stores only the country's key, 990; the name has to be looked up in Paises.
        EXPECT_EQ(w->lblDireccion->text(), QStringLiteral("Calle 8, Quisqueya"));
        EXPECT_EQ(w->lblVendedor->text(), QStringLiteral("Juan Pérez"));
        EXPECT_EQ(w->lblFecha->text(), QStringLiteral("01/12/2026"));
        // By product, the priced line before the offer.
        EXPECT_EQ(columna(w, 0), (QStringList{"A1", "A2", "A2", "B1", "S1"}));
        // Units, not the quantity invoiced: B1 was sold as 1 box of 2 and shows 2.
        EXPECT_EQ(columna(w, 3), (QStringList{"2", "6", "6", "2", "1"}));
        // Row 2 is the second A2, the offer with value 0; column 2 is the tick that tells it from
        // the priced line above it.
        EXPECT_EQ(w->grdDetalle->item(2, 2)->checkState(), Qt::Checked);
        EXPECT_EQ(w->lblArticulos->text(), QStringLiteral("Artículos = 5"));
        EXPECT_EQ(w->lblFacturado->text(), QStringLiteral("Facturado = 17"));
        // Cancelling asks first. The Yes unlocks the number, document and branch, without which
        // the next case could not choose its document.
        mensajes.respuestas = {QMessageBox::Yes};
        barra(w, w->dxCancelar);
        EXPECT_EQ(mensajes.textos(), QStringList{"Cancelar cambios?"});
        EXPECT_TRUE(w->txtNumero->isEnabled());
    }
}

// Scans of one invoice in turn: the units spread from the priced line to the offer, an over-count
// and the refusals change nothing, and the code is matched whole wherever it stands.
TEST_P(DespachoVerificacion, LosEscaneosRepartenLasUnidadesEntreLasLineasDelProducto) {
    factura(1);
    auto *w = abrir();
    ASSERT_TRUE(w);
    cargar(w, 41);
    ASSERT_EQ(w->grdDetalle->rowCount(), 5);
    // Each step starts from the counts the previous one left. A2 has 12 units: 8 go 6 to the
    // priced line and 2 to the offer, 5 more are refused whole because only 4 remain, and then 4
    // fit exactly. "7501" is merely the beginning of two codes, so it matches neither. A1 has a
    // bar code and is not found by its id, while S1, whose code is empty, is.
    const struct {
        const char *texto;
        int unidades;
        const char *mensaje;
        std::vector<int> vCantidad; // lines 1 (offer), 2 (priced), 3 (A1), 4 (B1), 5 (S1)
        int fila;                   // the grid's line after a counted scan: the product's first
    } pasos[] = {
        {"750123", 8, nullptr, {2, 6, 0, 0, 0}, 1},
        {"750123", 5, "La unidades verificadas exceden lo facturado.", {2, 6, 0, 0, 0}, -1},
        {"7501234", 2, nullptr, {2, 6, 2, 0, 0}, 0},
        {"750123", 4, nullptr, {6, 6, 2, 0, 0}, 1},
        {"750123", 1, "La unidades verificadas exceden lo facturado.", {6, 6, 2, 0, 0}, -1},
        {"7501", 1, "Producto no encontrado!", {6, 6, 2, 0, 0}, -1},
        {"A1", 1, "Producto no encontrado!", {6, 6, 2, 0, 0}, -1},
        {"   ", 1, "Especifique el producto!", {6, 6, 2, 0, 0}, -1},
        {"S1", 1, nullptr, {6, 6, 2, 0, 1}, 4},
    };
    for (const auto &p : pasos) {
        SCOPED_TRACE(p.texto);
        mensajes.mostrados.clear();
        escanear(w, QString::fromLatin1(p.texto), p.unidades);
        EXPECT_EQ(mensajes.textos(), p.mensaje ? QStringList{QString::fromUtf8(p.mensaje)} : QStringList{});
        // Read from the table after every scan: the counts are stored at once and do not wait for
        // the invoice to be marked.
        EXPECT_EQ(verificadas(1), p.vCantidad);
        if (!p.mensaje) {
            EXPECT_TRUE(w->txtIdProducto->text().isEmpty());
            EXPECT_EQ(w->seUnidades->value(), 1);
            // The grid stands on the product's first line even when the units went to the second:
            // the step with 4 units fills only the offer in row 2, yet row 1 is current.
            EXPECT_EQ(w->grdDetalle->currentRow(), p.fila);
        }
        int total = 0;
        for (int v : p.vCantidad)
            total += v;
        // The label adds up the lines of the whole invoice, not of the product just scanned; after
        // the first step it is 8.
        EXPECT_EQ(w->lblVerificado->text(), QStringLiteral("Verificado = %1").arg(total));
    }
    EXPECT_EQ(columna(w, 4), (QStringList{"2", "6", "6", "0", "1"}));
    // Marked meanwhile at another workstation: its counts are no longer changed from here.
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET VerificadoPor = 'Otra' WHERE IdTransaccion = 1"));
    mensajes.mostrados.clear();
    // B1 still has its 2 units to count, so the mark made elsewhere is the only reason for the
    // refusal. The window was not reloaded, which means the scan looks at the stored invoice
    // again.
    escanear(w, QStringLiteral("B1"), 2);
    EXPECT_EQ(
        mensajes.textos(),
        QStringList{"No es posible verificar este documento, debido que el estado del mismo ya ha sido verificado."});
    EXPECT_EQ(verificadas(1), (std::vector<int>{6, 6, 2, 0, 1}));
    // Voided there instead: the scan says so and changes nothing either.
    cx().ejecutar(QStringLiteral("UPDATE Transacciones SET VerificadoPor = '', Status = 'N' WHERE IdTransaccion = 1"));
    mensajes.mostrados.clear();
    // The name was emptied in the same update, so the status alone causes this message and not the
    // mark of the step before.
    escanear(w, QStringLiteral("B1"), 2);
    EXPECT_EQ(mensajes.textos(),
              QStringList{"No es posible verificar este documento, debido que el estado del mismo \r\nes nulo!."});
    EXPECT_EQ(verificadas(1), (std::vector<int>{6, 6, 2, 0, 1}));
}

// "Pendiente" (F6) shows only the lines nothing was counted for, and back; without an invoice it asks
// for one. A double click puts a line's product in the product box.
TEST_P(DespachoVerificacion, PendienteAlternaEntreTodasYLasPendientes) {
    factura(1);
    auto *w = abrir();
    ASSERT_TRUE(w);
    ASSERT_TRUE(activar(*principal));
    clic(w->txtNumero);
    pulsar(Qt::Key_F6);
    EXPECT_EQ(mensajes.textos(), QStringList{"Filtre un documento!"});
    cargar(w, 41);
    // Seven units fill the priced line with 6 and put 1 on the offer. Both A2 lines then leave the
    // pending view, although the offer still lacks 5: a line counts as pending only while nothing
    // was counted for it.
    escanear(w, QStringLiteral("750123"), 7);
    pulsar(Qt::Key_F6);
    EXPECT_EQ(columna(w, 0), (QStringList{"A1", "B1", "S1"}));
    // The number of lines follows the filter, 3 of the 5 here.
    EXPECT_EQ(w->lblArticulos->text(), QStringLiteral("Artículos = 3"));
    // The toolbar button works the same switch as F6, so this second press brings all the lines
    // back.
    barra(w, w->dxPendiente);
    EXPECT_EQ(columna(w, 0), (QStringList{"A1", "A2", "A2", "B1", "S1"}));
    clicEnCelda(*w->grdDetalle, 4, 1);
    // visualRect gives coordinates of the viewport, so the double click has to be sent to the
    // viewport and not to the table.
    const QRect celda = w->grdDetalle->visualRect(w->grdDetalle->model()->index(4, 1));
    QTest::mouseDClick(w->grdDetalle->viewport(), Qt::LeftButton, {}, celda.center());
    EXPECT_EQ(w->txtIdProducto->text(), QStringLiteral("S1"));
}

// A product with serials opens the serial dialog on its line after the scan, with the units
// counted; "Cancelar" drops the serials kept for the invoice.
TEST_P(DespachoVerificacion, ElPasoDeSerialesYCancelarLosDescarta) {
    factura(1);
    auto *w = abrir();
    ASSERT_TRUE(w);
    cargar(w, 41);
    QStringList vistos;
    // Every dialog is answered as rejected, but only serial dialogs are noted, so `vistos` counts
    // how often the serials were asked for and on which product.
    alDialogo = [&](QDialog &d) {
        if (auto *s = qobject_cast<TfmDlgSeriales *>(&d)) vistos << s->txtProducto->text();
        return int(QDialog::Rejected);
    };
    escanear(w, QStringLiteral("B1"), 2);
    // One dialog for the whole scan, not one for each of its 2 units.
    ASSERT_EQ(vistos.size(), 1);
    EXPECT_TRUE(vistos.front().contains(QStringLiteral("B1"))) << vistos.front().toStdString();
    escanear(w, QStringLiteral("A1"), 1);
    EXPECT_EQ(vistos.size(), 1) << "A1 has no serials";
    // One serial for the loaded invoice and one for transaction 2. Cancelling must delete by
    // invoice, so the second row has to survive.
    cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                 "IdDocumento, IdProducto, Serial) VALUES (1, 1, 1, 4, 'B1', 'X-1'), (1, 1, 2, 4, "
                                 "'B1', 'X-2')"));
    mensajes.respuestas = {QMessageBox::Yes};
    barra(w, w->dxCancelar);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSerialesTemp")).toInt(), 1)
        << "only the loaded invoice's";
    EXPECT_EQ(verificadas(1), (std::vector<int>{0, 0, 0, 2, 0})) << "what was counted stays";
}

// The marking: Yes writes who and when and, when the company reserves, lowers Reserva by the counted
// units in each line's own warehouse, only for stocked products of a sale that reserved; No leaves
// the counts for a later load; a mark another workstation made first is not made again.
TEST_P(DespachoVerificacion, MarcarLaFacturaComoVerificada) {
    const char *yaVerificada =
        "No es posible verificar este documento, debido que el estado del mismo ya ha sido verificado.";
    // Expected reserves start from 20: A2 in warehouse 02 loses the 2 + 6 counted units and ends
    // at 12, A1 loses 2 and ends at 18. They stay at 20 when the company does not reserve, when
    // the sale is linked to another document, when the answer is No and when another workstation
    // came first.
    const struct {
        const char *nombre;
        bool conReserva, desdeConduce;
        const char *otraEstacion; // what another workstation did before the marking, if anything
        QMessageBox::StandardButton respuesta;
        const char *despues; // the message after the question, if any
        const char *verificadoPor;
        int reservaA2en02, reservaA1;
    } casos[] = {
        {"con reserva", true, false, nullptr, QMessageBox::Yes, nullptr, "Admin", 12, 18},
        {"sin reserva", false, false, nullptr, QMessageBox::Yes, nullptr, "Admin", 20, 20},
        {"desde conduce", true, true, nullptr, QMessageBox::Yes, nullptr, "Admin", 20, 20},
        {"no", true, false, nullptr, QMessageBox::No, nullptr, "", 20, 20},
        {"otra estacion primero", true, false, "VerificadoPor = 'Otra'", QMessageBox::Yes, yaVerificada, "Otra", 20,
         20},
        {"anulada en otra estacion", true, false, "Status = 'N'", QMessageBox::Yes,
         "No es posible verificar este documento, debido que el estado del mismo \r\nes nulo!.", "", 20, 20},
    };
    // Every case gets an invoice of its own, 41 onwards, so the counts and marks of one do not
    // reach the next.
    int id = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.nombre);
        // The reserve is shared by all the invoices, so it goes back to 20 before each case;
        // otherwise the releases would add up.
        cx().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Reserva = 20"));
        factura(++id, 4, "A", "", c.desdeConduce ? QVariant(15) : QVariant());
        tdm.Sesion.ConReservaEnInventario = c.conReserva;
        auto *w = abrir();
        ASSERT_TRUE(w);
        cargar(w, 40 + id);
        // The same units in every case: 8 of A2, 2 of A1 and 1 of S1. B1 is left uncounted, so the
        // cases that succeed also show that an invoice with pending lines can be marked.
        escanear(w, QStringLiteral("750123"), 8);
        escanear(w, QStringLiteral("7501234"), 2);
        escanear(w, QStringLiteral("S1"), 1);
        // The change is made after the scans and before F12, so the window still shows an invoice
        // that could be marked. The fragment goes into the SET clause of the statement.
        if (c.otraEstacion)
            cx().ejecutar(QStringLiteral("UPDATE Transacciones SET %1 WHERE IdTransaccion = :t")
                              .arg(QLatin1String(c.otraEstacion)),
                          {{"t", id}});
        mensajes.mostrados.clear();
        mensajes.respuestas = {c.respuesta};
        pulsar(Qt::Key_F12);
        QCoreApplication::processEvents();
        // The question comes first, and the stored state is checked only after a Yes; that is why
        // the refusals appear as a second message.
        QStringList esperados{"Desea marcar esta factura como verificada?"};
        if (c.despues) esperados << QString::fromUtf8(c.despues);
        EXPECT_EQ(mensajes.textos(), esperados);
        EXPECT_EQ(verificadoPor(id), QString::fromLatin1(c.verificadoPor));
        EXPECT_EQ(
            cx().valor(QStringLiteral("SELECT VerificadoEn FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}})
                .toDate(),
            QLatin1String(c.verificadoPor) == u"Admin" ? tdm.FechaServidor() : QDate());
        // In the two refused cases nothing may be released: the mark and the release belong
        // together, and without the first there is no second.
        EXPECT_EQ(reserva("02", "A2"), c.reservaA2en02);
        EXPECT_EQ(reserva("01", "A2"), 20) << "the session's warehouse is not the line's";
        EXPECT_EQ(reserva("01", "A1"), c.reservaA1);
        EXPECT_EQ(reserva("01", "S1"), 20) << "no stock, nothing reserved";
        // The counts are the same whatever the answer; marking the invoice does not change them.
        EXPECT_EQ(verificadas(id), (std::vector<int>{2, 6, 2, 0, 1}));
        EXPECT_TRUE(w->txtNumero->isEnabled()) << "emptied for the next invoice";
        EXPECT_EQ(w->grdDetalle->rowCount(), 0);
        // After No the invoice is still pending, so it loads again without a message and with its
        // counts: 2 + 6 + 2 + 0 + 1 = 11.
        if (c.respuesta == QMessageBox::No) {
            mensajes.mostrados.clear();
            cargar(w, 40 + id);
            EXPECT_EQ(mensajes.textos(), QStringList{});
            EXPECT_EQ(w->lblVerificado->text(), QStringLiteral("Verificado = 11"));
        }
        // After the No case an invoice is loaded again when the window closes, so a Yes is ready
        // for a question about dropping it. The next case replaces the queue.
        mensajes.respuestas = {QMessageBox::Yes};
        w->close();
        // Deletions put off by deleteLater are not carried out by a plain processEvents at this
        // level, so they are sent explicitly; the next case then opens a new window.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Handed an invoice by the awaiting-verification list, the window loads it and closes after the
// marking whatever the answer; opened from the menu it stays.
TEST_P(DespachoVerificacion, EntregadaPorLaColaSeCierraTrasMarcar) {
    factura(1);
    factura(2, 27);
    const struct {
        int documento;
        const char *numero;
        QMessageBox::StandardButton respuesta;
    } casos[] = {{4, "41", QMessageBox::No}, {27, "42", QMessageBox::Yes}};
    for (const auto &c : casos) {
        auto *w = abrir();
        ASSERT_TRUE(w);
        // A QPointer turns null when its object is destroyed, so it can be asked about the window
        // after the deletion, which the plain pointer cannot.
        QPointer<TfmDespachoVerificacion> vivo(w);
        // The document is passed along with the number, so 42 is found under document 27 although
        // nothing was chosen in the window's lists.
        static_cast<VerificacionDeDespacho *>(w)->VerificarDocumento(c.documento, QString::fromLatin1(c.numero));
        EXPECT_EQ(w->grdDetalle->rowCount(), 5);
        mensajes.respuestas = {c.respuesta};
        ASSERT_TRUE(activar(*principal));
        clic(w->txtIdProducto);
        pulsar(Qt::Key_F12);
        // Sends the pending deletion now; without it the closed window could still exist when the
        // pointer is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(vivo.isNull());
    }
    auto *w = abrir();
    ASSERT_TRUE(w);
    QPointer<TfmDespachoVerificacion> vivo(w);
    ASSERT_TRUE(activar(*principal));
    clic(w->txtNumero);
    pulsar(Qt::Key_F12);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    // The same key and the same forced deletion as above, but the window was not handed an
    // invoice, so it must still be there.
    EXPECT_FALSE(vivo.isNull());
}

// Instantiates the tests of the fixture; without it the TEST_P bodies above would not run.
VELMAR_EN_AMBOS_MOTORES(DespachoVerificacion);
