/*
 * Turns the schema texts into an in-memory dictionary of tables, columns, keys and views, and
 * answers lookups on it. Diccionario::leer hands each text to a line parser for tables or for
 * views, both filling one Diccionario, and checks the names that cross lines and files only once
 * all of them are in. Diccionario::sistema does this once over the embedded resources and keeps
 * the result for the life of the program. The width helpers at the top read that shared copy, so a
 * faulty schema surfaces as an exception on first use.
 */
#include "Diccionario.h"

#include "Caracteres.h"
#include "Dialecto.h"

#include <QDirIterator>
#include <QFile>
#include <QRegularExpression>
#include <stdexcept>

// Resources of a static library must be registered by name, outside any namespace.
static void iniciarRecursosEsquema() { Q_INIT_RESOURCE(esquema); }

namespace velmar::db {

// "11.9" gives 119 and "11" gives 110, while "4.10" and "1.2.3" are refused because the minor part
// is a single digit. A refused text returns 0, which is also the step of the base schema, so a
// caller that must tell them apart has to pass ok.
Paso pasoDesdeTexto(const QString &texto, bool *ok) {
    const QStringList partes = texto.split(u'.');
    // b starts true because a step without a point has no minor part to convert.
    bool a = false, b = true;
    int mayor = partes.value(0).toInt(&a);
    int menor = partes.size() > 1 ? partes[1].toInt(&b) : 0;
    const bool valido = a && b && partes.size() <= 2 && menor >= 0 && menor <= 9;
    if (ok) *ok = valido;
    return valido ? mayor * 10 + menor : 0;
}

QString pasoATexto(Paso paso) {
    return paso % 10 == 0 ? QString::number(paso / 10) : QStringLiteral("%1.%2").arg(paso / 10).arg(paso % 10);
}

Columna Columna::en(Paso hasta) const {
    Columna r = *this;
    if (hasta < ensanchadaEn) {
        r.tipo = tipoAnterior;
        r.largo = largoAnterior;
        r.precision = precisionAnterior;
        r.escala = escalaAnterior;
    }
    return r;
}

// The pointer goes into columnas, so it stops being valid if the list grows or the table goes
// away.
const Columna *Tabla::columna(const QString &n) const {
    for (const Columna &c : columnas)
        if (c.nombre.compare(n, Qt::CaseInsensitive) == 0) return &c;
    return nullptr;
}

// Only the last column of each search index counts: "busqueda A, B" makes this true for B and not,
// by itself, for A.
bool Tabla::buscaPor(const QString &n) const {
    for (const QStringList &b : busquedas)
        if (b.back().compare(n, Qt::CaseInsensitive) == 0) return true;
    return false;
}

const Tabla *Diccionario::tabla(const QString &n) const {
    for (const Tabla &t : tablas)
        if (t.nombre.compare(n, Qt::CaseInsensitive) == 0) return &t;
    return nullptr;
}

int anchoDeTexto(const QString &tabla, const QString &columna) {
    const Tabla *t = Diccionario::sistema().tabla(tabla);
    const Columna *c = t ? t->columna(columna) : nullptr;
    // leerTipo gives a width only to texto(n), so a column left at 0 has no text width to offer.
    if (!c || c->largo <= 0) throw std::logic_error("columna de texto desconocida");
    return c->largo;
}

QString ajustadoA(const QString &texto, const QString &tabla, const QString &columna) {
    return primerosCaracteres(texto, anchoDeTexto(tabla, columna));
}

namespace {
// The line number is 1-based, hence the i + 1 at the calls. Being noreturn, it also ends the
// parsing there, and callers rely on that when they use a pointer or match right after the check.
[[noreturn]] void fallo(const QString &archivo, int linea, const QString &que) {
    throw std::runtime_error(QStringLiteral("%1:%2: %3").arg(archivo).arg(linea).arg(que).toStdString());
}

QStringList listaColumnas(const QString &texto) {
    QStringList r;
    for (const QString &c : texto.split(u','))
        r << c.trimmed();
    // Qt compares null and empty strings as equal, so this drops each blank entry: "A, , B" gives
    // two names and a blank text gives an empty list.
    r.removeAll(QString());
    return r;
}

// Splits a column line into words, keeping 'quoted text' whole.
QStringList palabras(const QString &linea) {
    QStringList r;
    QString actual;
    bool comilla = false;
    for (QChar ch : linea) {
        // The quotes stay in the word, so a default reaches Columna::defecto as the SQL literal
        // that was written. A doubled quote inside a literal toggles twice and leaves the state as
        // it was.
        if (ch == u'\'') comilla = !comilla;
        if (ch.isSpace() && !comilla) {
            if (!actual.isEmpty()) r << actual;
            actual.clear();
        } else {
            actual += ch;
        }
    }
    if (!actual.isEmpty()) r << actual;
    return r;
}

// Fills only the type fields of c and returns false for an unknown type. The caller uses it for a
// column's first type and again, on a copy, for the type it is widened to.
bool leerTipo(const QString &t, Columna &c) {
    static const QRegularExpression conLargo(QStringLiteral("^(texto|numerico)\\((\\d+)(?:,\\s*(\\d+))?\\)$"));
    const auto m = conLargo.match(t);
    if (m.hasMatch()) {
        if (m.captured(1) == u"texto") {
            if (!m.captured(3).isEmpty()) return false;
            c.tipo = TipoColumna::Texto;
            c.largo = m.captured(2).toInt();
        } else {
            c.tipo = TipoColumna::Numerico;
            c.precision = m.captured(2).toInt();
            // numerico(18) is read as numerico(18,0).
            c.escala = m.captured(3).isEmpty() ? 0 : m.captured(3).toInt();
        }
        return true;
    }
    static const QList<QPair<QString, TipoColumna>> simples = {
        {QStringLiteral("entero"), TipoColumna::Entero},       {QStringLiteral("largo"), TipoColumna::Largo},
        {QStringLiteral("corto"), TipoColumna::Corto},         {QStringLiteral("logico"), TipoColumna::Logico},
        {QStringLiteral("memo"), TipoColumna::Memo},           {QStringLiteral("dinero"), TipoColumna::Dinero},
        {QStringLiteral("real"), TipoColumna::Real},           {QStringLiteral("fecha"), TipoColumna::Fecha},
        {QStringLiteral("fechahora"), TipoColumna::FechaHora}, {QStringLiteral("binario"), TipoColumna::Binario},
        {QStringLiteral("identidad"), TipoColumna::Identidad},
    };
    for (const auto &[nombre, tipo] : simples)
        if (t == nombre) {
            c.tipo = tipo;
            if (tipo == TipoColumna::Dinero) {
                c.precision = 19;
                c.escala = 4;
            }
            if (tipo == TipoColumna::Identidad) c.requerido = true;
            return true;
        }
    return false;
}

// Works as a small state machine: v is null between views and set from the "vista" line to "fin".
// Inside a view, lines are appended untrimmed to the text destino points at, so a '#' there is
// part of the SQL and not a comment.
void leerVistas(const QString &archivo, const QStringList &lineas, Diccionario &d) {
    Vista *v = nullptr;
    QString *destino = nullptr;
    bool dosPartes = false;
    for (int i = 0; i < lineas.size(); ++i) {
        const QString l = lineas[i];
        const QString t = l.trimmed();
        if (!v) {
            if (t.isEmpty() || t.startsWith(u'#')) continue;
            const QStringList p = palabras(t);
            if (p.value(0) != u"vista" || p.size() < 2 || p.size() > 3)
                fallo(archivo, i + 1, QStringLiteral("se esperaba 'vista NOMBRE'"));
            d.vistas.append({p[1], 0, {}, {}});
            // The pointer holds because nothing is appended to vistas until "fin" resets v.
            v = &d.vistas.last();
            if (p.size() == 3) {
                bool ok = false;
                // The comma operator stores the step first and then tests ok, which the conversion
                // has just set.
                if (!p[2].startsWith(u'@') || (v->paso = pasoDesdeTexto(p[2].mid(1), &ok), !ok))
                    fallo(archivo, i + 1, QStringLiteral("paso inválido"));
            }
            destino = &v->sqlite;
            dosPartes = false;
            continue;
        }
        if (t == u"fin") {
            // A body without a "sqlite" marker serves both engines.
            if (!dosPartes) v->postgres = v->sqlite;
            if (v->sqlite.trimmed().isEmpty() || v->postgres.trimmed().isEmpty())
                fallo(archivo, i + 1, QStringLiteral("vista sin cuerpo: %1").arg(v->nombre));
            v = nullptr;
            continue;
        }
        // The marker counts only while the SQLite text is still blank; later on, the same word is
        // ordinary body text.
        if (t == u"sqlite" && v->sqlite.trimmed().isEmpty()) {
            dosPartes = true;
            destino = &v->sqlite;
            continue;
        }
        // Without an earlier "sqlite" marker this word is body text too.
        if (t == u"postgres" && dosPartes) {
            destino = &v->postgres;
            continue;
        }
        *destino += l + u'\n';
    }
    if (v) fallo(archivo, lineas.size(), QStringLiteral("falta 'fin' en %1").arg(v->nombre));
}

// The first word of a line decides its meaning: a keyword adds to the table opened last, and any
// other word is the name of a new column. The keywords therefore cannot serve as column names.
void leerTablas(const QString &archivo, const QStringList &lineas, Diccionario &d) {
    Tabla *t = nullptr;
    static const QRegularExpression refRe(QStringLiteral("^ref\\s+(.+?)\\s*->\\s*(\\w+)\\s*\\((.+)\\)$"));
    for (int i = 0; i < lineas.size(); ++i) {
        QString l = lineas[i];
        const int comentario = l.indexOf(u'#');
        // An even number of quotes before the '#' means it lies outside a literal. In "defecto
        // '#0'" one quote precedes it, so the line stays whole.
        if (comentario >= 0 && l.left(comentario).count(u'\'') % 2 == 0) l = l.left(comentario);
        l = l.trimmed();
        if (l.isEmpty()) continue;
        const QStringList p = palabras(l);
        if (p[0] == u"tabla") {
            if (p.size() < 2 || p.size() > 3) fallo(archivo, i + 1, QStringLiteral("se esperaba 'tabla NOMBRE'"));
            // Must come before the append, and covers earlier files as well because d is shared
            // between them. Names differing only in case count as repeated.
            if (d.tabla(p[1])) fallo(archivo, i + 1, QStringLiteral("tabla repetida: %1").arg(p[1]));
            d.tablas.append(Tabla{});
            // Taken again after each append, since growing the list may move the tables already in
            // it.
            t = &d.tablas.last();
            if (!esIdentificador(p[1])) fallo(archivo, i + 1, QStringLiteral("nombre de tabla inválido: %1").arg(p[1]));
            t->nombre = p[1];
            if (p.size() == 3) {
                bool ok = false;
                if (!p[2].startsWith(u'@') || (t->paso = pasoDesdeTexto(p[2].mid(1), &ok), !ok))
                    fallo(archivo, i + 1, QStringLiteral("paso inválido"));
            }
            continue;
        }
        if (!t) fallo(archivo, i + 1, QStringLiteral("línea fuera de una tabla"));
        // Cut from the line and not from the words, so that a list such as "A, B" keeps its spaces
        // and commas for listaColumnas.
        const QString resto = l.mid(p[0].size()).trimmed();
        if (p[0] == u"clave") {
            // There is one key per table, so a second "clave" line replaces the first, whereas
            // each "unica", "indice" or "busqueda" line adds another list.
            t->clave = listaColumnas(resto);
            continue;
        }
        if (p[0] == u"unica") {
            t->unicas << listaColumnas(resto);
            continue;
        }
        if (p[0] == u"indice") {
            t->indices << listaColumnas(resto);
            continue;
        }
        if (p[0] == u"busqueda") {
            t->busquedas << listaColumnas(resto);
            continue;
        }
        if (p[0] == u"fragmento") {
            const QStringList cols = listaColumnas(resto);
            if (cols.size() != 1) fallo(archivo, i + 1, QStringLiteral("un índice de fragmentos lleva una columna"));
            t->fragmentos << cols;
            continue;
        }
        if (p[0] == u"ref") {
            // "ref A, B -> T (X, Y)" gives columns A and B, table T and referred columns X and Y.
            // The names are checked later by validar, because T may not have been read yet.
            const auto m = refRe.match(l);
            if (!m.hasMatch()) fallo(archivo, i + 1, QStringLiteral("referencia mal escrita"));
            t->referencias << Referencia{listaColumnas(m.captured(1)), m.captured(2), listaColumnas(m.captured(3))};
            continue;
        }
        Columna c;
        c.nombre = p[0];
        if (!esIdentificador(c.nombre))
            fallo(archivo, i + 1, QStringLiteral("nombre de columna inválido: %1").arg(c.nombre));
        if (p.size() < 2 || !leerTipo(p[1], c))
            fallo(archivo, i + 1, QStringLiteral("tipo inválido en %1").arg(c.nombre));
        // Starts at 2, after the name and the type. "defecto" also consumes the word that follows
        // it.
        for (int k = 2; k < p.size(); ++k) {
            if (p[k] == u"requerido")
                c.requerido = true;
            else if (p[k] == u"defecto" && k + 1 < p.size())
                c.defecto = p[++k];
            else if (p[k].startsWith(u'@')) {
                bool ok = false;
                c.paso = pasoDesdeTexto(p[k].mid(1), &ok);
                if (!ok) fallo(archivo, i + 1, QStringLiteral("paso inválido"));
            } else if (const qsizetype a = p[k].indexOf(u'@'); a > 0) {
                // "tipo@paso": the type the column takes at that step.
                Columna nueva = c;
                const bool tipo = leerTipo(p[k].left(a), nueva);
                bool ok = false;
                nueva.ensanchadaEn = pasoDesdeTexto(p[k].mid(a + 1), &ok);
                // A change of type has to come after the step that creates the column, as read so
                // far on the line; for a base column that means any step above 0.
                if (!tipo || !ok || nueva.ensanchadaEn <= c.paso)
                    fallo(archivo, i + 1, QStringLiteral("cambio de tipo inválido en %1").arg(c.nombre));
                nueva.tipoAnterior = c.tipo;
                nueva.largoAnterior = c.largo;
                nueva.precisionAnterior = c.precision;
                nueva.escalaAnterior = c.escala;
                c = nueva;
            } else
                fallo(archivo, i + 1, QStringLiteral("palabra desconocida: %1").arg(p[k]));
        }
        if (t->columna(c.nombre)) fallo(archivo, i + 1, QStringLiteral("columna repetida: %1").arg(c.nombre));
        t->columnas << c;
    }
}

// Checks names only after everything is parsed, so its errors give the table and not a line.
void validar(const Diccionario &d) {
    for (const Tabla &t : d.tablas) {
        auto existe = [&](const QStringList &cols, const char *que) {
            for (const QString &c : cols)
                if (!t.columna(c))
                    throw std::runtime_error(QStringLiteral("%1: %2 nombra la columna inexistente %3")
                                                 .arg(t.nombre, QLatin1String(que), c)
                                                 .toStdString());
        };
        existe(t.clave, "clave");
        for (const auto &u : t.unicas)
            existe(u, "unica");
        for (const auto &x : t.indices)
            existe(x, "indice");
        for (const auto &x : t.busquedas)
            existe(x, "busqueda");
        existe(t.fragmentos, "fragmento");
        for (const Referencia &r : t.referencias) {
            existe(r.columnas, "ref");
            const Tabla *otra = d.tabla(r.tabla);
            // A table declared without columns is treated as unknown, as nothing in it can be
            // referred to.
            if (!otra || otra->columnas.isEmpty())
                throw std::runtime_error(
                    QStringLiteral("%1: referencia a tabla desconocida %2").arg(t.nombre, r.tabla).toStdString());
            for (const QString &c : r.columnasReferidas)
                if (!otra->columna(c))
                    throw std::runtime_error(
                        QStringLiteral("%1: referencia a %2.%3 inexistente").arg(t.nombre, r.tabla, c).toStdString());
        }
    }
}
} // namespace

// The end of the name picks the parser. Tables and views keep the order of the files and of the
// lines in them.
Diccionario Diccionario::leer(const QList<QPair<QString, QString>> &archivos) {
    Diccionario d;
    for (const auto &[nombre, texto] : archivos) {
        const QStringList lineas = texto.split(u'\n');
        if (nombre.endsWith(QStringLiteral("vistas.esq")))
            leerVistas(nombre, lineas, d);
        else
            leerTablas(nombre, lineas, d);
    }
    validar(d);
    return d;
}

const Diccionario &Diccionario::sistema() {
    // A local static is initialised once even with several threads calling. If leer throws, it
    // stays uninitialised and the next call tries again.
    static const Diccionario d = [] {
        // Has to run before the first open, which looks the paths up among the registered
        // resources.
        iniciarRecursosEsquema();
        QList<QPair<QString, QString>> archivos;
        // Tables in a fixed order (referenced tables first across files), views last.
        for (const char *n : {"maestros.esq", "productos.esq", "sucursales.esq", "documentos.esq", "vistas.esq"}) {
            const QString ruta = QStringLiteral(":/esquema/") + QLatin1String(n);
            QFile f(ruta);
            if (!f.open(QIODevice::ReadOnly)) continue;
            archivos.append({QLatin1String(n), QString::fromUtf8(f.readAll())});
        }
        return leer(archivos);
    }();
    return d;
}

} // namespace velmar::db
