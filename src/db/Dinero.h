#pragma once
// Fixed-point amount with four decimals (a 64-bit count of ten-thousandths), used for money and
// quantities so that sums and comparisons stay exact to the last decimal.
#include <QString>
#include <QVariant>
#include <compare>
#include <cstdint>
#include <optional>

namespace velmar {

class Dinero {
public:
    static constexpr int64_t Escala = 10000;

    constexpr Dinero() = default;
    constexpr explicit Dinero(int entero) : crudo_(int64_t(entero) * Escala) {}
    static constexpr Dinero desdeCrudo(int64_t diezmilesimas) {
        Dinero d;
        d.crudo_ = diezmilesimas;
        return d;
    }
    // Rounds half away from zero to four decimals; for values that come from floating point
    // (rates, SQLite REAL columns). NaN, infinities and values out of range give zero.
    static Dinero desdeDouble(double v);
    // Exact decimal text ("-1234.5", "0.0001", "1e-05"; "1,234.50" is refused); more than four
    // decimals round half away from zero.
    static std::optional<Dinero> desdeTexto(const QString &texto);
    // A value read from the database: exact decimal text (PostgreSQL NUMERIC), integer or REAL.
    static Dinero desdeVariant(const QVariant &v);

    constexpr int64_t crudo() const { return crudo_; }
    double aDouble() const { return double(crudo_) / Escala; }
    bool esCero() const { return crudo_ == 0; }

    // Rounds half away from zero to `decimales` (0 to 4).
    Dinero redondear(int decimales) const;
    // Plain text with exactly `decimales` decimals after rounding ("-10.13"); '.' as separator.
    QString aTexto(int decimales = 4) const;

    constexpr Dinero operator-() const { return desdeCrudo(-crudo_); }
    constexpr Dinero &operator+=(Dinero o) {
        crudo_ += o.crudo_;
        return *this;
    }
    constexpr Dinero &operator-=(Dinero o) {
        crudo_ -= o.crudo_;
        return *this;
    }
    friend constexpr Dinero operator+(Dinero a, Dinero b) { return desdeCrudo(a.crudo_ + b.crudo_); }
    friend constexpr Dinero operator-(Dinero a, Dinero b) { return desdeCrudo(a.crudo_ - b.crudo_); }
    // Product and quotient round half away from zero to four decimals.
    friend Dinero operator*(Dinero a, Dinero b);
    friend Dinero operator/(Dinero a, Dinero b); // b must not be zero
    friend constexpr auto operator<=>(Dinero a, Dinero b) = default;

private:
    int64_t crudo_ = 0;
};

// Quantities share the representation.
using Cantidad = Dinero;

} // namespace velmar

// Amounts travel in QVariants (rows of a data set, bound parameters) as themselves.
Q_DECLARE_METATYPE(velmar::Dinero)
