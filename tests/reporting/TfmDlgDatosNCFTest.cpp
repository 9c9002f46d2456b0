// The tax listing window and the listings report inside the main window, driven with keys and
// clicks: the selection, "Reprocesar" and its question, editing and adding rows in the grid,
// "Validar" with its exact messages, "Generar Archivo" writing files equal byte for byte to files
// written by hand, and the report of window 1400 with its filter caption and ranges.
#include "TfmDlgDatosNCF.h"
#include "ArchivoIni.h"
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "DocumentosFiscales.h"
#include "SalidaGrabada.h"
#include "TfmRRemisionesPorPeriodo_ncf.h"
#include "VentanasReportes.h"
#include "sp_ncf_Remisiones.h"

#include <QFile>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QTableView>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <functional>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// The tests compare this text in full with the last message, so a change of wording or punctuation
// in the window fails them even when the validation itself passes.
const QString exito = QStringLiteral("VALIDACION EXITOSA, Haga click en Generar Archivo para crear su archivo.");

// Fixture of every test here. It prepares the database and configuration before the main window is
// entered, drives the window through its toolbar, lists and grid, and reads results back from the
// messages, the grid, the tables and the written files.
class DatosNCF : public ConVentanaPrincipal {
protected:
    // The window registrations must be in place before a test calls abrir(), which asks for a
    // window by number. The ASSERT macros in this void function end just the function itself, not
    // the calling code.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        documentosFiscales(vm());
        crearSucursal(1, 2, QStringLiteral("Norte"));
        // The RNC is stored here with dashes, while the selection test picks it from the list as
        // 202020202 and expects clave().rnc in that same form without dashes.
        vm().ejecutar(
            QStringLiteral("UPDATE Sucursales SET RNC = '202-02020-2' WHERE IdCompania = 1 AND IdSucursal = 2"));
        // This row gives type 01 its name, which the period report's list shows as "01 FACTURA CON
        // VALOR FISCAL" and the last test picks by that exact text.
        vm().ejecutar(QStringLiteral("INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, '01', "
                                     "'FACTURA CON VALOR FISCAL')"));
        plataforma::ArchivoIni ini(tdm.CfgFile);
        ASSERT_TRUE(ini.cargar());
        // The output folder becomes the fixture's temporary directory, the same one archivo()
        // reads from. Without this setting the files would not be found where the tests look for
        // them.
        ini.escribirTexto(QStringLiteral("NCF"), QStringLiteral("Carpeta"), carpeta.path());
        ASSERT_TRUE(ini.guardar());
    }
    // Opens a window by its number and returns the widget inside the active subwindow. The pending
    // events are processed first so that the new subwindow is active when it is asked for. The
    // result is null when there is no active subwindow or its widget is not a T, so callers assert
    // it before use.
    template <class T> T *abrir(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        return marco ? qobject_cast<T *>(marco->widget()) : nullptr;
    }
    // The click goes to the button that the toolbar made for the action, as a user's would, rather
    // than triggering the action directly. The action must belong to this toolbar, since
    // widgetForAction gives null otherwise.
    static void clicEn(QToolBar *barra, QAction *a) { clic(barra->widgetForAction(a)); }
    // Returns the file's raw bytes, without text conversion, so that line ends and encoding are
    // compared too. The marker text for a file that can't be opened keeps a missing file distinct
    // from an empty one.
    QByteArray archivo(const char *nombre) {
        QFile f(carpeta.filePath(QString::fromLatin1(nombre)));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("(no existe)");
    }
    // The type goes first because it decides whether "Mes" is shown. Tab leaves the year box,
    // which ends its edit. Pass a null month for the 607, whose month list is hidden. A failed
    // ASSERT here returns from the helper but the test goes on.
    void elegirPeriodo(TfmDlgDatosNCF *v, const char *tipo, const char *ano, const char *mes) {
        elegirEnLista(*v, v->cmbTipo, QString::fromUtf8(tipo));
        ASSERT_TRUE(activar(*v));
        reescribir(v->seAno, QString::fromLatin1(ano));
        pulsar(Qt::Key_Tab);
        if (mes) elegirEnLista(*v, v->cmbMes, QString::fromLatin1(mes));
    }
    // The column is given by its database name and turned into a position by columnaDe(), so tests
    // don't depend on the column order. The newline added to the text acts as Enter and ends the
    // edit, which is when the value is taken or refused.
    void escribir(TfmDlgDatosNCF *v, int fila, const char *columna, const QString &texto) {
        ASSERT_TRUE(activar(*v));
        escribirEnCelda(*v->gridDatos, fila, v->columnaDe(QString::fromLatin1(columna)), texto + u'\n');
    }
    // "Reprocesar", answering Yes when it asks (Tab into an empty grid starts a row).
    void reprocesar(TfmDlgDatosNCF *v) {
        // The answer is queued before the click because the question comes up during it. It is
        // queued just when the grid has rows, for otherwise nothing is asked and the unused Yes
        // would be left waiting for a later question.
        if (v->qrDatos->rowCount() > 0) mensajes.respuestas.push_back(QMessageBox::Yes);
        clicEn(v->dxBar, v->dxProcesar);
    }
    // The window on the 606 of January 2008, rebuilt.
    TfmDlgDatosNCF *abrirComprasDeEnero() {
        auto *v = abrir<TfmDlgDatosNCF>(27);
        if (!v) return nullptr;
        elegirPeriodo(v, "606 - Reporte de Compras y Gastos", "2008", "01");
        reprocesar(v);
        return v;
    }
    // With no message yet the index is -1, for which value() returns an empty string, so a
    // comparison fails instead of the test reading out of range.
    QString ultimo() const { return mensajes.textos().value(mensajes.textos().size() - 1); }

    // Each test has its own fixture object and so its own directory, deleted with it. A file
    // written by one test can't satisfy another.
    QTemporaryDir carpeta;
};

// One window goes through the 606, the 607 and the 609 in turn, each one rebuilt, validated and
// written. This also checks that a change of type leaves nothing of the earlier listing in the
// next file.
TEST_P(DatosNCF, GeneraLosArchivosIgualesALosEscritosAMano) {
    auto *v = abrir<TfmDlgDatosNCF>(27);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte de datos NCF");
    elegirPeriodo(v, "606 - Reporte de Compras y Gastos", "2008", "01");
    reprocesar(v);
    ASSERT_EQ(v->qrDatos->rowCount(), 2);
    EXPECT_EQ(v->txtRegistros->text(), "2");
    // The total of the two rebuilt rows. The later figures show its parts: 1,234.50 less 700 and
    // 34.50 leaves 500.00 for the second row, so the first one held 1,000.00 before its
    // correction.
    EXPECT_EQ(v->txtMonto->text(), "1,500.00");

    // the purchase's amount corrected, and a row added by hand without payment date
    escribir(v, 0, "Monto_Facturado", QStringLiteral("700"));
    ASSERT_TRUE(activar(*v));
    // The click puts the focus on the grid, without which Insert would not reach it. The new row
    // is the third, so the cells below are written at index 2.
    clic(v->gridDatos->viewport());
    pulsar(Qt::Key_Insert);
    ASSERT_EQ(v->qrDatos->rowCount(), 3);
    escribir(v, 2, "Rnc_Cedula_Contacto", QStringLiteral("00100123456"));
    escribir(v, 2, "Tipo_Identificacion_Contacto", QStringLiteral("2"));
    escribir(v, 2, "Tipo_Bienes_Servicios_Comprados", QStringLiteral("10"));
    escribir(v, 2, "Numero_Comprobante_Fiscal", QStringLiteral("A010010010100000099"));
    escribir(v, 2, "Fecha_Comprobante", QStringLiteral("20080131"));
    escribir(v, 2, "Monto_Facturado", QStringLiteral("34.5"));
    // The corrected and added cells are complete by now, yet the file stays unavailable until
    // "Validar" has passed.
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(ultimo(), exito);
    ASSERT_TRUE(v->dxCrearArchivo->isEnabled());
    clicEn(v->dxBar, v->dxCrearArchivo);
    // The name is made of the listing, the RNC and the period as year and month, here 200801. The
    // 607 below covers a whole year, so its name ends in 2008 alone.
    const QString ruta606 = carpeta.filePath(QStringLiteral("ComprasYGastos_101010101_200801.txt"));
    EXPECT_EQ(ultimo(), QStringLiteral("Se ha creado el archivo ") + QDir::toNativeSeparators(ruta606));
    EXPECT_EQ(archivo("ComprasYGastos_101010101_200801.txt"), archivo606Esperado());
    EXPECT_EQ(v->txtMonto->text(), "1,234.50");

    // "Imprimir": the grid's rows and totals, previewed with the window's caption
    SalidaGrabada salida;
    // The window's output goes to this recorder, which keeps what was done and the text printed.
    // The window holds a pointer to a local object, so the object must outlive any printing
    // through it.
    v->salida = &salida;
    clicEn(v->dxBar, v->dxImprimir);
    EXPECT_EQ(salida.hechos, QStringList{"vista Reporte de datos NCF"});
    for (const char *t : {"REPORTE - DATOS NCF",
                          "Filtro: RNC = 101010101, Tipo = 606 - Reporte de Compras y Gastos, "
                          "Año = 2008, Mes = 01",
                          "A010010010100000099", "TOTAL GENERAL", "1,234.50"})
        EXPECT_TRUE(salida.texto.contains(QString::fromUtf8(t))) << t;

    // 607: the year alone; "Mes" hidden
    elegirEnLista(*v, v->cmbTipo, QStringLiteral("607 - Reporte de Ventas"));
    EXPECT_FALSE(v->cmbMes->isVisible());
    // A change of type is a new selection, so the validation that allowed the 606 file no longer
    // counts.
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
    reprocesar(v);
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(ultimo(), exito);
    clicEn(v->dxBar, v->dxCrearArchivo);
    const QString blancos(19, u' ');
    // The header holds the type, the RNC padded to 11 places, the year, the row count in 12 digits
    // and the total in 16 places: 100.00 + 1000.00 + 100.00 = 1200.00. Each row carries 19 blanks,
    // the width of an NCF, after its own number. The order of the rows is part of the expected
    // bytes, and it is not by date: November comes first.
    EXPECT_EQ(archivo("Ventas_101010101_2008.txt"), (QStringLiteral("607101010101  2008"
                                                                    "000000000003"
                                                                    "0000000001200.00\r\n"
                                                                    "40211111111"
                                                                    "2"
                                                                    "A010010010400000007") +
                                                     blancos +
                                                     QStringLiteral("20081130"
                                                                    "000000000.00"
                                                                    "000000100.00\r\n"
                                                                    "00100123456"
                                                                    "2"
                                                                    "A010010010100000006") +
                                                     blancos +
                                                     QStringLiteral("20080305"
                                                                    "000000180.00"
                                                                    "000001000.00\r\n"
                                                                    "00100123456"
                                                                    "2"
                                                                    "A010010010100000009") +
                                                     blancos +
                                                     QStringLiteral("20080601"
                                                                    "000000018.00"
                                                                    "000000100.00\r\n"))
                                                        .toLatin1());

    // 609: the supplier abroad, its name in ISO-8859-1
    elegirEnLista(*v, v->cmbTipo, QStringLiteral("609 - Reporte de Pagos al Exterior"));
    // The month is shown again and still holds the 01 chosen for the 606, which is why the file
    // name below ends in 200801 though no month is picked here.
    EXPECT_TRUE(v->cmbMes->isVisible());
    reprocesar(v);
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(ultimo(), exito);
    clicEn(v->dxBar, v->dxCrearArchivo);
    // Each accented letter takes one byte, so the padded name keeps its fixed width; in UTF-8 it
    // would take two and shift the fields after it. The literal is split after \xED because the
    // following "a" is a hexadecimal digit and would be read as part of the escape.
    EXPECT_EQ(archivo("PagosAlExterior_101010101_200801.txt"), QByteArray("609101010101  200801"
                                                                          "000000000001"
                                                                          "0000000000300.00\r\n"
                                                                          "Compa\xF1\xED"
                                                                          "a \xD1 Inc                "
                                                                          "02"
                                                                          "20080112"
                                                                          "00000000"
                                                                          "000000000.00"
                                                                          "000000300.00\r\n"));
}

// Follows one window through a failed validation, a refused and an accepted rebuild, and changes
// of month and RNC, checking after these steps whether "Generar Archivo" is available.
TEST_P(DatosNCF, ValidarNombraLosCamposYCualquierCambioPideValidarDeNuevo) {
    auto *v = abrirComprasDeEnero();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->qrDatos->rowCount(), 2);
    ASSERT_TRUE(activar(*v));
    clic(v->gridDatos->viewport());
    // The row is left empty on purpose, so the message below must name each required field. The
    // modified NCF and the payment date are not in it, because they may be left out.
    pulsar(Qt::Key_Insert);
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(mensajes.mostrados.back().tipo, TipoMensaje::Advertencia);
    EXPECT_EQ(ultimo(), "Se detectaron errores en los siguientes campos: \r\n\r\n-  Rnc-Cédula\r\n-  Tipo de "
                        "Identificación\r\n-  Tipo de Bienes y Servicios Comprados\r\n-  No.Comprobante Fiscal  "
                        "[Formato = A##################]\r\n-  Fecha de Comprobante  [Formato = YYYYMMDD]\r\n");
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
    // The unfinished row counts in the number of records even though it does not validate.
    EXPECT_EQ(v->txtRegistros->text(), "3");

    // "Reprocesar" asks first; No keeps the rows as they are
    mensajes.respuestas.push_back(QMessageBox::No);
    clicEn(v->dxBar, v->dxProcesar);
    EXPECT_EQ(ultimo(), "Se reemplazarán las filas de este listado y se perderán sus correcciones. ¿Desea continuar?");
    EXPECT_EQ(v->qrDatos->rowCount(), 3);
    mensajes.respuestas.push_back(QMessageBox::Yes);
    clicEn(v->dxBar, v->dxProcesar);
    // Back to two rows: the rebuild dropped the empty row added by hand, and so the listing
    // validates again.
    EXPECT_EQ(v->qrDatos->rowCount(), 2);
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(ultimo(), exito);
    EXPECT_TRUE(v->dxCrearArchivo->isEnabled());
    elegirEnLista(*v, v->cmbMes, QStringLiteral("02"));
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
    // Tab from "Mes" entered the empty grid of February, which started a row
    EXPECT_EQ(v->qrDatos->rowCount(), 1);
    // The grid already has the started row, so this rebuild asks and gets its Yes. The count is 1
    // before and after, so the "Numero" checked below is what proves that the empty row was
    // replaced by a real one.
    reprocesar(v);
    ASSERT_EQ(v->qrDatos->rowCount(), 1);
    EXPECT_EQ(v->qrDatos->item(0, v->columnaDe(QStringLiteral("Numero")))->text(), "4");

    // another RNC is another selection: its rows are read and the file waits for a new validation
    clicEn(v->dxBar, v->dxValidar);
    ASSERT_TRUE(v->dxCrearArchivo->isEnabled());
    elegirEnLista(*v, v->cmbRnc, QStringLiteral("202020202"));
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
    EXPECT_EQ(v->clave().rnc, "202020202");
    // An empty "Numero" in the rows shown means that none of the rows of the previous RNC, such as
    // number 4, stayed in the grid. The loop also passes when there are no rows.
    for (int i = 0; i < v->qrDatos->rowCount(); ++i)
        EXPECT_EQ(v->qrDatos->item(i, v->columnaDe(QStringLiteral("Numero")))->text(), "");
    // its listing is headed by the letterhead of the branch that RNC belongs to
    SalidaGrabada salida;
    v->salida = &salida;
    clicEn(v->dxBar, v->dxImprimir);
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("Norte"))) << salida.texto.toStdString();
    EXPECT_FALSE(salida.texto.contains(QStringLiteral("Principal"))) << salida.texto.toStdString();

    // the two pages of the tax authority and the spreadsheet query, opened by the desktop
    QStringList abiertas;
    // The replacement notes each address instead of starting a browser, and returns true to report
    // that it opened. The list keeps the order of the clicks, which the comparison checks too.
    v->abrirUrl = [&abiertas](const QUrl &u) {
        abiertas << u.toString();
        return true;
    };
    // The reports folder is set while the window is already open, and the last address must still
    // contain it, so the window can't rely on a value read when it was opened.
    vm().ejecutar(QStringLiteral("UPDATE Companias SET RutaReportes = '/srv/reportes' WHERE IdCompania = 1"));
    clicEn(v->dxBar, v->dxOficinaVirtual);
    clicEn(v->dxBar, v->dxFAQ);
    v->dxBarButton2->trigger();
    EXPECT_EQ(abiertas,
              (QStringList{"https://dgii.gov.do/OFV/home.aspx", "https://dgii.gov.do/servicios/preguntasFrecuentes",
                           "file:///srv/reportes/QryRemisionesNCF.dqy"}));
}

// Only validated rows reach the file. "Reprocesar" after a passing "Validar" asks for a new
// validation; and rows rebuilt at another workstation after this one validated (supplier S1's RNC
// and identity card emptied meanwhile) are refused by "Generar Archivo" by the field's caption,
// no file written, while "Validar" names the same field.
TEST_P(DatosNCF, SoloLasFilasValidadasLleganAlArchivo) {
    auto *v = abrirComprasDeEnero();
    ASSERT_TRUE(v);
    // It takes the connection as a parameter so that the change can be made from the second one.
    // Both fields are emptied so that the rebuilt row ends up without an RNC or identity card.
    const auto sinRnc = [](db::Conexion &c) {
        c.ejecutar(QStringLiteral("UPDATE Suplidores SET RNC = '', Identificacion = '' WHERE IdSuplidor = 'S1'"));
    };
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(ultimo(), exito);
    ASSERT_TRUE(v->dxCrearArchivo->isEnabled());
    reprocesar(v);
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled()) << "rebuilt rows are not validated";

    clicEn(v->dxBar, v->dxValidar);
    ASSERT_TRUE(v->dxCrearArchivo->isEnabled());
    auto otra = base().otraConexion();
    ASSERT_TRUE(otra);
    sinRnc(*otra);
    // The procedure is run directly with the same company, RNC, type and period as the window's
    // selection. The window gets no notice of it, so its button stays enabled from the earlier
    // validation and the refusal has to come from the writing step.
    db::sp_ncf_Remisiones(*otra, 1, QStringLiteral("101010101"), 606, 200801);
    // Clearing the messages makes sure that the text checked next comes from this click and not
    // from an earlier step.
    mensajes.mostrados.clear();
    clicEn(v->dxBar, v->dxCrearArchivo);
    ASSERT_FALSE(mensajes.textos().isEmpty());
    // Only the start and the end are compared, so the row number in between is left open.
    EXPECT_TRUE(ultimo().startsWith(QStringLiteral("No se creó el archivo. La fila ")));
    EXPECT_TRUE(ultimo().endsWith(QStringLiteral(", columna RNC-Cédula, está vacío."))) << ultimo().toStdString();
    EXPECT_EQ(archivo("ComprasYGastos_101010101_200801.txt"), QByteArray("(no existe)"));
    clicEn(v->dxBar, v->dxValidar);
    // "Validar" must judge the rows as the other connection left them, not as they were when this
    // window read them. The caption differs by case between the two messages: "Rnc-Cédula" here,
    // "RNC-Cédula" in the refusal.
    EXPECT_EQ(ultimo(), "Se detectaron errores en los siguientes campos: \r\n\r\n-  Rnc-Cédula\r\n");
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
}

// A modified NCF and a payment date typed short are flagged by "Validar", so the file is never
// offered for rows its writer would refuse; typed right, the listing validates and is written.
TEST_P(DatosNCF, ValidarSenalaElComprobanteModificadoYLaFechaDePago) {
    auto *v = abrirComprasDeEnero();
    ASSERT_TRUE(v);
    // Both values are one kind of error, a wrong length: the NCF has 11 characters instead of 19
    // and the date 7 digits instead of 8. The cells take them when typed, and it is "Validar" that
    // checks the format.
    escribir(v, 0, "Numero_Comprobante_Modificado", QStringLiteral("A0100100101"));
    escribir(v, 0, "Fecha_Pago", QStringLiteral("2008011"));
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(ultimo(), "Se detectaron errores en los siguientes campos: \r\n\r\n-  No.Comprobante Modificado  "
                        "[Formato = A################## o vacío]\r\n-  Fecha de Pago  [Formato = YYYYMMDD o 0]\r\n");
    EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
    escribir(v, 0, "Numero_Comprobante_Modificado", QStringLiteral("A010010010100000007"));
    escribir(v, 0, "Fecha_Pago", QStringLiteral("20080115"));
    clicEn(v->dxBar, v->dxValidar);
    EXPECT_EQ(ultimo(), exito);
    ASSERT_TRUE(v->dxCrearArchivo->isEnabled());
    clicEn(v->dxBar, v->dxCrearArchivo);
    EXPECT_TRUE(ultimo().startsWith(QStringLiteral("Se ha creado el archivo "))) << ultimo().toStdString();
    // The corrected values are looked for in the file itself, which shows that the edits were
    // stored and not just displayed.
    const QByteArray escrito = archivo("ComprasYGastos_101010101_200801.txt");
    EXPECT_TRUE(escrito.contains("A010010010100000007")) << escrito.toStdString();
    EXPECT_TRUE(escrito.contains("20080115")) << escrito.toStdString();
}

// A validated listing stays validated only until the grid changes: a typed cell, a row inserted or
// a row deleted each disable "Generar Archivo" until "Validar" passes again.
TEST_P(DatosNCF, CualquierEdicionDeLaGrillaPideValidarDeNuevo) {
    auto *v = abrirComprasDeEnero();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->qrDatos->rowCount(), 2);
    // The cases build on each other, so their order matters: the rows go from 2 to 1 with the
    // deletion and back to 2 with the insertion. The insertion must stay last, because its empty
    // row would make the "Validar" that opens a following case fail.
    const struct {
        const char *que;
        int filas; // the grid's rows after the edit
        std::function<void()> editar;
    } casos[] = {
        {"una celda", 2, [&] { escribir(v, 0, "Monto_Facturado", QStringLiteral("650")); }},
        {"Ctrl+Supr", 1,
         [&] {
             ASSERT_TRUE(activar(*v));
             clicEnCelda(*v->gridDatos, 1, v->columnaDe(QStringLiteral("Numero_Comprobante_Fiscal")));
             // The answer is queued before the key is pressed, since the deletion asks for
             // confirmation while the key is being handled.
             mensajes.respuestas.push_back(QMessageBox::Yes);
             pulsar(Qt::Key_Delete, Qt::ControlModifier);
         }},
        {"Insertar", 2,
         [&] {
             ASSERT_TRUE(activar(*v));
             clicEnCelda(*v->gridDatos, 0, v->columnaDe(QStringLiteral("Numero_Comprobante_Fiscal")));
             pulsar(Qt::Key_Insert);
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.que);
        // Each case starts from a listing validated again, so that the disabled button seen
        // afterwards is due to that case's edit and not to the one before.
        clicEn(v->dxBar, v->dxValidar);
        ASSERT_EQ(ultimo(), exito);
        ASSERT_TRUE(v->dxCrearArchivo->isEnabled());
        c.editar();
        QCoreApplication::processEvents(); // the view posts what Enter ends
        EXPECT_FALSE(v->dxCrearArchivo->isEnabled());
        EXPECT_EQ(v->qrDatos->rowCount(), c.filas);
    }
    EXPECT_TRUE(mensajes.textos().contains(QStringLiteral("¿Desea borrar este registro?")));
}

// What is not a number or a date, typed into an amount or a date cell, is refused by name; the cell
// shows what is stored again and the listing keeps its figures.
TEST_P(DatosNCF, UnaCeldaQueNoEsNumeroSeRechazaYQuedaComoEstaba) {
    auto *v = abrirComprasDeEnero();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->qrDatos->rowCount(), 2);
    // The messages name the column by its caption, not by its database name. "12x" checks that a
    // leading number is not taken as 12, and "2008-01-31" that a real date is refused when it is
    // not written as YYYYMMDD.
    const struct {
        const char *columna, *texto, *mensaje;
    } casos[] = {
        {"Monto_Facturado", "abc", "El valor \"abc\" no es válido en Monto."},
        {"Itbis_Facturado", "12x", "El valor \"12x\" no es válido en ITBIS Facturado."},
        {"Fecha_Comprobante", "2008-01-31", "El valor \"2008-01-31\" no es válido en Fecha del Comprobante."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.columna);
        const int columna = v->columnaDe(QString::fromLatin1(c.columna));
        const QString antes = v->qrDatos->item(0, columna)->text();
        // The cell must hold something at first, or a cell wrongly emptied could not be told from
        // one that was restored.
        ASSERT_FALSE(antes.isEmpty());
        mensajes.mostrados.clear();
        escribir(v, 0, c.columna, QString::fromLatin1(c.texto));
        QCoreApplication::processEvents(); // the view posts what Enter ends
        // The whole list is compared, so a second message for the same refusal would also fail.
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
        EXPECT_EQ(v->qrDatos->item(0, columna)->text(), antes);
    }
    // The total is worked out again before it is read, so it reflects the rows after the refusals
    // and not a figure left on the screen. The query below checks that no refused text was stored
    // as NULL either.
    clic(v->bbRecalcular);
    EXPECT_EQ(v->txtMonto->text(), "1,500.00");
    EXPECT_EQ(vm().valor(QStringLiteral("SELECT COUNT(*) FROM ncf_RemisionesDetalle WHERE Fecha_Comprobante IS NULL "
                                        "OR Monto_Facturado IS NULL OR Itbis_Facturado IS NULL"))
                  .toInt(),
              0);
    // A number afterwards is taken.
    escribir(v, 0, "Monto_Facturado", QStringLiteral("700"));
    clic(v->bbRecalcular);
    EXPECT_NE(v->txtMonto->text(), "1,500.00");
}

// An amount cell reads what is typed as every amount: "1,500.50" is stored as 1,500.50 and printed so;
// a decimal comma is refused by name and the cell shows what is stored again.
TEST_P(DatosNCF, UnMontoConMilesSeTomaYUnaComaDecimalSeRechaza) {
    auto *v = abrirComprasDeEnero();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->qrDatos->rowCount(), 2);
    const int columna = v->columnaDe(QStringLiteral("Monto_Facturado"));
    const QString monto = QStringLiteral("SELECT Monto_Facturado FROM ncf_RemisionesDetalle WHERE IdRegistro = :i");
    // The row's IdRegistro travels in the user data of its first cell. It is what lets the test
    // read that same row straight from the table.
    const QVariant id = v->qrDatos->item(0, 0)->data(Qt::UserRole);
    // The first entry stores 1500.50 and the others must leave it there, so it has to stay first.
    // Simply dropping the commas would turn "58,50" into 5850 and "1,5" into 15, which is why a
    // comma that does not mark thousands is refused. "1e3" shows that exponents are refused as
    // well.
    const struct {
        const char *tecleado, *guardado;
    } casos[] = {
        {"1,500.50", "1500.50"}, {"58,50", "1500.50"}, {"1,5", "1500.50"}, {"1.500,50", "1500.50"}, {"1e3", "1500.50"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.tecleado);
        const QString tecleado = QString::fromLatin1(c.tecleado);
        mensajes.mostrados.clear();
        escribir(v, 0, "Monto_Facturado", tecleado);
        QCoreApplication::processEvents(); // the view posts what Enter ends
        // The stored amount goes through Dinero and is written with two decimals, so the
        // comparison does not depend on how the database returns the number.
        EXPECT_EQ(Dinero::desdeVariant(vm().valor(monto, {{"i", id}})).aTexto(2), QString::fromLatin1(c.guardado));
        if (tecleado == QStringLiteral("1,500.50")) {
            EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
        } else {
            EXPECT_EQ(mensajes.textos(),
                      QStringList{QStringLiteral("El valor \"%1\" no es válido en Monto.").arg(tecleado)});
            EXPECT_EQ(v->qrDatos->item(0, columna)->text(), QString::fromLatin1(c.guardado)); // what is stored
        }
    }
}

// The code cells show code + "-" + name and take a code picked from their list by typing it.
TEST_P(DatosNCF, LasCeldasDeCodigoMuestranYTomanCodigoYNombre) {
    auto *v = abrirComprasDeEnero();
    ASSERT_TRUE(v);
    ASSERT_EQ(v->qrDatos->rowCount(), 2);
    const QVariant id = v->qrDatos->item(0, 0)->data(Qt::UserRole);
    // Each case pairs what is typed with what the cell shows and what the table keeps, which is
    // the code alone. Type 2 is followed by type 1, so at least one of the two is a real change
    // whatever the row held at first.
    const struct {
        const char *columna, *tecleado, *muestra, *guardado;
    } casos[] = {
        {"Tipo_Identificacion_Contacto", "2", "2-CEDULA", "2"},
        {"Tipo_Identificacion_Contacto", "1", "1-RNC", "1"},
        {"Tipo_Bienes_Servicios_Comprados", "10", "10-ADQUISICIONES DE ACTIVOS", "10"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.muestra);
        escribir(v, 0, c.columna, QString::fromLatin1(c.tecleado));
        QCoreApplication::processEvents(); // the view posts what Enter ends
        EXPECT_EQ(v->qrDatos->item(0, v->columnaDe(QString::fromLatin1(c.columna)))->text(), c.muestra);
        // A column name can't be a bound parameter, so it is put into the text from the fixed
        // table above, while the id is bound. The value is trimmed so that padding blanks do not
        // count.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT %1 FROM ncf_RemisionesDetalle WHERE IdRegistro = :i")
                                 .arg(QString::fromLatin1(c.columna)),
                             {{"i", id}})
                      .toString()
                      .trimmed(),
                  c.guardado);
    }
    // Read back, and the void reasons of a 608.
    elegirEnLista(*v, v->cmbMes, QStringLiteral("02"));
    // Leaving January and returning makes the window read the rows again, so the code and name
    // must now be built from the stored code and not from what was typed.
    elegirEnLista(*v, v->cmbMes, QStringLiteral("01"));
    EXPECT_EQ(v->qrDatos->item(0, v->columnaDe(QStringLiteral("Tipo_Bienes_Servicios_Comprados")))->text(),
              "10-ADQUISICIONES DE ACTIVOS");
    elegirEnLista(*v, v->cmbTipo, QStringLiteral("608 - Reporte de Anulados"));
    reprocesar(v);
    QStringList anulaciones;
    for (int i = 0; i < v->qrDatos->rowCount(); ++i)
        anulaciones << v->qrDatos->item(i, v->columnaDe(QStringLiteral("Tipo_Anulacion")))->text();
    EXPECT_TRUE(anulaciones.contains(QStringLiteral("04-DUPLICIDAD DE FACTURA")))
        << anulaciones.join(u'|').toStdString();
}

// The report reads the listings already built, so the test first builds two of them for 2008, the
// 607 with three rows and the 606 of January with two, and then counts the rows for several
// filters.
TEST_P(DatosNCF, ElReporteDeRemisionesPorPeriodo) {
    auto *v = abrir<TfmDlgDatosNCF>(27);
    ASSERT_TRUE(v);
    elegirPeriodo(v, "607 - Reporte de Ventas", "2008", nullptr);
    reprocesar(v);
    elegirPeriodo(v, "606 - Reporte de Compras y Gastos", "2008", "01");
    reprocesar(v);

    // opened from the menu "Reportes" through the main window's dispatcher
    auto *boton = v->findChild<QToolButton *>(QStringLiteral("btnReportes"));
    ASSERT_TRUE(boton);
    // The timer is set before the click because the open menu runs its own event loop and the
    // click does not return until it closes. The timer fires inside that loop and picks the entry.
    // If no menu is open nothing is picked, and the assertion on the report window fails.
    QTimer::singleShot(0, [v] {
        if (auto *m = qobject_cast<QMenu *>(QApplication::activePopupWidget()))
            QTest::mouseClick(m, Qt::LeftButton, {}, m->actionGeometry(v->dxBarButton1).center());
    });
    clic(boton);
    QCoreApplication::processEvents();
    QMdiSubWindow *marco = principal->Area()->activeSubWindow();
    auto *r = marco ? qobject_cast<TfmRRemisionesPorPeriodo_ncf *>(marco->widget()) : nullptr;
    ASSERT_TRUE(r);
    SalidaGrabada salida;
    r->salida = &salida;

    struct Caso {
        const char *tipo, *desde, *mesDesde, *hasta, *mesHasta, *cf;
        const char *filtro;
        int filas;
    };
    // With no type the whole year gives 5 rows, 3 + 2 from both listings. The 607 up to March
    // gives 1, the sale of 20080305. Type 01 gives 4, as the sale A010010010400000007 carries 04
    // in that place. A range that ends before it starts gives no rows rather than an error.
    const Caso casos[] = {
        {"607 - Reporte de Ventas", "2008", "01", "2008", "03", "",
         " Rnc 101010101 Tipo 607 - Reporte de Ventas Desde 200801 Hasta 200803", 1},
        {"", "2008", "01", "2008", "12", "", " Rnc 101010101 Desde 200801 Hasta 200812", 5},
        {"", "2008", "01", "2007", "12", "", " Rnc 101010101 Desde 200801 Hasta 200712", 0},
        {"", "2008", "01", "2008", "12", "00 Sin Comprobante Fiscal",
         " Rnc 101010101 Desde 200801 Hasta 200812 CF 00 Sin Comprobante Fiscal", 0},
        {"", "2008", "01", "2008", "12", "01 FACTURA CON VALOR FISCAL",
         " Rnc 101010101 Desde 200801 Hasta 200812 CF 01 FACTURA CON VALOR FISCAL", 4},
    };
    for (const Caso &c : casos) {
        // Every filter is set again in each case, with an empty text choosing the blank entry, so
        // nothing carries over from the case before.
        elegirEnLista(*r, r->cmbTipo, QString::fromUtf8(c.tipo));
        ASSERT_TRUE(activar(*r));
        reescribir(r->seAnoDesde, QString::fromLatin1(c.desde));
        elegirEnLista(*r, r->cmbMesDesde, QString::fromLatin1(c.mesDesde));
        ASSERT_TRUE(activar(*r));
        reescribir(r->seAnoHasta, QString::fromLatin1(c.hasta));
        elegirEnLista(*r, r->cmbMesHasta, QString::fromLatin1(c.mesHasta));
        elegirEnLista(*r, r->cmbTipoCF, QString::fromUtf8(c.cf));
        clic(r->dxBar->widgetForAction(r->dxVistaPreliminar));
        EXPECT_EQ(r->etiqueta(QStringLiteral("pplblFiltro")), QString::fromUtf8(c.filtro));
        ASSERT_TRUE(r->qrRTrans());
        // The constness is cast away because primero() and siguiente() move the current row.
        // Counting is the last use of the rows in each case, so the moved position does not matter
        // here.
        auto *filas = const_cast<FilasEnMemoria *>(r->qrRTrans());
        int n = 0;
        // For an empty result primero() is false at once and the count stays 0, as two of the
        // cases expect.
        for (bool hay = filas->primero(); hay; hay = filas->siguiente())
            ++n;
        EXPECT_EQ(n, c.filas) << c.filtro;
    }
    // One preview for each of the five cases, those without rows included.
    EXPECT_EQ(salida.hechos.size(), 5);
    EXPECT_TRUE(salida.texto.contains(QStringLiteral("REPORTE - REMISIONES POR PERIODO")));

    // the Delete key clears a look-up
    ASSERT_TRUE(activar(*r));
    clic(r->cmbTipoCF);
    // The click may have opened the drop-down list, which would then receive the keys. Escape
    // closes it so that Delete reaches the look-up itself, still holding type 01 from the last
    // case.
    if (QApplication::activePopupWidget()) pulsar(Qt::Key_Escape);
    pulsar(Qt::Key_Delete);
    EXPECT_EQ(r->cmbTipoCF->currentText(), "");
}

// Tests written with TEST_P run just for the parameters of an instantiation, so without this line
// none of the ones above would be executed.
VELMAR_EN_AMBOS_MOTORES(DatosNCF);

} // namespace
