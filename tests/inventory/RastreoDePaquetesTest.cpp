// Courier waybills: the shipping summary's figures exact (packages, pounds, kilograms, cubic feet,
// collect), one row per master waybill, only the logged-in company's; the bill of lading and the air
// waybill written as RTF into their folders and opened; and the tracking window inside the main
// window, by filter or by a document's waybill.
#include "RastreoDePaquetes.h"
#include "../core/ConVentanaPrincipal.h"
#include "BaseDePrueba.h"
#include "CodigosConBlancos.h"
#include "ComoPersona.h"
#include "EntregasEntreVentanas.h"
#include "GuiasDeEmbarque.h"
#include "SesionDeVentas.h"
#include "TfmConsPaquetes.h"
#include "TfmDatos.h"
#include "TfmMain.h"
#include "VentanasInventario.h"
#include "VentanasMaestros.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QToolBar>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// G1: three packages of 10, 20 and 30 lb under one master waybill, the last 10 x 10 x 10 in;
// G2: two master waybills; G3: a consignee that is no customer; company 2 holds a G1 of its own.
void sembrarGuias(db::Conexion &c, const QDate &fecha) {
    // C1 is a customer of company 1 and of no other. The summary needs its consignee to be a
    // customer, so this one row gives G1 and G2 their figures, while G3, addressed to NADIE, has
    // nothing to match.
    c.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Direccion) VALUES (1, 'C1', "
                              "'Colmado Ana', 'Calle 1')"));
    const struct {
        int compania;
        const char *guia, *consignatario;
    } guias[] = {{1, "G1", "C1"}, {1, "G2", "C1"}, {1, "G3", "NADIE"}, {2, "G1", "C1"}};
    for (const auto &g : guias)
        c.ejecutar(
            QStringLiteral("INSERT INTO trGuias (IdCompania, IdSucursal, IdDocumento, Guia, Fecha, PuertoOrigen, "
                           "PuertoDestino, IdConsignatario, ConsignatarioNombre, IdRemitente, RemitenteNombre) "
                           "VALUES (:c, 1, 4, :g, :f, 'MIAMI', 'SANTO DOMINGO', :k, 'Colmado Ana', 'R1', "
                           "'Remitente')"),
            {{"c", g.compania}, {"g", g.guia}, {"f", fecha}, {"k", g.consignatario}});
    // `lado` fills width, length and depth alike, and Volumen is stored as 0 for all packages. The
    // cubic feet the tests expect can therefore come only from the sides, and only G1's third
    // package has any. The 100 lb of company 2's G1 would show at once in a sum that ignored the
    // company: 160 instead of 60.
    const struct {
        int compania;
        const char *guia, *paquete, *madre;
        int peso, lado;
    } paquetes[] = {{1, "G1", "1", "M1", 10, 0}, {1, "G1", "2", "M1", 20, 0}, {1, "G1", "3", "M1", 30, 10},
                    {1, "G2", "1", "M1", 5, 0},  {1, "G2", "2", "M2", 7, 0},  {1, "G3", "1", "M1", 9, 0},
                    {2, "G1", "1", "M9", 100, 0}};
    for (const auto &p : paquetes)
        c.ejecutar(
            QStringLiteral("INSERT INTO trGuiasPaquetes (IdCompania, IdSucursal, IdDocumento, Guia, PaqueteNo, "
                           "Descripcion, GuiaMadre, Peso, Volumen, ConRecogida, ConSeguro, ConBroker, Ancho, "
                           "Largo, Profundidad) VALUES (:c, 1, 4, :g, :p, 'Caja', :m, :w, 0, 1, 0, 0, :l, :l, :l)"),
            {{"c", p.compania}, {"g", p.guia}, {"p", p.paquete}, {"m", p.madre}, {"w", p.peso}, {"l", p.lado}});
    // Two statuses of the same package four days apart, written oldest first, so a history listed
    // newest first can't be mistaken for one left in insertion order.
    c.ejecutar(
        QStringLiteral("INSERT INTO trPaquetesEstatus (IdCompania, IdSucursal, IdDocumento, Guia, PaqueteNo, "
                       "Fecha, Ubicacion, Estatus) VALUES (1, 1, 4, 'G1', '1', '2026-03-01 08:00:00', 'Miami', "
                       "'Recibido'), (1, 1, 4, 'G1', '1', '2026-03-05 15:30:00', 'Santo Domingo', 'En aduana')"));
}

class Guias : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    // The waybills go in after the base fixture has prepared the database. When it leaves `base_`
    // null there is nothing to seed, and the early return keeps `cx()` from being used.
    void SetUp() override {
        PruebaConBase::SetUp();
        if (!base_) return;
        sembrarGuias(cx(), QDate(2026, 3, 1));
    }
};

} // namespace

// Checks the figures as exact text, so a rounding error can't hide: 10 + 20 + 30 = 60 lb, and 60 x
// 0.45359237 = 27.2155422 kg. The consignee was stored as "Colmado Ana" and must come back in
// capitals.
TEST_P(Guias, ResumenExactoPorGuiaMadreYSoloDeLaCompania) {
    RastreoDePaquetes rastreo(cx(), sesionDeVentas());
    const auto g1 = rastreo.resumen(QStringLiteral("G1"));
    // An ASSERT and not an EXPECT, because the lines below index the first row and would read past
    // the end of an empty result.
    ASSERT_EQ(g1.size(), 1u) << "company 2's G1 is not read";
    EXPECT_EQ(g1[0].CantPaquetes, 3);
    EXPECT_EQ(g1[0].Libras.texto(), QStringLiteral("60"));
    EXPECT_EQ(g1[0].Kilogramos.texto(), QStringLiteral("27.2155422"));
    EXPECT_EQ(g1[0].P3.texto(), QStringLiteral("0.5788"));
    EXPECT_EQ(g1[0].CollectInUsd, Dinero(30));
    EXPECT_EQ(g1[0].RecibeNombre, QStringLiteral("COLMADO ANA"));
    EXPECT_EQ(g1[0].GuiaMadre, QStringLiteral("M1"));
    // G2 has a 5 lb package under M1 and a 7 lb one under M2, so it gives two rows. Joining the
    // two names checks their order as well, and the 7 lb of the second row show that the weights
    // aren't mixed between master waybills, nor with the M1 packages of G1 and G3.
    const auto g2 = rastreo.resumen(QStringLiteral("G2"));
    ASSERT_EQ(g2.size(), 2u);
    EXPECT_EQ(g2[0].GuiaMadre + g2[1].GuiaMadre, QStringLiteral("M1M2"));
    EXPECT_EQ(g2[1].Libras.texto(), QStringLiteral("7"));
    EXPECT_TRUE(rastreo.resumen(QStringLiteral("G3")).empty()) << "a consignee that is no customer";
}

// Writes the documents below a temporary folder that goes away with the test. Each case is written
// twice with rubbish appended in between, which tells a file that was replaced from one that was
// written over or added to.
TEST_P(Guias, BLYAWBSeEscribenEnSuCarpetaSeReemplazanYSeAbren) {
    QTemporaryDir programa;
    GuiasDeEmbarque guias(cx(), sesionDeVentas(), programa.path());
    QList<QUrl> abiertos;
    // Stands in for the system's file opener: it records the URL and reports success, so no word
    // processor starts and the test can compare exactly what would have been opened.
    const auto abrir = [&abiertos](const QUrl &u) {
        abiertos << u;
        return true;
    };
    // `paginas` follows the summary: one page for each master waybill. G1 has one and G2 has two,
    // so the second case expects 2 - 1 = 1 page break, and the other two expect none.
    const struct {
        TipoDeGuia tipo;
        const char *guia, *ruta, *titulo;
        int paginas;
    } casos[] = {{TipoDeGuia::BL, "G1", "BL/BL_G1.rtf", "BILL OF LADING", 1},
                 {TipoDeGuia::BL, "G2", "BL/BL_G2.rtf", "BILL OF LADING", 2},
                 {TipoDeGuia::AWB, "G1", "AWB/AWB_G1.rtf", "Air Waybill", 1}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ruta);
        const QString ruta = QDir(programa.path()).filePath(QLatin1String(c.ruta));
        // Twice: the second replaces the first.
        for (int vez = 0; vez < 2; ++vez) {
            abiertos.clear();
            ASSERT_TRUE(guias.escribir(c.tipo, QLatin1String(c.guia), QDate(2026, 4, 2), abrir).ok);
            EXPECT_EQ(abiertos, QList<QUrl>{QUrl::fromLocalFile(ruta)});
            if (vez == 0) {
                // This QFile lives only inside the block. Its destructor flushes and closes it, so
                // the rubbish is on disk before the next round writes the same path.
                QFile f(ruta);
                ASSERT_TRUE(f.open(QIODevice::Append));
                f.write("BASURA");
            }
        }
        QFile f(ruta);
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray rtf = f.readAll();
        EXPECT_TRUE(rtf.startsWith("{\\rtf1"));
        EXPECT_FALSE(rtf.contains("BASURA"));
        EXPECT_TRUE(rtf.contains(c.titulo));
        EXPECT_EQ(rtf.count("\\page\n"), c.paginas - 1);
    }
    QFile bl(QDir(programa.path()).filePath(QStringLiteral("BL/BL_G1.rtf")));
    ASSERT_TRUE(bl.open(QIODevice::ReadOnly));
    const QByteArray texto = bl.readAll();
    // Boxes on their own hold their texts in frames; the charges and the rows of boxes are table
    // rows, each text the paragraph of its cell.
    for (const char *t :
         {" 27.2155422\\par}", " 60\\par}", " 0.5788\\par}", " 3\\par}", " LBS\\par}", " DOMINICAN REPUBLIC\\par}",
          " MIAMI\\cell", " COLLECT IN USD\\cell", " SEA FREIGHT COLLECT\\cell", " 30.00\\cell", " FORWARDIN\\cell",
          " 50.00\\cell", " LEGALIZATION\\cell", " 0.00\\cell", " TOTAL >\\cell", " USD\\cell"})
        EXPECT_TRUE(texto.contains(t)) << t;
    // Each table row opens with \trowd and must be closed by its \row; unequal counts would mean a
    // broken table.
    EXPECT_EQ(texto.count("\\row}"), texto.count("\\trowd"));
    EXPECT_GE(texto.count("\\trowd"), 6) << "the charges' head and five rows at least";
    // A waybill that would leave the folder stays inside it; one without a summary writes nothing.
    EXPECT_EQ(guias.archivo(TipoDeGuia::BL, QStringLiteral("../x")),
              QDir(programa.path()).filePath(QStringLiteral("BL/BL_.._x.rtf")));
    abiertos.clear();
    // G3 has no summary, so the result is `cancelado` and the opener isn't called. The list was
    // cleared just before, otherwise the URL of the last case would still be in it.
    EXPECT_TRUE(guias.escribir(TipoDeGuia::AWB, QStringLiteral("G3"), QDate(2026, 4, 2), abrir).cancelado);
    EXPECT_TRUE(abiertos.isEmpty());
}

VELMAR_EN_AMBOS_MOTORES(Guias);

namespace {

class RastreoVentana : public ConVentanaPrincipal {
protected:
    // The windows are registered and the waybills seeded before the main window is entered. The
    // waybills carry the server's current date because the tests type no dates, so the window's
    // own date range has to include them.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasMaestros(registro);
        registrarVentanasInventario(registro);
        sembrarGuias(vm(), tdm.FechaServidor());
    }
    // Opens window 607 and returns it, or null when the active window is of another class, so
    // callers assert the result first. The window's file opener is replaced by one that records
    // into `abiertos`, which keeps the tests from launching a program.
    TfmConsPaquetes *abrir() {
        principal->AbrirVentana(607);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *w = qobject_cast<TfmConsPaquetes *>(marco ? marco->widget() : nullptr);
        if (w)
            w->abrirArchivo = [this](const QUrl &u) {
                abiertos << u;
                return true;
            };
        return w;
    }
    // Reads one column from top to bottom as text. Each cell must hold an item, since the pointer
    // isn't checked.
    static QStringList columna(QTableWidget *g, int c) {
        QStringList r;
        for (int i = 0; i < g->rowCount(); ++i)
            r << g->item(i, c)->text();
        return r;
    }
    QList<QUrl> abiertos;
};

} // namespace

// Leaving the code box with Tab is what looks up the customer and fills the grids. Five packages
// are expected: three of G1 and two of G2. G3's 9 lb package is missing because its consignee is
// NADIE, and so is company 2's.
TEST_P(RastreoVentana, PorClienteYFechasConSuHistorial) {
    TfmConsPaquetes *w = abrir();
    ASSERT_TRUE(w);
    ASSERT_TRUE(activar(*principal));
    clic(w->cmbClienteCodigo);
    teclear(QStringLiteral("C1"));
    pulsar(Qt::Key_Tab);
    QCoreApplication::processEvents();
    EXPECT_EQ(w->cmbClienteNombre->text(), QStringLiteral("COLMADO ANA"));
    EXPECT_EQ(columna(w->qrPaquetes, 1), (QStringList{"G1", "G1", "G1", "G2", "G2"})) << "company 1's, C1's";
    EXPECT_EQ(columna(w->qrPaquetes, 7), (QStringList{"10", "20", "30", "5", "7"}));
    EXPECT_EQ(columna(w->qrEstatus, 2), (QStringList{"En aduana", "Recibido"})) << "newest first";
    EXPECT_EQ(w->qrEstatus->item(0, 0)->text(), QStringLiteral("05/03/2026 03:30 PM"));
    EXPECT_TRUE(w->pnFiltro->isVisible());
    // "BL" of the current package's waybill, opened without a dialog.
    clicEnCelda(*w->qrPaquetes, 3, 1);
    // The cell clicked above is on row 3, the first package of G2 after the three of G1, so the
    // button must write BL_G2 and not the waybill of the first row.
    clic(w->dxBarMenu->widgetForAction(w->dxBL));
    EXPECT_EQ(abiertos,
              QList<QUrl>{QUrl::fromLocalFile(QDir(tdm.CarpetaPrograma).filePath(QStringLiteral("BL/BL_G2.rtf")))});
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join(u'|').toStdString();
}

// Opened from a document, the window shows that waybill's packages with the filter hidden. Insert
// is pressed with the grid focused to show that the key doesn't bring the filter back or change
// the three rows.
TEST_P(RastreoVentana, LaGuiaDeUnDocumentoOcultaElFiltroParaSiempre) {
    ASSERT_TRUE(mostrarGuiaDeDocumento(QStringLiteral("G1")));
    QMdiSubWindow *marco = principal->Area()->activeSubWindow();
    auto *w = qobject_cast<TfmConsPaquetes *>(marco ? marco->widget() : nullptr);
    ASSERT_TRUE(w);
    EXPECT_EQ(columna(w->qrPaquetes, 2), (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(w->pnFiltro->isVisible());
    ASSERT_TRUE(activar(*principal));
    clic(w->qrPaquetes);
    pulsar(Qt::Key_Insert);
    EXPECT_FALSE(w->pnFiltro->isVisible());
    EXPECT_EQ(w->qrPaquetes->rowCount(), 3);
}

// The "Cliente:" label works as a link to the customers window and obeys that window's menu
// action: disabled, the click gives one message; enabled, it opens the window on the code typed in
// the box.
TEST_P(RastreoVentana, ClienteAbreElClienteDelCodigoONiegaElAcceso) {
    TfmConsPaquetes *w = abrir();
    ASSERT_TRUE(w);
    // The label is looked up by its text among the window's children. If two carried this text,
    // the last one found would be clicked.
    QLabel *etiqueta = nullptr;
    for (QLabel *l : w->findChildren<QLabel *>())
        if (l->text() == u"Cliente:") etiqueta = l;
    ASSERT_TRUE(etiqueta);
    ASSERT_TRUE(activar(*principal));
    clic(w->cmbClienteCodigo);
    teclear(QStringLiteral("C1"));
    principal->Accion(QStringLiteral("acVentCliente"))->setEnabled(false);
    mensajes.mostrados.clear();
    clic(etiqueta);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Acceso negado.")});
    principal->Accion(QStringLiteral("acVentCliente"))->setEnabled(true);
    mensajes.mostrados.clear();
    clic(etiqueta);
    QCoreApplication::processEvents();
    QMdiSubWindow *marco = principal->Area()->activeSubWindow();
    auto *clientes = qobject_cast<TfmDatos *>(marco ? marco->widget() : nullptr);
    ASSERT_TRUE(clientes);
    // The cast to TfmDatos accepts any window derived from it, so the class name is compared to
    // make sure it is the customers window.
    EXPECT_STREQ(clientes->metaObject()->className(), "velmar::TfmCliente");
    EXPECT_EQ(clientes->qrDatos->valor(QStringLiteral("IdCliente")).toString(), QStringLiteral("C1"))
        << "the customers window stands on the box's code";
}

// The customer box shows the customer whose key the search hands back, as it stands: "X3 " is
// Beta, not "X3" (Alfa), and a lone "X4 " (Gamma) is shown, not searched again; a code typed by hand
// is found as before ("X3") and without case or trailing blanks ("x4").
TEST_P(RastreoVentana, ElClienteEsElQueLaBusquedaDevuelveTalCual) {
    contactosConBlancos(vm());
    TfmConsPaquetes *w = abrir();
    ASSERT_TRUE(w);
    // A null `elegido` marks a code typed by hand, for which no dialog answer is prepared. The
    // codes are compared with their trailing blank, so "X3 " and "X3" count as two customers.
    const struct {
        const char *tecleado, *elegido, *codigo, *nombre;
    } casos[] = {{"X", "Beta", "X3 ", "BETA"},
                 {"X", "Gamma", "X4 ", "GAMMA"},
                 {"X3", nullptr, "X3", "ALFA"},
                 {"x4", nullptr, "X4 ", "GAMMA"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(std::string(c.tecleado) + (c.elegido ? c.elegido : ""));
        ASSERT_TRUE(activar(*principal));
        alDialogo = c.elegido ? elegirUnaVez(QString::fromLatin1(c.elegido)) : nullptr;
        reescribir(w->cmbClienteCodigo, QString::fromLatin1(c.tecleado));
        pulsar(Qt::Key_Tab);
        QCoreApplication::processEvents();
        // Cleared after each case so that an answer meant for one search can't serve a dialog of
        // the next.
        alDialogo = nullptr;
        EXPECT_EQ(w->cmbClienteCodigo->text(), QString::fromLatin1(c.codigo));
        EXPECT_EQ(w->cmbClienteNombre->text(), QString::fromLatin1(c.nombre));
    }
}

VELMAR_EN_AMBOS_MOTORES(RastreoVentana);
