#include "Fragmentos.h"

#include "Dialecto.h"

#include <QSqlQuery>

namespace velmar::db {

namespace {
QString unirConComas(const QStringList &l) { return l.join(QStringLiteral(", ")); }

// "a.K1 = b.K1 AND a.K2 = b.K2" over the key columns.
QString igualdadClave(const QStringList &clave, const QString &a, const QString &b) {
    QStringList r;
    for (const QString &k : clave)
        r << QStringLiteral("%1.%2 = %3.%2").arg(a, k, b);
    return r.join(QStringLiteral(" AND "));
}

bool existeTablaSqlite(Conexion &cx, const QString &nombre) {
    return cx.valor(QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = :n"),
                    {{"n", nombre}})
               .toInt() > 0;
}

// Names from the dictionary only; checked all the same, as they are written into SQL text.
void comprobarNombres(const Tabla &t, const QString &columna) {
    bool ok = esIdentificador(t.nombre) && esIdentificador(columna) && !t.clave.isEmpty();
    // The key columns sit beside the index's own two in its table of rows.
    for (const QString &k : t.clave)
        ok = ok && esIdentificador(k) && k.compare(QStringLiteral("IdFragmento"), Qt::CaseInsensitive) != 0 &&
             k.compare(QStringLiteral("TextoFragmento"), Qt::CaseInsensitive) != 0;
    if (!ok) throw std::runtime_error("índice de fragmentos con nombres inválidos en " + t.nombre.toStdString());
}

void crearSqlite(Conexion &cx, const Tabla &t, const QString &columna, const QString &indice) {
    // The folded text lives in a table of our own whose integer key never changes (a VACUUM may
    // renumber the rowids of a table without one), the FTS5 table indexes it as its content.
    const QString filas = indice + QStringLiteral("_filas");
    QStringList claveNueva, claveVieja, cambios, valoresNuevos;
    for (const QString &k : t.clave) {
        claveNueva << QStringLiteral("%1 = NEW.%1").arg(k);
        claveVieja << QStringLiteral("%1 = OLD.%1").arg(k);
        cambios << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(k);
        valoresNuevos << QStringLiteral("NEW.") + k;
    }
    cambios << QStringLiteral("OLD.%1 IS NOT NEW.%1").arg(columna);
    const QString dondeNueva = claveNueva.join(QStringLiteral(" AND "));
    const QString dondeVieja = claveVieja.join(QStringLiteral(" AND "));

    cx.ejecutar(
        QStringLiteral("CREATE TABLE %1 (IdFragmento INTEGER PRIMARY KEY, %2, TextoFragmento TEXT, UNIQUE (%2))")
            .arg(filas, unirConComas(t.clave)));
    cx.ejecutar(
        QStringLiteral("CREATE VIRTUAL TABLE %1 USING fts5(TextoFragmento, content='%2', content_rowid='IdFragmento', "
                       "tokenize='trigram')")
            .arg(indice, filas));
    cx.ejecutar(QStringLiteral("INSERT INTO %1 (%2, TextoFragmento) SELECT %2, %3 FROM %4")
                    .arg(filas, unirConComas(t.clave), plegadoIncorporadoSqlite(columna), t.nombre));
    cx.ejecutar(QStringLiteral("INSERT INTO %1 (%1) VALUES ('rebuild')").arg(indice));

    const QString quitar =
        QStringLiteral(
            "INSERT INTO %1 (%1, rowid, TextoFragmento) SELECT 'delete', IdFragmento, TextoFragmento FROM %2 "
            "WHERE %3; DELETE FROM %2 WHERE %3;")
            .arg(indice, filas);
    const QString poner =
        QStringLiteral("INSERT INTO %1 (%2, TextoFragmento) VALUES (%3, %4); INSERT INTO %5 (rowid, TextoFragmento) "
                       "SELECT IdFragmento, TextoFragmento FROM %1 WHERE %6;")
            .arg(filas, unirConComas(t.clave), unirConComas(valoresNuevos),
                 plegadoIncorporadoSqlite(QStringLiteral("NEW.") + columna), indice, dondeNueva);
    // An INSERT OR REPLACE removes the row it replaces without its delete trigger: the insert
    // clears what the key held first.
    cx.ejecutar(QStringLiteral("CREATE TRIGGER %1_i AFTER INSERT ON %2 BEGIN %3 %4 END")
                    .arg(indice, t.nombre, quitar.arg(dondeNueva), poner));
    cx.ejecutar(QStringLiteral("CREATE TRIGGER %1_d AFTER DELETE ON %2 BEGIN %3 END")
                    .arg(indice, t.nombre, quitar.arg(dondeVieja)));
    cx.ejecutar(QStringLiteral("CREATE TRIGGER %1_u AFTER UPDATE OF %2, %3 ON %4 WHEN %5 BEGIN %6 %7 END")
                    .arg(indice, unirConComas(t.clave), columna, t.nombre, cambios.join(QStringLiteral(" OR ")),
                         quitar.arg(dondeVieja), poner));
}

void crearPostgres(Conexion &cx, const Tabla &t, const QString &columna, const QString &indice) {
    // pg_trgm is a trusted extension: the owner of the database may create it. Should it still be
    // refused (an older server, where only a superuser may), the search scans as before.
    cx.ejecutar(QStringLiteral("SAVEPOINT velmar_fragmento"));
    try {
        cx.ejecutar(QStringLiteral("CREATE EXTENSION IF NOT EXISTS pg_trgm"));
        cx.ejecutar(QStringLiteral("CREATE INDEX IF NOT EXISTS %1 ON %2 USING gin ((%3) gin_trgm_ops)")
                        .arg(indice, t.nombre, cx.dialecto().plegadoEnRecorrido(columna)));
    } catch (const ErrorBaseDatos &) { cx.ejecutar(QStringLiteral("ROLLBACK TO SAVEPOINT velmar_fragmento")); }
    cx.ejecutar(QStringLiteral("RELEASE SAVEPOINT velmar_fragmento"));
}

// Whether the index can narrow a search for the pattern: some run of its literal text has three
// characters, and nothing in it is beyond the index: an escape, or a character other than
// printable ASCII (the index's text is folded by SQLite's own functions, the search's by plegar():
// they agree on what an ASCII pattern finds).
bool indiceSirve(const QString &patron) {
    bool tresSeguidos = false;
    int seguidos = 0;
    for (const QChar c : patron) {
        if (c == u'\\' || c.unicode() < 0x20 || c.unicode() > 0x7E) return false;
        seguidos = c == u'%' || c == u'_' ? 0 : seguidos + 1;
        tresSeguidos = tresSeguidos || seguidos >= 3;
    }
    return tresSeguidos;
}
} // namespace

QString nombreIndiceFragmento(const QString &tabla, int n) {
    return QStringLiteral("ixf_%1_%2").arg(tabla.toLower()).arg(n);
}

bool existeIndiceFragmento(Conexion &cx, const QString &tabla, int n) {
    const QString indice = nombreIndiceFragmento(tabla, n);
    if (cx.motor() == Motor::SQLite) return existeTablaSqlite(cx, indice);
    return cx.valor(QStringLiteral("SELECT COUNT(*) FROM pg_indexes WHERE schemaname = current_schema() AND "
                                   "indexname = :n"),
                    {{"n", indice}})
               .toInt() > 0;
}

bool puedeTenerIndicesFragmento(Conexion &cx) {
    if (cx.motor() == Motor::SQLite)
        return cx.valor(QStringLiteral("SELECT sqlite_compileoption_used('ENABLE_FTS5')")).toInt() == 1;
    return cx
        .valor(QStringLiteral(
            "SELECT EXISTS (SELECT 1 FROM pg_available_extensions WHERE name = 'pg_trgm') AND (EXISTS (SELECT 1 FROM "
            "pg_extension WHERE extname = 'pg_trgm') OR has_database_privilege(current_database(), 'CREATE'))"))
        .toBool();
}

void quitarIndiceFragmentoSqlite(Conexion &cx, const QString &tabla, int n) {
    const QString indice = nombreIndiceFragmento(tabla, n);
    for (const char *sufijo : {"_i", "_d", "_u"})
        cx.ejecutar(QStringLiteral("DROP TRIGGER IF EXISTS %1%2").arg(indice, QLatin1String(sufijo)));
    cx.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1").arg(indice));
    cx.ejecutar(QStringLiteral("DROP TABLE IF EXISTS %1_filas").arg(indice));
}

void crearIndiceFragmento(Conexion &cx, const Tabla &t, int n) {
    const QString &columna = t.fragmentos.at(n - 1);
    comprobarNombres(t, columna);
    if (!puedeTenerIndicesFragmento(cx)) return;
    const QString indice = nombreIndiceFragmento(t.nombre, n);
    Transaccion tr(cx);
    if (cx.motor() == Motor::PostgreSQL)
        crearPostgres(cx, t, columna, indice);
    else if (!existeTablaSqlite(cx, indice))
        crearSqlite(cx, t, columna, indice);
    tr.confirmar();
}

QString condicionFragmento(Conexion &cx, const Tabla &t, const QString &columna, const QString &patron, Parametros &p) {
    if (cx.motor() != Motor::SQLite) return {};
    const int n = int(t.fragmentos.indexOf(columna)) + 1;
    if (n == 0 || !indiceSirve(patron)) return {};
    comprobarNombres(t, columna);
    const QString indice = nombreIndiceFragmento(t.nombre, n);
    if (!existeTablaSqlite(cx, indice)) return {};
    // FTS5 takes LIKE without ESCAPE; the pattern has none (see indiceSirve). The rows holding the
    // fragment are read here, once: the search's pages then only fetch them.
    QSqlQuery q = cx.ejecutar(QStringLiteral("SELECT rowid FROM %1 WHERE TextoFragmento LIKE :p LIMIT :n").arg(indice),
                              {{"p", patron}, {"n", maxCandidatosFragmento + 1}});
    QStringList filas;
    while (q.next())
        filas << q.value(0).toString();
    if (filas.size() > maxCandidatosFragmento) return {};
    p.emplace_back("pFragmento", u'[' + filas.join(u',') + u']');
    return QStringLiteral("rowid IN (SELECT c.rowid FROM json_each(:pFragmento) j JOIN %1_filas f ON f.IdFragmento = "
                          "j.value JOIN %2 c ON %3)")
        .arg(indice, t.nombre, igualdadClave(t.clave, QStringLiteral("c"), QStringLiteral("f")));
}

} // namespace velmar::db
