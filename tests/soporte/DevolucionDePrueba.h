#pragma once
// What a sales return needs of a fresh database: the cash term, a cash and a credit payment form,
// returns numbered from 15 with a series of credit-note fiscal receipts, credits numbered from 1 and
// an empty stock row of P1.
#include "Conexion.h"

namespace velmar::pruebas {

inline void prepararDevoluciones(db::Conexion &c) {
    c.ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) "
                              "VALUES (1, 'T0', 'Contado', 0, 0)"));
    c.ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('EFECTIVO', 1, 1), "
                              "('CREDITO', 0, 2)"));
    c.ejecutar(
        QStringLiteral("UPDATE Documentos SET Numero = 14, Inc = 1, NoEmiteNCF = 0 WHERE IdDocumento IN (19, 20)"));
    c.ejecutar(QStringLiteral("UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento = 8"));
    c.ejecutar(QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, "
                              "Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '04', "
                              "1, 90000000, 0, 0, 0, 0)"));
    c.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, "
                              "Reserva, TrasOrden) VALUES (1, 'A1', 'P1', 0, 0, 0)"));
}

} // namespace velmar::pruebas
