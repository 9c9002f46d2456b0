// Every spin box, whole-number box and number cell reads what a clerk types as the number boxes do,
// in the real windows inside the main window: the text typed, then what takes the value (a code read
// into the basket, "&Vista", F5, Enter on an invoice number, leaving the box, a save by its key, a
// cell's row stored), and what was taken read back. A text the box does not hold is refused with its caption and the
// value before stays: nothing typed is half counted.
#include "../core/ConVentanaPrincipal.h"
#include "../inventory/FacturasDeDespacho.h"
#include "CajaCodigo.h"
#include "CajaNumero.h"
#include "ComboConsulta.h"
#include "ComoPersona.h"
#include "ConjuntoDatos.h"
#include "Formato.h"
#include "ModeloEditable.h"
#include "TfmCargoBalanceCxp.h"
#include "TfmConsultaInventario.h"
#include "TfmDespachoTransportista.h"
#include "TfmDlgDimensiones.h"
#include "TfmDlgImpresiones.h"
#include "TfmMoneda.h"
#include "TfmPreview.h"
#include "TfmRepDatos.h"
#include "TfmRepExplorer.h"
#include "TfmRepParam.h"
#include "TfmVentasPerdidas.h"
#include "VentanasCuentas.h"
#include "VentanasDocumentosVenta.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"
#include "VentanasReportes.h"

#include <QCheckBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <cmath>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// One box as a clerk meets it.
struct CajaTecleada {
    // Goes into the SCOPED_TRACE text with the typed text, so a failed expectation tells which box
    // and which text it came from.
    const char *nombre;
    QString titulo; // the caption its refusal names; none: a rate, which says TasaNoValida
    int decimales;  // how many it holds; -1: any
    // Highest number the box takes; loTiene counts a greater one as refused. With the texts used
    // here this decides one case: "1,500" is a well formed whole number, yet "Ret. %" stops at 100
    // and has to refuse it.
    double maximo;
    // Compared as text with what leer gives, so it may also be a word leer makes up for "no value
    // arrived", such as "nada", or "abierto 7" for a dialog that stayed open with its old measure.
    QString antes; // what is read back when the text is refused
    // Opens the window (or the dialog, as the program opens it) and gives `persona` the box.
    std::function<void(const std::function<void(QWidget &caja)> &persona)> abrir;
    // What takes the value once typed.
    std::function<void(QWidget &caja)> accion;
    // What was taken: the basket row, the parameter passed, the dimensions, the record.
    std::function<QString()> leer;

    // The message carries the text exactly as typed, not a number made from it, so a box that
    // rewrites its text before complaining fails the comparison.
    QString rechazo(const QString &texto) const {
        return titulo.isEmpty() ? QString::fromUtf8(TasaNoValida) : valorNoValido(texto, titulo);
    }
};

// A text typed and the number it is, when it is one in the typed form.
struct Tecleo {
    const char *texto;
    // Empty when the text is no number in the typed form at all. A comma only groups thousands and
    // a point marks decimals, so "1,500" is 1500 while "1,5" and "58,50" are nothing. Whether a
    // given box can hold the number is a separate question, answered by loTiene.
    std::optional<double> numero;
};

// Fixture that seeds the data, then offers one factory per box. A factory returns a CajaTecleada
// whose lambdas capture this and share the members at the end: abrir fills them, accion and leer
// use them. For modal dialogs the whole typing happens inside abrir, since the dialog is gone when
// abrir returns.
class NumerosTecleados : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        registrarVentanasCuentas(registro);
        registrarVentanasDocumentosVenta(registro);
        registrarVentanasReportes(registro);
        // The rows below are what the factories look up by code: product AB1 for the basket,
        // supplier S1 for the retention, report 53 for "Orden", currency US for the cells, and
        // print row 1 for the copies. Changing a code or a starting value here means changing the
        // factory that names it.
        auto &c = vm();
        for (const char *sql : {
                 "INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, Orden) VALUES (1, 'Unidad', 1)",
                 "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, "
                 "IdMonedaDeCompra, Precio, FOB, CostoPromedio, ConImpuesto, ConImpuestoIncluido, Activo, ConFactor, "
                 "IdProductoUnidadDeVenta) VALUES (1, 'AB1', 'Tuerca', 'Tuerca c', 'RD', 'RD', 100, 30, 40, 0, 0, 1, "
                 "0, 'Unidad')",
                 "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) VALUES (1, "
                 "'AB1', 'Unidad', 1)",
                 "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) VALUES (1, '01', "
                 "'AB1', 5)",
                 "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion) VALUES (1, 'C1', 'Colmado "
                 "Ana', 'Calle 1')",
                 "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, "
                 "'T30', 'Treinta días', 30, 1)",
                 "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, prNCF, ConImpuesto, "
                 "TipoCG) VALUES (1, 'S1', 'Con Impuesto', 'LOCAL', 'B0100100101', 1, '02')",
                 "INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', 'Crédito Fiscal')",
                 "INSERT INTO ncf_TiposCG (IdCompania, TipoCG, TipoCGNombre) VALUES (1, '02', 'Gastos')",
                 "INSERT INTO Reportes (idReporte, Tipo, idPadre, Grupo, Nombre, Modulo, Reporte, PreviewOptions, "
                 "Impresora, Orden) VALUES (53, 'R', 2, 'R', 'Clientes', 'Ventas', 'C:\\Reportes\\clientes.vrep', "
                 "'11111', 0, 0)",
                 "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual, TasaCompra, TasaVenta, Orden) "
                 "VALUES (1, 'US', 'Dólar', 58.5, 58, 59, 1), (1, 'EU', 'Euro', 63, 62, 64, 2)",
                 "INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, CopiaNombre, "
                 "Impresora, Cantidad) VALUES (1, 1, 1, 4, 'Original', 'Documentos', 2)",
             })
            c.ejecutar(QString::fromUtf8(sql));
        // Invoice number 101 is the one bultos() types to get its line.
        sembrarDespachos(c, {{9101, 101, "Ana", "", "A"}});
        // The report rows store paths under C:\Reportes\, but the files are written into carpeta,
        // so the company's report folder is pointed there.
        c.ejecutar(QStringLiteral("UPDATE Companias SET RutaReportes = :r"), {{"r", carpeta.path()}});
        // Two reports of one "I" row each: a decimal one (its default has a point) and a whole one.
        const struct {
            int id;
            const char *titulo, *porDefecto, *tipo;
        } parametros[] = {{101, "Decimal", "1.5", "decimal"}, {102, "Entero", "3", "entero"}};
        for (const auto &p : parametros) {
            const QString archivo = QStringLiteral("r%1.vrep").arg(p.id);
            QFile f(carpeta.filePath(archivo));
            // A failed ASSERT leaves only this method, not the test; SetUp looks at
            // HasFatalFailure afterwards for that reason.
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(QStringLiteral(R"({"formato": "velmar-reporte", "version": 1,
 "parametros": [{"nombre": "pValor", "tipo": "%1"}],
 "datos": [{"nombre": "", "consulta": "SELECT 1 AS Nombre"}],
 "diseno": {"formato": "velmar-diseno", "version": 1, "nombre": "x",
            "detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "Nombre", "x": 0, "y": 0, "ancho": 60, "alto": 5}]}}})")
                        .arg(QLatin1String(p.tipo))
                        .toUtf8());
            c.ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Grupo, Nombre, Modulo, Reporte, "
                                      "UsarSucursales) VALUES (:i, 'R', 1, 'R', :n, 'Ventas', :a, :u)"),
                       {{"i", p.id},
                        {"n", QLatin1String(p.titulo)},
                        {"a", QStringLiteral("C:\\Reportes\\") + archivo},
                        {"u", false}});
            // Titulo is the caption parametro() uses to find the box, and CrValor is the key under
            // which it reads the value back from the preview, so both must match what that factory
            // asks for.
            c.ejecutar(QStringLiteral("INSERT INTO DetReportes (idReporte, Titulo, Tipo, PorDefecto, Ancho, CrValor, "
                                      "Visible) VALUES (:i, :t, 'I', :d, 0, 'pValor', :v)"),
                       {{"i", p.id}, {"t", QLatin1String(p.titulo)}, {"d", QLatin1String(p.porDefecto)}, {"v", true}});
        }
    }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that call, so it has to be
        // checked here before the session is touched.
        if (IsSkipped() || HasFatalFailure()) return;
        // The same warehouse the stock of AB1 was seeded in.
        tdm.Sesion.IdAlmacen = QStringLiteral("01");
        tdm.Sesion.IdTerminoDeVenta = QStringLiteral("CONTADO");
    }

    // Runs several passes because a handler run in one pass may queue work for the next. It does
    // not wait for time to go by: a timer that has not yet expired stays pending, and parametro()
    // uses qWaitFor for such a case.
    static void esperar() {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    }
    // Gives nullptr when no subwindow is active or when the active one holds another type, so
    // callers assert on the result. The widget belongs to its subwindow: the pointer must not be
    // used once cerrarTodo has run.
    template <class V> V *abrirVentana(int id) {
        principal->AbrirVentana(id);
        esperar();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<V *>(marco->widget()) : nullptr;
    }
    // Every window closed, a document being entered given up, for the next case.
    void cerrarTodo() {
        // Dropped first, before anything closes: the handler left by enDialogo may hold a
        // reference to the persona of an abrir call that has already returned, and a dialog raised
        // while closing must not run it.
        alDialogo = nullptr;
        // Answers laid in beforehand for the questions that closing may raise, up to four of them.
        // Those not used are cleared below, or the next case would find its questions already
        // answered.
        mensajes.respuestas.assign(4, QMessageBox::Yes);
        principal->Area()->closeAllSubWindows();
        // Closing may only schedule a window for deletion. Sending the deferred deletes now means
        // the next case does not start with the old windows still waiting to be destroyed.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
    // A modal dialog the next action opens, as a person meets it.
    void enDialogo(const std::function<void(QDialog &)> &persona) {
        // Arms the handler and returns at once; persona runs later, when the dialog opens, so this
        // must be called before the action that opens it. The function is copied, but whatever it
        // captured by reference must still be alive by then.
        alDialogo = [persona](QDialog &d) { return dirigirDialogo(d, persona); };
    }

    // The basket of the stock inquiry: a bar code read adds the product with the quantity box's units.
    CajaTecleada cesta() {
        // A refused quantity does not stop the reading: the product still goes in, with the units
        // the box had before. So "1,500" gives a row of 1500, and "1,5" gives its message and a
        // row of 1. "nada" would mean that no row arrived, which is right for no text.
        return {"cesta",
                QStringLiteral("Cantidad"),
                0,
                999999,
                QStringLiteral("1"),
                [this](const auto &persona) {
                    consulta_ = abrirVentana<TfmConsultaInventario>(602);
                    ASSERT_TRUE(consulta_);
                    clic(consulta_->ckLeerSeriales);
                    ASSERT_TRUE(activar(*principal));
                    persona(*consulta_->txtCantidad);
                },
                [this](QWidget &) {
                    // Typed in another box, so the quantity is taken by whatever the reading of
                    // the code does, without an Enter or a Tab in the quantity box itself.
                    reescribir(consulta_->txtBuscar, QStringLiteral("AB1\n"));
                    esperar();
                },
                [this] {
                    const auto &filas = consulta_->Cesta();
                    return filas.empty() ? QStringLiteral("nada") : QString::number(filas.back().Cantidad);
                }};
    }
    // An "I" row of a catalogue report, then "&Vista" by its key: the value the report gets.
    CajaTecleada parametro(const char *titulo, int id, int decimales) {
        // The two reports differ in the decimals they allow: with 2, "1.5" passes and "0.0171" is
        // refused; with 0 both are refused. A refusal opens no preview, so vista_ stays empty and
        // leer gives "nada" instead of the default of the report.
        return {titulo,
                QLatin1String(titulo),
                decimales,
                999999999,
                QStringLiteral("nada"),
                [this, titulo, id](const auto &persona) {
                    auto *d = new TfmRepParam(tdm, principal.get());
                    // Emptied on every opening, or a refused text would read back the value of the
                    // text before it.
                    vista_.clear();
                    enDialogo([&persona, titulo](QDialog &dlg) {
                        auto &p = static_cast<TfmRepParam &>(dlg);
                        QWidget *caja = editorConEtiqueta(*p.pnParametros, QLatin1String(titulo));
                        ASSERT_TRUE(caja);
                        persona(*caja);
                    });
                    // The box is found, typed in and taken inside this call, through the handler
                    // armed above. That is why the lambda may hold persona by reference.
                    d->EjecutarReporte(QString::number(id));
                    esperar();
                    if (TfmPreview *p = d->fmPreview) {
                        const QVariantList v = p->valores.value(QStringLiteral("pValor"));
                        // Exactly one value is expected for the parameter; a missing or a multiple
                        // one becomes "?", which matches neither a number nor "nada".
                        vista_ = v.size() == 1 ? QString::number(v.front().toDouble()) : QStringLiteral("?");
                        p->close();
                    }
                    delete d;
                },
                [](QWidget &caja) {
                    // The accelerator clicks the button a moment later.
                    pulsar(Qt::Key_V, Qt::AltModifier);
                    (void)QTest::qWaitFor([&caja] { return !caja.window()->isVisible(); }, 1000);
                },
                [this] { return vista_.isEmpty() ? QStringLiteral("nada") : vista_; }};
    }
    // A box of the dimensions of a line with a tariff, then F5; the dialog closed by its close
    // box when F5 left it open. What the line gets back.
    CajaTecleada dimension(const char *titulo, Dinero MedidasDeLinea::*campo) {
        // The line enters with all its measures at 7, and campo picks the one read back. "3"
        // closes the dialog and gives "3"; "1,5" leaves it open, Escape gives it up and the line
        // keeps 7, read as "abierto 7". The prefix tells that apart from a dialog that closed on
        // F5 and lost the text without a word.
        return {
            titulo,
            QLatin1String(titulo),
            0,
            2147483647,
            QStringLiteral("abierto 7"),
            [this, titulo, campo](const auto &persona) {
                sigueAbierto_ = false;
                enDialogo([&](QDialog &dlg) {
                    QWidget *caja = editorConEtiqueta(dlg, QLatin1String(titulo));
                    ASSERT_TRUE(caja);
                    persona(*caja);
                    // Looked at after persona, which has already pressed F5. Escape is sent only
                    // to a dialog still open, since otherwise the key would go to whatever has the
                    // focus behind it.
                    sigueAbierto_ = dlg.isVisible();
                    if (sigueAbierto_) pulsar(Qt::Key_Escape);
                });
                const Dinero siete(7);
                medida_ =
                    TfmDlgDimensiones::Pedir(tdm, principal.get(), {siete, siete, siete, siete, siete}, true).*campo;
            },
            [](QWidget &) { pulsar(Qt::Key_F5); },
            [this] {
                return (sigueAbierto_ ? QStringLiteral("abierto ") : QString()) + QString::number(medida_.aDouble());
            }};
    }
    // "Bultos:" of the carrier dispatch, then an invoice number and Enter: the line's packages.
    CajaTecleada bultos() {
        // The carrier is chosen before the box is typed in, and the invoice number is what takes
        // the packages. A refused text still gives a line, with the 1 from before; any row count
        // other than one reads "nada" and fails.
        return {"bultos",
                QStringLiteral("Bultos"),
                0,
                99999,
                QStringLiteral("1"),
                [this](const auto &persona) {
                    despacho_ = abrirVentana<TfmDespachoTransportista>(219);
                    ASSERT_TRUE(despacho_);
                    elegirEnLista(*principal, despacho_->cmbTransportista, QStringLiteral("Transportes Uno"));
                    ASSERT_TRUE(activar(*principal));
                    persona(*despacho_->txtBultos);
                },
                [this](QWidget &) {
                    reescribir(despacho_->txtNumero, QStringLiteral("101\n"));
                    esperar();
                },
                [this] {
                    return despacho_->dxDetalle->rowCount() == 1 ? despacho_->dxDetalle->item(0, 3)->text()
                                                                 : QStringLiteral("nada");
                }};
    }
    // "Ret. %" of a supplier's charge, left with Tab: the header's percentage.
    CajaTecleada retencion() {
        // The supplier is entered and left first, then the percentage. The value is read from the
        // document's data and not from the box, so a text that merely stays on screen does not
        // count as taken.
        return {"retención",
                QStringLiteral("Ret. %"),
                0,
                100,
                QStringLiteral("0"),
                [this](const auto &persona) {
                    cargo_ = abrirVentana<TfmCargoBalanceCxp>(TfmCargoBalanceCxp::IdVentana);
                    ASSERT_TRUE(cargo_);
                    ASSERT_TRUE(activar(*principal));
                    reescribir(cargo_->cmbContactoCodigo->editor(), QStringLiteral("S1"));
                    pulsar(Qt::Key_Tab);
                    esperar();
                    // Activated again after the supplier's code was left, so that the keys that
                    // follow reach this window.
                    ASSERT_TRUE(activar(*principal));
                    persona(*cargo_->spPctRetencion);
                },
                [](QWidget &) {
                    pulsar(Qt::Key_Tab);
                    esperar();
                },
                [this] {
                    return QString::number(
                        Dinero::desdeVariant(cargo_->dxDatos->valor(QStringLiteral("PctRetencionImpuesto"))).aDouble());
                }};
    }
    // The report designer's "Orden", saved by F10: the stored order.
    CajaTecleada orden() {
        // Reads the stored row, so it needs a known start each time. Without the reset to 0,
        // "1,500" would leave 1500 in the table and the next text, "58,50", though rightly
        // refused, would read 1500 instead of "0".
        return {"orden",
                QStringLiteral("Orden"),
                0,
                1e15,
                QStringLiteral("0"),
                [this](const auto &persona) {
                    vm().ejecutar(QStringLiteral("UPDATE Reportes SET Orden = 0 WHERE idReporte = 53"));
                    principal->Accion(QStringLiteral("acRepExplorador"))->trigger();
                    esperar();
                    auto *v = qobject_cast<TfmRepExplorer *>(principal->Area()->activeSubWindow()->widget());
                    ASSERT_TRUE(v);
                    const auto grupo =
                        v->tvGrupos->findItems(QStringLiteral("Ventas"), Qt::MatchExactly | Qt::MatchRecursive);
                    // The search goes through the whole tree, so a second "Ventas" at any level
                    // would make the click below ambiguous.
                    ASSERT_EQ(grupo.size(), 1);
                    QTest::mouseClick(v->tvGrupos->viewport(), Qt::LeftButton, {},
                                      v->tvGrupos->visualItemRect(grupo.front()).center());
                    // Found by its name and not by its position, as the two parameter reports are
                    // also seeded under "Ventas".
                    for (int f = 0; f < v->dgReportes->rowCount(); ++f)
                        if (v->dgReportes->item(f, 1)->text() == u"Clientes") clicEnCelda(*v->dgReportes, f, 1);
                    // Armed before the click, because the dialog opens and ends within it.
                    enDialogo([&persona](QDialog &d) { persona(*static_cast<TfmRepDatos &>(d).edOrden); });
                    clic(v->sbEditReporte);
                    esperar();
                },
                [](QWidget &) { pulsar(Qt::Key_F10); },
                [this] {
                    return QString::number(
                        vm().valor(QStringLiteral("SELECT Orden FROM Reportes WHERE idReporte = 53")).toLongLong());
                }};
    }

    // The units of a lost sale, left with Tab: the record's quantity.
    CajaTecleada ventaPerdida() {
        // Tab alone takes the value here, with nothing saved: leer looks at the record being
        // entered, which starts at 1.
        return {"venta perdida",
                QStringLiteral("Cantidad"),
                0,
                1e15,
                QStringLiteral("1"),
                [this](const auto &persona) {
                    perdida_ = abrirVentana<TfmVentasPerdidas>(TfmVentasPerdidas::IdVentana);
                    ASSERT_TRUE(perdida_);
                    ASSERT_TRUE(activar(*principal));
                    persona(*perdida_->dbCantidad);
                },
                [](QWidget &) {
                    pulsar(Qt::Key_Tab);
                    esperar();
                },
                [this] {
                    return QString::number(
                        Dinero::desdeVariant(perdida_->qrDatos->valor(QStringLiteral("Cantidad"))).aDouble());
                }};
    }

    // "Cantidad" of the invoice's copy row in "Impresiones", then "Grabar": the copies stored.
    CajaTecleada copias() {
        // After the text, "Grabar" is pressed whether it was taken or refused. On a refusal the
        // table must therefore still say 2, which shows that saving does not carry a bad text
        // along.
        return {"copias",
                QStringLiteral("Cantidad"),
                0,
                2147483647,
                QStringLiteral("2"),
                [this](const auto &persona) {
                    vm().ejecutar(
                        QStringLiteral("UPDATE DocumentosImpresiones SET Cantidad = 2 WHERE IdImpresion = 1"));
                    enDialogo([&persona](QDialog &d) {
                        auto &c = dynamic_cast<TfmDlgImpresiones &>(d);
                        // The document is recognised by the id in its cell's user data, 4 as in
                        // the seeded row, and not by the caption shown. Clicking it is what brings
                        // its copies to the second grid.
                        for (int f = 0; f < c.gridDocumentos->rowCount(); ++f)
                            if (c.gridDocumentos->item(f, 0)->data(Qt::UserRole).toInt() == 4)
                                clicEnCelda(*c.gridDocumentos, f, 0);
                        ASSERT_EQ(c.dxDBGrid2->rowCount(), 1);
                        clicEnCelda(*c.dxDBGrid2, 0, 2);
                        pulsar(Qt::Key_F2);
                        // F2 opens the editor of the cell, and that editor is what has the focus
                        // now; it exists only while the cell is being edited, so it is fetched
                        // here and not kept.
                        persona(*QApplication::focusWidget());
                        clic(c.sbGrabar);
                        clic(c.bbCancel);
                    });
                    principal->AbrirVentana(1);
                },
                [](QWidget &) {
                    pulsar(Qt::Key_Return);
                    QCoreApplication::processEvents();
                },
                [this] {
                    return textoDecimal(
                        vm().valor(QStringLiteral("SELECT Cantidad FROM DocumentosImpresiones WHERE IdImpresion = 1")));
                }};
    }
    // A cell of the saved currency "US" in "Monedas", stored by leaving its row: the stored value.
    CajaTecleada deMoneda(const char *nombre, const char *campo, const char *titulo, int decimales, const char *antes) {
        // An empty titulo marks a rate, whose refusal is TasaNoValida and names no caption. With
        // decimales at -1, "0.0171" is stored as typed, while the whole "Orden" refuses it.
        return {nombre,
                QLatin1String(titulo),
                decimales,
                1e15,
                QLatin1String(antes),
                [this, campo](const auto &persona) {
                    // Both cells live in the same row, so both are put back on every opening: each
                    // text has to start from the values given as antes.
                    vm().ejecutar(
                        QStringLiteral("UPDATE Monedas SET TasaActual = 58.5, Orden = 1 WHERE IdMoneda = 'US'"));
                    enDialogo([this, &persona, campo](QDialog &d) {
                        auto &m = dynamic_cast<TfmMoneda &>(d);
                        // Row and column are looked up in the data, so the case does not depend on
                        // the order in which the currencies are listed.
                        const int columna = m.qrMonedas->indiceCampo(QLatin1String(campo));
                        int fila = -1;
                        for (int f = 0; f < m.qrMonedas->filasLeidas(); ++f)
                            if (m.qrMonedas->valorFila(f, 1).toString() == u"US") fila = f;
                        ASSERT_GE(fila, 0);
                        clicEnCelda(*m.dxGrid, fila, columna);
                        pulsar(Qt::Key_F2);
                        // Moving to another row is what stores this one: down when there is a row
                        // below, up from the last. It must be set before persona, whose accion
                        // presses it.
                        salidaDeFila_ = fila + 1 < m.modelo->rowCount() ? Qt::Key_Down : Qt::Key_Up;
                        persona(*QApplication::focusWidget());
                        pulsar(Qt::Key_Escape); // drops a row refused
                        pulsar(Qt::Key_Escape);
                    });
                    principal->AbrirVentana(5);
                },
                [this](QWidget &) {
                    pulsar(Qt::Key_Return);
                    QCoreApplication::processEvents();
                    // Return ends the editing of the cell; this second key leaves the row and so
                    // asks for it to be stored.
                    pulsar(salidaDeFila_);
                    QCoreApplication::processEvents();
                },
                [this, campo] {
                    // A column name cannot be a bound parameter, so it is put into the text; it
                    // comes from the fixed list in the test.
                    return textoDecimal(vm().valor(
                        QStringLiteral("SELECT %1 FROM Monedas WHERE IdMoneda = 'US'").arg(QLatin1String(campo))));
                }};
    }

    // Holds the two report files, and removes them when the fixture is destroyed; it has to
    // outlive every preview opened from them.
    QTemporaryDir carpeta;
    Qt::Key salidaDeFila_ = Qt::Key_Down;
    // These four are borrowed from the main window: set by abrir and good until cerrarTodo, which
    // is why leer has to be called between the two.
    TfmVentasPerdidas *perdida_ = nullptr;
    TfmConsultaInventario *consulta_ = nullptr;
    TfmDespachoTransportista *despacho_ = nullptr;
    TfmCargoBalanceCxp *cargo_ = nullptr;
    QString vista_;
    // Set by dimension() on each opening, before its dialog appears, and read by its leer as the
    // "abierto " prefix.
    bool sigueAbierto_ = false;
    Dinero medida_;
};

// Whether a box of `decimales` decimals up to `maximo` holds `n`.
bool loTiene(double n, int decimales, double maximo) {
    // There is no lower limit to check, as none of the texts is negative.
    if (n > maximo) return false;
    if (decimales < 0) return true;
    const double escala = std::pow(10.0, decimales);
    // Scaled by its decimals, a number that fits is whole. With 2 decimals 1.5 becomes 150 and
    // fits, while 0.0171 becomes 1.71 and is 0.29 away from 2. The small margin absorbs the
    // rounding of binary fractions.
    return std::abs(n * escala - std::round(n * escala)) < 1e-9;
}

} // namespace

// Types each of the nine texts into each of the twelve boxes, every time from a freshly opened
// window, and compares two things: the value read back and the messages shown. The order within a
// case matters: open, type and take inside abrir, then copy the messages, read the value, and only
// then close.
TEST_P(NumerosTecleados, CadaGiroLeeComoLasCajasDeNumero) {
    const Tecleo tecleos[] = {
        {"3", 3},
        {"1,500", 1500},
        {"58,50", std::nullopt},
        {"1,5", std::nullopt},
        {"1e3", std::nullopt},
        {"abc", std::nullopt},
        {"1.5", 1.5},
        {"0.0171", 0.0171},
        {"0,0171", std::nullopt},
    };
    const CajaTecleada cajas[] = {
        cesta(),
        parametro("Decimal", 101, 2),
        parametro("Entero", 102, 0),
        dimension("Declarado", &MedidasDeLinea::ValorDeclarado),
        dimension("Ancho", &MedidasDeLinea::Ancho),
        bultos(),
        retencion(),
        orden(),
        ventaPerdida(),
        copias(),
        deMoneda("tasa", "TasaActual", "", -1, "58.5"),
        deMoneda("orden de moneda", "Orden", "Orden", 0, "1"),
    };
    for (const CajaTecleada &caja : cajas)
        for (const Tecleo &t : tecleos) {
            const QString texto = QLatin1String(t.texto);
            SCOPED_TRACE(std::string(caja.nombre) + " \"" + t.texto + '"');
            // Cleared for each case, so that the list compared below holds nothing from opening or
            // closing an earlier one.
            mensajes.mostrados.clear();
            caja.abrir([&](QWidget &w) {
                reescribir(&w, texto);
                caja.accion(w);
            });
            // Copied before cerrarTodo, since closing may raise questions of its own that are no
            // part of the refusal.
            const QStringList dichos = mensajes.textos();
            const QString leido = caja.leer();
            cerrarTodo();
            // Two conditions for being taken: the text is a number in the typed form, and this box
            // can hold it. "1.5" is taken by "Decimal" but refused by "Entero".
            const bool toma = t.numero && loTiene(*t.numero, caja.decimales, caja.maximo);
            EXPECT_EQ(leido, toma ? QString::number(*t.numero) : caja.antes);
            // The whole list is compared, so a text taken must raise no message and a text refused
            // exactly one: the same refusal shown twice, once on leaving the box and again on
            // saving, would fail.
            EXPECT_EQ(dichos, toma ? QStringList() : QStringList{caja.rechazo(texto)});
        }
}

// A TEST_P runs only for the parameters its suite is instantiated with, so the test above depends
// on this line.
VELMAR_EN_AMBOS_MOTORES(NumerosTecleados);
