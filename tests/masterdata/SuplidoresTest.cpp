// The supplier window on both backends: defaults by type, the duplicate name, the automatic code,
// the registry look-up of local suppliers only, and destinations of an existing supplier.
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "TfmDlgFactores.h"
#include "TfmMain.h"
#include "TfmSuplidor.h"
#include "VentanasMaestros.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QToolBar>

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture that builds the supplier window straight on tdm, with no main window around it. Tests
// call its click and exit handlers directly, read the record through qrDatos and check the stored
// rows through vm().
class Suplidor : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal assertion in the base SetUp returns only from that call, so it has to
        // be tested here before a window is built on tdm.
        if (IsSkipped() || HasFatalFailure()) return;
        ventana = new TfmSuplidor(tdm);
        ventana->show();
    }
    void TearDown() override {
        // The window goes before the base tears down the data it was built on. If SetUp left early
        // the pointer is null, and deleting null does nothing.
        delete ventana.data();
        ConDataModule::TearDown();
    }
    // Reads the record and not the editor. A null value turns into an empty text, so a comparison
    // with "" accepts both.
    QString campo(const char *nombre) { return ventana->qrDatos->valor(QString::fromLatin1(nombre)).toString(); }
    // Picks a type as a user would. ASSERT_GE leaves only this helper, so after a type that is not
    // in the list the calling test still goes on with the old one.
    void elegirTipo(const QString &tipo) {
        const int i = ventana->cbTipo->findText(tipo);
        ASSERT_GE(i, 0) << tipo.toStdString();
        ventana->cbTipo->setCurrentIndex(i);
        // Qt emits activated only for a choice made by the user, not for setCurrentIndex, so it is
        // sent by hand for the window to react.
        emit ventana->cbTipo->activated(i);
    }
    // Starts a record, fills it and returns whether the save was accepted. An empty code leaves
    // IdSuplidor untouched, which the automatic numbering needs. After a refusal the callers
    // cancel before they start another record.
    bool nuevo(const QString &codigo, const QString &nombre) {
        ventana->dxNuevoClick();
        if (!codigo.isEmpty()) ventana->qrDatos->setValor(QStringLiteral("IdSuplidor"), codigo);
        ventana->qrDatos->setValor(QStringLiteral("SuplidorNombre"), nombre);
        return ventana->dxGrabarClick();
    }
    int suplidores() { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM Suplidores")).toInt(); }

    // Collects the shown messages in order. Tests empty mostrados between steps, so that textos()
    // speaks of the last step only.
    MensajesDePrueba mensajes;
    QPointer<TfmSuplidor> ventana;
};

// The supplier window as the main window opens it, with two saved suppliers listed, driven by
// keys and clicks.
class SuplidorEnPantalla : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.IdRol = 1;
        // Inserted before the window opens, so that its opening search finds both. S1 comes first
        // by code and by name alike, and the tests count on that when PageDown takes them from S1
        // to S2.
        vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, "
                                     "IdSuplidorTipo) VALUES (1, 'S1', 'Ferreteria Uno', 'Local'), (1, 'S2', "
                                     "'Pinturas Dos', 'Local')"));
        registrarVentanasMaestros(registro);
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        // The keys and clicks of these tests need an active window, so a desktop that refuses
        // activation stops the test here.
        ASSERT_TRUE(activar(*principal));
        principal->AbrirVentana(100);
        // The window opens inside the main window, so it is looked up among its children. It
        // belongs to principal and must not be deleted here.
        ventana = principal->findChild<TfmSuplidor *>();
        ASSERT_TRUE(ventana);
        QTest::keyClick(ventana, Qt::Key_F9); // the opening search, applied
        ASSERT_EQ(ventana->qrDatos->filasLeidas(), 2);
    }
    void TearDown() override {
        // Destroys the supplier window along with the main one, while registro and mensajes still
        // exist and before the base cleans up.
        principal.reset();
        ConDataModule::TearDown();
    }
    // Reads the stored factors of S1 as "class:factor", smallest factor first whatever the order
    // of typing. Two fixed decimals make 2.5 read "0:2.50" on either backend, and a null class
    // reads as 0.
    QStringList factores() {
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdProductoClase, Factor FROM Factores WHERE TipoOrigen = "
                                                   "'Suplidor' AND IdOrigen = 'S1' ORDER BY Factor"));
        QStringList r;
        while (q.next())
            r << QString::number(q.value(0).toInt()) + u':' + Dinero::desdeVariant(q.value(1)).aTexto(2);
        return r;
    }
    // Reads one column of S1. A column name cannot be bound as a parameter, so it is put into the
    // statement's text.
    QString columna(const char *nombre) {
        return vm().valor(QStringLiteral("SELECT %1 FROM Suplidores WHERE IdSuplidor = 'S1'").arg(nombre)).toString();
    }

    // Declared before principal, which is built on it, so it is also destroyed after it.
    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    TfmSuplidor *ventana = nullptr;
    MensajesDePrueba mensajes;
};

} // namespace

// The voucher defaults come with the new record and not with the type Local: once the type has
// changed, going back to Local does not bring them back.
TEST_P(Suplidor, UnoNuevoEsLocalConComprobante01YElInternacionalNoLoTiene) {
    ventana->dxNuevoClick();
    EXPECT_EQ(campo("IdSuplidorTipo"), "Local");
    EXPECT_EQ(campo("TipoCF"), "01");
    EXPECT_EQ(campo("prNCF"), "A0100100101");
    EXPECT_EQ(ventana->cbTipo->currentText(), "Local");
    // Leaving Local turns TipoCF from 01 to 00 and empties prNCF.
    elegirTipo(QStringLiteral("Internacional"));
    EXPECT_EQ(campo("TipoCF"), "00");
    EXPECT_EQ(campo("prNCF"), "");
    // Back on Local both stay as the change left them, 00 and empty.
    elegirTipo(QStringLiteral("Local"));
    EXPECT_EQ(campo("TipoCF"), "00");
    EXPECT_EQ(campo("prNCF"), "");
    // An international supplier's number is never looked up.
    QTest::keyClicks(ventana->txtRNC, QStringLiteral("999-99999-9"));
    elegirTipo(QStringLiteral("Internacional"));
    ventana->txtRNCExit();
    // No registry row was inserted, so a look-up would have answered that the number is not valid.
    // An empty list means that none was made.
    EXPECT_TRUE(mensajes.textos().isEmpty());
    ventana->qrDatos->setValor(QStringLiteral("IdSuplidor"), QStringLiteral("EXT1"));
    ventana->qrDatos->setValor(QStringLiteral("SuplidorNombre"), QStringLiteral("Shanghai Tools"));
    ASSERT_TRUE(ventana->dxGrabarClick());
    const auto fila = vm().primeraFila(QStringLiteral(
        "SELECT TipoCF, prNCF, Activo, ConImpuesto, MesesDeAbastecimiento, Replicar FROM Suplidores WHERE IdSuplidor "
        "= 'EXT1'"));
    ASSERT_TRUE(fila);
    EXPECT_EQ(fila->value(0).toString(), "00");
    // Null and empty text both count as having no number.
    EXPECT_TRUE(fila->value(1).isNull() || fila->value(1).toString().isEmpty());
    // Columns 2 to 5 of the query, from Activo to Replicar, are stored as 1 though the test never
    // set them. The index is printed to tell which one failed.
    for (int i = 2; i <= 5; ++i)
        EXPECT_EQ(fila->value(i).toInt(), 1) << i;
}

// The duplicate check belongs to new records only: S3 is refused for taking the name of S1, yet S2
// may be renamed to it.
TEST_P(Suplidor, ElMismoNombreEnUnNuevoSeRechazaPeroRenombrarNo) {
    ASSERT_TRUE(nuevo(QStringLiteral("S1"), QStringLiteral("Ferretería Uno")));
    ASSERT_TRUE(nuevo(QStringLiteral("S2"), QStringLiteral("Ferretería Dos")));
    EXPECT_FALSE(nuevo(QStringLiteral("S3"), QStringLiteral("Ferretería Uno")));
    EXPECT_EQ(mensajes.textos(), QStringList{"Este suplidor ya existe!."});
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    // A refused record is still being added, so it is cancelled before the next one starts.
    ventana->dxCancelarClick();
    mensajes.mostrados.clear();
    // A name of blanks alone counts as no name.
    EXPECT_FALSE(nuevo(QStringLiteral("S4"), QStringLiteral("  ")));
    EXPECT_EQ(mensajes.textos(), QStringList{"Especifique el Nombre."});
    ventana->dxCancelarClick();
    mensajes.mostrados.clear();

    // Editing acts on the current record, so S2 has to be found first.
    ASSERT_TRUE(ventana->qrDatos->localizar(0, QStringLiteral("S2")));
    ventana->dxEditarClick();
    ventana->qrDatos->setValor(QStringLiteral("SuplidorNombre"), QStringLiteral("Ferretería Uno"));
    EXPECT_TRUE(ventana->dxGrabarClick());
    EXPECT_TRUE(mensajes.textos().isEmpty());
    // S3 and S4 were cancelled and the renaming changed a row without adding one, so S1 and S2 are
    // all there is.
    EXPECT_EQ(suplidores(), 2);
}

// The code is the prefix and the next number in six digits: a counter at 9 gives S000010. It is
// announced by the save that succeeds, not by the one refused before it.
TEST_P(Suplidor, ElCodigoAutomaticoSeAnunciaSoloTrasGrabar) {
    tdm.Sesion.IdSuplidorSecuenciaAutomatica = true;
    tdm.Sesion.SuplidorPrefijo = QStringLiteral("S");
    vm().ejecutar(QStringLiteral("UPDATE UltimosId SET IdSuplidor = 9 WHERE IdCompania = 1 AND IdSucursal = 1"));
    // Refused for its empty name. It uses up no number, as the next save still gets 10.
    EXPECT_FALSE(nuevo({}, QString()));
    EXPECT_EQ(mensajes.textos(), QStringList{"Especifique el Nombre."});
    ventana->dxCancelarClick();
    mensajes.mostrados.clear();
    EXPECT_TRUE(nuevo({}, QStringLiteral("Distribuidora Norte")));
    // Fails only if the code box is enabled while the record is still being edited; either one
    // alone is accepted.
    EXPECT_FALSE(ventana->txtCodigo->isEnabled() && ventana->qrDatos->editando());
    EXPECT_EQ(mensajes.textos(), QStringList{"Código Asignado :S000010"});
    EXPECT_EQ(
        vm().valor(QStringLiteral("SELECT SuplidorNombre FROM Suplidores WHERE IdSuplidor = 'S000010'")).toString(),
        "Distribuidora Norte");
}

// Leaving the number box has three outcomes here: a number not in the registry and one that is not
// ACTIVO only warn, and an active one asks whether to copy its data. The record changes on Yes
// alone.
TEST_P(Suplidor, ElRncDeUnLocalSeBuscaEnElRegistro) {
    // The active row has an empty street, the number 25 and a phone of seven digits. They come out
    // as ", 25" and "(809)555-1234", the text expected in the question and in the record.
    vm().ejecutar(QStringLiteral(
        "INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL, DIRECCION, NUMERO, TELEFONO, "
        "ESTATUS) VALUES ('130000001', 'COMERCIAL PEÑA SRL', '', '', '25', '5551234', 'ACTIVO'), ('130000002', "
        "'BAJA SRL', '', '', '', '', 'SUSPENDIDO')"));
    ventana->dxNuevoClick();
    const struct {
        const char *rnc;
        const char *mensaje;
    } casos[] = {{"131-99999-9", "RNC NO VALIDO!"}, {"130000002", "RNC NO ACTIVO!"}};
    for (const auto &c : casos) {
        mensajes.mostrados.clear();
        // keyClicks adds to what the box holds, so the previous number is cleared first.
        ventana->txtRNC->clear();
        QTest::keyClicks(ventana->txtRNC, QString::fromLatin1(c.rnc));
        ventana->txtRNCExit();
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromLatin1(c.mensaje)});
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    }
    const QString pregunta =
        QStringLiteral("RNC VALIDO!\r\n\r\nNEGOCIO           :  COMERCIAL PEÑA SRL\r\nDIRECCION       "
                       ":  , 25\r\nTELEFONO         :  (809)555-1234\r\n\r\nAPLICAR DATOS?");
    ventana->txtRNC->clear();
    // Typed with dashes, it still finds 130000001, which the registry keeps without them.
    QTest::keyClicks(ventana->txtRNC, QStringLiteral("130-00000-1"));
    mensajes.mostrados.clear();
    ventana->txtRNCExit(); // answered No
    EXPECT_EQ(mensajes.textos(), QStringList{pregunta});
    EXPECT_EQ(campo("SuplidorNombre"), "");
    EXPECT_EQ(campo("Telefono1"), "");
    // This answer serves the next question. Leaving the box again asks again, although the number
    // has not changed.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    ventana->txtRNCExit();
    EXPECT_EQ(campo("SuplidorNombre"), "COMERCIAL PEÑA SRL");
    EXPECT_EQ(campo("Direccion"), ", 25");
    EXPECT_EQ(campo("Telefono1"), "(809)555-1234");
    EXPECT_EQ(campo("IdMoneda"), "RD");
    EXPECT_EQ(campo("IdSucursal"), "1");
}

// A destination needs a supplier that is already stored and is being edited. While the supplier is
// new the request only gives the message.
TEST_P(Suplidor, LosDestinosSeAgreganSoloAUnSuplidorQueYaExiste) {
    ventana->dxNuevoClick();
    ventana->AgregarDestinoClick();
    EXPECT_EQ(mensajes.textos(),
              QStringList{"Para agregar destinos debe hacerlo en estado de edición. (El suplidor ya debe existir)."});
    ventana->qrDatos->setValor(QStringLiteral("IdSuplidor"), QStringLiteral("S1"));
    ventana->qrDatos->setValor(QStringLiteral("SuplidorNombre"), QStringLiteral("Ferretería Uno"));
    ASSERT_TRUE(ventana->dxGrabarClick());
    ventana->dxEditarClick();
    mensajes.mostrados.clear();
    ventana->AgregarDestinoClick();
    // The destination is a record of its own, added in qrDestinos while the supplier is being
    // edited in qrDatos.
    ASSERT_TRUE(ventana->qrDestinos->editando());
    QTest::keyClicks(ventana->txtDestino, QStringLiteral("Almacen Santiago"));
    ventana->GrabarDestinoClick();
    EXPECT_TRUE(mensajes.textos().isEmpty());
    // Cancelling the supplier's edit does not undo the destination, which GrabarDestinoClick has
    // already written.
    ventana->dxCancelarClick();
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT Destino FROM TDestinos WHERE IdCompania = 1 AND IdContacto = 'S1'"))
                  .toString(),
              "Almacen Santiago");
    EXPECT_EQ(ventana->qrDestinos->filasLeidas(), 1);
}

TEST_P(Suplidor, UnDestinoGrabadoSeCorrigeEditandoAlSuplidor) {
    ASSERT_TRUE(nuevo(QStringLiteral("S1"), QStringLiteral("Ferreteria Uno")));
    // Written behind the window's back, so the supplier is searched again below to bring the
    // destination into the list.
    vm().ejecutar(QStringLiteral("INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) VALUES (1, 'S1', "
                                 "'Almacen Santiago', 'Calle 1')"));
    ventana->dxBarBuscarClick();
    ventana->dxBarApplyWhereClick();
    ventana->dxEditar->trigger();
    ventana->mmDestinoDatos->setFocus();
    // Puts the cursor after "Calle 1", so that the typed text is appended to it.
    ventana->mmDestinoDatos->moveCursor(QTextCursor::End);
    QTest::keyClicks(ventana->mmDestinoDatos, QStringLiteral(", nave 2"));
    // Saves the destination alone; the supplier's own save is never called, and the row is checked
    // in the table at once.
    ventana->btGrabarDestino->click();
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT DatosBox FROM TDestinos WHERE IdContacto = 'S1'")).toString(),
              QStringLiteral("Calle 1, nave 2"));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(Suplidor, LosFactoresDeVentaSoloDeUnSuplidorGrabado) {
    QStringList abiertos;
    // Runs in place of the dialog, which is never shown. It notes the two labels and the mode and
    // closes it as rejected.
    mensajes.alEjecutar = [&](QDialog &d) {
        if (auto *f = qobject_cast<TfmDlgFactores *>(&d))
            abiertos << f->lblTipoOrigen->text() + u'|' + f->lblOrigen->text() + u'|' +
                            (f->btnAgregar->isHidden() ? QStringLiteral("selección") : QStringLiteral("mantenimiento"));
        return int(QDialog::Rejected);
    };
    // Nothing saved yet, and a supplier being inserted: refused.
    ventana->dxFactores->trigger();
    ventana->dxNuevoClick();
    ventana->qrDatos->setValor(QStringLiteral("IdSuplidor"), QStringLiteral("S1"));
    ventana->qrDatos->setValor(QStringLiteral("SuplidorNombre"), QStringLiteral("Ferretería Uno"));
    ventana->dxFactores->trigger();
    // One refusal with no supplier on screen and one with a supplier not yet saved; neither opened
    // the dialog.
    EXPECT_EQ(mensajes.textos(), QStringList(2, QStringLiteral("Los factores se asigna en edición.")));
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Informacion);
    EXPECT_TRUE(abiertos.isEmpty());
    ASSERT_TRUE(ventana->dxGrabarClick());
    mensajes.mostrados.clear();
    // Browsing and editing the saved supplier open its own factors in maintenance mode.
    ventana->dxFactores->trigger();
    ventana->dxEditarClick();
    ventana->dxFactores->trigger();
    EXPECT_TRUE(mensajes.textos().isEmpty());
    EXPECT_EQ(abiertos, QStringList(2, QStringLiteral("Suplidor|S1 Ferretería Uno|mantenimiento")));
}

// A typed factor is stored by the next "Agregar", by "Grabar" or by accepting with F5. The hook
// plays the whole dialog and keeps what the table held along the way; the checks come after it
// closes.
TEST_P(SuplidorEnPantalla, CadaFactorTecleadoSeGuardaAlAgregarGrabarYAceptar) {
    std::vector<QStringList> guardados;
    int resultado = -1;
    mensajes.alEjecutar = [&](QDialog &dialogo) {
        auto &d = dynamic_cast<TfmDlgFactores &>(dialogo);
        d.show();
        // Without activation nothing is typed and guardados stays empty, so the check of its size
        // stops the test before it is indexed.
        if (!activar(d)) return int(QDialog::Rejected);
        // "Agregar", then the factor typed into the new row's cell.
        auto fila = [&](const char *factor) {
            clic(d.btnAgregar);
            // The new row is the last one, and its factor is in column 1.
            escribirEnCelda(*d.dxGrid, d.dxGrid->rowCount() - 1, 1, QString::fromLatin1(factor));
        };
        clic(d.btnAgregar); // a row left empty is not a factor: the next "Agregar" reuses it
        fila("2.5");
        fila("3");
        // The "Agregar" before the 3 stored the 2.5. The 3 itself is still only typed, so one
        // factor is expected here.
        guardados.push_back(factores());
        fila("1.75");
        clic(d.btnGrabar);
        guardados.push_back(factores());
        // A stored row changed, another added, and F5 with the last cell still open.
        escribirEnCelda(*d.dxGrid, 0, 1, QStringLiteral("2.6"));
        fila("5");
        // Three stored rows and the one for 5: the row left empty at the start was reused and did
        // not stay as an extra.
        EXPECT_EQ(d.dxGrid->rowCount(), 4);
        pulsar(Qt::Key_F5);
        resultado = d.result();
        d.hide();
        return resultado;
    };
    // Clicks the toolbar button. The hook above runs inside this click, so the dialog is already
    // over on the next line.
    clic(ventana->BrowseMode->widgetForAction(ventana->dxFactores));
    ASSERT_EQ(guardados.size(), 2u);
    EXPECT_EQ(guardados[0], QStringList{"0:2.50"});
    EXPECT_EQ(guardados[1], (QStringList{"0:1.75", "0:2.50", "0:3.00"}));
    EXPECT_EQ(resultado, QDialog::Accepted);
    EXPECT_EQ(factores(), (QStringList{"0:1.75", "0:2.60", "0:3.00", "0:5.00"}));
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Fills each field through its page and label, saves, and then follows the fields as the window
// moves between both suppliers.
TEST_P(SuplidorEnPantalla, BeeperCelularSitioWebYDatosSeGrabanYSeMuestran) {
    const struct {
        QWidget *pagina;
        const char *etiqueta, *texto, *columna;
    } casos[] = {
        {ventana->tsDatos, "Beeper:", "809-555-0101", "Beeper"},
        {ventana->tsDatos, "Celular:", "829-555-0202", "Celular"},
        {ventana->tsDatos, "Sitio Web:", "www.uno.com.do", "SitioWeb"},
        {ventana->tsOtros, "Datos:", "Entrega martes\nPago a 30 dias", "DatosBox"},
    };
    QTest::keyClick(ventana, Qt::Key_F2);
    ASSERT_EQ(ventana->windowTitle(), "Modificando Suplidor");
    for (const auto &c : casos) {
        // The editor can be clicked only while its page is in front.
        clicEnPestana(*ventana->pcDatos, ventana->pcDatos->tabText(ventana->pcDatos->indexOf(c.pagina)));
        QWidget *editor = editorConEtiqueta(*c.pagina, QString::fromUtf8(c.etiqueta));
        ASSERT_TRUE(editor) << c.etiqueta;
        clic(editor);
        teclear(QString::fromLatin1(c.texto));
    }
    // F9 saves here because a record is being edited; in SetUp the same key applied the search.
    QTest::keyClick(ventana, Qt::Key_F9);
    ASSERT_EQ(ventana->windowTitle(), "Consultando Suplidor") << mensajes.textos().join(u'|').toStdString();
    for (const auto &c : casos)
        EXPECT_EQ(columna(c.columna), QString::fromLatin1(c.texto)) << c.columna;

    // Shown again when the supplier comes back on screen, and not on another.
    QTest::keyClick(ventana, Qt::Key_PageDown);
    // Each pass starts and ends on S2, which has none of these values: blank there, filled after
    // PageUp to S1, then back.
    for (const auto &c : casos) {
        QWidget *editor = editorConEtiqueta(*c.pagina, QString::fromUtf8(c.etiqueta));
        // "Datos:" has several lines and its own kind of editor, so the text is read according to
        // the widget.
        auto texto = [editor] {
            if (auto *l = qobject_cast<QLineEdit *>(editor)) return l->text();
            return qobject_cast<QPlainTextEdit *>(editor)->toPlainText();
        };
        EXPECT_EQ(texto(), QString()) << c.columna;
        QTest::keyClick(ventana, Qt::Key_PageUp);
        EXPECT_EQ(texto(), QString::fromLatin1(c.texto)) << c.columna;
        QTest::keyClick(ventana, Qt::Key_PageDown);
    }
}

TEST_P(SuplidorEnPantalla, ElRncDeUnLocalSeConsultaCadaVezQueSeSaleEditando) {
    vm().ejecutar(QStringLiteral("INSERT INTO DGII_RNC (RNC_CEDULA, NOMBRE_RAZON_SOCIAL, ESTATUS) VALUES "
                                 "('101000011', 'ACME SRL', 'ACTIVO')"));
    vm().ejecutar(QStringLiteral("UPDATE Suplidores SET RNC = '101-00001-1' WHERE IdSuplidor = 'S1'"));
    // S2 carries the same number as S1 but is international, so only the type can make a
    // difference between them.
    vm().ejecutar(QStringLiteral("UPDATE Suplidores SET RNC = '101-00001-1', IdSuplidorTipo = 'Internacional' "
                                 "WHERE IdSuplidor = 'S2'"));
    QTest::keyClick(ventana, Qt::Key_F4); // read again
    QTest::keyClick(ventana, Qt::Key_F9);
    QWidget *rnc = editorConEtiqueta(*ventana->tsDatos, QStringLiteral("RNC:"));
    QWidget *nombre = editorConEtiqueta(*ventana->tsDatos, QStringLiteral("Nombre:"));
    ASSERT_TRUE(rnc && nombre);
    ASSERT_EQ(ventana->qrDatos->valor(QStringLiteral("IdSuplidor")).toString(), QStringLiteral("S1"));
    // Browsing asks nothing.
    clic(rnc);
    clic(nombre);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();

    const QString valido = QStringLiteral("RNC VALIDO!\r\n\r\nNEGOCIO           :  ACME SRL\r\nDIRECCION       :  "
                                          "\r\nTELEFONO         :  \r\n\r\nAPLICAR DATOS?");
    QTest::keyClick(ventana, Qt::Key_F2);
    // Passing through the stored number, by mouse or by Enter, looks it up each time.
    clic(rnc);
    // Leaving by the mouse is the first look-up and Return below is the second. No answer is
    // queued, so both are declined.
    clic(nombre);
    clic(rnc);
    pulsar(Qt::Key_Return);
    EXPECT_EQ(mensajes.textos(), QStringList(2, valido));
    reescribir(rnc, QStringLiteral("131-99999-9"));
    clic(nombre);
    EXPECT_EQ(mensajes.textos().last(), QStringLiteral("RNC NO VALIDO!"));
    // Blanks around the number are no part of it.
    reescribir(rnc, QStringLiteral(" 101000011 "));
    clic(nombre);
    EXPECT_EQ(mensajes.textos().last(), valido);
    // Drops the edit, so that the next key can move to S2.
    QTest::keyClick(ventana, Qt::Key_Escape);

    // An international supplier is never looked up.
    QTest::keyClick(ventana, Qt::Key_PageDown);
    // Makes sure that the silence expected below is that of the international supplier.
    ASSERT_EQ(ventana->qrDatos->valor(QStringLiteral("IdSuplidor")).toString(), QStringLiteral("S2"));
    mensajes.mostrados.clear();
    QTest::keyClick(ventana, Qt::Key_F2);
    clic(rnc);
    clic(nombre);
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// TEST_P bodies run only for a fixture that is instantiated, so both fixtures of the file need
// their line here.
VELMAR_EN_AMBOS_MOTORES(Suplidor);
VELMAR_EN_AMBOS_MOTORES(SuplidorEnPantalla);
