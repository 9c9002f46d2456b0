#pragma once
// Key texts ("{ENTER}", "+{TAB}", "^(ac)", "{TAB 3}") pressed on the program's own focused widget.
#include <QList>
#include <QString>
#include <QStringList>

namespace velmar {

struct PulsacionTecla {
    int tecla = 0;         // Qt::Key
    int modificadores = 0; // Qt::KeyboardModifiers
    QString texto;
};

struct TeclasInterpretadas {
    // False for an empty text and for a "{" without "}" (the keys before it are kept).
    bool completo = false;
    QList<PulsacionTecla> pulsaciones;
    // "Tecla inválida", "Nombre de tecla inválido" for what was skipped, "No Close" for the stop.
    QStringList avisos;
};

// A repeat count ("{TAB 3}") above this is taken as this, so a typing slip cannot hang the program.
inline constexpr int repeticionesMaximas = 1000;

TeclasInterpretadas interpretarTeclas(const QString &teclas);

// Presses and releases each key on the widget that has the focus when it is pressed (a Tab moves
// the focus for the next key), then shows the notices. True when the whole text was processed.
bool SendKeys(const QString &Teclas);

} // namespace velmar
