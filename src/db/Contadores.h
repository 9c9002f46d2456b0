#pragma once
// Taking counters: internal ids from UltimosId and document numbers from Documentos. Each value
// is taken by one UPDATE ... RETURNING inside a transaction (the caller's, or one of its own), so
// two workstations never get the same value and a rolled-back save gives its value back.
#include "Conexion.h"

namespace velmar::db {

// The kinds of internal id kept per company and branch, one UltimosId column each.
enum class IdInterno {
    IdTransaccion,
    IdTransaccionDetalle,
    IdOrden,
    IdOrdenDetalle,
    IdCxcTransaccion,
    IdCxcTransaccionDetalle,
    IdCxpTransaccion,
    IdCxpTransaccionDetalle,
    IdRutaDeCobro,
    IdRutaDeCobroDetalle,
    IdTransporte,
    IdTransporteDetalle,
    IdReporte,
    IdCliente,
    IdOtroContacto,
    IdSuplidor,
    IdProducto,
    IdFabricante,
    IdVendedor,
};

// The UltimosId column of a kind.
QString columnaDe(IdInterno tipo);

// How a document number advances: by the type's step `Inc`, or by one whatever the step says.
enum class PasoNumero { Inc, Uno };

class Contadores {
public:
    explicit Contadores(Conexion &c) : cx_(c) {}

    // The next internal id of the kind: the column raised by one. Throws ErrorBaseDatos when
    // the branch has no UltimosId row.
    int proximoId(IdInterno tipo, int idCompania, int idSucursal);
    // The first of `cantidad` consecutive ids of the kind, taken by one raise of the column.
    int proximosIds(IdInterno tipo, int cantidad, int idCompania, int idSucursal);
    // Locks the branch's UltimosId row until the caller's transaction ends. Lock order: a
    // transaction that writes documents, stock or ledger rows takes this row before any other, so
    // one that holds a ledger or stock row never waits for the ids while another that holds the
    // ids waits for that row. SQLite write transactions are already serialised.
    void tomarTurno(int idCompania, int idSucursal);
    // The next id of the report catalogue: one counter for the whole database, whatever the
    // company or branch, so no workstation reissues an id. Throws ErrorBaseDatos when the counter's
    // row is missing.
    int proximoIdReporte();

    // Document numbers. The preview is a plain read: the last number plus the step, 0 when the
    // type has no row. Taking stores the new number; a type without a row is refused.
    int verNumero(int idCompania, int idSucursal, int idDocumento, PasoNumero paso = PasoNumero::Inc);
    int tomarNumero(int idCompania, int idSucursal, int idDocumento, PasoNumero paso = PasoNumero::Inc);

    // Giving back what a document committed, then undid, had taken: only while it is still the last
    // value taken (another workstation's later take keeps it, and the value stays unused). True
    // when it went back. The number `tomado` had replaced `anterior`; the ids are `cantidad`
    // consecutive ones from `primero`.
    bool devolverNumero(int idCompania, int idSucursal, int idDocumento, int tomado, int anterior);
    bool devolverIds(IdInterno tipo, int primero, int cantidad, int idCompania, int idSucursal);

    // Serialises a value computed as Max + 1 over rows the caller then writes, until the
    // caller's transaction ends. SQLite write transactions are already serialised.
    void bloquear(const QString &clave);

private:
    Conexion &cx_;
};

} // namespace velmar::db
