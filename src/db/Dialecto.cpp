#include "Dialecto.h"
#include "Diccionario.h"

#include <algorithm>

namespace velmar::db {

namespace {
// The same accented letters both backends fold; anything else is only lower-cased.
const QString conAcento = QStringLiteral("áàäâãéèëêíìïîóòöôõúùüûñçÁÀÄÂÃÉÈËÊÍÌÏÎÓÒÖÔÕÚÙÜÛÑÇ");
const QString sinAcento = QStringLiteral("aaaaaeeeeiiiiooooouuuuncaaaaaeeeeiiiiooooouuuunc");
// What the prefix-search indexes fold on SQLite, written with built-in functions only: the ASCII
// capitals, the accented letters of both cases and the Kelvin sign; first U+0001, what an empty
// letter (past the end of the text) is looked up as, kept as it is and trimmed at the end.
const QString plegablesSqlite = QChar(1) + QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZ") + conAcento + QChar(0x212A);
const QString plegadasSqlite = QChar(1) + QStringLiteral("abcdefghijklmnopqrstuvwxyz") + sinAcento + u'k';
// The longest column such an index folds; beyond it a text is only lower-cased as ASCII.
constexpr int letrasPlegadasSqlite = 50;

// plegarIncorporado() over a column. Nested replace() calls would overflow SQLite's parser long
// before the fifty letters; each character is looked up on its own instead, joined by "||",
// which the parser takes without limit. Plain ASCII (as many bytes as characters) is lower()ed.
// The text is parsed in every search that uses the index: each letter's lookup is kept short.
QString plegadoIncorporado(const QString &c) {
    QStringList partes;
    for (int i = 1; i <= letrasPlegadasSqlite; ++i) {
        const QString letra = QStringLiteral("substr(%1, %2, 1)").arg(c).arg(i);
        // A letter not in the list is not found (position 0, an empty text): the letter itself.
        partes << QStringLiteral("coalesce(nullif(substr('%1', instr('%2', %3), 1), ''), %3)")
                      .arg(plegadasSqlite, plegablesSqlite, letra);
    }
    partes << QStringLiteral("lower(substr(%1, %2))").arg(c).arg(letrasPlegadasSqlite + 1);
    return QStringLiteral("CASE WHEN length(CAST(%1 AS BLOB)) = length(%1) THEN lower(%1) ELSE rtrim(%2, char(1)) END")
        .arg(c, partes.join(QStringLiteral(" || ")));
}

class DialectoSqlite final : public Dialecto {
public:
    Motor motor() const override { return Motor::SQLite; }
    QString bloquearTabla(const QString &) const override { return {}; }
    QString ahora() const override { return QStringLiteral("strftime('%Y-%m-%dT%H:%M:%f','now','localtime')"); }
    // Dates are stored as text in one form, a day being its midnight (Conexion::aBaseDatos).
    QString hoy() const override { return QStringLiteral("strftime('%Y-%m-%dT00:00:00.000','now','localtime')"); }
    QString redondear(const QString &e, int d) const override { return QStringLiteral("ROUND(%1, %2)").arg(e).arg(d); }
    QString comienzaCon(const QString &c, const QString &p) const override {
        return QStringLiteral("velmar_plegar(%1) LIKE %2 ESCAPE '\\'").arg(c, p);
    }
    QString plegado(const QString &c) const override { return QStringLiteral("velmar_plegar(%1)").arg(c); }
    QString diasEntre(const QString &d, const QString &h) const override {
        return QStringLiteral("CAST(julianday(date(%2)) - julianday(date(%1)) AS INTEGER)").arg(d, h);
    }
    // Built-in functions only: the index is in the file, which other programs read and write.
    QString plegadoBinario(const QString &c) const override { return u'(' + plegadoIncorporado(c) + u')'; }
    // LIKE itself ignores the case of ASCII letters, so plain ASCII text (as many bytes as
    // characters) needs no call to velmar_plegar, the bulk of a scan's cost.
    QString comoEnRecorrido(const QString &c, const QString &p) const override {
        return QStringLiteral("(%1 LIKE %2 ESCAPE '\\' OR (length(CAST(%1 AS BLOB)) <> length(%1) AND "
                              "velmar_plegar(%1) LIKE %2 ESCAPE '\\'))")
            .arg(c, p);
    }
};

class DialectoPostgres final : public Dialecto {
public:
    Motor motor() const override { return Motor::PostgreSQL; }
    QString bloquearTabla(const QString &tabla) const override {
        return QStringLiteral("LOCK TABLE %1 IN SHARE ROW EXCLUSIVE MODE").arg(tabla);
    }
    QString ahora() const override { return QStringLiteral("LOCALTIMESTAMP(3)"); }
    QString hoy() const override { return QStringLiteral("CURRENT_DATE"); }
    QString redondear(const QString &e, int d) const override {
        return QStringLiteral("ROUND(CAST(%1 AS NUMERIC), %2)").arg(e).arg(d);
    }
    QString comienzaCon(const QString &c, const QString &p) const override {
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(plegado(c), p);
    }
    QString plegado(const QString &c) const override {
        return QStringLiteral("translate(lower(%1), '%2', '%3')").arg(c, conAcento, sinAcento);
    }
    QString diasEntre(const QString &d, const QString &h) const override {
        return QStringLiteral("(CAST(%2 AS DATE) - CAST(%1 AS DATE))").arg(d, h);
    }
    QString plegadoBinario(const QString &c) const override { return plegado(c) + QStringLiteral(" COLLATE \"C\""); }
    // Plain ASCII text (as many bytes as characters) folds by lower() alone, several times cheaper
    // than translate(), and cheaper still under "C", which lowers the ASCII letters only.
    QString plegadoEnRecorrido(const QString &c) const override {
        return QStringLiteral("CASE WHEN octet_length(%1) = char_length(%1) THEN lower(%1 COLLATE \"C\") ELSE %2 END")
            .arg(c, plegado(c));
    }
};
} // namespace

bool esIdentificador(const QString &nombre) {
    if (nombre.isEmpty() || nombre.size() > 63 || nombre.front().isDigit()) return false;
    for (const QChar c : nombre)
        if (!(c.unicode() < 128 && (c.isLetterOrNumber() || c == u'_'))) return false;
    return true;
}

QString plegar(const QString &texto) {
    QString r = texto.toLower();
    for (QChar &ch : r) {
        const int i = conAcento.indexOf(ch);
        if (i >= 0) ch = sinAcento[i];
    }
    return r;
}

QString plegarIncorporado(const QString &texto) {
    // SQLite's text functions stop at a NUL; the length compared above does not.
    const qsizetype nul = texto.indexOf(QChar(0));
    const QString t = nul >= 0 ? texto.left(nul) : texto;
    bool ascii = nul < 0;
    for (const QChar ch : t)
        ascii = ascii && ch.unicode() < 0x80;
    QString r;
    r.reserve(t.size());
    int letras = 0; // SQLite counts characters, not UTF-16 units
    for (qsizetype i = 0; i < t.size(); ++i, ++letras) {
        const QChar ch = t[i];
        if (ch.isHighSurrogate() && i + 1 < t.size() && t[i + 1].isLowSurrogate()) {
            r += ch;
            r += t[++i];
            continue;
        }
        const qsizetype k = plegablesSqlite.indexOf(ch);
        // Past the fifty, only the ASCII capitals.
        const bool pliega = k >= 0 && (letras < letrasPlegadasSqlite || (k >= 1 && k <= 26));
        r += pliega ? plegadasSqlite[k] : ch;
    }
    if (!ascii)
        while (r.endsWith(QChar(1)))
            r.chop(1);
    return r;
}

QString plegadoIncorporadoSqlite(const QString &columna) {
    QList<QPair<QString, QString>> cambios;
    for (qsizetype i = 0; i < conAcento.size(); ++i)
        cambios.append({conAcento[i], sinAcento[i]});
    // The only letters besides whose lower case holds ASCII (the Kelvin sign, the dotted capital I).
    cambios.append({QString(QChar(0x212A)), QStringLiteral("k")});
    cambios.append({QString(QChar(0x0130)), QStringLiteral("i") + QChar(0x0307)});
    // SQLite's parser takes only so many nested calls: the replacements go in stages, each a
    // subquery over the one before.
    constexpr qsizetype porEtapa = 16;
    QString r;
    for (qsizetype i = 0; i < cambios.size(); i += porEtapa) {
        QString e = i == 0 ? QStringLiteral("lower(%1)").arg(columna) : QStringLiteral("x");
        for (qsizetype k = i; k < std::min(i + porEtapa, cambios.size()); ++k)
            e = QStringLiteral("replace(%1, '%2', '%3')").arg(e, cambios[k].first, cambios[k].second);
        r = i == 0 ? QStringLiteral("SELECT %1 AS x").arg(e) : QStringLiteral("SELECT %1 AS x FROM (%2)").arg(e, r);
    }
    return u'(' + r + u')';
}

QString patronPrefijo(const QString &texto) {
    QString r;
    for (QChar ch : plegar(texto)) {
        if (ch == u'%' || ch == u'_' || ch == u'\\') r += u'\\';
        r += ch;
    }
    return r + u'%';
}

QString finDePrefijo(const QString &prefijo) {
    if (prefijo.isEmpty()) return {};
    const char16_t ultimo = prefijo.back().unicode();
    // UTF-8 and both backends' binary order follow code points; a surrogate has no next one here.
    if (QChar::isSurrogate(ultimo) || QChar::isSurrogate(char16_t(ultimo + 1)) || ultimo == 0xFFFF) return {};
    QString r = prefijo;
    r.back() = QChar(char16_t(ultimo + 1));
    return r;
}

bool antesPorCodigo(const QString &a, const QString &b) {
    // UTF-16 units follow code points once the surrogates are moved above U+E000 to U+FFFF.
    const auto peso = [](char16_t u) { return u < 0xD800 ? u : char16_t(u >= 0xE000 ? u - 0x800 : u + 0x2000); };
    const qsizetype n = std::min(a.size(), b.size());
    for (qsizetype i = 0; i < n; ++i)
        if (a[i] != b[i]) return peso(a[i].unicode()) < peso(b[i].unicode());
    return a.size() < b.size();
}

QString Dialecto::plegarBinario(const QString &texto) const {
    return motor() == Motor::SQLite ? plegarIncorporado(texto) : plegar(texto);
}

qsizetype Dialecto::plegadoPorIndice(const QString &texto) const {
    if (motor() != Motor::SQLite) return texto.size();
    int letras = 0; // SQLite counts characters, not UTF-16 units
    for (qsizetype i = 0; i < texto.size(); ++i, ++letras) {
        char32_t c = texto[i].unicode();
        const qsizetype desde = i;
        if (texto[i].isHighSurrogate() && i + 1 < texto.size() && texto[i + 1].isLowSurrogate()) {
            c = QChar::surrogateToUcs4(texto[i], texto[i + 1]);
            ++i;
        }
        if (c < 0x80) continue;
        const bool enLista = c <= 0xFFFF && (plegablesSqlite.contains(QChar(char16_t(c))) ||
                                             plegadasSqlite.contains(QChar(char16_t(c))));
        const bool conCaso = QChar::isLower(c) || QChar::isUpper(c) || QChar::isTitleCase(c) ||
                             QChar::toLower(c) != c || QChar::toUpper(c) != c;
        // Past the fifty the index folds the ASCII capitals only.
        if (conCaso && (!enLista || letras >= letrasPlegadasSqlite)) return desde;
    }
    return texto.size();
}

QString columnaPlegada(const QString &columna) { return columna + QStringLiteral("Plegado"); }

QString Dialecto::plegadoDeBusqueda(const QString &tabla, const QString &columna) const {
    const Tabla *t = Diccionario::sistema().tabla(tabla);
    // The alias, if any, stays with the column.
    const QString nombre = columna.mid(columna.lastIndexOf(u'.') + 1);
    if (motor() == Motor::SQLite && t && t->buscaPor(nombre)) return columnaPlegada(columna);
    return plegadoBinario(columna);
}

const Dialecto &dialecto(Motor motor) {
    static const DialectoSqlite sqlite;
    static const DialectoPostgres postgres;
    if (motor == Motor::SQLite) return sqlite;
    return postgres;
}

} // namespace velmar::db
