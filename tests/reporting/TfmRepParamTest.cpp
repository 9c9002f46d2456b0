// Running a report of the catalogue inside the main window: the parameter form built from the
// report's rows, driven with keys and clicks, the values each row passes, the branches, and the
// report file's data sets run with those values into a viewer of the main window's area.
#include "TfmRepParam.h"
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "DocumentoPaginado.h"
#include "ListaPaginada.h"
#include "TfmPreview.h"
#include "VentanasReportes.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QDateEdit>
#include <QDoubleSpinBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QTableWidget>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Runs catalogue reports from their stored rows to the printed page and checks each stage between.
// A test writes a report file with archivo, a catalogue row with reporte and parameter rows with
// fila; then correr opens the parameter form, lets a callback work its editors, clicks a button
// and returns the viewer. The viewer's valores show what was passed to the report's fields, and
// texto shows what the query printed with them. File and rows must exist before correr. The
// fixture's reloj stands in for the current time, so keyword dates and the recorded run time are
// fixed.
struct FilaParametro {
    QString Titulo, Tipo, PorDefecto, CrValor;
    QString Opciones = {}, Tabla = {}, Alias = {};
    bool Visible = true, LkFtCompania = false, LkFtSucursal = false;
    QString LkFirstLast = QStringLiteral("P");
};

// Keeps what outlasts a single run within a test: the folder of report files, the clock and the
// last form. Catalogue rows also stay in the database, so tests with several parameter sets give
// each its own report id.
class CatalogoDeReportes : public ConVentanaPrincipal {
protected:
    // Points the companies' report path at the temporary folder. Branches 2 and 4 join the
    // session's branch 1 and leave a gap, so ids 1, 2, 4 can't be mistaken for row positions 1, 2,
    // 3.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        vm().ejecutar(QStringLiteral("UPDATE Companias SET RutaReportes = :r"), {{"r", carpeta.path()}});
        crearSucursal(1, 2, QStringLiteral("Norte"));
        crearSucursal(1, 4, QStringLiteral("Sur"));
    }

    // Stores the file under a Windows folder that isn't where archivo writes it, so a run has to
    // keep the file name and look in RutaReportes. The branch field's name is stored with trailing
    // blanks, yet the tests find its values under "pSucursal", so the blanks must be dropped on
    // the way.
    void reporte(int id, const QString &nombre, const QString &archivo, bool sucursales = false) {
        vm().ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Grupo, Nombre, Modulo, Reporte, "
                                     "UsarSucursales, crParametroSucursal) VALUES (:i, 'R', 1, 'R', :n, 'Ventas', :a, "
                                     ":u, 'pSucursal   ')"),
                      {{"i", id}, {"n", nombre}, {"a", QStringLiteral("C:\\Reportes\\") + archivo}, {"u", sucursales}});
    }
    // Adds one parameter row to report id. Several calls with the same id build a form of several
    // rows, so a test that loops over variants needs a new id each time.
    void fila(int id, const FilaParametro &f) {
        vm().ejecutar(QStringLiteral("INSERT INTO DetReportes (idReporte, Titulo, Tipo, PorDefecto, Opciones, Ancho, "
                                     "Alias, Tabla, CrValor, Visible, LkFirstLast, LkFtCompania, LkFtSucursal) VALUES "
                                     "(:i, :t, :ti, :d, :o, 0, :a, :ta, :cr, :v, :fl, :fc, :fs)"),
                      {{"i", id},
                       {"t", f.Titulo},
                       {"ti", f.Tipo},
                       {"d", f.PorDefecto},
                       {"o", f.Opciones},
                       {"a", f.Alias},
                       {"ta", f.Tabla},
                       {"cr", f.CrValor},
                       {"v", f.Visible},
                       {"fl", f.LkFirstLast},
                       {"fc", f.LkFtCompania},
                       {"fs", f.LkFtSucursal}});
    }
    // A report file whose master data set is `consulta`, printing `campo` of each row.
    void archivo(const QString &nombre, const QString &parametros, const QString &consulta,
                 const QString &campo = QStringLiteral("Nombre")) {
        // The three texts go into the JSON unescaped, so a query must hold no double quote or
        // backslash. The arg call with three arguments replaces them in one pass, so a %1 inside a
        // query would not be substituted again. The file is closed when f goes out of scope,
        // before a run reads it.
        QFile f(carpeta.filePath(nombre));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QStringLiteral(R"({"formato": "velmar-reporte", "version": 1, "parametros": [%1],
 "datos": [{"nombre": "", "consulta": "%2"}],
 "diseno": {"formato": "velmar-diseno", "version": 1, "nombre": "x",
            "detalle": {"alto": 5, "elementos": [{"tipo": "campo", "campo": "%3", "x": 0, "y": 0, "ancho": 60, "alto": 5}]}}})")
                    .arg(parametros, consulta, campo)
                    .toUtf8());
    }
    // Runs the report: `persona` works the form, then "&Vista" (or "Cancelar") is clicked.
    TfmPreview *correr(int id, const std::function<void(TfmRepParam &)> &persona = {}, bool vista = true) {
        // The main window is the form's parent, so the form outlives this call and a test can
        // still look at it through ultimo.
        auto *d = new TfmRepParam(tdm, principal.get());
        // The clock is read through the fixture each time it is asked for, so a test may change
        // reloj between runs.
        d->Reloj = [this] { return reloj; };
        ultimo = d;
        // The hook has to be set before EjecutarReporte, which doesn't return until the form is
        // closed. It refers to this call's persona and vista, so it serves this run and is
        // replaced by the next.
        alDialogo = [&, d](QDialog &dlg) {
            return dirigirDialogo(dlg, [&, d](QDialog &) {
                if (persona) persona(*d);
                clic(vista ? d->btVista : d->btCancelar);
            });
        };
        d->EjecutarReporte(QString::number(id));
        QCoreApplication::processEvents();
        // The viewer is returned even when the report file couldn't be loaded; it then has no
        // document. Tests that cancel ignore the result.
        return d->fmPreview;
    }
    // Text of the first page. The marker for a missing document keeps a failed run apart from a
    // report that ran and printed no rows, which gives an empty text.
    static QString texto(TfmPreview *p) {
        return p && p->documento() ? p->documento()->textoPagina(0) : QStringLiteral("<sin documento>");
    }
    // Finds an editor by its label inside the parameter panel. The result is null for a row that
    // has no editor, which the hidden-row test uses as its check.
    static QWidget *editor(TfmRepParam &d, const QString &titulo) { return editorConEtiqueta(*d.pnParametros, titulo); }

    // The folder is deleted with the fixture, so report files don't pass from one test to another.
    QTemporaryDir carpeta;
    // A fixed Friday in mid-month: "@T" gives its midnight, "@M" gives 12 and "@Y" gives 2006. A
    // completed run is recorded with this same moment.
    QDateTime reloj{QDate(2006, 12, 15), QTime(10, 30)};
    TfmRepParam *ultimo = nullptr;
};

// Each row type: its editor's start, what a person types, and the value the report field gets.
TEST_P(CatalogoDeReportes, CadaTipoDeParametroPasaSuValorConvertidoPorElTipoDelCampo) {
    // A parameter row, the type of the report field it feeds and the value expected there. A null
    // tecleado leaves the editor at its starting value. ahora sets the clock for cases where the
    // date matters.
    struct Caso {
        const char *tipo, *porDefecto, *campo, *tecleado;
        QVariant esperado;
        QString opciones = {};
        QDateTime ahora = QDateTime(QDate(2006, 12, 15), QTime(10, 30));
    };
    // The field's type decides the result, not just the row's: an empty "S" row gives "*" to a
    // text field but 0.0 to a decimal one, and "CB" gives true or false to a logical field but
    // "False" as text. "@MA" is the first day of the previous month, so 20 January 2007 gives 1
    // December 2006, across the year's end.
    const Caso casos[] = {
        {"D", "@T", "fecha", nullptr, QDateTime(QDate(2006, 12, 15), QTime(0, 0))},
        {"D", "@BM", "fecha", nullptr, QDateTime(QDate(2006, 12, 1), QTime(0, 0))},
        {"D", "@EM", "fecha", nullptr, QDateTime(QDate(2006, 12, 31), QTime(0, 0))},
        {"D",
         "@MA",
         "fecha",
         nullptr,
         QDateTime(QDate(2006, 12, 1), QTime(0, 0)),
         {},
         QDateTime(QDate(2007, 1, 20), QTime(8, 0))},
        // A date typed into the picker over its keyword's day.
        {"D", "@T", "fecha", "20112006", QDateTime(QDate(2006, 11, 20), QTime(0, 0))},
        {"D", "@BM", "texto", "05032007", QStringLiteral("05/03/2007")},
        {"S", "", "texto", nullptr, QStringLiteral("*")},
        {"S", "", "decimal", nullptr, 0.0},
        {"S", "", "decimal", "12.5", 12.5},
        {"S", "x", "texto", "Ana", QStringLiteral("Ana")},
        {"I", "1.5", "decimal", nullptr, 1.5},
        {"I", "1.5", "decimal", "2.25", 2.25},
        {"I", "@M", "entero", nullptr, qlonglong(12)},
        {"I", "@Y", "entero", nullptr, qlonglong(2006)},
        {"I", "3", "entero", "42", qlonglong(42)},
        {"CB", "T", "logico", nullptr, true},
        {"CB", "F", "logico", nullptr, false},
        {"CB", "F", "texto", nullptr, QStringLiteral("False")},
        {"CO", "B", "texto", nullptr, QStringLiteral("B"), QStringLiteral("A,B,\"C D\"")},
        {"SL0", "", "entero", nullptr, qlonglong(1)},
        {"SL1", "", "texto", nullptr, QStringLiteral("1")},
        {"LK*", "", "texto", nullptr, QStringLiteral("*"), QStringLiteral("Cola")},
    };
    int id = 110;
    for (const Caso &c : casos) {
        const QString caso =
            QStringLiteral("%1 %2 %3").arg(QLatin1String(c.tipo), QLatin1String(c.porDefecto), QLatin1String(c.campo));
        // Set before the run, because the date keywords are resolved against the clock while the
        // form is in use.
        reloj = c.ahora;
        const QString nombre = QStringLiteral("r%1.vrep").arg(id);
        archivo(nombre, QStringLiteral(R"({"nombre": "pValor", "tipo": "%1"})").arg(QLatin1String(c.campo)),
                QStringLiteral("SELECT SucursalNombre AS Nombre FROM Sucursales WHERE IdSucursal = 1"));
        reporte(id, QStringLiteral("Caso"), nombre);
        FilaParametro f{QStringLiteral("Valor"), QLatin1String(c.tipo), QLatin1String(c.porDefecto),
                        QStringLiteral("pValor")};
        f.Opciones = c.opciones;
        // In a look-up row PorDefecto names a field of Tabla and not a starting value, so these
        // cases need a real table and column in place of the empty default.
        if (QLatin1String(c.tipo).startsWith(QLatin1String("LK"))) {
            f.Tabla = QStringLiteral("Colas");
            f.PorDefecto = QStringLiteral("Cola");
        }
        fila(id, f);
        TfmPreview *p = correr(id, [&](TfmRepParam &d) {
            // Nothing is typed, so the value that reaches the report is the one the editor started
            // with.
            if (!c.tecleado) return;
            if (QLatin1String(c.tipo) != QLatin1String("D"))
                return reescribir(editor(d, QStringLiteral("Valor")), QLatin1String(c.tecleado));
            // A date is typed over the day, selected from the picker's start; each full section moves on.
            clic(editor(d, QStringLiteral("Valor")));
            // Home and two Shift+Right select the two digits of the day. The eight digits then
            // fill day, month and year in turn: "20112006" becomes 20 November 2006.
            pulsar(Qt::Key_Home);
            for (int i = 0; i < 2; ++i)
                QTest::keyClick(QApplication::focusWidget(), Qt::Key_Right, Qt::ShiftModifier);
            teclear(QLatin1String(c.tecleado));
        });
        ASSERT_TRUE(p) << caso.toStdString();
        // valores holds a list per field, because a field may take several values; a single row
        // must put exactly one in it.
        ASSERT_EQ(p->valores.value(QStringLiteral("pValor")).size(), 1) << caso.toStdString();
        EXPECT_EQ(p->valores.value(QStringLiteral("pValor")).front(), c.esperado) << caso.toStdString();
        EXPECT_TRUE(mensajes.textos().isEmpty()) << caso.toStdString() << mensajes.textos().join('|').toStdString();
        p->close();
        ++id;
    }
}

// An "I" row whose default has a decimal point edits decimals; a whole default does not.
TEST_P(CatalogoDeReportes, UnNumeroConPuntoEnSuDefectoEsDecimal) {
    archivo(QStringLiteral("n.vrep"), QString(), QStringLiteral("SELECT 1 AS Nombre"));
    reporte(101, QStringLiteral("Numeros"), QStringLiteral("n.vrep"));
    // Both rows have an empty CrValor and the file declares no parameters, so nothing but the
    // editors themselves is under test.
    fila(101, {QStringLiteral("Decimal"), QStringLiteral("I"), QStringLiteral("1.5"), QString()});
    fila(101, {QStringLiteral("Entero"), QStringLiteral("I"), QStringLiteral("15"), QString()});
    correr(101, [](TfmRepParam &d) {
        // Both editors are the same class, so the difference has to show in the text: two decimals
        // for "1.5", none for "15".
        auto *decimal = qobject_cast<QDoubleSpinBox *>(editor(d, QStringLiteral("Decimal")));
        auto *entero = qobject_cast<QDoubleSpinBox *>(editor(d, QStringLiteral("Entero")));
        ASSERT_TRUE(decimal && entero);
        EXPECT_EQ(decimal->text(), "1.50");
        EXPECT_EQ(entero->text(), "15");
    });
}

// A hidden row takes a row number but no editor: the next row's editor passes its own value.
TEST_P(CatalogoDeReportes, UnaFilaOcultaNoCorreLosValoresDeLasSiguientes) {
    archivo(QStringLiteral("o.vrep"),
            QStringLiteral(R"({"nombre": "pOculto", "tipo": "texto"}, {"nombre": "pVisible", "tipo": "texto"})"),
            QStringLiteral("SELECT SucursalNombre AS Nombre FROM Sucursales WHERE SucursalNombre = :pVisible"));
    reporte(101, QStringLiteral("Oculta"), QStringLiteral("o.vrep"));
    FilaParametro oculta{QStringLiteral("Oculto"), QStringLiteral("S"), QStringLiteral("nunca"),
                         QStringLiteral("pOculto")};
    oculta.Visible = false;
    fila(101, oculta);
    fila(101, {QStringLiteral("Visible"), QStringLiteral("S"), QString(), QStringLiteral("pVisible")});
    TfmPreview *p = correr(101, [](TfmRepParam &d) {
        EXPECT_FALSE(editor(d, QStringLiteral("Oculto")));
        reescribir(editor(d, QStringLiteral("Visible")), QStringLiteral("Norte"));
    });
    ASSERT_TRUE(p);
    // The hidden row's default "nunca" is not passed at all. The visible row gets what was typed
    // into its own editor and not a neighbour's value, and the printed "Norte" shows that it also
    // reached the query.
    EXPECT_FALSE(p->valores.contains(QStringLiteral("pOculto")));
    EXPECT_EQ(p->valores.value(QStringLiteral("pVisible")), QVariantList{QStringLiteral("Norte")});
    EXPECT_EQ(texto(p).trimmed(), "Norte");
}

// The branch field of "IN (:pSucursal)" gets exactly the chosen rows; none chosen, no row.
TEST_P(CatalogoDeReportes, LasSucursalesElegidasSonLasDelFiltroIn) {
    // "multiple" lets the field take a list, so :pSucursal inside IN stands for as many ids as
    // there are chosen rows.
    archivo(QStringLiteral("s.vrep"), QStringLiteral(R"({"nombre": "pSucursal", "tipo": "entero", "multiple": true})"),
            QStringLiteral("SELECT SucursalNombre AS Nombre FROM Sucursales WHERE IdCompania = 1 AND IdSucursal IN "
                           "(:pSucursal) ORDER BY IdSucursal"));
    reporte(101, QStringLiteral("Sucursales"), QStringLiteral("s.vrep"), true);
    const QString propia = tdm.Sesion.SucursalNombre;
    struct Caso {
        QStringList clics; // rows clicked after the form opens (the session's branch starts chosen)
        bool todas;
        QVariantList ids;
        QStringList nombres;
    };
    // Clicks toggle. Clicking "Norte" and "Sur" adds them to the session's branch, already chosen,
    // and gives 1, 2, 4; clicking the session's own branch takes it away and leaves none. The
    // empty choice must print no rows, not every branch.
    const Caso casos[] = {
        {{}, false, {qlonglong(1)}, {propia}},
        {{QStringLiteral("Norte"), QStringLiteral("Sur")},
         false,
         {qlonglong(1), qlonglong(2), qlonglong(4)},
         {propia, QStringLiteral("Norte"), QStringLiteral("Sur")}},
        {{},
         true,
         {qlonglong(1), qlonglong(2), qlonglong(4)},
         {propia, QStringLiteral("Norte"), QStringLiteral("Sur")}},
        {{propia}, false, {}, {}},
    };
    for (const Caso &c : casos) {
        // The report is stored once but the form is built anew in each run, so every case starts
        // with just the session's branch chosen.
        TfmPreview *p = correr(101, [&](TfmRepParam &d) {
            ASSERT_TRUE(d.pnSucursales->isVisible());
            EXPECT_EQ(d.pnSucursales->title(), "Seleccion de Sucursales");
            EXPECT_EQ(d.wwDBGrid1->horizontalHeaderItem(0)->text(), "Sucursal");
            if (c.todas) clic(d.wwDBGrid1->findChild<QPushButton *>(QStringLiteral("btTodasLasSucursales")));
            for (const QString &n : c.clics)
                for (int i = 0; i < d.wwDBGrid1->rowCount(); ++i)
                    if (d.wwDBGrid1->item(i, 0)->text() == n) clicEnCelda(*d.wwDBGrid1, i, 0);
        });
        ASSERT_TRUE(p);
        EXPECT_EQ(p->valores.value(QStringLiteral("pSucursal")), c.ids) << c.clics.join(',').toStdString();
        // Empty parts are skipped, so a page without rows compares equal to an empty list.
        EXPECT_EQ(texto(p).split(u'\n', Qt::SkipEmptyParts), c.nombres) << c.clics.join(',').toStdString();
        p->close();
    }
}

// A look-up lists the table's rows by its display fields, within the session's company and branch
// as its filters say.
TEST_P(CatalogoDeReportes, UnaBusquedaListaLasFilasDeSusFiltrosEnOrden) {
    // Company 2 gets a branch 1 as well, so its row shares the session's branch number but not its
    // company, and the two filters can be told apart.
    crearSucursal(2, 1, QStringLiteral("Ajena"));
    // Inserted out of alphabetical order, so the sorted lists expected below can't come from the
    // order of insertion.
    for (auto [c, s, cola] : {std::tuple{1, 1, "Zeta"}, std::tuple{1, 1, "Alfa"}, std::tuple{1, 1, "Media"},
                              std::tuple{1, 2, "Norte"}, std::tuple{2, 1, "Otra"}})
        vm().ejecutar(QStringLiteral("INSERT INTO Colas (IdCompania, IdSucursal, Cola) VALUES (:c, :s, :n)"),
                      {{"c", c}, {"s", s}, {"n", QString::fromUtf8(cola)}});
    archivo(QStringLiteral("b.vrep"), QString(), QStringLiteral("SELECT 1 AS Nombre"));
    struct Caso {
        bool compania, sucursal;
        QStringList filas;
    };
    // The session is in company 1, branch 1. The company filter alone also lets in "Norte" from
    // branch 2; the branch filter alone lets in "Otra" from company 2; without filters all five
    // rows show.
    const Caso casos[] = {
        {true, true, {"Alfa", "Media", "Zeta"}},
        {true, false, {"Alfa", "Media", "Norte", "Zeta"}},
        {false, true, {"Alfa", "Media", "Otra", "Zeta"}},
        {false, false, {"Alfa", "Media", "Norte", "Otra", "Zeta"}},
    };
    int id = 101;
    for (const Caso &c : casos) {
        reporte(id, QStringLiteral("Busqueda"), QStringLiteral("b.vrep"));
        FilaParametro f{QStringLiteral("Cola"), QStringLiteral("LK"), QStringLiteral("Cola"), QStringLiteral("pCola")};
        f.Opciones = QStringLiteral("Cola");
        f.Tabla = QStringLiteral("Colas");
        f.LkFtCompania = c.compania;
        f.LkFtSucursal = c.sucursal;
        fila(id, f);
        // The texts are copied while the form is open, since the look-up is inspected from the
        // callback. The run then ends with "Cancelar", as no report is wanted.
        QStringList vistas;
        correr(
            id,
            [&](TfmRepParam &d) {
                auto *lista = qobject_cast<QComboBox *>(editor(d, QStringLiteral("Cola")));
                ASSERT_TRUE(lista);
                for (int i = 0; i < lista->count(); ++i)
                    vistas << lista->itemText(i);
            },
            false);
        EXPECT_EQ(vistas, c.filas) << c.compania << c.sucursal;
        ++id;
    }
    EXPECT_TRUE(mensajes.textos().isEmpty());
}

// A look-up over many rows opens on its first page; typing a key completes it to its first row,
// reading pages only as far as that row.
TEST_P(CatalogoDeReportes, UnaBusquedaLeeSoloLasPaginasHastaLoTecleado) {
    // Creates the 500 rows Q100 to Q599. All the numbers have three digits, so their order as text
    // is the same as their numeric order and a row's position can be worked out.
    vm().ejecutar(QStringLiteral("INSERT INTO Colas (IdCompania, IdSucursal, Cola) WITH RECURSIVE n(i) AS (SELECT 100 "
                                 "UNION ALL SELECT i + 1 FROM n WHERE i < 599) SELECT 1, 1, 'Q' || i FROM n"));
    archivo(QStringLiteral("b.vrep"), QStringLiteral(R"({"nombre": "pCola", "tipo": "texto"})"),
            QStringLiteral("SELECT 1 AS Nombre"));
    reporte(101, QStringLiteral("Busqueda"), QStringLiteral("b.vrep"));
    FilaParametro f{QStringLiteral("Cola"), QStringLiteral("LK"), QStringLiteral("Cola"), QStringLiteral("pCola")};
    f.Opciones = QStringLiteral("Cola");
    f.Tabla = QStringLiteral("Colas");
    fila(101, f);
    int alAbrir = 0, alTeclear = 0;
    QString elegida;
    TfmPreview *p = correr(101, [&](TfmRepParam &d) {
        auto *caja = qobject_cast<QComboBox *>(editor(d, QStringLiteral("Cola")));
        ASSERT_TRUE(caja);
        // The box sits directly on the paged model, whose filasLeidas tells how many rows were
        // fetched so far.
        auto *lista = qobject_cast<ListaPaginada *>(caja->model());
        ASSERT_TRUE(lista);
        alAbrir = lista->filasLeidas();
        // Q399 is the 300th row: the sixth page.
        reescribir(caja, QStringLiteral("q399"));
        alTeclear = lista->filasLeidas();
        elegida = caja->currentText();
    });
    EXPECT_EQ(alAbrir, ListaPaginada::FilasPorPagina);
    // Both bounds matter: fewer rows would not reach Q399, and more would mean reading past its
    // page. Row 300 lies on the sixth page for page sizes from 50 to 59, so another size needs
    // another key or factor.
    EXPECT_EQ(alTeclear, 6 * ListaPaginada::FilasPorPagina);
    EXPECT_EQ(elegida, QStringLiteral("Q399"));
    ASSERT_TRUE(p);
    EXPECT_EQ(p->valores.value(QStringLiteral("pCola")), QVariantList{QStringLiteral("Q399")});
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join('|').toStdString();
}

// With a look-up's list open (Alt+Down) the letters typed, a character per key, complete the box as
// when it is closed, folded as every locate folds, and the highlight goes to that row: Enter picks it.
TEST_P(CatalogoDeReportes, UnaBusquedaAbiertaLocalizaComoCerradaYEnterElige) {
    // The names cover an accented initial, a tilde and a letter outside the 16-bit range, which
    // takes two QChars in a QString.
    for (const char *cola : {"Arandela", "Ñandú tuerca", "Perno", "𐐀 deseret"})
        vm().ejecutar(QStringLiteral("INSERT INTO Colas (IdCompania, IdSucursal, Cola) VALUES (1, 1, :n)"),
                      {{"n", QString::fromUtf8(cola)}});
    archivo(QStringLiteral("b.vrep"), QStringLiteral(R"({"nombre": "pCola", "tipo": "texto"})"),
            QStringLiteral("SELECT 1 AS Nombre"));
    // "nan" and "ñan" both reach "Ñandú tuerca", so accents and case are ignored. The last key is
    // the small form of the Deseret letter that begins the stored name, which checks case folding
    // beyond U+FFFF.
    const struct Caso {
        const char *tecleado, *elegida;
    } casos[] = {{"nan", "Ñandú tuerca"}, {"ñan", "Ñandú tuerca"}, {"𐐨", "𐐀 deseret"}};
    int id = 101;
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.tecleado);
        reporte(id, QStringLiteral("Busqueda"), QStringLiteral("b.vrep"));
        FilaParametro f{QStringLiteral("Cola"), QStringLiteral("LK"), QStringLiteral("Cola"), QStringLiteral("pCola")};
        f.Opciones = QStringLiteral("Cola");
        f.Tabla = QStringLiteral("Colas");
        fila(id, f);
        QString resaltada;
        TfmPreview *p = correr(id, [&](TfmRepParam &d) {
            auto *caja = qobject_cast<QComboBox *>(editor(d, QStringLiteral("Cola")));
            ASSERT_TRUE(caja);
            clic(caja->lineEdit());
            // Alt+Down opens the drop-down list from the keyboard. The list must stay open while
            // typing, so its visibility is checked before and after.
            pulsar(Qt::Key_Down, Qt::AltModifier);
            ASSERT_TRUE(caja->view()->isVisible());
            teclear(QString::fromUtf8(c.tecleado));
            ASSERT_TRUE(caja->view()->isVisible());
            // The highlight is read before Enter, because Enter chooses the row and ends the list.
            resaltada = caja->view()->currentIndex().data().toString();
            pulsar(Qt::Key_Return);
            QCoreApplication::processEvents();
        });
        EXPECT_EQ(resaltada, QString::fromUtf8(c.elegida));
        ASSERT_TRUE(p);
        // value(0) gives an invalid QVariant when nothing was passed, so a missing value fails the
        // comparison instead of reading beyond the list.
        EXPECT_EQ(p->valores.value(QStringLiteral("pCola")).value(0).toString(), QString::fromUtf8(c.elegida));
        ++id;
    }
    EXPECT_TRUE(mensajes.textos().isEmpty()) << mensajes.textos().join('|').toStdString();
}

// The table and fields of a look-up are names of the schema or nothing is read.
TEST_P(CatalogoDeReportes, UnaBusquedaSobreAlgoQueNoEsTablaSeRechaza) {
    archivo(QStringLiteral("b.vrep"), QString(), QStringLiteral("SELECT 1 AS Nombre"));
    struct Caso {
        const char *tabla, *campo, *mensaje;
    };
    // The table name is matched as a whole: the second case, with a statement after a real name,
    // gets the same answer as an unknown table. The third has a valid table but a field that isn't
    // one of its columns, and its message names both.
    const Caso casos[] = {
        {"VW_ServidorFecha", "Fecha", "La tabla \"VW_ServidorFecha\" del parámetro \"Cola\" no existe."},
        {"Colas; DELETE FROM Colas", "Cola", "La tabla \"Colas; DELETE FROM Colas\" del parámetro \"Cola\" no existe."},
        {"Colas", "Nombre", "El campo \"Nombre\" del parámetro \"Cola\" no existe en Colas."},
    };
    int id = 101;
    for (const Caso &c : casos) {
        mensajes.mostrados.clear();
        reporte(id, QStringLiteral("Busqueda"), QStringLiteral("b.vrep"));
        // The field under test travels in PorDefecto, where look-up rows keep it.
        FilaParametro f{QStringLiteral("Cola"), QStringLiteral("LK"), QLatin1String(c.campo), QStringLiteral("pCola")};
        f.Tabla = QLatin1String(c.tabla);
        fila(id, f);
        // "&Vista" isn't clicked, so the message has to come from opening the form and not from
        // running the report. Exactly one is expected for each case.
        correr(id, {}, false);
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje)});
        ++id;
    }
}

// Without rows the form says so and still runs; rows of slots only are parameters all the same.
TEST_P(CatalogoDeReportes, SinFilasLoDiceYVistaCorreIgual) {
    archivo(QStringLiteral("v.vrep"), QStringLiteral(R"({"nombre": "pCompania", "tipo": "entero"})"),
            QStringLiteral("SELECT SucursalNombre AS Nombre FROM Sucursales WHERE IdCompania = 1 AND IdSucursal = 2"));
    reporte(101, QStringLiteral("Vacio"), QStringLiteral("v.vrep"));
    reporte(102, QStringLiteral("Solo Slots"), QStringLiteral("v.vrep"));
    // A slot row gets its value from the session and needs no editor, so report 102 has an empty
    // panel and yet is not a report without parameters.
    fila(102, {QStringLiteral("Compania"), QStringLiteral("SL0"), QString(), QStringLiteral("pCompania")});
    for (auto [id, sinParametros] : {std::pair{101, true}, std::pair{102, false}}) {
        bool visto = false;
        QString titulo;
        // A structured binding can't be captured by reference or name before C++20, so its value
        // is copied into sp.
        TfmPreview *p = correr(id, [&, sp = sinParametros](TfmRepParam &d) {
            // Visibility is read while the form is open; once the form closes, its children count
            // as not visible.
            visto = d.lbSinParametros->isVisible();
            titulo = d.lbTitulo->text();
            EXPECT_EQ(d.lbSinParametros->text(), "No hay parámetros para este reporte.");
            EXPECT_EQ(visto, sp);
        });
        EXPECT_EQ(titulo, id == 101 ? "Vacio" : "Solo Slots");
        ASSERT_TRUE(p);
        EXPECT_EQ(texto(p).trimmed(), "Norte") << id;
        // The viewer is a child of the main window's area and stays after the dialog.
        auto *marco = qobject_cast<QMdiSubWindow *>(p->parentWidget());
        ASSERT_TRUE(marco);
        EXPECT_EQ(principal->Area()->activeSubWindow(), marco);
        EXPECT_TRUE(marco->isMaximized());
        EXPECT_EQ(p->windowTitle(), QStringLiteral("Vista Preliminar - ") + titulo);
        // The form has closed, but the object is still there to be asked, being a child of the
        // main window.
        EXPECT_FALSE(ultimo->isVisible());
    }
}

// The run is recorded first: a missing file or an unsupported one is reported after it.
TEST_P(CatalogoDeReportes, UnArchivoQueFaltaOQueNoSeLeeSeDiceConElRegistroYaEscrito) {
    struct Caso {
        const char *archivo, *mensaje;
    };
    // The %1 is the temporary folder: both messages give the path the file was looked for at, not
    // the Windows path stored in the catalogue row.
    const Caso casos[] = {
        {"Falta.vrep", "No se encontro archivo %1/Falta.vrep"},
        {"Ventas.RPT", "formato no soportado: %1/Ventas.RPT"},
    };
    // This file is created, though empty, so the second case fails on its format and not because
    // the file is missing.
    QFile rpt(carpeta.filePath(QStringLiteral("Ventas.RPT")));
    ASSERT_TRUE(rpt.open(QIODevice::WriteOnly));
    rpt.close();
    int id = 101;
    for (const Caso &c : casos) {
        mensajes.mostrados.clear();
        reporte(id, QStringLiteral("Falla"), QLatin1String(c.archivo));
        TfmPreview *p = correr(id);
        EXPECT_EQ(mensajes.textos(), QStringList{QString::fromUtf8(c.mensaje).arg(carpeta.path())});
        ASSERT_TRUE(p);
        // The viewer was created but got no document, so a failed report leaves an empty viewer
        // and not a null one.
        EXPECT_FALSE(p->documento());
        // The run time is already stored although the report could not be shown, and it equals the
        // fixture's clock rather than the database's.
        EXPECT_EQ(vm().valor(QStringLiteral("SELECT UltImpresion FROM Reportes WHERE idReporte = :i"), {{"i", id}})
                      .toDateTime(),
                  reloj);
        ++id;
    }
    // "Cancelar" records nothing.
    reporte(109, QStringLiteral("Cancelado"), QStringLiteral("Falta.vrep"));
    // The new row has no UltImpresion, and it must still be null after the form is cancelled.
    correr(109, {}, false);
    EXPECT_TRUE(vm().valor(QStringLiteral("SELECT UltImpresion FROM Reportes WHERE idReporte = 109")).isNull());
}

// The fourth slot holds the branch's name, so a "Nombre Sucursal" row runs.
TEST_P(CatalogoDeReportes, ElNombreDeSucursalSePasaDelCuartoLugar) {
    // The query filters by the same field it receives, so a page that prints the branch proves
    // that the slot's value reached the query.
    archivo(QStringLiteral("n.vrep"), QStringLiteral(R"({"nombre": "Linea1Compania", "tipo": "texto"})"),
            QStringLiteral("SELECT SucursalNombre AS Nombre FROM Sucursales WHERE SucursalNombre = :Linea1Compania"));
    reporte(101, QStringLiteral("Nombre"), QStringLiteral("n.vrep"));
    // Slots count from zero, so "SL3" is the fourth. The value goes to the field named in CrValor;
    // the title plays no part in it, and the field's own name speaks of a company though it
    // receives the branch.
    fila(101, {QStringLiteral("NombreSucursal"), QStringLiteral("SL3"), QString(), QStringLiteral("Linea1Compania")});
    // Without a branch name in the session, the comparison at the end would say nothing about the
    // slot.
    ASSERT_FALSE(tdm.Sesion.SucursalNombre.isEmpty());
    TfmPreview *p = correr(101);
    ASSERT_TRUE(p);
    EXPECT_EQ(texto(p).trimmed(), tdm.Sesion.SucursalNombre);
}

// Names the fixture for which the TEST_P bodies above are instantiated; without an instantiation
// they would not run.
VELMAR_EN_AMBOS_MOTORES(CatalogoDeReportes);

} // namespace
