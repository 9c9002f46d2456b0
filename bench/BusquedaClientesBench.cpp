// The customer search over 100,000 customers: the first page a search dialog shows for a code
// prefix, a name prefix and a fragment anywhere in the name, selective or common, against
// hand-written queries of that page over the same indexes (the floor), on each backend.
// `comun_todas_ms` reads every row of the common fragment.
#include "BaseDeBench.h"
#include "BusquedaClientes.h"
#include "ListaPaginada.h"

#include <QElapsedTimer>
#include <QSqlQuery>
#include <benchmark/benchmark.h>

using namespace velmar;

namespace {
constexpr int clientes = 100000;

// The same columns the search reads, into the same kind of rows: one page, or with `todas` every row.
double piso(db::Conexion &cx, const QString &condicion, const db::Parametros &p, size_t *filas, bool todas = false) {
    QElapsedTimer reloj;
    reloj.start();
    QSqlQuery q(cx.baseDatos());
    q.setForwardOnly(true);
    q.prepare(QStringLiteral("SELECT IdCliente, ClienteNombre, RNC, Telefono1, Telefono2 FROM Clientes WHERE "
                             "IdCompania = 1 AND ") +
              (todas ? condicion : cx.dialecto().limite(condicion, ListaPaginada::FilasPorPagina)));
    for (const auto &x : p)
        q.bindValue(u':' + x.nombre, x.valor);
    q.exec();
    std::vector<FilaCliente> r;
    while (q.next())
        r.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                     q.value(4).toString()});
    *filas = r.size();
    return reloj.nsecsElapsed() / 1e6;
}

const QString trigramasSqlite = QStringLiteral(
    "rowid IN (SELECT c.rowid FROM ixf_clientes_1 t JOIN ixf_clientes_1_filas f ON f.IdFragmento = t.rowid JOIN "
    "Clientes c ON c.IdCompania = f.IdCompania AND c.IdCliente = f.IdCliente WHERE t.TextoFragmento LIKE :p) "
    "ORDER BY ClienteNombre");
const QString trigramasPostgres = QStringLiteral(
    "CASE WHEN octet_length(ClienteNombre) = char_length(ClienteNombre) THEN lower(ClienteNombre COLLATE \"C\") "
    "ELSE translate(lower(ClienteNombre), 'áàäâãéèëêíìïîóòöôõúùüûñçÁÀÄÂÃÉÈËÊÍÌÏÎÓÒÖÔÕÚÙÜÛÑÇ', "
    "'aaaaaeeeeiiiiooooouuuuncaaaaaeeeeiiiiooooouuuunc') END LIKE :p ORDER BY ClienteNombre");

// The first page of a search, read as the dialogs read it.
double pagina(db::Conexion &cx, const BusquedaClientes::Consulta &c, size_t *filas) {
    QElapsedTimer reloj;
    reloj.start();
    ListaPaginada lista(cx, {{QStringLiteral("IdCliente"), {}},
                             {QStringLiteral("ClienteNombre"), {}},
                             {QStringLiteral("RNC"), {}},
                             {QStringLiteral("Telefono1"), {}},
                             {QStringLiteral("Telefono2"), {}}});
    if (c.clave.isEmpty())
        lista.consultar(c.select, c.parametros, c.orden);
    else
        lista.consultar(c.select, c.parametros, c.clave);
    *filas = size_t(lista.filasLeidas());
    return reloj.nsecsElapsed() / 1e6;
}
} // namespace

static void BuscarClientes(benchmark::State &state) {
    auto base = pruebas::baseDeBench(state, pruebas::Contenido::Completa);
    if (!base) return;
    const auto motor = db::Motor(state.range(0));
    db::Conexion &cx = base->conexion();
    const QString codigo = motor == db::Motor::SQLite ? QStringLiteral("'C' || substr('000000' || i, -6, 6)")
                                                      : QStringLiteral("'C' || lpad(i::text, 6, '0')");
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC, Telefono1) WITH "
                               "RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < %1) SELECT 1, %2, "
                               "'Cliente ' || i, '1' || i, '809' || i FROM n")
                    .arg(clientes)
                    .arg(codigo));
    cx.ejecutar(QStringLiteral("ANALYZE"));
    BusquedaClientes b(cx, 1);
    double codigoMs = 0, codigoPiso = 0, nombreMs = 0, nombrePiso = 0, fragmentoMs = 0, fragmentoPiso = 0;
    double comunMs = 0, comunPiso = 0, todasMs = 0, todasPiso = 0;
    size_t filasCodigo = 0, filasNombre = 0, filasFragmento = 0, filasComun = 0, filasTodas = 0, filasPiso = 0;
    using C = BusquedaClientes::Columna;
    for (auto _ : state) {
        codigoPiso += piso(cx, QStringLiteral("IdCliente >= :d AND IdCliente < :h ORDER BY IdCliente"),
                           {{"d", "C0123"}, {"h", "C0124"}}, &filasPiso);
        codigoMs += pagina(cx, b.prefijo(C::Codigo, QStringLiteral("c0123")), &filasCodigo);
        if (filasCodigo != filasPiso) state.SkipWithError("el código no dio las filas del piso");

        nombrePiso += piso(cx, QStringLiteral("ClienteNombre >= :d AND ClienteNombre < :h ORDER BY ClienteNombre"),
                           {{"d", "Cliente 4321"}, {"h", "Cliente 4322"}}, &filasPiso);
        nombreMs += pagina(cx, b.prefijo(C::Nombre, QStringLiteral("cliente 4321")), &filasNombre);
        if (filasNombre != filasPiso) state.SkipWithError("el nombre no dio las filas del piso");

        // A selective fragment: the hand-written query over the fragment index, SQLite's FTS5
        // trigram table or PostgreSQL's trigram index over the folded name.
        fragmentoPiso += piso(cx, motor == db::Motor::SQLite ? trigramasSqlite : trigramasPostgres,
                              {{"p", "%nte 9999%"}}, &filasPiso);
        fragmentoMs += pagina(cx, b.fragmento(QStringLiteral("NTE 9999")), &filasFragmento);
        if (filasFragmento != filasPiso) state.SkipWithError("el fragmento no dio las filas del piso");

        // A fragment in one name of nine: an index is no help. The floor of its page walks the
        // name index until the page is full; reading every row, the floor is the cheapest
        // hand-written scan (SQLite's LIKE ignores ASCII case by itself over the narrow name index).
        const db::Parametros comun{{"p", "%nte 1%"}};
        comunPiso +=
            piso(cx,
                 motor == db::Motor::SQLite ? QStringLiteral("ClienteNombre LIKE :p ORDER BY ClienteNombre, IdCliente")
                                            : trigramasPostgres,
                 comun, &filasPiso);
        comunMs += pagina(cx, b.fragmento(QStringLiteral("NTE 1")), &filasComun);
        if (filasComun != filasPiso) state.SkipWithError("el fragmento común no dio las filas del piso");

        todasPiso += piso(cx,
                          motor == db::Motor::SQLite
                              ? QStringLiteral("rowid IN (SELECT rowid FROM Clientes WHERE IdCompania = 1 AND "
                                               "ClienteNombre LIKE :p) ORDER BY ClienteNombre")
                              : trigramasPostgres,
                          comun, &filasPiso, true);
        QElapsedTimer reloj;
        reloj.start();
        filasTodas = b.nombreContiene(QStringLiteral("NTE 1")).size();
        todasMs += reloj.nsecsElapsed() / 1e6;
        if (filasTodas != filasPiso) state.SkipWithError("el fragmento común no dio todas las filas del piso");
    }
    const double n = double(state.iterations());
    state.counters["codigo_ms"] = codigoMs / n;
    state.counters["codigo_por_piso"] = codigoPiso > 0 ? codigoMs / codigoPiso : 0;
    state.counters["nombre_ms"] = nombreMs / n;
    state.counters["nombre_por_piso"] = nombrePiso > 0 ? nombreMs / nombrePiso : 0;
    state.counters["fragmento_ms"] = fragmentoMs / n;
    state.counters["fragmento_por_piso"] = fragmentoPiso > 0 ? fragmentoMs / fragmentoPiso : 0;
    state.counters["comun_ms"] = comunMs / n;
    state.counters["comun_por_piso"] = comunPiso > 0 ? comunMs / comunPiso : 0;
    state.counters["comun_todas_ms"] = todasMs / n;
    state.counters["comun_todas_por_piso"] = todasPiso > 0 ? todasMs / todasPiso : 0;
    state.counters["filas_comun"] = double(filasTodas);
    state.counters["filas_codigo"] = double(filasCodigo);
}
BENCHMARK(BuscarClientes)
    ->Arg(int(db::Motor::SQLite))
    ->Arg(int(db::Motor::PostgreSQL))
    ->Unit(benchmark::kMillisecond)
    ->Iterations(20);
