// Typed editors bound to a data set over a small table of each backend: amounts, quantities and
// dates reach the set as values the moment they are typed, a label shows a total, and the code
// box reports its keys, its leaving and the code a search returned.
#include "ArticulosDePrueba.h"
#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "ComoPersona.h"
#include "EnlaceDatos.h"
#include "TfmDlgProcesando.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {
// Puts the typed editors and a label in a real window, bound to the one row that SetUp inserts.
// Since the table holds a single article, the tests read it back from the database without a
// WHERE.
class EditoresTipados : public ConArticulos {
protected:
    void SetUp() override {
        ConArticulos::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        articulo(1, QStringLiteral("Arroz"), 1, 5, "10.25", "2024-03-15");
        // The layout exists already, because disposicion was built with the window as its parent.
        // Adding the editors to it makes them children of the window.
        for (QWidget *w : std::initializer_list<QWidget *>{&precio, &cantidad, &fecha, &codigo, &total})
            ventana.layout()->addWidget(w);
        // The editors are bound while the set is still closed; opening it afterwards is what fills
        // them with the row.
        enlace = std::make_unique<EnlaceDatos>(*conjunto);
        enlace->enlazar(&precio, QStringLiteral("Precio"));
        enlace->enlazar(&cantidad, QStringLiteral("Cantidad"));
        enlace->enlazar(&fecha, QStringLiteral("Fecha"));
        enlace->enlazar(&codigo, QStringLiteral("Nombre"));
        // The label shares the field Precio with the editor, so it follows what is typed there, in
        // its own format.
        enlace->enlazar(&total, QStringLiteral("Precio"), QStringLiteral("#,##0.00"));
        conjunto->abrir();
        ventana.show();
        // Clicks and keys go through the focus, which needs an active window; without it the tests
        // would type into nothing.
        ASSERT_TRUE(activar(ventana));
    }
    // The user clicks the box, selects its whole text and types.
    static void escribir(QWidget &caja, const QString &texto) {
        clic(&caja);
        // The keys go to the widget that has the focus, not to the box, because a compound box
        // such as CajaCodigo hands the click to an inner editor.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        // Empty text types no key at all, so the selected content has to be deleted explicitly.
        if (texto.isEmpty()) pulsar(Qt::Key_Delete);
        teclear(texto);
    }
    // The window must be declared before the editors. Members are destroyed in reverse order, so
    // the editors go first and take themselves off its list of children; the other way round the
    // window would delete objects it does not own.
    QWidget ventana;
    QVBoxLayout *disposicion = new QVBoxLayout(&ventana);
    // The argument sets the decimals shown, not those kept: Precio shows 0.015 as 0.02 while the
    // set holds 0.015.
    CajaNumero precio{2}, cantidad{0};
    CajaFecha fecha{QDate(2026, 12, 13)};
    CajaCodigo codigo;
    QLabel total;
    std::unique_ptr<EnlaceDatos> enlace;
};
VELMAR_EN_AMBOS_MOTORES(EditoresTipados);

Dinero d(const char *t) { return *Dinero::desdeTexto(QString::fromLatin1(t)); }
} // namespace

TEST_P(EditoresTipados, UnImporteLlegaExactoAlConjuntoAlTeclearloYUnTextoMaloConservaElUltimoBueno) {
    EXPECT_EQ(precio.text(), "10.25");
    EXPECT_EQ(total.text(), "10.25");
    conjunto->editar();
    // What the set holds when it says the field changed, as the document's engine reads it.
    QList<QVariant> leidos;
    QObject::connect(conjunto.get(), &ConjuntoDatos::campoCambiado, &ventana, [&](const QString &campo) {
        if (campo == QLatin1String("Precio")) leidos << conjunto->valor(campo);
    });
    // The cases run in order on the same box, and the "x5" row depends on the one before it: the
    // set must still hold 0.015. Empty text is different from bad text, since it stores a null.
    const struct {
        const char *tecleado;
        std::optional<Dinero> valor;
        const char *mostrado;
    } casos[] = {{"1,234.5", d("1234.5"), "1,234.50"},
                 {"1234.50", d("1234.5"), "1,234.50"},
                 {"0.015", d("0.015"), "0.02"},
                 {"x5", d("0.015"), "0.02"}, // not an amount: the last good one stays
                 {"", std::nullopt, ""}};
    for (const auto &c : casos) {
        escribir(precio, QString::fromLatin1(c.tecleado));
        const QVariant v = conjunto->valor("Precio");
        if (c.valor) {
            // The type is checked before the value, so an amount that reached the set as a double
            // or as text would fail even if it looked equal.
            ASSERT_EQ(v.typeId(), qMetaTypeId<Dinero>()) << c.tecleado;
            EXPECT_EQ(v.value<Dinero>(), *c.valor) << c.tecleado;
        } else {
            EXPECT_TRUE(v.isNull()) << c.tecleado;
        }
        // Leaving the box is what brings it to its display form, so the text is compared after the
        // focus has moved on.
        clic(codigo.editor());
        EXPECT_EQ(precio.text(), QString::fromLatin1(c.mostrado)) << c.tecleado;
    }
    ASSERT_FALSE(leidos.isEmpty());
    // The first character of "1,234.5" replaces the selected text, so the first notice already
    // finds 1 in the set: each key counts, without waiting for the box to be left.
    EXPECT_EQ(leidos.first().value<Dinero>(), d("1"));

    // The last case left the price null, so it is typed again before saving.
    escribir(precio, QStringLiteral("1,234.5"));
    escribir(cantidad, QStringLiteral("12"));
    EXPECT_EQ(conjunto->valor("Cantidad"), QVariant(qlonglong(12)));
    ASSERT_TRUE(conjunto->grabar());
    EXPECT_EQ(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Precio FROM Articulos"))), d("1234.5"));
    EXPECT_EQ(cx().valor(QStringLiteral("SELECT Cantidad FROM Articulos")).toInt(), 12);
    EXPECT_EQ(total.text(), "1,234.50");
}

TEST_P(EditoresTipados, UnaFechaLlegaComoFechaYBorrarlaEntera) {
    EXPECT_EQ(fecha.fecha(), QDate(2024, 3, 15));
    conjunto->editar();
    clic(&fecha);
    // The day picked, as a double click on it does; the keys go to the box.
    fecha.setSelectedSection(QDateTimeEdit::DaySection);
    // Only the day section changes, so the 15th becomes the 20th and the month and year stay.
    QTest::keyClicks(&fecha, QStringLiteral("20"));
    EXPECT_EQ(conjunto->valor("Fecha"), QVariant(QDate(2024, 3, 20)));
    // With the whole date selected, Delete empties it, and the set receives a null that is stored
    // as NULL, not as some minimum date.
    QTest::keyClick(&fecha, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&fecha, Qt::Key_Delete);
    EXPECT_TRUE(conjunto->valor("Fecha").isNull());
    ASSERT_TRUE(conjunto->grabar());
    EXPECT_TRUE(cx().valor(QStringLiteral("SELECT Fecha FROM Articulos")).isNull());
}

TEST_P(EditoresTipados, ElCambioDeUnCampoSeAvisaTambienDesdeElCodigoPeroNoSiQuedaIgual) {
    QStringList avisos;
    QObject::connect(conjunto.get(), &ConjuntoDatos::campoCambiado, &ventana,
                     [&](const QString &campo) { avisos << campo; });
    conjunto->editar();
    // The name is already Arroz and the second 7 repeats the first, so one notice in all is
    // expected. Without this rule a handler that writes back the same value could set itself off
    // again.
    conjunto->setValor("Nombre", QStringLiteral("Arroz"));
    conjunto->setValor("Cantidad", 7);
    conjunto->setValor("Cantidad", 7);
    EXPECT_EQ(avisos, QStringList{QStringLiteral("Cantidad")});
    EXPECT_EQ(cantidad.text(), "7");
}

TEST_P(EditoresTipados, SoloLecturaConElColorDeConsultaYElBotonDelCodigoApagado) {
    const int consulta = 16311512, agrega = 16776701;
    // The first argument is the colour to paint and the second the one that means consultation;
    // when they are equal the editors become read-only, and any other colour opens them again.
    enlace->colorear(consulta, consulta);
    EXPECT_TRUE(precio.isReadOnly());
    EXPECT_TRUE(fecha.isReadOnly());
    EXPECT_TRUE(codigo.editor()->isReadOnly());
    EXPECT_FALSE(codigo.boton()->isEnabled());
    EXPECT_EQ(precio.palette().color(QPalette::Base), colorWindows(consulta));
    enlace->colorear(agrega, consulta);
    EXPECT_FALSE(cantidad.isReadOnly());
    EXPECT_FALSE(fecha.isReadOnly());
    EXPECT_TRUE(codigo.boton()->isEnabled());
    EXPECT_EQ(fecha.palette().color(QPalette::Base), colorWindows(agrega));
    EXPECT_EQ(codigo.editor()->palette().color(QPalette::Base), colorWindows(agrega));
}

TEST_P(EditoresTipados, LaCajaDeCodigoAvisaTeclasSalidaYBusquedaYGuardaElCodigoElegido) {
    QSignalSpy teclas(&codigo, &CajaCodigo::teclaEscrita), salidas(&codigo, &CajaCodigo::salida),
        busquedas(&codigo, &CajaCodigo::buscar);
    QString seleccionado;
    // The callback receives the chosen code, apart from the value that goes to the bound field.
    codigo.guardarSeleccion = [&](const QString &c) { seleccionado = c; };
    // The window answers the button with its search; here the search returns "Maiz".
    QObject::connect(&codigo, &CajaCodigo::buscar, &ventana, [&] { codigo.aplicarSeleccion(QStringLiteral("Maiz")); });
    conjunto->editar();
    clic(codigo.editor());
    // The Enter that follows the x must not be reported as a written key, so the count stays at 1.
    teclear(QStringLiteral("x\n"));
    EXPECT_EQ(teclas.size(), 1);
    EXPECT_EQ(teclas.first().first().toInt(), int(Qt::Key_X));
    // Clicking another editor takes the focus away, and that is what makes the box report its
    // leaving.
    clic(&precio);
    EXPECT_EQ(salidas.size(), 1);
    // The search is answered inside the signal itself, so the choice is already in place when the
    // click returns.
    clic(codigo.boton());
    EXPECT_EQ(busquedas.size(), 1);
    EXPECT_EQ(seleccionado, "Maiz");
    EXPECT_EQ(codigo.texto(), "Maiz");
    EXPECT_EQ(conjunto->valor("Nombre").toString(), "Maiz");
    // A search that returned nothing changes nothing.
    EXPECT_FALSE(codigo.aplicarSeleccion(QString()));
    EXPECT_EQ(seleccionado, "Maiz");
}
