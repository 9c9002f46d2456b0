#include "Contadores.h"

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
static_assert(columnas.size() == size_t(IdInterno::IdVendedor) + 1);

ErrorBaseDatos faltaFila(const QString &texto) { return ErrorBaseDatos(ErrorBaseDatos::Clase::Otro, texto, texto); }

QString incremento(PasoNumero paso) {
    return paso == PasoNumero::Inc ? QStringLiteral("COALESCE(Inc, 0)") : QStringLiteral("1");
}

// FNV-1a: a lock key that every workstation computes alike.
qint64 claveDeCerrojo(const QString &texto) {
    quint64 h = 14695981039346656037ULL;
    for (const char c : texto.toUtf8()) {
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
    const QString columna = columnaDe(tipo);
    Transaccion t(cx_);
    const QVariant v =
        cx_.valor(QStringLiteral("UPDATE UltimosId SET %1 = COALESCE(%1, 0) + :pCantidad "
                                 "WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal RETURNING %1")
                      .arg(columna),
                  {{"pCantidad", cantidad}, {"pCompania", idCompania}, {"pSucursal", idSucursal}});
    if (!v.isValid())
        throw faltaFila(QStringLiteral("No existen los contadores (UltimosId) de la sucursal %1.").arg(idSucursal));
    t.confirmar();
    return v.toInt() - cantidad + 1;
}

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
    const QVariant v =
        cx_.valor(QStringLiteral("UPDATE ContadorReportes SET IdReporte = IdReporte + 1 RETURNING IdReporte"));
    if (!v.isValid()) throw faltaFila(QStringLiteral("No existe el contador de reportes (ContadorReportes)."));
    t.confirmar();
    return v.toInt();
}

int Contadores::verNumero(int idCompania, int idSucursal, int idDocumento, PasoNumero paso) {
    return cx_
        .valor(QStringLiteral("SELECT COALESCE(Numero, 0) + %1 FROM Documentos "
                              "WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdDocumento = :pDocumento")
                   .arg(incremento(paso)),
               {{"pCompania", idCompania}, {"pSucursal", idSucursal}, {"pDocumento", idDocumento}})
        .toInt();
}

int Contadores::tomarNumero(int idCompania, int idSucursal, int idDocumento, PasoNumero paso) {
    Transaccion t(cx_);
    const QVariant v = cx_.valor(
        QStringLiteral("UPDATE Documentos SET Numero = COALESCE(Numero, 0) + %1 "
                       "WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdDocumento = :pDocumento "
                       "RETURNING Numero")
            .arg(incremento(paso)),
        {{"pCompania", idCompania}, {"pSucursal", idSucursal}, {"pDocumento", idDocumento}});
    // Handing out a number that is stored nowhere would give every such document the same one.
    if (!v.isValid())
        throw faltaFila(QStringLiteral("No existe la numeración del documento %1 en la sucursal %2.")
                            .arg(idDocumento)
                            .arg(idSucursal));
    t.confirmar();
    return v.toInt();
}

void Contadores::bloquear(const QString &clave) {
    if (cx_.motor() != Motor::PostgreSQL) return;
    cx_.ejecutar(QStringLiteral("SELECT pg_advisory_xact_lock(:k)"), {{"k", claveDeCerrojo(clave)}});
}

} // namespace velmar::db
