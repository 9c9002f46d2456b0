/*
 * Exercises the report engine by building small designs over rows in memory or a query, laying
 * them out and comparing the text of the pages, or their pixels where text says nothing. The local
 * paginar() does the layout in most cases and, for rows in memory, also checks that laying out on
 * demand gives the same pages. Other cases set up an Informe themselves because they need extra
 * data sets, calculations or the on-demand document. Barcode patterns and the drawing of texts are
 * tested directly, without a report.
 */
#include "Informe.h"
#include "BaseDePrueba.h"
#include "CodigoBarras.h"
#include "ConstructorDiseno.h"

#include <QBuffer>
#include <QPainter>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

QStringList paginas(const DocumentoPaginado &d) {
    QStringList r;
    for (int i = 0; i < d.cantidadPaginas(); ++i)
        r << d.textoPagina(i);
    return r;
}

// Laid out at once. Over rows in memory, the same report laid out as its pages are asked for, the
// last first, gives the same pages.
std::unique_ptr<DocumentoPaginado> paginar(const Diseno &d, FuenteDatos &datos) {
    Informe inf(d);
    inf.fijarPrincipal(datos);
    auto doc = inf.paginar();
    // The cast gives null for a query source, which is then laid out only once. Rows in memory can
    // be read again from the start for the second layout.
    if (dynamic_cast<FilasEnMemoria *>(&datos)) {
        const auto alVuelo = inf.paginarAlVuelo();
        EXPECT_EQ(alVuelo->cantidadPaginas(), doc->cantidadPaginas());
        // Counts down to page 0: with three pages it asks for 2, 1 and 0, so the last page is laid
        // out without the earlier ones having been asked for.
        for (int i = doc->cantidadPaginas(); i-- > 0;)
            EXPECT_EQ(alVuelo->textoPagina(i), doc->textoPagina(i)) << "página " << i + 1;
    }
    return doc;
}

const QString Dinero2 = QStringLiteral("#,0.00;-#,0.00");

} // namespace

// Eighty rows of RD fill one page and run on to a second; the three of US start a page of their
// own, which makes three.
TEST(Informe, GrupoPorMonedaConPaginaNuevaTotalizaCadaMonedaEnSusPaginas) {
    const Diseno d = ConstructorDiseno("Ventas")
                         .encabezado(10)
                         .etiqueta("VENTAS", {0, 0, 100, 5})
                         .grupo("Moneda", "IdMoneda")
                         .paginaNueva()
                         .reimprimirEncabezado()
                         .encabezadoGrupo(6)
                         .etiqueta("Moneda:", {0, 0, 20, 5})
                         .campo("IdMoneda", {20, 0, 20, 5})
                         .detalle(5)
                         .campo("IdMoneda", {0, 0, 20, 5})
                         .campo("Monto", {40, 0, 30, 5})
                         .formato(Dinero2)
                         .derecha()
                         .pieGrupo(6)
                         .etiqueta("Total", {0, 0, 20, 5})
                         .suma("Monto", {40, 0, 30, 5}, "Moneda")
                         .formato(Dinero2)
                         .derecha()
                         .pie(6)
                         .sistema(ValorSistema::PaginaDeTotal, {0, 0, 60, 5})
                         .construir();
    FilasEnMemoria filas({"IdMoneda", "Monto"});
    for (int i = 0; i < 80; ++i)
        filas.agregar({"RD", 10.25});
    // Amounts given as decimal text are added like numbers: three times -1.10 is -3.30, negative
    // sign kept.
    for (int i = 0; i < 3; ++i)
        filas.agregar({"US", QStringLiteral("-1.10")});
    const QStringList ps = paginas(*paginar(d, filas));

    ASSERT_EQ(ps.size(), 3);
    for (const QString &p : ps)
        EXPECT_NE(p.contains(QStringLiteral("RD")), p.contains(QStringLiteral("US"))) << p.toStdString();
    // The group's header is repeated at the top of the page it runs on to.
    EXPECT_TRUE(ps[1].startsWith(QStringLiteral("VENTAS\nMoneda: RD\nRD 10.25\n")));
    // The group goes on to page 2, so its total cannot be on page 1.
    EXPECT_FALSE(ps[0].contains(QStringLiteral("Total")));
    // 80 x 10.25 = 820.00, printed after the last row and right above the page footer.
    EXPECT_TRUE(ps[1].contains(QStringLiteral("Total 820.00\nPágina 2 de 3")));
    EXPECT_TRUE(ps[2].contains(QStringLiteral("Total -3.30\nPágina 3 de 3")));
}

TEST(Informe, SumaReiniciadaPorElGrupoExteriorAcumulaEntreGruposInteriores) {
    // The first group declared is the outer one. The same column is summed three ways: restarted
    // per client, restarted per currency, and never restarted. Hidden detail rows still count in
    // the sums.
    const Diseno d = ConstructorDiseno("Saldos")
                         .grupo("Moneda", "IdMoneda")
                         .grupo("Cliente", "IdCliente")
                         .pieGrupo(5)
                         .campo("IdCliente", {0, 0, 20, 5})
                         .suma("Monto", {20, 0, 30, 5}, "Cliente")
                         .formato(Dinero2)
                         .suma("Monto", {50, 0, 30, 5}, "Moneda")
                         .formato(Dinero2)
                         .cuenta({80, 0, 10, 5}, "Moneda")
                         .detalle(5)
                         .ocultarDetalle()
                         .resumen(5)
                         .suma("Monto", {50, 0, 30, 5})
                         .formato(Dinero2)
                         .construir();
    FilasEnMemoria filas({"IdMoneda", "IdCliente", "Monto"},
                         {{"RD", "A", 10}, {"RD", "A", 5}, {"RD", "B", 7}, {"US", "C", 2}});
    const QStringList ps = paginas(*paginar(d, filas));
    ASSERT_EQ(ps.size(), 1);
    // Client A adds 10 + 5 = 15; B adds 7, and the currency sum goes on to 22 over 3 rows. With US
    // the currency sum and the count start again at 2 and 1, while the summary keeps 24 for
    // everything.
    EXPECT_EQ(ps[0], QStringLiteral("A 15.00 15.00 2\nB 7.00 22.00 3\nC 2.00 2.00 1\n24.00"));
}

TEST(Informe, PaginaNDeMEnCadaPagina) {
    const Diseno d = ConstructorDiseno("Siete")
                         .grupo("G", "Clave")
                         .paginaNueva()
                         .detalle(5)
                         .campo("Clave", {0, 0, 20, 5})
                         .pie(5)
                         .sistema(ValorSistema::PaginaDeTotal, {0, 0, 60, 5})
                         .construir();
    // Seven different keys with a new page per group give seven pages. The total in the footer is
    // known only once the last group is laid out, yet page 1 must already show it.
    FilasEnMemoria filas({"Clave"});
    for (int i = 1; i <= 7; ++i)
        filas.agregar({i});
    const QStringList ps = paginas(*paginar(d, filas));
    ASSERT_EQ(ps.size(), 7);
    // One arg() call replaces both "%1" marks, the key and the page number.
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(ps[i], QStringLiteral("%1\nPágina %1 de 7").arg(i + 1));
}

TEST(Informe, GrupoMantenidoJuntoPasaEnteroALaPaginaSiguiente) {
    // Bands of 10 on a page 100 high without margins: ten fit. Group A takes seven (header, five
    // rows, footer) and B needs five, but three are left. Kept together, B moves whole to page 2;
    // otherwise its header and first two rows fill page 1.
    auto diseno = [](bool junto) {
        ConstructorDiseno c("Junto");
        c.papel(100, 100).margenes(0).grupo("Cliente", "IdCliente");
        // Called right after grupo(), since it applies to the group being defined.
        if (junto) c.mantenerJunto();
        return c.encabezadoGrupo(10)
            .campo("IdCliente", {0, 0, 20, 5})
            .detalle(10)
            .campo("Linea", {0, 0, 20, 5})
            .pieGrupo(10)
            .cuenta({0, 0, 20, 5}, "Cliente")
            .construir();
    };
    FilasEnMemoria filas({"IdCliente", "Linea"});
    for (int i = 0; i < 5; ++i)
        filas.agregar({"A", QStringLiteral("a%1").arg(i)});
    for (int i = 0; i < 3; ++i)
        filas.agregar({"B", QStringLiteral("b%1").arg(i)});

    const QStringList juntos = paginas(*paginar(diseno(true), filas));
    // Two pages, not three: a group that moves leaves no blank page behind.
    ASSERT_EQ(juntos.size(), 2);
    EXPECT_EQ(juntos[0], QStringLiteral("A\na0\na1\na2\na3\na4\n5"));
    EXPECT_EQ(juntos[1], QStringLiteral("B\nb0\nb1\nb2\n3"));
    // Without it the second group starts where the first ended.
    EXPECT_TRUE(paginas(*paginar(diseno(false), filas))[0].contains(QStringLiteral("B\nb0")));
}

TEST(Informe, AlVueloAbreConLaPrimeraPaginaYHaceLasDemasAlPedirlas) {
    // Also inside a group kept together that no page could hold.
    for (const bool grupo : {false, true}) {
        ConstructorDiseno c("Largo");
        c.papel(100, 100).margenes(0);
        // All 900 rows share one value of G, so the group is far taller than a page. Keeping it
        // together is impossible, and the pages must come out as they do without the group.
        if (grupo) c.grupo("Todo", "G").mantenerJunto();
        const Diseno d = c.detalle(10)
                             .campo("N", {0, 0, 20, 5})
                             .pie(10)
                             .sistema(ValorSistema::PaginaDeTotal, {0, 0, 60, 5})
                             .construir();
        FilasEnMemoria filas({"N", "G"});
        for (int i = 1; i <= 900; ++i)
            filas.agregar({i, 1});
        Informe inf(d);
        inf.fijarPrincipal(filas);
        const auto doc = inf.paginarAlVuelo();
        // Nine rows a page.
        const auto pagina = [](int n) {
            QStringList ls;
            for (int i = 9 * n - 8; i <= 9 * n; ++i)
                ls << QString::number(i);
            return (ls << QStringLiteral("Página %1 de 100").arg(n)).join(u'\n');
        };
        // The count must be right from the start although the pages do not exist yet, because "de
        // 100" is printed on the first one.
        ASSERT_EQ(doc->cantidadPaginas(), 100);
        // Few pages may be laid out at this point, which is what lets a long report open quickly.
        EXPECT_LE(doc->paginas().size(), 2u);
        EXPECT_EQ(doc->textoPagina(0), pagina(1));
        EXPECT_EQ(doc->textoPagina(49), pagina(50));
        // Asking for page 50 may lay out the pages up to it and one more, but not the rest.
        EXPECT_LE(doc->paginas().size(), 51u);
        EXPECT_EQ(doc->textoPagina(99), pagina(100));
        // Going back after the last page must still give the earlier page unchanged.
        EXPECT_EQ(doc->textoPagina(1), pagina(2));
        EXPECT_EQ(doc->cantidadPaginas(), 100);
    }
}

TEST(Informe, MemoMasLargoQueUnaPaginaSeParteSinPerderLineas) {
    const Diseno d = ConstructorDiseno("Notas")
                         .papel(100, 100)
                         .margenes(5)
                         .encabezado(5)
                         .etiqueta("NOTAS", {0, 0, 50, 5})
                         .detalle(10)
                         .campo("Numero", {0, 0, 10, 5})
                         .memo("Nota", {10, 0, 80, 5})
                         .construir();
    QStringList lineas;
    for (int i = 1; i <= 100; ++i)
        lineas << QStringLiteral("Línea %1").arg(i, 3, 10, QLatin1Char('0'));
    // The second row is there to show that the layout goes on correctly after a row that spans
    // several pages.
    FilasEnMemoria filas({"Numero", "Nota"}, {{1, lineas.join(u'\n')}, {2, "Fin"}});
    const QStringList ps = paginas(*paginar(d, filas));

    ASSERT_GE(ps.size(), 4);
    QStringList leidas;
    for (const QString &p : ps) {
        QStringList ls = p.split(u'\n');
        // The header is on each page and is taken off, so the remaining lines join into the memo
        // as it was before the page breaks.
        EXPECT_EQ(ls.takeFirst(), QStringLiteral("NOTAS"));
        leidas << ls;
    }
    // The first line of the memo shares the band's line with the number; the next row follows.
    EXPECT_EQ(leidas.takeFirst(), QStringLiteral("1 Línea 001"));
    EXPECT_EQ(leidas.takeLast(), QStringLiteral("2 Fin"));
    EXPECT_EQ(leidas, lineas.mid(1));
}

TEST(Informe, UnaPalabraMasAnchaQueElMemoSeParteSinPartirUnaLetra) {
    // Letters beyond U+FFFF are two UTF-16 units each: a cut between them would print half a letter,
    // also where a single letter is wider than the column.
    for (const double ancho : {12.0, 0.1}) {
        const Diseno d = ConstructorDiseno("Notas")
                             .papel(100, 100)
                             .margenes(5)
                             .detalle(10)
                             .memo("Nota", {0, 0, ancho, 5})
                             .construir();
        // The mixtures put the two-unit letters at different offsets, so that a cut counted in
        // UTF-16 units would fall inside some of them.
        for (const QString &palabra : {QStringLiteral("W𐐀").repeated(20), QStringLiteral("a🔩").repeated(20),
                                       QStringLiteral("🔩ab𐐨").repeated(15)}) {
            SCOPED_TRACE(QStringLiteral("%1 mm: %2").arg(ancho).arg(palabra).toStdString());
            FilasEnMemoria filas({"Nota"}, {{palabra}});
            const QStringList lineas = paginas(*paginar(d, filas)).join(u'\n').split(u'\n');
            // More than two lines proves the word was really split; otherwise the next check would
            // pass without testing anything.
            EXPECT_GT(lineas.size(), 2);
            // Joined without separators, the pieces must give the word back: nothing dropped, no
            // hyphen added and no letter replaced because it was halved.
            EXPECT_EQ(lineas.join(QString()), palabra);
        }
    }
}

TEST(Informe, ImagenesDeCampoYDeArchivoSeDibujanYSeComparten) {
    QTemporaryDir dir;
    QImage azul(16, 16, QImage::Format_RGB32);
    azul.fill(Qt::blue);
    const QString archivo = dir.filePath(QStringLiteral("sello.bmp"));
    ASSERT_TRUE(azul.save(archivo, "BMP"));
    QImage rojo(16, 16, QImage::Format_RGB32);
    rojo.fill(Qt::red);
    // The red picture travels as PNG bytes in a data field, the blue one as a BMP file, so both
    // sources and two formats are covered.
    QByteArray png;
    QBuffer b(&png);
    b.open(QIODevice::WriteOnly);
    rojo.save(&b, "PNG");

    const Diseno d = ConstructorDiseno("Logo")
                         .papel(100, 100)
                         .margenes(5)
                         .encabezado(25)
                         .imagenDeCampo("Logo", {0, 0, 20, 20})
                         .de("Sucursal")
                         .imagenDeArchivo(archivo, {30, 0, 20, 20})
                         .detalle(20)
                         .campo("N", {0, 0, 20, 5})
                         .construir();
    FilasEnMemoria sucursal({"Logo"}, {{png}});
    FilasEnMemoria filas({"N"});
    // Between margins there are 90 mm, less 25 of header: three rows of 20 mm per page, so six
    // rows make two pages and the header pictures are drawn twice.
    for (int i = 0; i < 6; ++i)
        filas.agregar({i});
    Informe inf(d);
    inf.fijarPrincipal(filas);
    inf.agregarDatos("Sucursal", sucursal);
    auto doc = inf.paginar();
    ASSERT_EQ(doc->cantidadPaginas(), 2);
    EXPECT_EQ(doc->imagenes().size(), 2u); // one picture each, however many pages

    QImage hoja(1000, 1000, QImage::Format_RGB32); // 0.1 mm per pixel
    hoja.fill(Qt::white);
    QPainter p(&hoja);
    // The second page is drawn, where the pictures come from the shared list and not from their
    // first use.
    doc->dibujar(1, p);
    p.end();
    // 15 mm from each edge, the centre of the red picture: 5 mm of margin plus half of its 20 mm.
    // The blue one starts 30 mm further right, with its centre at 45 mm.
    EXPECT_EQ(hoja.pixelColor(150, 150), QColor(Qt::red));
    EXPECT_EQ(hoja.pixelColor(450, 150), QColor(Qt::blue));
    // At 30 mm, between the red picture, which ends at 25, and the blue one, which starts at 35.
    EXPECT_EQ(hoja.pixelColor(300, 150), QColor(Qt::white));
}

TEST(Informe, TextosDelCodigoCalculosFechaYCasillas) {
    const Diseno d = ConstructorDiseno("Varios")
                         .titulo(5)
                         .etiqueta("", {0, 0, 100, 5})
                         .nombre("pplblFiltro")
                         .detalle(5)
                         .campo("Monto", {0, 0, 20, 5})
                         .variable("Doble", {20, 0, 20, 5})
                         .formato("#,0.00")
                         .casilla("Activo", {40, 0, 4, 4})
                         .campo("Nombre", {50, 0, 40, 5})
                         .de("Sucursal")
                         .resumen(5)
                         .sistema(ValorSistema::FechaHora, {0, 0, 60, 5})
                         .construir();
    FilasEnMemoria filas({"Monto", "Activo"}, {{3, 1}, {4, 0}});
    // Column "NOMBRE" answers to the field "Nombre", data set "sucursal" to "Sucursal", and
    // "monto" in the calculation to "Monto": names are matched without regard to case.
    FilasEnMemoria sucursal({"NOMBRE"}, {{"Central"}});
    Informe inf(d);
    inf.fijarPrincipal(filas);
    inf.agregarDatos("sucursal", sucursal);
    // Finds the label by the name given in the design and replaces its empty text.
    inf.fijarTexto("pplblFiltro", "Filtro: Desde 01/03/2026 hasta 05/03/2026");
    // Evaluated for each row and then formatted by the element: 3 gives "6.00" and 4 gives "8.00".
    inf.registrarCalculo("Doble", [](const ContextoCalculo &c) { return c.valor("monto").toInt() * 2; });
    // A fixed moment keeps the printed date and time from depending on the clock.
    inf.fijarFechaHora(QDateTime(QDate(2026, 3, 5), QTime(14, 7)));
    EXPECT_EQ(inf.paginar()->textoPagina(0),
              QStringLiteral("Filtro: Desde 01/03/2026 hasta 05/03/2026\n3 6.00 [X] Central\n4 8.00 [ ] Central\n"
                             "05/03/2026 2:07 PM"));
}

// No detail line is printed, but header and summary still are, with a count of 0 instead of a
// blank.
TEST(Informe, SinFilasUnaPaginaConEncabezadoYResumen) {
    const Diseno d = ConstructorDiseno("Vacio")
                         .encabezado(5)
                         .etiqueta("LISTA", {0, 0, 50, 5})
                         .detalle(5)
                         .campo("X", {0, 0, 20, 5})
                         .resumen(5)
                         .cuenta({0, 0, 20, 5})
                         .construir();
    FilasEnMemoria filas({"X"});
    const QStringList ps = paginas(*paginar(d, filas));
    EXPECT_EQ(ps, QStringList{QStringLiteral("LISTA\n0")});
}

TEST(CodigoBarras, PatronesCode39) {
    // Nine elements, bars and spaces in turn, n narrow and w wide. The asterisk is the start and
    // stop character of Code 39.
    EXPECT_EQ(patronCode39(u'*'), QStringLiteral("nwnnwnwnn"));
    EXPECT_EQ(patronCode39(u'a'), patronCode39(u'A'));
    // A character Code 39 cannot carry has an empty pattern.
    EXPECT_EQ(patronCode39(u'#'), QString());
    const QString todos = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ-. *$/+%");
    QSet<QString> distintos;
    for (QChar c : todos) {
        const QString p = patronCode39(c);
        EXPECT_EQ(p.size(), 9);
        EXPECT_EQ(p.count(u'w'), 3) << QString(c).toStdString();
        distintos.insert(p);
    }
    // Two characters sharing a pattern would leave the set smaller than the text.
    EXPECT_EQ(distintos.size(), todos.size());
    // Lower case is raised, and what cannot be encoded is dropped. The asterisk goes too, although
    // it has a pattern, because inside the data it would read as the end of the code.
    EXPECT_EQ(textoCode39(QStringLiteral("ab-1*é#")), QStringLiteral("AB-1"));
}

// Data read from a real query on each backend: PostgreSQL returns the column names in lower case
// and NUMERIC as text, SQLite a REAL; both print the same.
class InformeConConsulta : public pruebas::PruebaConBase {};

TEST_P(InformeConConsulta, CamposDeLaConsultaSinImportarMayusculas) {
    QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT 'RD' AS IdMoneda, 2.675 AS Monto UNION ALL "
                                               "SELECT 'RD', 1.5 UNION ALL SELECT 'US', 3"));
    FuenteConsulta datos(q);
    const Diseno d = ConstructorDiseno("Consulta")
                         .grupo("Moneda", "IdMoneda")
                         .detalle(5)
                         .campo("IdMoneda", {0, 0, 20, 5})
                         .campo("Monto", {20, 0, 20, 5})
                         .formato(Dinero2)
                         .pieGrupo(5)
                         .suma("Monto", {20, 0, 20, 5}, "Moneda")
                         .formato(Dinero2)
                         .construir();
    // 2.675 prints as 2.68, which a binary double would round down to 2.67, and the total 4.175
    // prints as 4.18 for the same reason.
    EXPECT_EQ(paginar(d, datos)->textoPagina(0), QStringLiteral("RD 2.68\nRD 1.50\n4.18\nUS 3.00\n3.00"));
}

VELMAR_EN_AMBOS_MOTORES(InformeConConsulta);

TEST(DocumentoPaginado, TextosDibujadosComoLosColocaQt) {
    // Kerned pairs, accents, figures, blanks inside and at the ends, and a character the font
    // lacks: every text must land where QPainter::drawText puts it on its own.
    const QStringList textos = {QStringLiteral("AVATAR Tasa Te To Yo"),
                                QStringLiteral("oficina flujo ffi"),
                                QStringLiteral("Página 2 de 2"),
                                QStringLiteral("-1,234,567.89"),
                                QStringLiteral("ÁÉÍÓÚ ñÑ üÜ ¿Qué? ¡Sí! Í"),
                                QStringLiteral("LT AV Wa P.O. \"x\" 'y'"),
                                QStringLiteral(" con blancos "),
                                QStringLiteral("Línea\tcon\ttabulador"),
                                QStringLiteral("中文 y ∑ € ©"),
                                QString()};
    // Ten texts in three fonts and three alignments make 90 lines, 7 mm apart; the last ends at
    // 630 mm, within the 650 of the page.
    DocumentoPaginado doc(QStringLiteral("Textos"), QSizeF(100, 650));
    doc.fuentes() = {fuenteCentesimas("Arial", 8, false, false), fuenteCentesimas("Arial", 14, true, false),
                     fuenteCentesimas("DejaVu Serif", 10, false, true)};
    Pagina pagina;
    int y = 20;
    for (const QString &t : textos)
        for (uint8_t fuente = 0; fuente < 3; ++fuente)
            for (uint8_t alineacion = 0; alineacion < 3; ++alineacion, y += 70) {
                const QByteArray utf8 = t.toUtf8();
                Registro r;
                // 0, 1 and 2 stand for left, centre and right, as the reference drawing below
                // reads them.
                r.banderas = alineacion;
                r.estilo = fuente;
                // Positions and sizes are in tenths of a millimetre, so this is 20 mm from the
                // left edge.
                r.x = 200;
                r.y = int16_t(y);
                r.ancho = 300;
                r.alto = 50;
                // Offset and length count UTF-8 bytes, not characters, and the offset is taken
                // before the text is appended.
                r.inicio = uint32_t(pagina.textos.size());
                r.largo = uint32_t(utf8.size());
                pagina.textos += utf8;
                pagina.registros.push_back(r);
            }
    doc.paginas().push_back(pagina);

    const auto hoja = [] {
        // 0.1 mm per pixel; one text per line, so no two overlap.
        QImage imagen(1000, 6500, QImage::Format_RGB32);
        imagen.fill(Qt::white);
        return imagen;
    };
    QImage dibujada = hoja(), esperada = hoja();
    {
        // The inner block ends the painter before the image is read.
        QPainter p(&dibujada);
        doc.dibujar(0, p);
    }
    QPainter p(&esperada);
    for (const Registro &r : pagina.registros) {
        const int alineacion = r.banderas == 1 ? Qt::AlignHCenter : r.banderas == 2 ? Qt::AlignRight : Qt::AlignLeft;
        p.save();
        p.translate(r.x, r.y);
        // The fonts are sized in hundredths of a millimetre and the records in tenths, so the
        // scale shrinks by ten and the rectangle below grows by ten.
        p.scale(0.1, 0.1);
        p.setFont(doc.fuentes()[r.estilo]);
        // Texts wider than their 30 mm run over the edge instead of being cut, and the document
        // has to place them the same way.
        p.drawText(QRectF(0, 0, r.ancho * 10.0, r.alto * 10.0),
                   Qt::AlignTop | Qt::TextSingleLine | Qt::TextDontClip | alineacion,
                   QString::fromUtf8(pagina.textos.mid(r.inicio, r.largo)));
        p.restore();
    }
    p.end();
    // Pixels are counted over the whole sheet and none may differ, so even a shift that only
    // alters the smoothing of an edge fails.
    int distintos = 0;
    for (int fila = 0; fila < esperada.height(); ++fila)
        for (int col = 0; col < esperada.width(); ++col)
            distintos += esperada.pixel(col, fila) != dibujada.pixel(col, fila);
    EXPECT_EQ(distintos, 0);
    // Two blank sheets would be equal as well; this makes sure something was drawn.
    EXPECT_NE(dibujada, hoja());
}
