// The line dialogs on the real widgets, on both backends: price factors in select and maintenance
// mode, serial capture in and out, the batch dates and the opening-stock prompt.
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "TfmDlgExistencia.h"
#include "TfmDlgFactores.h"
#include "TfmDlgLote.h"
#include "TfmDlgSeriales.h"

#include <QCalendarWidget>
#include <QComboBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Shared data and helpers for the dialog tests. Each test sets mensajes.alEjecutar, which runs in
// place of the modal loop: it works the widgets while Mostrar is in progress, and the number it
// returns is the result Mostrar sees. What the dialog tells the user is collected in mensajes and
// compared afterwards.
class DialogosDeLinea : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal failure in the base SetUp only returns from that function, so it has
        // to be checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosClases (IdCompania, IdProductoClase, ProductoClaseNombre) "
                                     "VALUES (1, 4, 'Tornillería'), (1, 5, 'Pinturas')"));
        // The FOB of 10 and class 4 are what the factor tests count on: a factor of 3.00 makes a
        // price of 30.00.
        vm().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, FOB, "
                                     "IdProductoClase, IdSuplidor, Activo) VALUES (1, 'T1', 'Tornillo', 10, 4, 'S1', "
                                     "1)"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', "
                                     "'Ferretería Norte')"));
    }
    // The text is parsed to Dinero and dereferenced at once, so valor must be a valid amount such
    // as "2.50".
    void factor(const char *tipo, const char *origen, int clase, const char *valor) {
        vm().ejecutar(
            QStringLiteral("INSERT INTO Factores (IdCompania, TipoOrigen, IdOrigen, IdProductoClase, Factor) "
                           "VALUES (1, :t, :o, :k, :f)"),
            {{"t", tipo}, {"o", origen}, {"k", clase}, {"f", *Dinero::desdeTexto(QString::fromLatin1(valor))}});
    }
    // Gives each stored factor as "class:factor" with two decimals, for example "4:2.75", ordered
    // so that the order of insertion does not matter. It filters by origin id alone, not by type,
    // so a test must not use the same id for a customer and a product.
    QStringList factores(const char *origen) {
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdProductoClase, Factor FROM Factores WHERE IdOrigen = :o "
                                                   "ORDER BY IdProductoClase, Factor"),
                                    {{"o", origen}});
        QStringList r;
        while (q.next())
            r << QString::number(q.value(0).toInt()) + u':' + Dinero::desdeVariant(q.value(1)).aTexto(2);
        return r;
    }
    // Adds one serial movement of T1. The Transacciones row is inserted only on the first call for
    // a document and transaction, so several serials can share one header, as the four of
    // transaction 10 do.
    void movimiento(int documento, int transaccion, const char *serial) {
        if (!vm().valor(QStringLiteral("SELECT 1 FROM Transacciones WHERE IdDocumento = :d AND IdTransaccion = :t"),
                        {{"d", documento}, {"t", transaccion}})
                 .isValid())
            vm().ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, "
                                         "IdTransaccion) VALUES (1, 1, :d, :t)"),
                          {{"d", documento}, {"t", transaccion}});
        vm().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, "
                                     "IdDocumento, IdProducto, Serial, Referencia) VALUES (1, 1, :t, :d, 'T1', :s, "
                                     "'R')"),
                      {{"t", transaccion}, {"d", documento}, {"s", serial}});
    }
    // Reads a column from top to bottom; each of its cells must hold an item, since a cell with
    // only a widget has none to read.
    static QStringList columna(const QTableWidget *g, int c) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << g->item(i, c)->text();
        return r;
    }
    MensajesDePrueba mensajes;
};

TEST_P(DialogosDeLinea, FactoresDelClienteConSusPreciosYElMinimo) {
    factor("Cliente", "C1", 4, "3.00");
    factor("Cliente", "C1", 4, "2.50");
    factor("Cliente", "C1", 4, "2.00");
    factor("Cliente", "C1", 5, "9.00");  // another class: not listed
    factor("Producto", "T1", 4, "7.00"); // the customer's factors win
    TfmDlgFactores d(tdm);
    QStringList precios;
    // Runs while the dialog is open: the first factor and its price are already in the boxes, and
    // typing a new factor recalculates the price from the FOB.
    mensajes.alEjecutar = [&](QDialog &) {
        precios = columna(d.dxGrid, 2);
        EXPECT_EQ(d.txtFactor->text(), QStringLiteral("3.00"));
        EXPECT_EQ(d.txtPrecio->text(), QStringLiteral("30.00"));
        EXPECT_EQ(d.lblOrigen->text(), QStringLiteral("C1 Ferretería Norte"));
        // 1.90 gives 19.00 but lies under the customer's lowest factor, 2.00, so accepting is
        // refused and the dialog stays open. Exactly 2.00 is allowed, and Return in the box
        // accepts it just as the button does.
        d.txtFactor->setText(QStringLiteral("1.90"));
        EXPECT_EQ(d.txtPrecio->text(), QStringLiteral("19.00"));
        d.btnAceptar->click();
        EXPECT_FALSE(d.result() == QDialog::Accepted);
        d.txtFactor->setText(QStringLiteral("2.00"));
        QTest::keyClick(d.txtFactor, Qt::Key_Return);
        return d.result();
    };
    EXPECT_EQ(d.Mostrar(true, QStringLiteral("C1"), {}, QStringLiteral("T1"), 0), QDialog::Accepted);
    // FOB 10 times 3.00, 2.50 and 2.00. A 90.00 here would mean the other class leaked in, a 70.00
    // that the product's own factor did.
    EXPECT_EQ(precios, (QStringList{"30.00", "25.00", "20.00"}));
    EXPECT_EQ(mensajes.textos(), QStringList{"El factor debe ser mayor o igual al mínimo."});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    // Asserted first because the next line dereferences the result.
    ASSERT_TRUE(d.FactorElegido());
    EXPECT_EQ(d.FactorElegido()->aTexto(2), QStringLiteral("2.00"));
    EXPECT_EQ(d.txtFOB->text(), QStringLiteral("10.00"));
}

// A factor typed as the program shows it counts; a text that is no number is refused by its name and
// the dialog stays open, with the customer's factors listed or with none.
TEST_P(DialogosDeLinea, UnFactorQueNoEsNumeroSeRechazaConOSinFactoresListados) {
    factor("Cliente", "C1", 4, "2.00");
    vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C2', "
                                 "'Sin Factores')"));
    // C1 has a factor and so a minimum of 2.00; C2 has none, which leaves the grid empty. The
    // number check must behave alike in both.
    for (const char *cliente : {"C1", "C2"}) {
        mensajes.mostrados.clear();
        TfmDlgFactores d(tdm);
        QStringList abiertos;
        mensajes.alEjecutar = [&](QDialog &dlg) {
            // The dialog is shown for real so that focus and key presses reach the box as they
            // would from a user.
            dlg.show();
            for (const char *texto : {"58,50", "1,5", "1.500,50", "1e3", "abc", "1,500.50"}) {
                d.txtFactor->setFocus();
                // A refused text stays in the box, so it is selected for the next one to replace
                // it.
                d.txtFactor->selectAll();
                QTest::keyClicks(d.txtFactor, QString::fromLatin1(texto));
                QTest::keyClick(d.txtFactor, Qt::Key_Return);
                // Collects the texts that left the dialog open. Only the last, with a comma for
                // thousands and a point for decimals, is accepted; a decimal comma such as "58,50"
                // must be refused, not read as 5850.
                if (dlg.result() != QDialog::Accepted) abiertos << QString::fromLatin1(texto);
            }
            return dlg.result();
        };
        EXPECT_EQ(d.Mostrar(true, QString::fromLatin1(cliente), {}, QStringLiteral("T1"), 0), QDialog::Accepted);
        EXPECT_EQ(abiertos, (QStringList{"58,50", "1,5", "1.500,50", "1e3", "abc"})) << cliente;
        QStringList dichos;
        // The message quotes the text exactly as typed, one message for each refusal and in the
        // same order.
        for (const QString &t : abiertos)
            dichos << QStringLiteral("El valor \"%1\" no es válido para el campo Factor.").arg(t);
        EXPECT_EQ(mensajes.textos(), dichos) << cliente;
        ASSERT_TRUE(d.FactorElegido()) << cliente;
        EXPECT_EQ(*d.FactorElegido(), *Dinero::desdeTexto(QStringLiteral("1500.50"))) << cliente;
    }
}

// C1 has no factors here, so the dialog falls back to those of the product. Closing without
// accepting must hand over no factor and leave the factor and FOB boxes empty, so that nothing
// from the abandoned choice can be picked up.
TEST_P(DialogosDeLinea, SinAceptarNoEntregaFactor) {
    factor("Producto", "T1", 4, "2.00");
    TfmDlgFactores d(tdm);
    mensajes.alEjecutar = [&](QDialog &) { return int(QDialog::Rejected); };
    d.Mostrar(true, QStringLiteral("C1"), {}, QStringLiteral("T1"), 0);
    EXPECT_FALSE(d.FactorElegido());
    EXPECT_TRUE(d.txtFactor->text().isEmpty());
    EXPECT_TRUE(d.txtFOB->text().isEmpty());
    EXPECT_EQ(d.lblTipoOrigen->text(), QStringLiteral("Producto")) << "the customer has no factors";
}

TEST_P(DialogosDeLinea, MantenimientoDeLosFactoresDeUnProductoEnSuClase) {
    factor("Producto", "T1", 4, "2.00");
    TfmDlgFactores d(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        // The class is fixed by the last argument of Mostrar, so its column would say the same on
        // each row and is hidden.
        EXPECT_TRUE(d.dxGrid->isColumnHidden(0));
        EXPECT_EQ(d.lblClase->text(), QStringLiteral("Tornillería"));
        // The new row goes under the existing one, at index 1, and is stored by btnGrabar.
        d.btnAgregar->click();
        d.dxGrid->item(1, 1)->setText(QStringLiteral("2.75"));
        d.btnGrabar->click();
        // Back on row 0, "abc" is refused on saving, and btnCancelar brings back the stored 2.00.
        // btnBorrar then deletes that current row, which leaves only the 2.75 added before.
        d.dxGrid->setCurrentCell(0, 1);
        d.dxGrid->item(0, 1)->setText(QStringLiteral("abc"));
        d.btnGrabar->click();
        d.btnCancelar->click();
        EXPECT_EQ(d.dxGrid->item(0, 1)->text(), QStringLiteral("2.00"));
        d.btnBorrar->click();
        return int(QDialog::Accepted);
    };
    d.Mostrar(false, {}, {}, QStringLiteral("T1"), 4);
    EXPECT_EQ(factores("T1"), QStringList{"4:2.75"});
    EXPECT_EQ(mensajes.textos(), QStringList{"El valor \"abc\" no es válido para el campo Factor."});

    // A customer's list spans every class, each row with its class in the grid.
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_FALSE(d.dxGrid->isColumnHidden(0));
        d.btnAgregar->click();
        // The class cell of a new row is a combo box, reached through cellWidget because it is no
        // plain item.
        auto *clase = qobject_cast<QComboBox *>(d.dxGrid->cellWidget(0, 0));
        clase->setCurrentIndex(clase->findText(QStringLiteral("Pinturas")));
        d.dxGrid->item(0, 1)->setText(QStringLiteral("1.5"));
        // btnGrabar is not pressed this time: accepting the dialog must save the pending row by
        // itself.
        d.btnAceptar->click();
        return d.result();
    };
    d.Mostrar(false, QStringLiteral("C1"), {}, {}, 0);
    EXPECT_EQ(factores("C1"), QStringList{"5:1.50"});
}

TEST_P(DialogosDeLinea, SerialesDeSalidaSoloDisponiblesYHastaLaCantidad) {
    // Four serials come in through document 1 and 103 goes out again through document 4, so only
    // 100, 101 and 102 are on hand.
    movimiento(1, 10, "100"); // bought
    movimiento(1, 10, "101");
    movimiento(1, 10, "102");
    movimiento(1, 10, "103");
    movimiento(4, 20, "103"); // sold earlier
    TfmDlgSeriales d(tdm);
    QStringList disponibles;
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_TRUE(d.txtReferencia->isHidden());
        disponibles = columna(d.dxDisponibles, 0);
        // With a quantity of 2, 103 is refused as already sold, 100 and 101 are taken, and 102 is
        // refused because the quantity is complete. That is why 102 alone remains on the available
        // side.
        for (const char *s : {"103", "100", "101", "102"}) {
            d.txtSerial->setText(QString::fromLatin1(s));
            QTest::keyClick(d.txtSerial, Qt::Key_Return);
        }
        EXPECT_EQ(columna(d.dxDisponibles, 0), QStringList{"102"});
        return int(QDialog::Rejected);
    };
    // The leading 2 opens the dialog for serials going out, where the entry test passes 1; the
    // last argument is the quantity to capture.
    d.Mostrar(2, 1, 1, 30, 4, QStringLiteral("T1"), QStringLiteral("Tornillo"), 2);
    EXPECT_EQ(disponibles, (QStringList{"100", "101", "102"}));
    EXPECT_EQ(mensajes.textos(), (QStringList{"El serial registrado no esta disponible.",
                                              "Ya se han registrado la totalidad de seriales."}));
    EXPECT_EQ(d.ListaDeSeriales(), QStringLiteral("100, 101"));
    // The captured rows stay after "Cancelar"; opened again, "-->" gives one back.
    mensajes.alEjecutar = [&](QDialog &) {
        // The reference of a captured serial comes from its incoming movement, stored as 'R',
        // since the reference box is hidden in this mode.
        EXPECT_EQ(columna(d.dxCapturados, 1), (QStringList{"R", "R"}));
        // Row 0 is serial 100; removing it returns it to the available list and leaves 101 as the
        // only one captured.
        d.dxCapturados->setCurrentCell(0, 0);
        d.btnEliminar->click();
        EXPECT_EQ(columna(d.dxDisponibles, 0), (QStringList{"100", "102"}));
        return int(QDialog::Accepted);
    };
    d.Mostrar(2, 1, 1, 30, 4, QStringLiteral("T1"), QStringLiteral("Tornillo"), 2);
    EXPECT_EQ(d.ListaDeSeriales(), QStringLiteral("101"));
}

TEST_P(DialogosDeLinea, SerialesDeEntradaConPrefijoYRepetidos) {
    TfmDlgSeriales d(tdm);
    // Answers to the three messages in the order they appear: the wrong prefix, the repeated
    // serial, and Yes to removing it.
    mensajes.respuestas = {QMessageBox::Ok, QMessageBox::Ok, QMessageBox::Yes};
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_TRUE(d.pnlDisponibles->isHidden());
        d.txtPrefijo->setText(QStringLiteral("AB"));
        // XY555 lacks the prefix AB and is refused. The second AB123 is reported as a repeat, and
        // the Yes removes the first one, so of the three captured serials 124 and 125 remain.
        for (const char *s : {"AB123", "XY555", "AB124", "AB125", "AB123"}) {
            d.txtSerial->setText(QString::fromLatin1(s));
            // Set again for each serial, so that the rows counted below carry it whether or not
            // the dialog clears the box.
            d.txtReferencia->setText(QStringLiteral("Caja 1"));
            QTest::keyClick(d.txtSerial, Qt::Key_Return);
        }
        return int(QDialog::Accepted);
    };
    d.Mostrar(1, 1, 1, 40, 1, QStringLiteral("T1"), QStringLiteral("Tornillo"), 3);
    EXPECT_EQ(mensajes.textos(),
              (QStringList{"El serial registrado no concuerda con el prefijo especificado.",
                           "Este serial ya esta registrado, verifique por favor.", "Remover serial?"}));
    EXPECT_EQ(mensajes.mostrados[2].tipo, TipoMensaje::Advertencia);
    // The list shows the serials without the prefix: AB124 appears as 124.
    EXPECT_EQ(d.ListaDeSeriales(), QStringLiteral("124, 125"));
    // The temporary table must agree with the list: the removed serial leaves no row behind, and
    // the two that stay keep their reference.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM MovimientosSerialesTemp WHERE IdTransaccion = 40 AND "
                                        "Referencia = 'Caja 1'"))
                  .toInt(),
              2);
}

TEST_P(DialogosDeLinea, LoteSinFechasYExistenciaInicial) {
    TfmDlgLote lote(tdm);
    mensajes.alEjecutar = [&](QDialog &) {
        EXPECT_EQ(lote.txtNumero->text(), QStringLiteral("L-7"));
        return int(QDialog::Accepted);
    };
    EXPECT_EQ(lote.Mostrar(QStringLiteral("T1"), QStringLiteral("Tornillo"), QStringLiteral("L-7"), {}, {}),
              QDialog::Accepted);
    // Dates opened empty and left alone come back as no date, not as some default day.
    EXPECT_FALSE(lote.FechaLote());
    EXPECT_FALSE(lote.FechaVencimiento());
    // The same dialog and callback are used again, now with dates, to show that nothing of the
    // first opening lingers.
    lote.Mostrar(QStringLiteral("T1"), QStringLiteral("Tornillo"), QStringLiteral("L-7"), QDate(2026, 1, 5),
                 QDate(2027, 1, 5));
    EXPECT_EQ(lote.FechaVencimiento(), QDate(2027, 1, 5));

    // A text that is no whole number is refused and asked again with what was typed.
    TfmDlgExistencia existencia;
    // Pairs of typed text and final quantity. "5" is taken at once; "cinco" and the empty text are
    // refused, and the second round types 3. Only the first element needs to spell out std::pair,
    // because the others take its type.
    for (const auto &[tecleado, cantidad] : {std::pair{"5", 5}, {"cinco", 3}, {"", 3}}) {
        mensajes.mostrados.clear();
        int veces = 0;
        // The text is copied under a new name because C++17 does not let a lambda capture a
        // structured binding.
        mensajes.alEjecutar = [&, texto = tecleado](QDialog &) {
            // Each Mostrar starts with 1 in the box, and a second round must show the refused text
            // again. The count is raised inside this check, so the line below already sees the new
            // value.
            EXPECT_EQ(existencia.txtExistencia->text(),
                      ++veces == 1 ? QStringLiteral("1") : QString::fromLatin1(texto));
            existencia.txtExistencia->setText(veces == 1 ? QString::fromLatin1(texto) : QStringLiteral("3"));
            return int(QDialog::Accepted);
        };
        existencia.Mostrar();
        EXPECT_EQ(existencia.Cantidad(), cantidad) << tecleado;
        // A quantity of 3 marks the refused cases, which owe exactly one message; the accepted "5"
        // owes none.
        EXPECT_EQ(mensajes.textos(),
                  cantidad == 3 ? QStringList{QStringLiteral("El valor \"%1\" no es válido para el campo Existencia.")
                                                  .arg(QString::fromLatin1(tecleado))}
                                : QStringList())
            << tecleado;
    }
}

TEST_P(DialogosDeLinea, LoteConFechaVaciaQueSeTecleaYSeBorra) {
    TfmDlgLote lote(tdm);
    // Starts as a question mark so that the check for an empty box fails if the callback never
    // ran.
    QString vacia = QStringLiteral("?");
    mensajes.alEjecutar = [&](QDialog &d) {
        // The calendar and the mouse clicks need a visible window, so the dialog is shown first.
        d.show();
        vacia = lote.cmbVencimiento->text();
        // The empty box's calendar opens on the server's month, not on one of 1900.
        QTest::mouseClick(lote.cmbVencimiento, Qt::LeftButton, {},
                          QPoint(lote.cmbVencimiento->width() - 5, lote.cmbVencimiento->height() / 2));
        QCalendarWidget *calendario = lote.cmbVencimiento->calendarWidget();
        EXPECT_TRUE(calendario->isVisible());
        const QDate hoy = tdm.FechaServidor();
        EXPECT_EQ(std::pair(calendario->yearShown(), calendario->monthShown()), std::pair(hoy.year(), hoy.month()));
        // The popup is closed first, or it would receive the mouse and keys meant for the box.
        QTest::keyClick(calendario, Qt::Key_Escape);
        EXPECT_FALSE(calendario->isVisible());
        // A date typed into the empty box, and the batch date deleted whole.
        QTest::mouseClick(lote.cmbVencimiento, Qt::LeftButton);
        // Only digits are typed, day first: 15062027 becomes 15 June 2027.
        QTest::keyClicks(lote.cmbVencimiento, QStringLiteral("15062027"));
        QTest::mouseClick(lote.cmbFecha, Qt::LeftButton);
        // Selecting the whole text before Delete empties the date in one go instead of one section
        // of it.
        QTest::keyClick(lote.cmbFecha, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClick(lote.cmbFecha, Qt::Key_Delete);
        lote.txtNumero->setFocus(); // leaving the boxes keeps what they show
        EXPECT_EQ(lote.cmbFecha->text().trimmed(), QString());
        return int(QDialog::Accepted);
    };
    lote.Mostrar(QStringLiteral("T1"), QStringLiteral("Tornillo"), QStringLiteral("L-7"), QDate(2026, 1, 5), {});
    EXPECT_EQ(vacia.trimmed(), QString());
    // The batch date went in as 5 January 2026, so an empty result shows that the deletion reached
    // the value returned and not just the text on screen.
    EXPECT_FALSE(lote.FechaLote());
    EXPECT_EQ(lote.FechaVencimiento(), QDate(2027, 6, 15));
}

// The TEST_P bodies above run only once this macro has instantiated the suite, so it must name the
// same fixture class.
VELMAR_EN_AMBOS_MOTORES(DialogosDeLinea);

} // namespace
