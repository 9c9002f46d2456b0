#pragma once
// A box for a text column of `ancho` characters: it takes no more, and shows a stored value of
// `ancho` characters whole. QLineEdit::setMaxLength counts UTF-16 units, so it would take fewer
// letters beyond U+FFFF and cut such a letter in two; this replaces it on every such box.
class QLineEdit;
class QString;

namespace velmar {

void limitarCaracteres(QLineEdit *caja, int ancho);
// A box whose value is stored in `columna` of `tabla`: limited as above to that text column's width
// in the dictionary; a number or date column leaves it as it is. An unknown table or column is the
// program's fault (std::logic_error).
void limitarAColumna(QLineEdit *caja, const QString &tabla, const QString &columna);

} // namespace velmar
