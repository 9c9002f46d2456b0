/*
 * Checks that the standard buttons read in Spanish, both with Qt's catalogue loaded and after
 * removing it. A table pairs message functions with their expected captions, and both tests run it
 * through a helper that opens the real box, reads its buttons and dismisses it. The translator
 * belongs to the whole application, so the test that removes it has to put it back.
 */
#include "AplicacionVelmar.h"
#include "Mensajes.h"
#include "MensajesDePrueba.h"

#include <QAbstractButton>
#include <QDialogButtonBox>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <QTranslator>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

using namespace velmar;

namespace {
// Shows a real box through the message seam and returns its button captions (without the
// mnemonic marks), answering it with its escape button.
QStringList botonesDe(const std::function<void()> &mostrar) {
    const pruebas::CajasReales cajas;
    QStringList textos;
    // Queued before the box opens, because mostrar() blocks until it is closed. The timer fires
    // inside the box's own event loop.
    QTimer::singleShot(0, [&textos] {
        for (QWidget *w : QApplication::topLevelWidgets()) {
            auto *caja = qobject_cast<QMessageBox *>(w);
            if (!caja || !caja->isVisible()) continue;
            for (QAbstractButton *b : caja->buttons())
                textos << b->text().remove(u'&');
            caja->reject();
        }
    });
    mostrar();
    // Button order varies with the platform style, so captions are compared sorted.
    textos.sort();
    return textos;
}

struct Caso {
    const char *nombre;
    std::function<void()> mostrar;
    QStringList botones; // sorted
};

std::vector<Caso> casos() {
    return {
        {"confirmar", [] { Mensajes::confirmar(QStringLiteral("¿Desea continuar?")); }, {"No", "Sí"}},
        {"informacion", [] { Mensajes::informacion(QStringLiteral("Listo.")); }, {"Aceptar"}},
        {"informacionAbortar", [] { Mensajes::informacionAbortar(QStringLiteral("Sin base.")); }, {"Anular"}},
        {"preguntar",
         [] {
             Mensajes::preguntar(TipoMensaje::Confirmacion, QStringLiteral("¿Guardar?"),
                                 QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel);
         },
         {"Cancelar", "No", "Sí"}},
    };
}
} // namespace

TEST(Traduccion, LosBotonesEstandarSeLeenEnEspanol) {
    QTranslator *qt = QCoreApplication::instance()->findChild<QTranslator *>();
    ASSERT_NE(qt, nullptr) << "the test entry loads Qt's Spanish catalogue as the program does";
    for (const Caso &c : casos())
        EXPECT_EQ(botonesDe(c.mostrar), c.botones) << c.nombre;

    // Outside the message seam too: any standard button box.
    QDialogButtonBox caja(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    EXPECT_EQ(caja.button(QDialogButtonBox::Ok)->text(), QStringLiteral("Aceptar"));
    EXPECT_EQ(caja.button(QDialogButtonBox::Cancel)->text(), QStringLiteral("Cancelar"));
}

TEST(Traduccion, SinElCatalogoDeQtLosMensajesNombranSusBotones) {
    QTranslator *qt = QCoreApplication::instance()->findChild<QTranslator *>();
    ASSERT_NE(qt, nullptr);
    QCoreApplication::removeTranslator(qt);
    // Used as a scope guard: its deleter installs the translator again instead of deleting it,
    // even when the ASSERT below leaves early.
    const std::unique_ptr<QTranslator, void (*)(QTranslator *)> reponer(
        qt, [](QTranslator *t) { QCoreApplication::installTranslator(t); });
    // Proves the catalogue is really out: a plain button box falls back to Qt's English caption.
    ASSERT_EQ(QDialogButtonBox(QDialogButtonBox::Yes).button(QDialogButtonBox::Yes)->text(), QStringLiteral("&Yes"));
    for (const Caso &c : casos())
        EXPECT_EQ(botonesDe(c.mostrar), c.botones) << c.nombre;
}
