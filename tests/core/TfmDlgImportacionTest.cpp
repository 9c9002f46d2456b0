// "Importación" and its consignee picker on the real widgets, inside the main window, on both
// backends, reading dBase files the tests write with shapelib.
#include "TfmDlgImportacion.h"
#include "DbfDePrueba.h"
#include "DialogoEnPrincipal.h"
#include "TfmDlgManifiesto.h"

#include <QFileDialog>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

using D = DatosImportacion;

// Each test calls mostrar with a lambda that plays the person, after declaracion or manifiesto has
// written the files it needs, if it reads one. The dialog stays alive in d after mostrar returns,
// so the checks read Datos() afterwards. SetUp seeds the code tables that the readings look up.
class Importacion : public DialogoEnPrincipal {
protected:
    void SetUp() override {
        DialogoEnPrincipal::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        vm().ejecutar(QStringLiteral("INSERT INTO GM_Colecturias (Colecturia, Descripcion) VALUES ('10', 'Haina')"));
        // The codes have different shapes: the dBase files give 840 as a number, which must still
        // find "0840", and "PA" is not numeric at all.
        for (const auto &[codigo, nombre] :
             {std::pair{"0840", "Estados Unidos"}, std::pair{"214", "Rep. Dominicana"}, std::pair{"PA", "Panamá"}})
            vm().ejecutar(QStringLiteral("INSERT INTO GM_Paises (Pais, Nombre) VALUES (:p, :n)"),
                          {{"p", QString::fromUtf8(codigo)}, {"n", QString::fromUtf8(nombre)}});
    }
    void TearDown() override {
        // The dialog is built on the main window, so it goes first: were the window destroyed
        // before it, Qt would delete its child and the unique_ptr would delete it a second time.
        d.reset();
        DialogoEnPrincipal::TearDown();
    }
    // What the invoice's header holds before the dialog opens.
    static D delDocumento() {
        D v;
        // Each column gets its own text, "viejo " plus the column's name, so a value kept, cleared
        // or put in the wrong column can be told apart.
        for (const D::Columna &c : D::Columnas)
            v.*c.valor = QStringLiteral("viejo ") + QString::fromLatin1(c.nombre);
        return v;
    }
    // Every value but the two that readings and "Limpiar" keep.
    static D conservados(D v) {
        // Compares member pointers, not values, and works on its own copy. Tests start an expected
        // state from it and then fill in what a reading gives.
        for (const D::Columna &c : D::Columnas)
            if (c.valor != &D::GM_PlanillaNo && c.valor != &D::GM_Destino) v.*c.valor = QString();
        return v;
    }
    // Opens the dialog on `datos`; `persona` drives it. The file dialog picks `archivo` (cancelled
    // when empty); the consignee picker, when shown, is driven by `enManifiesto`.
    // Each time a new dialog, as the document windows create one each time.
    int mostrar(const D &datos, std::function<void(QDialog &)> persona) {
        d = std::make_unique<TfmDlgImportacion>(tdm, principal.get());
        // One callback serves every dialog that runs, told apart by type. Calls nest: persona
        // presses a toolbar button in the import dialog, which opens the file dialog and perhaps
        // the picker, and each comes through here before persona goes on.
        mensajes.alEjecutar = [this, persona = std::move(persona)](QDialog &dialogo) {
            if (auto *f = qobject_cast<QFileDialog *>(&dialogo)) {
                if (archivo.isEmpty()) return int(QDialog::Rejected);
                f->selectFile(archivo);
                return int(QDialog::Accepted);
            }
            if (auto *m = qobject_cast<TfmDlgManifiesto *>(&dialogo)) {
                ++manifiestosMostrados;
                return comoPersona(*m, [&](QDialog &) { enManifiesto(*m); });
            }
            return comoPersona(dialogo, persona);
        };
        return d->Mostrar(4, datos);
    }
    void pulsarEnBarra(QAction *a) { clic(d->tbBarra->widgetForAction(a)); }
    QString ruta(const char *nombre) const { return carpeta.filePath(QString::fromLatin1(nombre)); }
    // Writes two records, of which the tests expect the first; the second holds other values, so
    // reading the wrong one shows.
    void declaracion(const QByteArray &colecturia, const QByteArray &contenido = "Repuestos") {
        archivo = ruta("DECLARA.DBF");
        ASSERT_TRUE(escribirDbf(
            archivo,
            {{"NUMERO", 'C', 12},
             {"CON_EMBAR", 'C', 20},
             {"TRANSPORTE", 'C', 30},
             {"OBSERVA1", 'C', 60},
             {"COD_COLECT", 'C', 4},
             {"FEC_DECLAR", 'D', 8},
             {"PAIS_PROC", 'N', 4},
             {"DESCRIP", 'C', 80},
             {"CANTIDAD", 'N', 6},
             {"PESO", 'N', 10}},
            {{"E-55", "MSCU123", "Naviera Sur", "MSKU 1", colecturia, "20260305", "840", contenido, "12", "350.5"},
             {"E-56", "otro", "otro", "otro", "10", "20260101", "214", "otro", "1", "1"}}));
    }
    // Writes the three files of a manifest into the same folder: the consignees, one record of
    // general data, and the containers. Country codes 214 and 840 are numbers here and are looked
    // up in GM_Paises. The consignee names have accented letters, and that file is written as
    // UTF-8.
    void manifiesto() {
        ASSERT_TRUE(escribirDbf(ruta("MANIFCON.DBF"),
                                {{"CONSIG", 'C', 30},
                                 {"MANIFIESTO", 'C', 10},
                                 {"CON_EMB_MA", 'C', 15},
                                 {"DESCRIP", 'C', 30},
                                 {"CANTIDAD", 'N', 5},
                                 {"PESO_BRUTO", 'N', 10}},
                                {{"Ana Peña", "M-1", "BL-1", "Telas", "3", "10.5"},
                                 {"Bernardo Gil", "M-1", "BL-2", "Motores", "2", "800"},
                                 {"Casa Díaz", "M-1", "BL-3", "Papel", "40", "75"}},
                                "UTF-8"));
        ASSERT_TRUE(escribirDbf(ruta("MANIFGEN.DBF"),
                                {{"NAVIERA", 'C', 20},
                                 {"DESEMBARQ", 'N', 4},
                                 {"FEC_LLEGA", 'D', 8},
                                 {"FEC_SALIDA", 'D', 8},
                                 {"EMBAR_FIN", 'N', 4}},
                                {{"Caribe Lines", "214", "20260410", "20260402", "840"}}));
        ASSERT_TRUE(escribirDbf(ruta("MAFURGON.DBF"), {{"NUM_FURGON", 'C', 20}}, {{"TGHU 77"}, {"TGHU 78"}}));
        // Any file of the folder names it.
        archivo = ruta("MAFURGON.DBF");
    }
    // Cutting 5 bytes from the end leaves the header announcing more record data than the file
    // holds. ASSERT macros return from the function they are in, so helpers that use them must
    // return void.
    static void truncar(const QString &r) {
        QFile f(r);
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_TRUE(f.resize(f.size() - 5));
    }

    std::unique_ptr<TfmDlgImportacion> d;
    QTemporaryDir carpeta;
    QString archivo;
    std::function<void(TfmDlgManifiesto &)> enManifiesto = [](TfmDlgManifiesto &) {};
    int manifiestosMostrados = 0;
};

} // namespace

TEST_P(Importacion, LimpiarConservaPlanillaYDestinoYEnterPasaAlSiguiente) {
    QWidget *trasPlanilla = nullptr, *trasReferencia = nullptr;
    QString referencia;
    const int r = mostrar(delDocumento(), [&](QDialog &dialogo) {
        pulsarEnBarra(d->dxLimpiar);
        // The newline is typed as Enter, which must move the focus; the focused widget is noted at
        // once, while the dialog is still open.
        reescribir(editorConEtiqueta(dialogo, QStringLiteral("No. Planilla:")), QStringLiteral("P-9\n"));
        trasPlanilla = QApplication::focusWidget();
        reescribir(editorConEtiqueta(dialogo, QStringLiteral("Referencia:")), QStringLiteral("TGHU 1\n"));
        trasReferencia = QApplication::focusWidget();
        pulsarEnBarra(d->dxGrabar);
    });
    EXPECT_EQ(r, QDialog::Accepted);
    EXPECT_EQ(d->windowTitle(), QStringLiteral("Importación"));
    D esperado = conservados(delDocumento());
    esperado.GM_PlanillaNo = QStringLiteral("P-9");
    esperado.GM_Refencia = QStringLiteral("TGHU 1");
    EXPECT_EQ(d->Datos(), esperado);
    EXPECT_EQ(trasPlanilla, d->Editor("GM_Transportista"));
    EXPECT_EQ(trasReferencia, d->Editor("GM_PuertoDeLlegada"));
}

TEST_P(Importacion, UnaDeclaracionLlenaLasColumnasYUnaColecturiaDesconocidaSoloDejaVacioElPuerto) {
    struct Caso {
        QByteArray colecturia;
        QString puerto;
    };
    // Code 10 is seeded in GM_Colecturias as Haina; 99 is not there, so only the port differs
    // between the two cases.
    for (const Caso &c : {Caso{"10", QStringLiteral("Haina")}, Caso{"99", QString()}}) {
        declaracion(c.colecturia);
        const int r = mostrar(delDocumento(), [&](QDialog &) { pulsarEnBarra(d->dxImportacion); });
        // The person imports but does not press dxGrabar, hence Rejected; Datos() still gives what
        // the reading filled in.
        EXPECT_EQ(r, QDialog::Rejected);
        D esperado = conservados(delDocumento());
        esperado.GM_No = QStringLiteral("E-55");
        esperado.GM_ExpedienteNo = QStringLiteral("MSCU123");
        esperado.GM_Transportista = QStringLiteral("Naviera Sur");
        esperado.GM_Refencia = QStringLiteral("MSKU 1");
        esperado.GM_PuertoDeLlegada = c.puerto;
        // The record has one date, FEC_DECLAR, which goes to both columns: 20260305 becomes
        // 05/03/2026, day first.
        esperado.GM_FechaLlegada = esperado.GM_FechaDespacho = QStringLiteral("05/03/2026");
        esperado.GM_Origen = QStringLiteral("Estados Unidos");
        esperado.GM_Contenido = QStringLiteral("Repuestos");
        esperado.GM_CantidadDeBultos = QStringLiteral("12");
        esperado.GM_Peso = QStringLiteral("350.5");
        EXPECT_EQ(d->Datos(), esperado) << c.colecturia.constData();
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

TEST_P(Importacion, UnValorMasLargoQueSuColumnaSeCortaParaQueElDocumentoPuedaGrabarse) {
    // 70 letters fit the file's 80-wide DESCRIP, so the cut to 50 happens on the dialog's side and
    // not in the file.
    declaracion("10", QByteArray(70, 'x'));
    mostrar(delDocumento(), [&](QDialog &) { pulsarEnBarra(d->dxImportacion); });
    EXPECT_EQ(d->Datos().GM_Contenido, QString(50, u'x'));
}

TEST_P(Importacion, ElConsignatarioElegidoLlenaSusColumnasYElManifiestoLasDemas) {
    manifiesto();
    struct Caso {
        const char *como;
        std::function<void(TfmDlgManifiesto &)> persona;
        D consignatario;
    };
    const auto de = [](const char *bl, const char *contenido, const char *bultos, const char *peso) {
        D v;
        v.GM_No = QStringLiteral("M-1");
        v.GM_ExpedienteNo = QString::fromUtf8(bl);
        v.GM_Contenido = QString::fromUtf8(contenido);
        v.GM_CantidadDeBultos = QString::fromUtf8(bultos);
        v.GM_Peso = QString::fromUtf8(peso);
        return v;
    };
    const Caso casos[] = {
        {"doble clic en el segundo",
         [](TfmDlgManifiesto &m) {
             // The row has to be in view first, because the click is sent to its rectangle in the
             // viewport, which is the widget that gets an item view's mouse events.
             m.dxConsignatarios->scrollToItem(m.dxConsignatarios->item(1, 0));
             QTest::mouseDClick(m.dxConsignatarios->viewport(), Qt::LeftButton, {},
                                m.dxConsignatarios->visualItemRect(m.dxConsignatarios->item(1, 0)).center());
         },
         de("BL-2", "Motores", "2", "800")},
        {"el tercero elegido y Escape",
         [](TfmDlgManifiesto &m) {
             // Escape does not cancel the choice: it takes the current row, or the first one when
             // none was picked, as the next case shows.
             clicEnCelda(*m.dxConsignatarios, 2, 0);
             pulsar(Qt::Key_Escape);
         },
         de("BL-3", "Papel", "40", "75")},
        {"Escape sin elegir", [](TfmDlgManifiesto &) { pulsar(Qt::Key_Escape); }, de("BL-1", "Telas", "3", "10.5")},
    };
    for (const Caso &c : casos) {
        QStringList consignatarios;
        // Replaced on every turn because it refers to this turn's list and case. The names are
        // collected before the person acts, while the picker is still open.
        enManifiesto = [&](TfmDlgManifiesto &m) {
            for (int i = 0; i < m.dxConsignatarios->rowCount(); ++i)
                consignatarios << m.dxConsignatarios->item(i, 0)->text();
            c.persona(m);
        };
        mostrar(delDocumento(), [&](QDialog &) { pulsarEnBarra(d->dxManifiesto); });
        EXPECT_EQ(consignatarios, (QStringList{"Ana Peña", "Bernardo Gil", "Casa Díaz"})) << c.como;
        D esperado = conservados(delDocumento());
        // Copies just these five through member pointers; the rest of c.consignatario is empty and
        // would wipe GM_PlanillaNo and GM_Destino.
        for (auto columna : {&D::GM_No, &D::GM_ExpedienteNo, &D::GM_Contenido, &D::GM_CantidadDeBultos, &D::GM_Peso})
            esperado.*columna = c.consignatario.*columna;
        esperado.GM_Transportista = QStringLiteral("Caribe Lines");
        esperado.GM_PuertoDeLlegada = QStringLiteral("Rep. Dominicana");
        esperado.GM_FechaLlegada = QStringLiteral("10/04/2026");
        esperado.GM_FechaDespacho = QStringLiteral("02/04/2026");
        esperado.GM_Origen = QStringLiteral("Estados Unidos");
        esperado.GM_Refencia = QStringLiteral("TGHU 77");
        EXPECT_EQ(d->Datos(), esperado) << c.como;
    }
    EXPECT_EQ(manifiestosMostrados, 3);
}

TEST_P(Importacion, UnArchivoDanadoPreguntaYNoCambiaNingunaColumna) {
    struct Caso {
        const char *que;
        std::function<void()> preparar;
        // A pointer to member, since each mostrar creates a new dialog and its actions do not
        // exist yet when the cases are listed.
        QAction *TfmDlgImportacion::*accion;
    };
    const Caso casos[] = {
        {"declaración truncada",
         [this] {
             declaracion("10");
             truncar(archivo);
         },
         &TfmDlgImportacion::dxImportacion},
        {"manifiesto con MANIFGEN truncado",
         [this] {
             // The consignee file is whole and only the general one is cut, so this checks that
             // nothing is filled in from the readable part.
             manifiesto();
             truncar(ruta("MANIFGEN.DBF"));
         },
         &TfmDlgImportacion::dxManifiesto},
    };
    for (const Caso &c : casos) {
        c.preparar();
        // The count of 2 below is per case: the question, answered Yes, and then the detail.
        mensajes.mostrados.clear();
        mensajes.respuestas = {QMessageBox::Yes};
        mostrar(delDocumento(), [&](QDialog &) { pulsarEnBarra(d.get()->*c.accion); });
        // Equal to the starting data, not to conservados: even the clearing that comes with a
        // reading must not happen when the reading fails.
        EXPECT_EQ(d->Datos(), delDocumento()) << c.que;
        ASSERT_EQ(mensajes.mostrados.size(), 2u) << c.que;
        EXPECT_EQ(mensajes.mostrados[0].texto, QStringLiteral("Ha ocurrido un error en la importación. Ver error?"));
        EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
        EXPECT_EQ(mensajes.mostrados[0].botones, QMessageBox::Yes | QMessageBox::No);
        // "Yes" shows what went wrong.
        EXPECT_TRUE(mensajes.mostrados[1].texto.contains(QStringLiteral("faltan registros")))
            << mensajes.mostrados[1].texto.toStdString();
    }
    // The damage has to be found before the picker would open.
    EXPECT_EQ(manifiestosMostrados, 0);
}

VELMAR_EN_AMBOS_MOTORES(Importacion);
