#include "Dinero.h"

#include <cmath>
#include <stdexcept>

namespace velmar {

namespace {
// Division of a 128-bit value rounding half away from zero.
int64_t dividirRedondeando(__int128 n, __int128 d) {
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    __int128 r = n % d;
    if (2 * (r < 0 ? -r : r) >= d) q += (n < 0 ? -1 : 1);
    return int64_t(q);
}
} // namespace

Dinero Dinero::desdeDouble(double v) {
    if (!std::isfinite(v)) return Dinero();
    long double escalado = static_cast<long double>(v) * Escala;
    long double r = std::roundl(escalado);
    // Values such as 2.00005 stored as 2.0000499999 must round up as their decimal text does.
    if (fabsl(escalado - r) > 0.4999L && fabsl(escalado - r) < 0.5L) {
        auto t = desdeTexto(QString::number(v, 'g', 15));
        if (t) return *t;
    }
    return desdeCrudo(int64_t(r));
}

std::optional<Dinero> Dinero::desdeTexto(const QString &textoEntrada) {
    const QString t = textoEntrada.trimmed();
    if (t.isEmpty()) return std::nullopt;
    int i = 0;
    bool negativo = false;
    if (t[i] == u'-' || t[i] == u'+') {
        negativo = t[i] == u'-';
        ++i;
    }
    __int128 entero = 0;
    int digitos = 0;
    for (; i < t.size() && t[i].isDigit(); ++i, ++digitos) {
        entero = entero * 10 + t[i].digitValue();
        if (entero > __int128(INT64_MAX / Escala)) return std::nullopt;
    }
    __int128 fraccion = 0;
    int decimales = 0;
    int siguiente = -1; // first digit beyond the fourth decimal
    if (i < t.size() && t[i] == u'.') {
        ++i;
        for (; i < t.size() && t[i].isDigit(); ++i, ++digitos) {
            if (decimales < 4) {
                fraccion = fraccion * 10 + t[i].digitValue();
                ++decimales;
            } else if (siguiente < 0)
                siguiente = t[i].digitValue();
        }
    }
    // Scientific notation as printed by floating point ("1e-05").
    int exponente = 0;
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        bool ok = false;
        exponente = t.mid(i + 1).toInt(&ok);
        if (!ok) return std::nullopt;
        i = t.size();
    }
    if (i != t.size() || digitos == 0) return std::nullopt;
    if (exponente != 0) {
        bool ok = false;
        const double d = t.toDouble(&ok);
        if (!ok) return std::nullopt;
        return desdeDouble(d);
    }
    for (; decimales < 4; ++decimales)
        fraccion *= 10;
    __int128 crudo = entero * Escala + fraccion;
    if (siguiente >= 5) crudo += 1; // half away from zero on the magnitude
    if (crudo > INT64_MAX) return std::nullopt;
    return desdeCrudo(int64_t(negativo ? -crudo : crudo));
}

Dinero Dinero::desdeVariant(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return Dinero();
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
        return desdeCrudo(v.toLongLong() * Escala);
    case QMetaType::Double:
    case QMetaType::Float:
        return desdeDouble(v.toDouble());
    default: {
        auto d = desdeTexto(v.toString());
        return d ? *d : Dinero();
    }
    }
}

Dinero Dinero::redondear(int decimales) const {
    if (decimales >= 4) return *this;
    if (decimales < 0) decimales = 0;
    int64_t paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    return desdeCrudo(dividirRedondeando(crudo_, paso) * paso);
}

QString Dinero::aTexto(int decimales) const {
    if (decimales > 4) decimales = 4;
    if (decimales < 0) decimales = 0;
    const int64_t r = redondear(decimales).crudo_;
    const uint64_t magnitud = r < 0 ? uint64_t(-(r + 1)) + 1 : uint64_t(r);
    QString s = QString::number(magnitud / Escala);
    if (decimales > 0) {
        QString frac = QString::number(magnitud % Escala).rightJustified(4, u'0');
        s += u'.' + frac.left(decimales);
    }
    return r < 0 ? u'-' + s : s;
}

Dinero operator*(Dinero a, Dinero b) {
    return Dinero::desdeCrudo(dividirRedondeando(__int128(a.crudo_) * b.crudo_, Dinero::Escala));
}

Dinero operator/(Dinero a, Dinero b) {
    if (b.crudo_ == 0) throw std::domain_error("división por cero");
    return Dinero::desdeCrudo(dividirRedondeando(__int128(a.crudo_) * Dinero::Escala, b.crudo_));
}

} // namespace velmar
