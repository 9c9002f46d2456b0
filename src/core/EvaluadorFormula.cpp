#include "EvaluadorFormula.h"

#include <QLocale>
#include <algorithm>
#include <climits>
#include <cmath>

namespace velmar {

namespace {
using i128 = __int128;

// The server's decimals hold at most 38 digits.
constexpr int PrecisionMaxima = 38;

// Any error of the expression (syntax, overflow, division by zero): the formula answers 0.
struct Fallo {};

i128 potencia10(int n) {
    if (n < 0 || n > PrecisionMaxima) throw Fallo{};
    i128 r = 1;
    for (int i = 0; i < n; ++i)
        r *= 10;
    return r;
}

i128 multiplicar(i128 a, i128 b) {
    i128 r;
    if (__builtin_mul_overflow(a, b, &r)) throw Fallo{};
    return r;
}

// Moves a mantissa from one scale to another; going down truncates or rounds half away from zero.
i128 reescalar(i128 m, int de, int a, bool truncar) {
    if (a >= de) return multiplicar(m, potencia10(a - de));
    const i128 d = potencia10(de - a);
    i128 q = m / d;
    const i128 r = m % d;
    const i128 resto = r < 0 ? -r : r;
    // Half or more of the divisor, compared without doubling: 2 * resto overflows at 38 digits.
    if (!truncar && resto >= d - resto) q += m < 0 ? -1 : 1;
    return q;
}

// An int, or a decimal(p, s) kept as an integer mantissa. An integer literal remembers its
// digits, which become its precision when it meets a decimal.
struct Valor {
    bool entero = true;
    i128 m = 0;
    int p = 10;
    int s = 0;
};

Valor decimal(Valor v) {
    v.entero = false;
    return v;
}

Valor entero(i128 m) {
    if (m < INT_MIN || m > INT_MAX) throw Fallo{};
    return Valor{true, m, 10, 0};
}

Valor ajustado(i128 m, int escala, int p, int s, bool truncar) {
    Valor r{false, reescalar(m, escala, s, truncar), p, s};
    const i128 tope = potencia10(p);
    if (r.m >= tope || r.m <= -tope) throw Fallo{};
    return r;
}

// Products and quotients beyond 38 digits lose scale, down to 6 when the integer part is large.
void limitarProducto(int &p, int &s) {
    if (p <= PrecisionMaxima) return;
    const int integral = p - s;
    s = integral < 32 ? std::min(s, PrecisionMaxima - integral) : std::min(s, 6);
    p = PrecisionMaxima;
}

Valor operar(QChar op, Valor a, Valor b) {
    if (a.entero && b.entero) {
        switch (op.unicode()) {
        case '+':
            return entero(a.m + b.m);
        case '-':
            return entero(a.m - b.m);
        case '*':
            return entero(a.m * b.m);
        default:
            if (b.m == 0) throw Fallo{};
            return entero(a.m / b.m);
        }
    }
    a = decimal(a);
    b = decimal(b);
    switch (op.unicode()) {
    case '+':
    case '-': {
        const int s = std::max(a.s, b.s);
        const int integral = std::max(a.p - a.s, b.p - b.s);
        int p = s + integral + 1, sr = s;
        if (p > PrecisionMaxima) {
            sr = std::min(s, std::max(0, PrecisionMaxima - integral));
            p = PrecisionMaxima;
        }
        const i128 x = reescalar(a.m, a.s, s, false), y = reescalar(b.m, b.s, s, false);
        i128 r;
        if (op == u'+' ? __builtin_add_overflow(x, y, &r) : __builtin_sub_overflow(x, y, &r)) throw Fallo{};
        return ajustado(r, s, p, sr, false);
    }
    case '*': {
        int p = a.p + b.p + 1, s = a.s + b.s;
        limitarProducto(p, s);
        return ajustado(multiplicar(a.m, b.m), a.s + b.s, p, s, false);
    }
    default: {
        if (b.m == 0) throw Fallo{};
        int s = std::max(6, a.s + b.p + 1);
        int p = a.p - a.s + b.s + s;
        limitarProducto(p, s);
        // The quotient is cut at its scale, not rounded.
        const int k = s - a.s + b.s;
        const i128 n = k >= 0 ? multiplicar(a.m, potencia10(k)) : a.m;
        const i128 d = k >= 0 ? b.m : multiplicar(b.m, potencia10(-k));
        return ajustado(n / d, s, p, s, true);
    }
    }
}

class Analizador {
public:
    explicit Analizador(const QString &texto) : t_(texto) {}

    int resultado() {
        const Valor v = expresion();
        blancos();
        if (i_ != t_.size()) throw Fallo{};
        // Cast to int: toward zero, and it must fit.
        const i128 r = v.entero ? v.m : v.m / potencia10(v.s);
        return int(entero(r).m);
    }

private:
    QChar actual() const { return i_ < t_.size() ? t_[i_] : QChar(); }
    void blancos() {
        while (i_ < t_.size() && t_[i_].isSpace())
            ++i_;
    }

    Valor expresion() { return nivel(u'+', u'-', &Analizador::termino); }
    Valor termino() { return nivel(u'*', u'/', &Analizador::factor); }

    // Operands of the next level joined, left to right, by either of two operators.
    Valor nivel(char16_t op1, char16_t op2, Valor (Analizador::*operando)()) {
        Valor v = (this->*operando)();
        for (;;) {
            blancos();
            const QChar op = actual();
            if (op != op1 && op != op2) return v;
            ++i_;
            v = operar(op, v, (this->*operando)());
        }
    }

    Valor factor() {
        blancos();
        const QChar c = actual();
        if (c == u'+' || c == u'-') {
            ++i_;
            entrar();
            Valor v = factor();
            --profundidad_;
            if (c == u'-') v = v.entero ? entero(-v.m) : Valor{false, -v.m, v.p, v.s};
            return v;
        }
        if (c == u'(') {
            ++i_;
            entrar();
            const Valor v = expresion();
            blancos();
            if (actual() != u')') throw Fallo{};
            ++i_;
            --profundidad_;
            return v;
        }
        return literal();
    }

    void entrar() {
        if (++profundidad_ > 200) throw Fallo{};
    }

    // "12", "12.5", ".5" and "5." as the server reads them: a decimal literal is decimal(p, s)
    // with s its decimals; an integer literal beyond int is a decimal too.
    Valor literal() {
        i128 m = 0;
        int significativos = 0, decimales = 0;
        bool hayDigitos = false, punto = false;
        for (; i_ < t_.size(); ++i_) {
            const QChar c = t_[i_];
            if (c == u'.' && !punto) {
                punto = true;
                continue;
            }
            if (c < u'0' || c > u'9') break;
            hayDigitos = true;
            if (punto) ++decimales;
            if (m == 0 && c == u'0' && !punto) continue; // leading zeros
            if (++significativos > PrecisionMaxima) throw Fallo{};
            m = m * 10 + (c.unicode() - '0');
        }
        if (!hayDigitos) throw Fallo{};
        const int p = std::max(1, significativos);
        if (punto) return Valor{false, m, std::max(p, decimales), decimales};
        if (m > INT_MAX) return Valor{false, m, p, 0};
        return Valor{true, m, p, 0};
    }

    const QString &t_;
    qsizetype i_ = 0;
    int profundidad_ = 0;
};

QString textoDe(double v) {
    if (!std::isfinite(v)) return QStringLiteral("?");
    return QString::number(v, 'f', QLocale::FloatingPointShortest);
}
} // namespace

int EvaluadorFormula::evaluar(const QString &formula, double ancho, double largo, double profundidad) {
    const QString a = textoDe(ancho), l = textoDe(largo), p = textoDe(profundidad);
    QString texto;
    for (const QChar c : formula) {
        if (c == u'A')
            texto += a;
        else if (c == u'L')
            texto += l;
        else if (c == u'P')
            texto += p;
        else
            texto += c;
    }
    // On the server "--" and "/*" open comments that swallow the closing of the cast.
    if (texto.contains(QLatin1String("--")) || texto.contains(QLatin1String("/*"))) return 0;
    try {
        return Analizador(texto).resultado();
    } catch (const Fallo &) { return 0; }
}

} // namespace velmar
