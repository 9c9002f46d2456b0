/*
 * Reads and writes report files as JSON, converts typed text to parameter values and prepares a
 * data set's statement with its values to bind. leerReporte() goes from size, format and version
 * to the parameters, then the data sets, whose statements may name only those parameters, and last
 * the layout; the first fault ends the reading with its reason. parametrosDe() and
 * prepararConsulta() share recorrerNombres(), so the names checked on reading are the ones
 * replaced on running.
 */
#include "ArchivoReporte.h"

#include "ArchivoDiseno.h"

#include <QDate>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <cmath>
#include <functional>

namespace velmar {

namespace {

const QString Formato = QStringLiteral("velmar-reporte");

// Bounds of what a report file may hold; beyond them the file is refused, not read.
constexpr qint64 BytesMaximos = 4 * 1024 * 1024;
constexpr int ParametrosMaximos = 200;
constexpr int DatosMaximos = 32;
// Counted in UTF-16 units, as QString::size() does, not in bytes.
constexpr int ConsultaMaxima = 100000;

struct NombreTipo {
    TipoValor tipo;
    const char *nombre;
};
// Serves both directions: reading finds the type by name, writing finds the name by type. A new
// type needs its entry here, or it would be written with an empty name that reading refuses.
constexpr NombreTipo NombresTipo[] = {{TipoValor::Texto, "texto"},
                                      {TipoValor::Entero, "entero"},
                                      {TipoValor::Decimal, "decimal"},
                                      {TipoValor::Fecha, "fecha"},
                                      {TipoValor::Logico, "logico"}};

// Letters are Unicode ones, so ":año" is one name. A digit cannot start a name, which leaves the
// colon of an array slice such as "a[1:3]" alone.
bool inicioDeNombre(QChar c) { return c.isLetter() || c == u'_'; }
bool parteDeNombre(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

// Walks the statement outside quoted text and comments, handing every ":name" to `nombre` (its
// start, length without the colon) and copying the rest.
void recorrerNombres(const QString &sql, const std::function<void(qsizetype, qsizetype)> &nombre) {
    const qsizetype n = sql.size();
    qsizetype i = 0;
    while (i < n) {
        const QChar c = sql[i];
        if (c == u'\'' || c == u'"') {
            // Quoted text or name; a doubled quote stays inside.
            ++i;
            while (i < n) {
                if (sql[i] == c) {
                    // Both quotes of a pair are stepped over together: in 'it''s :x' the text goes
                    // on after the pair and :x is not taken for a parameter.
                    if (i + 1 < n && sql[i + 1] == c) {
                        i += 2;
                        continue;
                    }
                    break;
                }
                ++i;
            }
            // Steps past the closing quote. When the quote was left open, i becomes n + 1, which
            // ends the walk too.
            ++i;
        } else if (c == u'-' && i + 1 < n && sql[i + 1] == u'-') {
            while (i < n && sql[i] != u'\n')
                ++i;
        } else if (c == u'/' && i + 1 < n && sql[i + 1] == u'*') {
            const qsizetype fin = sql.indexOf(QStringLiteral("*/"), i + 2);
            // A comment left open takes the rest of the statement with it.
            i = fin < 0 ? n : fin + 2;
        } else if (c == u':' && i + 1 < n && sql[i + 1] == u':') {
            i += 2; // a PostgreSQL cast
        } else if (c == u':' && i + 1 < n && inicioDeNombre(sql[i + 1]) && (i == 0 || !parteDeNombre(sql[i - 1]))) {
            // A colon right after a letter, digit or underscore never gets here, so "a:b" holds no
            // parameter. In "x = :id" the colon is at 4 and j stops at 7, so the callback gets
            // start 5 and length 2.
            qsizetype j = i + 1;
            while (j < n && parteDeNombre(sql[j]))
                ++j;
            nombre(i + 1, j - i - 1);
            i = j;
        } else {
            ++i;
        }
    }
}

} // namespace

// The pointer leads into parametros, so it holds only while that vector is not changed.
const CampoParametro *ArchivoReporte::parametro(const QString &nombre) const {
    for (const CampoParametro &p : parametros)
        if (p.nombre.compare(nombre, Qt::CaseInsensitive) == 0) return &p;
    return nullptr;
}

bool esUnaConsulta(const QString &sql) {
    QString t = sql.trimmed();
    // Closing semicolons go one at a time with the blanks around them: "SELECT 1 ; ;" becomes
    // "SELECT 1".
    while (t.endsWith(u';'))
        t = t.chopped(1).trimmed();
    static const QRegularExpression inicio(QStringLiteral("^(select|with)\\b"),
                                           QRegularExpression::CaseInsensitiveOption);
    // Characters are checked, not syntax: a semicolon inside quoted text refuses the statement
    // too, and so does a comment or parenthesis before the first word.
    return inicio.match(t).hasMatch() && !t.contains(u';');
}

QStringList parametrosDe(const QString &sql) {
    QStringList r;
    recorrerNombres(sql, [&](qsizetype desde, qsizetype largo) {
        const QString nombre = sql.mid(desde, largo);
        // Names that differ only in case count once, in the spelling met first: ":Id" and then
        // ":ID" give just "Id".
        if (!r.contains(nombre, Qt::CaseInsensitive)) r << nombre;
    });
    return r;
}

std::optional<ArchivoReporte> leerReporte(const QByteArray &texto, QString *razon) {
    auto falla = [&](const QString &r) -> std::optional<ArchivoReporte> {
        if (razon) *razon = r;
        return std::nullopt;
    };
    // Checked before parsing, so an oversized file costs no JSON work.
    if (texto.size() > BytesMaximos)
        return falla(QStringLiteral("El archivo es demasiado grande para ser un reporte."));
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(texto, &error);
    if (error.error != QJsonParseError::NoError || !doc.isObject() ||
        doc.object().value(QLatin1String("formato")).toString() != Formato)
        return falla(QStringLiteral("El archivo no es un reporte de Velmar."));
    const QJsonObject o = doc.object();
    const QJsonValue v = o.value(QLatin1String("version"));
    // A version written as text ("1") or with a fraction (1.5) is refused.
    if (!v.isDouble() || v.toDouble() != VersionReporte)
        return falla(QStringLiteral("El reporte no es de la versión que este programa lee (%1).").arg(VersionReporte));

    ArchivoReporte r;
    const QJsonValue ps = o.value(QLatin1String("parametros"));
    // A missing key means a report without parameters; a key that is there must hold an array.
    if (!ps.isUndefined() && !ps.isArray()) return falla(QStringLiteral("El reporte está dañado: parametros."));
    if (ps.toArray().size() > ParametrosMaximos)
        return falla(QStringLiteral("El reporte está dañado: demasiados parámetros."));
    for (const QJsonValue &p : ps.toArray()) {
        const QJsonObject po = p.toObject();
        CampoParametro c;
        c.nombre = po.value(QLatin1String("nombre")).toString();
        // The lookup covers the fields read so far and ignores case, so "Total" and "total" cannot
        // both be declared. Messages cut the name to 64 characters because the file may hold a
        // very long one.
        if (!db::esIdentificador(c.nombre) || r.parametro(c.nombre))
            return falla(
                QStringLiteral("El reporte está dañado: el nombre de parámetro \"%1\".").arg(c.nombre.left(64)));
        const QString tipo = po.value(QLatin1String("tipo")).toString();
        bool conocido = false;
        for (const NombreTipo &t : NombresTipo)
            if (tipo == QLatin1String(t.nombre)) {
                c.tipo = t.tipo;
                conocido = true;
            }
        if (!conocido)
            return falla(QStringLiteral("El reporte está dañado: el tipo del parámetro \"%1\".").arg(c.nombre));
        const QJsonValue m = po.value(QLatin1String("multiple"));
        // Missing means false, but a 1 or the text "true" is refused rather than read as false.
        if (!m.isUndefined() && !m.isBool())
            return falla(QStringLiteral("El reporte está dañado: multiple del parámetro \"%1\".").arg(c.nombre));
        c.multiple = m.toBool();
        r.parametros.push_back(c);
    }

    const QJsonValue ds = o.value(QLatin1String("datos"));
    // Unlike the parameters, this key must be present, though its array may be empty.
    if (!ds.isArray() || ds.toArray().size() > DatosMaximos)
        return falla(QStringLiteral("El reporte está dañado: datos."));
    for (const QJsonValue &d : ds.toArray()) {
        const QJsonObject dob = d.toObject();
        DatosReporte dr{dob.value(QLatin1String("nombre")).toString(), dob.value(QLatin1String("consulta")).toString()};
        if (!dr.nombre.isEmpty() && !db::esIdentificador(dr.nombre))
            return falla(QStringLiteral("El reporte está dañado: el nombre de datos \"%1\".").arg(dr.nombre.left(64)));
        // The empty name is compared as well, so a file cannot hold two master data sets.
        for (const DatosReporte &otro : r.datos)
            if (otro.nombre.compare(dr.nombre, Qt::CaseInsensitive) == 0)
                return falla(QStringLiteral("El reporte está dañado: los datos \"%1\" se repiten.").arg(dr.nombre));
        if (dr.consulta.size() > ConsultaMaxima || !esUnaConsulta(dr.consulta))
            return falla(
                QStringLiteral("La consulta de los datos \"%1\" no es una sola instrucción SELECT.").arg(dr.nombre));
        // Needs the parameters already in r, which holds wherever their key stands in the file, as
        // keys are looked up and not read in order.
        for (const QString &nombre : parametrosDe(dr.consulta))
            if (!r.parametro(nombre))
                return falla(QStringLiteral("La consulta de los datos \"%1\" usa el parámetro :%2, que el reporte no "
                                            "declara.")
                                 .arg(dr.nombre, nombre.left(64)));
        r.datos.push_back(dr);
    }

    const QJsonValue diseno = o.value(QLatin1String("diseno"));
    if (!diseno.isObject()) return falla(QStringLiteral("El reporte no tiene diseño."));
    QString porQue;
    // leerDiseno() takes bytes, so the nested object is first turned back into JSON text.
    auto d = leerDiseno(QJsonDocument(diseno.toObject()).toJson(QJsonDocument::Compact), &porQue);
    if (!d) return falla(porQue);
    // The data sets are the file's; a layout's own query is not run.
    if (!d->consulta.isEmpty()) return falla(QStringLiteral("El diseño de un reporte no lleva consulta."));
    r.diseno = std::move(*d);
    return r;
}

QByteArray escribirReporte(const ArchivoReporte &r) {
    QJsonObject o;
    o[QStringLiteral("formato")] = Formato;
    o[QStringLiteral("version")] = VersionReporte;
    QJsonArray ps;
    for (const CampoParametro &p : r.parametros) {
        QString tipo;
        for (const NombreTipo &t : NombresTipo)
            if (t.tipo == p.tipo) tipo = QLatin1String(t.nombre);
        QJsonObject po{{QStringLiteral("nombre"), p.nombre}, {QStringLiteral("tipo"), tipo}};
        // Left out when false, which is how the reading takes a missing key.
        if (p.multiple) po[QStringLiteral("multiple")] = true;
        ps.append(po);
    }
    o[QStringLiteral("parametros")] = ps;
    QJsonArray ds;
    for (const DatosReporte &d : r.datos)
        ds.append(QJsonObject{{QStringLiteral("nombre"), d.nombre}, {QStringLiteral("consulta"), d.consulta}});
    o[QStringLiteral("datos")] = ds;
    // The layout's JSON text is parsed again so that it is nested as an object, the form
    // leerReporte() expects, and not as a string.
    o[QStringLiteral("diseno")] = QJsonDocument::fromJson(escribirDiseno(r.diseno)).object();
    return QJsonDocument(o).toJson(QJsonDocument::Indented);
}

// Texto keeps the blanks as typed, while the other types read the trimmed text. An empty text is
// therefore a valid Texto but a failure for Entero, Decimal and Fecha.
std::optional<QVariant> convertirValor(TipoValor tipo, const QString &texto, QString *razon) {
    auto falla = [&](const QString &r) -> std::optional<QVariant> {
        if (razon) *razon = r;
        return std::nullopt;
    };
    const QString t = texto.trimmed();
    bool ok = false;
    switch (tipo) {
    case TipoValor::Texto:
        return QVariant(texto);
    case TipoValor::Entero: {
        const qlonglong n = t.toLongLong(&ok);
        if (!ok) return falla(QStringLiteral("'%1' no es un número entero válido.").arg(t.left(64)));
        return QVariant(n);
    }
    case TipoValor::Decimal: {
        const double n = t.toDouble(&ok);
        if (!ok || !std::isfinite(n)) return falla(QStringLiteral("'%1' no es un número válido.").arg(t.left(64)));
        return QVariant(n);
    }
    case TipoValor::Fecha: {
        // The day comes first, so 03/04 is 3 April. Either format ends as a date and time at the
        // start of that day.
        QDate d = QDate::fromString(t, QStringLiteral("dd/MM/yyyy"));
        // Exactly "YYYY-MM-DD": the ISO reading would also take other separators and trailing text.
        if (!d.isValid()) d = QDate::fromString(t, QStringLiteral("yyyy-MM-dd"));
        if (!d.isValid()) return falla(QStringLiteral("'%1' no es una fecha válida.").arg(t.left(64)));
        return QVariant(d.startOfDay());
    }
    case TipoValor::Logico:
        // Cannot fail: whatever is not "true" in some mix of case counts as false, "1" included.
        return QVariant(t.toUpper() == QLatin1String("TRUE"));
    }
    return falla(QString());
}

ConsultaPreparada prepararConsulta(const QString &sql, const ArchivoReporte &reporte,
                                   const QHash<QString, QVariantList> &valores) {
    ConsultaPreparada r;
    // Position in sql up to which the text has been copied or replaced.
    qsizetype copiado = 0;
    // Placeholders already given a value: a name used twice is written twice but bound once.
    QStringList ligados;
    recorrerNombres(sql, [&](qsizetype desde, qsizetype largo) {
        const QString escrito = sql.mid(desde, largo);
        const CampoParametro *campo = reporte.parametro(escrito);
        // desde - 1 is the colon, left out here and written again with the placeholder. For "x =
        // :id AND" desde is 5, so "x = " is copied and copiado moves to 7.
        r.sql += sql.mid(copiado, desde - 1 - copiado);
        copiado = desde + largo;
        // Undeclared names are refused when the file is read; here they bind NULL.
        const QString nombre = campo ? campo->nombre : escrito;
        // Looked up by the declared spelling, whatever case the statement uses, so the keys of
        // valores must match the declaration exactly. A missing key gives an empty list.
        const QVariantList lista = valores.value(nombre);
        if (campo && campo->multiple) {
            if (lista.isEmpty()) {
                r.sql += QStringLiteral("NULL");
                return;
            }
            QStringList marcas;
            // The number is the position in the list: values 7 and 9 of p are bound as p_0 and
            // p_1.
            for (qsizetype i = 0; i < lista.size(); ++i) {
                const QString marca = nombre + u'_' + QString::number(i);
                marcas << u':' + marca;
                if (!ligados.contains(marca)) {
                    ligados << marca;
                    r.parametros.push_back({marca, lista[i]});
                }
            }
            r.sql += marcas.join(QStringLiteral(", "));
            return;
        }
        r.sql += u':' + nombre;
        if (!ligados.contains(nombre)) {
            ligados << nombre;
            r.parametros.push_back({nombre, lista.isEmpty() ? QVariant() : lista.front()});
        }
    });
    // The text after the last name, or the whole statement when it names none.
    r.sql += sql.mid(copiado);
    return r;
}

} // namespace velmar
