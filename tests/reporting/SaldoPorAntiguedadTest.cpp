// The aging reports of the receivables and of the payables inside the main window, driven with
// keys and clicks: the criteria decide the rows, the caption and the layout; the range pick and
// its cancel; the payables' advances and credit notes.
#include "ArchivoDiseno.h"
#include "CajaCodigo.h"
#include "ComoPersona.h"
#include "ConVentanaPrincipal.h"
#include "ConstructorDiseno.h"
#include "DialogoBusqueda.h"
#include "SalidaGrabada.h"
#include "TfmRSaldoPorAntiguedad.h"
#include "VentanasReportes.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QRadioButton>
#include <QSqlQuery>
#include <QToolBar>
#include <QToolButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Fixture shared by both suites. It seeds a small ledger whose balances can be worked out by hand,
// opens a report window with its output redirected to a recorder, and reads back the rows of the
// last run as short strings. Tests set the criteria through the widgets, click the preview button,
// then compare rows, title labels, bound parameters and recorded output.
class SaldoPorAntiguedad : public ConVentanaPrincipal {
protected:
    // Registers the windows, so that AbrirVentana can find them by id, and seeds the tables. hoy
    // has to be read before the first document goes in, because dia() counts from it.
    void antesDeEntrar() override {
        registrarVentanasNucleo(registro);
        registrarVentanasReportes(registro);
        // The cases are written as of 20/03/2007 and moved to the server's date, by which the views age.
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT Fecha FROM VW_ServidorFecha"));
        q.next();
        hoy = q.value(0).toDate();
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Cuenta1, Telefono1) "
                                     "VALUES (1, 'C001', 'LUNA', '4111', '809')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C002', "
                                     "'SOL')"));
        vm().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                     "VALUES (1, 'S1', 'Luz', 'LOCAL')"));
        // Customer documents: number, type, amount, due date.
        struct Doc {
            // The account code, of a customer or of a supplier depending on the ledger the row
            // goes to.
            const char *cuenta;
            int numero, documento;
            double monto;
            QDate vence;
        };
        // Amounts are stored positive, and the report subtracts types 6 (cash advance) and 8
        // (credit note). C001 owes 100 + 200 - 50 = 250.00 and C002 owes 70 - 30 = 40.00. Document
        // 2 falls due 115 days before today, which puts its 200 in the 91-120 band; document 1 is
        // 10 days late, in 1-30. The expected rows of the tests rest on these figures.
        const Doc cxc[] = {{"C001", 1, 4, 100, dia(2007, 3, 10)},
                           {"C001", 2, 4, 200, dia(2006, 11, 25)},
                           {"C001", 3, 6, 50, dia(2007, 3, 20)},
                           {"C002", 4, 8, 30, dia(2007, 3, 20)},
                           {"C002", 5, 4, 70, dia(2007, 2, 15)}};
        for (const Doc &d : cxc)
            documento(QStringLiteral("Cxc"), d.cuenta, d.numero, d.documento, "RD", d.monto, dia(2006, 11, 1), d.vence);
        // In payables the advance is type 10 and the supplier's note type 14, both subtracted: 100
        // - 40 - 20 = 40.00. The three fall due today, so the 91-120 column stays at 0.00.
        const Doc cxp[] = {{"S1", 1, 9, 100, dia(2007, 3, 20)},
                           {"S1", 2, 10, 40, dia(2007, 3, 20)},
                           {"S1", 3, 14, 20, dia(2007, 3, 20)}};
        for (const Doc &d : cxp)
            documento(QStringLiteral("Cxp"), d.cuenta, d.numero, d.documento, "RD", d.monto, dia(2007, 3, 1), d.vence);
    }
    // A ledger row of "Cxc" or "Cxp" in company 1, branch 1.
    void documento(const QString &libro, const char *cuenta, int numero, int tipo, const char *moneda, double monto,
                   QDate fecha, QDate vence) {
        // The ledger name builds both the table and its key column: "Cxc" gives CxcTransacciones
        // and IdCxcTransaccion, with IdCliente as the account column. The number is bound twice,
        // as row id and as Numero, so a test that adds a row takes a number its ledger does not
        // hold yet, such as 6 in Cxc or 4 in Cxp.
        vm().ejecutar(
            QStringLiteral("INSERT INTO %1Transacciones (IdCompania, IdSucursal, Id%1Transaccion, IdDocumento, "
                           "%2, Numero, Fecha, FechaVencimiento, IdMoneda, Monto) VALUES (1, 1, :n, :d, :c, "
                           ":n, :f, :v, :m, :t)")
                .arg(libro, libro == QLatin1String("Cxc") ? QStringLiteral("IdCliente") : QStringLiteral("IdSuplidor")),
            {{"n", numero},
             {"d", tipo},
             {"c", QString::fromLatin1(cuenta)},
             {"f", QDateTime(fecha, QTime(0, 0))},
             {"v", QDateTime(vence, QTime(0, 0))},
             {"m", QString::fromLatin1(moneda)},
             {"t", monto}});
    }
    // Opens the window by its id and lets pending events run, so that its frame is the active one
    // when asked for. The result is null when there is no active frame or it holds another class,
    // so callers assert it first. The recorder is attached here, before a preview can be clicked.
    TfmRSaldoPorAntiguedad *abrir(int id) {
        principal->AbrirVentana(id);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        auto *v = marco ? qobject_cast<TfmRSaldoPorAntiguedad *>(marco->widget()) : nullptr;
        if (v) v->salida = &salida;
        return v;
    }
    // Over what the box holds, key by key; a letter beyond ASCII goes as its key with its text.
    static void escribirEn(QWidget *caja, const QString &texto) {
        // A failed assertion leaves only this helper, not the test that called it. The window is
        // activated first because the keys below go to whichever widget has the focus.
        ASSERT_TRUE(activar(*caja->window()));
        clic(caja);
        ASSERT_TRUE(QApplication::focusWidget());
        // Selects the old text, so the first key typed replaces it. With an empty text nothing
        // would replace it, hence the Delete after the loop.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        for (const QChar c : texto) {
            // The focus is asked for again at each character, so the typing follows it if a key
            // moves it to another widget.
            QWidget *foco = QApplication::focusWidget();
            ASSERT_TRUE(foco);
            // toLatin1 is enough for ASCII. For the "é" of "crédito" the key code is taken from
            // the capital, É (U+00C9), whose value Qt uses for that key, while the text sent stays
            // in lower case.
            if (c.unicode() < 128)
                QTest::keyClick(foco, c.toLatin1());
            else
                QTest::sendKeyEvent(QTest::Click, foco, Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
        }
        if (texto.isEmpty()) pulsar(Qt::Key_Delete);
        pulsar(Qt::Key_Tab);
    }
    // The rows of the last run: "code amount" for a summary, "number|label" for a detail.
    static QStringList filas(TfmRSaldoPorAntiguedad *v, const char *codigo) {
        QStringList r;
        // Walking the rows moves their cursor, which a const object does not allow, hence the
        // cast. The walk starts again from the first row, so it does not matter where the run left
        // the cursor.
        auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
        if (!f) return r;
        // The kind of report is told from the data, not from the check box: only the detail's rows
        // have a Numero column. A detail row reads "3|LUNA C001, Tarjeta 4111, Tel. 809"; a
        // summary row reads "C001 250.00 200.00", the balance followed by its 91-120 part.
        const bool detalle = f->indice(QStringLiteral("Numero")) >= 0;
        for (bool hay = f->primero(); hay; hay = f->siguiente())
            r << (detalle ? f->valor(f->indice(QStringLiteral("Numero"))).toString() + u'|' +
                                f->valor(f->indice(QLatin1String(codigo))).toString()
                          : f->valor(f->indice(QLatin1String(codigo))).toString() + u' ' +
                                Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("Pendiente")))).aTexto(2) +
                                u' ' + Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("De91a120")))).aTexto(2));
        return r;
    }
    // On its box, as a person clicks it: the rest of a stretched row does not toggle it.
    static void marcarCasilla(QAbstractButton *c) {
        // Eight pixels from the left edge and at mid height lands on the indicator. A click in the
        // centre of a widget stretched by its layout could fall past its text and change nothing.
        QTest::mouseClick(c, Qt::LeftButton, {}, QPoint(8, c->height() / 2));
    }
    // Tells whether the last query carried a parameter of that name. It shows that a criterion
    // reached the SQL, even where the rows alone would not prove it.
    static bool ligado(TfmRSaldoPorAntiguedad *v, const char *nombre) {
        for (const auto &p : v->ultimaConsulta().valores)
            if (p.nombre == QLatin1String(nombre)) return true;
        return false;
    }
    // A day of the cases on the server's calendar.
    QDate dia(int a, int m, int d) const { return hoy.addDays(QDate(2007, 3, 20).daysTo(QDate(a, m, d))); }
    // ", Desde: " and " Hasta: " with the default due dates: the first of the month and today.
    QString fechas() const {
        return QStringLiteral(", Desde: %1 Hasta: %2")
            .arg(QDate(hoy.year(), hoy.month(), 1).toString(QStringLiteral("dd/MM/yyyy")),
                 hoy.toString(QStringLiteral("dd/MM/yyyy")));
    }
    // The server's date, set while seeding. It stands for 20/03/2007, so dia(2007, 3, 10) is ten
    // days before it and the days overdue stay the same whenever the tests run.
    QDate hoy;
    // Records what the previews do: hechos lists the actions and grows from run to run, texto
    // holds printed text. The windows keep a pointer to it, so it must outlive their use of it.
    SalidaGrabada salida;
};

// One run of a window in the company's currency: what goes into each box, then what is expected.
// The rows are written in the format of filas(), and rango tells whether the code range must reach
// the query as a parameter.
struct Criterios {
    bool detalle;
    const char *desde, *hasta, *antiguedad, *avance, *nc;
    QStringList filas;
    const char *titulo, *diseno;
    bool rango;
};

TEST_P(SaldoPorAntiguedad, LosCriteriosDecidenFilasTituloYDisenoEnCxc) {
    // SOL was seeded without card or telephone, so its label keeps the commas with nothing between
    // them.
    const QString luna = QStringLiteral("LUNA C001, Tarjeta 4111, Tel. 809"), sol = QStringLiteral("SOL C002, , ");
    // Band 91-120 leaves only document 2, so C001 drops to 200.00 and C002 disappears. A text that
    // is no band, "Otra cosa", filters nothing. A range with only its first end filled is ignored
    // too: "C002" to blank still brings C001. The note's caption carries its own leading comma, so
    // it starts with one when no advance caption precedes it.
    const Criterios casos[] = {
        {false,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "<Todos>",
         {"C001 250.00 200.00", "C002 40.00 0.00"},
         "",
         "ppRRep",
         false},
        {false, "", "", "91-120", "<Todos>", "<Todos>", {"C001 200.00 200.00"}, "", "ppRRep", false},
        {false,
         "",
         "",
         "Otra cosa",
         "<Todos>",
         "<Todos>",
         {"C001 250.00 200.00", "C002 40.00 0.00"},
         "",
         "ppRRep",
         false},
        {false, "C002", "C002", "<Todos>", "<Todos>", "<Todos>", {"C002 40.00 0.00"}, "", "ppRRep", true},
        {false,
         "C002",
         "",
         "<Todos>",
         "<Todos>",
         "<Todos>",
         {"C001 250.00 200.00", "C002 40.00 0.00"},
         "",
         "ppRRep",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "<Todos>",
         {"1|" + luna, "2|" + luna, "3|" + luna, "5|" + sol, "4|" + sol},
         "",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "Solo avance de efectivo",
         "<Todos>",
         {"3|" + luna},
         "Solo avance de efectivo",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "Solo notas de crédito",
         {"4|" + sol},
         ", Solo notas de crédito",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "Sin avance de efectivo",
         "Sin notas de crédito",
         {"1|" + luna, "2|" + luna, "5|" + sol},
         "Sin avance de efectivo, Sin notas de crédito",
         "ppRRep2",
         false},
        {true, "C001", "C001", "1-30", "<Todos>", "<Todos>", {"1|LUNA C001, Tel. 809"}, "", "ppRRep2", true},
    };
    auto *v = abrir(1103);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte - Saldo por Antiguedad Cxc");
    EXPECT_TRUE(v->ckDetalle->isChecked());
    for (const Criterios &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.detalle << " " << c.desde << "-" << c.hasta << " " << c.antiguedad << " "
                                          << c.avance << " " << c.nc);
        // A click toggles the box, so it is given only when the state differs from the one wanted.
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        escribirEn(v->cmbDesde->editor(), QString::fromUtf8(c.desde));
        escribirEn(v->cmbHasta->editor(), QString::fromUtf8(c.hasta));
        escribirEn(v->cmbAntiguedad->lineEdit(), QString::fromUtf8(c.antiguedad));
        escribirEn(v->cmbAvanceE->lineEdit(), QString::fromUtf8(c.avance));
        escribirEn(v->cmbNC->lineEdit(), QString::fromUtf8(c.nc));
        // The preview is launched from the tool button that the bar created for the action, the
        // same path a user takes, not by triggering the action.
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        EXPECT_EQ(filas(v, c.detalle ? "Cliente" : "IdCliente"), c.filas);
        // Summary and detail have separate title labels, so the one belonging to the layout in use
        // is read.
        EXPECT_EQ(v->etiqueta(c.detalle ? QStringLiteral("pplblTituloD") : QStringLiteral("pplblTitulo")),
                  QString::fromUtf8(c.titulo));
        // The parameter is bound only when both ends of the range are filled.
        EXPECT_EQ(ligado(v, "pDesde"), c.rango);
        // The list keeps the actions of earlier cases, so the last entry is the one that belongs
        // to this run.
        EXPECT_EQ(salida.hechos.value(salida.hechos.size() - 1), "vista Reporte - Saldo por Antiguedad Cxc");
        EXPECT_TRUE(salida.texto.contains(c.detalle ? QStringLiteral("CXC - SALDO POR ANTIGUEDAD DETALLADO")
                                                    : QStringLiteral("CXC - REPORTE DE SALDO POR ANTIGUEDAD")))
            << c.diseno;
    }
}

// The same criteria as in receivables must select other document types here: "Solo avance de
// efectivo" finds document 2, of type 10, and "Solo notas de crédito" finds document 3, of type
// 14. With the receivables' types, 6 and 8, neither case would return a row.
TEST_P(SaldoPorAntiguedad, EnCxpElAvanceEsElPagoYLaNotaEsLaDeSuplidor) {
    const QString luz = QStringLiteral("Luz S1, , ");
    const Criterios casos[] = {
        {true,
         "",
         "",
         "<Todos>",
         "Solo avance de efectivo",
         "<Todos>",
         {"2|" + luz},
         "Solo avance de efectivo",
         "ppRRep2",
         false},
        {true,
         "",
         "",
         "<Todos>",
         "<Todos>",
         "Solo notas de crédito",
         {"3|" + luz},
         ", Solo notas de crédito",
         "ppRRep2",
         false},
        {false, "S1", "S1", "<Todos>", "<Todos>", "<Todos>", {"S1 40.00 0.00"}, "", "ppRRep", true},
    };
    auto *v = abrir(1001);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte - Saldo por Antiguedad Cxp");
    EXPECT_TRUE(v->vistaNoModal);
    for (const Criterios &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.detalle << " " << c.avance << " " << c.nc);
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        escribirEn(v->cmbDesde->editor(), QString::fromUtf8(c.desde));
        escribirEn(v->cmbHasta->editor(), QString::fromUtf8(c.hasta));
        escribirEn(v->cmbAvanceE->lineEdit(), QString::fromUtf8(c.avance));
        escribirEn(v->cmbNC->lineEdit(), QString::fromUtf8(c.nc));
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        EXPECT_EQ(filas(v, c.detalle ? "Suplidor" : "IdSuplidor"), c.filas);
        EXPECT_EQ(v->etiqueta(c.detalle ? QStringLiteral("pplblTituloD") : QStringLiteral("pplblTitulo")),
                  QString::fromUtf8(c.titulo));
        EXPECT_TRUE(salida.texto.contains(c.detalle ? QStringLiteral("CXP - SALDO POR ANTIGUEDAD DETALLADO")
                                                    : QStringLiteral("CXP - REPORTE DE SALDO POR ANTIGUEDAD")));
    }
}

// In the company currency a balance whose currency has no usable rate (no row in Monedas, or a
// rate of 0) is named, in the summary and the detail alike, instead of being left out.
TEST_P(SaldoPorAntiguedad, EnMonedaLocalUnaMonedaSinTasaSeNombraYNoSeImprime) {
    // EU gets no row in Monedas, which is the missing-rate case. The UX added next does have a
    // row, but with a rate of 0.
    documento(QStringLiteral("Cxc"), "C002", 6, 4, "EU", 500, dia(2006, 11, 1), dia(2007, 3, 1));
    vm().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                 "'UX', 'Unidad', 0)"));
    documento(QStringLiteral("Cxp"), "S1", 4, 9, "UX", 80, dia(2007, 3, 1), dia(2007, 3, 20));
    const QString texto = QStringLiteral("La moneda %1 no tiene una tasa de cambio válida: sus montos no se pueden "
                                         "convertir a la moneda de la compañía.");
    // Each ledger meets one of the two situations, receivables with EU and payables with UX, and
    // each is run as summary and as detail because the two read different rows.
    const struct {
        int ventana;
        bool detalle;
        const char *moneda;
    } casos[] = {{1103, false, "EU"}, {1103, true, "EU"}, {1001, false, "UX"}, {1001, true, "UX"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.ventana << " " << c.detalle);
        auto *v = abrir(c.ventana);
        ASSERT_TRUE(v);
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        // Both recorders are emptied just before the click, so what is compared afterwards comes
        // from this run and not from an earlier case or from opening the window.
        mensajes.mostrados.clear();
        salida.hechos.clear();
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        // Exactly one message is expected, naming the currency, and no recorded action: the run
        // must stop before the preview, not show a report with the balance missing.
        EXPECT_EQ(mensajes.textos(), QStringList{texto.arg(QString::fromLatin1(c.moneda))});
        EXPECT_TRUE(salida.hechos.isEmpty());
        // Each case opens its own window, so the old one is closed first and cannot be taken for
        // the active one.
        principal->Area()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

// The range's search buttons, in the aging of receivables and in the prompt-payment discounts of
// suppliers: "Desde" looks its text up by code, "Hasta" by name; a search left without a choice
// empties both ends.
TEST_P(SaldoPorAntiguedad, CancelarLaBusquedaDeHastaVaciaAmbasCajas) {
    // Read by the callback through a reference, so changing it between clicks changes how the next
    // dialog is answered.
    bool aceptar = true;
    // Installed before the first search, because the dialog is answered from this callback and not
    // by the lines that follow the click. Return in the search text takes the match; with aceptar
    // off, or in a dialog that is not a search, it is rejected.
    alDialogo = [&](QDialog &d) {
        return dirigirDialogo(d, [&](QDialog &x) {
            auto *busqueda = qobject_cast<DialogoBusqueda *>(&x);
            if (busqueda && aceptar)
                QTest::keyClick(busqueda->txtBuscar, Qt::Key_Return);
            else
                x.reject();
        });
    };
    // The texts tell the two searches apart. "C00" begins customer codes but no customer name, and
    // "S" begins the name SOL but no customer code, so a button searching by the wrong column
    // would not find its row. For suppliers "S" matches the code S1 and "Lu" the name Luz.
    const struct {
        int ventana;
        const char *codigo, *desde, *nombre, *hasta;
    } casos[] = {{1103, "C00", "C001", "S", "C002"}, {1004, "S", "S1", "Lu", "S1"}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.ventana);
        principal->AbrirVentana(c.ventana);
        QCoreApplication::processEvents();
        QMdiSubWindow *marco = principal->Area()->activeSubWindow();
        ASSERT_TRUE(marco);
        // The boxes are looked up by object name, so the test needs nothing from the window's
        // class and can cover both windows.
        auto *desde = marco->widget()->findChild<CajaCodigo *>(QStringLiteral("cmbDesde"));
        auto *hasta = marco->widget()->findChild<CajaCodigo *>(QStringLiteral("cmbHasta"));
        ASSERT_TRUE(desde && hasta);
        aceptar = true;
        escribirEn(desde->editor(), QString::fromLatin1(c.codigo));
        clic(desde->boton());
        EXPECT_EQ(desde->texto(), QString::fromLatin1(c.desde));
        escribirEn(hasta->editor(), QString::fromLatin1(c.nombre));
        clic(hasta->boton());
        EXPECT_EQ(hasta->texto(), QString::fromLatin1(c.hasta));
        // A successful pick in "Hasta" must leave "Desde" as it was; only the cancel below clears
        // the two.
        EXPECT_EQ(desde->texto(), QString::fromLatin1(c.desde));
        // Both boxes hold a code at this point, so finding them empty afterwards can only come
        // from the cancelled search.
        aceptar = false;
        clic(hasta->boton());
        EXPECT_EQ(desde->texto(), "");
        EXPECT_EQ(hasta->texto(), "");
        principal->Area()->closeAllSubWindows();
        QCoreApplication::processEvents();
    }
}

VELMAR_EN_AMBOS_MOTORES(SaldoPorAntiguedad);

// In each document's currency: customers with zone, sub-zone, city and salesperson, and
// currencies whose codes share a prefix.
class SaldoEnMonedaOriginal : public SaldoPorAntiguedad {
protected:
    // The base seeding runs first because it sets hoy, which dia() needs for the documents below.
    // Its customers and documents stay in the tables and can appear in these results too, as
    // "4|SOL C002, " does.
    void antesDeEntrar() override {
        SaldoPorAntiguedad::antesDeEntrar();
        // Countries, zones and the salesperson go in before the customers that refer to them. The
        // doubled quote stores the zone as D'Sur, which checks that a name with an apostrophe
        // survives as a filter. US and USD share a prefix on purpose.
        for (const char *sql :
             {"INSERT INTO Paises (IdPais, PaisNombre) VALUES (901, 'Republica Dominicana')",
              "INSERT INTO Estados (IdPais, IdEstado, EstadoNombre) VALUES (901, 1, 'Espaillat')",
              "INSERT INTO Ciudades (IdPais, IdEstado, IdCiudad, CiudadNombre) VALUES (901, 1, 1, 'Moca'), (901, 1, 2, "
              "'Gaspar')",
              "INSERT INTO Zonas (IdCompania, IdZona, ZonaNombre) VALUES (1, 'N', 'Norte'), (1, 'S', 'D''Sur')",
              "INSERT INTO SubZonas (IdCompania, IdZona, IdSubZona, SubZonaNombre) VALUES (1, 'N', 'N1', 'Centro')",
              "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Ana')",
              "INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', 'Dolar', 50), "
              "(1, 'USD', 'Dolar EEUU', 50)",
              "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, IdZona, IdSubZona, IdPais, IdEstado, "
              "IdCiudad, IdVendedor) VALUES (1, 'C003', 'MAR', 'N', 'N1', 901, 1, 1, 'V1'), (1, 'C004', 'RIO', 'S', "
              "NULL, 901, 1, 2, NULL)"})
            vm().ejecutar(QString::fromUtf8(sql));
        struct Doc {
            const char *cuenta;
            int numero, documento;
            const char *moneda;
            double monto;
            QDate vence;
        };
        // Each customer has two currencies, which must not be netted: C003 gives "RD C003 -25.00"
        // for its advance and "USD C003 100.00" for its invoice. Document 14 falls due 47 days
        // before today, so it is always earlier than the first of the current month and out of the
        // default date range.
        const Doc docs[] = {{"C003", 11, 4, "USD", 100, dia(2007, 3, 19)},
                            {"C003", 12, 6, "RD", 25, dia(2007, 3, 20)},
                            {"C004", 13, 4, "US", 60, dia(2007, 3, 20)},
                            {"C004", 14, 8, "RD", 10, dia(2007, 2, 1)}};
        for (const Doc &d : docs)
            documento(QStringLiteral("Cxc"), d.cuenta, d.numero, d.documento, d.moneda, d.monto, dia(2007, 1, 1),
                      d.vence);
    }
    // "currency code balance" for a summary, "number|label" for a detail.
    static QStringList lineas(TfmRSaldoPorAntiguedad *v, const QString &cuenta, const QString &codigo) {
        // Same walk as filas(), except that a summary row starts with its currency, since here a
        // customer has one row for each.
        QStringList r;
        auto *f = const_cast<FilasEnMemoria *>(v->qrRTrans());
        if (!f) return r;
        const bool detalle = f->indice(QStringLiteral("Numero")) >= 0;
        // Reads from the row the cursor is on at the moment of the call, so it is valid only
        // inside the loop.
        auto texto = [f](const QString &c) { return f->valor(f->indice(c)).toString(); };
        for (bool hay = f->primero(); hay; hay = f->siguiente())
            r << (detalle ? texto(QStringLiteral("Numero")) + u'|' + texto(cuenta)
                          : texto(QStringLiteral("IdMoneda")) + u' ' + texto(codigo) + u' ' +
                                Dinero::desdeVariant(f->valor(f->indice(QStringLiteral("Pendiente")))).aTexto(2));
        return r;
    }
    // These boxes are chosen from their list, not typed into. Nothing is done when the text is
    // already showing, so consecutive cases with the same value do not open the list again.
    void elegir(QComboBox *caja, const char *texto) {
        if (caja->currentText() != QString::fromUtf8(texto)) elegirEnLista(*principal, caja, QString::fromUtf8(texto));
    }
};

// One run of a window in original currency. The title may contain "{fechas}", a mark replaced by
// the date caption when comparing, because the dates are known only once the server has been
// asked.
struct CriteriosEnMoneda {
    bool detalle, monto;
    int agrupado; // 0 currency, 1 zone, 2 city
    const char *moneda, *vendedor, *zona, *ciudad, *avance, *nc;
    bool fecha;
    QStringList filas;
    const char *titulo, *diseno;
};

TEST_P(SaldoEnMonedaOriginal, LosCriteriosDecidenFilasTituloYDisenoEnCxc) {
    // Choosing US brings USD as well, because the currency filter goes by prefix. The layout name
    // follows the options: ppRRep for a summary and ppRRep2 for a detail, ppRRep3 and ppRRep4 once
    // ckMonto is marked, then _Z when grouped by zone or _C by city. A detail with ckMonto grouped
    // by city is therefore ppRRep4_C. The title names the salesperson even when none is chosen.
    const CriteriosEnMoneda casos[] = {
        {true,
         false,
         0,
         "",
         "",
         "Norte",
         "",
         "Solo avance de efectivo",
         "<Todos>",
         false,
         {"12|MAR C003, "},
         "Solo avance de efectivo, Zona: Norte, Vendedor: ",
         "ppRRep2"},
        {false,
         false,
         0,
         "",
         "",
         "",
         "Moca",
         "<Todos>",
         "<Todos>",
         false,
         {"RD C003 -25.00", "USD C003 100.00"},
         "Ciudad: Moca, Vendedor: ",
         "ppRRep"},
        {true,
         false,
         0,
         "",
         "",
         "",
         "Moca",
         "<Todos>",
         "Sin notas de crédito",
         false,
         {"12|MAR C003, ", "11|MAR C003, "},
         ", Sin notas de crédito, Ciuad: Moca, Vendedor: ",
         "ppRRep2"},
        {false,
         false,
         0,
         "",
         "",
         "",
         "Moca",
         "<Todos>",
         "Sin notas de crédito",
         false,
         {"RD C003 -25.00", "USD C003 100.00"},
         ", Sin notas de crédito, Ciudad: Moca, Vendedor: ",
         "ppRRep"},
        {false,
         false,
         0,
         "US",
         "",
         "",
         "",
         "<Todos>",
         "<Todos>",
         false,
         {"US C004 60.00", "USD C003 100.00"},
         "Vendedor: ",
         "ppRRep"},
        {true,
         false,
         0,
         "",
         "",
         "D'Sur",
         "",
         "<Todos>",
         "<Todos>",
         false,
         {"14|RIO C004, ", "13|RIO C004, "},
         "Zona: D'Sur, Vendedor: ",
         "ppRRep2"},
        {true,
         false,
         0,
         "",
         "Ana",
         "",
         "",
         "<Todos>",
         "<Todos>",
         false,
         {"12|MAR C003, ", "11|MAR C003, "},
         "Vendedor: Ana",
         "ppRRep2"},
        {true,
         true,
         2,
         "US",
         "",
         "",
         "",
         "<Todos>",
         "<Todos>",
         false,
         {"13|RIO C004, ", "11|MAR C003, "},
         "Vendedor: ",
         "ppRRep4_C"},
        {false,
         true,
         1,
         "",
         "",
         "D'Sur",
         "",
         "<Todos>",
         "<Todos>",
         false,
         {"RD C004 -10.00", "US C004 60.00"},
         "Zona: D'Sur, Vendedor: ",
         "ppRRep3_Z"},
        {true,
         false,
         1,
         "",
         "",
         "",
         "",
         "<Todos>",
         "Solo notas de crédito",
         true,
         {"4|SOL C002, "},
         ", Solo notas de crédito, Vendedor: {fechas}",
         "ppRRep2_Z"},
    };
    auto *v = abrir(1104);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte - Saldo por Antiguedad en Moneda Original");
    EXPECT_EQ(v->cmbZona->toolTip(), "[Shift] + [F2]  para limpiar");
    // The due dates cannot be edited on opening; they count only when ckFecha is marked, as the
    // DFecha check in the loop confirms.
    EXPECT_FALSE(v->cmbFechaDesde->isEnabled());
    for (const CriteriosEnMoneda &c : casos) {
        SCOPED_TRACE(::testing::Message()
                     << c.detalle << c.monto << c.agrupado << " " << c.moneda << "/" << c.vendedor << "/" << c.zona
                     << "/" << c.ciudad << "/" << c.avance << "/" << c.nc << "/" << c.fecha);
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        if (v->ckMonto->isChecked() != c.monto) marcarCasilla(v->ckMonto);
        if (v->ckFecha->isChecked() != c.fecha) marcarCasilla(v->ckFecha);
        // In the order of the numbers in agrupado. Clicking a radio button that is already on
        // leaves it on, so unlike the check boxes it needs no look at its state first.
        QRadioButton *const agrupados[] = {v->ckMoneda, v->ckZona, v->ckCiudad};
        marcarCasilla(agrupados[c.agrupado]);
        elegir(v->cmbMoneda, c.moneda);
        elegir(v->cmbVendedor, c.vendedor);
        elegir(v->cmbZona, c.zona);
        elegir(v->cmbCiudad, c.ciudad);
        escribirEn(v->cmbAvanceE->lineEdit(), QString::fromUtf8(c.avance));
        escribirEn(v->cmbNC->lineEdit(), QString::fromUtf8(c.nc));
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        EXPECT_EQ(lineas(v, QStringLiteral("Cliente"), QStringLiteral("IdCliente")), c.filas);
        // Every layout carries the same title.
        for (const char *e : {"pplblTitulo", "pplblTituloD", "pplblTituloM_Z", "pplblTituloDM_C"})
            EXPECT_EQ(v->etiqueta(QString::fromLatin1(e)),
                      QString::fromUtf8(c.titulo).replace(QStringLiteral("{fechas}"), fechas()))
                << e;
        // Date parameters go with the query only when ckFecha is marked. In that case the default
        // range keeps note 4, due today, and drops note 14, due 47 days earlier.
        EXPECT_EQ(ligado(v, "DFecha"), c.fecha);
        EXPECT_EQ(v->elegido(), QString::fromLatin1(c.diseno));
        EXPECT_TRUE(salida.texto.contains(c.detalle ? QStringLiteral("CXC - SALDO POR ANTIGUEDAD EN MONEDA ORIGINAL "
                                                                     "DETALLADO")
                                                    : QStringLiteral("CXC - REPORTE DE SALDO POR ANTIGUEDAD EN MONEDA "
                                                                     "ORIGINAL")));
    }
}

TEST_P(SaldoEnMonedaOriginal, SuprimirYShiftF2VacianLaBusqueda) {
    auto *v = abrir(1104);
    ASSERT_TRUE(v);
    // Two rounds: without a modifier the key is Delete, with Shift it is F2. The zone is chosen
    // again in each, since the previous round left it empty.
    for (Qt::KeyboardModifiers mod : {Qt::KeyboardModifiers(), Qt::KeyboardModifiers(Qt::ShiftModifier)}) {
        elegir(v->cmbZona, "Norte");
        ASSERT_EQ(v->cmbZona->currentText(), "Norte");
        ASSERT_TRUE(activar(*principal));
        // The click gives the box the focus but also opens its list; Escape closes the list so
        // that the next key reaches the box itself.
        clic(v->cmbZona);
        pulsar(Qt::Key_Escape);
        QTest::keyClick(v->cmbZona, mod ? Qt::Key_F2 : Qt::Key_Delete, mod);
        EXPECT_EQ(v->cmbZona->currentText(), "");
    }
}

TEST_P(SaldoEnMonedaOriginal, EnCxpLaMonedaYElAvanceSonLosDelSuplidor) {
    // Gives the supplier a balance in a second currency for the "US" case, which must find USD by
    // its prefix. Being due 47 days before today, it must also stay out of the case limited by
    // dates.
    documento(QStringLiteral("Cxp"), "S1", 4, 9, "USD", 70, dia(2007, 3, 5), dia(2007, 2, 1));
    // In the last case the note, document 3, is removed by its criterion and document 4 by its due
    // date, which leaves 1 and 2. The title has no salesperson part here, so the date caption
    // comes straight after the note's.
    const CriteriosEnMoneda casos[] = {
        {true,
         false,
         0,
         "",
         "",
         "",
         "",
         "Solo avance de efectivo",
         "<Todos>",
         false,
         {"2|Luz S1, "},
         "Solo avance de efectivo",
         "ppRRep2"},
        {false, false, 0, "US", "", "", "", "<Todos>", "<Todos>", false, {"USD S1 70.00"}, "", "ppRRep"},
        {true,
         false,
         0,
         "",
         "",
         "",
         "",
         "<Todos>",
         "Sin notas de crédito",
         true,
         {"1|Luz S1, ", "2|Luz S1, "},
         ", Sin notas de crédito{fechas}",
         "ppRRep2"},
    };
    auto *v = abrir(1002);
    ASSERT_TRUE(v);
    EXPECT_EQ(v->windowTitle(), "Reporte - Saldo por Antiguedad en Moneda Original");
    // The payables window does not create these controls and their pointers stay null, so the loop
    // below must not touch them.
    EXPECT_FALSE(v->cmbZona || v->ckMonto || v->ckZona);
    for (const CriteriosEnMoneda &c : casos) {
        SCOPED_TRACE(::testing::Message() << c.detalle << " " << c.moneda << "/" << c.avance << "/" << c.nc);
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        if (v->ckFecha->isChecked() != c.fecha) marcarCasilla(v->ckFecha);
        elegir(v->cmbMoneda, c.moneda);
        escribirEn(v->cmbAvanceE->lineEdit(), QString::fromUtf8(c.avance));
        escribirEn(v->cmbNC->lineEdit(), QString::fromUtf8(c.nc));
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        EXPECT_EQ(lineas(v, QStringLiteral("Suplidor"), QStringLiteral("IdSuplidor")), c.filas);
        EXPECT_EQ(v->etiqueta(c.detalle ? QStringLiteral("pplblTituloD") : QStringLiteral("pplblTitulo")),
                  QString::fromUtf8(c.titulo).replace(QStringLiteral("{fechas}"), fechas()));
        EXPECT_EQ(v->elegido(), QString::fromLatin1(c.diseno));
        EXPECT_TRUE(salida.texto.contains(c.detalle ? QStringLiteral("CXP - SALDO POR ANTIGUEDAD EN MONEDA ORIGINAL "
                                                                     "DETALLADO")
                                                    : QStringLiteral("CXP - REPORTE DE SALDO POR ANTIGUEDAD EN MONEDA "
                                                                     "ORIGINAL")));
    }
}

// The branch's layout file replaces the built-in one, except in the payables' window in the
// company's currency, which always prints its own.
TEST_P(SaldoEnMonedaOriginal, SoloLaVentanaDeCxpEnMonedaLocalIgnoraLosArchivos) {
    // The options that lead to a given layout, and in leido whether the text of the file on disk
    // must appear in the output.
    struct Caso {
        int id;
        const char *componente, *diseno;
        bool detalle, monto, ciudad, leido;
    };
    // The options must lead to the layout the file is written for: detail, ckMonto and city give
    // ppRRep4_C, and a plain summary gives ppRRep. With any other combination the window would
    // look for a different file and the check would prove nothing.
    const Caso casos[] = {{1103, "fmRSaldoPorAntiguedadCxc", "ppRRep2", true, false, false, true},
                          {1001, "fmRSaldoPorAntiguedadCxp", "ppRRep2", true, false, false, false},
                          {1104, "fmRSaldoPorAntiguedadEnMonedaOriginal", "ppRRep4_C", true, true, true, true},
                          {1002, "fmRSaldoPorAntiguedadEnMonedaOriginalP", "ppRRep", false, false, false, true}};
    ASSERT_TRUE(QDir(tdm.CarpetaPrograma).mkpath(QStringLiteral("Documentos")));
    // The branch code begins the file name, as in SD_fmRSaldoPorAntiguedadCxc_ppRRep2.rtm, so it
    // must be set before a report is run.
    tdm.Sesion.SucursalNC = QStringLiteral("SD");
    for (const Caso &c : casos) {
        SCOPED_TRACE(c.id);
        // A minimal layout whose single label serves as a marker: if its text is printed, the file
        // was used.
        const Diseno propio = ConstructorDiseno(QString::fromLatin1(c.diseno))
                                  .detalle(5)
                                  .etiqueta(QStringLiteral("DISEÑO PROPIO"), {0, 0, 80, 5})
                                  .construir();
        // Written for window 1001 as well. The file has to exist there for the test to show that
        // it is ignored.
        ASSERT_TRUE(guardarDiseno(
            propio,
            tdm.CarpetaPrograma +
                QStringLiteral("/Documentos/SD_%1_%2.rtm").arg(QLatin1String(c.componente), QLatin1String(c.diseno))));
        auto *v = abrir(c.id);
        ASSERT_TRUE(v);
        if (v->ckDetalle->isChecked() != c.detalle) marcarCasilla(v->ckDetalle);
        // Clicked only when the case asks for it, which also keeps the payables window, where
        // these pointers are null, out of reach.
        if (c.monto) marcarCasilla(v->ckMonto);
        if (c.ciudad) marcarCasilla(v->ckCiudad);
        clic(v->dxBar->widgetForAction(v->dxVistaPreliminar));
        // The layout's name is the same whether the file or the built-in one supplies it, so the
        // next check, on the printed text, is what tells them apart.
        EXPECT_EQ(v->elegido(), QString::fromLatin1(c.diseno));
        EXPECT_EQ(salida.texto.contains(QStringLiteral("DISEÑO PROPIO")), c.leido);
        // The parent is the MDI frame, so closing it takes the report with it. Deferred deletions
        // wait for an event loop that is not running here, so they are sent by hand; v must not be
        // used after this.
        v->parentWidget()->close();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// In GoogleTest a derived fixture does not take over its parent's TEST_P cases or their
// parameters, so this suite needs a line of its own.
VELMAR_EN_AMBOS_MOTORES(SaldoEnMonedaOriginal);

} // namespace
