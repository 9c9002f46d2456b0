#pragma once
// A box "CAJA1" of company 1, branch 1 with shift 1 open since today, 1,000 RD of opening cash,
// currencies "RD" and "US", and the payment forms "Efectivo" (cash) and "Tarjeta".
#include "Conexion.h"
#include "Dinero.h"

#include <QDateTime>
#include <QSqlQuery>
#include <QStringList>

namespace velmar::pruebas {

inline void sembrarCaja(db::Conexion &cx) {
    for (const char *sql :
         {"INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, 'US', 'Dolar', 60)",
          "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Tarjeta', 0, 2)",
          "INSERT INTO FormasDePago (FormaDePago, EsEfectivo, Orden) VALUES ('Efectivo', 1, 1)",
          "INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja, CajaNombre) VALUES (1, 1, 'CAJA1', 'Caja uno')",
          "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Cliente Uno')",
          "INSERT INTO TurnosDetalle (IdCompania, IdSucursal, IdCaja, Turno, FormaDePago, IdMoneda, Valor) VALUES "
          "(1, 1, 'CAJA1', 1, 'Inicial', 'RD', 1000), (1, 1, 'CAJA1', 1, 'Inicial', 'US', 0)"})
        cx.ejecutar(QString::fromLatin1(sql));
    cx.ejecutar(QStringLiteral("INSERT INTO Turnos (IdCompania, IdSucursal, IdCaja, Turno, Status, AbiertoPor, "
                               "AbiertoEn) VALUES (1, 1, 'CAJA1', 1, 'Abierto', 'Ana', :f)"),
                {{"f", QDateTime(QDate::currentDate(), QTime(8, 0))}});
}

// A receipt (document 6) or a credit note (document 8, with its linked transaction paid in
// `forma`) of the box's shift (1 unless told), dated today.
inline void reciboDeCaja(db::Conexion &cx, int id, int documento, const char *forma, int monto,
                         const char *moneda = "RD", int turno = 1) {
    cx.ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                               "Numero, Fecha, IdCliente, IdMoneda, Monto, FormaDePago, Status, IdCaja, Turno, "
                               "IdSucursalLink, IdDocumentoLink, IdTransaccionLink, PagoDinamico) VALUES (1, 1, :i, "
                               ":d, :i2, :f, 'C1', :m, :monto, :forma, 'A', 'CAJA1', :t, 1, :d2, :i3, 0)"),
                {{"i", id},
                 {"d", documento},
                 {"i2", id},
                 {"f", QDateTime(QDate::currentDate(), QTime(9, 0))},
                 {"m", QString::fromLatin1(moneda)},
                 {"monto", Dinero(monto)},
                 {"forma", QString::fromLatin1(forma)},
                 {"d2", documento},
                 {"i3", id},
                 {"t", turno}});
    if (documento == 8)
        cx.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                   "Numero, FormaDePago, TotalGeneral) VALUES (1, 1, 8, :i, :i2, :forma, :t)"),
                    {{"i", id}, {"i2", id}, {"forma", QString::fromLatin1(forma)}, {"t", Dinero(monto)}});
}

// "RD Efectivo 4000.00" per stored count row of the box's shift 1, by currency and form.
inline QStringList contados(db::Conexion &cx) {
    QSqlQuery q = cx.ejecutar(QStringLiteral("SELECT IdMoneda, FormaDePago, Valor FROM TurnosDetalle WHERE IdCaja = "
                                             "'CAJA1' AND Turno = 1 ORDER BY IdMoneda, FormaDePago"));
    QStringList r;
    while (q.next())
        r << QStringLiteral("%1 %2 %3")
                 .arg(q.value(0).toString(), q.value(1).toString(), Dinero::desdeVariant(q.value(2)).aTexto(2));
    return r;
}

} // namespace velmar::pruebas
