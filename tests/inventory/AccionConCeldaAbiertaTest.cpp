// The document windows' save (F12) and print that saves (F9) with a line's quantity cell still being
// typed in, inside the main window, driven by keys: what the cell shows is what is stored, and a
// figure that does not read is refused once and nothing is stored. The windows' own buttons and bar
// items, clicked or by their Alt letter with a cell open, take what it shows and leave F12 working; a
// click whose press the cell refuses does nothing more than say it once.
#include "../core/BuscarPorNumero.h"
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "MensajesDePrueba.h"
#include "TfmDlgPagoDinamico.h"
#include "TfmDlgPendientePorContacto.h"
#include "TfmMain.h"
#include "TfmRutaDeCobro.h"
#include "TfmVentanaDeAplicacion.h"
#include "TomaDelFoco.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VistaDePrueba.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

struct Caso {
    int ventana;
    Qt::Key tecla;
    const char *contacto; // the supplier or customer, empty when the window has none
    const char *tabla;    // where its documents are kept
    int documento;
    bool soloNoLeido = false; // a sale saved through its payment step: only the figure that does not read
};

// The document windows with lines, each with the key that saves it (F9 too where it prints what it
// saves). The sales first: a quotation saved for the customer would be offered to them.
const Caso casos[] = {
    {206, Qt::Key_F12, "C1", "Transacciones", 4, true},
    {218, Qt::Key_F12, "C1", "Transacciones", 4, true},
    {105, Qt::Key_F12, "S1", "Transacciones", 22},
    {105, Qt::Key_F9, "S1", "Transacciones", 22},
    {306, Qt::Key_F12, "", "Transacciones", 17},
    {306, Qt::Key_F9, "", "Transacciones", 17},
    {307, Qt::Key_F12, "", "Transacciones", 18},
    {307, Qt::Key_F9, "", "Transacciones", 18},
    {311, Qt::Key_F12, "", "Transacciones", 32},
    {311, Qt::Key_F9, "", "Transacciones", 32},
    {103, Qt::Key_F12, "S1", "Ordenes", 11},
    {104, Qt::Key_F12, "S1", "Transacciones", 9},
    {212, Qt::Key_F12, "C1", "Ordenes", 16},
    {205, Qt::Key_F12, "C1", "Ordenes", 12},
    {207, Qt::Key_F12, "C1", "Ordenes", 15},
};

class AccionConCeldaAbierta : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasInventario(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasFacturacion(registro);
        const char *sql[] = {
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, ConImpuesto, ConInventario, IdProductoUnidadDeCompra, IdProductoUnidadBase, "
            "IdProductoUnidadDeVenta, IdMoneda, IdMonedaDeCompra, Precio, Activo) VALUES (1, 'P1', 'Tornillo', "
            "'Tornillo', 9, 5, 5, 1, 1, 'Caja', 'Unidad', 'Unidad', 'RD', 'RD', 100, 1)",
            "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Activo) VALUES (1, 'Caja', 1), "
            "(1, 'Unidad', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES "
            "(1, 'P1', 'Caja', 12), (1, 'P1', 'Unidad', 1)",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 1000, 0, 0)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES (1, 'CREDITO', "
            "'Credito', 30), (1, 'CONTADO', 'Contado', 0)",
            "INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', 'Credito Fiscal'), (1, "
            "'02', 'Consumidor Final'), (1, '11', 'Proveedores Informales')",
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda, TipoCF, "
            "prNCF, TipoCG, Direccion) VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', 'RD', '01', 'A0100100101', "
            "'02', 'Calle 5')",
            "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, ConImpuesto, Direccion, LimiteCredito) "
            "VALUES (1, 'C1', 'Cliente C1', 1, 'Calle 1', 100000)",
            "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre) SELECT 1, 1, 32, 'Salida' "
            "WHERE NOT EXISTS (SELECT 1 FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 32)",
        };
        for (const char *s : sql)
            vm().ejecutar(QString::fromLatin1(s));
    }
    QWidget *abrir(int id) {
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.DecimalesEnValores = 2;
        s.IdTerminoDeCompra = QStringLiteral("CREDITO");
        s.IdTerminoDeVenta = QStringLiteral("CONTADO");
        s.pctImpuestoDeVenta = s.pctImpuestoDeCompra = Dinero(18);
        s.PuedeVerCostos = s.PuedeModificarPrecio = s.PuedeModificarDescuento = true;
        principal->AbrirVentana(id);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? marco->widget() : nullptr;
    }
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    static void tecla(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_TRUE(foco) << "no control has the focus";
        QTest::keyClick(foco, k, m);
        esperar();
    }
    static QString campoActual(const GrillaLineas &g) {
        const QModelIndex i = g.currentIndex();
        return i.isValid() ? g.lineas().campos()[size_t(i.column())].nombre : QString();
    }
    // The contact typed when the window has one, then into the grid by Tab: product P1, Tab on to
    // "Cantidad", `cantidad` typed over it, and the line taken with Tab.
    void unaLinea(QWidget *w, GrillaLineas *g, const char *contacto, const QString &cantidad) {
        ASSERT_TRUE(activar(*principal));
        auto *codigo = w->findChild<CajaCodigo *>(QStringLiteral("cmbContactoCodigo"));
        if (*contacto) {
            ASSERT_TRUE(codigo);
            clic(codigo->editor());
            teclear(QString::fromLatin1(contacto));
            tecla(Qt::Key_Tab);
        } else {
            clic(w->findChild<QWidget *>(QStringLiteral("dxReferencia")));
        }
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == g || g->isAncestorOf(f))) break;
            tecla(Qt::Key_Tab);
        }
        teclear(QStringLiteral("P1"));
        for (int i = 0; i < 10 && campoActual(*g) != u"Cantidad"; ++i)
            tecla(Qt::Key_Tab);
        ASSERT_EQ(campoActual(*g), QStringLiteral("Cantidad"));
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(cantidad);
        tecla(Qt::Key_Tab);
    }
    // The window opened on a line of P1 taken with Tab (1), then its quantity cell clicked, all
    // selected and `tecleado` typed over it: the cell is left open. The stock is put back first.
    void conLaCantidadAbierta(const Caso &caso, const QString &tecleado, QWidget *&w, GrillaLineas *&g,
                              int lineas = 1) {
        vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 1000, Reserva = 0, "
                                     "TrasOrden = 0"));
        mensajes.mostrados.clear();
        w = abrir(caso.ventana);
        ASSERT_TRUE(w);
        g = w->findChild<GrillaLineas *>();
        ASSERT_TRUE(g);
        unaLinea(w, g, caso.contacto, QStringLiteral("1"));
        for (int i = 1; i < lineas && !HasFatalFailure(); ++i)
            otraLinea(g);
        if (HasFatalFailure()) return;
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        ASSERT_TRUE(activar(*principal));
        clicEnCelda(*g, 0, g->lineas().indiceCampo(QStringLiteral("Cantidad")));
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(tecleado);
    }
    // One more line of P1, quantity 1, started with Insert on the grid (the cell left open by the
    // line before is dropped first with Esc).
    void otraLinea(GrillaLineas *g) {
        ASSERT_TRUE(activar(*principal));
        if (QApplication::focusWidget() != g) tecla(Qt::Key_Escape);
        ASSERT_EQ(QApplication::focusWidget(), g);
        tecla(Qt::Key_Insert);
        teclear(QStringLiteral("P1"));
        for (int i = 0; i < 10 && campoActual(*g) != u"Cantidad"; ++i)
            tecla(Qt::Key_Tab);
        ASSERT_EQ(campoActual(*g), QStringLiteral("Cantidad"));
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(QStringLiteral("1"));
        tecla(Qt::Key_Tab);
    }
    // The quantity on the lines of the documents of that kind saved; none when none was saved.
    std::optional<Dinero> cantidadGrabada(const char *tabla, int documento) {
        const QVariant v = vm().valor(
            QStringLiteral("SELECT SUM(Cantidad) FROM %1Detalle WHERE IdCompania = 1 AND IdDocumento = :d AND %2 IN "
                           "(SELECT %2 FROM %1 WHERE IdCompania = 1 AND IdDocumento = :d)")
                .arg(QLatin1String(tabla),
                     QLatin1String(QLatin1String(tabla) == u"Ordenes" ? "IdOrden" : "IdTransaccion")),
            {{"d", documento}});
        if (v.isNull()) return std::nullopt;
        return Dinero::desdeVariant(v);
    }
};
VELMAR_EN_AMBOS_MOTORES(AccionConCeldaAbierta);

} // namespace

// The quantity cell of a line taken with Tab (1), clicked, all selected, a new figure typed, then the
// key: the figure typed is what is stored; "58,50" is refused once and nothing is stored.
TEST_P(AccionConCeldaAbierta, LaTeclaTomaLaCantidadQueMuestraLaCelda) {
    for (const Caso &caso : casos)
        for (const char *tecleado : {"2", "58,50"}) {
            if (caso.soloNoLeido && QLatin1String(tecleado) == u"2") continue;
            SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                             .arg(caso.ventana)
                             .arg(QKeySequence(caso.tecla).toString(), QLatin1String(tecleado))
                             .toStdString());
            const std::optional<Dinero> antes = cantidadGrabada(caso.tabla, caso.documento);
            QWidget *w = nullptr;
            GrillaLineas *g = nullptr;
            conLaCantidadAbierta(caso, QString::fromLatin1(tecleado), w, g);
            if (HasFatalFailure()) return;
            VistaVista vista;
            alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
            // Printed by product, when the window asks.
            mensajes.respuestas = {QMessageBox::No};
            tecla(caso.tecla);
            alDialogo = nullptr;
            mensajes.respuestas.clear();
            if (QLatin1String(tecleado) == u"2") {
                for (const QString &t : mensajes.textos())
                    EXPECT_TRUE(t.startsWith(QStringLiteral("Se ha generado el crédito"))) << t.toStdString();
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento).value_or(Dinero()) - antes.value_or(Dinero()),
                          Dinero(2));
            } else {
                EXPECT_EQ(mensajes.textos(),
                          QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Cantidad.")});
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento), antes);
                EXPECT_EQ(vista.veces, 0);
                // The key again, the cell now closed on the refused line: refused again.
                mensajes.mostrados.clear();
                alDialogo = [&vista](QDialog &d) { return verVista(d, vista); };
                mensajes.respuestas = {QMessageBox::No};
                tecla(caso.tecla);
                alDialogo = nullptr;
                mensajes.respuestas.clear();
                EXPECT_EQ(mensajes.textos(),
                          QStringList{QStringLiteral("El valor \"58,50\" no es válido para el campo Cantidad.")})
                    << "otra vez";
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento), antes) << "otra vez";
                EXPECT_EQ(vista.veces, 0) << "otra vez";
            }
            mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
            w->parentWidget()->close();
            esperar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mensajes.respuestas.clear();
        }
}

// The close box with a line's quantity cell still being typed: "Cancelar este documento?" is the only
// message. Yes closes the window and stores nothing; No keeps it with the cell open as typed, which
// F12 then stores.
TEST_P(AccionConCeldaAbierta, ElCierreConLaCeldaAbiertaSoloPreguntaPorElDocumento) {
    for (const Caso &caso : casos) {
        if (caso.tecla != Qt::Key_F12) continue;
        for (const QMessageBox::StandardButton respuesta : {QMessageBox::Yes, QMessageBox::No}) {
            SCOPED_TRACE(QStringLiteral("%1 %2")
                             .arg(caso.ventana)
                             .arg(respuesta == QMessageBox::Yes ? u"Sí" : u"No")
                             .toStdString());
            const std::optional<Dinero> antes = cantidadGrabada(caso.tabla, caso.documento);
            QWidget *w = nullptr;
            GrillaLineas *g = nullptr;
            conLaCantidadAbierta(caso, QStringLiteral("2"), w, g);
            if (HasFatalFailure()) return;
            mensajes.mostrados.clear();
            mensajes.respuestas = {respuesta};
            const QPointer<QWidget> marco = w->parentWidget();
            marco->close();
            esperar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mensajes.respuestas.clear();
            EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Cancelar este documento?")});
            EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento), antes);
            EXPECT_EQ(marco.isNull() || !marco->isVisible(), respuesta == QMessageBox::Yes);
            if (respuesta == QMessageBox::No && marco && !caso.soloNoLeido) {
                mensajes.mostrados.clear();
                mensajes.respuestas = {QMessageBox::No};
                tecla(Qt::Key_F12);
                for (const QString &t : mensajes.textos())
                    EXPECT_TRUE(t.startsWith(QStringLiteral("Se ha generado el crédito"))) << t.toStdString();
                EXPECT_EQ(cantidadGrabada(caso.tabla, caso.documento).value_or(Dinero()) - antes.value_or(Dinero()),
                          Dinero(2));
            }
            mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
            principal->Area()->closeAllSubWindows();
            esperar();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            mensajes.respuestas.clear();
        }
    }
}

namespace {
struct Pulsacion {
    int ventana;
    const char *control;         // the button's or the bar item's object name
    Qt::Key letra;               // pressed with Alt; Qt::Key_unknown: clicked
    const char *cifra = nullptr; // a figure the cell refuses, typed instead of the row's own
};
} // namespace

// A figure typed in an open cell, then one of the window's own controls, clicked or by its Alt
// letter, then F12 at once: the action works on what the cell shows (the route's payment dialog
// proposes it) and F12 is seen and saves the document as its lines then show it. A figure the cell
// refuses on the click's press stops the action, said once.
TEST_P(AccionConCeldaAbierta, LosBotonesDeLaVentanaTomanLaCeldaYF12SigueVivo) {
    for (const char *sql : {
             "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion) VALUES (1, 'C2', 'Colmado Dos', "
             "'Calle 2'), (1, 'C3', 'Bodega Tres', 'Calle 3')",
             "INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre) VALUES (1, 'K1', 'Cobrador Uno')",
             "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
             "UPDATE Documentos SET Numero = 7, Inc = 1, Mascarilla = NULL WHERE IdDocumento IN (6, 25)",
             // The sale is C1's at the counter, by its salesperson.
             "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Vendedor Uno')",
             "UPDATE Clientes SET IdTermino = 'CONTADO', IdVendedor = 'V1' WHERE IdCliente = 'C1'",
             // C2's invoice 701 for the route, C3's invoice 601 for the receipts.
             "INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, IdCliente, Numero, "
             "strNumero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto, TotalDebito, TotalCredito, TotalPagado, "
             "Status) VALUES (1, 1, 5001, 4, 'C2', 701, '701', '2026-01-05', '2026-02-05', 'RD', 1, 500, 0, 0, 0, "
             "'A'), (1, 1, 5002, 4, 'C3', 601, '601', '2026-01-05', '2026-02-05', 'RD', 1, 5000, 0, 0, 0, 'A')",
         })
        vm().ejecutar(QString::fromUtf8(sql));
    // Wide enough for the quotation's whole bar.
    principal->resize(1800, 1000);
    // The rows with a figure are clicked with it typed, which the cell refuses: the commit on the
    // press says so, and the action does not run. The sale's come before any quotation is saved for
    // its customer.
    const Pulsacion filas[] = {
        {215, "sbIngreso", Qt::Key_unknown},
        {215, "sbIngreso", Qt::Key_I},
        {209, "dxAuto", Qt::Key_unknown},
        {209, "sbAuto", Qt::Key_unknown},
        {209, "sbAuto", Qt::Key_P},
        {209, "sbSaldar", Qt::Key_A},
        {206, "sbBorrar", Qt::Key_unknown},
        {206, "sbDescuento", Qt::Key_unknown},
        {206, "sbDescuento", Qt::Key_unknown, "58,50"},
        {212, "sbBorrar", Qt::Key_unknown},
        {212, "sbDescuento", Qt::Key_unknown},
        {104, "sbBorrar", Qt::Key_unknown},
        {212, "dxDuplicar", Qt::Key_unknown},
        {212, "sbBorrar", Qt::Key_unknown, "58,50"},
        {212, "sbBorrar", Qt::Key_unknown, "0"},
        {212, "dxGrabar", Qt::Key_unknown, "58,50"},
        {105, "dxImprimir", Qt::Key_unknown, "58,50"},
        {209, "sbAuto", Qt::Key_unknown, "58,50"},
        {215, "sbIngreso", Qt::Key_unknown, "58,50"},
        // A window's own bar items, not only its buttons.
        {212, "dxImportacion", Qt::Key_unknown, "58,50"},
        {215, "dxRecibirIngresos", Qt::Key_unknown, "58,50"},
    };
    const auto contar = [this](const char *sql) { return vm().valor(QString::fromLatin1(sql)).toInt(); };
    const auto importe = [this](const char *sql) { return Dinero::desdeVariant(vm().valor(QString::fromLatin1(sql))); };
    // The route of C2's invoice, saved once as number 8.
    bool rutaGrabada = false;
    const char *enRuta[] = {"300", "150"};
    int rutas = 0;
    for (const Pulsacion &f : filas) {
        const bool porLetra = f.letra != Qt::Key_unknown;
        SCOPED_TRACE(QStringLiteral("%1 %2 %3")
                         .arg(f.ventana)
                         .arg(QLatin1String(f.control), porLetra ? QStringLiteral("Alt+letra") : QStringLiteral("clic"))
                         .toStdString());
        mensajes.mostrados.clear();
        QWidget *w = nullptr;
        GrillaLineas *g = nullptr;
        QString campo, tecleado;
        const Caso *caso = nullptr;
        if (f.ventana == 215) {
            if (!rutaGrabada) {
                auto *r = qobject_cast<TfmRutaDeCobro *>(abrir(215));
                ASSERT_TRUE(r);
                elegirEnLista(*principal, r->cmbCobrador, QStringLiteral("Cobrador Uno"));
                ASSERT_TRUE(activar(*principal));
                reescribir(r->cmbClienteCodigo->editor(), QStringLiteral("C2"));
                tecla(Qt::Key_Tab);
                alDialogo = [](QDialog &d) {
                    return dirigirDialogo(d, [](QDialog &d) {
                        auto &p = dynamic_cast<TfmDlgPendientePorContacto &>(d);
                        clicEnCelda(*p.gridPendientes, 0, 0);
                        clic(p.botones->button(QDialogButtonBox::Ok));
                    });
                };
                clic(r->sbInsertaFactura);
                alDialogo = nullptr;
                ASSERT_TRUE(activar(*principal));
                tecla(Qt::Key_F12);
                ASSERT_EQ(contar("SELECT COUNT(*) FROM RutasDeCobroDetalle"), 1);
                rutaGrabada = true;
            }
            auto *r = qobject_cast<TfmRutaDeCobro *>(abrir(215));
            ASSERT_TRUE(r);
            alDialogo = buscarPorNumero(QStringLiteral("8"));
            ASSERT_TRUE(activar(*principal));
            clic(r->dxBarMenu->widgetForAction(r->dxRecibirIngresos));
            esperar();
            alDialogo = nullptr;
            ASSERT_TRUE(r->ParaRecibos());
            w = r;
            g = r->gridDetalle;
            campo = QStringLiteral("Pendiente");
            tecleado = QString::fromLatin1(f.cifra ? f.cifra : enRuta[rutas++]);
        } else if (f.ventana == 209) {
            auto *a = qobject_cast<TfmVentanaDeAplicacion *>(abrir(209));
            ASSERT_TRUE(a);
            ASSERT_TRUE(activar(*principal));
            clic(a->cmbContactoCodigo->editor());
            teclear(QStringLiteral("C3"));
            tecla(Qt::Key_Tab);
            reescribir(a->txtMontoAPagar, QStringLiteral("500"));
            tecla(Qt::Key_Tab);
            elegirEnLista(*principal, a->cmbFormaDePago, QStringLiteral("Efectivo"));
            ASSERT_EQ(a->dxDetalle->filasLeidas(), 1);
            w = a;
            g = a->gridDetalle;
            campo = QStringLiteral("Aplicado");
            tecleado = QString::fromLatin1(f.cifra ? f.cifra : "200");
        } else {
            for (const Caso &c : casos)
                if (c.ventana == f.ventana) caso = &c;
            ASSERT_TRUE(caso);
            // "Borrar" takes a line: another stays to be saved.
            conLaCantidadAbierta(*caso, QString::fromLatin1(f.cifra ? f.cifra : "2"), w, g,
                                 QLatin1String(f.control) == u"sbBorrar" ? 2 : 1);
            if (HasFatalFailure()) return;
            campo = QStringLiteral("Cantidad");
        }
        ASSERT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        const int columna = g->lineas().indiceCampo(campo);
        if (!tecleado.isEmpty()) {
            ASSERT_TRUE(activar(*principal));
            clicEnCelda(*g, 0, columna);
            tecla(Qt::Key_A, Qt::ControlModifier);
            teclear(tecleado);
        }
        ASSERT_TRUE(celdaAbiertaEnfocada(*w));

        // The route's payment dialog: what it proposes noted, taken as it stands.
        QString propuesto;
        int dialogos = 0;
        alDialogo = [&propuesto, &dialogos](QDialog &d) {
            ++dialogos;
            if (!qobject_cast<TfmDlgPagoDinamico *>(&d)) return int(QDialog::Rejected);
            return dirigirDialogo(d, [&propuesto](QDialog &d) {
                auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
                propuesto = p.txtMontoAPagar->text();
                elegirEnLista(d, p.cmbFormaDePago, QStringLiteral("Efectivo"));
                clic(p.bbOK);
            });
        };
        // The quotation's question is a real box, answered No with a click.
        const bool duplicar = QLatin1String(f.control) == u"dxDuplicar";
        std::optional<CajasReales> reales;
        QStringList cajasVistas;
        QTimer responder;
        QObject::connect(&responder, &QTimer::timeout, [&cajasVistas] {
            if (auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                cajasVistas << caja->text();
                clic(caja->button(QMessageBox::No));
            }
        });
        if (duplicar) {
            reales.emplace();
            responder.start(10);
        }
        const int recibos = contar("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6");
        const int filas = g->lineas().filasLeidas();
        const std::optional<Dinero> grabado = caso ? cantidadGrabada(caso->tabla, caso->documento) : std::nullopt;
        if (porLetra) {
            tecla(f.letra, Qt::AltModifier);
            // The letter presses its button as a click shown.
            QTest::qWait(300);
            esperar();
        } else {
            auto *tdt = qobject_cast<TfmDatosTrn *>(w);
            ASSERT_TRUE(tdt);
            auto *item = w->findChild<QAction *>(QLatin1String(f.control));
            QWidget *control = item ? tdt->dxBarMenu->widgetForAction(item)
                                    : w->findChild<QAbstractButton *>(QLatin1String(f.control));
            ASSERT_TRUE(control && control->isVisible());
            clic(control);
            esperar();
        }
        responder.stop();
        reales.reset();
        alDialogo = nullptr;
        if (f.cifra) {
            // Said once, by the cell, and nothing ran or was saved. A figure that does not read stays
            // in its line as typed, and F12 at once is seen and refuses it the same way; a quantity
            // put back leaves the line as it was, which F12 then saves.
            const QString cifra = QString::fromLatin1(f.cifra);
            const bool noLeida = cifra.contains(u',');
            const QStringList rehusada{
                noLeida ? QStringLiteral("El valor \"%1\" no es válido para el campo %2.").arg(cifra, campo)
                        : QStringLiteral("La cantidad debe ser mayor que cero.")};
            for (int vez = 0; vez < (noLeida ? 2 : 1); ++vez) {
                SCOPED_TRACE(vez ? "F12" : "clic");
                if (vez) {
                    mensajes.mostrados.clear();
                    tecla(Qt::Key_F12);
                }
                EXPECT_EQ(mensajes.textos(), rehusada);
                EXPECT_EQ(dialogos, 0);
                EXPECT_EQ(g->lineas().editando(), noLeida);
                if (noLeida)
                    EXPECT_EQ(g->lineas().valor(columna).toString(), cifra);
                else
                    EXPECT_EQ(Dinero::desdeVariant(g->lineas().valorFila(0, columna)), Dinero(1));
                EXPECT_EQ(g->lineas().filasLeidas(), filas);
                EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6"), recibos);
                if (caso) EXPECT_EQ(cantidadGrabada(caso->tabla, caso->documento), grabado);
            }
            mensajes.mostrados.clear();
            if (noLeida) {
                mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
                principal->Area()->closeAllSubWindows();
                esperar();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                mensajes.respuestas.clear();
                continue;
            }
        }
        EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        EXPECT_EQ(cajasVistas, duplicar ? QStringList{QStringLiteral("Cancelar cambios?")} : QStringList{});
        if (f.ventana == 215) {
            EXPECT_EQ(propuesto, tecleado + QStringLiteral(".00"));
            EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6"), recibos + 1);
            EXPECT_EQ(importe("SELECT Monto FROM CxcTransacciones WHERE IdDocumento = 6 ORDER BY IdCxcTransaccion "
                              "DESC"),
                      Dinero(tecleado.toInt()));
        }
        // What the lines show now, which F12 saves.
        ASSERT_FALSE(g->lineas().editando());
        Dinero mostrado;
        for (int i = 0; i < g->lineas().filasLeidas(); ++i)
            mostrado += Dinero::desdeVariant(g->lineas().valorFila(i, columna));
        const std::optional<Dinero> antes = caso ? cantidadGrabada(caso->tabla, caso->documento) : std::nullopt;
        mensajes.mostrados.clear();
        // The sale's payment: the whole amount in cash. Any print preview is closed.
        alDialogo = [](QDialog &d) {
            if (!qobject_cast<TfmDlgPagoDinamico *>(&d)) return int(QDialog::Rejected);
            return dirigirDialogo(d, [](QDialog &d) {
                auto &p = dynamic_cast<TfmDlgPagoDinamico &>(d);
                reescribir(p.txtRecibido, p.txtMontoPendiente->text().remove(u','));
                clic(p.bbOK);
            });
        };
        mensajes.respuestas = {QMessageBox::No};
        // Back from a dialog the action showed, as the main window comes back when it closes.
        ASSERT_TRUE(activar(*principal));
        tecla(Qt::Key_F12);
        alDialogo = nullptr;
        mensajes.respuestas.clear();
        for (const QString &t : mensajes.textos())
            EXPECT_TRUE(t.startsWith(QStringLiteral("Se ha generado el crédito"))) << t.toStdString();
        if (f.ventana == 215) {
            EXPECT_EQ(importe("SELECT SUM(Pendiente) FROM RutasDeCobroDetalle"), mostrado);
        } else if (f.ventana == 209) {
            EXPECT_EQ(importe("SELECT SUM(D.Aplicado) FROM CxcTransaccionesDetalle D JOIN CxcTransacciones R ON "
                              "R.IdCompania = D.IdCompania AND R.IdSucursal = D.IdSucursal AND R.IdCxcTransaccion = "
                              "D.IdCxcTransaccion WHERE R.IdCliente = 'C3' AND R.IdDocumento = 6 AND "
                              "R.IdCxcTransaccion = (SELECT MAX(IdCxcTransaccion) FROM CxcTransacciones WHERE "
                              "IdCliente = 'C3' AND IdDocumento = 6)"),
                      mostrado);
            EXPECT_EQ(contar("SELECT COUNT(*) FROM CxcTransacciones WHERE IdDocumento = 6"), recibos + 1);
        } else {
            EXPECT_EQ(cantidadGrabada(caso->tabla, caso->documento).value_or(Dinero()) - antes.value_or(Dinero()),
                      mostrado);
        }
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes};
        principal->Area()->closeAllSubWindows();
        esperar();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
}
