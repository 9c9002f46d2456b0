#include "FuncionesSqlite.h"

#include "Dialecto.h"

#include <QSqlDriver>
#include <QVariant>
#include <cmath>
#include <cstring>
#include <memory>
#include <sqlite3.h>

namespace velmar::db {

namespace {
// Amounts are summed as integers of 1e-8 so that a million rows of 0.0001, or products of two
// 4-decimal values, add up without the drift of binary floating point.
constexpr long double Escala = 100000000.0L;

struct Suma {
    __int128 entero = 0;   // sum of integer values
    __int128 escalado = 0; // sum of real values, in units of 1e-8
    bool hayReal = false;
    bool hayValor = false;
    bool desborde = false;
};

void acumular(Suma *s, sqlite3_value *v, int signo) {
    switch (sqlite3_value_numeric_type(v)) {
    case SQLITE_NULL:
        return;
    case SQLITE_INTEGER:
        s->entero += signo * __int128(sqlite3_value_int64(v));
        break;
    default: {
        const double d = sqlite3_value_double(v);
        if (!std::isfinite(d) || std::fabs(d) > 9.0e10)
            s->desborde = true;
        else
            s->escalado += signo * __int128(std::llroundl(static_cast<long double>(d) * Escala));
        s->hayReal = true;
        break;
    }
    }
    s->hayValor = true;
}

// SQLite's aggregate memory is only 8-byte aligned and zero-filled; the 128-bit fields need 16, so
// the state sits at the first aligned address inside a slightly larger block. With `crear` false
// it is null when no row was added.
Suma *sumaDe(sqlite3_context *ctx, bool crear = true) {
    constexpr size_t tamano = sizeof(Suma) + alignof(Suma) - 1;
    void *bloque = sqlite3_aggregate_context(ctx, crear ? int(tamano) : 0);
    if (!bloque) return nullptr;
    size_t libre = tamano;
    return static_cast<Suma *>(std::align(alignof(Suma), sizeof(Suma), bloque, libre));
}

void pasoSuma(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (Suma *s = sumaDe(ctx)) acumular(s, argv[0], 1);
}

void inversoSuma(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (Suma *s = sumaDe(ctx)) acumular(s, argv[0], -1);
}

void resultadoSuma(sqlite3_context *ctx, bool final) {
    const Suma *s = sumaDe(ctx, !final);
    if (!s || !s->hayValor) {
        sqlite3_result_null(ctx);
        return;
    }
    if (!s->hayReal) {
        if (s->entero > INT64_MAX || s->entero < INT64_MIN) {
            sqlite3_result_error(ctx, "integer overflow", -1);
            return;
        }
        sqlite3_result_int64(ctx, int64_t(s->entero));
        return;
    }
    if (s->desborde) {
        sqlite3_result_error(ctx, "amount out of range", -1);
        return;
    }
    const __int128 total = s->escalado + s->entero * __int128(100000000);
    // Integer part and 1e-8 fraction converted apart keep the result the nearest double.
    const int64_t parteEntera = int64_t(total / 100000000);
    const int64_t fraccion = int64_t(total % 100000000);
    sqlite3_result_double(ctx, double(parteEntera) + double(fraccion) / 1e8);
}

void valorSuma(sqlite3_context *ctx) { resultadoSuma(ctx, false); }
void finalSuma(sqlite3_context *ctx) { resultadoSuma(ctx, true); }

void plegarSql(sqlite3_context *ctx, int, sqlite3_value **argv) {
    if (sqlite3_value_type(argv[0]) == SQLITE_NULL) {
        sqlite3_result_null(ctx);
        return;
    }
    const auto *texto = reinterpret_cast<const char *>(sqlite3_value_text(argv[0]));
    const int largo = sqlite3_value_bytes(argv[0]);
    // Plain ASCII only lowers its letters: the searches fold every row, so skip the conversions.
    char corto[256];
    if (largo <= int(sizeof corto)) {
        int i = 0;
        for (; i < largo && uchar(texto[i]) < 0x80; ++i)
            corto[i] = texto[i] >= 'A' && texto[i] <= 'Z' ? char(texto[i] + ('a' - 'A')) : texto[i];
        if (i == largo) {
            sqlite3_result_text(ctx, corto, largo, SQLITE_TRANSIENT);
            return;
        }
    }
    const QByteArray r = plegar(QString::fromUtf8(texto, largo)).toUtf8();
    sqlite3_result_text(ctx, r.constData(), int(r.size()), SQLITE_TRANSIENT);
}
} // namespace

bool registrarFuncionesSqlite(const QSqlDatabase &db) {
    const QVariant h = db.driver()->handle();
    if (!h.isValid() || std::strcmp(h.typeName(), "sqlite3*") != 0) return false;
    sqlite3 *manejador = *static_cast<sqlite3 *const *>(h.constData());
    if (!manejador) return false;
    const int marcas = SQLITE_UTF8 | SQLITE_DETERMINISTIC;
    if (sqlite3_create_window_function(manejador, "sum", 1, marcas, nullptr, pasoSuma, finalSuma, valorSuma,
                                       inversoSuma, nullptr) != SQLITE_OK)
        return false;
    return sqlite3_create_function(manejador, "velmar_plegar", 1, marcas, nullptr, plegarSql, nullptr, nullptr) ==
           SQLITE_OK;
}

} // namespace velmar::db
