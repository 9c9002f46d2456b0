// The currency window and its rate history on each backend: the rate check, the relation check
// before a delete, the grid's add and code rules, and what the history writes.
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "ModeloEditable.h"
#include "TfmMain.h"
#include "TfmMoneda.h"
#include "TfmMonedaHistorial.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Starts each test with two currencies of known rates, US at 58.5 and EU at 63, and a currency
// window that tests drive through its buttons or its grid. Checks read the table, to tell what was
// saved from what is only on screen.
class Monedas : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        vm().ejecutar(
            QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual, TasaCompra, "
                           "TasaVenta) VALUES (1, 'US', 'Dólar', 58.5, 58, 59), (1, 'EU', 'Euro', 63, 62, 64)"));
        // Built after the insert, so that the window finds both currencies when it reads its rows.
        ventana = std::make_unique<TfmMoneda>(tdm);
    }
    // The row of that code made current, as a click in the grid does.
    void elegir(const char *codigo) {
        // Looks for the code in column 1 and moves both the grid and the query to that row, since
        // escribir takes its row from the grid. A code that is not there changes nothing.
        for (int f = 0; f < ventana->qrMonedas->filasLeidas(); ++f)
            if (ventana->qrMonedas->valorFila(f, 1).toString() == QLatin1String(codigo)) {
                ventana->dxGrid->setCurrentIndex(ventana->modelo->index(f, 2));
                ventana->qrMonedas->ir(f);
            }
    }
    // Writes through the model into the grid's current row without opening an editor. Column 1 is
    // the code, 2 the name and 3 the current rate.
    void escribir(int columna, const QString &texto) {
        const QModelIndex i = ventana->modelo->index(ventana->dxGrid->currentIndex().row(), columna);
        ASSERT_TRUE(ventana->modelo->setData(i, texto));
    }
    // Gives an invalid value when the currency has no row, which is how the delete test sees that
    // it is gone.
    QVariant tasa(const char *codigo) {
        return vm().valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = 1 AND IdMoneda = :m"),
                          {{"m", QString::fromLatin1(codigo)}});
    }

    // Declared before the window and so destroyed after it: a message shown while the window goes
    // away still finds this object.
    MensajesDePrueba mensajes;
    std::unique_ptr<TfmMoneda> ventana;
};

} // namespace

TEST_P(Monedas, UnaTasaNoPositivaONoNumericaNoSeGraba) {
    elegir("US");
    // "0,0171" is no rate in this workstation's form: read without its comma it was 171.
    for (const char *mala : {"0", "-3", "abc", "0,0171"}) {
        SCOPED_TRACE(mala);
        mensajes.mostrados.clear();
        escribir(3, QString::fromLatin1(mala));
        // The cell accepts the text and only saving refuses it. The row stays in edit, so the next
        // bad value is typed over the last one while the table keeps 58.5.
        EXPECT_FALSE(ventana->grabar());
        EXPECT_EQ(mensajes.textos(), QStringList{"La tasa de cambio no es válida."});
        EXPECT_TRUE(ventana->qrMonedas->editando());
        EXPECT_DOUBLE_EQ(tasa("US").toDouble(), 58.5);
    }
    // The same row, still being edited, is saved as soon as its rate is good.
    escribir(3, QStringLiteral("60.25"));
    ASSERT_TRUE(ventana->grabar());
    EXPECT_DOUBLE_EQ(tasa("US").toDouble(), 60.25);
    // Saving also marks the row with Replicar, which the fixture's insert did not set.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Replicar FROM Monedas WHERE IdMoneda = 'US'")).toInt(), 1);
}

TEST_P(Monedas, BorrarCompruebaLasRelacionesAntes) {
    // A single transaction in US is enough to make the currency one that cannot be deleted.
    vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                 "IdMoneda) VALUES (1, 1, 1, 1, 'US')"));
    elegir("US");
    // Answers the confirmation. The relation message that follows is a warning, not a second
    // question.
    mensajes.respuestas = {QMessageBox::Yes};
    ventana->btnBorrarClick();
    EXPECT_EQ(mensajes.textos(), (QStringList{"Segura desea borrar este registro",
                                              "No es posible borrar este registro debido a que el mismo posee "
                                              "relación\ncon otras tablas."}));
    EXPECT_EQ(mensajes.mostrados.back().tipo, TipoMensaje::Advertencia);
    EXPECT_TRUE(tasa("US").isValid());

    // One that nothing uses goes after the confirmation; answered No it stays.
    elegir("EU");
    // The Yes given before was used up on US, so this question gets a No.
    ventana->btnBorrarClick();
    EXPECT_TRUE(tasa("EU").isValid());
    mensajes.respuestas = {QMessageBox::Yes};
    ventana->btnBorrarClick();
    EXPECT_FALSE(tasa("EU").isValid());
}

TEST_P(Monedas, AgregarEnLaGrillaYElCodigoNoCambia) {
    elegir("US");
    const int codigo = 1;
    // The code of a stored currency is its key, so its cell is read-only; only the row being added
    // lets it be typed.
    EXPECT_FALSE(ventana->modelo->flags(ventana->modelo->index(0, codigo)) & Qt::ItemIsEditable);

    ventana->btnAgregarClick();
    const int nueva = ventana->modelo->filaEditada();
    // Rows read are numbered from 0, so with n of them the new row has index n, right after the
    // last.
    EXPECT_EQ(nueva, ventana->qrMonedas->filasLeidas());
    EXPECT_TRUE(ventana->modelo->flags(ventana->modelo->index(nueva, codigo)) & Qt::ItemIsEditable);
    // A second "Agregar" asks first; No keeps the row being added.
    ventana->btnAgregarClick();
    EXPECT_EQ(mensajes.textos(), QStringList{"Cancelar cambios?"});
    EXPECT_EQ(ventana->modelo->filaEditada(), nueva);
    // Without a code there is no history to open.
    ventana->btnHistorialClick();
    EXPECT_EQ(mensajes.textos(), (QStringList{"Cancelar cambios?", "Especifique la moneda."}));
    // escribir uses the grid's current row, so this works only because adding left the new row
    // current and the refused second add did not move it.
    escribir(codigo, QStringLiteral("CA"));
    escribir(2, QStringLiteral("Dólar canadiense"));
    escribir(3, QStringLiteral("42"));
    ASSERT_TRUE(ventana->grabar());
    // The company was not typed: the window fills it from the session.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT IdCompania FROM Monedas WHERE IdMoneda = 'CA'")).toInt(), 1);
}

TEST_P(Monedas, ElHistorialAgregaPredeterminaYAlCerrarGrabaLaMoneda) {
    vm().ejecutar(QStringLiteral("INSERT INTO MonedasHistorial (IdCompania, IdMoneda, Fecha, TasaActual, TasaCompra, "
                                 "TasaVenta) VALUES (1, 'US', '2026-01-02T00:00:00.000', 57, 56.5, 57.5)"));
    elegir("US");
    int vistas = 0;
    // Runs in place of the dialog's own modal loop: it works the open history window and returns
    // the result that closing would give. The test would otherwise wait for a user.
    mensajes.alEjecutar = [&](QDialog &d) {
        // A cast to a reference throws if another dialog was opened, so the test cannot go on with
        // the wrong one.
        auto &h = dynamic_cast<TfmMonedaHistorial &>(d);
        ++vistas;
        // A rate box that is not a number writes nothing.
        auto teclear = [](QLineEdit *e, const char *texto) {
            // With all the text selected, insert replaces it instead of adding to it.
            e->selectAll();
            e->insert(QString::fromLatin1(texto));
        };
        teclear(h.txtFecha, "15/03/2026");
        for (const char *mala : {"x", "0,0171"}) {
            mensajes.mostrados.clear();
            teclear(h.txtTasaActual, mala);
            h.btnAgregarClick();
            EXPECT_EQ(mensajes.textos(), QStringList{"La tasa de cambio no es válida."}) << mala;
        }
        teclear(h.txtTasaActual, "59.1");
        h.btnAgregarClick();
        // The row of 2 January and the one just added at 59.1; the two bad rates left none.
        EXPECT_EQ(h.qrHistorial->filasLeidas(), 2);
        // The history's older row becomes the current rates.
        for (int f = 0; f < h.qrHistorial->filasLeidas(); ++f)
            if (h.qrHistorial->valorFila(f, 1).toDate() == QDate(2026, 1, 2))
                h.dxGrid->setCurrentIndex(h.qrHistorial->modelo().index(f, 1));
        // Copies the rates of the selected row, 57 here, into the boxes, in place of the 59.1
        // typed last.
        h.mnPredeterminar->trigger();
        EXPECT_EQ(h.txtTasaActual->text(), "57");
        d.accept();
        return int(QDialog::Accepted);
    };
    ventana->btnHistorialClick();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT COUNT(*) FROM MonedasHistorial WHERE IdMoneda = 'US' AND IdCompania = 1"))
            .toInt(),
        2);
    // The rate comes from the older row that was made current, while the date is the 15 March
    // typed for the new one.
    EXPECT_DOUBLE_EQ(tasa("US").toDouble(), 57);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Fecha FROM Monedas WHERE IdMoneda = 'US'")).toDate(),
              QDate(2026, 3, 15));

    // Closed without changes it still saves the currency row, as it is.
    mensajes.alEjecutar = [](QDialog &d) {
        auto &h = dynamic_cast<TfmMonedaHistorial &>(d);
        // Closing the query leaves the history without rows, to see the action triggered with
        // nothing to choose.
        h.qrHistorial->cerrar();
        h.mnPredeterminar->trigger(); // an empty history does nothing
        d.accept();
        return int(QDialog::Accepted);
    };
    // Replicar serves as a marker: the rates do not change, so only its return to 1 shows that the
    // row was written again.
    vm().ejecutar(QStringLiteral("UPDATE Monedas SET Replicar = 0 WHERE IdMoneda = 'US'"));
    ventana->btnHistorialClick();
    EXPECT_DOUBLE_EQ(tasa("US").toDouble(), 57);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Replicar FROM Monedas WHERE IdMoneda = 'US'")).toInt(), 1);
}

// Works the window through the main window with keys and clicks, because Esc, the cell editors and
// closing act together only there. Neither a cancelled new row nor a cancelled edit may reach the
// table.
TEST_P(Monedas, UnaFilaNuevaOEditadaSeCancelaSinGrabarse) {
    tdm.Sesion.IdRol = 1;
    RegistroVentanas registro;
    registrarVentanasMaestros(registro);
    TfmMain principal(registro);
    principal.show();
    const QString cuenta = QStringLiteral("SELECT COUNT(*) FROM Monedas WHERE IdCompania = 1");
    const QString nombreUS = QStringLiteral("SELECT MonedaNombre FROM Monedas WHERE IdMoneda = 'US'");
    const int monedas = vm().valor(cuenta).toInt();
    bool cerrada = false;
    // No modal loop runs here, so the dialog is shown and made active by hand; keys and focus need
    // an active window.
    mensajes.alEjecutar = [&](QDialog &d) {
        auto &m = dynamic_cast<TfmMoneda &>(d);
        d.show();
        d.activateWindow();
        QApplication::setActiveWindow(&d);
        // A cell typed in as a person does: F2 opens the grid's own editor, Enter leaves it.
        auto teclear = [&m](int columna, const char *texto, bool abrir = true) {
            // abrir is false for the code of a new row, where adding has already opened the editor
            // and F2 is not needed. The editor is then looked up as the widget over that cell.
            const QModelIndex i = m.modelo->index(m.dxGrid->currentIndex().row(), columna);
            if (abrir) {
                m.dxGrid->setCurrentIndex(i);
                QTest::keyClick(m.dxGrid, Qt::Key_F2);
            }
            QWidget *editor = m.dxGrid->indexWidget(i);
            ASSERT_TRUE(editor);
            QTest::keyClicks(editor, QString::fromUtf8(texto));
            QTest::keyClick(editor, Qt::Key_Return);
            QApplication::processEvents(); // the grid commits the cell once the key is handled
        };
        // A new row, made up and cancelled with Esc.
        m.btnAgregar->click();
        teclear(1, "XX", false);
        teclear(2, "Inventada");
        // Esc in a QDialog normally closes it. Here it must only drop the new row: the dialog
        // stays visible and the row count is back to what it was.
        QTest::keyClick(m.dxGrid, Qt::Key_Escape);
        EXPECT_FALSE(m.qrMonedas->editando());
        EXPECT_TRUE(d.isVisible());
        EXPECT_EQ(m.modelo->rowCount(), monedas);
        // An existing row edited, then the window closed: asked first; No keeps it open with the row.
        for (int f = 0; f < m.qrMonedas->filasLeidas(); ++f)
            if (m.qrMonedas->valorFila(f, 1).toString() == QLatin1String("US"))
                m.dxGrid->setCurrentIndex(m.modelo->index(f, 2));
        teclear(2, "Dolar");
        EXPECT_TRUE(m.qrMonedas->editando());
        // No answer is prepared, so the question counts as No and the close is refused with the
        // edit kept.
        d.close();
        EXPECT_EQ(mensajes.textos(), QStringList{"Cancelar cambios?"});
        EXPECT_TRUE(d.isVisible());
        EXPECT_TRUE(m.qrMonedas->editando());
        // The second close finds a Yes, drops the edit and goes through.
        mensajes.respuestas = {QMessageBox::Yes};
        d.close();
        // Noted while the dialog exists, because it may be gone once AbrirVentana returns.
        cerrada = !d.isVisible();
        return d.result();
    };
    principal.AbrirVentana(5);
    EXPECT_TRUE(cerrada);
    EXPECT_EQ(vm().valor(cuenta).toInt(), monedas);
    EXPECT_EQ(vm().valor(nombreUS).toString(), QStringLiteral("Dólar"));
    // One question for each attempt to close; cancelling the new row with Esc asked nothing.
    EXPECT_EQ(mensajes.textos(), (QStringList{"Cancelar cambios?", "Cancelar cambios?"}));
}

// A new code is stored without its blanks, and the same code typed with blanks is the currency that
// exists: refused when the row is left, and the row stays to be mended.
TEST_P(Monedas, UnCodigoNuevoSeGuardaSinBlancosYElMismoConBlancosYaExiste) {
    TfmMoneda &m = *ventana;
    m.show();
    m.activateWindow();
    QApplication::setActiveWindow(&m);
    // Takes the row from filaEditada, and presses F2 only when the cell has no editor yet, since a
    // second one is not needed where adding opened it.
    const auto celda = [&m](int columna, const QString &texto) {
        const QModelIndex i = m.modelo->index(m.modelo->filaEditada(), columna);
        if (!m.dxGrid->indexWidget(i)) {
            m.dxGrid->setCurrentIndex(i);
            QTest::keyClick(m.dxGrid, Qt::Key_F2);
        }
        QWidget *editor = m.dxGrid->indexWidget(i);
        ASSERT_TRUE(editor);
        QTest::keyClicks(editor, texto);
        QTest::keyClick(editor, Qt::Key_Return);
        QApplication::processEvents();
    };
    // Fills code, name and rate and then moves up.
    const auto agregar = [&](const QString &codigo) {
        QTest::mouseClick(m.btnAgregar, Qt::LeftButton);
        celda(1, codigo);
        celda(2, QStringLiteral("Canadiense"));
        celda(3, QStringLiteral("42"));
        QTest::keyClick(m.dxGrid, Qt::Key_Up); // leaving the row posts it
        QApplication::processEvents();
    };
    // The pattern has % on both sides so that a code stored with blanks would be found too, and
    // would differ from the plain CA expected.
    const auto codigos = [this] {
        QStringList r;
        for (QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdMoneda FROM Monedas WHERE IdCompania = 1 AND "
                                                        "IdMoneda LIKE '%CA%'"));
             q.next();)
            r << q.value(0).toString();
        return r;
    };
    // A blank in front is removed before storing, so no message appears.
    agregar(QStringLiteral(" CA"));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(codigos(), QStringList{"CA"});
    // Now a blank behind: compared as typed it would be a new code, but without it this is the CA
    // stored above.
    agregar(QStringLiteral("CA "));
    EXPECT_EQ(mensajes.textos(), QStringList{"Este registro ya existe."});
    EXPECT_TRUE(m.qrMonedas->editando());
    EXPECT_EQ(codigos(), QStringList{"CA"});
    // Gives up the refused row, so the window does not end the test with an edit pending.
    QTest::keyClick(m.dxGrid, Qt::Key_Escape);
}

TEST_P(Monedas, ElDespachadorLaAbreModal) {
    tdm.Sesion.IdRol = 1;
    RegistroVentanas registro;
    registrarVentanasMaestros(registro);
    TfmMain principal(registro);
    QString abierta;
    // Only notes which dialog was about to run and returns Rejected, so nothing is shown. Number 5
    // must lead to the currency window, and it must be run as a dialog for this to be called at
    // all.
    mensajes.alEjecutar = [&](QDialog &d) {
        abierta = TfmMain::NombreDeClase(&d) + u'|' + d.windowTitle();
        return int(QDialog::Rejected);
    };
    principal.AbrirVentana(5);
    EXPECT_EQ(abierta, "TfmMoneda|Monedas -Cambio de tasa -");
}

VELMAR_EN_AMBOS_MOTORES(Monedas);
