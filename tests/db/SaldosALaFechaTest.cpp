// The ledgers as they stood at the end of a day, on both backends: the applications made after the
// day added back, the signs of payments and notes, and each balance in exactly one column by the
// same rule as the aging views.
#include "SaldosALaFecha.h"
#include "Antiguedad.h"
#include "BaseDePrueba.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

using namespace velmar;
using namespace velmar::db;
using namespace velmar::pruebas;

namespace {

class SaldosALaFecha : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    const QDate corte{2008, 3, 5};
    // Every row of the routine by document number: "Tipo Dias column balance".
    std::map<int, QString> filas(const ConsultaDeLibro &c) {
        std::map<int, QString> r;
        QSqlQuery q = cx().ejecutar(c.sql, c.valores);
        while (q.next()) {
            const QSqlRecord f = q.record();
            QString columna = QStringLiteral("ninguna");
            for (const QString &b : columnasDeAntiguedad())
                if (f.value(b).toDouble() != 0)
                    columna = columna == QLatin1String("ninguna") ? b : QStringLiteral("varias");
            r[f.value(QStringLiteral("Numero")).toInt()] =
                QStringLiteral("%1 %2 %3 %4")
                    .arg(f.value(QStringLiteral("Tipo")).toString())
                    .arg(f.value(QStringLiteral("Dias")).toInt())
                    .arg(columna)
                    .arg(Dinero::desdeVariant(f.value(QStringLiteral("Balance"))).aTexto(2));
        }
        return r;
    }
    // The balances of the rows summed to the cent.
    QString total(const ConsultaDeLibro &c) {
        Dinero t;
        QSqlQuery q = cx().ejecutar(c.sql, c.valores);
        while (q.next())
            t = t + Dinero::desdeVariant(q.value(QStringLiteral("Balance")));
        return t.aTexto(2);
    }
};

struct Caso {
    int numero, documento;
    int fechaDesdeCorte, venceDesdeCorte; // days after the cut-off (negative: before)
    double monto, pagado;
    const char *esperado; // nullptr: not listed
};

// Receivables: a receipt after the day that paid an invoice of before it gives the invoice back
// its whole amount; debit notes applied later are taken off again.
TEST_P(SaldosALaFecha, CuentasPorCobrarConSignoYUnaSolaColumna) {
    cx().ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Ana'), "
                                 "(1, 'D1', 'Luis')"));
    const Caso casos[] = {
        {1, 4, -10, 0, 100, 0, "Factura 0 Actual 100.00"},
        {2, 4, -10, -1, 101, 0, "Factura 1 De1a30 101.00"},
        {3, 27, -200, -120, 102, 0, "Factura 120 De91a120 102.00"},
        {4, 26, -200, -121, 103, 0, "Factura 121 De121aMas 103.00"},
        {5, 6, 0, 0, 50, 0, "Pago 0 Actual -50.00"},
        {6, 8, -20, -10, 30, 0, "N.C. 10 De1a30 -30.00"},
        {7, 7, -50, -40, 20, 0, "N.D. 40 De31a60 20.00"},
        {8, 4, -30, -5, 200, 200, "Factura 5 De1a30 200.00"}, // paid by 9, after the day
        {9, 6, 1, 1, 200, 0, nullptr},                        // after the day
        {10, 4, -30, 0, 60, 60, nullptr},                     // paid before the day by 11
        {11, 6, -1, -1, 60, 60, nullptr},
        {12, 4, -30, 5, 80, 0, "Factura 0 Actual 80.00"},
    };
    for (const Caso &c : casos)
        cx().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Monto, "
                                     "TotalPagado, TotalDebito, TotalCredito) VALUES (1, 1, :n, :d, :k, :n, :f, :v, "
                                     "'RD', :m, :p, 0, 0)"),
                      {{"n", c.numero},
                       {"d", c.documento},
                       {"k", c.numero == 12 ? QStringLiteral("D1") : QStringLiteral("C1")},
                       {"f", QDateTime(corte.addDays(c.fechaDesdeCorte), QTime(15, 30))},
                       {"v", QDateTime(corte.addDays(c.venceDesdeCorte), QTime(0, 0))},
                       {"m", c.monto},
                       {"p", c.pagado}});
    // Receipt 9 (after the day) paid invoice 8; receipt 11 (before) paid invoice 10.
    cx().ejecutar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                 "IdCxcTransaccionDetalle, IdSucursalLink, IdCxcTransaccionLink, Aplicado) VALUES (1, "
                                 "1, 9, 1, 1, 8, 200), (1, 1, 11, 1, 1, 10, 60)"));
    std::map<int, QString> esperado;
    for (const Caso &c : casos)
        if (c.esperado) esperado[c.numero] = QString::fromUtf8(c.esperado);
    EXPECT_EQ(filas(spCuentasPorCobrarALaFecha(cx().motor(), 1, 1, 2008, 3, 5, QString())), esperado);
    // A summary's total reads only the balances, and comes to the same cent.
    EXPECT_EQ(total(spCuentasPorCobrarALaFecha(cx().motor(), 1, 1, 2008, 3, 5, QString())), "626.00");
    EXPECT_EQ(total(saldosPorCobrarALaFecha(1, 1, corte)), "626.00");
    // A code prefix keeps only its customers.
    EXPECT_EQ(filas(spCuentasPorCobrarALaFecha(cx().motor(), 1, 1, 2008, 3, 5, QStringLiteral("D"))),
              (std::map<int, QString>{{12, QStringLiteral("Factura 0 Actual 80.00")}}));
}

// A dollar receipt after the day that paid a peso invoice gives back what it took off the invoice, in
// pesos: 2 dollars at 0.02 with the 100.00 they paid stored, or worked out at the two stored rates.
TEST_P(SaldosALaFecha, UnPagoEnOtraMonedaDevuelveLoQueQuitoEnLaMonedaDeLaFila) {
    cx().ejecutar(
        QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Ana')"));
    for (const bool guardado : {true, false}) {
        SCOPED_TRACE(guardado);
        cx().ejecutar(QStringLiteral("DELETE FROM CxcTransaccionesDetalle"));
        cx().ejecutar(QStringLiteral("DELETE FROM CxcTransacciones"));
        cx().modificar(
            QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, IdDocumento, "
                           "IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto, TotalPagado, "
                           "TotalDebito, TotalCredito) VALUES (1, 1, 1, 4, 'C1', 1, :f1, :v1, 'RD', 1, 100, 100, 0, "
                           "0), (1, 1, 2, 6, 'C1', 2, :f2, :v2, 'US', 0.02, 2, 2, 0, 0)"),
            {{"f1", QDateTime(corte.addDays(-30), QTime(10, 0))},
             {"v1", QDateTime(corte, QTime(0, 0))},
             {"f2", QDateTime(corte.addDays(5), QTime(10, 0))},
             {"v2", QDateTime(corte.addDays(5), QTime(0, 0))}});
        cx().modificar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                      "IdCxcTransaccionDetalle, IdSucursalLink, IdCxcTransaccionLink, IdMoneda, Tasa, "
                                      "Aplicado, Descuento, Saldo, SaldoFila, DescuentoFila) VALUES (1, 1, 2, 1, 1, 1, "
                                      "'RD', 1, 2, 0, 2, :sf, :df)"),
                       {{"sf", guardado ? QVariant::fromValue(Dinero(100)) : QVariant()},
                        {"df", guardado ? QVariant::fromValue(Dinero()) : QVariant()}});
        EXPECT_EQ(filas(spCuentasPorCobrarALaFecha(cx().motor(), 1, 1, 2008, 3, 5, QString())),
                  (std::map<int, QString>{{1, QStringLiteral("Factura 0 Actual 100.00")}}));
    }
}

TEST_P(SaldosALaFecha, CuentasPorPagarConSignoYNotaDeSuplidor) {
    cx().ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                 "VALUES (1, 'S1', 'Luz', 'LOCAL')"));
    const Caso casos[] = {
        {1, 9, -10, 0, 100, 0, "Factura 0 Actual 100.00"},
        {2, 14, -10, -3, 40, 0, "N.Su. 3 De1a30 -40.00"},
        {3, 10, -10, -61, 25, 0, "Pago 61 De61a90 -25.00"},
        {4, 13, -10, -91, 15, 0, "N.D. 91 De91a120 15.00"},
        {5, 9, -30, -31, 90, 90, "Factura 31 De31a60 90.00"}, // paid by 6, after the day
        {6, 10, 2, 2, 90, 0, nullptr},
    };
    for (const Caso &c : casos)
        cx().ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdCxpTransaccion, "
                                     "IdDocumento, IdSuplidor, Numero, Fecha, FechaVencimiento, IdMoneda, Monto, "
                                     "TotalPagado, TotalDebito, TotalCredito) VALUES (1, 1, :n, :d, 'S1', :n, :f, :v, "
                                     "'RD', :m, :p, 0, 0)"),
                      {{"n", c.numero},
                       {"d", c.documento},
                       {"f", QDateTime(corte.addDays(c.fechaDesdeCorte), QTime(0, 0))},
                       {"v", QDateTime(corte.addDays(c.venceDesdeCorte), QTime(0, 0))},
                       {"m", c.monto},
                       {"p", c.pagado}});
    cx().ejecutar(QStringLiteral("INSERT INTO CxpTransaccionesDetalle (IdCompania, IdSucursal, IdCxpTransaccion, "
                                 "IdCxpTransaccionDetalle, IdSucursalLink, IdCxpTransaccionLink, Aplicado) VALUES (1, "
                                 "1, 6, 1, 1, 5, 90)"));
    std::map<int, QString> esperado;
    for (const Caso &c : casos)
        if (c.esperado) esperado[c.numero] = QString::fromUtf8(c.esperado);
    EXPECT_EQ(filas(spCuentasPorPagarALaFecha(cx().motor(), 1, 1, 2008, 3, 5, QString())), esperado);
    EXPECT_EQ(total(spCuentasPorPagarALaFecha(cx().motor(), 1, 1, 2008, 3, 5, QString())), "140.00");
    EXPECT_EQ(total(saldosPorPagarALaFecha(1, 1, corte)), "140.00");
}

// A day the calendar lacks is refused before any query, in words.
TEST_P(SaldosALaFecha, UnDiaQueNoExisteSeRechaza) {
    try {
        spCuentasPorCobrarALaFecha(cx().motor(), 1, 1, 2008, 4, 31, QString());
        FAIL() << "aceptó el 31 de abril";
    } catch (const ErrorBaseDatos &e) { EXPECT_EQ(e.mensaje(), "La fecha de corte 31/4/2008 no existe."); }
}

VELMAR_EN_AMBOS_MOTORES(SaldosALaFecha);

} // namespace
