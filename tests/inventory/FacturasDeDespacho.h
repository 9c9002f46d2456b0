#pragma once
// What the carrier dispatch tests start from: two carriers, the dispatch counter at 7 with a step
// of 5 (the dispatch advances by one whatever the step), and invoices of customer C1 verified or not,
// dispatched or not, void or not.
#include "Conexion.h"

#include <initializer_list>

namespace velmar::pruebas {

struct FacturaDeDespacho {
    int id, numero;
    const char *verificado, *despachado, *status;
};

inline void sembrarDespachos(db::Conexion &c, std::initializer_list<FacturaDeDespacho> facturas) {
    c.ejecutar(QStringLiteral("INSERT INTO Transportistas (IdCompania, IdTransportista, TransportistaNombre) VALUES "
                              "(1, 'TR1', 'Transportes Uno'), (1, 'TR2', 'Transportes Dos')"));
    c.ejecutar(QStringLiteral(
        "UPDATE Documentos SET Numero = 7, Inc = 5 WHERE IdCompania = 1 AND IdSucursal = 1 AND IdDocumento = 28"));
    for (const FacturaDeDespacho &f : facturas)
        c.ejecutar(QStringLiteral(
                       "INSERT INTO Transacciones (IdCompania, IdSucursal, IdTransaccion, IdDocumento, "
                       "Numero, strNumero, Fecha, IdContacto, ContactoNombre, VerificadoPor, DespachadoPor, "
                       "Status) VALUES (1, 1, :t, 4, :n, :sn, '2026-04-01T00:00:00.000', 'C1', 'Colmado Ana', :v, :d, "
                       ":s)"),
                   {{"t", f.id},
                    {"n", f.numero},
                    {"sn", QString::number(f.numero)},
                    {"v", f.verificado},
                    {"d", f.despachado},
                    {"s", f.status}});
}

} // namespace velmar::pruebas
