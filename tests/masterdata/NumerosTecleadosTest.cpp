// Number cells typed into as a clerk does, in the windows the main window opens, on each backend:
// a cell reads what is typed as the number boxes do, or refuses it and keeps the value stored.
#include "DialogoEnPrincipal.h"
#include "Formato.h"
#include "ModeloEditable.h"
#include "TfmDlgImpresiones.h"
#include "TfmMoneda.h"
#include "VentanasMaestros.h"

#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The cells, each in its window as the dispatcher opens it.
enum class CeldaDeNumero {
    // An enumerator's position matters beyond naming it: int(caso.celda) goes into the trace of a
    // failing case, so CantidadDeCopias shows as 0, TasaActual as 1 and OrdenDeMoneda as 2.
    CantidadDeCopias, // "Impresiones" (id 1): "Cantidad" of a copy row, then "Grabar"
    TasaActual,       // "Monedas -Cambio de tasa -" (id 5): "Tasa actual" of a saved currency, then Down
    OrdenDeMoneda,    // the same window's "Orden"
};

// One attempt at typing. A refused case repeats in `leido` the value that volverAlPrincipio() put
// back, so the comparison with the database shows that the old value was kept.
struct CasoDeCelda {
    CeldaDeNumero celda;
    const char *tecleado;
    const char *leido;   // the value stored afterwards, as plain decimal text
    const char *mensaje; // nullptr: none
};

// teclearEnCelda() writes through the window while leido() and volverAlPrincipio() go straight to
// the database, so the check does not depend on what the grid displays.
class NumerosTecleados : public DialogoEnPrincipal {
protected:
    // The test framework builds the fixture before it calls SetUp(), so both groups of windows are
    // registered by the time the base SetUp() runs.
    NumerosTecleados() {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
    }
    void SetUp() override {
        DialogoEnPrincipal::SetUp();
        // A skip or fatal failure in the base SetUp() only returns from that function, so it has
        // to be checked here before the inserts use the connection.
        if (IsSkipped() || HasFatalFailure()) return;
        // The tests type into US; EU gives it a neighbouring row, which the cursor needs in order
        // to leave US and have it stored.
        vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual, "
                                     "TasaCompra, TasaVenta, Orden) VALUES (1, 'US', 'Dólar', 58.5, 58, 59, 1), "
                                     "(1, 'EU', 'Euro', 63, 62, 64, 2)"));
        // A single copy of document 4, with quantity 2. teclearEnCelda() looks for that document
        // id and expects exactly one copy row under it.
        vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                     "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 4, "
                                     "'Original', 'Documentos', 2)"));
    }

    // Types `texto` into the cell with F2 and Enter, and leaves it as the window stores it.
    void teclearEnCelda(const CasoDeCelda &caso) {
        const QString texto = QString::fromUtf8(caso.tecleado) + u'\n';
        if (caso.celda == CeldaDeNumero::CantidadDeCopias) {
            // The steps are handed over before AbrirVentana() so that they are waiting when the
            // window appears. They capture `caso` and `texto` by reference, so they must run
            // before this method returns.
            alMostrar([&](QDialog &d) {
                auto &copias = dynamic_cast<TfmDlgImpresiones &>(d);
                // The document is found by the id kept in the item's user data, not by its
                // position, so the order of the list does not matter.
                for (int f = 0; f < copias.gridDocumentos->rowCount(); ++f)
                    if (copias.gridDocumentos->item(f, 0)->data(Qt::UserRole).toInt() == 4)
                        clicEnCelda(*copias.gridDocumentos, f, 0);
                // The click on document 4 must have brought up its one seeded copy, or row 0 below
                // would be some other row. A failed ASSERT leaves this lambda, not the test body.
                ASSERT_EQ(copias.dxDBGrid2->rowCount(), 1);
                clicEnCelda(*copias.dxDBGrid2, 0, 2);
                pulsar(Qt::Key_F2);
                teclear(texto);
                QCoreApplication::processEvents(); // the grid takes the cell once Enter is handled
                // Saving comes before closing, because the quantity is read from the database once
                // the window is gone.
                clic(copias.sbGrabar);
                clic(copias.bbCancel);
            });
            principal->AbrirVentana(1);
            return;
        }
        alMostrar([&](QDialog &d) {
            auto &monedas = dynamic_cast<TfmMoneda &>(d);
            // The column is looked up by field name, which lets the same steps serve both the rate
            // and the order cells.
            const int columna = monedas.qrMonedas->indiceCampo(
                caso.celda == CeldaDeNumero::TasaActual ? QStringLiteral("TasaActual") : QStringLiteral("Orden"));
            // Stays at -1 when no row holds US, and the assertion after the loop then stops the
            // steps before a click on a negative row.
            int fila = -1;
            for (int f = 0; f < monedas.qrMonedas->filasLeidas(); ++f)
                if (monedas.qrMonedas->valorFila(f, 1).toString() == u"US") fila = f;
            ASSERT_GE(fila, 0);
            clicEnCelda(*monedas.dxGrid, fila, columna);
            pulsar(Qt::Key_F2);
            teclear(texto);
            QCoreApplication::processEvents();
            // Leaving the row stores it.
            pulsar(fila + 1 < monedas.modelo->rowCount() ? Qt::Key_Down : Qt::Key_Up);
            // Lets the move off the row, and the storing it sets off, be handled before Escape is
            // pressed.
            QCoreApplication::processEvents();
            pulsar(Qt::Key_Escape); // drops a row refused
            // After a refusal the first Escape is spent on the row, so a second one is sent for
            // the window.
            pulsar(Qt::Key_Escape);
        });
        principal->AbrirVentana(5);
    }

    // Turns the stored number into plain decimal text, so that 58.5 compares equal to the table's
    // "58.5" whichever backend returned it.
    QString leido(CeldaDeNumero celda) {
        switch (celda) {
        case CeldaDeNumero::CantidadDeCopias:
            return textoDecimal(
                vm().valor(QStringLiteral("SELECT Cantidad FROM DocumentosImpresiones WHERE IdImpresion = 1")));
        case CeldaDeNumero::TasaActual:
            return textoDecimal(vm().valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdMoneda = 'US'")));
        case CeldaDeNumero::OrdenDeMoneda:
            return textoDecimal(vm().valor(QStringLiteral("SELECT Orden FROM Monedas WHERE IdMoneda = 'US'")));
        }
        return {};
    }

    // These are the values SetUp() inserts and the refused cases expect back: 2, 58.5 and 1.
    // Change them in the three places together.
    void volverAlPrincipio() {
        vm().ejecutar(QStringLiteral("UPDATE DocumentosImpresiones SET Cantidad = 2 WHERE IdImpresion = 1"));
        vm().ejecutar(QStringLiteral("UPDATE Monedas SET TasaActual = 58.5, Orden = 1 WHERE IdMoneda = 'US'"));
    }
};

} // namespace

// A comma counts as a thousands separator, not as a decimal one: "1,500" is stored as 1500, while
// "1,5", "58,50" and "0,0171" are refused. A decimal point suits the rate, as in "0.0171", but not
// the two whole-number cells, which refuse "1.5". The exponent form "1e3" is refused in the three
// cells.
TEST_P(NumerosTecleados, CadaCeldaDeNumeroLeeComoLasCajasDeNumero) {
    using C = CeldaDeNumero;
    // The rate has its own message, which does not quote the typed text, so the five refused rates
    // share it.
    const char *const tasaNoValida = "La tasa de cambio no es válida.";
    const CasoDeCelda casos[] = {
        {C::CantidadDeCopias, "3", "3", nullptr},
        {C::CantidadDeCopias, "1,500", "1500", nullptr},
        {C::CantidadDeCopias, "58,50", "2", "El valor \"58,50\" no es válido para el campo Cantidad."},
        {C::CantidadDeCopias, "1,5", "2", "El valor \"1,5\" no es válido para el campo Cantidad."},
        {C::CantidadDeCopias, "1e3", "2", "El valor \"1e3\" no es válido para el campo Cantidad."},
        {C::CantidadDeCopias, "abc", "2", "El valor \"abc\" no es válido para el campo Cantidad."},
        {C::CantidadDeCopias, "1.5", "2", "El valor \"1.5\" no es válido para el campo Cantidad."},
        {C::TasaActual, "0.0171", "0.0171", nullptr},
        {C::TasaActual, "1,500", "1500", nullptr},
        {C::TasaActual, "0,0171", "58.5", tasaNoValida},
        {C::TasaActual, "58,50", "58.5", tasaNoValida},
        {C::TasaActual, "1,5", "58.5", tasaNoValida},
        {C::TasaActual, "1e3", "58.5", tasaNoValida},
        {C::TasaActual, "abc", "58.5", tasaNoValida},
        {C::OrdenDeMoneda, "3", "3", nullptr},
        {C::OrdenDeMoneda, "1,500", "1500", nullptr},
        {C::OrdenDeMoneda, "58,50", "1", "El valor \"58,50\" no es válido para el campo Orden."},
        {C::OrdenDeMoneda, "1,5", "1", "El valor \"1,5\" no es válido para el campo Orden."},
        {C::OrdenDeMoneda, "1e3", "1", "El valor \"1e3\" no es válido para el campo Orden."},
        {C::OrdenDeMoneda, "abc", "1", "El valor \"abc\" no es válido para el campo Orden."},
        {C::OrdenDeMoneda, "1.5", "1", "El valor \"1.5\" no es válido para el campo Orden."},
    };
    for (const CasoDeCelda &caso : casos) {
        SCOPED_TRACE(QStringLiteral("celda %1, \"%2\"")
                         .arg(int(caso.celda))
                         .arg(QString::fromUtf8(caso.tecleado))
                         .toStdString());
        // Every case starts from the seeded values and an empty message list; otherwise the 1500
        // stored by one case would be what the next refusal kept.
        volverAlPrincipio();
        mensajes.mostrados.clear();
        teclearEnCelda(caso);
        EXPECT_EQ(leido(caso.celda), QString::fromUtf8(caso.leido));
        // Comparing whole lists also catches a message shown twice, or one shown for a value that
        // was accepted.
        EXPECT_EQ(mensajes.textos(), caso.mensaje ? QStringList{QString::fromUtf8(caso.mensaje)} : QStringList{});
    }
}

VELMAR_EN_AMBOS_MOTORES(NumerosTecleados);
