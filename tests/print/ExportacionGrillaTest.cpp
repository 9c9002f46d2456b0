// Lists exported to .xlsx (read back from the workbook's XML) and to CSV, through the save
// dialog with its extension and replace rules.
#include "ExportacionGrilla.h"
#include "Herramientas.h"
#include "LibroLeido.h"
#include "MensajesDePrueba.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMap>
#include <QStandardItemModel>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Opened without text mode, so "\r\n" line ends reach the comparison as written. A file that does
// not open reads as empty text.
QString leer(const QString &ruta) {
    QFile f(ruta);
    f.open(QIODevice::ReadOnly);
    return QString::fromUtf8(f.readAll());
}

// GoogleTest builds a new fixture for each test, so the folder starts empty and is deleted
// afterwards. Whatever archivos() lists was left there by that test's own exports.
class Exportacion : public ::testing::Test {
protected:
    QTemporaryDir carpeta;
    QStandardItemModel modelo;
    // Four formats for six columns: Activo and Cantidad have none on purpose, to exercise the
    // columns that follow the type of their value.
    const QList<FormatoColumna> formatos{FormatoColumna::Texto, FormatoColumna::Texto, FormatoColumna::Dinero,
                                         FormatoColumna::Fecha};

    void SetUp() override {
        modelo.setHorizontalHeaderLabels({QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Monto"),
                                          QStringLiteral("Fecha"), QStringLiteral("Activo"),
                                          QStringLiteral("Cantidad")});
        // Leading zeros would be lost if the code became a number; the comma and the quotes in the
        // name force quoting in CSV and escaping in HTML. This row lands in row 2 of the sheet,
        // below the headers.
        agregarFila(
            {QStringLiteral("0012"), QStringLiteral("Ñandú, \"el\" grande"), 1234.5, QDate(2024, 3, 15), true, 3});
        // Dates as SQLite gives them (ISO text), an empty amount, a line break in a text.
        agregarFila({QStringLiteral("A-002"), QStringLiteral("Línea 1\nLínea 2"), QVariant(),
                     QStringLiteral("2024-12-01"), false, 2.5});
    }
    // Values go in as QVariant under the display role, so a double, a date or a boolean keeps its
    // type for the exporters instead of turning into text. An invalid QVariant stands for an empty
    // cell.
    void agregarFila(const QVariantList &valores) {
        QList<QStandardItem *> fila;
        for (const QVariant &v : valores) {
            // appendRow hands the items over to the model, which deletes them.
            auto *item = new QStandardItem;
            item->setData(v, Qt::DisplayRole);
            fila << item;
        }
        modelo.appendRow(fila);
    }
    QString ruta(const QString &nombre) const { return carpeta.filePath(nombre); }
    // Hidden files are listed too, so a temporary file left under a dotted name would show.
    // Folders are not listed. QDir sorts by name, which the comparisons with several files rely
    // on.
    QStringList archivos() const { return QDir(carpeta.path()).entryList(QDir::Files | QDir::Hidden); }
};

// Excel day numbers counted from 30 December 1899, which matches Excel from 1 March 1900 on
// because Excel also counts a 29 February 1900. 15 March 2024 gives 45366.
int serialExcel(QDate d) { return int(QDate(1899, 12, 30).daysTo(d)); }

} // namespace

TEST_F(Exportacion, ExcelConFormatosPorColumna) {
    const auto r = exportarXlsx(modelo, ruta(QStringLiteral("lista.xlsx")), formatos);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    const auto celdas = LibroLeido(ruta(QStringLiteral("lista.xlsx"))).celdas;

    // An absent reference yields a default cell with empty members, so a missing cell can only be
    // told from an empty one with contains(), as done for C3.
    const auto celda = [&](const char *ref) { return celdas.value(QLatin1String(ref)); };
    EXPECT_EQ(celda("A1").valor, QStringLiteral("Código"));
    EXPECT_EQ(celda("F1").valor, QStringLiteral("Cantidad"));
    // Texts stay texts, leading zeros included.
    EXPECT_EQ(celda("A2").tipo, QStringLiteral("s"));
    EXPECT_EQ(celda("A2").valor, QStringLiteral("0012"));
    EXPECT_EQ(celda("B2").valor, QStringLiteral("Ñandú, \"el\" grande"));
    EXPECT_EQ(celda("B3").valor, QStringLiteral("Línea 1\nLínea 2"));
    // Money: a number with the money format.
    EXPECT_EQ(celda("C2").tipo, QString());
    // The stored number keeps its own decimals; the two decimals and the thousands separator come
    // from the cell format when it is shown.
    EXPECT_EQ(celda("C2").valor, QStringLiteral("1234.5"));
    EXPECT_EQ(celda("C2").formato, QStringLiteral("#,##0.00"));
    // An empty amount writes no cell at all, rather than a zero or an empty text.
    EXPECT_FALSE(celdas.contains(QStringLiteral("C3")));
    // Dates: day numbers with a date format, from a date or from ISO text.
    EXPECT_EQ(celda("D2").valor.toInt(), serialExcel(QDate(2024, 3, 15)));
    EXPECT_EQ(celda("D2").formato, QStringLiteral("dd/mm/yyyy"));
    // The model holds this date as the text "2024-12-01"; the Fecha format of the column is what
    // turns it into day number 45627.
    EXPECT_EQ(celda("D3").valor.toInt(), serialExcel(QDate(2024, 12, 1)));
    EXPECT_EQ(celda("D3").formato, QStringLiteral("dd/mm/yyyy"));
    // Columns without a format follow the value.
    EXPECT_EQ(celda("E2").tipo, QStringLiteral("b"));
    EXPECT_EQ(celda("E2").valor, QStringLiteral("1"));
    EXPECT_EQ(celda("F3").valor, QStringLiteral("2.5"));
    EXPECT_EQ(celda("F3").formato, QStringLiteral("General"));

    // The finished workbook is the sole file in the folder, so no temporary file stays behind
    // after a successful export.
    EXPECT_EQ(archivos(), QStringList{QStringLiteral("lista.xlsx")});
}

TEST_F(Exportacion, CsvSegunRfc4180) {
    const auto r = exportarCsv(modelo, ruta(QStringLiteral("lista.csv")), formatos);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    // Records end in "\r\n", while the line break inside a field stays "\n" within its quotes.
    // Quotes are doubled, and just the fields holding a comma, a quote or a line break are quoted.
    // Amounts get two decimals without thousands separators, dates are ISO, booleans are 1 or 0,
    // and the empty amount leaves nothing between its commas.
    EXPECT_EQ(leer(ruta(QStringLiteral("lista.csv"))),
              QStringLiteral("Código,Nombre,Monto,Fecha,Activo,Cantidad\r\n"
                             "0012,\"Ñandú, \"\"el\"\" grande\",1234.50,2024-03-15,1,3\r\n"
                             "A-002,\"Línea 1\nLínea 2\",,2024-12-01,0,2.5\r\n"));
}

TEST_F(Exportacion, HtmlEnUtf8ConElTextoEscapado) {
    // A third row full of markup characters: unescaped, its "</td><script>" would end the cell and
    // open an element. The amount also checks rounding to two decimals on a negative number with
    // two separators.
    agregarFila({QStringLiteral("<b>"), QStringLiteral("Ventas & \"Socios\" 'RD' </td><script>"), -1234567.891,
                 QVariant(), QVariant(), QVariant()});
    const auto r = exportarHtml(modelo, ruta(QStringLiteral("lista.html")), formatos);
    ASSERT_TRUE(r.ok) << r.mensaje.toStdString();
    QFile f(ruta(QStringLiteral("lista.html")));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    // The encoding is declared by the meta element, not by a byte order mark.
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    EXPECT_TRUE(bytes.contains("<meta charset=\"utf-8\">"));
    const QString html = QString::fromUtf8(bytes);
    const qsizetype desde = html.indexOf(QStringLiteral("<tr>")), hasta = html.indexOf(QStringLiteral("</tbody>"));
    // indexOf gives -1 when a mark is missing; stopping here keeps mid() from cutting out a
    // meaningless piece.
    ASSERT_TRUE(desde > 0 && hasta > desde) << html.toStdString();
    // The alignment attribute is removed first, so the comparison does not depend on which columns
    // are aligned right. Unlike the CSV, this output is for reading: separators in amounts,
    // dd/mm/yyyy dates, "Sí" and "No" for booleans, and <br> for a line break.
    EXPECT_EQ(html.mid(desde, hasta - desde).remove(QStringLiteral(" align=\"right\"")),
              QStringLiteral("<tr><th>Código</th><th>Nombre</th><th>Monto</th><th>Fecha</th><th>Activo</th>"
                             "<th>Cantidad</th></tr>\n</thead>\n<tbody>\n"
                             "<tr><td>0012</td><td>Ñandú, &quot;el&quot; grande</td><td>1,234.50</td>"
                             "<td>15/03/2024</td><td>Sí</td><td>3</td></tr>\n"
                             "<tr><td>A-002</td><td>Línea 1<br>Línea 2</td><td></td><td>01/12/2024</td><td>No</td>"
                             "<td>2.5</td></tr>\n"
                             "<tr><td>&lt;b&gt;</td><td>Ventas &amp; &quot;Socios&quot; &#39;RD&#39; "
                             "&lt;/td&gt;&lt;script&gt;</td><td>-1,234,567.89</td><td></td><td></td><td></td></tr>\n"));
    EXPECT_EQ(archivos(), QStringList{QStringLiteral("lista.html")});
}

TEST_F(Exportacion, FallosSinArchivosAMedias) {
    // The destination is a folder: the finished workbook cannot take its place.
    QDir(carpeta.path()).mkdir(QStringLiteral("carpeta.xlsx"));
    auto r = exportarXlsx(modelo, ruta(QStringLiteral("carpeta.xlsx")), formatos);
    EXPECT_FALSE(r.ok);
    // Just the start is compared, since the reason after the colon is not fixed by this test.
    EXPECT_TRUE(r.mensaje.startsWith(
        QStringLiteral("No se pudo escribir el archivo \"%1\": ").arg(ruta(QStringLiteral("carpeta.xlsx")))))
        << r.mensaje.toStdString();

    // The parent folder "no" does not exist, and the export must fail rather than create it.
    const QString sinCarpeta = ruta(QStringLiteral("no/existe.csv"));
    r = exportarCsv(modelo, sinCarpeta);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.mensaje.startsWith(QStringLiteral("No se pudo escribir el archivo \"%1\": ").arg(sinCarpeta)));
    r = exportarXlsx(modelo, ruta(QStringLiteral("no/existe.xlsx")));
    EXPECT_FALSE(r.ok);
    // The folder "carpeta.xlsx" is still there but is not counted, because archivos() lists files
    // only.
    EXPECT_TRUE(archivos().isEmpty());
}

TEST(ExtensionDeExportacion, SeAgregaSoloCuandoFalta) {
    // The comparison ignores case, and a different ending is kept and added to, not replaced:
    // "lista.csv" saved as .xlsx becomes "lista.csv.xlsx". A dot in the name does not count as an
    // extension, so "ventas.2024" still gets ".csv".
    const struct {
        const char *nombre, *extension, *esperado;
    } casos[] = {
        {"lista", ".xlsx", "lista.xlsx"},           {"lista.xlsx", ".xlsx", "lista.xlsx"},
        {"LISTA.XLSX", ".xlsx", "LISTA.XLSX"},      {"lista.csv", ".xlsx", "lista.csv.xlsx"},
        {"ventas.2024", ".csv", "ventas.2024.csv"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(rutaConExtension(QLatin1String(c.nombre), QLatin1String(c.extension)), QLatin1String(c.esperado))
            << c.nombre;
}

TEST_F(Exportacion, DialogoGuardarConTipoYReemplazo) {
    MensajesDePrueba mensajes;
    QString nombre, filtro;
    // Stands in for the user at the save dialog. It captures nombre and filtro by reference, so
    // each step below sets both before it calls exportarConDialogo.
    mensajes.alEjecutar = [&](QDialog &d) {
        // A cast to a reference throws std::bad_cast if some other kind of dialog arrives, which
        // fails the test.
        auto &dialogo = dynamic_cast<QFileDialog &>(d);
        EXPECT_EQ(dialogo.acceptMode(), QFileDialog::AcceptSave);
        EXPECT_EQ(dialogo.nameFilters(),
                  (QStringList{QStringLiteral("Microsoft Excel (*.xlsx)"), QStringLiteral("CSV (*.csv)"),
                               QStringLiteral("Página web HTML (*.html)")}));
        dialogo.selectNameFilter(filtro);
        dialogo.selectFile(nombre);
        return int(QDialog::Accepted);
    };

    // The name has no extension; the chosen filter supplies it and decides the format, giving
    // "clientes.csv".
    nombre = ruta(QStringLiteral("clientes"));
    filtro = QStringLiteral("CSV (*.csv)");
    ASSERT_TRUE(exportarConDialogo(modelo, formatos, nullptr).ok);
    EXPECT_TRUE(leer(ruta(QStringLiteral("clientes.csv"))).startsWith(QStringLiteral("Código,")));

    nombre = ruta(QStringLiteral("clientes.xlsx"));
    filtro = QStringLiteral("Microsoft Excel (*.xlsx)");
    ASSERT_TRUE(exportarConDialogo(modelo, formatos, nullptr).ok);
    EXPECT_EQ(archivos(), (QStringList{QStringLiteral("clientes.csv"), QStringLiteral("clientes.xlsx")}));
    // Neither file existed before its export, so no question may have been asked so far.
    EXPECT_TRUE(mensajes.mostrados.empty());

    // The file exists: asked before replacing; No leaves it as it was.
    modelo.setItem(0, 0, new QStandardItem(QStringLiteral("cambiado")));
    // Typed without extension again: the check for an existing file has to look at the completed
    // name, "clientes.csv", as the question below shows.
    nombre = ruta(QStringLiteral("clientes"));
    filtro = QStringLiteral("CSV (*.csv)");
    const auto r = exportarConDialogo(modelo, formatos, nullptr);
    EXPECT_TRUE(r.cancelado);
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("El archivo \"%1\" ya existe.\n¿Desea reemplazarlo?")
                                                 .arg(ruta(QStringLiteral("clientes.csv")))});
    EXPECT_FALSE(leer(ruta(QStringLiteral("clientes.csv"))).contains(QStringLiteral("cambiado")));

    // One Yes is queued for the replace question; the same export, cancelled a moment ago, now
    // overwrites the file with the changed row.
    mensajes.respuestas.push_back(QMessageBox::Yes);
    EXPECT_TRUE(exportarConDialogo(modelo, formatos, nullptr).ok);
    EXPECT_TRUE(leer(ruta(QStringLiteral("clientes.csv"))).contains(QStringLiteral("cambiado")));

    // Closing the dialog writes nothing.
    mensajes.alEjecutar = nullptr;
    EXPECT_TRUE(exportarConDialogo(modelo, formatos, nullptr).cancelado);
}
