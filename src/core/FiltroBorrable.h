#pragma once
// Delete or Shift+F2 empties a filter box whose emptiness means "no restriction": no entry chosen,
// no text typed.
class QComboBox;

namespace velmar {

// Installed on the box (and on its text box, which takes the keys when it is editable); owned by
// the box.
void hacerBorrable(QComboBox &caja);

} // namespace velmar
