// Documents dated the 1st with the date typed into their windows, and what reads them by day: the
// stored day, posting the 1st to the 1st (and "Editar" refused as posted), the inventory query's
// movements and drill-downs of the 1st, the sales summary of the 1st and the orders of the 1st; a
// quotation dated by hand offered on its last valid day. The same day once more on rows an earlier
// program wrote as a bare day, brought to the one form by the upgrade step.
#include "../core/BuscarPorNumero.h"
#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "GrillaLineas.h"
#include "PasosActualizacion.h"
#include "ReportesDePrueba.h"
#include "TfmAjuste.h"
#include "TfmConsPedidosDelDia.h"
#include "TfmConsultaInventario.h"
#include "TfmContabilidad.h"
#include "TfmCotizacion.h"
#include "TfmDevolucionDeCompra.h"
#include "TfmDlgTrans.h"
#include "TfmFacturacion.h"
#include "TfmRResumenDeVentas.h"
#include "TfmReciboDeMercancia.h"
#include "TfmSalidaDeAlmacen.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasFacturacion.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QPushButton>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <gtest/gtest.h>
#include <map>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Each kind of document of the day: its window, the drill-down button of the inventory query that
// lists it, its column in the day's movements and its figure in the sales summary (none: not read
// there).
struct DocumentoDelDia {
    // The IdDocumento of the kind and the id of the window that writes it. The first is also the
    // key of the `numeros` map in elDiaPrimero.
    int documento, ventana;
    const char *nombre;
    // Pointer to the button member of the query window, applied later with `->*` to the window
    // that is open. Null means the kind has no drill-down to check.
    QPushButton *TfmConsultaInventario::*desglose;
    // Column names, in the movements list and in the summary's rows. Null makes the matching loop
    // skip the kind.
    const char *movimiento, *resumen;
    // -1 where the summary shows the document's total negated, as it does with the return to a
    // supplier. It is read only for kinds that have a `resumen`.
    int signoDelResumen;
};
// The order matters, because the documents are saved in it: the return (22) brings back the
// receipt (9), and the warehouse issue (32) the invoice (4). With either pair swapped,
// `numeros.at()` would throw for a number not saved yet.
const DocumentoDelDia documentosDelDia[] = {
    {9, 104, "recibo de mercancía", &TfmConsultaInventario::btnCompras, "Compras", "Compras", 1},
    {22, 105, "devolución de compra", nullptr, "DevolucionesCompras", "DevolucionCompras", -1},
    {17, 306, "ajuste de entrada", &TfmConsultaInventario::btnEntradas, "AjusteDeEntradas", nullptr, 1},
    {18, 307, "ajuste de salida", &TfmConsultaInventario::btnSalidas, "AjusteDeSalidas", nullptr, 1},
    {4, 206, "factura", &TfmConsultaInventario::btnVentas, "VentasBrutas", "TotalVentas", 1},
    {32, 311, "salida de almacén", nullptr, nullptr, nullptr, 1},
};

// Documents are entered through their own windows with keys and clicks and dated `primero`;
// neighbours of the following day are then inserted by SQL. Each reader of the day has to find the
// former and leave out the latter. The helpers wait for pending events after each action, so that
// the next key meets the window as the last one left it.
class DocumentosDelPrimero : public ConVentanaPrincipal {
protected:
    // Sets up one of each thing the windows ask for: supplier, customer, salesperson, carrier,
    // product P1 with 100 in stock, and term. Exactly the six kinds of `documentosDelDia` are
    // marked EsContable, which is why the posting dialog is expected to list six rows. A kind
    // added to the table has to be added to that UPDATE and to the count.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        registrarVentanasFacturacion(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasReportes(registro);
        const char *sql[] = {
            "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda) VALUES (1, "
            "'S1', 'Ferreteria Local', 'LOCAL', 'RD')",
            "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, "
            "'CREDITO', 'Credito', 30, 1)",
            "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Vendedor Uno')",
            "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdTermino, IdVendedor, ConImpuesto) VALUES "
            "(1, 'C1', 'Colmado Ñandú', 'CREDITO', 'V1', 0)",
            "INSERT INTO Transportistas (IdCompania, IdTransportista, TransportistaNombre) VALUES (1, 'TR1', "
            "'Transportes Uno')",
            "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden, Activo) VALUES (1, 'Unidad', 1, 1)",
            "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, CostoUltimo, "
            "CostoPromedio, Precio, IdMoneda, IdMonedaDeCompra, ConImpuesto, ConImpuestoIncluido, ConInventario, "
            "IdProductoUnidadDeCompra, IdProductoUnidadBase, IdProductoUnidadDeVenta, Activo) VALUES (1, 'P1', "
            "'Nevera', 'Nevera', 100, 100, 100, 150, 'RD', 'RD', 0, 0, 1, 'Unidad', 'Unidad', 'Unidad', 1)",
            "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES (1, 'P1', "
            "'Unidad', 1)",
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) SELECT 1, '01', 'Principal', 1 "
            "WHERE NOT EXISTS (SELECT 1 FROM Almacenes WHERE IdCompania = 1 AND IdAlmacen = '01')",
            "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
            "VALUES (1, '01', 'P1', 100, 0, 0)",
            // The invoice reserves what the warehouse issue then takes.
            "UPDATE Companias SET ConReservaEnInventario = 1 WHERE IdCompania = 1",
            "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre) SELECT 1, 1, 32, 'Salida' "
            "WHERE NOT EXISTS (SELECT 1 FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 32)",
            "UPDATE Documentos SET EsContable = CASE WHEN IdDocumento IN (4, 9, 17, 18, 22, 32) THEN 1 ELSE 0 END",
            "UPDATE Sucursales SET DiasDeVencimientoEnCotizacion = 15",
        };
        // Read as UTF-8 because the customer's name has letters outside ASCII; Latin-1 would store
        // them garbled.
        for (const char *s : sql)
            vm().ejecutar(QString::fromUtf8(s));
    }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        // A skip or a fatal failure inside the base SetUp returns only from that function. Without
        // this check the lines below would go on to use a session and a main window that may not
        // be there.
        if (IsSkipped() || HasFatalFailure()) return;
        Sesion &s = tdm.Sesion;
        s.IdAlmacen = QStringLiteral("01");
        s.IdTerminoDeCompra = s.IdTerminoDeVenta = QStringLiteral("CREDITO");
        s.DecimalesEnValores = 2;
        s.PuedeVerCostos = s.ModificaFecha = true;
        principal->eCompras = principal->bCompras = QString(20, u'1');
        // The first of the server's current month, so it is never later than the server's date,
        // whatever day the case runs.
        primero = QDate(tdm.FechaServidor().year(), tdm.FechaServidor().month(), 1);
    }

    // Takes the widget of the active subwindow after the events have settled. It gives null if no
    // window opened or if it is not a W, so callers test the result. W may be a base class, as
    // with TfmDatosTrn for all six kinds.
    template <class W> W *abrirDelDia(int id) {
        principal->AbrirVentana(id);
        esperarDelDia();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<W *>(marco->widget()) : nullptr;
    }
    // Closes every open window, so pointers got from abrirDelDia must not be used after it.
    void cerrarDelDia() {
        for (QMdiSubWindow *m : principal->Area()->subWindowList())
            m->close();
        esperarDelDia();
        // processEvents does not carry out deletions asked for with deleteLater, so they are sent
        // by hand. Otherwise closed windows could live on while the next document is being
        // entered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    // Several rounds, because handling one event can post others that a single pass may leave
    // waiting.
    static void esperarDelDia() {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
    }
    // The key goes to whatever has the focus at that moment, so a run of Tabs follows the real
    // focus order. A failed ASSERT leaves only this helper; the caller carries on.
    static void teclaDelDia(Qt::Key k, Qt::KeyboardModifiers m = Qt::NoModifier) {
        QWidget *foco = QApplication::focusWidget();
        ASSERT_TRUE(foco) << "no control has the focus";
        QTest::keyClick(foco, k, m);
        esperarDelDia();
    }
    void enfocarDelDia(QWidget *w) {
        ASSERT_TRUE(activar(*principal));
        clic(w);
        esperarDelDia();
    }
    // The click may open a dialog before it returns, so `alDialogo` has to be set before calling
    // this.
    void barraDelDia(TfmDatosTrn *w, QAction *a) {
        ASSERT_TRUE(activar(*principal));
        ASSERT_TRUE(w->dxBarMenu->widgetForAction(a));
        QTest::mouseClick(w->dxBarMenu->widgetForAction(a), Qt::LeftButton);
        esperarDelDia();
    }
    // A date box emptied and the day typed into it, as a clerk does: its whole text selected and
    // deleted, then the day's digits.
    void fechaTecleada(CajaFecha *caja, const QDate &dia) {
        ASSERT_TRUE(activar(*caja->window()));
        QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(8, caja->height() / 2));
        teclaDelDia(Qt::Key_A, Qt::ControlModifier);
        teclaDelDia(Qt::Key_Delete);
        teclear(dia.toString(QStringLiteral("dd/MM/yyyy")));
        teclaDelDia(Qt::Key_Tab);
        // Checked after Tab has left the box, when the typed text has become its date. A day that
        // was refused or changed is caught here and not later as a wrong row in a report.
        ASSERT_EQ(caja->fecha(), dia);
    }
    // A plain date box: clicked, left and entered again by Tab so that its day is selected, typed.
    static void diaEnCaja(QDateEdit *caja, const QDate &dia) {
        ASSERT_TRUE(activar(*caja->window()));
        QTest::mouseClick(caja, Qt::LeftButton, {}, QPoint(8, caja->height() / 2));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab, Qt::ShiftModifier);
        pulsar(Qt::Key_Tab);
        // If Shift+Tab and Tab did not lead back to the same box, the digits would go into another
        // control; the helper stops before typing.
        ASSERT_EQ(QApplication::focusWidget(), caja);
        teclear(dia.toString(QStringLiteral("dd/MM/yyyy")));
        pulsar(Qt::Key_Tab);
        ASSERT_EQ(caja->date(), dia);
    }
    // From the header into the line grid by Tab.
    void alaGrillaDelDia(TfmOrdenDeCompra *w) {
        // Starts from the reference box and presses Tab until the focus is on the grid or on a
        // control inside it, such as a cell's editor. The limit of 60 ends the loop if the focus
        // never gets there.
        enfocarDelDia(w->dxReferencia);
        for (int i = 0; i < 60; ++i) {
            QWidget *f = QApplication::focusWidget();
            if (f && (f == w->gridLineas || w->gridLineas->isAncestorOf(f))) return;
            teclaDelDia(Qt::Key_Tab);
        }
    }
    // The highest number of the kind is the one just saved. Numbers from 900 up belong to the
    // neighbours of the 2nd and are left out. With nothing saved MAX is NULL, which becomes 0 and
    // trips the caller's ASSERT_GT.
    int numeroDe(int documento) {
        return vm()
            .valor(QStringLiteral("SELECT MAX(Numero) FROM Transacciones WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                  "IdDocumento = :d AND Numero < 900"),
                   {{"d", documento}})
            .toInt();
    }
    // The document of the case saved through its window, dated the 1st; its number.
    int grabarDelDia(const DocumentoDelDia &c, const std::map<int, int> &numeros) {
        // Enters what the kind needs, checks that there are lines, and only then types the date,
        // so that nothing filled in or brought back can replace it. F12 saves. It returns an int,
        // where ASSERT macros cannot be used, so a failure is added by hand and 0 returned.
        mensajes.mostrados.clear();
        auto *w = abrirDelDia<TfmDatosTrn>(c.ventana);
        if (!w) {
            ADD_FAILURE() << "no window " << c.ventana;
            return 0;
        }
        // Set by the branch that recognises the window. If neither does, both stay null and the
        // check further down reports it.
        CajaFecha *fecha = nullptr;
        QLineEdit *referencia = nullptr;
        if (auto *f = qobject_cast<TfmFacturacion *>(w)) {
            enfocarDelDia(f->cmbContactoCodigo->editor());
            teclear(QStringLiteral("C1"));
            teclaDelDia(Qt::Key_Tab);
            enfocarDelDia(f->gridLineas->viewport());
            escribirEnCelda(*f->gridLineas, 0, f->qrDetalle->indiceCampo(QStringLiteral("IdProducto")),
                            QStringLiteral("P1\n"));
            esperarDelDia();
            // Receipt 7, invoice 5, entry 3 and exit 2 have different quantities, so a movements
            // column that showed another of these kinds would not match.
            escribirEnCelda(*f->gridLineas, 0, f->qrDetalle->indiceCampo(QStringLiteral("Cantidad")),
                            QStringLiteral("5\n"));
            esperarDelDia();
            fecha = f->dxFecha;
            referencia = f->dxReferencia;
        } else if (auto *o = qobject_cast<TfmOrdenDeCompra *>(w)) {
            fecha = o->dxFecha;
            referencia = o->dxReferencia;
            if (c.documento == 9) {
                enfocarDelDia(o->cmbContactoCodigo->editor());
                teclear(QStringLiteral("S1"));
                teclaDelDia(Qt::Key_Tab);
                alaGrillaDelDia(o);
                teclear(QStringLiteral("P1"));
                for (int i = 0; i < 4; ++i)
                    teclaDelDia(Qt::Key_Tab); // name, warehouse, customer, quantity
                // Selects the quantity already in the cell, so that 7 replaces it and is not added
                // to its digits.
                teclaDelDia(Qt::Key_A, Qt::ControlModifier);
                teclear(QStringLiteral("7"));
                for (int i = 0; i < 3; ++i)
                    teclaDelDia(Qt::Key_Tab); // unit, FOB, discount
                teclaDelDia(Qt::Key_Return);
            } else if (c.documento == 17 || c.documento == 18) {
                alaGrillaDelDia(o);
                teclear(QStringLiteral("P1"));
                // One Tab fewer than in the receipt: these grids have no customer column between
                // warehouse and quantity.
                for (int i = 0; i < 3; ++i)
                    teclaDelDia(Qt::Key_Tab); // name, warehouse, quantity
                teclaDelDia(Qt::Key_A, Qt::ControlModifier);
                teclear(c.documento == 17 ? QStringLiteral("3") : QStringLiteral("2"));
                teclaDelDia(Qt::Key_Tab);
                teclaDelDia(Qt::Key_Tab);
                teclaDelDia(Qt::Key_Return);
            } else if (c.documento == 22) {
                // The receipt of the 1st brought back whole.
                alDialogo = buscarPorNumero(QString::number(numeros.at(9)));
                barraDelDia(w, w->dxRecMerc);
                // Saving the return asks one question, so the answer has to be waiting before F12.
                // It is also why exactly one message is expected for this kind and none for the
                // others.
                mensajes.respuestas = {QMessageBox::No}; // the credit is not applied now
            } else if (c.documento == 32) {
                // What the invoice of the 1st reserved.
                elegirEnLista(*principal, qobject_cast<TfmSalidaDeAlmacen *>(w)->cmbTransportista,
                              QStringLiteral("Transportes Uno"));
                // The number goes into the search dialog that the button opens. The issue then
                // takes its lines from that invoice, so none are typed.
                alDialogo = buscarPorNumero(QString::number(numeros.at(4)));
                barraDelDia(w, w->dxFactura);
            }
            // For the return and the issue this is the proof that the other document was really
            // brought in; an empty grid would otherwise surface only when saving.
            EXPECT_GE(o->dxDetalle->filasLeidas(), 1) << c.nombre;
        }
        if (!fecha || !referencia) {
            ADD_FAILURE() << "no date box in " << c.nombre;
            return 0;
        }
        fechaTecleada(fecha, primero);
        enfocarDelDia(referencia);
        teclaDelDia(Qt::Key_F12);
        // Dropped here so that the number search does not answer a dialog opened later.
        alDialogo = nullptr;
        if (c.documento == 22)
            EXPECT_EQ(mensajes.textos().size(), 1) << mensajes.textos().join(u'|').toStdString();
        else
            EXPECT_TRUE(mensajes.textos().isEmpty()) << c.nombre << ": " << mensajes.textos().join(u'|').toStdString();
        cerrarDelDia();
        return numeroDe(c.documento);
    }
    // A document of the same kind on the 2nd, one P1, written by another workstation.
    void vecinoDelDos(int documento) {
        // One figure serves as key and number, 904 for the invoice for example. Staying at 900 or
        // above is what lets numeroDe and the check after posting tell these rows apart.
        const int id = 900 + documento;
        vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                     "Numero, strNumero, Fecha, IdContacto, ContactoNombre, IdMoneda, Tasa, "
                                     "TotalGeneral, Status, Posteado) VALUES (1, 1, :d, :t, :t, :t, :f, 'C1', "
                                     "'Vecino', 'RD', 1, 1, 'A', 0)"),
                      {{"d", documento}, {"t", id}, {"f", primero.addDays(1)}});
        // One unit is enough to show: if the 1st took in the 2nd, the invoice's 5 units would read
        // 6.
        vm().ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, "
                                     "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, "
                                     "Cantidad, IdProductoUnidad, Unidad, Valor, Total) VALUES (1, 1, :d, :t, 1, '01', "
                                     "'P1', 'Nevera', 1, 'Unidad', 1, 1, 1)"),
                      {{"d", documento}, {"t", id}});
    }
    // The stored day as text: SQLite's own, PostgreSQL's date and time written the same way.
    static QString comoSeGuarda(const QVariant &v) {
        // Text is returned untouched. A bare day such as "2007-03-01" therefore stays different
        // from "2007-03-01T00:00:00.000", and the check of the stored form fails on it.
        if (v.isNull()) return QStringLiteral("NULL");
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().toString(Qt::ISODateWithMs);
        if (v.typeId() == QMetaType::QDate) return v.toDate().startOfDay().toString(Qt::ISODateWithMs);
        return v.toString();
    }
    // Unlike comoSeGuarda, this drops the time and keeps the day, from a date, a date and time, or
    // the first ten characters of a text.
    static QDate diaDe(const QVariant &v) {
        if (v.typeId() == QMetaType::QDate) return v.toDate();
        if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
        return QDate::fromString(v.toString().left(10), Qt::ISODate);
    }
    // One column of the saved document or of its lines.
    QVariant delDocumento(const char *sql, int documento, int numero) {
        return vm().valor(QString::fromLatin1(sql), {{"d", documento}, {"n", numero}});
    }

    // Every kind saved for the 1st, each checked by what reads the day. `cortos`: on SQLite the
    // dates are then written back as a bare day, as earlier programs stored them, and the upgrade
    // step brings them to the one form first.
    void elDiaPrimero(bool cortos) {
        // The order of the stages is needed: the neighbours go in after all the saves, and posting
        // comes before "Editar", which has to find the documents posted. The query, the summary
        // and the list of orders then read documents that are posted already.
        std::map<int, int> numeros;
        for (const DocumentoDelDia &c : documentosDelDia) {
            SCOPED_TRACE(c.nombre);
            numeros[c.documento] = grabarDelDia(c, numeros);
            ASSERT_GT(numeros[c.documento], 0);
        }
        // The four kinds with a drill-down button; each gets a neighbour that its list must leave
        // out.
        for (int d : {9, 17, 18, 4})
            vecinoDelDos(d);
        const QString dia = primero.startOfDay().toString(Qt::ISODateWithMs);
        // On PostgreSQL the rewriting is skipped, so there the run with `cortos` repeats the plain
        // one.
        if (cortos && GetParam() == db::Motor::SQLite) {
            // Only values at exactly midnight are cut down to their ten-character day; a date with
            // a real time keeps it. arg() replaces markers made of % and a digit, so the "%T" of
            // the LIKE pattern passes through as it is.
            for (const char *tabla :
                 {"Transacciones", "TransaccionesTemp", "Ordenes", "CxcTransacciones", "CxpTransacciones"})
                vm().ejecutar(QStringLiteral("UPDATE %1 SET Fecha = substr(Fecha, 1, 10) WHERE Fecha LIKE "
                                             "'%T00:00:00.000'")
                                  .arg(QLatin1String(tabla)));
            // Confirms that the dates really are in the short form, or the upgrade step would have
            // nothing to convert and the case would prove nothing.
            EXPECT_EQ(vm().valor(QStringLiteral("SELECT Fecha FROM Transacciones WHERE IdDocumento = 17")).toString(),
                      primero.toString(Qt::ISODate));
            const auto &pasos = db::pasosActualizacion();
            // Looked up by its number and not by position, so steps added around it do not matter.
            // Only its data part is run, within one transaction that is confirmed before the
            // checks read the result.
            const auto paso =
                std::find_if(pasos.begin(), pasos.end(), [](const db::PasoActualizacion &p) { return p.paso == 128; });
            ASSERT_NE(paso, pasos.end());
            db::Transaccion t(vm());
            paso->datos(vm(), 127);
            t.confirmar();
        }

        // The stored day: on SQLite the one form, the day's midnight.
        for (const DocumentoDelDia &c : documentosDelDia)
            EXPECT_EQ(
                comoSeGuarda(delDocumento("SELECT Fecha FROM Transacciones WHERE IdDocumento = :d AND Numero = :n",
                                          c.documento, numeros[c.documento])),
                dia)
                << c.nombre;

        // Posting the 1st to the 1st marks each of them, and none of the 2nd.
        bool visto = false;
        // Installed beforehand because the dialog is handled while AbrirVentana is still running.
        // A dialog of another class is rejected and leaves `visto` false, which the ASSERT
        // afterwards reports.
        alDialogo = [&](QDialog &dialogo) {
            auto *d = qobject_cast<TfmDlgContabilizar *>(&dialogo);
            if (!d) return int(QDialog::Rejected);
            visto = true;
            d->show();
            EXPECT_TRUE(activar(*d));
            diaEnCaja(d->cmbDesde, primero);
            diaEnCaja(d->cmbHasta, primero);
            // The branch is found by its id, 1, and then picked by the text shown for it, so the
            // case does not depend on the branch's name.
            elegirEnLista(*d, d->cmbSucursal, d->cmbSucursal->itemText(d->cmbSucursal->findData(1)));
            EXPECT_EQ(d->dxDocumentos->rowCount(), 6);
            // A single click takes the place of ticking the six kinds one by one; the check that
            // each of them was posted depends on it.
            clic(d->sbInvertir);
            clic(d->sbProcesar);
            EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El procesos terminó satisfactoriamente!")});
            d->hide();
            return d->result();
        };
        // The handler expects the closing message to be the only one, so whatever earlier steps
        // left must go first.
        mensajes.mostrados.clear();
        principal->AbrirVentana(TfmDlgContabilizar::IdVentana);
        alDialogo = nullptr;
        ASSERT_TRUE(visto);
        for (const DocumentoDelDia &c : documentosDelDia)
            EXPECT_EQ(delDocumento("SELECT Posteado FROM Transacciones WHERE IdDocumento = :d AND Numero = :n",
                                   c.documento, numeros[c.documento])
                          .toInt(),
                      1)
                << c.nombre;
        // The neighbours are dated one day after the end of the range, so a range that ran into
        // the next day would show up here.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Transacciones WHERE Numero >= 900 AND Posteado = 1"))
                      .toInt(),
                  0)
            << "a document of the 2nd was posted";

        // "Editar" refuses each one as posted.
        for (const DocumentoDelDia &c : documentosDelDia) {
            SCOPED_TRACE(c.nombre);
            auto *w = abrirDelDia<TfmDatosTrn>(c.ventana);
            ASSERT_TRUE(w);
            // Cleared once the window is open, so that the list compared below holds only what
            // "Editar" says.
            mensajes.mostrados.clear();
            alDialogo = buscarPorNumero(QString::number(numeros[c.documento]));
            barraDelDia(w, w->dxEditar);
            alDialogo = nullptr;
            EXPECT_EQ(mensajes.textos(),
                      QStringList{QStringLiteral(
                          "No es posible editar este documento, debido que el estado del mismo \r\nes posteado!.")});
            cerrarDelDia();
        }

        // The inventory query: the movements of the 1st count each kind, and each drill-down of the
        // 1st lists its document and not the 2nd's.
        auto *consulta = abrirDelDia<TfmConsultaInventario>(602);
        ASSERT_TRUE(consulta);
        ASSERT_TRUE(activar(*principal));
        clicEnPestana(*consulta->paginas, QStringLiteral("Movimiento"));
        esperarDelDia();
        // The Tab at the end leaves the box and makes the window look the product up. The name is
        // asserted next, because the movements read afterwards are those of this product.
        reescribir(consulta->txtProductoCodigo, QStringLiteral("P1\t"));
        esperarDelDia();
        ASSERT_EQ(consulta->txtProductoNombre->text(), QStringLiteral("Nevera"));
        ListaPaginada &m = *consulta->qrMovimientos;
        // The day's row is searched for among the rows already read. The same index is used
        // further down to click that row in the grid.
        int fila = -1;
        for (int f = 0; f < m.filasLeidas(); ++f)
            if (diaDe(m.valor(f, QStringLiteral("Fecha"))) == primero) fila = f;
        ASSERT_GE(fila, 0) << "no movements of the 1st";
        for (const DocumentoDelDia &c : documentosDelDia) {
            if (!c.movimiento) continue;
            const Dinero cantidad = Dinero::desdeVariant(
                delDocumento("SELECT SUM(D.Cantidad) FROM TransaccionesDetalle D JOIN Transacciones T ON "
                             "T.IdCompania = D.IdCompania AND T.IdSucursal = D.IdSucursal AND T.IdDocumento = "
                             "D.IdDocumento AND T.IdTransaccion = D.IdTransaccion WHERE T.IdDocumento = :d AND "
                             "T.Numero = :n",
                             c.documento, numeros[c.documento]));
            // Without this, a kind saved with no quantity would pass by comparing zero with zero.
            EXPECT_GT(cantidad, Dinero()) << c.nombre;
            EXPECT_EQ(Dinero::desdeVariant(m.valor(fila, QString::fromLatin1(c.movimiento))), cantidad) << c.nombre;
        }
        for (const DocumentoDelDia &c : documentosDelDia) {
            if (!c.desglose) continue;
            QStringList vistos;
            // Only rows without children are documents; the ones above them are groups. Every
            // number listed is collected, so a neighbour of the 2nd makes the comparison fail.
            alDialogo = [&vistos](QDialog &d) {
                if (auto *t = qobject_cast<TfmDlgTrans *>(&d))
                    for (QTreeWidgetItemIterator i(t->gridDatos); *i; ++i)
                        if ((*i)->childCount() == 0) vistos << (*i)->text(TfmDlgTrans::Numero);
                return int(QDialog::Accepted);
            };
            ASSERT_TRUE(activar(*principal));
            // The row of the 1st is clicked again before each button, since the drill-down is for
            // the day chosen in the grid.
            clicEnCelda(*consulta->gridMovimiento, fila, 0);
            clic(consulta->*c.desglose);
            alDialogo = nullptr;
            EXPECT_EQ(vistos, QStringList{QString::number(numeros[c.documento])}) << c.nombre;
        }
        cerrarDelDia();

        // The sales summary of the 1st.
        SalidaGrabada salida;
        auto *resumen = abrirReporte<TfmRResumenDeVentas>(*principal, 1110, salida);
        ASSERT_TRUE(resumen);
        diaEnCaja(resumen->cmbFechaDesde, primero);
        diaEnCaja(resumen->cmbFechaHasta, primero);
        ASSERT_TRUE(activar(*principal));
        clic(resumen->dxBar->widgetForAction(resumen->dxVistaPreliminar));
        esperarDelDia();
        // Moving through the rows changes their cursor, which the const result does not allow.
        // primero() has to succeed before valor() is read, as it sets the row being read.
        auto *filas = const_cast<FilasEnMemoria *>(resumen->pipeline(QStringLiteral("plResumen")));
        ASSERT_TRUE(filas && filas->primero());
        for (const DocumentoDelDia &c : documentosDelDia) {
            if (!c.resumen) continue;
            const Dinero total = Dinero::desdeVariant(
                delDocumento("SELECT TotalGeneral FROM Transacciones WHERE IdDocumento = :d AND Numero = :n",
                             c.documento, numeros[c.documento]));
            EXPECT_GT(total, Dinero()) << c.nombre;
            // The summary's sign is applied to the stored total: a return of 50 is expected as
            // -50. A receipt or invoice of the 2nd, with a total of 1, would raise its column by
            // that much.
            EXPECT_EQ(Dinero::desdeVariant(filas->valor(filas->indice(QString::fromLatin1(c.resumen)))),
                      c.signoDelResumen < 0 ? Dinero() - total : total)
                << c.nombre;
        }
        cerrarDelDia();

        // The orders of the 1st list the invoice, not the 2nd's.
        auto *pedidos = abrirDelDia<TfmConsPedidosDelDia>(TfmConsPedidosDelDia::IdVentana);
        ASSERT_TRUE(pedidos);
        fechaTecleada(pedidos->dxDesde, primero);
        fechaTecleada(pedidos->dxHasta, primero);
        ASSERT_TRUE(activar(*principal));
        clic(pedidos->sbRefresh);
        esperarDelDia();
        QStringList listados;
        for (int r = 0; r < pedidos->grid->rowCount(); ++r)
            listados << pedidos->grid->item(r, 0)->text();
        // Neighbour 904 is an invoice as well, so only the date range keeps it off this list.
        EXPECT_EQ(listados, QStringList{QString::number(numeros[4])});
        cerrarDelDia();
    }

    // Set in SetUp once the session is open; it is not valid in antesDeEntrar, which runs earlier.
    QDate primero;
};
VELMAR_EN_AMBOS_MOTORES(DocumentosDelPrimero);

} // namespace

TEST_P(DocumentosDelPrimero, CadaDocumentoDelPrimeroSeContabilizaYSeLeeEseDia) { elDiaPrimero(false); }

TEST_P(DocumentosDelPrimero, LasFechasCortasDeAntesLlevadasALaFormaUnicaSeLeenEseDia) { elDiaPrimero(true); }

// A quotation dated by hand fifteen days back, the branch's days of validity: today is its last
// valid day, and a sale for its customer offers it.
TEST_P(DocumentosDelPrimero, LaCotizacionConFechaTecleadaSeOfreceSuUltimoDiaValido) {
    // The 15 is the same as DiasDeVencimientoEnCotizacion in antesDeEntrar. Change both together,
    // or today is no longer the last valid day.
    const QDate dia = tdm.FechaServidor().addDays(-15);
    auto *w = abrirDelDia<TfmCotizacion>(212);
    ASSERT_TRUE(w);
    enfocarDelDia(w->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    teclaDelDia(Qt::Key_Tab);
    enfocarDelDia(w->gridDetalle);
    escribirEnCelda(*w->gridDetalle, w->qrDetalle->actual(), w->qrDetalle->indiceCampo(QStringLiteral("IdProducto")),
                    QStringLiteral("P1\n"));
    esperarDelDia();
    escribirEnCelda(*w->gridDetalle, w->qrDetalle->actual(), w->qrDetalle->indiceCampo(QStringLiteral("Cantidad")),
                    QStringLiteral("1\n"));
    esperarDelDia();
    fechaTecleada(w->dxFecha, dia);
    // Read while the quotation is still in the window, to find its row once it is saved.
    const int id = w->IdOrden();
    mensajes.mostrados.clear();
    enfocarDelDia(w->dxReferencia);
    teclaDelDia(Qt::Key_F12);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(comoSeGuarda(vm().valor(QStringLiteral("SELECT Fecha FROM Ordenes WHERE IdOrden = :o"), {{"o", id}})),
              dia.startOfDay().toString(Qt::ISODateWithMs));
    cerrarDelDia();

    auto *factura = abrirDelDia<TfmFacturacion>(206);
    ASSERT_TRUE(factura);
    mensajes.mostrados.clear();
    // Leaving the customer box with Tab raises the question, so the answer is queued first. No
    // keeps the quotation from being imported, and the question itself is what the case looks for.
    mensajes.respuestas = {QMessageBox::No};
    enfocarDelDia(factura->cmbContactoCodigo->editor());
    teclear(QStringLiteral("C1"));
    teclaDelDia(Qt::Key_Tab);
    EXPECT_EQ(mensajes.textos(),
              QStringList{QStringLiteral("Este cliente tiene cotizaciones pendientes.\r\n\r\nDesea importar a esta "
                                         "transacción?")});
}
