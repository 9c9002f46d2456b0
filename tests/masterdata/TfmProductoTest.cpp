// The product and maker windows on the real widgets, on both backends: automatic codes, the
// opening stock in every warehouse, the save's refusals and the CSV import's failure question.
#include "TfmProducto.h"
#include "ComoPersona.h"
#include "ListaPaginada.h"
#include "MensajesDePrueba.h"
#include "ProductosDePrueba.h"
#include "TfmDlgFactores.h"
#include "TfmFabricante.h"
#include "TfmMain.h"
#include "VentanasMaestros.h"

#include <QComboBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Drives the product window through its own click handlers and widgets, then checks what a save
// returned, what was said to the user and which rows reached the database. The window is built on
// the shared tdm after the units and the session are prepared, because a new product takes its
// default unit and its automatic code from them. Messages pile up in one recorder until a test
// clears them, so an expected list covers everything said since the last clearing. Dialogs are
// answered by a handler that must be in place before the click that opens them. Tests that go
// through the main window delete the fixture's window first.
class VentanaProducto : public ConAlmacenes {
protected:
    void SetUp() override {
        ConAlmacenes::SetUp();
        // A skip or a fatal failure inside the base SetUp returns from that function only, so it
        // has to be asked for here before the connection is used.
        if (IsSkipped() || HasFatalFailure()) return;
        // Two units, with Unidad first in order: it is the one a new product is expected to
        // propose as its base, and the pair is why a saved product has two conversion rows.
        vm().ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, "
                                     "ProductoUnidadNombre, Orden) VALUES (1, 'Unidad', 'Unidad', 1), (1, 'Caja', "
                                     "'Caja', 2)"));
        tdm.Sesion.Usuario = QStringLiteral("ana");
        // Set before the window is built and before the first new record, so that the code box is
        // closed to typing and the code comes from the counter.
        tdm.Sesion.IdProductoSecuenciaAutomatica = true;
        ventana = new TfmProducto(tdm);
        ventana->show();
    }
    void TearDown() override {
        // The QPointer is null when a test has already deleted the window, and deleting null does
        // nothing. The window goes before the base TearDown because it was built on tdm.
        delete ventana.data();
        ConAlmacenes::TearDown();
    }
    // A new product named `nombre`, saved; true when saved.
    bool nuevo(const char *nombre) {
        // Leaves the window on the saved product when it succeeds, so codigoAsignado() can be read
        // next. After a refusal the record stays in insertion with the name typed.
        ventana->dxNuevoClick();
        QTest::keyClicks(ventana->dbNombreDeVenta, QString::fromUtf8(nombre));
        return ventana->dxGrabarClick();
    }
    // Holds the text and type of each message shown. alEjecutar stands in for the user in front of
    // a dialog and respuestas holds the answers to questions.
    MensajesDePrueba mensajes;
    QPointer<TfmProducto> ventana;
};

// The counter starts at 41, so the first code is 42 padded to six digits behind the prefix:
// P000042. The second half puts the counter at the last number six digits can hold.
TEST_P(VentanaProducto, CodigoAutomaticoYSuLimite) {
    // The photo button follows the record's state: closed while browsing, open once a new record
    // is being entered.
    EXPECT_FALSE(ventana->sbFoto->isEnabled());
    ventana->dxNuevoClick();
    EXPECT_TRUE(ventana->sbFoto->isEnabled());
    EXPECT_FALSE(ventana->dbIdProducto->isEnabled());
    EXPECT_EQ(ventana->qrDatos->valor(QStringLiteral("IdProductoUnidadBase")).toString(), QStringLiteral("Unidad"));
    QTest::keyClicks(ventana->dbNombreDeVenta, QStringLiteral("Martillo"));
    // On failure the recorded messages are printed, since the refusal's text tells which check
    // stopped the save.
    ASSERT_TRUE(ventana->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(mensajes.textos(), QStringList{"Código Asignado :P000042"});
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT AgregadoPor FROM Productos WHERE IdProducto = 'P000042'")).toString(),
              QStringLiteral("ana"));
    // Conversions for every unit, the base one at 1.
    EXPECT_EQ(ventana->qrConversiones->filasLeidas(), 2);
    // Unidad is the base of this product, so one of it is worth exactly one base unit.
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Unidad FROM ProductosConversiones WHERE IdProducto = 'P000042' AND "
                                        "IdProductoUnidad = 'Unidad'"))
                  .toInt(),
              1);

    mensajes.mostrados.clear();
    // 999999 fills the six digits, and the next number, 1000000, would not fit the code.
    contador("IdProducto", 999999);
    EXPECT_FALSE(nuevo("Clavos"));
    EXPECT_EQ(mensajes.textos(),
              QStringList{"Esta sucursal excedio el límite de productos.\nComuniquese con su administrador."});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
    // The refusal leaves the counter where it was, and the record below is still being inserted,
    // so nothing typed is lost.
    EXPECT_EQ(leerContador("IdProducto"), 999999);
    EXPECT_EQ(ventana->qrDatos->estado(), ConjuntoDatos::Estado::Insercion);
}

// Each row pairs what is typed with the stock expected in the three warehouses. A refused text
// expects 7, the number typed when the prompt comes back.
TEST_P(VentanaProducto, ExistenciaInicialEnCadaAlmacen) {
    tdm.Sesion.ProductosConInicioDeInventario = true;
    // A whole number as the program shows it counts; any other text is refused and the prompt comes
    // back with it, so that only a number typed after it reaches the stock.
    for (const auto &[tecleado, esperado] : {std::pair{"5", "5"},
                                             {"1,500", "1500"},
                                             {"1,500.50", "7"},
                                             {"58,50", "7"},
                                             {"1,5", "7"},
                                             {"1.500,50", "7"},
                                             {"1e3", "7"},
                                             {"letras", "7"}}) {
        // Cleared on each round, since the messages are compared as a whole list and the previous
        // product's would still be there.
        mensajes.mostrados.clear();
        QStringList vistos;
        // The text is copied into the handler while vistos is taken by reference. Both belong to
        // this round, so the handler has to be set anew for each one.
        mensajes.alEjecutar = [&vistos, texto = tecleado](QDialog &d) {
            auto *caja = d.findChild<QLineEdit *>(QStringLiteral("txtExistencia"));
            // Notes what the prompt holds as it opens, before anything is typed: the proposed 1
            // the first time, the refused text the second.
            vistos << caja->text();
            d.show();
            caja->setFocus();
            // The typed text must replace the proposal. Without the selection, 5 would be added to
            // the 1 already in the box.
            caja->selectAll();
            // vistos already counts this showing, so a size of 1 means the first prompt and gets
            // the row's text. A later one gets 7, which ends the asking.
            QTest::keyClicks(caja, vistos.size() == 1 ? QString::fromLatin1(texto) : QStringLiteral("7"));
            return int(QDialog::Accepted);
        };
        ASSERT_TRUE(nuevo("Martillo"));
        const QString codigo = ventana->codigoAsignado();
        // One entry for each warehouse, as code=quantity: typing 1,500 gives 01=1500, 02=1500 and
        // 03=1500.
        EXPECT_EQ(existencias(codigo), (QStringList{QStringLiteral("01=") + esperado, QStringLiteral("02=") + esperado,
                                                    QStringLiteral("03=") + esperado}))
            << tecleado;
        // 7 doubles as the mark of a refused row, so an accepted row must not expect 7.
        const bool rechazado = QLatin1String(esperado) == u"7";
        // For 58,50 the prompts seen are 1 and then 58,50: the refused text is kept for correction
        // instead of going back to the proposal.
        EXPECT_EQ(vistos, (rechazado ? QStringList{"1", QString::fromLatin1(tecleado)} : QStringList{"1"})) << tecleado;
        // The code is announced after the stock has been settled, so a refusal's message goes in
        // front of it.
        QStringList dichos{QStringLiteral("Código Asignado :") + codigo};
        if (rechazado)
            dichos.prepend(QStringLiteral("El valor \"%1\" no es válido para el campo Existencia.")
                               .arg(QString::fromLatin1(tecleado)));
        EXPECT_EQ(mensajes.textos(), dichos) << tecleado;
    }
    // Off: no question and nothing in stock. A warehouse added later gets its row on the next save.
    tdm.Sesion.ProductosConInicioDeInventario = false;
    // With the option off a dialog would be an error, so the handler throws instead of answering
    // it.
    mensajes.alEjecutar = [](QDialog &) -> int { throw std::logic_error("no debe preguntar"); };
    ASSERT_TRUE(nuevo("Alicate"));
    const QString codigo = ventana->codigoAsignado();
    EXPECT_EQ(existencias(codigo), (QStringList{"01=0", "02=0", "03=0"}));
    // Puts stock in by SQL so that the next save has something it could wrongly reset. The update
    // reaches each product in warehouse 01, but just this one is read back.
    vm().ejecutar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = 4 WHERE IdAlmacen = '01'"));
    almacen("04");
    // Saves with no change made: the missing row for warehouse 04 is added at 0 and the 4 already
    // in 01 is left alone.
    ventana->dxEditarClick();
    ASSERT_TRUE(ventana->dxGrabarClick());
    EXPECT_EQ(existencias(codigo), (QStringList{"01=4", "02=0", "03=0", "04=0"}));
    // The stock tab lists the four rows and sums them in its footer.
    EXPECT_EQ(ventana->qrExistencias->filasLeidas(), 4);
    // 4 + 0 + 0 + 0, read after the save without asking for a refresh.
    EXPECT_EQ(ventana->lblTotalExistencia->text(), QStringLiteral("4"));
}

// The first save has a unit but no name, the second a name but no unit, so each check is met alone
// and gives one message.
TEST_P(VentanaProducto, RechazosAntesDeGrabarYElNombreDeCompra) {
    ventana->dxNuevoClick();
    EXPECT_FALSE(ventana->dxGrabarClick());
    QTest::keyClicks(ventana->dbNombreDeCompra, QStringLiteral("Tornillo 3/4"));
    // Typing does not emit this signal by itself; it takes Enter or leaving the box. Calling it
    // runs the copy of the purchase name into the sale name, which is still empty.
    ventana->dbNombreDeCompra->editingFinished();
    EXPECT_EQ(ventana->dbNombreDeVenta->text(), QStringLiteral("Tornillo 3/4"));
    // Takes away the unit proposed for the new record, which would otherwise let this save
    // through.
    ventana->qrDatos->setValor(QStringLiteral("IdProductoUnidadBase"), QVariant());
    EXPECT_FALSE(ventana->dxGrabarClick());
    EXPECT_EQ(mensajes.textos(),
              (QStringList{"Especifique el Nombre.",
                           "Especifique la Unidad (unidad base).\r\n\r\nRecuede que la unidad (unidad base) es igual a "
                           "la unidad mínima que puede \r\nmanejar el producto."}));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Productos")).toInt(), 0);
    // Still 41: the checks run before a code is taken, so a refused save leaves no gap in the
    // numbering.
    EXPECT_EQ(leerContador("IdProducto"), 41);
}

// Editing is started from three different tabs and has to end on the data tab each time, with the
// stock and list tabs hidden until the edit is over.
TEST_P(VentanaProducto, EditarTraeDatosYPromocionWebAlFrente) {
    ASSERT_TRUE(nuevo("Martillo"));
    QTabWidget *hojas = ventana->pcDatos;
    // Asks whether the tab is offered at all, which is separate from being the current one.
    const auto visible = [hojas](QWidget *hoja) { return hojas->isTabVisible(hojas->indexOf(hoja)); };
    for (QWidget *desde : {ventana->tsListado, ventana->tsExistencia, ventana->tsEnsamble}) {
        hojas->setCurrentWidget(desde);
        ventana->dxEditarClick();
        ASSERT_EQ(ventana->modo(), TfmDatos::Modo::Modifica);
        EXPECT_EQ(hojas->currentWidget(), ventana->tsDatos);
        EXPECT_TRUE(visible(ventana->tsDatos));
        EXPECT_TRUE(visible(ventana->tsPromocion));
        EXPECT_FALSE(visible(ventana->tsExistencia));
        EXPECT_FALSE(visible(ventana->tsListado));
        // Returns to browsing, so the next round starts its own edit and the hidden tabs can be
        // seen coming back.
        ventana->dxCancelarClick();
        EXPECT_TRUE(visible(ventana->tsExistencia));
    }
    // The only message is the one from the save at the start: editing and cancelling say nothing.
    EXPECT_EQ(mensajes.textos(), QStringList{"Código Asignado :P000042"});
}

// Typing goes where the cursor is, and Enter breaks a memo's line instead of moving on.
TEST_P(VentanaProducto, EnterNoSaleDeLaDescripcionNiDeLaFormula) {
    // A box takes the keyboard focus only in an active window, and the checks on Enter depend on
    // the focus.
    ventana->activateWindow();
    ventana->dxNuevoClick();
    ventana->pcDatos->setCurrentWidget(ventana->tsConversiones);
    for (QPlainTextEdit *memo : {ventana->dbFormula, ventana->dbDescripcion}) {
        SCOPED_TRACE(memo->objectName().toStdString());
        // A box on a hidden page cannot hold the focus, so its page is brought to the front first.
        // The memo's parent must be that page itself.
        ventana->pcDatos->setCurrentWidget(memo->parentWidget());
        memo->setFocus();
        QTest::keyClicks(memo, QStringLiteral("(A*L)"));
        QTest::keyClick(memo, Qt::Key_Return);
        QTest::keyClicks(memo, QStringLiteral("/2"));
        // The /2 lands after the line break, which shows that Enter left the cursor in the memo.
        EXPECT_EQ(memo->toPlainText(), QStringLiteral("(A*L)\n/2"));
    }
    // A one-line box still moves on.
    ventana->pcDatos->setCurrentWidget(ventana->tsDatos);
    ventana->dbNombreDeVenta->setFocus();
    QTest::keyClicks(ventana->dbNombreDeVenta, QStringLiteral("Lona"));
    // Home puts the cursor in front of Lona, so typing La gives La Lona. A box that added at its
    // end would give LonaLa.
    QTest::keyClick(ventana->dbNombreDeVenta, Qt::Key_Home);
    QTest::keyClicks(ventana->dbNombreDeVenta, QStringLiteral("La "));
    EXPECT_EQ(ventana->dbNombreDeVenta->text(), QStringLiteral("La Lona"));
    QTest::keyClick(ventana->dbNombreDeVenta, Qt::Key_Return);
    EXPECT_FALSE(ventana->dbNombreDeVenta->hasFocus());
    ASSERT_TRUE(ventana->dxGrabarClick()) << mensajes.textos().join(u'|').toStdString();
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Formula FROM Productos")).toString(), QStringLiteral("(A*L)\n/2"));
    // With 3 and 4 the formula gives 12, and half of that is 6: the line break saved inside it
    // does not disturb the evaluation.
    EXPECT_EQ(tdm.EvaluarFormula(QStringLiteral("(A*L)\n/2"), 3, 4, 1), 6);
}

// The first product of the file is good and the second has a word for its price. One bad line
// undoes the whole import, so the good one is not kept either.
TEST_P(VentanaProducto, ImportacionFallidaPreguntaYNoDejaNada) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("productos.csv"));
    QFile f(ruta);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("CODIGO,NOMBRE_DE_VENTA,MARCA,PRECIO\nA1,Martillo,Truper,10\nA2,Alicate,Truper,diez\n");
    // Closing writes the buffered text out before the window opens the file by its path.
    f.close();
    mensajes.alEjecutar = [&ruta](QDialog &d) {
        // The cast to a reference throws if some other dialog comes up, so the file is not chosen
        // in the wrong one.
        auto &dialogo = dynamic_cast<QFileDialog &>(d);
        dialogo.selectFile(ruta);
        return int(QDialog::Accepted);
    };
    mensajes.respuestas = {QMessageBox::Yes};
    ventana->dxImportarClick();
    EXPECT_EQ(mensajes.textos(), (QStringList{"Ha ocurrido un error en la importación. Ver error?",
                                              "Línea 3: el valor \"diez\" no es válido para la columna PRECIO."}));
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM Productos")).toInt(), 0);
}

TEST_P(VentanaProducto, LaImportacionGuardaElCodigoSinBlancosYRechazaElQueYaExiste) {
    QTemporaryDir carpeta;
    const QString ruta = carpeta.filePath(QStringLiteral("productos.csv"));
    // Writes the file afresh and imports it. WriteOnly empties what the previous call left, and
    // ASSERT_TRUE can be used here because the lambda returns nothing.
    const auto importar = [&](const QByteArray &texto) {
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
        f.close();
        mensajes.alEjecutar = [&ruta](QDialog &d) {
            dynamic_cast<QFileDialog &>(d).selectFile(ruta);
            return int(QDialog::Accepted);
        };
        mensajes.mostrados.clear();
        // Set for each import but used only if the failure question is asked; a good file never
        // reaches it.
        mensajes.respuestas = {QMessageBox::Yes};
        ventana->dxImportarClick();
    };
    const auto codigos = [this] {
        QStringList r;
        for (QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdProducto FROM Productos ORDER BY IdProducto"));
             q.next();)
            r << q.value(0).toString();
        return r;
    };
    importar("CODIGO,NOMBRE_DE_VENTA\n P1 ,Martillo\n");
    EXPECT_EQ(codigos(), QStringList{"P1"});
    // P2 is good and comes first, but P1 with its trailing blank is compared without it and meets
    // the product already stored. The refusal takes P2 away as well.
    importar("CODIGO,NOMBRE_DE_VENTA\nP2,Alicate\nP1 ,Tenaza\n");
    EXPECT_EQ(mensajes.textos(),
              (QStringList{"Ha ocurrido un error en la importación. Ver error?", "Este registro ya existe."}));
    EXPECT_EQ(codigos(), QStringList{"P1"});
}

// The set gets the first code and the wrench the second. Component, equivalence and rate are then
// added to the set, so the window has to be moved back to it.
TEST_P(VentanaProducto, ComponentesTarifaYEquivalenciasDelProducto) {
    ASSERT_TRUE(nuevo("Juego de llaves"));
    ASSERT_TRUE(nuevo("Llave 10"));
    const QString llave = ventana->codigoAsignado();
    // After the second save the window stands on the wrench. Without this step the wrench would be
    // given itself as a component.
    ventana->qrDatos->primero();
    const QString juego = ventana->qrDatos->valor(QStringLiteral("IdProducto")).toString();
    ASSERT_EQ(juego, QStringLiteral("P000042"));
    // A known component code shows its name; the unit left empty is "Unidad".
    ventana->pcDatos->setCurrentWidget(ventana->tsEnsamble);
    ventana->txtComponenteUnidad->clear();
    ventana->txtComponente->setText(llave);
    // Setting the text from code does not move the focus, so the handler for leaving the box is
    // called by hand to look up the name.
    ventana->txtComponenteExit();
    EXPECT_EQ(ventana->txtComponenteNombre->text(), QStringLiteral("Llave 10"));
    ventana->txtComponenteCantidad->setText(QStringLiteral("2.5"));
    ventana->btnAgregarComponenteClick();
    // Adding leaves the boxes ready for the next component: quantity back to 1 and the unit
    // written out.
    EXPECT_EQ(ventana->txtComponenteCantidad->text(), QStringLiteral("1"));
    EXPECT_EQ(ventana->txtComponenteUnidad->text(), QStringLiteral("Unidad"));
    const auto componente = vm().primeraFila(
        QStringLiteral("SELECT IdComponente, ComponenteNombre, IdUnidad, Cantidad FROM Ensamble WHERE IdProducto = :p"),
        {{"p", juego}});
    ASSERT_TRUE(componente);
    EXPECT_EQ(componente->value(0).toString(), llave);
    EXPECT_EQ(componente->value(2).toString(), QStringLiteral("Unidad"));
    // Read through Dinero so that both backends give the same text for the stored quantity.
    EXPECT_EQ(Dinero::desdeVariant(componente->value(3)).aTexto(1), QStringLiteral("2.5"));

    ventana->txtEquivalencia->setText(llave);
    ventana->txtEquivalenciaNombre->setText(QStringLiteral("Llave 10"));
    ventana->btnAgregarEquivalenciaClick();
    EXPECT_TRUE(ventana->txtEquivalencia->text().isEmpty());
    EXPECT_EQ(ventana->qrEquivalencias->filasLeidas(), 1);

    ventana->findChild<QPushButton *>(QStringLiteral("btnAgregarTarifa"))->click();
    QTest::keyClicks(ventana->txtDesde, QStringLiteral("0"));
    QTest::keyClicks(ventana->txtHasta, QStringLiteral("10"));
    QTest::keyClicks(ventana->txtPrecioTarifa, QStringLiteral("150"));
    ventana->findChild<QPushButton *>(QStringLiteral("btnGrabarTarifa"))->click();
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(QStringLiteral("SELECT Precio FROM ProductosTarifa WHERE IdProducto = "
                                                             ":p AND Desde = 0"),
                                              {{"p", juego}}))
                  .aTexto(2),
              QStringLiteral("150.00"));
    // The two code announcements are still in the list, so it is searched for a refused value
    // instead of being expected empty.
    EXPECT_TRUE(mensajes.textos().filter(QStringLiteral("válido")).isEmpty())
        << mensajes.textos().join(u'|').toStdString();
}

TEST_P(VentanaProducto, UnaTarifaGrabadaSeCorrigeYSeGraba) {
    ASSERT_TRUE(nuevo("Envios"));
    const QString producto = ventana->codigoAsignado();
    // The rates are put in by SQL, so the window is opened again to read them.
    delete ventana.data();
    mensajes.mostrados.clear();
    vm().ejecutar(QStringLiteral("INSERT INTO ProductosTarifa (IdCompania, IdProducto, Desde, Hasta, Precio) VALUES "
                                 "(1, :p, 0, 10, 150), (1, :p, 10, 20, 250)"),
                  {{"p", producto}});
    tdm.Sesion.IdRol = 1;
    RegistroVentanas registro;
    registrarVentanasMaestros(registro);
    TfmMain principal(registro);
    principal.show();
    principal.AbrirVentana(300);
    auto *v = qobject_cast<TfmProducto *>(principal.Area()->activeSubWindow()->widget());
    ASSERT_TRUE(v);
    // Runs the window's query, which brings in the product and with it the rates to click on.
    v->dxBarApplyWhereClick();
    v->pcDatos->setCurrentWidget(v->tsTarifa);
    auto *grilla = v->tsTarifa->findChild<QTableView *>(QStringLiteral("dxTarifa"));
    // Selects before typing, because the boxes already show the clicked band's values.
    const auto teclear = [](QLineEdit *e, const char *texto) {
        e->setFocus();
        e->selectAll();
        QTest::keyClicks(e, QString::fromLatin1(texto));
    };
    const QString precio = QStringLiteral("SELECT Precio FROM ProductosTarifa WHERE IdProducto = :p AND Desde = :d");
    // The second band: its price, then its lower bound (part of its key).
    QTest::mouseClick(grilla->viewport(), Qt::LeftButton, {},
                      grilla->visualRect(v->qrTarifa->modelo().index(1, 4)).center());
    // Row 1 is the second band, 10 to 20 at 250. The click makes it the current one, so the new
    // price goes to it and not to the first.
    teclear(v->txtPrecioTarifa, "275");
    v->tsTarifa->findChild<QPushButton *>(QStringLiteral("btnGrabarTarifa"))->click();
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(precio, {{"p", producto}, {"d", 10}})).aTexto(2), "275.00");
    teclear(v->txtDesde, "12");
    v->tsTarifa->findChild<QPushButton *>(QStringLiteral("btnGrabarTarifa"))->click();
    // The band is found at 12 with the price given before. Two rows in total show that it was
    // changed in place and not added beside the old one.
    EXPECT_EQ(Dinero::desdeVariant(vm().valor(precio, {{"p", producto}, {"d", 12}})).aTexto(2), "275.00");
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM ProductosTarifa")).toInt(), 2);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// A component's quantity and a price factor are read as every typed amount: "1,500.50" is 1,500.50,
// a decimal comma is refused in words and nothing is written.
TEST_P(VentanaProducto, CantidadYFactorTecleadosSeLeenComoTodoImporte) {
    ASSERT_TRUE(nuevo("Llave 10"));
    const QString llave = ventana->codigoAsignado();
    ASSERT_TRUE(nuevo("Juego de llaves"));
    const QString juego = ventana->codigoAsignado();
    // The main window opens its own product window, and the fixture's would be a second one on the
    // same data.
    delete ventana.data();
    tdm.Sesion.IdRol = 1;
    RegistroVentanas registro;
    registrarVentanasMaestros(registro);
    TfmMain principal(registro);
    principal.show();
    ASSERT_TRUE(activar(principal));
    principal.AbrirVentana(300);
    auto *v = qobject_cast<TfmProducto *>(principal.Area()->activeSubWindow()->widget());
    ASSERT_TRUE(v);
    v->dxBarApplyWhereClick();
    // Puts the window on the set: component and factor are both saved for the current product.
    ASSERT_TRUE(v->qrDatos->localizar(v->qrDatos->indiceCampo(QStringLiteral("IdProducto")), juego));
    mensajes.mostrados.clear();
    const QString cantidades = QStringLiteral("SELECT Cantidad FROM Ensamble WHERE IdProducto = :p");
    const QString factores = QStringLiteral("SELECT Factor FROM Factores WHERE IdOrigen = :p ORDER BY Factor");
    // Gives the amounts with two decimals, so 1500.5 reads 1500.50 however the backend returns it.
    const auto leidos = [this](const QString &sql, const QString &producto) {
        QStringList r;
        QSqlQuery q = vm().ejecutar(sql, {{"p", producto}});
        while (q.next())
            r << Dinero::desdeVariant(q.value(0)).aTexto(2);
        return r;
    };
    // A null second value marks a text that must be refused and leave no row.
    const struct {
        const char *tecleado, *leido;
    } casos[] = {{"1,500.50", "1500.50"}, {"58,50", nullptr}, {"1,5", nullptr}, {"1.500,50", nullptr}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QString tecleado = QString::fromLatin1(c.tecleado);
        const QStringList esperado = c.leido ? QStringList{QString::fromLatin1(c.leido)} : QStringList{};
        // Both tables start empty on each round, so the rows found afterwards come from this text
        // alone.
        vm().ejecutar(QStringLiteral("DELETE FROM Ensamble"));
        vm().ejecutar(QStringLiteral("DELETE FROM Factores"));
        mensajes.mostrados.clear();

        ASSERT_TRUE(activar(principal)); // back from the factors dialog
        clicEnPestana(*v->pcDatos, QStringLiteral("Ensamble"));
        // The tab leaves the box as a user would, which runs the look-up of the component before
        // it is added.
        reescribir(v->txtComponente, llave + u'\t');
        reescribir(v->txtComponenteCantidad, tecleado);
        clic(v->tsEnsamble->findChild<QPushButton *>(QStringLiteral("btnAgregarComponente")));
        EXPECT_EQ(leidos(cantidades, juego), esperado);

        clicEnPestana(*v->pcDatos, QStringLiteral("Datos"));
        // Set before the button is clicked, as the click does not return until the dialog has
        // closed.
        mensajes.alEjecutar = [&](QDialog &d) {
            return dirigirDialogo(d, [&](QDialog &) {
                auto &f = dynamic_cast<TfmDlgFactores &>(d);
                clic(f.btnAgregar);
                escribirEnCelda(*f.dxGrid, 0, 1, tecleado);
                clic(f.btnGrabar);
                // Closes the dialog once the save has been tried, whether the factor was written
                // or refused.
                f.reject();
            });
        };
        clic(v->sbFactor);
        EXPECT_EQ(leidos(factores, juego), esperado);
        if (c.leido) {
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        } else {
            // The component is tried first and the factor second, so the refusals come in that
            // order, each naming its own field.
            EXPECT_EQ(
                mensajes.textos(),
                (QStringList{QStringLiteral("El valor \"%1\" no es válido para el campo Cantidad.").arg(tecleado),
                             QStringLiteral("El valor \"%1\" no es válido para el campo Factor.").arg(tecleado)}));
        }
    }
}

// The counter stands at 6, so the code is 7 padded behind F. The save without a name comes first
// and takes no number, or the code would end in 8.
TEST_P(VentanaProducto, FabricanteConCodigoAutomatico) {
    tdm.Sesion.IdFabricanteSecuenciaAutomatica = true;
    tdm.Sesion.FabricantePrefijo = QStringLiteral("F");
    contador("IdFabricante", 6);
    TfmFabricante fabricante(tdm);
    fabricante.show();
    fabricante.dxNuevoClick();
    EXPECT_FALSE(fabricante.dbIdFabricante->isEnabled());
    EXPECT_FALSE(fabricante.dxGrabarClick());
    QTest::keyClicks(fabricante.dbFabricanteNombre, QStringLiteral("Truper"));
    ASSERT_TRUE(fabricante.dxGrabarClick());
    EXPECT_EQ(mensajes.textos(), (QStringList{"Especifique el Nombre.", "Código Asignado :F000007"}));
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT FabricanteNombre FROM Fabricantes WHERE IdFabricante = 'F000007'"))
                  .toString(),
              QStringLiteral("Truper"));
}

// Parameterized tests do not run until they are instantiated; this gives each one above its two
// backends.
VELMAR_EN_AMBOS_MOTORES(VentanaProducto);

} // namespace
