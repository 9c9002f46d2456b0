// A product's quantity formula, typed by a clerk. Input: the formula on the first line, then
// Ancho, Largo and Profundidad as decimal text. Nothing escapes evaluar, it opens no database
// connection, a division by zero answers 0, and negating a formula negates its answer.
#include "ApoyoFuzz.h"
#include "EvaluadorFormula.h"

#include <QSqlDatabase>
#include <QStringList>
#include <climits>

using velmar::EvaluadorFormula;
using velmar::fuzz::exigir;

namespace {
int evaluar(const QString &formula, double a, double l, double p) {
    try {
        return EvaluadorFormula::evaluar(formula, a, l, p);
    } catch (...) { __builtin_trap(); }
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const qsizetype salto = texto.indexOf(u'\n');
    const QString formula = salto < 0 ? texto : texto.left(salto);
    const QStringList medidas = salto < 0 ? QStringList() : texto.mid(salto + 1).simplified().split(u' ');
    const auto medida = [&](int i) { return i < medidas.size() ? medidas[i].toDouble() : 1.0; };
    const double a = medida(0), l = medida(1), p = medida(2);

    const int r = evaluar(formula, a, l, p);
    exigir(evaluar(formula, a, l, p) == r);
    exigir(evaluar(u'(' + formula + QStringLiteral(")/0"), a, l, p) == 0);
    exigir(evaluar(u'(' + formula + QStringLiteral(")/0.0"), a, l, p) == 0);
    // Only a formula that evaluated is whole, so "-(" and ")" enclose it; short enough that the
    // added parentheses stay within the nesting limit.
    if (r != 0 && r != INT_MIN && formula.size() < 150)
        exigir(evaluar(QStringLiteral("-(") + formula + u')', a, l, p) == -r);
    exigir(QSqlDatabase::connectionNames().isEmpty());
    return 0;
}
