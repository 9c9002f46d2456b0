// The queues of orders and invoices waiting for someone, opened by the dispatcher inside the main
// window and used with clicks: their lists by filter, the blinking notice and the decisions.
#include "../core/ConVentanaPrincipal.h"
#include "../documents/VentaGrabada.h"
#include "AnulacionYModificacion.h"
#include "ArbolDeGrupos.h"
#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CambioEntreEstaciones.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ComprobarInvariantes.h"
#include "DespachoTransportista.h"
#include "EstadoDeDocumento.h"
#include "MarcaDeVerificacion.h"
#include "TfmAprobacionDeOrdenes.h"
#include "TfmConsPedidosDelDia.h"
#include "TfmConsultaCuentas.h"
#include "TfmDespachoVerificacion.h"
#include "TfmDlgConOrdenes.h"
#include "TfmDlgEstatusOrdenes.h"
#include "TfmDlgTrans.h"
#include "TfmDlgTrasOrden.h"
#include "TfmFacturacion.h"
#include "TfmNotificacionDeOrdenes.h"
#include "TfmNotificacionFacturasPendientesDeVerificacion.h"
#include "TfmVistaPreliminar.h"
#include "VentanasConsultas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class Colas : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasFacturacion(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasInventario(registro);
        registrarVentanasConsultas(registro);
        prepararVentas(cx());
        crearSucursal(1, 2, QStringLiteral("Norte"));
        cx().ejecutar(
            QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) VALUES (1, "
                           "'C1', 'Colmado Ñandú', 'LOCAL')"));
        cx().ejecutar(QStringLiteral("UPDATE Sucursales SET RequiereAprobacionEnOrdenesDeVenta = 1 WHERE IdCompania = "
                                     "1"));
    }
    template <class W> W *abrir(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<W *>(marco->widget()) : nullptr;
    }
    // A document of the `Ordenes` family with two lines, as the invoice can import it.
    void orden(int sucursal, int idDocumento, int idOrden, int numero, const char *status) {
        cx().ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, "
                                     "Tasa, Fecha, Numero, IdContacto, ContactoNombre, IdTermino, pctImpuesto, "
                                     "TotalGeneral, Status, TipoCF) VALUES (1, :s, :d, :o, 'RD', 1, :f, :n, 'C1', "
                                     "'Colmado Ñandú', 'T0', 18, 260, :st, '01')"),
                      {{"s", sucursal},
                       {"d", idDocumento},
                       {"o", idOrden},
                       {"n", numero},
                       {"st", QString::fromLatin1(status)},
                       {"f", QDateTime(QDate::currentDate(), QTime(8, 0))}});
        cx().ejecutar(
            QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                           "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                           "IdProductoUnidad, Valor, PctDescuento, Descuento, Impuesto, Total, IdMoneda, "
                           "ConImpuesto) VALUES (1, :s, :d, :o, :l1, 'A1', 'P1', 'Nevera', 1, 1, 'Unidad', "
                           "200, 0, 0, 0, 200, 'RD', 0), (1, :s, :d, :o, :l2, 'A1', 'P2', 'Servicio', 2, "
                           "1, 'Unidad', 30, 0, 0, 0, 60, 'RD', 0)"),
            {{"s", sucursal}, {"d", idDocumento}, {"o", idOrden}, {"l1", idOrden * 10 + 1}, {"l2", idOrden * 10 + 2}});
    }
    // The role without one position of a rights string, applied to the main window's actions.
    void negar(const char *columna, int posicion) {
        const QString sql = QStringLiteral("SELECT %1 FROM Roles WHERE IdRol = 1").arg(QLatin1String(columna));
        QString derechos = cx().valor(sql).toString().leftJustified(posicion + 1, u'1');
        derechos[posicion] = u'0';
        cx().ejecutar(QStringLiteral("UPDATE Roles SET %1 = :v WHERE IdRol = 1").arg(QLatin1String(columna)),
                      {{"v", derechos}});
        ASSERT_TRUE(principal->AplicarRol());
    }
    // An invoice or point-of-sale sale; `verificadoPor` null when nullptr.
    void factura(int sucursal, int idDocumento, int id, const char *status, const char *verificadoPor) {
        cx().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "IdMoneda, Tasa, Fecha, Numero, strNumero, IdContacto, ContactoNombre, Status, "
                                     "VerificadoPor, AgregadoPor) VALUES (1, :s, :d, :t, 'RD', 1, :f, :n, :sn, 'C1', "
                                     "'Colmado Ñandú', :st, :v, 'Caja')"),
                      {{"s", sucursal},
                       {"d", idDocumento},
                       {"t", id},
                       {"f", QDateTime(QDate::currentDate(), QTime(8, 0))},
                       {"n", 400 + id},
                       {"sn", QStringLiteral("F-%1").arg(400 + id)},
                       {"st", QString::fromLatin1(status)},
                       {"v", verificadoPor ? QVariant(QString::fromLatin1(verificadoPor)) : QVariant()}});
    }
    QString statusFactura(int id) {
        return cx()
            .valor(QStringLiteral("SELECT Status FROM Transacciones WHERE IdTransaccion = :t"), {{"t", id}})
            .toString();
    }
    QString status(int idDocumento, int idOrden) {
        return cx()
            .valor(QStringLiteral("SELECT Status FROM Ordenes WHERE IdDocumento = :d AND IdOrden = :o"),
                   {{"d", idDocumento}, {"o", idOrden}})
            .toString();
    }
    // Closed as its frame's close button does, and gone.
    static void cerrar(QWidget *w) {
        w->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    static void clicEnBarra(TfmCola *w, QAction *a) {
        ASSERT_TRUE(w->dxBarra->widgetForAction(a)) << a->text().toStdString();
        clic(w->dxBarra->widgetForAction(a));
        QCoreApplication::processEvents();
    }
    // Right click on the row, then the pop-up menu's entry.
    static void menuDeFila(TfmCola *w, int fila, const QString &entrada) {
        const QModelIndex i = w->lista->index(fila, w->lista->indice(QStringLiteral("Numero")));
        QTimer::singleShot(0, w, [entrada] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            if (!menu) return;
            for (QAction *a : menu->actions())
                if (a->text() == entrada) QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(a).center());
        });
        const QPoint punto = w->grid->visualRect(i).center();
        QTest::mouseClick(w->grid->viewport(), Qt::LeftButton, {}, punto);
        QContextMenuEvent evento(QContextMenuEvent::Mouse, punto, w->grid->viewport()->mapToGlobal(punto));
        QApplication::sendEvent(w->grid->viewport(), &evento);
        QCoreApplication::processEvents();
    }
    // Opens the filter menu with a click and clicks its entry.
    static void elegirFiltro(TfmCola *w, const QString &entrada) {
        QAction *elegida = nullptr;
        for (QAction *a : w->mnFiltro->actions())
            if (a->text() == entrada) elegida = a;
        ASSERT_TRUE(elegida) << entrada.toStdString();
        QTimer::singleShot(0, w, [w, elegida] {
            QTest::mouseClick(w->mnFiltro, Qt::LeftButton, {}, w->mnFiltro->actionGeometry(elegida).center());
        });
        clicEnBarra(w, w->dxFiltro);
    }
    // A click, or a double click, on a row of a group of the grouped list.
    static void clicEnGrupo(ArbolDeGrupos &arbol, int grupo, int fila, bool doble = false) {
        QAbstractItemModel *m = arbol.model();
        const QModelIndex i = m->index(fila, arbol.treePosition(), m->index(grupo, 0));
        arbol.scrollTo(i);
        const QPoint punto = arbol.visualRect(i).center();
        QTest::mouseClick(arbol.viewport(), Qt::LeftButton, {}, punto);
        QCoreApplication::processEvents();
        if (doble) QTest::mouseDClick(arbol.viewport(), Qt::LeftButton, {}, punto);
        QCoreApplication::processEvents();
    }
    // The column's text of every row, as the grid shows them.
    static QStringList columna(TfmCola *w, const QString &nombre) {
        QStringList r;
        for (int f = 0; f < w->lista->rowCount(); ++f)
            r << w->lista->texto(f, w->lista->indice(nombre));
        return r;
    }
};
VELMAR_EN_AMBOS_MOTORES(Colas);

} // namespace

// The queue lists the session branch's orders of the status its filter names, and only while
// the branch asks for approval; another branch's order and a purchase order never show.
TEST_P(Colas, LaAprobacionListaPorFiltroSoloEnSucursalesQueLaPiden) {
    orden(1, 12, 1, 101, "A");
    orden(1, 12, 2, 102, "O");
    orden(1, 12, 3, 103, "R");
    orden(1, 12, 4, 104, "N");
    orden(2, 12, 5, 105, "A");
    orden(1, 11, 6, 106, "A");
    auto *w = abrir<TfmAprobacionDeOrdenes>(216);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Aprobación de ordenes de venta"));
    EXPECT_EQ(w->Timer->interval(), 150000);
    EXPECT_TRUE(w->Timer->isActive());
    const struct {
        const char *filtro, *etiqueta;
        QStringList numeros;
    } casos[] = {{"Aprobadas", "Ordenes aprobadas", {"102"}},
                 {"Rechazadas", "Ordenes rechazadas", {"103"}},
                 {"Pendientes", "Ordenes pendientes", {"101"}}};
    EXPECT_EQ(columna(w, QStringLiteral("Numero")), QStringList{"101"});
    for (const auto &c : casos) {
        elegirFiltro(w, QString::fromUtf8(c.filtro));
        EXPECT_EQ(w->lblFiltro->text(), QString::fromUtf8(c.etiqueta));
        EXPECT_EQ(columna(w, QStringLiteral("Numero")), c.numeros) << c.filtro;
    }
    // Without the branch's setting the queue is empty, whatever the filter.
    cx().ejecutar(QStringLiteral("UPDATE Sucursales SET RequiereAprobacionEnOrdenesDeVenta = 0 WHERE IdSucursal = 1"));
    for (const auto &c : casos) {
        elegirFiltro(w, QString::fromUtf8(c.filtro));
        EXPECT_EQ(w->lista->rowCount(), 0) << c.filtro;
    }
}

// The notice blinks each second on the pending list with rows, and stays hidden on another list
// or an empty one; the refresh tick brings the pending list back.
TEST_P(Colas, ElAvisoParpadeaSoloEnLaListaPendienteConFilas) {
    orden(1, 12, 1, 101, "A");
    orden(1, 12, 2, 102, "O");
    auto *w = abrir<TfmAprobacionDeOrdenes>(216);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->Notificacion->interval(), 1000);
    EXPECT_TRUE(w->Notificacion->isActive());
    std::vector<bool> visto;
    for (int i = 0; i < 3; ++i) {
        w->NotificacionTimer();
        visto.push_back(w->lblNuevo->isVisibleTo(w));
    }
    EXPECT_EQ(visto, (std::vector<bool>{true, false, true}));
    elegirFiltro(w, QStringLiteral("Aprobadas"));
    for (int i = 0; i < 2; ++i) {
        w->NotificacionTimer();
        EXPECT_FALSE(w->lblNuevo->isVisibleTo(w));
    }
    w->TimerTimer();
    EXPECT_EQ(w->lblFiltro->text(), QStringLiteral("Ordenes pendientes"));
    cx().ejecutar(QStringLiteral("UPDATE Ordenes SET Status = 'R' WHERE IdOrden = 1"));
    w->TimerTimer();
    w->NotificacionTimer();
    EXPECT_FALSE(w->lblNuevo->isVisibleTo(w));
}

// "Aprobar" stores "O" with the user and asks to convert; Yes opens the invoice with the order's
// lines. "Rechazar" stores "R". The pending list is read again after each.
TEST_P(Colas, AprobarConvierteEnFacturaYRechazarMarcaR) {
    orden(1, 12, 1, 101, "A");
    orden(1, 12, 2, 102, "A");
    auto *w = abrir<TfmAprobacionDeOrdenes>(216);
    ASSERT_TRUE(w);
    ASSERT_EQ(w->lista->rowCount(), 2);
    clicEnCelda(*w->grid, 1, w->lista->indice(QStringLiteral("Numero")));
    mensajes.respuestas.push_back(QMessageBox::Yes);
    clicEnBarra(w, w->dxAprobar);
    EXPECT_EQ(mensajes.textos(), QStringList{"Desea convertir esta orden en factura?"});
    EXPECT_EQ(status(12, 2), QStringLiteral("O"));
    EXPECT_EQ(status(12, 1), QStringLiteral("A"));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT ModificadoPor FROM Ordenes WHERE IdOrden = 2")).toString(),
              tdm.Sesion.Usuario);
    auto *f = qobject_cast<TfmFacturacion *>(principal->Instancia(QStringLiteral("TfmFacturacion")));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->qrDetalle->filasLeidas(), 2);
    EXPECT_EQ(f->cmbContactoCodigo->texto(), QStringLiteral("C1"));
    EXPECT_EQ(f->qrDatos->valor(QStringLiteral("IdDocumentoLink")).toInt(), 12);
    EXPECT_EQ(columna(w, QStringLiteral("Numero")), QStringList{"101"});

    mensajes.mostrados.clear();
    principal->Area()->setActiveSubWindow(qobject_cast<QMdiSubWindow *>(w->parentWidget()));
    clicEnBarra(w, w->dxRechazar);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(status(12, 1), QStringLiteral("R"));
    EXPECT_EQ(w->lista->rowCount(), 0);
    // "Rechazar" on an empty list decides nothing and asks nothing.
    clicEnBarra(w, w->dxRechazar);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// On an empty list "Aprobar" and the invoices' "Notificado" change nothing but still ask their
// question; Yes opens the next window empty, or says "Acceso negado." when the role may not.
TEST_P(Colas, ConLaListaVaciaAprobarYNotificadoPreguntanIgual) {
    const struct {
        int cola;
        const char *pregunta, *clase;
        QMessageBox::StandardButton respuesta;
        bool conDerecho;
    } casos[] = {
        {216, "Desea convertir esta orden en factura?", "TfmFacturacion", QMessageBox::No, true},
        {216, "Desea convertir esta orden en factura?", "TfmFacturacion", QMessageBox::Yes, true},
        {216, "Desea convertir esta orden en factura?", "TfmFacturacion", QMessageBox::Yes, false},
        {224, "Desea verificar esta factura?", "TfmDespachoVerificacion", QMessageBox::No, true},
        {224, "Desea verificar esta factura?", "TfmDespachoVerificacion", QMessageBox::Yes, true},
        {224, "Desea verificar esta factura?", "TfmDespachoVerificacion", QMessageBox::Yes, false},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(std::to_string(c.cola) + " " + std::to_string(int(c.respuesta)) + " " +
                     std::to_string(c.conDerecho));
        // The invoicing action is position 6 of pVentas, the verification 21.
        if (!c.conDerecho) negar("pVentas", c.cola == 216 ? 6 : 21);
        auto *w = abrir<TfmCola>(c.cola);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->lista->rowCount(), 0);
        mensajes.mostrados.clear();
        mensajes.respuestas = {c.respuesta};
        clicEnBarra(w, c.cola == 216 ? static_cast<TfmAprobacionDeOrdenes *>(w)->dxAprobar
                                     : static_cast<TfmNotificacionFacturasPendientesDeVerificacion *>(w)->dxNotificado);
        QStringList esperados{QString::fromUtf8(c.pregunta)};
        if (c.respuesta == QMessageBox::Yes && !c.conDerecho) esperados << QStringLiteral("Acceso negado.");
        EXPECT_EQ(mensajes.textos(), esperados);
        QWidget *abierta = principal->Instancia(QString::fromLatin1(c.clase));
        EXPECT_EQ(abierta != nullptr, c.respuesta == QMessageBox::Yes && c.conDerecho);
        EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones")).toInt(), 0);
        if (abierta) cerrar(abierta);
        cerrar(w);
        cx().ejecutar(QStringLiteral("UPDATE Roles SET pVentas = :v WHERE IdRol = 1"), {{"v", QString(25, u'1')}});
        ASSERT_TRUE(principal->AplicarRol());
    }
}

// An order voided in its window after the list was read is neither approved nor rejected: the
// user is told so and the list is read again.
TEST_P(Colas, UnaOrdenAnuladaEnOtroLugarNoSeApruebaNiSeRechaza) {
    const char *botones[] = {"Aprobar", "Rechazar"};
    int id = 0;
    for (const char *boton : botones) {
        ++id;
        orden(1, 12, id, 100 + id, "A");
        auto *w = abrir<TfmAprobacionDeOrdenes>(216);
        ASSERT_TRUE(w);
        w->TimerTimer();
        ASSERT_EQ(w->lista->rowCount(), 1);
        cx().ejecutar(QStringLiteral("UPDATE Ordenes SET Status = 'N' WHERE IdOrden = :o"), {{"o", id}});
        mensajes.mostrados.clear();
        clicEnBarra(w, QString::fromLatin1(boton) == u"Aprobar" ? w->dxAprobar : w->dxRechazar);
        EXPECT_EQ(mensajes.textos(), QStringList{"El documento no fue modificado: ya no está pendiente o fue anulado."})
            << boton;
        EXPECT_EQ(status(12, id), QStringLiteral("N")) << boton;
        EXPECT_EQ(w->lista->rowCount(), 0) << boton;
    }
}

// Purchase orders of every branch that asks for approval are listed, by filter; the Total column
// is there only for a role that may open the purchase order.
TEST_P(Colas, LaNotificacionListaLasOrdenesDeCompraDeTodasLasSucursales) {
    orden(1, 11, 1, 201, "A");
    orden(2, 11, 2, 202, "A");
    orden(1, 11, 3, 203, "O");
    orden(1, 11, 4, 204, "N");
    orden(1, 12, 5, 205, "A");
    auto *w = abrir<TfmNotificacionDeOrdenes>(109);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Notificación de Orden de compra"));
    EXPECT_EQ(w->Timer->interval(), 60000);
    EXPECT_EQ(w->lblFiltro->text(), QStringLiteral("Ordenes por notificar"));
    EXPECT_EQ(columna(w, QStringLiteral("Numero")), (QStringList{"201", "202"}));
    EXPECT_FALSE(w->grid->isColumnHidden(w->lista->indice(QStringLiteral("TotalGeneral"))));
    elegirFiltro(w, QStringLiteral("Ya Notificado"));
    EXPECT_EQ(w->lblFiltro->text(), QStringLiteral("Ordenes ya notificadas"));
    EXPECT_EQ(columna(w, QStringLiteral("Numero")), QStringList{"203"});
    cx().ejecutar(QStringLiteral("UPDATE Sucursales SET RequiereAprobacionEnOrdenesDeVenta = 0 WHERE IdSucursal = 2"));
    w->TimerTimer();
    EXPECT_EQ(columna(w, QStringLiteral("Numero")), QStringList{"201"});
    cerrar(w);

    negar("pCompras", 3);
    w = abrir<TfmNotificacionDeOrdenes>(109);
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->grid->isColumnHidden(w->lista->indice(QStringLiteral("TotalGeneral"))));
}

// Printing asks which print, previews another branch's order, and on the list to notify only
// asks to mark the order; "Notificado" marks the selected one.
TEST_P(Colas, ImprimirLaOrdenDeCompraPreguntaYMarcaSoloEnLaListaPorNotificar) {
    const QString cliente = QStringLiteral("Imprimir documento con información del cliente.");
    const QString marcar = QStringLiteral("Marcar esta orden como notificada?");
    const struct {
        const char *filtro;
        QMessageBox::StandardButton marcar;
        QStringList preguntas;
        const char *status;
    } casos[] = {{"Por Notificar", QMessageBox::Yes, {cliente, marcar}, "O"},
                 {"Por Notificar", QMessageBox::No, {cliente, marcar}, "A"},
                 {"Ya Notificado", QMessageBox::Yes, {cliente}, "O"}};
    int id = 0;
    for (const auto &c : casos) {
        ++id;
        orden(2, 11, id, 300 + id, QString::fromUtf8(c.filtro) == u"Ya Notificado" ? "O" : "A");
        auto *w = abrir<TfmNotificacionDeOrdenes>(109);
        ASSERT_TRUE(w);
        elegirFiltro(w, QString::fromUtf8(c.filtro));
        ASSERT_EQ(w->lista->rowCount(), 1);
        QStringList vistas;
        alDialogo = [&vistas](QDialog &d) {
            if (auto *v = qobject_cast<TfmVistaPreliminar *>(&d)) vistas << v->panelEstado->text();
            return int(QDialog::Rejected);
        };
        mensajes.mostrados.clear();
        mensajes.respuestas = {QMessageBox::Yes, c.marcar};
        clicEnBarra(w, w->dxImprimir);
        EXPECT_EQ(mensajes.textos(), c.preguntas) << c.filtro;
        EXPECT_EQ(vistas.size(), 1) << c.filtro;
        EXPECT_EQ(status(11, id), QString::fromLatin1(c.status)) << c.filtro;
        cerrar(w);
        cx().ejecutar(QStringLiteral("UPDATE Ordenes SET Status = 'N' WHERE IdOrden = :o"), {{"o", id}});
    }
    orden(1, 11, 9, 309, "A");
    orden(1, 11, 10, 310, "A");
    auto *w = abrir<TfmNotificacionDeOrdenes>(109);
    ASSERT_TRUE(w);
    clicEnCelda(*w->grid, 1, w->lista->indice(QStringLiteral("Numero")));
    mensajes.mostrados.clear();
    clicEnBarra(w, w->dxNotificado);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(status(11, 10), QStringLiteral("O"));
    EXPECT_EQ(columna(w, QStringLiteral("Numero")), QStringList{"309"});
}

// Pending: status "A" with an empty `VerificadoPor`; notified: status "O" or someone verified it;
// a NULL `VerificadoPor` is in neither list, nor another branch's or another kind's document.
TEST_P(Colas, LasFacturasPorVerificarSeParanPorStatusYVerificadoPor) {
    const struct {
        int sucursal, documento;
        const char *status, *verificadoPor;
        const char *lista; // "P" pending, "Y" notified, "" neither
    } casos[] = {{1, 4, "A", "", "P"},     {1, 27, "A", "", "P"},    {1, 4, "A", nullptr, ""}, {1, 4, "O", "", "Y"},
                 {1, 4, "N", "Juan", "Y"}, {1, 4, "S", nullptr, ""}, {1, 4, "N", "", ""},      {1, 6, "A", "", ""},
                 {2, 4, "A", "", ""},      {2, 4, "O", "", ""}};
    QStringList pendientes, notificadas;
    int id = 0;
    for (const auto &c : casos) {
        factura(c.sucursal, c.documento, ++id, c.status, c.verificadoPor);
        const QString numero = QStringLiteral("F-%1").arg(400 + id);
        if (QLatin1String(c.lista) == u"P") pendientes << numero;
        if (QLatin1String(c.lista) == u"Y") notificadas << numero;
    }
    auto *w = abrir<TfmNotificacionFacturasPendientesDeVerificacion>(224);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Facturas Pendientes de verificación"));
    EXPECT_EQ(w->lblFiltro->text(), QStringLiteral("Facturas por notificar"));
    QStringList vistos = columna(w, QStringLiteral("strNumero"));
    vistos.sort();
    EXPECT_EQ(vistos, pendientes);
    elegirFiltro(w, QStringLiteral("Ya Notificado"));
    EXPECT_EQ(w->lblFiltro->text(), QStringLiteral("Facturas ya notificadas"));
    vistos = columna(w, QStringLiteral("strNumero"));
    vistos.sort();
    EXPECT_EQ(vistos, notificadas);
}

// "Notificado" marks the invoice "O" whatever the answer to the verification; Yes hands it to the
// dispatch verification window, or says "Acceso negado." when the role may not open it.
TEST_P(Colas, NotificarLaFacturaYVerificarlaSiSePide) {
    const struct {
        QMessageBox::StandardButton respuesta;
        bool conDerecho;
        QStringList mensajes;
        bool verificada;
    } casos[] = {{QMessageBox::No, true, {"Desea verificar esta factura?"}, false},
                 {QMessageBox::Yes, true, {"Desea verificar esta factura?"}, true},
                 {QMessageBox::Yes, false, {"Desea verificar esta factura?", "Acceso negado."}, false}};
    int id = 0;
    for (const auto &c : casos) {
        factura(1, 27, ++id, "A", "");
        if (!c.conDerecho) negar("pVentas", 21);
        auto *w = abrir<TfmNotificacionFacturasPendientesDeVerificacion>(224);
        ASSERT_TRUE(w);
        ASSERT_EQ(w->lista->rowCount(), 1);
        mensajes.mostrados.clear();
        mensajes.respuestas = {c.respuesta};
        clicEnBarra(w, w->dxNotificado);
        EXPECT_EQ(mensajes.textos(), c.mensajes);
        EXPECT_EQ(statusFactura(id), QStringLiteral("O"));
        EXPECT_EQ(w->lista->rowCount(), 0);
        auto *v =
            qobject_cast<TfmDespachoVerificacion *>(principal->Instancia(QStringLiteral("TfmDespachoVerificacion")));
        EXPECT_EQ(v != nullptr, c.verificada);
        if (v) {
            EXPECT_EQ(v->cmbDocumento->currentText(), QStringLiteral("27 - Punto de venta"));
            EXPECT_EQ(v->txtNumero->text(), QString::number(400 + id));
            cerrar(v);
        }
        cerrar(w);
    }
}

namespace {
// Purchase orders 501 (status "Recibida"), 502 (none) and 503 (a status out of the catalogue),
// and the closing status "CER".
void ordenesConEstatus(db::Conexion &c) {
    c.ejecutar(QStringLiteral("INSERT INTO OrdenesStatus (IdCompania, IdStatus, Descripcion) VALUES (1, 'CER', "
                              "'Cerrada'), (1, 'REC', 'Recibida'), (2, 'OTR', 'Otra')"));
    c.ejecutar(QStringLiteral("UPDATE Ordenes SET IdStatus = 'REC' WHERE IdOrden = 1"));
    c.ejecutar(QStringLiteral("UPDATE Ordenes SET IdStatus = 'OTR' WHERE IdOrden = 3"));
}
} // namespace

// The order list shows the purchase orders whose status is in the company's catalogue; "Cambiar
// Estatus" proposes the closing status, and accepting it closes the order on the entry's date;
// a later status that does not close keeps it closed. The history lists both, newest first.
TEST_P(Colas, CambiarElEstatusDeUnaOrdenDeCompraLaCierraYGuardaSuHistoria) {
    orden(2, 11, 1, 501, "A");
    orden(1, 11, 2, 502, "A");
    orden(1, 11, 3, 503, "A");
    ordenesConEstatus(cx());
    tdm.Sesion.EstatusCieOrden = QStringLiteral("CER");
    auto *w = abrir<TfmDlgConOrdenes>(605);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->windowTitle(), QStringLiteral("Dialogo de consulta de Ordenes"));
    EXPECT_EQ(w->Timer->interval(), 60000);
    ASSERT_EQ(columna(w, QStringLiteral("Numero")), QStringList{"501"});
    EXPECT_EQ(columna(w, QStringLiteral("Tipo")), QStringList{"Orden de compra"});

    const struct {
        const char *estatus; // chosen in the list; nullptr keeps the proposed one
        const char *idStatus;
    } casos[] = {{nullptr, "CER"}, {"Recibida", "REC"}};
    for (const auto &c : casos) {
        QStringList propuesto;
        alDialogo = [&](QDialog &d) {
            auto *e = qobject_cast<TfmDlgEstatusOrdenes *>(&d);
            if (!e) return int(QDialog::Rejected);
            return dirigirDialogo(d, [&](QDialog &) {
                propuesto << e->cbEstatus->currentText() << e->txtNumero->text() << e->txtFechaHis->text();
                if (c.estatus) elegirEnLista(*e, e->cbEstatus, QString::fromUtf8(c.estatus));
                clic(e->btAceptar);
            });
        };
        menuDeFila(w, 0, QStringLiteral("Cambiar Estatus"));
        EXPECT_EQ(propuesto,
                  (QStringList{"Cerrada", "501", QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy"))}));
        const auto o = cx().primeraFila(QStringLiteral("SELECT IdStatus, Cerrado, FechaCerrado FROM Ordenes WHERE "
                                                       "IdSucursal = 2 AND IdOrden = 1"));
        ASSERT_TRUE(o);
        EXPECT_EQ(o->value(0).toString(), QString::fromLatin1(c.idStatus));
        EXPECT_EQ(o->value(1).toInt(), 1) << c.idStatus;
        EXPECT_EQ(o->value(2).toDate(), QDate::currentDate());
    }
    // Order 2 of the session branch, with the same id, is untouched.
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM Ordenes WHERE IdOrden = 1 AND IdSucursal = 1")).toInt(),
              0);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesHis WHERE IdSucursal = 2 AND IdDocumento = 11 "
                                        "AND IdOrden = 1"))
                  .toInt(),
              2);
    QStringList historia;
    alDialogo = [&](QDialog &d) {
        auto *e = qobject_cast<TfmDlgEstatusOrdenes *>(&d);
        if (!e) return int(QDialog::Rejected);
        for (int r = 0; r < e->tvHistoria->rowCount(); ++r)
            historia << e->tvHistoria->item(r, 0)->text();
        return int(QDialog::Rejected);
    };
    menuDeFila(w, 0, QStringLiteral("Ver Historial"));
    EXPECT_EQ(historia, (QStringList{"Recibida", "Cerrada"}));
}

// Without a status the entry is refused with its message and nothing is written; closing the
// dialog then asks before dropping the entry.
TEST_P(Colas, UnEstatusEnBlancoNoSeGuarda) {
    orden(1, 11, 1, 501, "A");
    ordenesConEstatus(cx());
    tdm.Sesion.EstatusCieOrden.clear();
    auto *w = abrir<TfmDlgConOrdenes>(605);
    ASSERT_TRUE(w);
    alDialogo = [&](QDialog &d) {
        auto *e = qobject_cast<TfmDlgEstatusOrdenes *>(&d);
        if (!e) return int(QDialog::Rejected);
        return dirigirDialogo(d, [&](QDialog &) {
            clic(e->btAceptar);
            EXPECT_TRUE(e->isVisible());
            mensajes.respuestas = {QMessageBox::Yes};
            pulsar(Qt::Key_Escape);
        });
    };
    menuDeFila(w, 0, QStringLiteral("Cambiar Estatus"));
    EXPECT_EQ(mensajes.textos(), (QStringList{"El estatus no puede estar en blanco", "Cancelar cambios?"}));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesHis")).toInt(), 0);
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT IdStatus FROM Ordenes WHERE IdOrden = 1")).toString(),
              QStringLiteral("REC"));
}

// One row per open purchase order and warehouse of the product, with the lines' quantity in base
// units summed; void, received and other branches' orders stay out. A double click picks the row,
// "Cerrar" picks nothing.
TEST_P(Colas, LasOrdenesDeCompraAbiertasDeUnProductoPorAlmacen) {
    orden(1, 11, 1, 601, "A");
    orden(1, 11, 2, 602, "N");
    orden(1, 11, 3, 603, "A");
    cx().ejecutar(QStringLiteral("UPDATE Ordenes SET RecibidoPor = 'Juan' WHERE IdOrden = 3"));
    orden(2, 11, 4, 604, "A");
    orden(1, 12, 5, 605, "A");
    // Order 601 also brings P1 by the dozen into A1 and three units into A2.
    cx().ejecutar(QStringLiteral("INSERT INTO OrdenesDetalle (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, Unidad, "
                                 "IdProductoUnidad, Valor, Total, IdMoneda) VALUES (1, 1, 11, 1, 13, 'A1', 'P1', "
                                 "'Nevera', 2, 12, 'Docena', 10, 20, 'RD'), (1, 1, 11, 1, 14, 'A2', 'P1', 'Nevera', "
                                 "3, 1, 'Unidad', 10, 30, 'RD')"));
    const struct {
        const char *producto;
        QStringList filas;
        const char *titulo;
    } casos[] = {{"P1", {"601 A1 25", "601 A2 3"}, "P1  Nevera"}, {"P9", {}, ""}};
    for (const auto &c : casos) {
        TfmDlgTrasOrden dlg(tdm, principal.get());
        QStringList filas;
        alDialogo = [&](QDialog &d) {
            return dirigirDialogo(d, [&](QDialog &) {
                for (int r = 0; r < dlg.lista->rowCount(); ++r)
                    filas << QStringLiteral("%1 %2 %3")
                                 .arg(dlg.lista->texto(r, dlg.lista->indice(QStringLiteral("Numero"))),
                                      dlg.lista->texto(r, dlg.lista->indice(QStringLiteral("IdAlmacen"))),
                                      dlg.lista->texto(r, dlg.lista->indice(QStringLiteral("TrasOrden"))));
                if (dlg.lista->rowCount() < 2) return clic(dlg.btCerrar);
                const QModelIndex i = dlg.lista->index(1, dlg.lista->indice(QStringLiteral("Numero")));
                clicEnCelda(*dlg.grid, 1, i.column());
                QTest::mouseDClick(dlg.grid->viewport(), Qt::LeftButton, {}, dlg.grid->visualRect(i).center());
            });
        };
        const int resultado = dlg.Mostrar(QString::fromLatin1(c.producto));
        EXPECT_EQ(filas, c.filas) << c.producto;
        EXPECT_EQ(dlg.lblProducto->text(), QString::fromUtf8(c.titulo));
        EXPECT_EQ(resultado, c.filas.isEmpty() ? int(QDialog::Rejected) : int(QDialog::Accepted));
        EXPECT_EQ(dlg.Numero, c.filas.isEmpty() ? QString() : QStringLiteral("601"));
        EXPECT_EQ(dlg.IdOrden, c.filas.isEmpty() ? 0 : 1);
    }
}

// The day's invoices and sales of every branch or of the branch chosen, counted as issued,
// verified and dispatched; a void one is neither listed nor counted. Nothing shows before the
// refresh button is pressed.
TEST_P(Colas, LosPedidosDelDiaCuentanEmitidosVerificadosYDespachados) {
    const QDateTime hoy(QDate::currentDate(), QTime(10, 0));
    const struct {
        int sucursal, documento;
        const char *status;
        bool verificado, despachado;
    } documentos[] = {{1, 4, "A", true, true},   {1, 27, "A", true, false}, {2, 4, "A", true, false},
                      {2, 4, "A", false, false}, {1, 4, "O", false, false}, {1, 4, "N", true, true}};
    int id = 0;
    for (const auto &d : documentos) {
        factura(d.sucursal, d.documento, ++id, d.status, "");
        cx().ejecutar(QStringLiteral("UPDATE Transacciones SET VerificadoEn = :v, DespachadoEn = :d WHERE "
                                     "IdTransaccion = :t"),
                      {{"v", d.verificado ? QVariant(hoy) : QVariant()},
                       {"d", d.despachado ? QVariant(hoy) : QVariant()},
                       {"t", id}});
    }
    // A branch whose name begins with the other's is not listed with it.
    crearSucursal(1, 3, QStringLiteral("Norte 2"));
    factura(3, 4, ++id, "A", "");
    auto *w = abrir<TfmConsPedidosDelDia>(606);
    ASSERT_TRUE(w);
    EXPECT_EQ(w->dxDesde->fecha(), QDate::currentDate());
    EXPECT_EQ(w->grid->rowCount(), 0);
    const struct {
        const char *sucursal;
        int filas;
        QStringList cuentas;
    } casos[] = {{"Todas ...", 6, {"6", "3", "1"}}, {"Norte", 2, {"2", "1", "0"}}};
    for (const auto &c : casos) {
        elegirEnLista(*w, w->cmbSucursal, QString::fromUtf8(c.sucursal));
        clic(w->sbRefresh);
        EXPECT_EQ(w->grid->rowCount(), c.filas) << c.sucursal;
        EXPECT_EQ((QStringList{w->lblEmitidos->text(), w->lblVerificados->text(), w->lblDespachados->text()}),
                  c.cuentas)
            << c.sucursal;
    }
}

// The group panel of a queue: "Panel" shows it, a column chosen there draws the list as groups of
// that column, all expanded, and a row picked in a group is the one the buttons act on. Choosing
// no column brings the plain list back.
TEST_P(Colas, ElPanelDeGrupoAgrupaLaColaYLosBotonesActuanSobreLaFilaDelGrupo) {
    orden(1, 11, 1, 201, "A");
    orden(2, 11, 2, 202, "A");
    orden(2, 11, 3, 203, "A");
    const QString sucursal1 =
        cx().valor(QStringLiteral("SELECT SucursalNombre FROM Sucursales WHERE IdCompania = 1 AND IdSucursal = 1"))
            .toString();
    auto *w = abrir<TfmNotificacionDeOrdenes>(109);
    ASSERT_TRUE(w);
    EXPECT_FALSE(w->pnGrupo->isVisibleTo(w));
    clicEnBarra(w, w->dxPanel);
    ASSERT_TRUE(w->pnGrupo->isVisibleTo(w));
    elegirEnLista(*w, w->cmbGrupo, QStringLiteral("Sucursal"));
    ASSERT_TRUE(w->arbol->isVisibleTo(w));
    EXPECT_FALSE(w->grid->isVisibleTo(w));
    const auto numeros = [w](int grupo) {
        QStringList r;
        for (int f : w->arbol->filasDelGrupo(grupo))
            r << w->lista->texto(f, w->lista->indice(QStringLiteral("Numero")));
        return r;
    };
    // Groups follow the branch names' order.
    QStringList esperados{QStringLiteral("Sucursal: ") + sucursal1, QStringLiteral("Sucursal: Norte")};
    std::vector<QStringList> filas{{"201"}, {"202", "203"}};
    if (sucursal1 > QStringLiteral("Norte")) {
        std::swap(esperados[0], esperados[1]);
        std::swap(filas[0], filas[1]);
    }
    EXPECT_EQ(w->arbol->grupos(), esperados);
    for (int g = 0; g < 2; ++g) {
        EXPECT_EQ(numeros(g), filas[size_t(g)]) << g;
        EXPECT_TRUE(w->arbol->isExpanded(w->arbol->model()->index(g, 0))) << g;
    }
    const int norte = esperados.indexOf(QStringLiteral("Sucursal: Norte"));
    clicEnGrupo(*w->arbol, norte, 1);
    clicEnBarra(w, w->dxNotificado);
    EXPECT_EQ(status(11, 3), QStringLiteral("O"));
    EXPECT_EQ(status(11, 2), QStringLiteral("A"));
    // Read again, still grouped and expanded.
    ASSERT_TRUE(w->arbol->isVisibleTo(w));
    EXPECT_EQ(numeros(w->arbol->grupos().indexOf(QStringLiteral("Sucursal: Norte"))), QStringList{"202"});
    elegirEnLista(*w, w->cmbGrupo, QString());
    EXPECT_TRUE(w->grid->isVisibleTo(w));
    EXPECT_FALSE(w->arbol->isVisibleTo(w));
    EXPECT_EQ(w->lista->rowCount(), 2);
}

// "Pedidos del día" grouped by a column shows each group's total under it; a double click on a
// row, grouped or not, shows that document's lines.
TEST_P(Colas, LosPedidosDelDiaAgrupadosSumanSuTotalYElDobleClicMuestraLasLineas) {
    const struct {
        int documento;
        const char *total;
    } documentos[] = {{4, "100.50"}, {27, "20.25"}, {4, "1000.00"}};
    int id = 0;
    for (const auto &d : documentos) {
        factura(1, d.documento, ++id, "A", "");
        cx().ejecutar(QStringLiteral("UPDATE Transacciones SET TotalGeneral = :t WHERE IdTransaccion = :i"),
                      {{"t", QString::fromLatin1(d.total)}, {"i", id}});
    }
    cx().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                 "IdTransaccion, IdTransaccionDetalle, IdProducto, ProductoNombre, Cantidad, Valor) "
                                 "VALUES (1, 1, 27, 2, 1, 'P2', 'Servicio', 1, 20.25)"));
    const auto nombre = [this](int documento) {
        return cx()
            .valor(QStringLiteral("SELECT DocumentoNC FROM VW_Transacciones WHERE IdDocumento = :d"),
                   {{"d", documento}})
            .toString();
    };
    auto *w = abrir<TfmConsPedidosDelDia>(606);
    ASSERT_TRUE(w);
    clic(w->sbRefresh);
    ASSERT_EQ(w->grid->rowCount(), 3);
    QStringList lineas;
    mensajes.alEjecutar = [&lineas](QDialog &d) {
        auto &det = dynamic_cast<TfmDlgTransDet &>(d);
        for (int f = 0; f < det.gridDatos->rowCount(); ++f)
            lineas << det.gridDatos->item(f, 0)->text();
        return int(QDialog::Accepted);
    };
    // The point-of-sale sale is the last row (documents 4 first).
    const QModelIndex venta = w->grid->model()->index(2, 0);
    clicEnCelda(*w->grid, 2, 0);
    QTest::mouseDClick(w->grid->viewport(), Qt::LeftButton, {}, w->grid->visualRect(venta).center());
    EXPECT_EQ(lineas, QStringList{"P2"});
    elegirEnLista(*w, w->cmbGrupo, QStringLiteral("Documento"));
    ASSERT_TRUE(w->arbol->isVisibleTo(w));
    EXPECT_EQ(w->arbol->grupos(),
              (QStringList{QStringLiteral("Documento: ") + nombre(4), QStringLiteral("Documento: ") + nombre(27)}));
    EXPECT_EQ(w->arbol->pie(0), QStringList{"1,100.50"});
    EXPECT_EQ(w->arbol->pie(1), QStringList{"20.25"});
    // A refresh keeps the groups.
    clic(w->sbRefresh);
    EXPECT_EQ(w->arbol->pie(0), QStringList{"1,100.50"});
    lineas.clear();
    clicEnGrupo(*w->arbol, 1, 0, true);
    EXPECT_EQ(lineas, QStringList{"P2"});
}

// "Cxc" opens the receivables inquiry on the selected order's customer, loaded as when its code
// is typed; without the inquiry's right it says "Acceso negado." and opens nothing.
TEST_P(Colas, CxcAbreLaConsultaDelClienteDeLaOrden) {
    orden(1, 12, 1, 101, "A");
    for (const bool permitido : {false, true}) {
        if (!permitido) {
            negar("pConsultas", 1);
        } else {
            QString derechos = cx().valor(QStringLiteral("SELECT pConsultas FROM Roles WHERE IdRol = 1")).toString();
            derechos[1] = u'1';
            cx().ejecutar(QStringLiteral("UPDATE Roles SET pConsultas = :v WHERE IdRol = 1"), {{"v", derechos}});
            ASSERT_TRUE(principal->AplicarRol());
        }
        auto *w = abrir<TfmAprobacionDeOrdenes>(216);
        ASSERT_TRUE(w);
        mensajes.mostrados.clear();
        clicEnBarra(w, w->dxCxc);
        auto *consulta = qobject_cast<TfmConsultaCxc *>(principal->Instancia(QStringLiteral("TfmConsultaCxc")));
        EXPECT_EQ(consulta != nullptr, permitido);
        EXPECT_EQ(mensajes.textos(), permitido ? QStringList() : QStringList{"Acceso negado."});
        if (consulta) { EXPECT_EQ(consulta->codigo(), QStringLiteral("C1")); }
    }
}

// An invoice of three units loaded for modification, and found for a void, at a second workstation;
// this one then counts its line at dispatch, marks it verified, lists it in a carrier dispatch or
// notifies it from the queue. The second workstation's stale modification and void are refused:
// the count, the marks and the status stay, and what the mark released is not released again.
TEST_P(Colas, LoQueElDespachoYLaColaEscribenEnUnaFacturaNoLoDeshaceOtraEstacion) {
    enum class Aqui { Notifica, Cuenta, Verifica, Despacha };
    auto estacion = base().otraConexion();
    ASSERT_TRUE(estacion);
    cx().ejecutar(QStringLiteral("INSERT INTO Transportistas (IdCompania, IdTransportista, TransportistaNombre) VALUES "
                                 "(1, 'TR1', 'Transportes Uno')"));
    cx().ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = 1"));
    const pruebas::ComprobarInvariantes invariantes(cx());
    Sesion s = pruebas::facturas::sesion();
    s.ConReservaEnInventario = true;
    for (const Aqui aqui : {Aqui::Notifica, Aqui::Cuenta, Aqui::Verifica, Aqui::Despacha}) {
        SCOPED_TRACE(int(aqui));
        const ResultadoDeGrabacion venta = pruebas::grabarVenta(cx(), 4, {{"P1", 3, "10"}}, s);
        ASSERT_TRUE(venta.grabado) << venta.rechazo.toStdString();
        const int id = venta.IdTransaccion;
        const int trabajo = FilasDeTrabajo(*estacion, s).cargarDocumento(4, id);
        estacion->ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = 2, Total = 2 * Valor, "
                                          "eCantidad = 1 WHERE IdTransaccion = :w"),
                           {{"w", trabajo}});
        const auto marca = EstadoDeDocumento(*estacion, TablaConEstado::transacciones()).marca({1, 1, 4, id});

        const FacturaAVerificar f{1, 1, 4, id};
        const int linea =
            cx().valor(QStringLiteral("SELECT IdTransaccionDetalle FROM TransaccionesDetalle WHERE IdTransaccion = :t"),
                       {{"t", id}})
                .toInt();
        if (aqui == Aqui::Notifica) {
            auto *w = abrir<TfmNotificacionFacturasPendientesDeVerificacion>(224);
            ASSERT_TRUE(w);
            ASSERT_EQ(w->lista->rowCount(), 1);
            mensajes.respuestas = {QMessageBox::No};
            clicEnBarra(w, w->dxNotificado);
            cerrar(w);
            ASSERT_EQ(statusFactura(id), QStringLiteral("O"));
        } else {
            ASSERT_TRUE(escribirConteo(cx(), f, {{linea, Dinero(3)}}));
            if (aqui != Aqui::Cuenta) {
                ASSERT_TRUE(marcarVerificada(cx(), f, QStringLiteral("Ana"), QDate(2026, 3, 2), true));
            }
            if (aqui == Aqui::Despacha) {
                DespachoTransportista despacho(cx(), s);
                std::vector<LineaDeDespacho> lista;
                const auto l = despacho.buscarFactura(1, 4, QString::number(venta.Numero), lista);
                ASSERT_TRUE(std::holds_alternative<LineaDeDespacho>(l));
                lista.push_back(std::get<LineaDeDespacho>(l));
                CabeceraDeDespacho cabecera;
                cabecera.Fecha = QDateTime(QDate(2026, 3, 2), QTime(0, 0));
                cabecera.IdTransportista = QStringLiteral("TR1");
                cabecera.TransportistaNombre = QStringLiteral("Transportes Uno");
                ASSERT_TRUE(std::holds_alternative<DespachoTransportista::Grabado>(despacho.Grabar(cabecera, lista)));
            }
        }
        // What the other workstation's stale copy would write back or release again.
        const auto huella = [&] {
            return cx()
                .valor(QStringLiteral("SELECT H.Status || '/' || COALESCE(H.VerificadoPor, '') || '/' || "
                                      "COALESCE(H.DespachadoPor, '') || '/' || CAST(D.Cantidad AS VARCHAR(40)) || '/' "
                                      "|| CAST(D.vCantidad AS VARCHAR(40)) || '/' || CAST(E.Reserva AS VARCHAR(40)) || "
                                      "'/' || CAST(E.Existencia AS VARCHAR(40)) FROM Transacciones H JOIN "
                                      "TransaccionesDetalle D ON D.IdTransaccion = H.IdTransaccion JOIN "
                                      "InventarioExistencias E ON E.IdProducto = D.IdProducto AND E.IdAlmacen = "
                                      "D.IdAlmacen WHERE H.IdTransaccion = :t"),
                       {{"t", id}})
                .toString();
        };
        const QString antes = huella();
        const ResultadoDeGrabacion r = GrabacionDeFactura(*estacion, s, pruebas::calculoDePrueba)
                                           .grabar(pruebas::facturas::solicitud(trabajo, id));
        EXPECT_FALSE(r.grabado);
        EXPECT_EQ(r.rechazo, pruebas::cambio::modificado);
        EXPECT_EQ(huella(), antes);
        const auto anulada = AnulacionYModificacion(*estacion, s, 4).AnularDocumento(id, marca);
        ASSERT_TRUE(anulada);
        EXPECT_EQ(anulada->mensaje, pruebas::cambio::modificado);
        EXPECT_EQ(huella(), antes);
        EXPECT_EQ(invariantes.diferencias(cx()), std::vector<std::string>{});
    }
}
