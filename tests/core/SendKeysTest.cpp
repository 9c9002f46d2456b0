// Key texts pressed on the program's own focused widget: names, repeats, held modifiers, groups,
// and the notices for what cannot be pressed.
#include "SendKeys.h"
#include "MensajesDePrueba.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>
#include <QWidget>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Turns the interpreted presses into one line that can be compared. Modifiers are written in the
// fixed order Ctrl, Alt, Shift, so "^(ac)b" reads "Ctrl+A Ctrl+C B": the modifier holds for the
// whole group and ends with it.
QString describir(const TeclasInterpretadas &t) {
    QStringList r;
    for (const auto &p : t.pulsaciones) {
        QString m;
        if (p.modificadores & Qt::ControlModifier) m += QStringLiteral("Ctrl+");
        if (p.modificadores & Qt::AltModifier) m += QStringLiteral("Alt+");
        if (p.modificadores & Qt::ShiftModifier) m += QStringLiteral("Shift+");
        r << m + QKeySequence(p.tecla).toString();
    }
    return r.join(u' ');
}

TEST(SendKeys, TextosDeTeclas) {
    // An unknown name or a control character gives a notice and the keys around it are still
    // pressed. An unclosed brace ends the reading, so "a{ENTER" keeps only A and is incomplete; an
    // empty text is incomplete too, but without a notice.
    const struct {
        const char *teclas, *pulsaciones;
        bool completo;
        QStringList avisos;
    } casos[] = {
        {"{ENTER}", "Return", true, {}},
        {"~", "Return", true, {}},
        {"{TAB 3}", "Tab Tab Tab", true, {}},
        {"+{TAB}x", "Shift+Tab X", true, {}},
        {"^(ac)b", "Ctrl+A Ctrl+C B", true, {}},
        {"{F10}{bksp}{PgDn}", "F10 Backspace PgDown", true, {}},
        {"{{}{}}", "Shift+{ Shift+}", true, {}},
        {"Aé", "Shift+A É", true, {}},
        {"a{XYZ}b", "A B", true, {"Tecla inválida"}},
        {"a\x01"
         "b",
         "A B",
         true,
         {"Nombre de tecla inválido"}},
        {"a{ENTER", "A", false, {"No Close"}},
        {"", "", false, {}},
        {"{TAB 99999999}", "", true, {}},
    };
    for (const auto &c : casos) {
        const TeclasInterpretadas t = interpretarTeclas(QString::fromUtf8(c.teclas));
        // The repeat count is capped, so only the number of presses is checked here and the empty
        // text in the table is not used.
        if (QByteArray(c.teclas) == "{TAB 99999999}") {
            EXPECT_EQ(t.pulsaciones.size(), repeticionesMaximas);
            continue;
        }
        EXPECT_EQ(describir(t), QString::fromUtf8(c.pulsaciones)) << c.teclas;
        EXPECT_EQ(t.completo, c.completo) << c.teclas;
        EXPECT_EQ(t.avisos, c.avisos) << c.teclas;
    }
}

TEST(SendKeys, LasTeclasLleganAlCampoConElFocoYElTabuladorLoMueve) {
    MensajesDePrueba mensajes;
    QWidget ventana;
    auto *capa = new QVBoxLayout(&ventana);
    auto *uno = new QLineEdit(&ventana), *dos = new QLineEdit(&ventana), *tres = new QLineEdit(&ventana);
    for (auto *e : {uno, dos, tres})
        capa->addWidget(e);
    ventana.show();
    // Qt gives keyboard focus only within the active window, so this comes before setFocus().
    QApplication::setActiveWindow(&ventana);
    uno->setFocus();
    // The first tab leaves Peña behind, {BS} cuts "xy" to "x", and the second tab reaches the last
    // field. {ZZ} only adds a notice: "ok" is still typed and the call returns true.
    EXPECT_TRUE(SendKeys(QStringLiteral("Peña{TAB}xy{BS}{TAB}{ZZ}ok")));
    EXPECT_EQ(uno->text(), QStringLiteral("Peña"));
    EXPECT_EQ(dos->text(), QStringLiteral("x"));
    EXPECT_EQ(tres->text(), QStringLiteral("ok"));
    EXPECT_EQ(mensajes.textos(), QStringList{QStringLiteral("Tecla inválida")});

    // The focus is still in the third field, where selecting all and deleting empties it.
    EXPECT_TRUE(SendKeys(QStringLiteral("^a{DEL}")));
    EXPECT_EQ(tres->text(), QString());
    EXPECT_FALSE(SendKeys(QStringLiteral("{ENTER")));
    EXPECT_EQ(mensajes.textos().last(), QStringLiteral("No Close"));
}

} // namespace
