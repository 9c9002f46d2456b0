// "Dimensiones" on the real widgets, inside the main window, on both backends: the line's values
// to whole numbers, the boxes a line without tariff hides, and what the line gets back.
#include "TfmDlgDimensiones.h"
#include "DialogoEnPrincipal.h"

#include <QDoubleSpinBox>
#include <QLabel>
#include <QPushButton>
#include <gtest/gtest.h>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

// Drives the dialog through its static call Pedir while a callback, handed to alMostrar
// beforehand, works on the live widgets. The callback reads or types the values and ends by
// pressing the key that closes the dialog, F5 or Esc. Pedir's return value is then compared with
// the five measures given to it.
class Dimensiones : public DialogoEnPrincipal {};

Dinero d(const char *texto) { return Dinero::desdeTexto(QString::fromLatin1(texto)).value(); }

} // namespace

TEST_P(Dimensiones, LosValoresDeLaLineaLleganEnterosYVuelvenComoQuedaron) {
    // Halves go to the even neighbour: 12.5 gives 12 but 13.5 gives 14. Rounding halves up would
    // give 13 for the first.
    struct Caso {
        const char *nombre;
        const char *valor; // every measure of the line
        int mostrado;
    } const casos[] = {{"12.6 sube", "12.6", 13},
                       {"12.5 va al par de abajo", "12.5", 12},
                       {"13.5 va al par de arriba", "13.5", 14},
                       {"12.4 baja", "12.4", 12}};
    for (const Caso &caso : casos) {
        SCOPED_TRACE(caso.nombre);
        const Dinero v = d(caso.valor);
        std::vector<int> vistos;
        alMostrar([&](QDialog &dlg) {
            // The five measures are equal, so the order in which findChildren returns the boxes
            // does not matter.
            for (QDoubleSpinBox *s : dlg.findChildren<QDoubleSpinBox *>())
                vistos.push_back(int(s->value()));
            pulsar(Qt::Key_F5);
        });
        const MedidasDeLinea r = TfmDlgDimensiones::Pedir(tdm, principal.get(), {v, v, v, v, v}, true);
        EXPECT_EQ(vistos, std::vector<int>(5, caso.mostrado));
        const Dinero m(caso.mostrado);
        // What comes back is the rounded number: 12.6 goes in and 13 returns, though nothing was
        // typed.
        EXPECT_EQ(r, (MedidasDeLinea{m, m, m, m, m}));
    }
}

TEST_P(Dimensiones, SinTarifaOcultaPesoYDeclaradoYLoTecleadoVuelveAunqueSeCierreSinCalcular) {
    QStringList visibles;
    QString titulo;
    alMostrar([&](QDialog &dlg) {
        titulo = dlg.windowTitle();
        for (QLabel *l : dlg.findChildren<QLabel *>())
            if (l->isVisible()) visibles << l->text();
        // Enter moves from box to box; Esc closes without "Calcular (F5)".
        reescribir(editorConEtiqueta(dlg, QStringLiteral("Ancho")), QStringLiteral("30\n"));
        // Selects the 2 already in the box Enter moved to, so that 45 replaces it.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
        teclear(QStringLiteral("45"));
        pulsar(Qt::Key_Escape);
    });
    const MedidasDeLinea r = TfmDlgDimensiones::Pedir(tdm, principal.get(),
                                                      {Dinero(7), Dinero(1), Dinero(2), Dinero(3), Dinero(500)}, false);
    EXPECT_EQ(titulo, QStringLiteral("Dimensiones"));
    EXPECT_EQ(visibles, (QStringList{"Ancho", "Largo", "Prof."}));
    // 30 and 45 replace the 1 and the 2; the hidden 7 and 500 and the untouched 3 return as given.
    EXPECT_EQ(r, (MedidasDeLinea{Dinero(7), Dinero(30), Dinero(45), Dinero(3), Dinero(500)}));
}

VELMAR_EN_AMBOS_MOTORES(Dimensiones);
