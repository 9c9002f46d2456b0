#pragma once
// A box for a text column of `ancho` characters: it takes no more, and shows a stored value of
// `ancho` characters whole. QLineEdit::setMaxLength counts UTF-16 units, so it would take fewer
// letters beyond U+FFFF and cut such a letter in two; this replaces it on every such box.
class QLineEdit;

namespace velmar {

void limitarCaracteres(QLineEdit *caja, int ancho);

} // namespace velmar
