#pragma once
// A product's quantity formula over the dimensions of a line, evaluated here instead of on the
// server so that no formula text ever reaches the database. It keeps the server's arithmetic:
// integer literals make integer expressions that divide as integers, a decimal literal makes the
// expression decimal, and the result is truncated toward zero.
#include <QString>

namespace velmar {

class EvaluadorFormula {
public:
    // Each capital A, L and P becomes the shortest decimal text of Ancho, Largo and Profundidad;
    // the text may hold numbers, + - * /, parentheses and blanks. Any error answers 0.
    static int evaluar(const QString &formula, double ancho, double largo, double profundidad);
};

} // namespace velmar
