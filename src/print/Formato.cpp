/*
 * Turns a QVariant into text following a spreadsheet-like format string. formatear first decides
 * from the format whether it is a date or a number format. Numbers become decimal text in
 * textoDecimal and are then split, rounded and laid out as strings of digits, never as doubles, so
 * 2.675 with two decimals gives 2.68 although the nearest double lies slightly below it. Dates
 * become a QDateTime and are written code by code. A value that does not suit its format falls
 * back to textoSimple.
 */
#include "Formato.h"

#include "Conexion.h" // Dinero as a QVariant

#include <QDateTime>
#include <QLocale>
#include <cmath>

namespace velmar {

namespace {

const char16_t *const MesesCortos[] = {u"ene", u"feb", u"mar", u"abr", u"may", u"jun",
                                       u"jul", u"ago", u"sep", u"oct", u"nov", u"dic"};
const char16_t *const Meses[] = {u"enero", u"febrero", u"marzo",      u"abril",   u"mayo",      u"junio",
                                 u"julio", u"agosto",  u"septiembre", u"octubre", u"noviembre", u"diciembre"};
// Monday comes first because QDate::dayOfWeek() returns 1 for Monday; the tables are indexed with
// that value minus one.
const char16_t *const DiasCortos[] = {u"lun", u"mar", u"mié", u"jue", u"vie", u"sáb", u"dom"};
const char16_t *const Dias[] = {u"lunes", u"martes", u"miércoles", u"jueves", u"viernes", u"sábado", u"domingo"};

// Optional sign, digits and at most one point, with a digit on at least one side: "-3", "5." and
// ".5" pass, while ".", "1e3" and "1,5" do not.
bool esTextoDecimal(const QString &t) {
    int i = 0, digitos = 0;
    if (i < t.size() && (t[i] == u'-' || t[i] == u'+')) ++i;
    for (; i < t.size() && t[i].isDigit(); ++i)
        ++digitos;
    if (i < t.size() && t[i] == u'.') ++i;
    for (; i < t.size() && t[i].isDigit(); ++i)
        ++digitos;
    return digitos > 0 && i == t.size();
}

// Sections split on ';' outside quotes.
QStringList secciones(const QString &formato) {
    // Quotes stay in the text because aplicarSeccion reads them again. Empty sections are kept, so
    // "0;;0" gives three entries, and even an empty format gives one, which lets formatearNumero
    // use ss[0] unchecked.
    QStringList r;
    QString actual;
    QChar comilla;
    for (QChar c : formato) {
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
        } else if (c == u'"' || c == u'\'') {
            comilla = c;
        } else if (c == u';') {
            r << actual;
            actual.clear();
            continue;
        }
        actual += c;
    }
    r << actual;
    return r;
}

struct Numero {
    bool negativo = false;
    QString entero; // without leading zeros; may be empty
    QString fraccion;
    // Two empty parts count as zero, as they must: "0" loses its only digit in descomponer.
    bool esCero() const {
        for (QChar c : entero + fraccion)
            if (c != u'0') return false;
        return true;
    }
};

// Expects text as textoDecimal returns it. "-007.50" gives negativo, entero "7" and fraccion "50";
// "0.5" gives an empty entero and "5".
Numero descomponer(const QString &decimal) {
    Numero n;
    QString t = decimal;
    if (t.startsWith(u'-') || t.startsWith(u'+')) {
        n.negativo = t[0] == u'-';
        t.remove(0, 1);
    }
    const qsizetype punto = t.indexOf(u'.');
    n.entero = punto < 0 ? t : t.left(punto);
    n.fraccion = punto < 0 ? QString() : t.mid(punto + 1);
    while (n.entero.startsWith(u'0'))
        n.entero.remove(0, 1);
    return n;
}

// Half away from zero on the magnitude's digits.
void redondear(Numero &n, int decimales) {
    // Shorter fractions are left alone here; aplicarSeccion pads them later.
    if (n.fraccion.size() <= decimales) return;
    const bool sube = n.fraccion[decimales] >= u'5';
    QString digitos = n.entero + n.fraccion.left(decimales);
    if (sube) {
        // Carries leftwards through the nines. For 9.996 to two decimals the digits "999" turn
        // into "000", the carry runs off the front and gives "1000", which is split again into
        // "10" and "00".
        int i = int(digitos.size()) - 1;
        for (; i >= 0; --i) {
            if (digitos[i] == u'9') {
                digitos[i] = u'0';
            } else {
                digitos[i] = QChar(digitos[i].unicode() + 1);
                break;
            }
        }
        // Also reached with no digits at all: 0.5 to zero decimals leaves an empty string, which
        // becomes "1".
        if (i < 0) digitos.prepend(u'1');
    }
    n.entero = digitos.left(digitos.size() - decimales);
    n.fraccion = digitos.right(decimales);
    while (n.entero.startsWith(u'0'))
        n.entero.remove(0, 1);
}

// One section applied to the magnitude; `cero` tells whether it rounded to zero.
QString aplicarSeccion(Numero n, const QString &seccion, bool conSigno, bool *cero) {
    // One pass over the pattern counts its digit places and gathers the literals: those before the
    // first digit place go to prefijo, the others to sufijo. "#,##0.00" gives one compulsory
    // integer digit, two decimals and grouping, so 1234.5 becomes "1,234.50".
    QString prefijo, sufijo;
    int ceros = 0, decimalesMin = 0, decimalesMax = 0;
    bool miles = false, punto = false, enCifras = false, vioCifra = false;
    for (qsizetype i = 0; i < seccion.size(); ++i) {
        const QChar c = seccion[i];
        QString literal;
        if (c == u'"' || c == u'\'') {
            const qsizetype fin = seccion.indexOf(c, i + 1);
            literal = seccion.mid(i + 1, fin < 0 ? -1 : fin - i - 1);
            i = fin < 0 ? seccion.size() : fin;
        } else if (c == u'0' || c == u'#') {
            vioCifra = enCifras = true;
            if (punto) {
                ++decimalesMax;
                // The last 0 sets the minimum and # only raises the maximum: "0.0#" shows 2 as
                // "2.0" and 2.345 as "2.35".
                if (c == u'0') decimalesMin = decimalesMax;
            } else if (c == u'0') {
                ++ceros;
            }
            continue;
        } else if (c == u',' && enCifras) {
            if (!punto) miles = true;
            // A point that ends the section and does not follow a digit place is literal, as in "0
            // kg.".
            continue;
        } else if (c == u'.' && !punto && (i + 1 < seccion.size() || enCifras)) {
            punto = enCifras = true;
            continue;
        } else {
            literal = c;
        }
        // A literal ends the run of digit places, so a comma further on is text and not grouping.
        enCifras = false;
        (vioCifra ? sufijo : prefijo) += literal;
    }
    // Zero is judged after rounding: with "0.00", -0.004 becomes "0.00" without a minus sign.
    redondear(n, decimalesMax);
    *cero = n.esCero();
    if (!vioCifra) return prefijo;
    while (n.fraccion.size() > decimalesMin && n.fraccion.endsWith(u'0'))
        n.fraccion.chop(1);
    if (n.fraccion.size() < decimalesMin) n.fraccion += QString(decimalesMin - n.fraccion.size(), u'0');
    QString entero = n.entero;
    // Padding comes before grouping, so the added zeros are grouped as well: 5 with "0,000" gives
    // "0,005".
    if (entero.size() < ceros) entero = QString(ceros - entero.size(), u'0') + entero;
    if (miles)
        for (qsizetype i = entero.size() - 3; i > 0; i -= 3)
            entero.insert(i, u',');
    return (conSigno && !*cero ? QStringLiteral("-") : QString()) + prefijo + entero +
           (n.fraccion.isEmpty() ? QString() : u'.' + n.fraccion) + sufijo;
}

QString formatearNumero(const QString &decimal, const QString &formato) {
    const Numero n = descomponer(decimal);
    const QStringList ss = secciones(formato);
    bool cero = false;
    // Sections are positive, negative and zero, and an empty one falls back to the first. Only an
    // exact zero takes the third; 0.001 does not, even if it is shown as 0.00.
    if (n.esCero() && ss.size() >= 3 && !ss[2].isEmpty()) return aplicarSeccion(n, ss[2], false, &cero);
    // This section gets no automatic minus, since it shows the sign its own way: "0;(0)" writes -5
    // as "(5)".
    if (n.negativo && ss.size() >= 2 && !ss[1].isEmpty()) {
        const QString r = aplicarSeccion(n, ss[1], false, &cero);
        // A value that rounds to zero is not shown as negative.
        if (!cero) return r;
    }
    return aplicarSeccion(n, ss[0], n.negativo, &cero);
}

bool esFormatoFecha(const QString &formato) {
    // A single 0 or # outside quotes makes the format numeric, whatever letters it has; otherwise
    // one date or time letter is enough.
    QChar comilla;
    bool letra = false;
    for (QChar c : formato) {
        if (!comilla.isNull()) {
            if (c == comilla) comilla = QChar();
            continue;
        }
        if (c == u'"' || c == u'\'')
            comilla = c;
        else if (c == u'0' || c == u'#')
            return false;
        else if (QStringLiteral("dmyhns").contains(c.toLower()))
            letra = true;
    }
    return letra;
}

std::optional<QDateTime> fechaDe(const QVariant &v) {
    switch (v.typeId()) {
    case QMetaType::QDate:
        return QDateTime(v.toDate(), QTime(0, 0));
    case QMetaType::QDateTime:
        return v.toDateTime();
    case QMetaType::QTime:
        // A time needs some valid day to form a QDateTime; this one is day zero of OLE Automation
        // dates.
        return QDateTime(QDate(1899, 12, 30), v.toTime());
    case QMetaType::QString: {
        QString t = v.toString().trimmed();
        if (t.size() == 10) {
            const QDate d = QDate::fromString(t, Qt::ISODate);
            if (d.isValid()) return QDateTime(d, QTime(0, 0));
        } else if (t.size() > 10 && t[4] == u'-') {
            // ISO parsing is given a T between date and time, so "2024-03-05 14:07:00" is accepted
            // with its space.
            if (t[10] == u' ') t[10] = u'T';
            const QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
            if (d.isValid()) return d;
        }
        return std::nullopt;
    }
    default:
        return std::nullopt;
    }
}

QString formatearFecha(const QDateTime &fh, const QString &formato) {
    const QDate d = fh.date();
    const QTime t = fh.time();
    // Searched in the whole format beforehand, because the marker usually comes after the hour it
    // affects.
    const bool doceHoras = formato.contains(QStringLiteral("am/pm"), Qt::CaseInsensitive) ||
                           formato.contains(QStringLiteral("a/p"), Qt::CaseInsensitive);
    QString r;
    // Tells minutes from months, which share the letter m: set by an hour code and cleared by the
    // next code that is not one. In "dd/mm/yyyy hh:mm" the first mm is the month and the second
    // the minutes; separators leave it unchanged.
    bool trasHora = false;
    auto dos = [](int v) { return QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')); };
    for (qsizetype i = 0; i < formato.size();) {
        const QChar c = formato[i];
        const QChar m = c.toLower();
        qsizetype n = 1;
        // Length of the run of equal letters, ignoring case; it selects the form, as in d, dd, ddd
        // and dddd.
        while (i + n < formato.size() && formato[i + n].toLower() == m)
            ++n;
        if (c == u'"' || c == u'\'') {
            const qsizetype fin = formato.indexOf(c, i + 1);
            r += formato.mid(i + 1, fin < 0 ? -1 : fin - i - 1);
            i = fin < 0 ? formato.size() : fin + 1;
            continue;
        }
        // Tested before the single letters, or the m's in it would be taken for months or minutes.
        // The case of its first letter is followed: "am/pm" gives "pm".
        if (formato.mid(i, 5).compare(QStringLiteral("am/pm"), Qt::CaseInsensitive) == 0) {
            const QString s = t.hour() < 12 ? QStringLiteral("AM") : QStringLiteral("PM");
            r += formato[i].isLower() ? s.toLower() : s;
            i += 5;
            continue;
        }
        if (formato.mid(i, 3).compare(QStringLiteral("a/p"), Qt::CaseInsensitive) == 0) {
            const QString s = t.hour() < 12 ? QStringLiteral("A") : QStringLiteral("P");
            r += formato[i].isLower() ? s.toLower() : s;
            i += 3;
            continue;
        }
        if (m == u'd') {
            if (n == 1)
                r += QString::number(d.day());
            else if (n == 2)
                r += dos(d.day());
            else if (n == 3)
                r += QString::fromUtf16(DiasCortos[d.dayOfWeek() - 1]);
            else
                r += QString::fromUtf16(Dias[d.dayOfWeek() - 1]);
            trasHora = false;
        } else if (m == u'm' && trasHora && n <= 2) {
            r += n == 1 ? QString::number(t.minute()) : dos(t.minute());
            trasHora = false;
        } else if (m == u'm') {
            if (n == 1)
                r += QString::number(d.month());
            else if (n == 2)
                r += dos(d.month());
            else if (n == 3)
                r += QString::fromUtf16(MesesCortos[d.month() - 1]);
            else
                r += QString::fromUtf16(Meses[d.month() - 1]);
        } else if (m == u'y') {
            r += n <= 2 ? dos(d.year() % 100) : QString::number(d.year()).rightJustified(4, u'0');
            trasHora = false;
        } else if (m == u'h') {
            int h = t.hour();
            // Midnight and noon both show as 12, and 13 as 1.
            if (doceHoras) h = h % 12 == 0 ? 12 : h % 12;
            r += n == 1 ? QString::number(h) : dos(h);
            trasHora = true;
        } else if (m == u'n') {
            r += n == 1 ? QString::number(t.minute()) : dos(t.minute());
            trasHora = false;
        } else if (m == u's') {
            r += n == 1 ? QString::number(t.second()) : dos(t.second());
            trasHora = false;
        } else {
            r += formato.mid(i, n);
        }
        i += n;
    }
    return r;
}

QString textoSimple(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate) return formatearFecha(QDateTime(v.toDate(), QTime(0, 0)), "dd/mm/yyyy");
    if (v.typeId() == QMetaType::QDateTime) return formatearFecha(v.toDateTime(), "dd/mm/yyyy hh:nn:ss");
    if (v.typeId() == QMetaType::QTime) return v.toTime().toString(QStringLiteral("HH:mm:ss"));
    if (v.typeId() == QMetaType::QByteArray) return {};
    // Text is returned untouched, so "+5" keeps its sign here although textoDecimal drops it.
    // Types without a decimal form, such as booleans, use Qt's own text.
    const QString d = textoDecimal(v);
    return d.isEmpty() || v.typeId() == QMetaType::QString ? v.toString() : d;
}

} // namespace

QString textoDecimal(const QVariant &v) {
    if (!v.isValid() || v.isNull()) return {};
    // A registered type has no constant to use as a case label, so Dinero is matched before the
    // switch.
    if (v.metaType() == QMetaType::fromType<Dinero>()) return v.value<Dinero>().aTexto(4);
    switch (v.typeId()) {
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return v.toString();
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = v.toDouble();
        if (!std::isfinite(d)) return {};
        // The shortest text that reads back as the same double: 2.675 stays "2.675".
        return QString::number(d, 'f', QLocale::FloatingPointShortest);
    }
    case QMetaType::QString: {
        const QString t = v.toString().trimmed();
        if (esTextoDecimal(t)) return t.startsWith(u'+') ? t.mid(1) : t;
        // Exponents are expanded through a double, "1.5e3" giving "1500", because descomponer
        // understands plain digits only.
        if (t.contains(u'e', Qt::CaseInsensitive) && t.size() < 40) {
            bool ok = false;
            const double d = t.toDouble(&ok);
            if (ok && std::isfinite(d)) return QString::number(d, 'f', QLocale::FloatingPointShortest);
        }
        return {};
    }
    default:
        return {};
    }
}

QString formatear(const QVariant &valor, const QString &formato) {
    if (!valor.isValid() || valor.isNull()) return {};
    if (formato.isEmpty()) return textoSimple(valor);
    if (esFormatoFecha(formato)) {
        // Numbers are not read as date serials: with a date format they come out as plain text.
        if (auto fh = fechaDe(valor)) return formatearFecha(*fh, formato);
        return textoSimple(valor);
    }
    const QString decimal = textoDecimal(valor);
    // An empty result means the value is not a number, for instance a date or a word under "0.00",
    // which is then shown in its simple form.
    if (decimal.isEmpty()) return textoSimple(valor);
    return formatearNumero(decimal, formato);
}

} // namespace velmar
