// A saved document prints with the branch's layout file of its window and report, else with the
// built-in layout, through the printer routing; the designer buttons open that file for editing.
#include "ImpresionDocumento.h"
#include "ArchivoDiseno.h"
#include "ColaCups.h"
#include "ConDataModule.h"
#include "ConjuntoDatos.h"
#include "ConstructorDiseno.h"
#include "MensajesDePrueba.h"
#include "MisFavoritos.h"
#include "RutaDeImpresion.h"
#include "TfmDatos.h"
#include "TfmDatosDlg.h"
#include "TfmDatosR.h"
#include "TfmDatosTrn.h"
#include "TfmDlgMisFavoritos.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QUrl>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Builds a layout that differs between tests only in its title, so the title found in a page's
// text tells which layout was used. SucursalNombre is read from the Sucursal source instead of the
// detail rows, and the Total format turns 125.5 into "125.50".
Diseno diseno(const char *titulo) {
    return ConstructorDiseno("Factura")
        .encabezado(12)
        .etiqueta(QString::fromUtf8(titulo), {0, 0, 80, 5})
        .campo("SucursalNombre", {100, 0, 80, 5})
        .de("Sucursal")
        .detalle(5)
        .campo("ProductoNombre", {0, 0, 80, 5})
        .campo("Total", {100, 0, 40, 5})
        .formato("#,0.00")
        .construir();
}

// Stands in for the preview and the printer by keeping the text of the document's first page, so a
// test can compare layouts without any device.
class PaginasGrabadas : public SalidaDeImpresion {
public:
    QStringList textos;
    void vistaPreliminar(const DocumentoImpreso &d, const QString &) override {
        // The cast is to a reference, so a document that is not paginated throws std::bad_cast and
        // fails the test instead of recording nothing.
        textos << dynamic_cast<const DocumentoPaginado &>(d).textoPagina(0);
    }
    ResultadoSalida imprimir(const DocumentoImpreso &d, const QString &, int) override {
        // Printing records through the same path as previewing, so the assertions hold whichever
        // of the two the routing picks.
        vistaPreliminar(d, {});
        return ResultadoSalida::exito();
    }
};

class ImpresionDocumento_ : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        // A skip or fatal failure in the base SetUp only returns from that function. Without this
        // check the lines below would go on to use a data module that may not be ready.
        if (IsSkipped() || HasFatalFailure()) return;
        // This code is the first part of the layout file names the tests write, as in
        // SD_fmFacturacion_ppRTrans.rtm.
        tdm.Sesion.SucursalNC = QStringLiteral("SD");
        tdm.Sesion.IdRol = 1;
        vm().ejecutar(QStringLiteral("UPDATE Sucursales SET SucursalNombre = 'Casa Matriz' WHERE IdSucursal = 1"));
        // QFile does not create missing folders, so Documentos has to exist before archivo() can
        // write into it.
        ASSERT_TRUE(QDir(programa.path()).mkpath(QStringLiteral("Documentos")));
    }
    void TearDown() override {
        // The opener is a static hook shared by the whole process. The designer test replaces it
        // with a lambda holding references to its own locals, so it must be put back before
        // another test can call it.
        Disenadores::abrirArchivo = abrirOriginal;
        ConDataModule::TearDown();
    }
    // Writes or replaces a layout file; WriteOnly truncates, so a second call with the same name
    // leaves only the new text. The file is closed when f goes out of scope, before the caller
    // prints. A failed ASSERT here ends only this helper, not the test that called it.
    void archivo(const QString &nombre, const QByteArray &texto) {
        QFile f(QDir(programa.path()).filePath(QStringLiteral("Documentos/") + nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(texto);
    }
    // The window and report names given here are the ones that make up the layout file name. The
    // rows are passed by pointer to the fixture's member, so the result must not outlive the
    // fixture. The 4 is also the IdDocumento of the routing row inserted by the CUPS test.
    DocumentoAImprimir documento(const QString &titulo = QStringLiteral("Factura 15")) {
        return {QStringLiteral("fmFacturacion"),
                QStringLiteral("ppRTrans"),
                diseno("FACTURA INCORPORADA"),
                &lineas,
                {},
                4,
                titulo,
                std::nullopt,
                {}};
    }
    FilasEnMemoria lineas{{QStringLiteral("ProductoNombre"), QStringLiteral("Total")},
                          {{QStringLiteral("Arroz"), 125.5}, {QStringLiteral("Habichuelas"), 30}}};
    MensajesDePrueba mensajes;
    // Initialised when the fixture is constructed, before a test body can replace the hook, so it
    // holds the opener that TearDown restores.
    std::function<bool(const QUrl &)> abrirOriginal = Disenadores::abrirArchivo;
};
VELMAR_EN_AMBOS_MOTORES(ImpresionDocumento_);

// Builds the window the way a document window does: its name names its layout files.
class Factura : public TfmDatosTrn {
public:
    explicit Factura(TDM &tdm) : TfmDatosTrn(tdm) {
        setObjectName(QStringLiteral("fmFacturacion"));
        // The tests create this window on the stack, so Qt must not delete it when it closes.
        setAttribute(Qt::WA_DeleteOnClose, false);
    }
};

} // namespace

// Prints the same document with no file, with a good file and with a damaged one. The e-mail page
// is added by hand between the last two, so the recorded texts are in order: built-in, branch,
// e-mail, built-in again.
TEST_P(ImpresionDocumento_, ElArchivoDeLaSucursalReemplazaAlIncorporadoYUnoDanadoSeAvisa) {
    PaginasGrabadas salida;
    ImpresionDocumento impresion(tdm, &salida);
    ASSERT_TRUE(impresion.Imprimir(documento()));
    archivo(QStringLiteral("SD_fmFacturacion_ppRTrans.rtm"), escribirDiseno(diseno("FACTURA DE LA SUCURSAL")));
    archivo(QStringLiteral("SD_fmFacturacion_ppRTrans_eMail.rtm"), escribirDiseno(diseno("FACTURA POR CORREO")));
    ASSERT_TRUE(impresion.Imprimir(documento()));
    // The true argument selects the file with the _eMail suffix, even though the plain branch file
    // exists too.
    salida.textos << impresion.paginar(documento(), true)->textoPagina(0);
    // Overwrites the good branch file with text that cannot be parsed. The next print must still
    // succeed, falling back to the built-in layout.
    archivo(QStringLiteral("SD_fmFacturacion_ppRTrans.rtm"), "{no es un diseño");
    ASSERT_TRUE(impresion.Imprimir(documento()));

    ASSERT_EQ(salida.textos.size(), 4);
    EXPECT_TRUE(salida.textos[0].contains(QStringLiteral("FACTURA INCORPORADA")));
    EXPECT_TRUE(salida.textos[0].contains(QStringLiteral("Casa Matriz")));
    EXPECT_TRUE(salida.textos[0].contains(QStringLiteral("Habichuelas")));
    EXPECT_TRUE(salida.textos[0].contains(QStringLiteral("125.50")));
    EXPECT_TRUE(salida.textos[1].contains(QStringLiteral("FACTURA DE LA SUCURSAL")));
    EXPECT_TRUE(salida.textos[2].contains(QStringLiteral("FACTURA POR CORREO")));
    EXPECT_TRUE(salida.textos[3].contains(QStringLiteral("FACTURA INCORPORADA")));
    // Only the damaged file produces a warning. The first print, which found no file at all, used
    // the built-in layout silently.
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(mensajes.mostrados[0].tipo, TipoMensaje::Advertencia);
    EXPECT_TRUE(mensajes.mostrados[0].texto.startsWith(QStringLiteral("No fue posible leer el diseño ")));
    EXPECT_TRUE(mensajes.mostrados[0].texto.endsWith(QStringLiteral("Se usará el diseño incorporado.")));
}

// The document still carries the window name fmFacturacion, yet the file picked up is
// SD_fmRVentas_ppRRep.rtm, so the report window's own object name decides which file is looked
// for.
TEST_P(ImpresionDocumento_, UnReporteUsaElArchivoDeLaSucursalSiLoHay) {
    TfmDatosR reporte(tdm);
    reporte.setAttribute(Qt::WA_DeleteOnClose, false);
    reporte.setObjectName(QStringLiteral("fmRVentas"));
    DocumentoAImprimir informe = documento();
    informe.informe = QStringLiteral("ppRRep");
    EXPECT_TRUE(reporte.paginar(informe)->textoPagina(0).contains(QStringLiteral("FACTURA INCORPORADA")));
    archivo(QStringLiteral("SD_fmRVentas_ppRRep.rtm"), escribirDiseno(diseno("VENTAS DE LA SUCURSAL")));
    EXPECT_TRUE(reporte.paginar(informe)->textoPagina(0).contains(QStringLiteral("VENTAS DE LA SUCURSAL")));
}

// The window's print goes out on the private CUPS queue with the branch's file.
TEST_P(ImpresionDocumento_, LaVentanaImprimeElDocumentoEnLaColaCups) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    tdm.ImpresoraDocumentos = cups.cola;
    // Routes one copy of document 4 to the printer 'Documentos', while ImpresoraDocumentos, set
    // just above, holds the test queue.
    vm().ejecutar(QStringLiteral("INSERT INTO DocumentosImpresiones (IdCompania, IdSucursal, IdImpresion, IdDocumento, "
                                 "CopiaNombre, Impresora, Cantidad) VALUES (1, 1, 1, 4, 'Original', 'Documentos', 1)"));
    archivo(QStringLiteral("SD_fmFacturacion_ppRTrans.rtm"), escribirDiseno(diseno("FACTURA DE LA SUCURSAL")));
    // The title is how the finished job is found again, so it has to be unique; the backend's name
    // also keeps the two runs of this test apart.
    const QString titulo = cups.tituloUnico(("factura " + nombreMotor(GetParam())).toUtf8().constData());
    Factura ventana(tdm);
    const auto r = ventana.ImprimirDocumento(documento(titulo));
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    const QString pdf = cups.pdfCompletado(titulo, 1);
    ASSERT_FALSE(pdf.isEmpty());
    const QString texto = textoPaginaPdf(pdf, 1);
    EXPECT_TRUE(texto.contains(QStringLiteral("FACTURA DE LA SUCURSAL")));
    EXPECT_TRUE(texto.contains(QStringLiteral("Habichuelas")));
    EXPECT_TRUE(mensajes.mostrados.empty());
}

TEST_P(ImpresionDocumento_, ElDisenadorAbreElArchivoDeLaSucursalOSeNiegaSinDerecho) {
    QList<QUrl> abiertos;
    bool abre = true;
    // Replaces the desktop's opener: it records each URL and answers with the current value of
    // abre, which the test later flips to simulate a desktop without a suitable program.
    Disenadores::abrirArchivo = [&](const QUrl &url) {
        abiertos << url;
        return abre;
    };
    Factura ventana(tdm);
    EXPECT_FALSE(ventana.dxDesigner->isEnabled()); // no report linked: no dead button
    ventana.VincularDisenador(1, {QStringLiteral("ppRTrans"), [] { return diseno("FACTURA INCORPORADA"); }});
    ASSERT_TRUE(ventana.dxDesigner->isEnabled());
    const QString ruta = QDir(programa.path()).filePath(QStringLiteral("Documentos/SD_fmFacturacion_ppRTrans.rtm"));
    QFile::remove(ruta);
    // rmdir removes only an empty folder, so the file goes first. With both gone, the click below
    // has to recreate the folder as well as the file.
    QDir(programa.path()).rmdir(QStringLiteral("Documentos"));

    ventana.dxDesigner->trigger();
    ASSERT_EQ(abiertos, QList<QUrl>{QUrl::fromLocalFile(ruta)});
    QFile creado(ruta);
    ASSERT_TRUE(creado.open(QIODevice::ReadOnly));
    EXPECT_EQ(leerDiseno(creado.readAll()), diseno("FACTURA INCORPORADA"));
    // The same QFile is opened again further down, and open() fails on a file that is already
    // open.
    creado.close();

    // An edited file stays as it is; a desktop without a program for it is told so.
    archivo(QStringLiteral("SD_fmFacturacion_ppRTrans.rtm"), escribirDiseno(diseno("EDITADA")));
    abre = false;
    ventana.dxDesigner->trigger();
    ASSERT_TRUE(creado.open(QIODevice::ReadOnly));
    EXPECT_EQ(leerDiseno(creado.readAll()), diseno("EDITADA"));
    ASSERT_EQ(mensajes.mostrados.size(), 1u);
    EXPECT_EQ(
        mensajes.mostrados[0].texto,
        QStringLiteral("No es posible diseñar en este equipo: no hay un programa para abrir el diseño %1.").arg(ruta));

    // Without "Sucursales" in the role, the report base refuses too.
    QString sistema = vm().valor(QStringLiteral("SELECT pSistema FROM Roles WHERE IdRol = 1")).toString();
    // The fourth character of pSistema, index 3, holds the "Sucursales" right; the rest of the
    // role's string is kept as it was.
    sistema[3] = u'0';
    vm().ejecutar(QStringLiteral("UPDATE Roles SET pSistema = :s WHERE IdRol = 1"), {{"s", sistema}});
    abiertos.clear();
    TfmDatosR reporte(tdm);
    reporte.setAttribute(Qt::WA_DeleteOnClose, false);
    // Links only the fourth button, so the first one stays disabled while dxDesigner4 can still be
    // triggered and refused.
    reporte.VincularDisenador(4, {QStringLiteral("ppRRep4"), [] { return diseno("REPORTE"); }});
    EXPECT_FALSE(reporte.dxDesigner->isEnabled());
    reporte.dxDesigner4->trigger();
    // This window was linked while the role still had the right, so its refusal shows that the
    // right is checked on the click and not only when linking.
    ventana.dxDesigner->trigger();
    EXPECT_TRUE(abiertos.isEmpty());
    // mid(1) skips the earlier message about the missing program, leaving one refusal per click.
    EXPECT_EQ(mensajes.textos().mid(1),
              (QStringList{QStringLiteral("Acceso negado."), QStringLiteral("Acceso negado.")}));
}

TEST_P(ImpresionDocumento_, MisFavoritosMarcaLaVentanaEnSuGrupo) {
    tdm.Sesion.Usuario = QStringLiteral("ana");
    // Answers the favourites dialog by pressing its save button. The static_cast is unchecked, so
    // no other kind of dialog may be opened while this handler is set.
    mensajes.alEjecutar = [](QDialog &d) {
        static_cast<TfmDlgMisFavoritos &>(d).btGrabar->click();
        return d.result();
    };
    Factura factura(tdm);
    factura.setWindowTitle(QStringLiteral("Facturación"));
    factura.dxMisFavoritos->setProperty("Tag", 4);
    factura.dxMisFavoritos->trigger();
    TfmDatosR reporte(tdm);
    reporte.setAttribute(Qt::WA_DeleteOnClose, false);
    reporte.setWindowTitle(QStringLiteral("Ventas por Vendedor"));
    reporte.dxMisFavoritos->setProperty("Tag", 1102);
    reporte.dxMisFavoritos->trigger();
    TfmDatos maestro(tdm);
    maestro.setAttribute(Qt::WA_DeleteOnClose, false);
    // The expected description of a master window comes from Titulo, whereas the other two windows
    // are given a window title.
    maestro.Titulo = QStringLiteral("Clientes");
    TfmDatos::fijarTag(maestro.dxMisFavoritos, 101);
    maestro.dxMisFavoritos->trigger();
    QStringList entradas;
    for (const Favorito &f : MisFavoritos(vm()).leer(QStringLiteral("ana")))
        if (f.Tipo == QLatin1String("V")) entradas << f.IdPadre + u'|' + f.IdVentana + u'|' + f.Descripcion;
    // Sorting makes the comparison independent of the order in which the favourites are read. The
    // group in each entry follows the window's base class, and the number is its Tag.
    entradas.sort();
    EXPECT_EQ(entradas,
              (QStringList{QStringLiteral("Maestros|101|Clientes"), QStringLiteral("Reportes|1102|Ventas por Vendedor"),
                           QStringLiteral("Transacciones|4|Facturación")}));
}

// The record dialog prints its own picture on the default printer (the private queue).
TEST(TfmDatosDlgImpresion, ImprimeLaImagenDelDialogo) {
    ColaCupsDePrueba cups;
    if (!cups.disponible()) GTEST_SKIP() << ColaCupsDePrueba::sinCups;
    MensajesDePrueba mensajes;
    TDM tdm;
    ConjuntoDatos datos(nullptr, QStringLiteral("Reportes"), {Campo(QStringLiteral("Nombre"))});
    TfmDatosDlg d(tdm, datos);
    // The dialog's window title becomes the name of the print job, which is how the PDF is found
    // below.
    const QString titulo = cups.tituloUnico("dialogo");
    d.setWindowTitle(titulo);
    d.resize(400, 300);
    d.ebImprimirClick();
    EXPECT_TRUE(mensajes.mostrados.empty());
    const QString pdf = cups.pdfCompletado(titulo, 1);
    ASSERT_FALSE(pdf.isEmpty());
    EXPECT_EQ(paginasPdf(pdf), 1);
    // Something of the dialog is drawn: the page is not blank.
    const QImage pagina = imagenPaginaPdf(pdf, 1, 30);
    // Looks for one pixel clearly darker than white, with a grey value under 200 out of 255, and
    // leaves both loops as soon as it is found.
    bool dibujada = false;
    for (int y = 0; y < pagina.height() && !dibujada; ++y)
        for (int x = 0; x < pagina.width() && !dibujada; ++x)
            dibujada = qGray(pagina.pixel(x, y)) < 200;
    EXPECT_TRUE(dibujada);
}
