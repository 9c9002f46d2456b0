// The invoice and point-of-sale window inside the main window, opened by the dispatcher and used
// with keys and clicks.
#include "TfmFacturacion.h"
#include "../core/ConVentanaPrincipal.h"
#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ConsultaInventario.h"
#include "EnlacesFacturacion.h"
#include "GrillaLineas.h"
#include "PaginasDeDatos.h"
#include "PieDeGrilla.h"
#include "TfmDlgBuscarProducto.h"
#include "TfmDlgDatosBox.h"
#include "TfmDlgDimensiones.h"
#include "TfmDlgFactores.h"
#include "TfmDlgHistorial.h"
#include "TfmDlgImportacion.h"
#include "TfmDlgPagares.h"
#include "TfmMain.h"
#include "VentanasFacturacion.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QHeaderView>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// What a handler answers while the guard of control.procesar() is alive.
const QString enProceso = QStringLiteral("En este momento ya se esta procesando una transacción.");

// Each test opens a window through the main window, works it with mouse and keys, and compares
// three things: the window's datasets, the work tables TransaccionesTemp and
// TransaccionesDetalleTemp, and the messages shown. Session settings and table rows are written
// before the window opens, since much of it is read while the window is built. Answers to
// questions and dialogs are queued before the click or key that raises them. The helpers process
// events after acting, because part of the window's work is queued.
class Facturacion : public ConVentanaPrincipal {
protected:
    // The document's name is set before the window exists; the title test depends on its accent.
    void antesDeEntrar() override {
        vm().ejecutar(QStringLiteral("UPDATE Documentos SET DocumentoNombre = :n WHERE IdDocumento = 4"),
                      {{"n", QStringLiteral("Facturación")}});
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
    }
    // The window of `id` as the dispatcher opens it.
    TfmFacturacion *abrir(int id = 206) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        // Null when no subwindow is active or the active one is of another class, which is also
        // what happens if the window has closed itself on opening.
        return marco ? qobject_cast<TfmFacturacion *>(marco->widget()) : nullptr;
    }
    // A null value reads as 0, so a missing counter and a counter at 0 look the same to the
    // callers.
    int valor(const QString &sql, const db::Parametros &p = {}) { return vm().valor(sql, p).toInt(); }
    // The counter of work ids. Opening a window or starting a new document moves it, unlike the
    // document's number below.
    int ultimoId() {
        return valor(QStringLiteral("SELECT IdTransaccion FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1"));
    }
    // The counter of document numbers. It has to stay where it is while documents are merely
    // opened and cancelled.
    int numero(int documento) {
        return valor(QStringLiteral(
                         "SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = :d"),
                     {{"d", documento}});
    }
    // 1 while a window works on this id, 0 once its document has been discarded.
    int cabeceras(int idTransaccion) {
        return valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesTemp WHERE IdTransaccion = :t"),
                     {{"t", idTransaccion}});
    }
    void clicEnBarra(TfmFacturacion *w, QAction *accion) {
        QTest::mouseClick(w->dxBarMenu->widgetForAction(accion), Qt::LeftButton);
        QCoreApplication::processEvents();
    }
    // The key goes to whichever widget has the focus, so a test must have put the focus somewhere
    // first, normally with enfocar.
    static void tecla(Qt::Key k, Qt::KeyboardModifiers mods = {}) {
        QTest::keyClick(QApplication::focusWidget(), k, mods);
        QCoreApplication::processEvents();
    }
    // The next modal dialog is shown and driven by `persona`; its result is how it closed.
    void comoPersona(std::function<void(QDialog &)> persona) {
        // The handler stays in place until another one replaces it, so one persona can answer
        // several dialogs in a row. What it captures by reference must live as long as that.
        alDialogo = [persona = std::move(persona)](QDialog &d) { return dirigirDialogo(d, persona); };
    }
    // A column name can't be a bound parameter, so it is put into the text; the id is bound as
    // usual.
    QString deTrabajo(const char *columna, int idTransaccion) {
        return vm()
            .valor(
                QStringLiteral("SELECT %1 FROM TransaccionesTemp WHERE IdTransaccion = :t").arg(QLatin1String(columna)),
                {{"t", idTransaccion}})
            .toString();
    }
    // A failed assertion here ends the helper and not the test. The check on the focus makes sure
    // that the keys typed next go to the box that was meant and not to the one that had the focus
    // before.
    void enfocar(QWidget *w) {
        // A list that dropped down may have left no window active.
        ASSERT_TRUE(activar(*principal));
        QTest::mouseClick(w, Qt::LeftButton);
        ASSERT_EQ(QApplication::focusWidget(), w);
    }
};
VELMAR_EN_AMBOS_MOTORES(Facturacion);

} // namespace

// Only a to z are raised, so the ó of "Facturación" stays small. QString::toUpper would turn it
// into Ó and break both texts.
TEST_P(Facturacion, ElTituloEsElDeLaAccionConSoloDeLaAALaZEnMayusculas) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("FACTURACIóN"));
    EXPECT_EQ(w->lblTitulo->text(), QStringLiteral("FACTURACIóN"));
    EXPECT_EQ(w->objectName(), QStringLiteral("fmFacturacion"));
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdDocumento")).toInt(), 4);
}

// The boxes are checked with the flags off and then on, in a new window each time. The cash
// register box stays closed in both passes.
TEST_P(Facturacion, LasBanderasDelRolAbrenFechaImpuestoVendedorTerminoYTipoCFYLaCajaNunca) {
    for (const bool conDerecho : {false, true}) {
        Sesion &s = tdm.Sesion;
        s.ModificaFecha = s.PuedeCambiarVendedorEnTransacciones = s.PuedeModificarTerminoEnTransacciones =
            s.PuedeCambiarTipoCF = conDerecho;
        TfmFacturacion *w = abrir();
        ASSERT_TRUE(w);
        for (QWidget *caja : std::initializer_list<QWidget *>{w->dxFecha, w->dxPctImpuesto, w->cmbVendedor,
                                                              w->cmbTermino, w->cmbTipoCF})
            EXPECT_EQ(caja->isEnabled(), conDerecho) << caja->objectName().toStdString() << " " << conDerecho;
        EXPECT_FALSE(w->cmbCaja->isEnabled());
        // The window has to be gone before the next pass. Otherwise opening 206 again would bring
        // back this one, built with the old flags.
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// Cancelling in the point of sale removes its own work header and starts another, while the
// invoice's header stays untouched.
TEST_P(Facturacion, FacturaYPuntoDeVentaAbiertosTienenCadaUnoSusFilasDeTrabajo) {
    TfmFacturacion *factura = abrir(206);
    TfmFacturacion *venta = abrir(218);
    ASSERT_TRUE(factura && venta);
    EXPECT_NE(factura->FIdTransaccion, venta->FIdTransaccion);
    EXPECT_EQ(venta->qrDatos->valor(QStringLiteral("IdDocumento")).toInt(), 27);
    EXPECT_EQ(venta->objectName(), QStringLiteral("fmPuntoDeVenta"));
    // Kept apart because cancelling gives the window a new id; the old one is needed to see that
    // its header is gone.
    const int deVenta = venta->FIdTransaccion;
    clicEnBarra(venta, venta->dxCancelar);
    EXPECT_EQ(cabeceras(deVenta), 0);
    EXPECT_EQ(cabeceras(venta->FIdTransaccion), 1);
    EXPECT_EQ(cabeceras(factura->FIdTransaccion), 1);
}

TEST_P(Facturacion, DosFacturasCanceladasGastanDosIdsYNingunNumero) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    const int id = ultimoId(), antes = numero(4);
    EXPECT_EQ(w->FIdTransaccion, id);
    // With the window opened on id n, the two cancels leave it on n + 2. The document's number has
    // not moved, and of the three work headers one is left.
    for (int i = 0; i < 2; ++i)
        clicEnBarra(w, w->dxCancelar);
    EXPECT_EQ(ultimoId(), id + 2);
    EXPECT_EQ(w->FIdTransaccion, id + 2);
    EXPECT_EQ(numero(4), antes);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesTemp")), 1);
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// "No" must change nothing, neither id nor header. "Yes" removes header and lines together and
// moves the window to a new id.
TEST_P(Facturacion, CancelarConLineasPreguntaYNoDejaElDocumento) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    const int id = w->FIdTransaccion;
    // The line is written straight into the work table, so the window doesn't know it yet.
    // AbrirLineas reads the table again; without it the window would see no lines and cancel
    // without asking.
    vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, IdProducto) VALUES (1, 1, 4, :t, 1, 'P1')"),
                  {{"t", id}});
    w->AbrirLineas();
    mensajes.respuestas.push_back(QMessageBox::No);
    clicEnBarra(w, w->dxCancelar);
    EXPECT_EQ(mensajes.textos(), QStringList{"Cancelar este documento?"});
    EXPECT_EQ(w->FIdTransaccion, id);
    EXPECT_EQ(cabeceras(id), 1);
    mensajes.respuestas.push_back(QMessageBox::Yes);
    clicEnBarra(w, w->dxCancelar);
    EXPECT_EQ(cabeceras(id), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesDetalleTemp")), 0);
    EXPECT_NE(w->FIdTransaccion, id);
}

TEST_P(Facturacion, F12YF2LleganALaVentanaDesdeUnaCajaYDesdeLaCeldaDeLaGrilla) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    vm().ejecutar(
        QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                       "IdTransaccion, IdTransaccionDetalle, IdProducto, ProductoNombre) VALUES (1, 1, 4, :t, "
                       "1, 'P1', 'Uno')"),
        {{"t", w->FIdTransaccion}});
    w->AbrirLineas();
    // While a save runs, the keys reach the window's handlers, which refuse.
    auto guardia = w->control.procesar();
    const int columna = w->qrDetalle->indiceCampo(QStringLiteral("ProductoNombre"));
    for (const Qt::Key k : {Qt::Key_F12, Qt::Key_F2}) {
        enfocar(w->txtContactoNombre->editor());
        tecla(k);
        escribirEnCelda(*w->gridLineas, 0, columna, QStringLiteral("x"));
        // Proves that the cell is being edited: its editor is a child of the grid's viewport. The
        // key then has to travel from that editor up to the window.
        ASSERT_EQ(QApplication::focusWidget()->parentWidget(), w->gridLineas->viewport()) << "no cell editor";
        tecla(k);
        // Esc drops what was typed in the cell.
        tecla(Qt::Key_Escape);
    }
    // Two keys from two places each, a box and a cell, give four refusals.
    EXPECT_EQ(mensajes.textos(), QStringList(4, enProceso));
}

TEST_P(Facturacion, EnterPasaAlSiguienteControlMenosEnElComentarioQueCreceMientrasTieneElFoco) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->txtContactoNombre->editor());
    // The comment box is 30 high at rest and 80 while it has the focus. EnterComoTab follows the
    // same rhythm: off inside the box, so that Enter starts a new line there, and on again once it
    // is left.
    EXPECT_EQ(w->dxComentario->height(), 30);
    enfocar(w->dxComentario);
    EXPECT_EQ(w->dxComentario->height(), 80);
    EXPECT_FALSE(w->EnterComoTab);
    tecla(Qt::Key_Return);
    EXPECT_EQ(QApplication::focusWidget(), w->dxComentario);
    enfocar(w->dxReferencia);
    EXPECT_EQ(w->dxComentario->height(), 30);
    EXPECT_TRUE(w->EnterComoTab);
}

// Each label is a shortcut to the window behind its action. With the action disabled the click
// must be refused, and at the end the invoice is still the one subwindow open.
TEST_P(Facturacion, LasEtiquetasSinElDerechoDicenAccesoNegado) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    const std::pair<const char *, const char *> etiquetas[] = {
        {"País:", "acSisPais"},       {"Provincia:", "acSisEstado"},
        {"Ciudad:", "acSisCiudad"},   {"Sector:", "acSisZip"},
        {"Término:", "acSisTermino"}, {"Vendedor:", "acVentVendedor"},
        {"Moneda:", "acSisMoneda"},   {"Entrega en:", "acSisTiemposDeEntrega"},
        {"Lote:", "acSisTLote"},      {"Cliente:", "acVentCliente"}};
    for (const auto &[texto, accion] : etiquetas) {
        principal->Accion(QString::fromLatin1(accion))->setEnabled(false);
        QLabel *etiqueta = nullptr;
        // The labels are found by the text the user reads, so a changed caption makes the
        // assertion below fail with that text.
        for (QLabel *l : w->findChildren<QLabel *>())
            if (l->text() == QString::fromUtf8(texto)) etiqueta = l;
        ASSERT_TRUE(etiqueta) << texto;
        // Back to the first page each time, so that the labels placed on it can be clicked.
        w->pcContacto->setCurrentIndex(0);
        mensajes.mostrados.clear();
        QTest::mouseClick(etiqueta, Qt::LeftButton);
        EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."}) << texto;
    }
    mensajes.mostrados.clear();
    enfocar(w->dxReferencia);
    // Ctrl+D takes the same way as the "Cliente:" label, whose action was disabled in the last
    // pass of the loop.
    tecla(Qt::Key_D, Qt::ControlModifier);
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
    EXPECT_EQ(principal->Area()->subWindowList().size(), 1);
}

TEST_P(Facturacion, ClienteConDerechoAbreLaVentanaDeClientesParaAgregar) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // A code left from an earlier visit. It must be emptied before the customers window opens,
    // because the invoice takes whatever it finds here when it becomes active again.
    principal->CodigoContacto = QStringLiteral("viejo");
    enfocar(w->dxReferencia);
    tecla(Qt::Key_D, Qt::ControlModifier);
    EXPECT_TRUE(mensajes.textos().isEmpty());
    EXPECT_TRUE(principal->CodigoContacto.isEmpty());
    EXPECT_EQ(principal->Area()->subWindowList().size(), 2);
}

// The right is withdrawn while the window is open in the background. Coming back to it must show
// the refusal, close the window and discard its work header.
TEST_P(Facturacion, AlActivarseSinElDerechoDiceAccesoNegadoYSeCierra) {
    TfmFacturacion *w = abrir(206);
    ASSERT_TRUE(w);
    const int id = w->FIdTransaccion;
    // Opening the point of sale puts the invoice in the background, so that AbrirVentana(206)
    // below activates it again.
    ASSERT_TRUE(abrir(218));
    principal->Accion(QStringLiteral("acVentFacturacion"))->setEnabled(false);
    principal->AbrirVentana(206);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso negado."});
    EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("TfmFacturacion")), 0);
    EXPECT_EQ(cabeceras(id), 0);
}

TEST_P(Facturacion, ElClienteBloqueadoNoSeBuscaPorNombre) {
    // Set before opening, as the code box is already disabled when the window appears. The name
    // button stays clickable and answers with its own text, "Acceso bloqueado.".
    tdm.Sesion.BloquearCliente = true;
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->cmbContactoCodigo->isEnabled());
    QTest::mouseClick(w->sbBuscarNombre, Qt::LeftButton);
    EXPECT_EQ(mensajes.textos(), QStringList{"Acceso bloqueado."});
}

TEST_P(Facturacion, ElHistorialOcultaTotalDescuentoEImpuesto) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    QStringList ocultas;
    // The columns are read from the dialog as it is about to be shown; rejecting it at once is
    // enough for the test.
    alDialogo = [&](QDialog &d) {
        auto *h = qobject_cast<TfmDlgHistorial *>(&d);
        if (h)
            for (int c = 0; c < h->gridDatos->columnCount(); ++c)
                if (h->gridDatos->isColumnHidden(c)) ocultas << h->gridDatos->headerItem()->text(c);
        return int(QDialog::Rejected);
    };
    QTest::mouseClick(w->sbHistorial, Qt::LeftButton);
    EXPECT_EQ(ocultas, (QStringList{"Descuento", "Impuesto", "Total"}));
}

// The code comes back through principal->CodigoContacto, as if the customers window had left it
// there. The invoice takes it when activated, puts it in header and box, and empties it so that it
// isn't taken twice.
TEST_P(Facturacion, ElCodigoQueDevuelveLaVentanaDeClientesEntraAlActivarse) {
    TfmFacturacion *w = abrir(206);
    ASSERT_TRUE(w);
    // The focus is left in the code box, so that finding it in the name box at the end shows that
    // the window moved it on.
    enfocar(w->cmbContactoCodigo->editor());
    ASSERT_TRUE(abrir(218));
    principal->CodigoContacto = QStringLiteral("C7");
    principal->AbrirVentana(206);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("C7"));
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C7"));
    EXPECT_TRUE(principal->CodigoContacto.isEmpty());
    EXPECT_EQ(QApplication::focusWidget(), w->txtContactoNombre->editor())
        << QApplication::focusWidget()->objectName().toStdString();
}

// The focus goes back to the reference box before each key, or the grid would still have it from
// the key before and the check would prove nothing.
TEST_P(Facturacion, LasTeclasDeProductoLlevanALaGrillaYElBotonCambiaDeDireccionAContactos) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    for (const Qt::Key k : {Qt::Key_O, Qt::Key_P, Qt::Key_E}) {
        enfocar(w->dxReferencia);
        tecla(k, Qt::ControlModifier);
        EXPECT_EQ(QApplication::focusWidget(), w->gridLineas) << k;
    }
    EXPECT_EQ(w->pcContacto->tabText(w->pcContacto->currentIndex()), QStringLiteral("Dirección"));
    QTest::mouseClick(w->sbDireccion, Qt::LeftButton);
    EXPECT_EQ(w->pcContacto->tabText(w->pcContacto->currentIndex()), QStringLiteral("Contactos"));
    QTest::mouseClick(w->sbDireccion, Qt::LeftButton);
    EXPECT_EQ(w->pcContacto->tabText(w->pcContacto->currentIndex()), QStringLiteral("Dirección"));
}

TEST_P(Facturacion, PorLoteImprimeLosDocumentosDeLaVentana) {
    std::vector<int> pedidos;
    // The hook is shared by the whole program and this lambda points to a local vector, so it is
    // taken out again before the test ends.
    enlacesFacturacion().ImpresionPorLote = [&](QWidget *, int documento) { pedidos.push_back(documento); };
    for (const int id : {206, 218}) {
        TfmFacturacion *w = abrir(id);
        ASSERT_TRUE(w);
        clicEnBarra(w, w->dxImprimirPorLote);
    }
    enlacesFacturacion().ImpresionPorLote = nullptr;
    // Each window passes its own kind of document, 4 for the invoice and 27 for the point of sale.
    EXPECT_EQ(pedidos, (std::vector<int>{4, 27}));
}

TEST_P(Facturacion, LaPlantillaEsLaDeLaSucursalYLaVentanaCuandoExiste) {
    tdm.Sesion.SucursalNC = QStringLiteral("SD");
    QDir(programa.path()).mkpath(QStringLiteral("Documentos"));
    // The name is made of the branch's code, the window's object name and a fixed ending. This one
    // matches the point of sale, so the invoice must find no template.
    const QString ruta = programa.filePath(QStringLiteral("Documentos/SD_fmPuntoDeVenta_ppRTrans.rtm"));
    QFile archivo(ruta);
    ASSERT_TRUE(archivo.open(QIODevice::WriteOnly));
    // The file is left empty: the check is about which path is chosen, not about what the template
    // contains.
    archivo.close();
    TfmFacturacion *factura = abrir(206);
    TfmFacturacion *venta = abrir(218);
    ASSERT_TRUE(factura && venta);
    EXPECT_TRUE(factura->FPlantilla.isEmpty());
    EXPECT_EQ(QFileInfo(venta->FPlantilla), QFileInfo(ruta));
    // With true the template is passed over although the file is there.
    EXPECT_TRUE(venta->CargarPlantilla(true).isEmpty());
}

TEST_P(Facturacion, PlanTelefonoYSerialSoloConPlanesYPrecioYDescuentoSoloConSuDerecho) {
    for (const bool conDerecho : {false, true}) {
        Sesion &s = tdm.Sesion;
        s.ConPlanes = s.PuedeModificarPrecio = s.PuedeModificarDescuento = conDerecho;
        TfmFacturacion *w = abrir();
        ASSERT_TRUE(w);
        for (const char *campo : {"IdPlan", "Telefono", "Serial"})
            EXPECT_EQ(w->gridLineas->isColumnHidden(w->qrDetalle->indiceCampo(QLatin1String(campo))), !conDerecho)
                << campo;
        // The model gives edit flags for existing cells only, so the grid needs a row before they
        // can be asked for.
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdProducto) VALUES (1, 1, 4, :t, 1, 'P1')"),
                      {{"t", w->FIdTransaccion}});
        w->AbrirLineas();
        for (const char *campo : {"Valor", "pctDescuento"}) {
            const int columna = w->qrDetalle->indiceCampo(QLatin1String(campo));
            const QModelIndex indice = w->gridLineas->model()->index(0, columna);
            EXPECT_EQ(bool(w->gridLineas->model()->flags(indice) & Qt::ItemIsEditable), conDerecho) << campo;
        }
        // The amounts the line computes are never typed, whatever the role.
        for (const char *campo : {"Descuento", "Impuesto", "Total"}) {
            const int columna = w->qrDetalle->indiceCampo(QLatin1String(campo));
            const QModelIndex indice = w->gridLineas->model()->index(0, columna);
            EXPECT_FALSE(w->gridLineas->model()->flags(indice) & Qt::ItemIsEditable) << campo;
        }
        // There is a line by now, and closing the window asks about it like cancelling does.
        mensajes.respuestas.push_back(QMessageBox::Yes);
        w->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

TEST_P(Facturacion, PagaresSoloConUnTerminoDeDosCuotasOMas) {
    vm().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, Cuotas, Orden) VALUES "
                                 "(1, 'CT', 'Contado', 0, 1), (1, 'CU', 'Cuotas', 3, 2)"));
    tdm.Sesion.PuedeModificarTerminoEnTransacciones = true;
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->dxPagares->isEnabled());
    // Without a suitable term the action is greyed out but stays on the bar.
    EXPECT_TRUE(w->dxBarMenu->actions().contains(w->dxPagares));
    ASSERT_EQ(w->cmbTermino->count(), 2);
    // The list follows the Orden column: 'Contado' has 1 and 'Cuotas' 2.
    EXPECT_EQ(w->cmbTermino->itemText(0), QStringLiteral("Contado"));
    // The user drops the list down, moves to a term and takes it with Enter.
    auto elegir = [w](std::initializer_list<Qt::Key> teclas) {
        QTest::mouseClick(w->cmbTermino, Qt::LeftButton);
        ASSERT_TRUE(w->cmbTermino->view()->isVisible());
        for (const Qt::Key k : teclas)
            pulsar(k);
        pulsar(Qt::Key_Return);
        QCoreApplication::processEvents();
    };
    // Two Downs reach the second row whether or not a row was current when the list dropped.
    elegir({Qt::Key_Down, Qt::Key_Down});
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdTermino")).toString(), QStringLiteral("CU"));
    EXPECT_TRUE(w->dxPagares->isEnabled());
    elegir({Qt::Key_Up});
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdTermino")).toString(), QStringLiteral("CT"));
    EXPECT_FALSE(w->dxPagares->isEnabled());
}

// The branch's term has instalments: each new invoice starts with "Pagares" open.
TEST_P(Facturacion, PagaresSigueElTerminoDeCadaFacturaNueva) {
    vm().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, Cuotas, Orden) VALUES "
                                 "(1, 'CT', 'Contado', 0, 1), (1, 'CU', 'Cuotas', 3, 2)"));
    // This is the branch's term and not a choice of the user, so "Pagares" has to be set when the
    // document is created and not just when the box changes.
    tdm.Sesion.IdTerminoDeVenta = QStringLiteral("CU");
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdTermino")).toString(), QStringLiteral("CU")) << i;
        EXPECT_TRUE(w->dxPagares->isEnabled()) << i;
        // Cancelling starts the next invoice in the same window; the second pass checks that one.
        // The cancel after it is there to show that none of this raises a message.
        clicEnBarra(w, w->dxCancelar);
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(Facturacion, ElLoteElegidoVaAlDocumento) {
    vm().ejecutar(QStringLiteral("INSERT INTO TLotes (IdCompania, TLote, Fecha, Referencia) VALUES (1, 12, :f, 'L')"),
                  {{"f", tdm.FechaServidor()}});
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // OK is clicked without choosing a row; the table holds a single lot, number 12.
    alDialogo = [](QDialog &d) {
        d.findChild<QPushButton *>(QStringLiteral("bbOK"))->click();
        return d.result();
    };
    QTest::mouseClick(w->sbTLote, Qt::LeftButton);
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("TLote")).toInt(), 12);
    EXPECT_EQ(w->dxTLote->text(), QStringLiteral("12"));
}

TEST_P(Facturacion, AlDejarElNombreSinCodigoSeBuscaPorNombreYSinEleccionSeVaciaElCliente) {
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                 "'Acme'), (1, 'C2', 'Beta')"));
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    QString buscado;
    bool aceptar = true;
    // The handler reads aceptar by reference, so the same one takes the search at first and
    // cancels it later on.
    alDialogo = [&](QDialog &d) {
        buscado = d.findChild<QLineEdit *>(QStringLiteral("txtBuscar"))->text();
        d.findChild<QPushButton *>(QString::fromLatin1(aceptar ? "bbOK" : "bbCancel"))->click();
        return d.result();
    };
    enfocar(w->txtContactoNombre->editor());
    teclear(QStringLiteral("Be"));
    pulsar(Qt::Key_Tab);
    // The text typed in the name box arrives in the search as it is, and "Be" leads to 'Beta',
    // customer C2.
    EXPECT_EQ(buscado, QStringLiteral("Be"));
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("C2"));
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C2"));

    // With a code, leaving the name searches nothing; the code's button searches by code.
    buscado.clear();
    enfocar(w->txtContactoNombre->editor());
    pulsar(Qt::Key_Tab);
    EXPECT_TRUE(buscado.isEmpty());
    aceptar = false;
    QTest::mouseClick(w->sbBuscarCodigo, Qt::LeftButton);
    EXPECT_EQ(buscado, QStringLiteral("C2"));
    // Cancelling the search clears the whole customer, although C2 was a good one. The fields go
    // back to null and not to an empty text.
    for (const char *campo : {"IdContacto", "ContactoNombre", "ContactoDireccion", "ContactoTelefono1"})
        EXPECT_TRUE(w->qrDatos->valor(QLatin1String(campo)).isNull()) << campo;
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("PctRetencionImpuesto")).toInt(), 0);
}

// A point of sale without its cash register can't open a shift. The window closes itself as it
// becomes active and leaves no work header behind.
TEST_P(Facturacion, ElPuntoDeVentaSinTurnoSeCierraAlActivarse) {
    tdm.Sesion.EsPuntoDeVenta = true;
    tdm.CajaF.clear();
    abrir(218);
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(mensajes.textos(), QStringList{"No se ha abierto el turno.\r\n\r\nPara abrir el turno debe, antes, "
                                             "asociar la caja a esta PC."});
    EXPECT_EQ(principal->VentanaAbierta(QStringLiteral("TfmPuntoDeVenta")), 0);
    EXPECT_EQ(valor(QStringLiteral("SELECT COUNT(*) FROM TransaccionesTemp")), 0);
}

namespace {
// A null term or currency is stored as NULL, for the tests on defaults. The first and third
// contact names are filled and the second is not, so the list of contacts must have two entries
// without a gap.
void clienteDePrueba(db::Conexion &c, const char *codigo, const char *termino, bool conImpuesto,
                     const char *moneda = nullptr) {
    c.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, ConImpuesto, "
                              "IdMoneda, Direccion, ContactoNombre, ContactoNombre3) VALUES (1, :c, :n, :t, :i, :m, "
                              "'Calle 1', 'Ana', 'Luis')"),
               {{"c", QString::fromLatin1(codigo)},
                {"n", QStringLiteral("Cliente ") + QString::fromLatin1(codigo)},
                {"t", termino ? QVariant(QString::fromLatin1(termino)) : QVariant()},
                {"i", conImpuesto ? 1 : 0},
                {"m", moneda ? QVariant(QString::fromLatin1(moneda)) : QVariant()}});
}
} // namespace

TEST_P(Facturacion, ElClienteTecleadoSeCargaAlSalirConSuTerminoOContadoYSuImpuesto) {
    vm().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, Orden) VALUES (1, "
                                 "'T30', '30 días', 1), (1, 'Contado', 'Contado', 0)"));
    // C1 has a term and pays tax; C2 has neither. So C2 must bring 'Contado' and 0 per cent, and
    // nothing of C1 may remain in the header.
    clienteDePrueba(vm(), "C1", "T30", true);
    clienteDePrueba(vm(), "C2", nullptr, false);
    tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    struct Caso {
        const char *codigo, *termino;
        int impuesto;
    };
    for (const Caso &c : {Caso{"C1", "T30", 18}, Caso{"C2", "Contado", 0}}) {
        enfocar(w->cmbContactoCodigo->editor());
        // Ctrl+A selects the code of the pass before, so that the new one replaces it instead of
        // being added to its end.
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(QString::fromLatin1(c.codigo));
        pulsar(Qt::Key_Tab);
        EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Cliente ") + QString::fromLatin1(c.codigo));
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdTermino")).toString(), QString::fromLatin1(c.termino));
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("pctImpuesto")).value<Dinero>(), Dinero::desdeDouble(c.impuesto));
        EXPECT_EQ(w->dxDireccion->text(), QStringLiteral("Calle 1"));
        EXPECT_EQ(w->cmbContactoAtt->count(), 2);
        // Posted at once to the work header.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdContacto FROM TransaccionesTemp WHERE IdTransaccion = :t"),
                             {{"t", w->FIdTransaccion}})
                      .toString(),
                  QString::fromLatin1(c.codigo));
    }
    // Leaving the box without typing loads nothing again.
    vm().ejecutar(QStringLiteral("UPDATE Clientes SET ClienteNombre = 'Otro' WHERE IdCliente = 'C2'"));
    enfocar(w->cmbContactoCodigo->editor());
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Cliente C2"));
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(Facturacion, UnCodigoSinClienteAbreLaBusquedaConLoTecleado) {
    clienteDePrueba(vm(), "C1", nullptr, true);
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    QString buscado;
    alDialogo = [&](QDialog &d) {
        buscado = d.findChild<QLineEdit *>(QStringLiteral("txtBuscar"))->text();
        d.findChild<QPushButton *>(QStringLiteral("bbCancel"))->click();
        return d.result();
    };
    enfocar(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("ZZ"));
    // Tab takes the code; as no customer has it, the search opens with "ZZ" already typed.
    // Cancelled, it leaves the customer null.
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(buscado, QStringLiteral("ZZ"));
    EXPECT_TRUE(w->qrDatos->valor(QStringLiteral("IdContacto")).isNull());
}

TEST_P(Facturacion, ElAvisoDeVencimientoSaleDesdeDosDiasNoConUno) {
    const QDate hoy = tdm.FechaServidor();
    int id = 0;
    // Two customers with one open document each, one day and two days overdue. The limit lies
    // between them.
    for (const auto &[codigo, dias] : {std::pair{"V1", 1}, std::pair{"V2", 2}}) {
        clienteDePrueba(vm(), codigo, nullptr, true);
        vm().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Monto, "
                                     "TotalDebito, TotalCredito, TotalPagado) VALUES (1, 1, :id, 4, :c, :id, :f, :v, "
                                     "'RD', 100, 0, 0, 0)"),
                      {{"id", ++id},
                       {"c", QString::fromLatin1(codigo)},
                       {"f", QDateTime(hoy.addDays(-40), QTime(0, 0))},
                       {"v", QDateTime(hoy.addDays(-dias), QTime(0, 0))}});
    }
    tdm.Sesion.NotificarVencimientoEnTransacciones = true;
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    for (const char *codigo : {"V1", "V2"}) {
        enfocar(w->cmbContactoCodigo->editor());
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(QString::fromLatin1(codigo));
        pulsar(Qt::Key_Tab);
    }
    // Both codes were taken, yet one message came: V1 raised none. The second customer's warning
    // is only a notice, and V2 stays in the header.
    EXPECT_EQ(mensajes.textos(), QStringList{"Este cliente tiene documento(s) vencido(s) por 2 día(s)."});
    EXPECT_EQ(mensajes.mostrados.back().botones, QMessageBox::Abort);
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("V2"));
}

TEST_P(Facturacion, UnClienteConCotizacionesPendientesPreguntaSiImportarlas) {
    clienteDePrueba(vm(), "C1", nullptr, true);
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Fecha, "
                                 "IdContacto, Status) VALUES (1, 1, 16, 1, :f, 'C1', 'A')"),
                  {{"f", QDateTime(tdm.FechaServidor(), QTime(9, 0))}});
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // "No" leaves the quotation alone, so no dialog follows and the question is the single
    // message.
    mensajes.respuestas.push_back(QMessageBox::No);
    enfocar(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].texto,
              QStringLiteral("Este cliente tiene cotizaciones pendientes.\r\n\r\nDesea importar a esta transacción?"));
    EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Yes | QMessageBox::No);
}

TEST_P(Facturacion, ElClientePredeterminadoEntraEnCadaFacturaNueva) {
    clienteDePrueba(vm(), "C9", nullptr, true);
    // The default customer has a pending quotation too. Unlike a typed code, the default must not
    // raise the question: the list of messages is empty at the end.
    vm().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, Fecha, "
                                 "IdContacto, Status) VALUES (1, 1, 16, 1, :f, 'C9', 'A')"),
                  {{"f", QDateTime(tdm.FechaServidor(), QTime(9, 0))}});
    tdm.Sesion.IdCliente = QStringLiteral("C9");
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    for (int i = 0; i < 2; ++i) {
        EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C9"));
        EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Cliente C9"));
        // Starts the next invoice; the second pass checks that the default customer enters it as
        // well.
        clicEnBarra(w, w->dxCancelar);
    }
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

TEST_P(Facturacion, CambiarLaMonedaPoneLaTasaComoLaVeElUsuario) {
    vm().ejecutar(
        QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', "
                       "'Dólar', 0.02)"));
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // The label shows how many units of the local currency one of the document's currency is
    // worth, so the stored rate is inverted: 1 / 1 gives 1.00, and for US 1 / 0.02 gives 50.00.
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("1.00 x 1"));
    const int us = w->cmbMoneda->findText(QStringLiteral("Dólar"));
    const int actual = w->cmbMoneda->currentIndex();
    ASSERT_GE(us, 0);
    QTest::mouseClick(w->cmbMoneda, Qt::LeftButton);
    ASSERT_TRUE(w->cmbMoneda->view()->isVisible());
    // Walks from the current row to the dollar one step at a time, up or down, so the test doesn't
    // depend on how the currencies are sorted.
    for (int i = actual; i != us; i += us > actual ? 1 : -1)
        pulsar(us > actual ? Qt::Key_Down : Qt::Key_Up);
    pulsar(Qt::Key_Return);
    pulsar(Qt::Key_Tab);
    EXPECT_EQ(w->lblTasa->text(), QStringLiteral("50.00 x 1"));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdMoneda FROM TransaccionesTemp WHERE IdTransaccion = :t"),
                         {{"t", w->FIdTransaccion}})
                  .toString(),
              QStringLiteral("US"));
}

TEST_P(Facturacion, ElTipoCatorceConClienteConImpuestoAvisaSinCambiarNada) {
    clienteDePrueba(vm(), "C1", nullptr, true);
    clienteDePrueba(vm(), "C2", nullptr, false);
    vm().ejecutar(QStringLiteral("DELETE FROM ncf_TiposCF WHERE IdCompania = 1"));
    vm().ejecutar(QStringLiteral("INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', 'Crédito "
                                 "Fiscal'), (1, '14', 'Régimen Especial'), (1, '03', 'Nota')"));
    tdm.Sesion.PuedeCambiarTipoCF = true;
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    // Three types are in the table and two are offered: '03' is left out of the list.
    ASSERT_EQ(w->cmbTipoCF->count(), 2);
    EXPECT_EQ(w->cmbTipoCF->itemText(1), QStringLiteral("14 - Régimen Especial"));
    // C2, without tax, takes type 14 in silence. C1, with tax, gets the warning, and type,
    // customer and tax flag must stay as they are after it.
    for (const char *codigo : {"C2", "C1"}) {
        enfocar(w->cmbContactoCodigo->editor());
        tecla(Qt::Key_A, Qt::ControlModifier);
        teclear(QString::fromLatin1(codigo));
        pulsar(Qt::Key_Tab);
        QTest::mouseClick(w->cmbTipoCF, Qt::LeftButton);
        ASSERT_TRUE(w->cmbTipoCF->view()->isVisible());
        // End goes to the last entry, which is type 14.
        pulsar(Qt::Key_End);
        pulsar(Qt::Key_Return);
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("TipoCF")).toString(), QStringLiteral("14"));
        EXPECT_EQ(w->cmbContactoCodigo->texto(), QString::fromLatin1(codigo));
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("ContactoConImpuesto")).toInt(), codigo[1] == '1' ? 1 : 0);
    }
    ASSERT_EQ(mensajes.textos().size(), 1);
    EXPECT_TRUE(mensajes.textos()[0].startsWith(
        QStringLiteral("Este cliente tiene activado el cálculo de impuesto, confirme esta \r\ninformación")));
}

namespace {
// The inventory query as the invoice sees it: a customer and two products picked.
class ConsultaDePrueba : public ConsultaInventario {
public:
    QString cliente() const override { return QStringLiteral("C1"); }
    std::vector<ProductoElegido> elegidos() const override {
        // The figures differ from the product's own: 2.7 is not whole, and 100 is not P1's list
        // price of 10. So the test can tell what the line does with the quantity and whose price
        // it takes.
        return {{QStringLiteral("P1"), 2.7, Dinero::desdeDouble(100)},
                {QStringLiteral("P2"), 1, Dinero::desdeDouble(5)}};
    }
    // Counts the calls, since the window must empty the query once and no more after taking its
    // products.
    void limpiar() override { ++limpiezas; }
    int limpiezas = 0;
};
} // namespace

namespace {
// P1 sells at 10.00 with tax, P2 at 5.00 without; P3 is inactive.
void productosDePrueba(db::Conexion &c, const QString &almacen) {
    c.ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, "
                              "'Unidad', 1)"));
    c.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, UPCCode, IdMoneda, "
                              "IdMonedaDeCompra, Precio, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, "
                              "IdProductoUnidadDeVenta) VALUES (1, 'P1', 'Nevera', '7501234', 'RD', 'RD', 10, 4, 1, "
                              "0, 1, 'Unidad'), (1, 'P2', 'Tornillo', NULL, 'RD', 'RD', 5, 1, 0, 0, 1, 'Unidad'), (1, "
                              "'P3', 'Viejo', NULL, 'RD', 'RD', 7, 0, 0, 0, 0, 'Unidad')"));
    // Unit and stock are given to the products in the table at this moment. A test that adds its
    // own products before calling this gets them covered too; those added later need their own
    // rows.
    c.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
                              "SELECT 1, IdProducto, 'Unidad', 1 FROM Productos"));
    c.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                              "SELECT 1, :a, IdProducto, 100 FROM Productos"),
               {{"a", almacen}});
}
} // namespace

TEST_P(Facturacion, LosProductosDeLaConsultaDeInventarioEntranAlActivarseAunqueHayaQueCancelarElDocumento) {
    clienteDePrueba(vm(), "C1", nullptr, true);
    // The warehouse is set before the products, because their stock is written for it.
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    productosDePrueba(vm(), tdm.Sesion.IdAlmacen);
    auto consulta = std::make_shared<ConsultaDePrueba>();
    consultaInventarioAbierta() = consulta;
    TfmFacturacion *w = abrir(206);
    ASSERT_TRUE(w);
    const int antes = w->FIdTransaccion;
    // P9 stands for work in progress: with a line on the document, bringing in the query's
    // products first asks whether to cancel it.
    vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, IdProducto) VALUES (1, 1, 4, :t, 1, 'P9')"),
                  {{"t", antes}});
    w->AbrirLineas();
    ASSERT_TRUE(abrir(218));
    // The flag says that picked products are waiting. The invoice looks at it when it becomes
    // active, so it is set while the point of sale is in front.
    tdm.ProductosSeleccionados = true;
    mensajes.respuestas.push_back(QMessageBox::Yes);
    principal->AbrirVentana(206);
    QCoreApplication::processEvents();
    consultaInventarioAbierta().reset();
    EXPECT_EQ(mensajes.textos(), QStringList{"Cancelar este documento?"});
    EXPECT_NE(w->FIdTransaccion, antes);
    EXPECT_EQ(w->cmbContactoCodigo->texto(), QStringLiteral("C1"));
    EXPECT_EQ(w->txtContactoNombre->texto(), QStringLiteral("Cliente C1"));
    QStringList lineas;
    for (QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdTransaccionDetalle, IdProducto, Cantidad, Valor FROM "
                                                    "TransaccionesDetalleTemp WHERE IdTransaccion = :t ORDER BY 1"),
                                     {{"t", w->FIdTransaccion}});
         q.next();)
        lineas << QStringLiteral("%1 %2 %3 %4")
                      .arg(q.value(0).toInt())
                      .arg(q.value(1).toString())
                      .arg(Dinero::desdeVariant(q.value(2)).aTexto(0))
                      .arg(Dinero::desdeVariant(q.value(3)).aTexto(2));
    // The quantity 2.7 enters as 2, cut and not rounded, and the prices are the ones picked in the
    // query. The old line P9 is gone and the numbering starts at 1.
    EXPECT_EQ(lineas, (QStringList{"1 P1 2 100.00", "2 P2 1 5.00"}));
    EXPECT_EQ(consulta->limpiezas, 1);
    EXPECT_FALSE(tdm.ProductosSeleccionados);
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 2);

    // The user's own cancel drops what the query left waiting.
    tdm.ProductosSeleccionados = true;
    mensajes.respuestas.push_back(QMessageBox::Yes);
    clicEnBarra(w, w->dxCancelar);
    EXPECT_FALSE(tdm.ProductosSeleccionados);
    EXPECT_EQ(w->qrDetalle->filasLeidas(), 0);
}

// The login is asked for when a window is created. The second window, opened with the setting off,
// must not ask, so the counter stays at one more than before.
TEST_P(Facturacion, ConInicioDeSesionPorTransaccionLaVentanaPideEntrarAlCrearse) {
    vm().ejecutar(QStringLiteral("UPDATE Companias SET IniciarSesionPorTransacciones = 1 WHERE IdCompania = 1"));
    tdm.Sesion.IniciarSesionPorTransacciones = true;
    const int antes = dialogosDeLogin;
    respuestas.push_back(std::pair{QStringLiteral("Admin"), QString()});
    ASSERT_TRUE(abrir());
    EXPECT_EQ(dialogosDeLogin, antes + 1);
    tdm.Sesion.IniciarSesionPorTransacciones = false;
    ASSERT_TRUE(abrir(218));
    EXPECT_EQ(dialogosDeLogin, antes + 1);
}

TEST_P(Facturacion, ElProductoTecleadoLlenaLaLineaYLosTotalesSiguenACantidadYDescuento) {
    clienteDePrueba(vm(), "C1", nullptr, true);
    tdm.Sesion.IdAlmacen = QStringLiteral("01");
    productosDePrueba(vm(), tdm.Sesion.IdAlmacen);
    tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
    tdm.Sesion.PuedeModificarDescuento = tdm.Sesion.PuedeModificarPrecio = tdm.Sesion.ModificaFecha = true;
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    // Clicked into, the empty grid adds the first line.
    clic(w->gridLineas->viewport());
    ASSERT_EQ(QApplication::focusWidget(), w->gridLineas);
    // The same field name serves to find the column to type in and to read the value back.
    const auto columna = [w](const char *campo) { return w->qrDetalle->indiceCampo(QLatin1String(campo)); };
    const auto celda = [w](const char *campo) { return w->qrDetalle->valor(QLatin1String(campo)); };
    const auto enCelda = [&](const char *campo, const QString &texto) {
        // The newline ends the cell as Enter does. The grid queues further work after that, hence
        // the extra rounds of events before the checks.
        escribirEnCelda(*w->gridLineas, 0, columna(campo), texto + u'\n');
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };
    // A bar code loads the product under its own code.
    enCelda("IdProducto", QStringLiteral("7501234"));
    EXPECT_EQ(celda("IdProducto").toString(), QStringLiteral("P1"));
    EXPECT_EQ(celda("ProductoNombre").toString(), QStringLiteral("Nevera"));
    EXPECT_EQ(celda("Valor").value<Dinero>(), Dinero(10));
    // 10.00 plus 18 % tax is 11.80.
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("11.80"));
    struct Paso {
        const char *campo, *texto, *descuento, *impuesto, *total;
    };
    // Tax is charged after the discount. 3 x 10 = 30, tax 5.40, total 35.40; less 10 % it is 27,
    // tax 4.86, total 31.86; with 2 it is 20 - 2 = 18, tax 3.24, total 21.24. The last step also
    // shows that the discount follows the quantity.
    for (const Paso &p :
         {Paso{"Cantidad", "3", "0.00", "5.40", "35.40"}, Paso{"pctDescuento", "10", "3.00", "4.86", "31.86"},
          Paso{"Cantidad", "2", "2.00", "3.24", "21.24"}}) {
        enCelda(p.campo, QString::fromLatin1(p.texto));
        EXPECT_EQ(w->lblTotalDescuento->text(), QString::fromLatin1(p.descuento)) << p.campo << p.texto;
        EXPECT_EQ(w->lblTotalImpuesto->text(), QString::fromLatin1(p.impuesto)) << p.campo << p.texto;
        EXPECT_EQ(w->lblTotalGeneral->text(), QString::fromLatin1(p.total)) << p.campo << p.texto;
        // The total is read from the work table as well: the line has to be posted after each
        // cell, not just shown.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT Total FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t"),
                             {{"t", w->FIdTransaccion}})
                      .toString()
                      .toDouble(),
                  QString::fromLatin1(p.total).toDouble());
    }
    // The subtotal is the amount before the discount, 2 x 10.
    EXPECT_EQ(w->lblSubTotal->text(), QStringLiteral("20.00"));
    // Leaving the tax box prices the lines again with its percentage.
    reescribir(w->dxPctImpuesto, QStringLiteral("16"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    // 18.00 at 16 % is 2.88, which makes 20.88. Nobody touched the line itself, so its tax shows
    // that all was priced again.
    EXPECT_EQ(w->lblTotalImpuesto->text(), QStringLiteral("2.88"));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("20.88"));
    EXPECT_EQ(celda("Impuesto").value<Dinero>(), Dinero::desdeDouble(2.88));
    EXPECT_TRUE(w->qrDatos->editando());
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    // An inactive product resets the line and keeps its code.
    enCelda("IdProducto", QStringLiteral("P3"));
    // This is the first message of the test, as the check above found none. The product's price
    // goes to 0 with its line, and the document's total with it.
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Producto inactivo!")});
    EXPECT_EQ(celda("IdProducto").toString(), QStringLiteral("P3"));
    EXPECT_EQ(celda("Valor").value<Dinero>(), Dinero());
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("0.00"));

    // A code no product answers opens the product search with it; nothing chosen empties the code.
    QString buscado;
    alDialogo = [&](QDialog &d) {
        buscado = d.findChild<QLineEdit *>(QStringLiteral("txtBuscar"))->text();
        d.findChild<QPushButton *>(QStringLiteral("bbCancel"))->click();
        return d.result();
    };
    enCelda("IdProducto", QStringLiteral("ZZ"));
    EXPECT_EQ(buscado, QStringLiteral("ZZ"));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdProducto FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t"),
                         {{"t", w->FIdTransaccion}})
                  .toString(),
              QString());
}

// The dialog works on the invoice's own header. Its button writes to the work table at once, and
// the header must be in edit again afterwards so that the invoice can go on.
TEST_P(Facturacion, ImportacionGrabaLoTecleadoEnLaCabeceraDeTrabajo) {
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    ASSERT_TRUE(w->dxBarMenu->actions().contains(w->dxImportacion));
    EXPECT_EQ(w->dxImportacion->text(), QStringLiteral("Importación"));
    int documento = 0;
    comoPersona([&](QDialog &d) {
        auto &i = dynamic_cast<TfmDlgImportacion &>(d);
        // Read in here because the dialog is gone by the time the click returns.
        documento = i.IdDocumento();
        reescribir(i.Editor("GM_No"), QStringLiteral("BL-77"));
        reescribir(i.Editor("GM_Peso"), QStringLiteral("450"));
        clic(i.tbBarra->widgetForAction(i.dxGrabar));
    });
    clicEnBarra(w, w->dxImportacion);
    EXPECT_EQ(documento, 4);
    EXPECT_EQ(deTrabajo("GM_No", w->FIdTransaccion), QStringLiteral("BL-77"));
    EXPECT_EQ(deTrabajo("GM_Peso", w->FIdTransaccion), QStringLiteral("450"));
    EXPECT_TRUE(w->qrDatos->editando());
    // Closed without "Grabar", what was typed waits in the header for the save.
    comoPersona([](QDialog &d) {
        reescribir(dynamic_cast<TfmDlgImportacion &>(d).Editor("GM_No"), QStringLiteral("BL-78"));
        pulsar(Qt::Key_Escape);
    });
    clicEnBarra(w, w->dxImportacion);
    // The value is taken from the window's dataset and not from the table, since Esc doesn't post
    // it.
    EXPECT_EQ(w->qrDatos->valor(QStringLiteral("GM_No")).toString(), QStringLiteral("BL-78"));
}

TEST_P(Facturacion, EnviarAPoneElDestinoElegidoYSusDatosEnLaCabeceraComoSeCierre) {
    clienteDePrueba(vm(), "C1", nullptr, false);
    // Two destinations with stored data. The tests type other data than these, so the header
    // proves to keep the typed text: "Oficina" goes with "Muelle 3" and not with 'Calle 1'.
    vm().ejecutar(QStringLiteral("INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) VALUES "
                                 "(1, 'C1', 'Almacen', 'Km 9'), (1, 'C1', 'Oficina', 'Calle 1')"));
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    ASSERT_EQ(w->qrDatos->valor(QStringLiteral("IdContacto")).toString(), QStringLiteral("C1"));
    struct Caso {
        Qt::Key cierre;
        const char *destino, *datos;
    };
    QStringList alAbrir;
    // F5 and Esc must have the same effect: both ways of closing leave destination and data in the
    // header.
    for (const Caso &c : {Caso{Qt::Key_F5, "Oficina", "Muelle 3"}, Caso{Qt::Key_Escape, "Almacen", "Km 9 b"}}) {
        comoPersona([&](QDialog &d) {
            auto &b = dynamic_cast<TfmDlgDatosBox &>(d);
            alAbrir << b.cmbDestino->currentText() << b.txtDatosBox->toPlainText();
            reescribir(b.cmbDestino, QString::fromLatin1(c.destino));
            reescribir(b.txtDatosBox, QString::fromLatin1(c.datos));
            pulsar(c.cierre);
        });
        QTest::mouseClick(w->sbEnviarA, Qt::LeftButton);
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("ADestino")).toString(), QString::fromLatin1(c.destino));
        EXPECT_EQ(w->qrDatos->valor(QStringLiteral("ADatosBox")).toString(), QString::fromLatin1(c.datos));
    }
    // The second time the dialog opened on what the first one left.
    EXPECT_EQ(alAbrir, (QStringList{"", "", "Oficina", "Muelle 3"}));
}

TEST_P(Facturacion, PagaresDeUnTerminoDeTresCuotasLlenaLaListaYElMontoAPagar) {
    vm().ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, Cuotas, "
                                 "DiasVencimiento, Orden) VALUES (1, 'CU', 'Cuotas', 3, 30, 1)"));
    // The term reaches the invoice with the customer, so "Pagares" opens without the term box
    // being touched.
    clienteDePrueba(vm(), "C1", "CU", false);
    TfmFacturacion *w = abrir();
    ASSERT_TRUE(w);
    enfocar(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    ASSERT_TRUE(w->dxPagares->isEnabled());
    QStringList alAbrir;
    comoPersona([&](QDialog &d) {
        auto &p = dynamic_cast<TfmDlgPagares &>(d);
        alAbrir << p.txtTotalGeneral->text() << QString::number(p.seCuotas->value())
                << QString::number(p.seDiasVencimiento->value());
        reescribir(p.txtInicial, QStringLiteral("90"));
        clic(p.bbOK);
    });
    clicEnBarra(w, w->dxPagares);
    // The invoice has no lines, so its total is 0.00. The 3 and the 30 come from the term.
    EXPECT_EQ(alAbrir, (QStringList{"0.00", "3", "30"}));
    EXPECT_EQ(Dinero::desdeVariant(w->qrDatos->valor(QStringLiteral("MontoAPagar"))), Dinero::desdeDouble(90));
    const QDate fecha = w->qrDatos->valor(QStringLiteral("Fecha")).toDate();
    // With a total of 0 and 90 down, the amount to spread is -90, which gives -30 for each of the
    // three instalments. They fall 30, 60 and 90 days after the document's date.
    const Dinero cuota = Dinero::desdeDouble(-30);
    EXPECT_EQ(w->FCuotas,
              (std::vector<Cuota>{{fecha.addDays(30), cuota}, {fecha.addDays(60), cuota}, {fecha.addDays(90), cuota}}));
    // Cancelled, the list stays; a new document empties it.
    comoPersona([](QDialog &d) { clic(dynamic_cast<TfmDlgPagares &>(d).bbCancel); });
    clicEnBarra(w, w->dxPagares);
    EXPECT_EQ(w->FCuotas.size(), 3u);
    // The list belongs to the document, so starting a new one must drop it.
    clicEnBarra(w, w->dxCancelar);
    EXPECT_TRUE(w->FCuotas.empty());
}

namespace {
// Lines entered by keys: the invoice of customer C1 (taxed at 18 %) over the test products, with
// P4 at 100.00 US (rate 0.02) and P5 at 10.00 by a quantity formula, both sold by the dozen or
// the unit.
class LineasPorTeclas : public Facturacion {
protected:
    // The order counts. P4 and P5 go in before productosDePrueba, which then gives them their unit
    // and stock; the dozen is added afterwards for all five products; the session is set before
    // the window opens. It inserts the customer and the products, so a test calls it once.
    TfmFacturacion *abrirConCliente() {
        clienteDePrueba(vm(), "C1", nullptr, true);
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                     "(1, 'US', 'Dolar', 0.02)"));
        vm().ejecutar(QStringLiteral(
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, IdMonedaDeCompra, Precio, "
            "CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, IdProductoUnidadDeVenta, ConFormula, Formula) "
            "VALUES (1, 'P4', 'Caja', 'US', 'US', 100, 0, 0, 0, 1, 'Unidad', 0, NULL), (1, 'P5', 'Cable', 'RD', "
            "'RD', 10, 0, 0, 0, 1, 'Docena', 1, 'A*L*P/1000')"));
        productosDePrueba(vm(), tdm.Sesion.IdAlmacen);
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, "
                                     "'Docena', 2)"));
        // A dozen holds 12 units for every product, which is the factor the price tests multiply
        // by.
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) SELECT 1, IdProducto, 'Docena', 12 FROM Productos"));
        tdm.Sesion.pctImpuestoDeVenta = Dinero::desdeDouble(18);
        tdm.Sesion.PuedeModificarDescuento = tdm.Sesion.PuedeModificarPrecio = true;
        TfmFacturacion *w = abrir();
        if (!w) return nullptr;
        enfocar(w->cmbContactoCodigo->editor());
        teclear(QStringLiteral("C1"));
        pulsar(Qt::Key_Tab);
        return w;
    }
    // The invoice with its first line entered by keys.
    TfmFacturacion *conLinea(const char *codigo) {
        TfmFacturacion *w = abrirConCliente();
        if (!w) return nullptr;
        // Clicking into the empty grid adds the first line and leaves it at the product cell, so
        // the code can be typed straight away.
        clic(w->gridLineas->viewport());
        teclearLinea(codigo);
        return w;
    }
    // What the keys left queued (the grid's own steps after a cell) is done.
    static void esperar() {
        // A queued step may queue another one, so several rounds are run and not just one.
        for (int i = 0; i < 10; ++i)
            QCoreApplication::processEvents();
    }
    // Typed on the line the grid stands on, taken with Enter.
    static void teclearLinea(const char *texto) {
        teclear(QString::fromLatin1(texto) + u'\n');
        esperar();
    }
    // Lists the posted lines from the work table, as number, product, quantity, warehouse and
    // price: "1 P1 1 01 10.00". A line that is still being entered does not appear, which several
    // tests rely on.
    QStringList lineas(int idTransaccion) {
        QStringList r;
        for (QSqlQuery q = vm().ejecutar(
                 QStringLiteral("SELECT IdTransaccionDetalle, IdProducto, Cantidad, IdAlmacen, Valor FROM "
                                "TransaccionesDetalleTemp WHERE IdTransaccion = :t ORDER BY 1"),
                 {{"t", idTransaccion}});
             q.next();)
            r << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), Dinero::desdeVariant(q.value(2)).aTexto(0), q.value(3).toString(),
                          Dinero::desdeVariant(q.value(4)).aTexto(2));
        return r;
    }
    // The field's position in the dataset is also the grid's column, hidden columns included.
    static int columna(TfmFacturacion *w, const char *campo) { return w->qrDetalle->indiceCampo(QLatin1String(campo)); }
};
VELMAR_EN_AMBOS_MOTORES(LineasPorTeclas);
} // namespace

TEST_P(LineasPorTeclas, LaGrillaAgregaLineasConLosValoresDeLaNuevaYLosTotalesLasSuman) {
    TfmFacturacion *w = abrirConCliente();
    ASSERT_TRUE(w);
    clic(w->gridLineas->viewport());
    ASSERT_EQ(QApplication::focusWidget(), w->gridLineas);
    EXPECT_FALSE(w->EnterComoTab);
    // The new line, ready at its product cell.
    const auto nueva = [w](int numero) {
        EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdTransaccionDetalle")).toInt(), numero);
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdAlmacen")).toString(), QStringLiteral("01"));
        EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdProductoUnidad")).toString(), QStringLiteral("Unidad"));
        EXPECT_EQ(Dinero::desdeVariant(w->qrDetalle->valor(QStringLiteral("Cantidad"))), Dinero(1));
        EXPECT_EQ(w->gridLineas->currentIndex().column(), columna(w, "IdProducto"));
        EXPECT_EQ(w->lblExistencia->text(), QStringLiteral("0"));
    };
    nueva(1);
    // P1 is taxed: 10.00 + 1.80 = 11.80. P2, entered next, is not, and adds 5.00 to make 16.80.
    teclearLinea("P1");
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("11.80"));
    // Down past the last line adds the next one.
    pulsar(Qt::Key_Down);
    nueva(2);
    teclearLinea("P2");
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("16.80"));
    // Leaving the discount of a line with a product adds the next one too.
    escribirEnCelda(*w->gridLineas, 1, columna(w, "pctDescuento"), QStringLiteral("10"));
    pulsar(Qt::Key_Tab);
    esperar();
    nueva(3);
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("16.30"));
    // The grid shows three lines and the table has two, because the new one isn't posted until it
    // gets a product.
    EXPECT_EQ(lineas(w->FIdTransaccion), (QStringList{"1 P1 1 01 10.00", "2 P2 1 01 5.00"}));
    // The same product again: the stock left after the first line.
    teclearLinea("P1");
    EXPECT_EQ(w->lblExistencia->text(), QStringLiteral("99"));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("28.10"));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(LineasPorTeclas, BorrarUnaLineaPreguntaSoloConCtrlSuprYLosTotalesLaDejan) {
    TfmFacturacion *w = conLinea("P1");
    ASSERT_TRUE(w);
    pulsar(Qt::Key_Down);
    teclearLinea("P2");
    ASSERT_EQ(w->lblTotalGeneral->text(), QStringLiteral("16.80"));
    // Puts the grid on the first line, so that P1 is deleted and not the line just typed.
    clicEnCelda(*w->gridLineas, 0, columna(w, "ProductoNombre"));
    for (const auto respuesta : {QMessageBox::No, QMessageBox::Yes}) {
        mensajes.respuestas.push_back(respuesta);
        // Sent to the grid itself, as Ctrl+Delete is a key of the grid and not of a cell editor.
        QTest::keyClick(w->gridLineas, Qt::Key_Delete, Qt::ControlModifier);
        esperar();
    }
    EXPECT_EQ(mensajes.textos(), (QStringList{"Borrar Registro?", "Borrar Registro?"}));
    // The first answer, "No", kept the line; the second removed it. The line left keeps its number
    // 2, without being renumbered.
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"2 P2 1 01 5.00"});
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("5.00"));
    // The button deletes without asking.
    clic(w->sbBorrar);
    esperar();
    // Still the two questions from before: the button added none.
    EXPECT_EQ(mensajes.textos().size(), 2);
    EXPECT_TRUE(lineas(w->FIdTransaccion).isEmpty());
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("0.00"));
}

TEST_P(LineasPorTeclas, LaUnidadElegidaEnLaCeldaPoneElPrecioDeListaPorSuFactorConvertido) {
    TfmFacturacion *w = conLinea("P4");
    ASSERT_TRUE(w);
    // The price of 100.00 US at a rate of 0.02 is 100 / 0.02 = 5000.00 in the document's currency.
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P4 1 01 5000.00"});
    // In the unit's cell, its list finds the dozen by its first letter and Enter takes it.
    escribirEnCelda(*w->gridLineas, 0, columna(w, "IdProductoUnidad"), QStringLiteral("D\n"));
    esperar();
    // A dozen is 12 x 5000 = 60000.00. P4 has no tax, so the line's price is also the document's
    // total.
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P4 1 01 60000.00"});
    EXPECT_EQ(w->gridLineas->model()->index(0, columna(w, "Valor")).data().toString(), QStringLiteral("60,000.00"));
    EXPECT_EQ(w->lblContenido->text(), QStringLiteral("12"));
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("60,000.00"));
}

TEST_P(LineasPorTeclas, ElPlanElegidoPreciaLaLineaYElAlmacenElegidoPasaALasNuevas) {
    vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, '01'), (1, '02')"));
    vm().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan) VALUES (1, 'ORO'), (1, 'PLATA')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio, UpFront, "
                                 "Comision) VALUES (1, 'P1', 'ORO', 80, 15, 3), (1, 'P1', 'PLATA', 60, 5, 1)"));
    tdm.Sesion.ConPlanes = true;
    // The plan applies when the product is loaded, so the line comes in at ORO's 80 and not at the
    // list price of 10.
    tdm.Sesion.IdPlan = QStringLiteral("ORO");
    TfmFacturacion *w = conLinea("P1");
    ASSERT_TRUE(w);
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P1 1 01 80.00"});
    // The plan's list finds PLATA by its first letter and Enter takes it: its price replaces the line's.
    escribirEnCelda(*w->gridLineas, 0, columna(w, "IdPlan"), QStringLiteral("P\n"));
    esperar();
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P1 1 01 60.00"});
    // 60.00 plus 18 % tax: the totals follow the new plan's price.
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("70.80"));
    // The warehouse picked on a line is the one the next new line starts with.
    escribirEnCelda(*w->gridLineas, 0, columna(w, "IdAlmacen"), QStringLiteral("02\n"));
    esperar();
    pulsar(Qt::Key_Down);
    esperar();
    // The second line starts with warehouse 02, although the session still says 01.
    EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdTransaccionDetalle")).toInt(), 2);
    EXPECT_EQ(w->qrDetalle->valor(QStringLiteral("IdAlmacen")).toString(), QStringLiteral("02"));
}

// The window stays open while each product is changed and saved elsewhere: the unit, plan or "Dim"
// picked afterwards on its line prices it from the product as it is now.
TEST_P(LineasPorTeclas, UnidadPlanYDimPreciaConElProductoComoEstaAhora) {
    // K1 at 12.50 with its box at 0, as a new unit is left; K2 at 10.00 by the box of 12; T1 by the
    // weight's band, 0 to 10 at 2.00; P1 with its plans.
    vm().ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, IdMonedaDeCompra, Precio, "
        "CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, IdProductoUnidadDeVenta, ConTarifa, Calculo, "
        "MultiplicarValorPorCalculo, EnPorciento) VALUES (1, 'K1', 'Cinta', 'RD', 'RD', 12.5, 0, 0, 0, 1, 'Unidad', "
        "0, NULL, 0, 0), (1, 'K2', 'Grapa', 'RD', 'RD', 10, 0, 0, 0, 1, 'Unidad', 0, NULL, 0, 0), (1, 'T1', "
        "'Envio', 'RD', 'RD', 0, 0, 0, 0, 1, 'Unidad', 1, 'Peso', 0, 0)"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, "
                                 "'Caja', 3)"));
    // The box of K1 holds 0 units for now, so its price by the box can't be worked out until the
    // row is changed further down.
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                 "Unidad) VALUES (1, 'K1', 'Caja', 0), (1, 'K2', 'Caja', 12)"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosTarifa (IdCompania, IdProducto, Desde, Hasta, Precio) VALUES "
                                 "(1, 'T1', 0, 10, 2)"));
    vm().ejecutar(QStringLiteral("INSERT INTO Planes (IdCompania, IdPlan) VALUES (1, 'ORO'), (1, 'PLATA')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio, UpFront, "
                                 "Comision) VALUES (1, 'P1', 'ORO', 80, 15, 3), (1, 'P1', 'PLATA', 60, 5, 1)"));
    tdm.Sesion.ConPlanes = true;
    tdm.Sesion.IdPlan = QStringLiteral("ORO");
    // The dimensions dialog gets a weight of 5.
    comoPersona([](QDialog &d) {
        reescribir(dynamic_cast<TfmDlgDimensiones &>(d).sePeso, QStringLiteral("5"));
        pulsar(Qt::Key_F5);
    });
    TfmFacturacion *w = conLinea("K1");
    ASSERT_TRUE(w);
    for (const char *codigo : {"K2", "P1", "T1"}) {
        pulsar(Qt::Key_Down);
        teclearLinea(codigo);
    }
    // P1 has a price under ORO, and T1 takes 2.00 from its band. K1 and K2 have no row in
    // ProductosPlanes and are expected at 0.00 while a plan is in force.
    ASSERT_EQ(lineas(w->FIdTransaccion),
              (QStringList{"1 K1 1 01 0.00", "2 K2 1 01 0.00", "3 P1 1 01 80.00", "4 T1 1 01 2.00"}));
    // The dimensions dialog may have left no window active.
    ASSERT_TRUE(activar(*principal));
    // Saved meanwhile.
    for (const char *cambio :
         {"UPDATE ProductosConversiones SET Unidad = 12 WHERE IdProducto = 'K1' AND IdProductoUnidad = 'Caja'",
          "UPDATE Productos SET Precio = 12.5 WHERE IdProducto = 'K2'",
          "UPDATE ProductosTarifa SET Precio = 3 WHERE IdProducto = 'T1'",
          "UPDATE ProductosPlanes SET Precio = 90, Comision = 4 WHERE IdProducto = 'P1' AND IdPlan = 'ORO'"})
        vm().ejecutar(QLatin1String(cambio));
    struct Caso {
        int fila;
        const char *campo;                          // the cell typed in; none: "Dim" pressed
        std::initializer_list<const char *> teclas; // each taken with Enter
        const char *linea;                          // Unidad, Valor and Comision stored
    };
    // Both boxes cost 12 x 12.50 = 150.00, K1 because its factor is now 12 and K2 because its
    // price is; with K2's old price it would be 120.00. P1 must show 90 and commission 4 instead
    // of 80 and 3, and T1 the band's new price.
    const Caso casos[] = {
        {0, "IdProductoUnidad", {"C"}, "12 150.00 0.00"},
        {1, "IdProductoUnidad", {"C"}, "12 150.00 0.00"},
        {2, "IdPlan", {"P", "O"}, "1 90.00 4.00"}, // PLATA, then ORO again
        {3, nullptr, {}, "1 3.00 0.00"},
    };
    for (const Caso &c : casos) {
        if (c.campo) {
            // PLATA comes first so that taking ORO again is a real change of the cell; picking the
            // plan that is already there would not be one.
            for (const char *t : c.teclas)
                escribirEnCelda(*w->gridLineas, c.fila, columna(w, c.campo), QString::fromLatin1(t) + u'\n');
        } else {
            clicEnCelda(*w->gridLineas, c.fila, columna(w, "ProductoNombre"));
            // "Dim" works on the line the grid stands on, so the row is clicked first. The dialog
            // is answered by the persona set at the beginning.
            clic(w->sbDim);
        }
        esperar();
        const auto l = vm().primeraFila(QStringLiteral("SELECT Unidad, Valor, Comision FROM TransaccionesDetalleTemp "
                                                       "WHERE IdTransaccion = :t AND IdTransaccionDetalle = :n"),
                                        {{"t", w->FIdTransaccion}, {"n", c.fila + 1}});
        ASSERT_TRUE(l);
        EXPECT_EQ(QStringLiteral("%1 %2 %3")
                      .arg(Dinero::desdeVariant(l->value(0)).aTexto(0), Dinero::desdeVariant(l->value(1)).aTexto(2),
                           Dinero::desdeVariant(l->value(2)).aTexto(2)),
                  QLatin1String(c.linea))
            << c.fila;
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Pressing "Dim" again must start from the product's price. If it multiplied the price already on
// the line, 120.00 would become 1440.00 at the second press.
TEST_P(LineasPorTeclas, DimTresVecesDaElPrecioDeUnaVezYLaFormulaLaCantidad) {
    TfmFacturacion *w = abrirConCliente();
    ASSERT_TRUE(w);
    QStringList vistas;
    comoPersona([&](QDialog &d) {
        auto &dim = dynamic_cast<TfmDlgDimensiones &>(d);
        // The boxes for weight and declared value are not shown for a product that has a formula
        // but no rate by weight.
        vistas << QStringLiteral("%1 %2").arg(dim.sePeso->isVisible()).arg(dim.seDeclarado->isVisible());
        reescribir(dim.seAncho, QStringLiteral("10"));
        reescribir(dim.seLargo, QStringLiteral("20"));
        reescribir(dim.seProfundidad, QStringLiteral("30"));
        pulsar(Qt::Key_F5);
    });
    clic(w->gridLineas->viewport());
    teclearLinea("P5");
    // 10 x 20 x 30 / 1000 units of a dozen at 10.00 each.
    const QStringList esperadas{"1 P5 6 01 120.00"};
    // The formula gives 10 x 20 x 30 / 1000 = 6 for the quantity. P5 is sold by the dozen, so the
    // price is 12 x 10.00 = 120.00.
    EXPECT_EQ(lineas(w->FIdTransaccion), esperadas);
    QStringList alAbrir;
    // A new persona from here on: it types nothing, so the dialog has to open with the dimensions
    // kept on the line.
    comoPersona([&](QDialog &d) {
        auto &dim = dynamic_cast<TfmDlgDimensiones &>(d);
        alAbrir << QStringLiteral("%1x%2x%3")
                       .arg(dim.seAncho->value())
                       .arg(dim.seLargo->value())
                       .arg(dim.seProfundidad->value());
        pulsar(Qt::Key_F5);
    });
    for (int i = 0; i < 3; ++i) {
        clic(w->sbDim);
        esperar();
        EXPECT_EQ(lineas(w->FIdTransaccion), esperadas) << i;
    }
    EXPECT_EQ(vistas, QStringList{"0 0"});
    EXPECT_EQ(alAbrir, QStringList(3, QStringLiteral("10x20x30")));
    // 6 x 120.00, without tax.
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("720.00"));
}

TEST_P(LineasPorTeclas, NotaYLoteGuardanLoTecleadoEnLaLinea) {
    TfmFacturacion *w = conLinea("P1");
    ASSERT_TRUE(w);
    QString titulo;
    comoPersona([&](QDialog &d) {
        titulo = d.windowTitle();
        // The text is typed without a click, so the note's box must have the focus when the dialog
        // opens. Esc closes it and keeps what was typed.
        teclear(QStringLiteral("fragil"));
        pulsar(Qt::Key_Escape);
    });
    clic(w->sbNota);
    comoPersona([](QDialog &d) {
        reescribir(d.findChild<QLineEdit *>(QStringLiteral("txtNumero")), QStringLiteral("L-7"));
        clic(d.findChild<QPushButton *>(QStringLiteral("bbOK")));
    });
    clic(w->sbLote);
    esperar();
    EXPECT_EQ(titulo, QStringLiteral("Nota"));
    // Reads the line as posted, so both dialogs have to reach the work table and not just the
    // grid.
    const auto guardado = [&](const char *columna) {
        return vm()
            .valor(QStringLiteral("SELECT %1 FROM TransaccionesDetalleTemp WHERE IdTransaccion = :t")
                       .arg(QLatin1String(columna)),
                   {{"t", w->FIdTransaccion}})
            .toString();
    };
    EXPECT_EQ(guardado("Comentario"), QStringLiteral("fragil"));
    EXPECT_EQ(guardado("LoteNumero"), QStringLiteral("L-7"));
}

TEST_P(LineasPorTeclas, DejarLaGrillaGrabaLaLineaConProductoYQuitaLaVacia) {
    TfmFacturacion *w = abrirConCliente();
    ASSERT_TRUE(w);
    clic(w->gridLineas->viewport());
    ASSERT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Insercion);
    enfocar(w->dxReferencia);
    // Back in browse state with no line in the table: the line without a product was dropped and
    // not posted.
    EXPECT_EQ(w->qrDetalle->estado(), ConjuntoDatos::Estado::Consulta);
    EXPECT_TRUE(w->EnterComoTab);
    EXPECT_TRUE(lineas(w->FIdTransaccion).isEmpty());
    // The code typed and the grid left without Enter.
    clic(w->gridLineas->viewport());
    teclear(QStringLiteral("P1"));
    // No Enter was pressed. Leaving the grid has to take the code in the open cell, load the
    // product and post the line, all in one go.
    enfocar(w->dxReferencia);
    esperar();
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P1 1 01 10.00"});
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("11.80"));
    EXPECT_TRUE(w->EnterComoTab);
}

TEST_P(LineasPorTeclas, SerialCapturaSoloSinReservaEnInventarioYAlDejarElDescuento) {
    TfmFacturacion *w = abrirConCliente();
    ASSERT_TRUE(w);
    vm().ejecutar(QStringLiteral("UPDATE Productos SET ConSerial = 1 WHERE IdProducto = 'P1'"));
    QStringList abiertos;
    // The list of titles counts how often the serials dialog opened, whether by its button or by
    // itself.
    comoPersona([&](QDialog &d) {
        abiertos << d.windowTitle();
        pulsar(Qt::Key_Escape);
    });
    for (const bool reserva : {false, true}) {
        abiertos.clear();
        if (reserva) {
            // The calculator takes the company's settings when the window opens.
            mensajes.respuestas.push_back(QMessageBox::Yes);
            w->parentWidget()->close();
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            tdm.Sesion.ConReservaEnInventario = true;
            // Opened with abrir, because abrirConCliente would insert the same customer and
            // products a second time.
            w = abrir();
            ASSERT_TRUE(w);
            enfocar(w->cmbContactoCodigo->editor());
            teclear(QStringLiteral("C1"));
            pulsar(Qt::Key_Tab);
        }
        clic(w->gridLineas->viewport());
        teclearLinea("P1");
        clic(w->sbSerial);
        // Loading the product opened nothing; the one dialog so far is the button's.
        EXPECT_EQ(abiertos.size(), reserva ? 0 : 1);
        ASSERT_TRUE(activar(*principal));
        escribirEnCelda(*w->gridLineas, 0, columna(w, "pctDescuento"), QStringLiteral("5"));
        pulsar(Qt::Key_Tab);
        esperar();
        // Leaving the discount cell opens the dialog a second time when stock isn't reserved. With
        // reservation neither way opens it.
        EXPECT_EQ(abiertos, reserva ? QStringList() : QStringList(2, QStringLiteral("Seriales"))) << reserva;
    }
}

TEST_P(LineasPorTeclas, CtrlEBuscaLosEquivalentesDelProductoDeLaLinea) {
    TfmFacturacion *w = conLinea("P1");
    ASSERT_TRUE(w);
    QString buscado;
    int listadas = -1;
    alDialogo = [&](QDialog &d) {
        auto &b = dynamic_cast<TfmDlgBuscarProducto &>(d);
        buscado = b.findChild<QLineEdit *>(QStringLiteral("txtBuscar"))->text();
        listadas = b.dxGrid->model()->rowCount();
        b.findChild<QPushButton *>(QStringLiteral("bbCancel"))->click();
        return d.result();
    };
    // In the grid Ctrl+E works on the line's product. The search starts with its code, and 0 rows
    // instead of the starting -1 shows that the list was read.
    QTest::keyClick(w->gridLineas, Qt::Key_E, Qt::ControlModifier);
    esperar();
    // P1 has no equivalents: the list that showed it is replaced by none.
    EXPECT_EQ(buscado, QStringLiteral("P1"));
    EXPECT_EQ(listadas, 0);
}

TEST_P(LineasPorTeclas, UnNombreSinCodigoBuscaPorNombreYElElegidoCargaLaLinea) {
    TfmFacturacion *w = abrirConCliente();
    ASSERT_TRUE(w);
    clic(w->gridLineas->viewport());
    QString buscado;
    int listadas = -1;
    alDialogo = [&](QDialog &d) {
        auto &b = dynamic_cast<TfmDlgBuscarProducto &>(d);
        buscado = b.findChild<QLineEdit *>(QStringLiteral("txtBuscar"))->text();
        listadas = b.dxGrid->model()->rowCount();
        // OK takes the single product in the list, so no row needs to be clicked.
        clic(b.bbOK);
        return d.result();
    };
    escribirEnCelda(*w->gridLineas, 0, columna(w, "ProductoNombre"), QStringLiteral("Torn\n"));
    esperar();
    // Only "Tornillo" answers the name typed; chosen, it loads the line as its code would.
    EXPECT_EQ(buscado, QStringLiteral("Torn"));
    EXPECT_EQ(listadas, 1);
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P2 1 01 5.00"});
    // With a code on the line, a name typed is only a name.
    buscado.clear();
    // P2 is on the line by now, so the name is free text for this document and the search stays
    // closed.
    escribirEnCelda(*w->gridLineas, 0, columna(w, "ProductoNombre"), QStringLiteral("Tornillo largo\n"));
    esperar();
    EXPECT_TRUE(buscado.isEmpty());
}

TEST_P(LineasPorTeclas, ElCodigoQueLaBusquedaDevuelveConBlancosCargaEseProductoYSuPrecio) {
    TfmFacturacion *w = abrirConCliente();
    ASSERT_TRUE(w);
    // Two products whose codes differ only by a trailing blank, stored before codes were trimmed.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, "
                                 "IdMonedaDeCompra, Precio, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, "
                                 "IdProductoUnidadDeVenta) VALUES (1, 'A102', 'Alicate', 'RD', 'RD', 20, 0, 0, 0, 1, "
                                 "'Unidad'), (1, 'A102 ', 'Tenaza', 'RD', 'RD', 35, 0, 0, 0, 1, 'Unidad')"));
    // These two came after the test products had got their stock and unit, so they need their own
    // rows.
    for (const char *p : {"A102", "A102 "}) {
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                     "Unidad) VALUES (1, :p, 'Unidad', 1)"),
                      {{"p", QString::fromLatin1(p)}});
        vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                     "Existencia) VALUES (1, '01', :p, 100)"),
                      {{"p", QString::fromLatin1(p)}});
    }
    clic(w->gridLineas->viewport());
    alDialogo = [&](QDialog &d) {
        auto &b = dynamic_cast<TfmDlgBuscarProducto &>(d);
        // "Tenaza" answers to one of the two, the one whose code ends in a blank.
        EXPECT_EQ(b.dxGrid->model()->rowCount(), 1);
        clic(b.bbOK);
        return d.result();
    };
    escribirEnCelda(*w->gridLineas, 0, columna(w, "ProductoNombre"), QStringLiteral("Tenaza\n"));
    esperar();
    // There are two blanks after A102: one belongs to the code and one separates it from the
    // quantity. The price tells the products apart too: 35.00 is Tenaza's, while a trimmed code
    // would bring Alicate at 20.00.
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 A102  1 01 35.00"});
}

TEST_P(LineasPorTeclas, ElFactorElegidoPreciaLaLineaAlCargarlaYConSuBoton) {
    TfmFacturacion *w = abrirConCliente();
    ASSERT_TRUE(w);
    // The list price of 50 is there to be passed over: with a factor, the line's price is the FOB
    // of 10 times the factor.
    vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, IdMoneda, "
                                 "IdMonedaDeCompra, Precio, FOB, IdProductoClase, ConFactor, Activo, "
                                 "IdProductoUnidadDeVenta) VALUES (1, 'P6', 'Motor', 'RD', 'RD', 50, 10, 1, 1, 1, "
                                 "'Unidad')"));
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                 "Unidad) VALUES (1, 'P6', 'Unidad', 1)"));
    vm().ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                 "VALUES (1, '01', 'P6', 5)"));
    // Two factors for the same customer and class, 3 and 2. Which one applies is left to the
    // dialog.
    vm().ejecutar(QStringLiteral("INSERT INTO Factores (IdCompania, TipoOrigen, IdOrigen, IdProductoClase, Factor) "
                                 "VALUES (1, 'Cliente', 'C1', 1, 3), (1, 'Cliente', 'C1', 1, 2)"));
    const auto elegir = [this](const char *factor) {
        comoPersona([factor](QDialog &d) {
            auto &f = dynamic_cast<TfmDlgFactores &>(d);
            reescribir(f.txtFactor, QString::fromLatin1(factor));
            clic(f.btnAceptar);
        });
    };
    // Set before the code is typed, because the dialog comes up while the line is being loaded.
    elegir("2.5");
    clic(w->gridLineas->viewport());
    teclearLinea("P6");
    // 10 x 2.5 = 25.00. The factor typed is neither of the two stored ones, so the dialog's box is
    // what counts.
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P6 1 01 25.00"});
    elegir("3");
    clic(w->sbFactor);
    esperar();
    // The button prices the same line again from the FOB, 10 x 3 = 30.00, and not from the 25.00
    // it had.
    EXPECT_EQ(lineas(w->FIdTransaccion), QStringList{"1 P6 1 01 30.00"});
    EXPECT_EQ(w->lblTotalGeneral->text(), QStringLiteral("30.00"));
}

TEST_P(LineasPorTeclas, LaGrillaTitulaSusColumnasEnOrdenYCuentaSusLineas) {
    TfmFacturacion *w = conLinea("P1");
    ASSERT_TRUE(w);
    pulsar(Qt::Key_Down);
    teclearLinea("P2");
    QStringList titulos;
    const QHeaderView &h = *w->gridLineas->horizontalHeader();
    // Goes through the header from left to right as the user sees it. logicalIndex turns a place
    // on the screen into the model's column, and the hidden columns are skipped.
    for (int i = 0; i < h.count(); ++i)
        if (const int c = h.logicalIndex(i); !w->gridLineas->isColumnHidden(c))
            titulos << w->gridLineas->model()->headerData(c, Qt::Horizontal).toString();
    EXPECT_EQ(titulos, (QStringList{"Producto", "Nombre", "Almacén", "Cantidad", "Unidad", "Precio", "Desc. %",
                                    "Impuesto", "Total"}));
    auto *pie = w->findChild<PieDeGrilla *>();
    ASSERT_TRUE(pie);
    // The footer counts the lines under the product column, the two entered above.
    EXPECT_EQ(pie->texto(columna(w, "IdProducto")), QStringLiteral("Reg = 2"));
}
