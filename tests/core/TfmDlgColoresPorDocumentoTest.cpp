// "Colores" on the real widgets: presets and the colour dialog fill the seven boxes, OK writes the
// mode colours to the configuration file, and the document colour rows are stored by moving.
#include "TfmDlgColoresPorDocumento.h"
#include "ArchivoIni.h"
#include "CambioDeFila.h"
#include "ConDataModule.h"
#include "ConfiguracionNoEscribible.h"
#include "MensajesDePrueba.h"
#include "TextoColor.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

TEST(TextoColor, DecimalHexadecimalONombre) {
    // Plain digits are decimal, "$" introduces hexadecimal, and names ignore case and surrounding
    // blanks. The low byte is red, so "red" is 255 and navy is 0x800000. "$-1" and "$0x12" are
    // listed because a plain base 16 conversion by QString would take the sign and the prefix, and
    // "$123456789" because nine digits exceed 32 bits.
    const std::pair<const char *, std::optional<int>> casos[] = {
        {"16311512", 16311512},       {"$00E2E2E2", 14869218},
        {"$00faf0eb", 16445675},      {"red", 255},
        {" Navy ", 0x800000},         {"0", 0},
        {"", std::nullopt},           {"$", std::nullopt},
        {"$123456789", std::nullopt}, {"$-1", std::nullopt},
        {"$0x12", std::nullopt},      {"rojo", std::nullopt},
        {"12abc", std::nullopt},
    };
    for (const auto &[texto, valor] : casos)
        EXPECT_EQ(textoAColor(QString::fromUtf8(texto)), valor) << texto;
    // A colour with a name is written by name, any other one as "$00" followed by blue, green and
    // red. 0x11, 0x22, 0x33 therefore comes out reversed as 332211, and reading it back gives the
    // same number.
    EXPECT_EQ(colorATexto(QColor(255, 0, 0)), QStringLiteral("red"));
    EXPECT_EQ(colorATexto(QColor(0x11, 0x22, 0x33)), QStringLiteral("$00332211"));
    EXPECT_EQ(textoAColor(colorATexto(QColor(0x11, 0x22, 0x33))), 0x332211);
}

namespace {

// Starts each test with three known document rows and no configuration file, so a file that exists
// afterwards was written by the dialog.
class DialogoColores : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or a fatal failure in the base only leaves the base's SetUp(), so it has to be
        // checked here before the database is used.
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.CfgFile = programa.filePath(QStringLiteral("VelmarCfg"));
        // Clears the rows that the database already has; the ids 4, 6 and 16 then fix the order in
        // which the dialog walks them.
        vm().ejecutar(QStringLiteral("DELETE FROM DocumentosColor"));
        for (auto [id, nombre] : {std::pair{4, "Factura"}, std::pair{6, "Recibo"}, std::pair{16, "Cotización"}})
            vm().ejecutar(QStringLiteral("INSERT INTO DocumentosColor (IdDocumento, DocumentoNombre, Color, Activo) "
                                         "VALUES (:i, :n, 'clWhite', 0)"),
                          {{"i", id}, {"n", nombre}});
    }
    // Loads the file again on each call, so it sees what is on disk and not what the dialog holds.
    // A missing key gives -1, which differs from every colour expected here.
    int enArchivo(const char *clave) {
        plataforma::ArchivoIni ini(tdm.CfgFile);
        EXPECT_TRUE(ini.cargar());
        return ini.leerEntero(QStringLiteral("Colores"), QLatin1String(clave), -1);
    }
    // Reads the table past the dialog, one text per row in id order, such as "4 Factura clWhite
    // 0".
    QStringList filas() {
        QSqlQuery q = vm().ejecutar(
            QStringLiteral("SELECT IdDocumento, DocumentoNombre, Color, Activo FROM DocumentosColor ORDER BY 1"));
        QStringList r;
        while (q.next())
            r << QStringLiteral("%1 %2 %3 %4")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toString(), q.value(2).toString())
                     .arg(q.value(3).toInt());
        return r;
    }
    // The colour dialog answers with this colour.
    void elegir(QColor color) {
        mensajes.alEjecutar = [color](QDialog &d) {
            static_cast<QColorDialog &>(d).setCurrentColor(color);
            return int(QDialog::Accepted);
        };
    }
    MensajesDePrueba mensajes;
};

TEST_P(DialogoColores, EstiloYOkEscribenLosColoresEnElArchivo) {
    // The expected colours after the style name stand in the same order as the keys compared
    // below.
    struct Caso {
        const char *estilo;
        int busca, consulta, agrega, modifica, borra, dialogos, mantenimientos;
    };
    const Caso casos[] = {
        {"Windows 95", 16311512, 14869218, 16776701, 13041663, 1842431, 14869218, 14869218},
        {"Office 2003", 16445675, 16311512, 16776701, 13041663, 1842431, 14215660, 16311512},
    };
    // Both cases share tdm, so the second dialog opens with the colours that the first one
    // applied. It must still show "Actual" and then replace them: ColorBusca goes from 16311512 to
    // 16445675.
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.estilo);
        TfmDlgColoresPorDocumento d(tdm);
        EXPECT_EQ(d.cmbEstilo->currentText(), QStringLiteral("Actual"));
        d.cmbEstilo->setCurrentText(QLatin1String(c.estilo));
        d.bbOK->click();
        EXPECT_EQ(d.result(), QDialog::Accepted);
        // OK has to update the running program as well as the file.
        EXPECT_EQ(tdm.ColorModifica, c.modifica);
        const std::pair<const char *, int> claves[] = {{"ColorBusca", c.busca},
                                                       {"ColorConsulta", c.consulta},
                                                       {"ColorAgrega", c.agrega},
                                                       {"ColorModifica", c.modifica},
                                                       {"ColorBorra", c.borra},
                                                       {"ColorDialogos", c.dialogos},
                                                       {"ColorMantenimientos", c.mantenimientos}};
        for (const auto &[clave, valor] : claves)
            EXPECT_EQ(enArchivo(clave), valor) << clave;
    }
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(DialogoColores, ActualNoCambiaYCancelNoEscribe) {
    tdm.ColorBusca = 123;
    TfmDlgColoresPorDocumento d(tdm);
    EXPECT_EQ(d.cmbBuscar->text(), QStringLiteral("123"));
    d.cmbEstilo->setCurrentText(QStringLiteral("Windows XP"));
    d.cmbEstilo->setCurrentText(QStringLiteral("Actual"));
    // "Actual" leaves the boxes as they are and does not bring back the colours from opening:
    // after "Windows XP" the search box keeps 14215660, not 123.
    EXPECT_EQ(d.cmbBuscar->text(), QStringLiteral("14215660"));
    // The boxes are only a draft, so cancelling leaves ColorBusca at 123 and creates no file.
    d.bbCancel->click();
    EXPECT_EQ(tdm.ColorBusca, 123);
    EXPECT_FALSE(QFile::exists(tdm.CfgFile));
}

TEST_P(DialogoColores, UnColorConNombreDelDialogoSeAceptaYUnTextoMaloSeRechaza) {
    TfmDlgColoresPorDocumento d(tdm);
    elegir(QColor(255, 0, 0));
    d.botonDe(d.cmbBorrar)->click();
    // The box takes the name when the colour has one, and OK must later accept that name as input.
    EXPECT_EQ(d.cmbBorrar->text(), QStringLiteral("red"));
    elegir(QColor(0x11, 0x22, 0x33));
    d.botonDe(d.cmbPantallas)->click();
    EXPECT_EQ(d.cmbPantallas->text(), QStringLiteral("$00332211"));

    // One unreadable box refuses the whole set. The red already chosen for deleting is valid, yet
    // ColorBorra must keep its old value and no file may appear.
    d.cmbAgregar->setText(QStringLiteral("verde"));
    d.bbOK->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("\"verde\" no es un color válido.")});
    EXPECT_EQ(tdm.ColorBorra, 1842431); // nothing changed
    EXPECT_FALSE(QFile::exists(tdm.CfgFile));

    // The dialog stays usable after the refusal and keeps the other boxes, so correcting this text
    // is enough. The name and the hexadecimal text are then written as plain numbers, 255 and
    // 0x332211.
    d.cmbAgregar->setText(QStringLiteral("16776701"));
    d.bbOK->click();
    EXPECT_EQ(d.result(), QDialog::Accepted);
    EXPECT_EQ(enArchivo("ColorBorra"), 255);
    EXPECT_EQ(enArchivo("ColorMantenimientos"), 0x332211);
}

TEST_P(DialogoColores, MoverGrabaLaFilaYCancelConservaLoYaGrabado) {
    TfmDlgColoresPorDocumento d(tdm);
    EXPECT_EQ(d.cmbDocumento->text(), QStringLiteral("Factura"));
    // Emptied first, then typed by key, because setText() does not emit textEdited while real key
    // presses do.
    d.cmbDocumento->setText(QString());
    QTest::keyClicks(d.cmbDocumento, QStringLiteral("Facturas"));
    elegir(QColor(0x11, 0x22, 0x33));
    d.botonDe(d.cmbColor)->click();
    d.ckActivo->setChecked(true);
    d.sbAnterior->click(); // already first: stays, nothing stored
    EXPECT_EQ(d.filaActual(), 0);
    // Leaving the row is what stores it: name, colour and tick go to the table together before
    // "Recibo" is shown.
    d.sbSiguiente->click();
    EXPECT_EQ(d.cmbDocumento->text(), QStringLiteral("Recibo"));
    d.sbUltimo->click();
    // A step past the last row stays on it, just as a step before the first one does.
    d.sbSiguiente->click();
    EXPECT_EQ(d.cmbDocumento->text(), QStringLiteral("Cotización"));
    elegir(QColor(0, 0, 255));
    d.botonDe(d.cmbColor)->click(); // pending when Cancel closes: dropped
    d.bbCancel->click();
    // Row 4 survives the cancel because it was stored on moving. The blue chosen on row 16 was
    // never stored, so that row is still clWhite.
    EXPECT_EQ(filas(), (QStringList{QStringLiteral("4 Facturas $00332211 1"), QStringLiteral("6 Recibo clWhite 0"),
                                    QStringLiteral("16 Cotización clWhite 0")}));

    // A new dialog reads the table again, which shows that the stored colour is also read back and
    // not only written.
    TfmDlgColoresPorDocumento otro(tdm);
    EXPECT_EQ(otro.cmbColor->text(), QStringLiteral("$00332211"));
    otro.sbUltimo->click();
    otro.ckActivo->setChecked(true);
    otro.bbOK->click(); // OK stores the pending row
    EXPECT_EQ(filas().last(), QStringLiteral("16 Cotización clWhite 1"));
}

// Another workstation ticks "Activar:" for "Factura" while its colour is changed here: moving on
// stores the colour and keeps the tick. When it changed the colour too, OK is refused before any
// mode colour is applied, and the row shows the other workstation's colour.
TEST_P(DialogoColores, LoQueOtraEstacionCambioEnLaFilaNoSePierdeYUnRechazoNoAplicaNada) {
    // A second connection to the same database plays the other workstation, so its updates reach
    // the table without the open dialog knowing.
    const auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    // Kept from before the dialog opens, to compare after the refused OK.
    const int modifica = tdm.ColorModifica;
    TfmDlgColoresPorDocumento d(tdm);
    elegir(QColor(0x11, 0x22, 0x33));
    d.botonDe(d.cmbColor)->click();
    otra->ejecutar(QStringLiteral("UPDATE DocumentosColor SET Activo = 1 WHERE IdDocumento = 4"));
    d.sbSiguiente->click();
    // The two sides changed different columns, so both changes stand: the colour from here and the
    // tick from there. Writing the whole row from the dialog would have put Activo back to 0.
    EXPECT_EQ(filas().first(), QStringLiteral("4 Factura $00332211 1"));
    EXPECT_TRUE(mensajes.textos().isEmpty());

    // Coming back to row 4 gives the next edit the stored colour as its starting point; only a
    // change made after this counts as a conflict.
    d.sbAnterior->click();
    elegir(QColor(255, 0, 0));
    d.botonDe(d.cmbColor)->click();
    otra->ejecutar(QStringLiteral("UPDATE DocumentosColor SET Color = 'clBlue' WHERE IdDocumento = 4"));
    // Gives OK a set of mode colours to write as well. The missing file afterwards shows that the
    // row is stored first and that its refusal stops the rest.
    d.cmbEstilo->setCurrentText(QStringLiteral("Windows 95"));
    d.bbOK->click();
    EXPECT_NE(d.result(), QDialog::Accepted);
    EXPECT_EQ(mensajes.textos(), QStringList{MensajeRegistroCambiado});
    EXPECT_EQ(tdm.ColorModifica, modifica);
    EXPECT_FALSE(QFile::exists(tdm.CfgFile));
    // The refused row keeps clBlue and the tick from the first part, and the box is reloaded with
    // it, so the user sees what is really stored.
    EXPECT_EQ(filas().first(), QStringLiteral("4 Factura clBlue 1"));
    EXPECT_EQ(d.cmbColor->text(), QStringLiteral("clBlue"));
}

// Uses a configuration path that cannot be written, so OK fails at the file. Cancelling afterwards
// must leave the program with the colours it had before.
TEST_P(DialogoColores, SiElArchivoNoSeEscribeCancelDejaLosColoresComoEstaban) {
    tdm.CfgFile = configuracionNoEscribible(programa);
    TfmDlgColoresPorDocumento d(tdm);
    d.show();
    // End selects the last entry of the combo as a user would, by the keyboard.
    QTest::keyClick(d.cmbEstilo, Qt::Key_End); // the last style, "Windows 95"
    // An assertion, because without the preset in the boxes the unchanged colours below would
    // prove nothing.
    ASSERT_EQ(d.cmbConsultar->text(), QStringLiteral("$00E2E2E2"));
    EXPECT_EQ(okYCancelSinArchivo(d, mensajes), QStringList{noSeGuardo});
    // These three would all be 14869218 had the "Windows 95" colours stayed applied.
    EXPECT_EQ(tdm.ColorConsulta, 16311512);
    EXPECT_EQ(tdm.ColorDialogos, 14215660);
    EXPECT_EQ(tdm.ColorMantenimientos, 16311512);
}

// A database as the program leaves it: the tab "Documentos" walked with its buttons.
class ColoresDeLosDocumentos : public ConDataModule {
protected:
    // Collects the rows as a user sees them, as name, colour and tick. The dialog is local, so
    // each call reads the table again.
    QStringList filasDelDialogo() {
        TfmDlgColoresPorDocumento d(tdm);
        d.show();
        // The second page has to be the current one, since real mouse clicks need visible buttons.
        d.pcColores->setCurrentIndex(1);
        QTest::mouseClick(d.sbPrimero, Qt::LeftButton);
        QStringList r;
        // Stops when a click on next no longer moves the row. With three rows the index runs 0, 1,
        // 2 and then 2 again, which ends the loop; with no rows it is negative from the start and
        // the list stays empty.
        for (int anterior = -1; d.filaActual() >= 0 && d.filaActual() != anterior;) {
            r << QStringLiteral("%1|%2|%3")
                     .arg(d.cmbDocumento->text(), d.cmbColor->text())
                     .arg(d.ckActivo->isChecked());
            anterior = d.filaActual();
            QTest::mouseClick(d.sbSiguiente, Qt::LeftButton);
        }
        return r;
    }
    MensajesDePrueba mensajes;
};

TEST_P(ColoresDeLosDocumentos, UnaBaseNuevaYUnaBaseSinFilasMuestranUnaPorTipoDeDocumento) {
    // Inactive, so every document window keeps the screens' colour until the user activates its row.
    QStringList esperadas;
    // The comparison goes by position, so the order matters, and so does the repeated
    // "Devolución": two document types share that name and each has its own row.
    for (const char *nombre : {"Factura",
                               "Recibo de Ingreso",
                               "Nota de Débito - Cliente",
                               "Nota de Crédito - Cliente",
                               "Recibo de Mercancía",
                               "Recibo de Pago",
                               "Orden de Compra",
                               "Orden de Venta",
                               "Nota de Débito - Suplidor",
                               "Nota de Crédito - Suplidor",
                               "Conduce",
                               "Cotización",
                               "Ajuste de Entrada",
                               "Ajuste de Salida",
                               "Devolución",
                               "Devolución",
                               "Cheque Devuelto",
                               "Devolución de Compra",
                               "Ruta de Cobro",
                               "Cargo a Balance - Cxc",
                               "Punto de Venta",
                               "Despacho de almacén",
                               "Cargo a Balance - Cxp",
                               "Salida de Almacén",
                               "Recibo de Ingreso CR"})
        esperadas << QString::fromUtf8(nombre) + QStringLiteral("|14215660|0");
    // Checked before anything is changed, so it covers the rows of a newly made database.
    EXPECT_EQ(filasDelDialogo(), esperadas);

    // A database made before the rows: one per type of the branch comes back, the receipt type 66
    // included.
    vm().ejecutar(QStringLiteral("DELETE FROM DocumentosColor"));
    // The update must fill the emptied table by itself and without a message. The same list as
    // before shows that no type is lost or doubled.
    tdm.ActualizarEstructura();
    EXPECT_TRUE(mensajes.mostrados.empty());
    EXPECT_EQ(filasDelDialogo(), esperadas);
}

} // namespace

// A TEST_P suite runs only once it is instantiated, so each fixture needs its own line.
VELMAR_EN_AMBOS_MOTORES(DialogoColores);
VELMAR_EN_AMBOS_MOTORES(ColoresDeLosDocumentos);
