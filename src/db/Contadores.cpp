/*
 * Hands out ids and document numbers by raising a stored counter and working back from the value
 * the UPDATE returns. Takes from a branch's counters all end in proximosIdsJuntos or
 * tomarNumeroConFormato, which throw when the row to raise is missing. Giving back is a
 * conditional UPDATE that reports whether it changed the row. The two locking methods act on
 * PostgreSQL alone and need the caller's transaction to be open already.
 */
#include "Contadores.h"
#include "ContadoresJuntos.h"

#include <QStringList>
#include <array>

namespace velmar::db {

namespace {
// Column names only ever come from this list, never from caller text.
constexpr std::array<const char *, 19> columnas{
    "IdTransaccion",    "IdTransaccionDetalle",
    "IdOrden",          "IdOrdenDetalle",
    "IdCxcTransaccion", "IdCxcTransaccionDetalle",
    "IdCxpTransaccion", "IdCxpTransaccionDetalle",
    "IdRutaDeCobro",    "IdRutaDeCobroDetalle",
    "IdTransporte",     "IdTransporteDetalle",
    "IdReporte",        "IdCliente",
    "IdOtroContacto",   "IdSuplidor",
    "IdProducto",       "IdFabricante",
    "IdVendedor",
};
// columnaDe indexes the list by the enum's value, so both must keep the same order; this check
// catches a missing or extra name, not two swapped ones.
static_assert(columnas.size() == size_t(IdInterno::IdVendedor) + 1);

ErrorBaseDatos faltaFila(const QString &texto) { return ErrorBaseDatos(ErrorBaseDatos::Clase::Otro, texto, texto); }

QString incremento(PasoNumero paso) {
    return paso == PasoNumero::Inc ? QStringLiteral("COALESCE(Inc, 0)") : QStringLiteral("1");
}

// FNV-1a: a lock key that every workstation computes alike.
qint64 claveDeCerrojo(const QString &texto) {
    quint64 h = 14695981039346656037ULL;
    for (const char c : texto.toUtf8()) {
        // Where char is signed, a byte above 127 would widen to a negative value and flip the
        // upper bits too; the cast keeps the key independent of that.
        h ^= quint8(c);
        h *= 1099511628211ULL;
    }
    return qint64(h);
}
} // namespace

QString columnaDe(IdInterno tipo) { return QLatin1String(columnas[size_t(tipo)]); }

int Contadores::proximoId(IdInterno tipo, int idCompania, int idSucursal) {
    return proximosIds(tipo, 1, idCompania, idSucursal);
}

int Contadores::proximosIds(IdInterno tipo, int cantidad, int idCompania, int idSucursal) {
    return proximosIdsJuntos(cx_, {{tipo, cantidad}}, idCompania, idSucursal).front();
}

std::vector<int> proximosIdsJuntos(Conexion &c, const std::vector<std::pair<IdInterno, int>> &pedidos, int idCompania,
                                   int idSucursal) {
    QStringList cambios, columnasPedidas;
    Parametros p{{"pCompania", idCompania}, {"pSucursal", idSucursal}};
    for (const auto &[tipo, cantidad] : pedidos) {
        if (cantidad <= 0) continue;
        // p starts with two entries, so the markers run pCantidad2, pCantidad3 and so on, unique
        // because p grows with each request kept.
        const QString columna = columnaDe(tipo), marca = QStringLiteral("pCantidad%1").arg(p.size());
        cambios << QStringLiteral("%1 = COALESCE(%1, 0) + :%2").arg(columna, marca);
        columnasPedidas << columna;
        p.emplace_back(marca, cantidad);
    }
    std::vector<int> r(pedidos.size(), 0);
    // With nothing to take, the answer is all zeros and a missing row goes unnoticed.
    if (cambios.isEmpty()) return r;
    Transaccion t(c);
    const auto fila =
        c.primeraFila(QStringLiteral("UPDATE UltimosId SET %1 WHERE IdCompania = :pCompania AND "
                                     "IdSucursal = :pSucursal RETURNING %2")
                          .arg(cambios.join(QStringLiteral(", ")), columnasPedidas.join(QStringLiteral(", "))),
                      p);
    if (!fila)
        throw faltaFila(QStringLiteral("No existen los contadores (UltimosId) de la sucursal %1.").arg(idSucursal));
    t.confirmar();
    int k = 0;
    // RETURNING gives the last id of each block: a column at 40 raised by 3 comes back as 43, and
    // 43 - 3 + 1 = 41 is the first. k advances only for counts above 0, because skipped requests
    // have no returned column; this test must match the one that built the lists.
    for (size_t i = 0; i < pedidos.size(); ++i)
        if (pedidos[i].second > 0) r[i] = fila->value(k++).toInt() - pedidos[i].second + 1;
    return r;
}

// A missing row locks nothing and raises no error here. NO KEY UPDATE blocks other takes but lets
// foreign key checks on the row through.
void Contadores::tomarTurno(int idCompania, int idSucursal) {
    if (cx_.motor() != Motor::PostgreSQL) return;
    // Through the connection's prepared statements: every save takes it, on PostgreSQL a statement
    // prepared anew costs two more round trips.
    cx_.valor(QStringLiteral("SELECT 1 FROM UltimosId WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal "
                             "FOR NO KEY UPDATE"),
              {{"pCompania", idCompania}, {"pSucursal", idSucursal}});
}

int Contadores::proximoIdReporte() {
    Transaccion t(cx_);
    // There is no WHERE, so this relies on the table holding a single row.
    const QVariant v =
        cx_.valor(QStringLiteral("UPDATE ContadorReportes SET IdReporte = IdReporte + 1 RETURNING IdReporte"));
    if (!v.isValid()) throw faltaFila(QStringLiteral("No existe el contador de reportes (ContadorReportes)."));
    t.confirmar();
    return v.toInt();
}

// Reserves nothing: with Numero at 120 and Inc at 5 it shows 125, or 121 for Uno, and another
// workstation may take that number first.
int Contadores::verNumero(int idCompania, int idSucursal, int idDocumento, PasoNumero paso) {
    return cx_
        .valor(QStringLiteral("SELECT COALESCE(Numero, 0) + %1 FROM Documentos "
                              "WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdDocumento = :pDocumento")
                   .arg(incremento(paso)),
               {{"pCompania", idCompania}, {"pSucursal", idSucursal}, {"pDocumento", idDocumento}})
        .toInt();
}

int Contadores::tomarNumero(int idCompania, int idSucursal, int idDocumento, PasoNumero paso) {
    return tomarNumeroConFormato(cx_, idCompania, idSucursal, idDocumento, paso).Numero;
}

NumeroTomado tomarNumeroConFormato(Conexion &c, int idCompania, int idSucursal, int idDocumento, PasoNumero paso) {
    Transaccion t(c);
    const auto fila = c.primeraFila(
        QStringLiteral("UPDATE Documentos SET Numero = COALESCE(Numero, 0) + %1 "
                       "WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdDocumento = :pDocumento "
                       "RETURNING Numero, Mascarilla, NoEmiteNCF")
            .arg(incremento(paso)),
        {{"pCompania", idCompania}, {"pSucursal", idSucursal}, {"pDocumento", idDocumento}});
    // Handing out a number that is stored nowhere would give every such document the same one.
    if (!fila)
        throw faltaFila(QStringLiteral("No existe la numeración del documento %1 en la sucursal %2.")
                            .arg(idDocumento)
                            .arg(idSucursal));
    t.confirmar();
    return {fila->value(0).toInt(), fila->value(1).toString(), fila->value(2)};
}

// The caller supplies anterior because the step may not be 1. If 121 replaced 120 and 122 has been
// taken since, no row has Numero = 121 and the answer is false.
bool Contadores::devolverNumero(int idCompania, int idSucursal, int idDocumento, int tomado, int anterior) {
    return cx_.modificar(QStringLiteral("UPDATE Documentos SET Numero = :pAnterior WHERE IdCompania = :pCompania AND "
                                        "IdSucursal = :pSucursal AND IdDocumento = :pDocumento AND Numero = :pTomado"),
                         {{"pAnterior", anterior},
                          {"pCompania", idCompania},
                          {"pSucursal", idSucursal},
                          {"pDocumento", idDocumento},
                          {"pTomado", tomado}}) == 1;
}

bool Contadores::devolverIds(IdInterno tipo, int primero, int cantidad, int idCompania, int idSucursal) {
    // A count of 0 could match a column at primero - 1, rewrite the same value and report true.
    if (cantidad <= 0) return false;
    // For ids 41 to 43 the column must still be 43, and it goes back to 40.
    return cx_.modificar(QStringLiteral("UPDATE UltimosId SET %1 = :pAnterior WHERE IdCompania = :pCompania AND "
                                        "IdSucursal = :pSucursal AND %1 = :pUltimo")
                             .arg(columnaDe(tipo)),
                         {{"pAnterior", primero - 1},
                          {"pCompania", idCompania},
                          {"pSucursal", idSucursal},
                          {"pUltimo", primero + cantidad - 1}}) == 1;
}

// Only callers that pass the same clave are meant to wait for each other; two texts with equal
// hashes would merely wait needlessly.
void Contadores::bloquear(const QString &clave) {
    if (cx_.motor() != Motor::PostgreSQL) return;
    cx_.ejecutar(QStringLiteral("SELECT pg_advisory_xact_lock(:k)"), {{"k", claveDeCerrojo(clave)}});
}

} // namespace velmar::db
