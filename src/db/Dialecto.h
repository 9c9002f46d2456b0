#pragma once
// The few SQL fragments that differ between SQLite and PostgreSQL. Every SQL text of the program
// uses these instead of vendor functions.
#include "ArchivoUdl.h"

#include <QString>
#include <QStringList>

namespace velmar::db {

class Dialecto {
public:
    virtual ~Dialecto() = default;
    virtual Motor motor() const = 0;
    // Server date and time, and the server date alone.
    virtual QString ahora() const = 0;
    virtual QString hoy() const = 0;
    // An amount expression rounded to `decimales` (4 by default): use it wherever a computed
    // amount is compared, stored or summed, so that both backends agree to the last decimal.
    virtual QString redondear(const QString &expresion, int decimales = 4) const = 0;
    // A numeric parameter in a VALUES list: PostgreSQL would type it as text.
    QString numeroEnValores(const QString &marca) const {
        return motor() == Motor::PostgreSQL ? QStringLiteral("CAST(%1 AS NUMERIC)").arg(marca) : marca;
    }
    // Whether an ascending ORDER BY puts a NULL before every value (SQLite) or after them all
    // (PostgreSQL, whose ascending indexes hold NULLs last): whatever reads a list in that order
    // places a NULL row where the list has it.
    bool nulosPrimero() const { return motor() == Motor::SQLite; }
    // Case- and accent-insensitive "starts with" over a column; bind the value of
    // patronPrefijo() to the parameter.
    virtual QString comienzaCon(const QString &columna, const QString &parametro) const = 0;
    // Case- and accent-insensitive folding of a column, to compare with plegar() of a value.
    virtual QString plegado(const QString &columna) const = 0;
    // The same folding for a search that reads every row (no index serves it): cheaper per row
    // where the backend allows.
    virtual QString plegadoEnRecorrido(const QString &columna) const { return plegado(columna); }
    // plegado(columna) LIKE parametro ESCAPE '\' for such a search, the pattern folded by plegar().
    virtual QString comoEnRecorrido(const QString &columna, const QString &parametro) const {
        return QStringLiteral("%1 LIKE %2 ESCAPE '\\'").arg(plegadoEnRecorrido(columna), parametro);
    }
    // The folding compared by code point, whatever the database's collation: the expression of the
    // prefix-search indexes, so a range over it (see finDePrefijo) is served by them.
    virtual QString plegadoBinario(const QString &columna) const = 0;
    // A value folded as plegadoBinario() folds a column: the bounds of a range over it. On SQLite
    // plegarIncorporado(), which differs from plegar() only where that one lower-cases a letter
    // other than the accented ones it lists.
    QString plegarBinario(const QString &texto) const;
    // How much of `texto` (UTF-16 units from its start) a range over plegadoBinario() bounds as
    // plegar() would: all of it on PostgreSQL; on SQLite up to the first cased letter the built-in
    // folding leaves as it is ("ø", "Ω", "ß"), past which only the program's own folding in the
    // query tells the rows apart.
    qsizetype plegadoPorIndice(const QString &texto) const;
    // plegadoBinario() of `columna` ("P.NombreDeVenta") of `tabla`, written as the table's
    // prefix-search index on it holds it, so that a range or order over it is served by that
    // index: on SQLite the table's generated column of that folding (columnaPlegada()), which the
    // index covers, so a statement names a short column instead of the long expression. A column
    // no such index folds: plegadoBinario().
    QString plegadoDeBusqueda(const QString &tabla, const QString &columna) const;
    // Whole days from the date expression `desde` to `hasta` (negative when `hasta` is earlier).
    virtual QString diasEntre(const QString &desde, const QString &hasta) const = 0;
    // Keeps other writers of the table out until the transaction ends (readers go on); empty where
    // the backend's write transaction does so already.
    virtual QString bloquearTabla(const QString &tabla) const = 0;
    // The texts joined; NULL when any of them is NULL, on both backends.
    QString concatenar(const QStringList &partes) const { return u'(' + partes.join(QStringLiteral(" || ")) + u')'; }
    // "... LIMIT n" at the end of a SELECT, skipping the first `desde` rows when given.
    QString limite(const QString &select, int filas, int desde = 0) const {
        QString r = select + QStringLiteral(" LIMIT ") + QString::number(filas);
        if (desde > 0) r += QStringLiteral(" OFFSET ") + QString::number(desde);
        return r;
    }
};

// A plain SQL identifier (letters, digits, "_", not starting with a digit): the only kind of name
// the program ever writes into SQL text; values are always bound.
bool esIdentificador(const QString &nombre);

// Lower case without accents or diaeresis ("Ñandú" -> "nandu"), as both backends fold columns.
QString plegar(const QString &texto);
// plegar() over a column as far as ASCII goes, written with SQLite's built-in functions only: for
// triggers, which run in whatever program writes the table. lower() folds ASCII alone, so both
// cases of each accented letter, and the two other letters whose lower case holds ASCII, are
// replaced; any other letter keeps its case. A scalar subquery.
QString plegadoIncorporadoSqlite(const QString &columna);
// Lower case of the ASCII capitals and the accented letters plegar() lists, without accents, over
// the first fifty characters (beyond them ASCII capitals only); any other character kept: what the
// prefix-search indexes hold on SQLite, built there from built-in functions.
QString plegarIncorporado(const QString &texto);
// The name of the SQLite generated column that holds plegadoBinario() of a searched column.
QString columnaPlegada(const QString &columna);
// Value to bind for comienzaCon(): the folded text with LIKE wildcards escaped, then "%".
QString patronPrefijo(const QString &texto);
// The least text above every text that starts with the folded `prefijo` (its last character
// raised by one), so that plegadoBinario(c) >= prefijo AND < this bounds the prefix; empty when
// that character cannot be raised.
QString finDePrefijo(const QString &prefijo);
// `a` before `b` by code point, the order of both backends' binary comparison of texts (QString's
// own `<` puts U+10000 and above before U+E000 to U+FFFF).
bool antesPorCodigo(const QString &a, const QString &b);

const Dialecto &dialecto(Motor motor);

} // namespace velmar::db
