/*
 * Binds plain Qt widgets to a data set and checks the traffic both ways: what the user enters
 * reaches the fields, and the stored row comes back to the widgets in display form. The data set
 * has no connection, so add, save and cancel work on rows in memory. The tests drive the widgets
 * directly and no window is shown.
 */
#include "EnlaceDatos.h"
#include "TfmDlgProcesando.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QStandardItemModel>
#include <QTest>
#include <gtest/gtest.h>

using namespace velmar;

namespace {
// Editors over a data set held in memory, with a look-up list of countries.
class EnlaceDatos_ : public ::testing::Test {
protected:
    void SetUp() override {
        for (auto [id, nombre] : {std::pair{1, "República Dominicana"}, std::pair{2, "Haití"}})
            paises.appendRow({new QStandardItem(QString::number(id)), new QStandardItem(QString::fromUtf8(nombre))});
        // The key column was filled with text; this replaces it with integers, the type of the
        // IdPais field it is matched against.
        for (int r = 0; r < paises.rowCount(); ++r)
            paises.item(r, 0)->setData(r + 1, Qt::DisplayRole);
        enlace.enlazar(&nombre, QStringLiteral("Nombre"));
        enlace.enlazar(&precio, QStringLiteral("Precio"));
        enlace.enlazar(&activo, QStringLiteral("Activo"));
        // Column 0 of the list holds the key that is stored and column 1 the name that is shown.
        enlace.enlazar(&pais, QStringLiteral("IdPais"), &paises, 0, 1);
        conjunto.abrir();
    }
    // Declared before enlace, which is built on a reference to it.
    ConjuntoDatos conjunto{nullptr,
                           QString(),
                           {{QStringLiteral("Nombre"), Campo::Tipo::Texto},
                            {QStringLiteral("Precio"), Campo::Tipo::Dinero},
                            {QStringLiteral("Activo"), Campo::Tipo::Booleano},
                            {QStringLiteral("IdPais"), Campo::Tipo::Entero}}};
    EnlaceDatos enlace{conjunto};
    QStandardItemModel paises;
    QLineEdit nombre, precio;
    QCheckBox activo;
    QComboBox pais;
};

// A check box and a combo box have no read-only state in Qt, so ignoring the mouse is the sign
// that they are locked.
bool bloqueado(const QWidget &w) { return w.testAttribute(Qt::WA_TransparentForMouseEvents); }
} // namespace

TEST_F(EnlaceDatos_, LoEscritoLlegaAlConjuntoYLaBusquedaMuestraElNombreDeLaClave) {
    conjunto.agregar();
    QTest::keyClicks(&nombre, QStringLiteral("Cafe"));
    QTest::keyClicks(&precio, QStringLiteral("1,250.5"));
    activo.click();
    // Emits the signal of a user's choice for row 1, whose key is 2; the field must receive the
    // key, not the row number.
    pais.activated(1);
    ASSERT_TRUE(conjunto.grabar());
    EXPECT_EQ(conjunto.valor("Nombre").toString(), "Cafe");
    EXPECT_EQ(conjunto.valor("Precio").value<Dinero>(), *Dinero::desdeTexto("1250.5"));
    EXPECT_EQ(conjunto.valor("Activo").toInt(), 1);
    EXPECT_EQ(conjunto.valor("IdPais").toInt(), 2);
    // Shown again from the row as it was stored.
    EXPECT_EQ(precio.text(), "1250.50");
    EXPECT_EQ(pais.currentText(), "Haití");

    // A new row clears the editors, and the list goes to -1, no choice, instead of its first
    // country. Cancelling brings back the row saved before.
    conjunto.agregar();
    EXPECT_TRUE(nombre.text().isEmpty());
    EXPECT_EQ(pais.currentIndex(), -1);
    conjunto.cancelar();
    EXPECT_EQ(nombre.text(), "Cafe");
}

TEST_F(EnlaceDatos_, SoloLecturaExactamenteMientrasTienenElColorDeConsulta) {
    const int consulta = 16311512, agrega = 16776701;
    // Equal colours lock the widgets; the second call below must undo it for each of them, not
    // just repaint.
    enlace.colorear(consulta, consulta);
    EXPECT_TRUE(nombre.isReadOnly());
    EXPECT_TRUE(bloqueado(activo));
    EXPECT_TRUE(bloqueado(pais));
    EXPECT_EQ(nombre.palette().color(QPalette::Base), colorWindows(consulta));

    enlace.colorear(agrega, consulta);
    EXPECT_FALSE(nombre.isReadOnly());
    EXPECT_FALSE(precio.isReadOnly());
    EXPECT_FALSE(bloqueado(activo));
    EXPECT_FALSE(bloqueado(pais));
    EXPECT_EQ(precio.palette().color(QPalette::Base), colorWindows(agrega));
    EXPECT_EQ(pais.palette().color(QPalette::Base), colorWindows(agrega));
}
