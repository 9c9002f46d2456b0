/*
 * Checks that a report layout survives being saved and loaded, and that a file which cannot be
 * used leads to the built-in layout plus a message saying why. disenoCompleto builds a layout with
 * many kinds of element, which guardarDiseno or escribirDiseno turns into file content and
 * cargarDiseno reads back against the known fields in Campos. Two layouts are compared both as
 * values and by the page text that paginas gets from rendering them over the same rows.
 */
#include "ArchivoDiseno.h"
#include "BaseDePrueba.h"
#include "ConstructorDiseno.h"
#include "Informe.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

// Every kind of element and band, as a built-in layout would have them.
Diseno disenoCompleto() {
    // The order of the chain matters: de("Sucursal") belongs to the field just before it, as the
    // error text for Almacen.SucursalNombre further down shows. The damage cases look for pieces
    // of this layout in its saved form, such as the field Monto, the group Moneda and the height
    // 6, so a change here can leave them with nothing to replace.
    return ConstructorDiseno("Factura")
        .horizontal()
        .margenes(5, 6, 7, 8)
        .titulo(8)
        .etiqueta("FACTURA", {80, 0, 60, 7})
        .fuente("Arial", 14)
        .negrita()
        .centro()
        .encabezado(20)
        .campo("SucursalNombre", {0, 0, 80, 5})
        .de("Sucursal")
        .cursiva()
        .color(0xFFC00000)
        .imagenDeCampo("Logo", {180, 0, 20, 15})
        .de("Sucursal")
        .etiqueta("", {0, 6, 80, 5})
        .nombre("pplblFiltro")
        .linea({0, 19, 260, 0})
        .grosor(0.5)
        .grupo("Moneda", "IdMoneda")
        .paginaNueva()
        .reimprimirEncabezado()
        .mantenerJunto()
        .encabezadoGrupo(6)
        .campo("IdMoneda", {0, 0, 20, 5})
        .detalle(6)
        .campo("Fecha", {0, 0, 25, 5})
        .formato("dd/mm/yyyy")
        .campo("Monto", {30, 0, 30, 5})
        .formato("#,0.00;-#,0.00")
        .derecha()
        .casilla("Activo", {65, 0, 4, 4})
        .codigoBarras("Codigo", {75, 0, 40, 5})
        .variable("Saldo", {120, 0, 30, 5})
        .formato("#,##0.00")
        .memo("Nota", {155, 0, 100, 5})
        .pieGrupo(6)
        .suma("Monto", {30, 0, 30, 5}, "Moneda")
        .formato("#,0.00;-#,0.00")
        .derecha()
        .cuenta({70, 0, 20, 5}, "Moneda")
        .caja({0, 0, 100, 6})
        .resumen(6)
        .suma("Monto", {30, 0, 30, 5})
        .formato("#,0.00;-#,0.00")
        .pie(6)
        .sistema(ValorSistema::FechaHora, {0, 0, 60, 5})
        .formato("dd/mm/yyyy h:nn AM/PM")
        .sistema(ValorSistema::PaginaDeTotal, {200, 0, 50, 5})
        .derecha()
        .construir();
}

// The empty key holds the fields of the main data, other keys those of the data sets added by
// name. Saldo is not listed because it is a calculated variable, and loading the layout must
// accept it all the same.
const CamposDatos Campos{{"", {"IdMoneda", "Fecha", "Monto", "Activo", "Codigo", "Nota"}},
                         {"Sucursal", {"SucursalNombre", "Logo"}}};

QStringList paginas(const Diseno &d) {
    FilasEnMemoria filas(Campos.value(""));
    // Rows 0 to 69 are RD and 70 to 119 are US, so the group changes once, well into the report.
    // Amounts are negative, as -3.75 for row 3, to use the second half of the number format. Every
    // tenth row has a long note that has to wrap; arg fills in all eight copies of its %1.
    for (int i = 0; i < 120; ++i)
        filas.agregar({i < 70 ? "RD" : "US", QDate(2026, 3, 1 + i % 28), -i * 1.25, i % 2, QStringLiteral("P%1").arg(i),
                       i % 10 ? QString() : QStringLiteral("Nota larga de la línea %1 ").repeated(8).arg(i)});
    FilasEnMemoria sucursal(Campos.value("Sucursal"), {{"Central", QVariant()}});
    Informe inf(d);
    inf.fijarPrincipal(filas);
    // The name must match the one the layout gives in de, or its branch fields would find no data.
    inf.agregarDatos("Sucursal", sucursal);
    inf.fijarTexto("pplblFiltro", "Filtro: todo");
    // Stands in for the program's own calculation: the variable simply shows the amount of the
    // current row.
    inf.registrarCalculo("Saldo", [](const ContextoCalculo &c) { return c.valor("Monto"); });
    // The footer prints date and time, so a fixed clock is needed for two renderings to give the
    // same text.
    inf.fijarFechaHora(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    auto doc = inf.paginar();
    QStringList r;
    for (int i = 0; i < doc->cantidadPaginas(); ++i)
        r << doc->textoPagina(i);
    return r;
}

// %1 takes the file path and %2 the reason; the damage cases compare the message as a whole, line
// breaks included.
const QString Aviso = QStringLiteral("No fue posible leer el diseño %1.\r\n%2\r\nSe usará el diseño incorporado.");

} // namespace

TEST(ArchivoDiseno, EscritoYLeidoDaElMismoDisenoYLasMismasPaginas) {
    const Diseno original = disenoCompleto();
    QTemporaryDir dir;
    const QString ruta = rutaDiseno(dir.path(), "SD", "fmFacturacion", "ppRTrans");
    // rutaDiseno only builds a path inside Documentos, so the test makes that folder before saving
    // there.
    ASSERT_TRUE(QDir(dir.path()).mkpath("Documentos"));
    ASSERT_TRUE(guardarDiseno(original, ruta));

    // The fallback is an empty layout, so a result equal to the original can only have come from
    // the file.
    const DisenoCargado c = cargarDiseno(ruta, Diseno{}, Campos);
    EXPECT_TRUE(c.delArchivo);
    EXPECT_EQ(c.mensaje, QString());
    EXPECT_EQ(c.diseno, original);
    const QStringList ps = paginas(original);
    // More than three pages make sure that the comparison also covers page breaks, repeated
    // headers and footers.
    EXPECT_GT(ps.size(), 3);
    EXPECT_EQ(paginas(c.diseno), ps);
}

TEST(ArchivoDiseno, RutaSegunSucursalVentanaEInforme) {
    EXPECT_EQ(rutaDiseno("/opt/velmar", "SD", "fmFacturacion", "ppRTrans"),
              QStringLiteral("/opt/velmar/Documentos/SD_fmFacturacion_ppRTrans.rtm"));
    // A slash at the end of the folder is not doubled, and the last argument picks the separate
    // layout used for e-mail.
    EXPECT_EQ(rutaDiseno("/opt/velmar/", "SD", "fmFacturacion", "ppRTrans", true),
              QStringLiteral("/opt/velmar/Documentos/SD_fmFacturacion_ppRTrans_eMail.rtm"));
    // A short name is a name, never a way out of the folder.
    EXPECT_EQ(rutaDiseno("/opt/velmar", "../x", "fmRLog", "ppRRep"),
              QStringLiteral("/opt/velmar/Documentos/.._x_fmRLog_ppRRep.rtm"));
}

TEST(ArchivoDiseno, ArchivoInutilizableDaElMensajeYElDisenoIncorporado) {
    const Diseno incorporado = disenoCompleto();
    QByteArray valido = escribirDiseno(incorporado);
    // replace works in place, so it is applied to a copy and valido stays intact for the next
    // case. It changes every match, not just the first.
    auto cambiar = [&](const char *de, const char *a) { return QByteArray(valido).replace(de, a); };
    // Each case pairs a file content with the exact reason expected. An unknown field of the main
    // data is named alone, as Importe, while one from another data set carries its name in front,
    // as Almacen.SucursalNombre.
    struct Caso {
        const char *nombre;
        QByteArray contenido; // empty: a folder in the file's place
        QString razon;
    } casos[] = {
        {"ilegible", {}, "No se puede abrir el archivo."},
        {"basura", "\x89PNG\r\n\x1a\n\0\0garbage", "El archivo no es un diseño de Velmar."},
        {"otro JSON", R"({"a": 1})", "El archivo no es un diseño de Velmar."},
        {"version futura", cambiar("\"version\": 1", "\"version\": 7"),
         "El diseño es de una versión más reciente (7) que la que este programa lee (1)."},
        {"version anterior", cambiar("\"version\": 1", "\"version\": 0"),
         "El diseño es de una versión anterior (0) que este programa ya no lee."},
        {"campo inexistente", cambiar("\"campo\": \"Monto\"", "\"campo\": \"Importe\""),
         "El diseño usa el campo \"Importe\", que no existe en los datos."},
        {"datos inexistentes", cambiar("\"datos\": \"Sucursal\"", "\"datos\": \"Almacen\""),
         "El diseño usa el campo \"Almacen.SucursalNombre\", que no existe en los datos."},
        {"tipo desconocido", cambiar("\"tipo\": \"memo\"", "\"tipo\": \"grafico\""),
         "El diseño está dañado: \"tipo\" no admite el valor \"grafico\"."},
        {"medida negativa", cambiar("\"alto\": 6,", "\"alto\": -6,"),
         "El diseño está dañado: \"alto\" no es una medida válida."},
        {"grupo inexistente", cambiar("\"reinicio\": \"Moneda\"", "\"reinicio\": \"Cliente\""),
         "El diseño está dañado: el grupo \"Cliente\" no existe."},
        {"cortado", valido.left(valido.size() / 2), "El archivo no es un diseño de Velmar."},
    };
    QTemporaryDir dir;
    for (const Caso &c : casos) {
        const QString ruta = dir.filePath(QString::fromUtf8(c.nombre) + ".rtm");
        if (c.contenido.isEmpty()) {
            // A folder at the file's path exists but cannot be opened for reading, which tells
            // this case apart from a missing file.
            ASSERT_TRUE(QDir().mkpath(ruta));
        } else {
            // If the saved form changes and a searched piece is no longer found, cambiar returns
            // the valid layout untouched; this stops the case before it tests nothing.
            ASSERT_NE(c.contenido, valido) << c.nombre;
            // f closes at the end of this block, so the content is on disk before cargarDiseno
            // reads it.
            QFile f(ruta);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            f.write(c.contenido);
        }
        const DisenoCargado r = cargarDiseno(ruta, incorporado, Campos);
        // Both values go into one arg call, so a percent sign in the path cannot be taken for the
        // place of the reason.
        EXPECT_EQ(r.mensaje, Aviso.arg(ruta, c.razon)) << c.nombre;
        EXPECT_FALSE(r.delArchivo) << c.nombre;
        EXPECT_EQ(r.diseno, incorporado) << c.nombre;
    }
}

TEST(ArchivoDiseno, SinArchivoElIncorporadoSinMensaje) {
    QTemporaryDir dir;
    // A missing file is the normal state of an installation without its own layouts, so it gives
    // the built-in one in silence, unlike a file that exists but cannot be read.
    const DisenoCargado r = cargarDiseno(dir.filePath("no.rtm"), disenoCompleto(), Campos);
    EXPECT_EQ(r.mensaje, QString());
    EXPECT_FALSE(r.delArchivo);
    EXPECT_EQ(r.diseno, disenoCompleto());
}
