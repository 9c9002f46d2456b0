#pragma once
// Marks a saved invoice as verified for dispatch and releases what its lines reserved.
#include "Conexion.h"
#include "Dinero.h"

#include <QDate>
#include <QString>
#include <utility>
#include <vector>

namespace velmar {

struct FacturaAVerificar {
    int IdCompania = 0, IdSucursal = 0, IdDocumento = 0, IdTransaccion = 0;
};

// In one transaction: `VerificadoPor`/`VerificadoEn` written only while nobody has verified the
// invoice and it is not void; then, when the company reserves, `Reserva` lowered by each line's
// verified units in the line's warehouse, only for the lines whose sale reserved (stocked products
// of an invoice not made from a delivery note). False, and nothing written, when someone else
// marked it first or it was voided meanwhile.
// The verified units of some lines (IdTransaccionDetalle, vCantidad) of an invoice nobody has
// marked yet, written together. False, and nothing written, once it is marked (what a marking
// released must stay what its lines say) or voided.
bool escribirConteo(db::Conexion &c, const FacturaAVerificar &f, const std::vector<std::pair<int, Cantidad>> &lineas);

bool marcarVerificada(db::Conexion &c, const FacturaAVerificar &f, const QString &usuario, const QDate &fecha,
                      bool conReservaEnInventario);

// Why a count or a mark was refused, as the invoice stands now (read after the rollback): void, or
// verified already.
QString rechazoDeVerificacion(db::Conexion &c, const FacturaAVerificar &f);
QString mensajeYaVerificado();

} // namespace velmar
