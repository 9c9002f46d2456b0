// Routing of a printed document: the copy rows of its type decide printers and counts; none
// gives the preview. Observed through a recording output, and end to end on the private CUPS queue.
#include "RutaDeImpresion.h"
#include "ColaCups.h"
#include "ConDataModule.h"
#include "DocumentoDePrueba.h"
#include "Impresoras.h"
#include "MensajesDePrueba.h"
#include "SalidaGrabada.h"
#include "TfmVistaPreliminar.h"

#include <QLabel>

#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// One copy row to insert: its id within the document type, the printer slot by name, and the
// number of copies.
struct Fila {
    int id;
    const char *ranura;
    int cantidad;
};

// Sets up a session whose slots name printers, some of them missing on purpose, and replaces the
// system's printer list with a chosen one. Tests that pass the recording output compare what was
// sent, in order, as texts such as "Caja x1".
class Ruta : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // The base SetUp can skip or fail, and that only leaves the base function; without this
        // check the lines below would run on a fixture that is not ready.
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.Usuario = QStringLiteral("Cajera");
        tdm.ImpresoraDocumentos = QStringLiteral("Caja");
        tdm.ImpresoraReportes = QStringLiteral("Oficina");
        tdm.ImpresoraImpresora1 = QStringLiteral("Etiquetas");
        tdm.ImpresoraImpresora2 = QStringLiteral("Retirada"); // no longer installed
        tdm.ImpresoraImpresora3.clear();
    }
    void TearDown() override {
        // The printer source is set through a free function and not held by the fixture, so the
        // replaced list is removed here before it can reach later tests.
        plataforma::fijarFuenteImpresoras(nullptr);
        ConDataModule::TearDown();
    }
    static void instaladas(QStringList nombres, QString predeterminada) {
        // The names are captured by copy because the source is called after this function has
        // returned.
        plataforma::fijarFuenteImpresoras([=] { return plataforma::ListaImpresoras{nombres, predeterminada}; });
    }
    // Ids are unique in the branch: each document type gets its own range, in the rows' order.
    void copias(int documento, std::initializer_list<Fila> filas) {
        // The id is the document times ten plus the row's own id: row 2 of document 102 becomes
        // 1022. Row ids therefore have to stay below 10 to keep out of the next document's range.
        for (const Fila &f : filas)
            vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, "
                                         "IdDocumento, CopiaNombre, Impresora, Cantidad) VALUES (1, 1, :i, :d, "
                                         "'Original', :r, :c)"),
                          {{"i", documento * 10 + f.id},
                           {"d", documento},
                           {"r", QString::fromUtf8(f.ranura)},
                           {"c", f.cantidad}});
    }
    int impresos() { return vm().valor(QStringLiteral("SELECT COUNT(*) FROM Impresos")).toInt(); }

    MensajesDePrueba mensajes;
    SalidaGrabada salida;
    DocumentoDePrueba documento{1, carta};
};

TEST_P(Ruta, LasFilasDeCopiaDecidenImpresorasYCantidades) {
    instaladas({QStringLiteral("Caja"), QStringLiteral("Oficina"), QStringLiteral("Etiquetas")},
               QStringLiteral("Oficina"));
    struct Caso {
        const char *nombre;
        std::initializer_list<Fila> filas;
        QStringList hechos;
    };
    // The second case lists row 2 before row 1, yet Caja comes first: the order follows the ids
    // and not the insertion. In the last case Impresora 2 names a printer that is not installed,
    // Impresora 3 is blank and Cocina is no slot, so all three go to the default, Oficina; the
    // Reportes row with 0 adds nothing.
    const Caso casos[] = {
        {"sin filas, vista preliminar", {}, {QStringLiteral("vista Factura")}},
        {"tres impresiones en su orden",
         {{2, "Impresora 1", 2}, {1, "Documentos", 1}},
         {QStringLiteral("Caja x1"), QStringLiteral("Etiquetas x2")}},
        {"cantidad cero no imprime ni muestra", {{1, "Documentos", 0}}, {}},
        {"ranura vacía, desconocida o impresora retirada: la predeterminada",
         {{1, "Impresora 2", 1}, {2, "Impresora 3", 1}, {3, "Cocina", 1}, {4, "Reportes", 0}},
         {QStringLiteral("Oficina x1"), QStringLiteral("Oficina x1"), QStringLiteral("Oficina x1")}},
    };
    int documentoId = 100;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.nombre);
        // Every case takes a fresh document id, from 101 on, since the rows of earlier cases stay
        // in the table.
        copias(++documentoId, c.filas);
        salida.hechos.clear();
        const auto r = RutaDeImpresion(tdm, &salida).Imprimir(documentoId, documento, QStringLiteral("Factura"));
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(salida.hechos, c.hechos);
    }
    // Falling back to the default printer is silent: no case may have shown a message.
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(Ruta, SinImpresorasUnMensajeYNingunImpreso) {
    // With no default printer either, the fallback has nowhere to go.
    instaladas({}, {});
    copias(4, {{1, "Documentos", 1}});
    // A transaction id is passed so that a successful print would have left a row; the zero count
    // at the end then means something.
    const auto r = RutaDeImpresion(tdm, &salida).Imprimir(4, documento, QStringLiteral("Factura"), 77);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(salida.hechos.isEmpty());
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Error);
    EXPECT_EQ(mensajes.mostrados[0].texto, QStringLiteral("No hay impresoras instaladas."));
    EXPECT_EQ(impresos(), 0);
}

TEST_P(Ruta, ElRegistroDeImpresosSoloCuandoSalioElDocumento) {
    instaladas({QStringLiteral("Caja")}, QStringLiteral("Caja"));
    copias(4, {{1, "Documentos", 1}});
    copias(6, {{2, "Documentos", 0}});
    // One call is logged for printing (77) and one for previewing (79). Document 6 has a row with
    // zero copies, so 78 leaves no trace, while document 9 has no rows at all and takes the
    // preview.
    RutaDeImpresion ruta(tdm, &salida);
    ruta.Imprimir(4, documento, QStringLiteral("Factura"), 77);
    ruta.Imprimir(4, documento, QStringLiteral("Factura"));   // without a transaction: no row
    ruta.Imprimir(6, documento, QStringLiteral("Nada"), 78);  // nothing went out
    ruta.Imprimir(9, documento, QStringLiteral("Vista"), 79); // previewed
    QSqlQuery q =
        vm().ejecutar(QStringLiteral("SELECT IdCompania, IdSucursal, IdDocumento, IdTransaccion, Usuario FROM Impresos "
                                     "ORDER BY IdTransaccion"));
    QStringList filas;
    while (q.next())
        filas << QStringLiteral("%1 %2 %3 %4 %5")
                     .arg(q.value(0).toInt())
                     .arg(q.value(1).toInt())
                     .arg(q.value(2).toInt())
                     .arg(q.value(3).toInt())
                     .arg(q.value(4).toString());
    EXPECT_EQ(filas, (QStringList{QStringLiteral("1 1 4 77 Cajera"), QStringLiteral("1 1 9 79 Cajera")}));
}

TEST_P(Ruta, SinFilasLaVistaPreliminarConElTituloDeLaVentana) {
    QString estado;
    // Runs in place of the dialog's own loop, so the test does not wait for a user. It reads the
    // status panel while the preview exists and then rejects it; the route still reports success.
    mensajes.alEjecutar = [&](QDialog &d) {
        if (auto *vista = qobject_cast<TfmVistaPreliminar *>(&d)) estado = vista->panelEstado->text();
        return int(QDialog::Rejected);
    };
    const auto r = RutaDeImpresion(tdm).Imprimir(4, documento, QStringLiteral("Factura - Nueva"));
    EXPECT_TRUE(r.ok);
    EXPECT_EQ(estado, QStringLiteral("Factura - Nueva"));
}

// The slot names the private queue; the unknown printer of the second slot falls back to the
// default printer, which is that same queue.
TEST_P(Ruta, LaColaCupsRecibeLasCopias) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    tdm.ImpresoraDocumentos = cups.cola;
    tdm.ImpresoraImpresora1 = QStringLiteral("NoExisteEnCups");
    copias(4, {{1, "Documentos", 1}, {2, "Impresora 1", 2}});
    // A title of its own per run and backend lets the jobs be found in the queue without mistaking
    // others for them.
    const QString titulo = cups.tituloUnico(nombreMotor(GetParam()).toUtf8().constData());
    DocumentoDePrueba impreso(1, carta, titulo);
    const auto r = RutaDeImpresion(tdm).Imprimir(4, impreso, QStringLiteral("Factura"));
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    EXPECT_TRUE(mensajes.mostrados.empty());

    // Each copy row becomes one job, so two are awaited; the size is asserted before they are
    // indexed.
    const auto trabajos = cups.esperarTrabajos(titulo, 2);
    ASSERT_EQ(trabajos.size(), 2);
    const QString primero = cups.pdfCompletado(trabajos[0], 1);
    const QString segundo = cups.pdfCompletado(trabajos[1], 2);
    ASSERT_FALSE(primero.isEmpty());
    ASSERT_FALSE(segundo.isEmpty());
    EXPECT_EQ(paginasPdf(primero), 1);
    // The document has one page, so two copies make a job of two pages, and the second page shows
    // "Página 1" again.
    EXPECT_EQ(paginasPdf(segundo), 2);
    EXPECT_TRUE(textoPaginaPdf(segundo, 2).contains(QStringLiteral("Página 1")));
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(Ruta);
