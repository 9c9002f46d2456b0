#include "DineroTexto.h"

#include <algorithm>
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
    const long double escalado = static_cast<long double>(v) * Escala;
    // Like NaN, a value whose ten-thousandths do not fit 64 bits is no amount.
    if (!std::isfinite(v) || fabsl(escalado) >= 9.2e18L) return Dinero();
    const long double r = std::roundl(escalado);
    // Values such as 2.00005 stored as 2.0000499999 must round up as their decimal text does.
    if (fabsl(escalado - r) > 0.4999L && fabsl(escalado - r) < 0.5L) {
        auto t = desdeTexto(QString::number(v, 'g', 15));
        if (t) return *t;
    }
    return desdeCrudo(int64_t(r));
}

std::optional<Dinero> Dinero::desdeTexto(const QString &textoEntrada) {
    const QString t = textoEntrada.trimmed();
    qsizetype i = 0;
    bool negativo = false;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) {
        negativo = t[i] == u'-';
        ++i;
    }
    // The digits from the first significant one and where the point falls: the value is 0.cifras
    // times 10^enteras, so "0.05" is "5" with -1 and "120" is "120" with 3.
    QByteArray cifras;
    qint64 enteras = 0;
    int digitos = 0;
    bool punto = false;
    for (; i < t.size(); ++i) {
        const char16_t c = t[i].unicode();
        if (c == u'.' && !punto) {
            punto = true;
            continue;
        }
        if (c < u'0' || c > u'9') break;
        ++digitos;
        if (cifras.isEmpty() && c == u'0') {
            if (punto) --enteras;
            continue;
        }
        cifras += char(c);
        if (!punto) ++enteras;
    }
    if (digitos == 0) return std::nullopt;
    // Scientific notation as printed by floating point ("1e-05"), read exactly.
    if (i < t.size() && (t[i] == u'e' || t[i] == u'E')) {
        ++i;
        const bool exponenteNegativo = i < t.size() && t[i] == u'-';
        if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
        const qsizetype inicio = i;
        qint64 exponente = 0;
        for (; i < t.size() && t[i] >= u'0' && t[i] <= u'9'; ++i)
            exponente = std::min<qint64>(exponente * 10 + (t[i].unicode() - u'0'), 1000000);
        if (i == inicio) return std::nullopt;
        enteras += exponenteNegativo ? -exponente : exponente;
    }
    if (i != t.size()) return std::nullopt;
    if (cifras.isEmpty()) return Dinero();
    if (enteras > 15) return std::nullopt; // 10^15 and more do not fit
    // The ten-thousandths are the first enteras + 4 digits; the next one rounds half away from zero.
    const qint64 tomadas = enteras + 4;
    __int128 crudo = 0;
    for (qint64 k = 0; k < tomadas; ++k)
        crudo = crudo * 10 + (k < cifras.size() ? cifras[k] - '0' : 0);
    if (tomadas >= 0 && tomadas < cifras.size() && cifras[tomadas] >= '5') crudo += 1;
    if (crudo > INT64_MAX) return std::nullopt;
    return desdeCrudo(int64_t(negativo ? -crudo : crudo));
}

Dinero Dinero::desdeVariant(const QVariant &v) {
    if (v.isNull() || !v.isValid()) return Dinero();
    if (v.typeId() == qMetaTypeId<Dinero>()) return v.value<Dinero>();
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
    const __int128 r = __int128(dividirRedondeando(crudo_, paso)) * paso;
    // At the very ends of the range the multiple beyond does not fit; the one inside is taken.
    if (r > INT64_MAX) return desdeCrudo(int64_t(r - paso));
    if (r < INT64_MIN) return desdeCrudo(int64_t(r + paso));
    return desdeCrudo(int64_t(r));
}

QString Dinero::aTexto(int decimales) const {
    char texto[24];
    return QString::fromLatin1(texto, escribirDinero(texto, *this, decimales));
}

int escribirDinero(char *destino, Dinero d, int decimales) {
    if (decimales > 4) decimales = 4;
    if (decimales < 0) decimales = 0;
    const int64_t r = d.redondear(decimales).crudo();
    uint64_t magnitud = r < 0 ? uint64_t(-(r + 1)) + 1 : uint64_t(r);
    // Digits from the right: the kept decimals, then the whole part.
    char inverso[24];
    int n = 0;
    uint64_t fraccion = magnitud % Dinero::Escala;
    for (int i = decimales; i < 4; ++i)
        fraccion /= 10;
    for (int i = 0; i < decimales; ++i, fraccion /= 10)
        inverso[n++] = char('0' + fraccion % 10);
    if (decimales > 0) inverso[n++] = '.';
    magnitud /= Dinero::Escala;
    do {
        inverso[n++] = char('0' + magnitud % 10);
        magnitud /= 10;
    } while (magnitud > 0);
    if (r < 0) inverso[n++] = '-';
    for (int i = 0; i < n; ++i)
        destino[i] = inverso[n - 1 - i];
    return n;
}

Dinero operator*(Dinero a, Dinero b) {
    return Dinero::desdeCrudo(dividirRedondeando(__int128(a.crudo_) * b.crudo_, Dinero::Escala));
}

Dinero operator/(Dinero a, Dinero b) {
    if (b.crudo_ == 0) throw std::domain_error("división por cero");
    return Dinero::desdeCrudo(dividirRedondeando(__int128(a.crudo_) * Dinero::Escala, b.crudo_));
}

} // namespace velmar
