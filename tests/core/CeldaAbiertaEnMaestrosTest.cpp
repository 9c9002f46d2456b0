// A figure still open in a grid cell of a master-data window or of its dialogs is taken by the
// action as Enter would take it: the saves by their keys (F9, F12, F11) and the close find the row
// in edit and ask "Cancelar cambios?" as they do for a row already in edit; the currency dialog's
// close asks the same; the tariff dialog's "Grabar" and "Insertar" post the line with the cell; the
// tax listing window's close stores the cell. A figure that does not read ("58,50") is refused once
// and nothing is stored. Typed as a clerk, inside the main window, on both backends.
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "DocumentosFiscales.h"
#include "GrillaLineas.h"
#include "PaginasDeDatos.h"
#include "RegistroVentanas.h"
#include "TfmCliente.h"
#include "TfmCompania.h"
#include "TfmDlgDatosNCF.h"
#include "TfmDlgTarifa.h"
#include "TfmMain.h"
#include "TfmMoneda.h"
#include "TfmSucursal.h"
#include "TfmUsuario.h"
#include "VentanasMaestros.h"
#include "VentanasReportes.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTableView>
#include <QTest>
#include <QToolBar>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

const QString cancelarCambios = QStringLiteral("Cancelar cambios?");
const QString noLee = QStringLiteral("58,50");

// The editor open in the view's current cell, if any.
QWidget *editorAbierto(QAbstractItemView &vista) { return vista.indexWidget(vista.currentIndex()); }

// Clicks the cell and types `texto` over what it holds: the first key opens the cell with its text
// selected, or, where the click opened it, its text is selected first. The editor stays open.
void teclearEnCelda(QAbstractItemView &vista, int fila, int columna, const QString &texto) {
    clicEnCelda(vista, fila, columna);
    if (qobject_cast<QLineEdit *>(editorAbierto(vista))) pulsar(Qt::Key_A, Qt::ControlModifier);
    teclear(texto);
    QWidget *editor = editorAbierto(vista);
    ASSERT_TRUE(editor);
    ASSERT_EQ(QApplication::focusWidget(), editor);
}

// A child grid of a master-data window: where its cell is, what is typed there, the grid's own
// button that stores the row, and what the database holds before and after.
struct CeldaDeMaestro {
    const char *nombre;
    int ventana;
    // Goes to the grid (its page, its "Agregar" or "Editar"): the grid and the cell's row.
    std::function<std::pair<QAbstractItemView *, int>(TfmDatos &)> irALaGrilla;
    const char *columna;
    std::function<ConjuntoDatos &(TfmDatos &)> filas;
    std::function<QWidget *(TfmDatos &)> grabar;
    const char *sql, *antes;
    const char *tecleado, *guardado; // a new figure and what it is stored as
    // The rows follow the record, so its saves ask too; a session's rows are asked about only by
    // "Grabar x" and the close.
    bool delRegistro = true;
    // The caption the row's own save names when "58,50" is refused; none for a cell of no number.
    const char *titulo = nullptr;
};

class CeldaAbiertaEnMaestros : public ConVentanaPrincipal {
protected:
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasReportes(registro);
        crearSucursal(1, 2, QStringLiteral("Norte"));
        documentosFiscales(vm());
        vm().ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja, CajaNombre) VALUES (1, 1, "
                                     "'C1', 'Caja Uno'), (1, 1, 'C2', 'Caja Dos')"));
        crearUsuario(QStringLiteral("Abel"), QStringLiteral("x"), 1, 1);
        vm().ejecutar(QStringLiteral("DELETE FROM Monedas WHERE IdCompania = 1 AND IdMoneda IN ('US', 'EU')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual, TasaCompra, "
                                     "TasaVenta) VALUES (1, 'US', 'Dólar', 58.5, 58, 59), (1, 'EU', 'Euro', 63, 62, "
                                     "64)"));
    }
    void despuesDeEntrar() override { tdm.Sesion.CargarMaestrosEnListado = false; }
    void SetUp() override {
        ConVentanaPrincipal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        principal->resize(1600, 1000);
        ASSERT_TRUE(activar(*principal));
    }
    // The rows every case starts from.
    void sembrar() {
        for (const char *sql :
             {"DELETE FROM ClientesProductos",
              "INSERT INTO ClientesProductos (IdCompania, IdCliente, IdProducto, ProductoNombre, Precio) VALUES (1, "
              "'C1', 'P1', 'Martillo', 10)",
              "UPDATE Documentos SET Numero = 7 WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 4",
              "DELETE FROM UsuariosCajas WHERE Usuario = 'Abel'", "DELETE FROM ncf_Secuencias",
              "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta) VALUES (1, 'A', "
              "'01', '001', '001', '01', 1, 1000)",
              "UPDATE Monedas SET TasaActual = 58.5 WHERE IdCompania = 1 AND IdMoneda = 'US'",
              "DELETE FROM TarifaConsumo",
              "INSERT INTO TarifaConsumo (Distribuidor, Tarifa, CargoFijo) VALUES ('EDENORTE', 'BTS1', 10)"})
            vm().ejecutar(QString::fromLatin1(sql));
    }
    // Every window closed; a row still pending is dropped.
    void cerrarTodo() {
        mensajes.respuestas = {QMessageBox::Yes, QMessageBox::Yes, QMessageBox::Yes};
        principal->Area()->closeAllSubWindows();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        mensajes.respuestas.clear();
    }
    // What the query reads, as `como` writes it: with two decimals when it has a point.
    QString valor(const QString &sql, const QString &como, const db::Parametros &p = {}) {
        const QVariant v = vm().valor(sql, p);
        return como.contains(u'.') ? Dinero::desdeVariant(v).aTexto(2) : v.toString();
    }
    QString valor(const char *sql, const char *como) {
        return valor(QString::fromLatin1(sql), QString::fromLatin1(como));
    }
    QString textos() const { return mensajes.textos().join(u'|'); }
    static int columna(const ConjuntoDatos &c, const char *campo) { return c.indiceCampo(QString::fromLatin1(campo)); }

    // The master-data windows' grids.
    const std::vector<CeldaDeMaestro> celdas{
        {"precio acordado del cliente", 200,
         [](TfmDatos &w) {
             auto &c = static_cast<TfmCliente &>(w);
             clicEnPestana(*c.pcDatos, QStringLiteral("Catálogo de Productos"));
             return std::pair<QAbstractItemView *, int>(c.gridProductos, 0);
         },
         "Precio", [](TfmDatos &w) -> ConjuntoDatos & { return *static_cast<TfmCliente &>(w).qrProductos; },
         [](TfmDatos &w) -> QWidget * { return static_cast<TfmCliente &>(w).bGrabarProducto; },
         "SELECT Precio FROM ClientesProductos WHERE IdCliente = 'C1' AND IdProducto = 'P1'", "10.00", "15", "15.00",
         true, "Precio"},
        {"número de la secuencia de la sucursal", 3,
         [](TfmDatos &w) {
             auto &s = static_cast<TfmSucursal &>(w);
             clicEnPestana(*s.pcPaginas, QStringLiteral("Secuencias"));
             clic(s.btDocumentos->primero);
             return std::pair<QAbstractItemView *, int>(s.dxDocumentos, s.qrDocumentos->actual());
         },
         "Numero", [](TfmDatos &w) -> ConjuntoDatos & { return *static_cast<TfmSucursal &>(w).qrDocumentos; },
         [](TfmDatos &w) -> QWidget * { return static_cast<TfmSucursal &>(w).btDocumentos->grabar; },
         "SELECT Numero FROM Documentos WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 4", "7", "500", "500",
         true, "Número"},
        {"caja del usuario", 7,
         [](TfmDatos &w) {
             auto &u = static_cast<TfmUsuario &>(w);
             clicEnPestana(*u.pcDatos, QStringLiteral("Acceso A"));
             clic(u.btCajas->primero);
             return std::pair<QAbstractItemView *, int>(u.dxCajas, u.dxCajas->model()->rowCount() - 1);
         },
         "IdCaja", [](TfmDatos &w) -> ConjuntoDatos & { return *static_cast<TfmUsuario &>(w).qrCaja; },
         [](TfmDatos &w) -> QWidget * { return static_cast<TfmUsuario &>(w).btCajas->grabar; },
         "SELECT COUNT(*) FROM UsuariosCajas WHERE Usuario = 'Abel' AND IdCaja = 'C2'", "0", "C2", "1"},
        {"hasta del rango fiscal de la compañía", 2,
         [](TfmDatos &w) {
             auto &c = static_cast<TfmCompania &>(w);
             clicEnPestana(*c.pcPaginas, QStringLiteral("NCF"));
             return std::pair<QAbstractItemView *, int>(c.dxSecuencias, 0);
         },
         "Hasta", [](TfmDatos &w) -> ConjuntoDatos & { return *static_cast<TfmCompania &>(w).qrSecuencias; },
         [](TfmDatos &w) -> QWidget * { return static_cast<TfmCompania &>(w).btSecuencias->grabar; },
         "SELECT Hasta FROM ncf_Secuencias WHERE IdCompania = 1", "1000", "2000", "2000", false, "Hasta"},
    };

    // The tax listing window on the 606 of January 2008, rebuilt.
    TfmDlgDatosNCF *abrirListado() {
        principal->AbrirVentana(27);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *v = marco ? qobject_cast<TfmDlgDatosNCF *>(marco->widget()) : nullptr;
        if (!v) return nullptr;
        elegirEnLista(*v, v->cmbTipo, QStringLiteral("606 - Reporte de Compras y Gastos"));
        EXPECT_TRUE(activar(*v));
        reescribir(v->seAno, QStringLiteral("2008"));
        pulsar(Qt::Key_Tab);
        elegirEnLista(*v, v->cmbMes, QStringLiteral("01"));
        if (v->qrDatos->rowCount() > 0) mensajes.respuestas.push_back(QMessageBox::Yes);
        clic(v->dxBar->widgetForAction(v->dxProcesar));
        return v;
    }
};
VELMAR_EN_AMBOS_MOTORES(CeldaAbiertaEnMaestros);

} // namespace

// Each master-data grid, with its record in edit (F2): a new figure, and "58,50" where the cell reads
// numbers, typed in the open cell; then F9, F12, F11 or the close box. As after Enter: the rows of the
// record make every one of them ask "Cancelar cambios?" (a session's rows only "Grabar x" and the
// close); No keeps the window, the record in edit and the row holding what the cell showed, which the
// row's own "Grabar" then stores, or, for "58,50", refuses once; Yes to the close drops it with the
// window. Nothing is stored by the action itself.
TEST_P(CeldaAbiertaEnMaestros, LasTeclasYElCierreDeUnMaestroTomanLaCeldaAbierta) {
    const struct {
        const char *nombre;
        std::function<void()> hacer;
        bool preguntaPorLaSesion;
    } acciones[] = {
        {"F9", [] { pulsar(Qt::Key_F9); }, false},
        {"F12", [] { pulsar(Qt::Key_F12); }, false},
        {"F11", [] { pulsar(Qt::Key_F11); }, true},
        {"cerrar", [this] { principal->Area()->activeSubWindow()->close(); }, true},
    };
    for (const CeldaDeMaestro &c : celdas) {
        SCOPED_TRACE(c.nombre);
        for (const auto &a : acciones) {
            SCOPED_TRACE(a.nombre);
            std::vector<std::pair<QString, QMessageBox::StandardButton>> tecleos{
                {QString::fromLatin1(c.tecleado), QMessageBox::No}};
            if (c.titulo) tecleos.emplace_back(noLee, QMessageBox::No);
            if (std::string(a.nombre) == "cerrar")
                tecleos.emplace_back(QString::fromLatin1(c.tecleado), QMessageBox::Yes);
            for (const auto &[tecleado, respuesta] : tecleos) {
                SCOPED_TRACE(testing::Message()
                             << tecleado.toStdString() << (respuesta == QMessageBox::Yes ? " Sí" : " No"));
                sembrar();
                QPointer<TfmDatos> w = abrirDatos(c.ventana);
                ASSERT_TRUE(w);
                QTest::keyClick(w, Qt::Key_F2);
                ASSERT_EQ(w->modo(), TfmDatos::Modo::Modifica);
                const auto [vista, fila] = c.irALaGrilla(*w);
                ASSERT_TRUE(vista);
                teclearEnCelda(*vista, fila, columna(c.filas(*w), c.columna), tecleado);
                if (HasFatalFailure()) return;
                mensajes.mostrados.clear();
                mensajes.respuestas = {respuesta};
                a.hacer();
                QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
                const bool pregunta = c.delRegistro || a.preguntaPorLaSesion;
                EXPECT_EQ(mensajes.textos(), pregunta ? QStringList{cancelarCambios} : QStringList())
                    << textos().toStdString();
                EXPECT_EQ(valor(c.sql, c.antes), QString::fromLatin1(c.antes));
                if (respuesta == QMessageBox::Yes) {
                    EXPECT_FALSE(w);
                    cerrarTodo();
                    continue;
                }
                ASSERT_TRUE(w);
                if (pregunta) EXPECT_EQ(w->modo(), TfmDatos::Modo::Modifica);
                // The cell was taken: its row holds the figure and the grid's own "Grabar" stores it.
                EXPECT_FALSE(editorAbierto(*vista));
                EXPECT_TRUE(c.filas(*w).editando());
                if (!c.filas(*w).editando()) {
                    cerrarTodo();
                    continue;
                }
                mensajes.mostrados.clear();
                clic(c.grabar(*w));
                if (tecleado == noLee) {
                    EXPECT_EQ(mensajes.textos(), QStringList{valorNoValido(noLee, QString::fromUtf8(c.titulo))});
                    EXPECT_EQ(valor(c.sql, c.antes), QString::fromLatin1(c.antes));
                } else {
                    EXPECT_EQ(mensajes.textos(), QStringList()) << textos().toStdString();
                    EXPECT_EQ(valor(c.sql, c.guardado), QString::fromLatin1(c.guardado));
                }
                cerrarTodo();
            }
        }
    }
}

// "Cancelar" and Esc still drop the cell: Esc in the open cell drops only what was typed there (no
// question, the row not in edit, the record still edited); the next Esc cancels the record.
TEST_P(CeldaAbiertaEnMaestros, EscEnLaCeldaAbiertaSoloLaDescarta) {
    for (const CeldaDeMaestro &c : celdas) {
        SCOPED_TRACE(c.nombre);
        sembrar();
        QPointer<TfmDatos> w = abrirDatos(c.ventana);
        ASSERT_TRUE(w);
        QTest::keyClick(w, Qt::Key_F2);
        const auto [vista, fila] = c.irALaGrilla(*w);
        ASSERT_TRUE(vista);
        const bool yaEditada = c.filas(*w).editando(); // a row "Agregar" or "Editar" opened
        teclearEnCelda(*vista, fila, columna(c.filas(*w), c.columna), QString::fromLatin1(c.tecleado));
        if (HasFatalFailure()) return;
        mensajes.mostrados.clear();
        pulsar(Qt::Key_Escape);
        EXPECT_EQ(mensajes.textos(), QStringList()) << textos().toStdString();
        EXPECT_FALSE(editorAbierto(*vista));
        EXPECT_EQ(c.filas(*w).editando(), yaEditada);
        ASSERT_TRUE(w);
        EXPECT_EQ(w->modo(), TfmDatos::Modo::Modifica);
        EXPECT_EQ(valor(c.sql, c.antes), QString::fromLatin1(c.antes));
        cerrarTodo();
    }
}

// The dialogs of master data with a grid edited in place: the currency dialog's close box, the
// tariff dialog's "Grabar", "Insertar", "Cancelar" (its bar keeps the focus in the cell) and close box, and the tax
// listing window's close box, over a new figure and over "58,50" typed in the open cell.
TEST_P(CeldaAbiertaEnMaestros, LosDialogosDeMaestrosTomanLaCeldaAbierta) {
    const char *tasa = "SELECT TasaActual FROM Monedas WHERE IdCompania = 1 AND IdMoneda = 'US'";
    const char *cargo = "SELECT CargoFijo FROM TarifaConsumo WHERE Tarifa = 'BTS1'";
    const QString monto = QStringLiteral("SELECT Monto_Facturado FROM ncf_RemisionesDetalle WHERE IdRegistro = :i");

    // The currency dialog: the close box asks as for a row in edit. No keeps the dialog with the row
    // holding the rate, which leaving the row stores (or refuses once); Yes closes and stores nothing.
    const struct {
        const char *tecleado;
        QMessageBox::StandardButton respuesta;
        QStringList alDejarLaFila;
        const char *guardado;
    } monedas[] = {{"60.25", QMessageBox::No, {}, "60.25"},
                   {"58,50", QMessageBox::No, {QString::fromUtf8(TasaNoValida)}, "58.50"},
                   {"60.25", QMessageBox::Yes, {}, "58.50"}};
    for (const auto &m : monedas) {
        SCOPED_TRACE(testing::Message() << "moneda " << m.tecleado
                                        << (m.respuesta == QMessageBox::Yes ? " Sí" : " No"));
        sembrar();
        int dialogos = 0;
        alDialogo = [&](QDialog &d) {
            ++dialogos;
            return dirigirDialogo(d, [&](QDialog &dialogo) {
                auto &v = static_cast<TfmMoneda &>(dialogo);
                int fila = 0;
                while (v.qrMonedas->valorFila(fila, columna(*v.qrMonedas, "IdMoneda")).toString() != u"US")
                    ++fila;
                const int otra = fila == 0 ? 1 : 0;
                teclearEnCelda(*v.dxGrid, fila, columna(*v.qrMonedas, "TasaActual"), QString::fromLatin1(m.tecleado));
                if (HasFatalFailure()) return;
                mensajes.mostrados.clear();
                mensajes.respuestas = {m.respuesta};
                dialogo.close();
                EXPECT_EQ(mensajes.textos(), QStringList{cancelarCambios});
                EXPECT_EQ(valor(tasa, "58.50"), "58.50");
                EXPECT_EQ(dialogo.isVisible(), m.respuesta == QMessageBox::No);
                if (m.respuesta == QMessageBox::Yes) return;
                EXPECT_FALSE(editorAbierto(*v.dxGrid));
                mensajes.mostrados.clear();
                clicEnCelda(*v.dxGrid, otra, columna(*v.qrMonedas, "MonedaNombre"));
                EXPECT_EQ(mensajes.textos(), m.alDejarLaFila);
                EXPECT_EQ(valor(tasa, m.guardado), QString::fromLatin1(m.guardado));
                mensajes.respuestas = {QMessageBox::Yes};
                dialogo.close();
            });
        };
        principal->AbrirVentana(5);
        alDialogo = {};
        EXPECT_EQ(dialogos, 1);
        EXPECT_EQ(valor(tasa, m.guardado), QString::fromLatin1(m.guardado));
    }

    // The tariff dialog's bar and close box: the cell's line is posted as Tab posts it; "58,50" is
    // refused once and the bar's action does nothing (no new line), the close keeps the dialog, and a
    // second close asks "Cancelar cambios?" for the line left in edit. "Cancelar" drops the cell:
    // nothing of it is stored, then or when the dialog goes.
    const struct {
        const char *accion, *tecleado, *guardado;
        bool lineaNueva;
    } tarifas[] = {{"Grabar", "15", "15.00", false},   {"Grabar", "58,50", "10.00", false},
                   {"Insertar", "15", "15.00", true},  {"Insertar", "58,50", "10.00", false},
                   {"Cancelar", "15", "10.00", false}, {"Cancelar", "58,50", "10.00", false},
                   {"cerrar", "15", "15.00", false},   {"cerrar", "58,50", "10.00", false}};
    for (const auto &t : tarifas) {
        SCOPED_TRACE(testing::Message() << "tarifa " << t.accion << " " << t.tecleado);
        sembrar();
        const bool cerrar = QLatin1String(t.accion) == u"cerrar", soltar = QLatin1String(t.accion) == u"Cancelar";
        alDialogo = [&](QDialog &d) {
            return dirigirDialogo(d, [&](QDialog &dialogo) {
                auto &v = static_cast<TfmDlgTarifa &>(dialogo);
                teclearEnCelda(*v.gridTarifa, 0, columna(*v.qrTarifa, "CargoFijo"), QString::fromLatin1(t.tecleado));
                if (HasFatalFailure()) return;
                mensajes.mostrados.clear();
                if (cerrar) {
                    dialogo.close();
                } else {
                    QAction *accion = nullptr;
                    for (QAction *a : v.navTarifa->actions())
                        if (a->text() == QLatin1String(t.accion)) accion = a;
                    ASSERT_TRUE(accion);
                    clic(v.navTarifa->widgetForAction(accion));
                }
                if (QLatin1String(t.tecleado) == noLee && !soltar)
                    EXPECT_EQ(mensajes.textos(), QStringList{valorNoValido(noLee, QStringLiteral("Cargo Fijo"))});
                else
                    EXPECT_EQ(mensajes.textos(), QStringList()) << textos().toStdString();
                EXPECT_EQ(valor(cargo, t.guardado), QString::fromLatin1(t.guardado));
                EXPECT_EQ(v.qrTarifa->estado() == ConjuntoDatos::Estado::Insercion, t.lineaNueva);
                if (soltar) {
                    EXPECT_FALSE(editorAbierto(*v.gridTarifa));
                    EXPECT_FALSE(v.qrTarifa->editando());
                }
                if (cerrar) {
                    EXPECT_EQ(dialogo.isVisible(), QLatin1String(t.tecleado) == noLee);
                    if (!dialogo.isVisible()) return;
                    mensajes.mostrados.clear();
                    mensajes.respuestas = {QMessageBox::Yes};
                    dialogo.close();
                    EXPECT_EQ(mensajes.textos(), QStringList{cancelarCambios});
                    EXPECT_FALSE(dialogo.isVisible());
                    return;
                }
                dialogo.reject();
            });
        };
        TfmDlgTarifa dialogo(tdm, principal.get());
        dialogo.Mostrar();
        alDialogo = {};
        EXPECT_EQ(valor(cargo, t.guardado), QString::fromLatin1(t.guardado)) << "con el diálogo cerrado";
    }

    // The tax listing window's close box stores the amount in the open cell; "58,50" is refused
    // once, nothing is stored and the window stays.
    for (const char *tecleado : {"700", "58,50"}) {
        SCOPED_TRACE(testing::Message() << "listado " << tecleado);
        QPointer<TfmDlgDatosNCF> v = abrirListado();
        ASSERT_TRUE(v);
        ASSERT_GT(v->qrDatos->rowCount(), 0);
        const db::Parametros fila{{"i", v->qrDatos->item(0, 0)->data(Qt::UserRole)}};
        const QString antes = valor(monto, QStringLiteral("0.00"), fila);
        ASSERT_TRUE(activar(*v));
        teclearEnCelda(*v->gridDatos, 0, v->columnaDe(QStringLiteral("Monto_Facturado")),
                       QString::fromLatin1(tecleado));
        if (HasFatalFailure()) return;
        mensajes.mostrados.clear();
        principal->Area()->activeSubWindow()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        if (QLatin1String(tecleado) == noLee) {
            EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El valor \"58,50\" no es válido en Monto.")});
            EXPECT_EQ(valor(monto, antes, fila), antes);
            EXPECT_TRUE(v);
        } else {
            EXPECT_EQ(mensajes.textos(), QStringList()) << textos().toStdString();
            EXPECT_EQ(valor(monto, QStringLiteral("0.00"), fila), "700.00");
            EXPECT_FALSE(v);
        }
        cerrarTodo();
    }
}
