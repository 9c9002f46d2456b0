#pragma once
// An action started by a key or by a bar that leaves the focus where it is (a save, a print that
// saves, a void, an edit) takes first what the clerk sees in the focused control.
class QWidget;

namespace velmar {

// What the focus holds in `ventana` is taken as Enter would take it: a number box or spin box is
// read (refused aloud when it does not read); an item view in EditingState that holds the focus
// commits and closes its editor through its own commitData/closeEditor, so its row takes the
// text, a document grid runs the cell's step and posts the line as Tab does. True when nothing
// refused; false when something refused (said once), and then the action does nothing.
bool tomarLoEnfocado(QWidget &ventana);

// A cancel agreed to: the cell being typed in `ventana` closes without taking what it shows, so
// nothing the cell held reaches the rows the cancel has just dropped (nor those of the document
// that follows) when the focus leaves it.
void soltarLoEnfocado(QWidget &ventana);

// True when the focus in `ventana` is in a grid cell being typed: its Esc is the cell's, which drops
// what was typed.
bool celdaAbiertaEnfocada(QWidget &ventana);

} // namespace velmar
