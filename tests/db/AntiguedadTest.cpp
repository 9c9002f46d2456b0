// The ledger aging views on both backends: the days past due at the server's date, the open
// balance in exactly one column by the one rule, the signs of payments and credit notes.
#include "Antiguedad.h"
#include "BaseDePrueba.h"

#include <QDate>
#include <QDateTime>
#include <QSqlRecord>

using namespace velmar;
using namespace velmar::db;
using namespace velmar::pruebas;

namespace {

class VistasDeAntiguedad : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    // The date comes from the server and not from QDate::currentDate(), so the due dates the test
    // computes and the days the views count start from the same day, even if client and server
    // differ in clock or time zone.
    QDate hoy() {
        QSqlQuery q = cx().ejecutar(QStringLiteral("SELECT Fecha FROM VW_ServidorFecha"));
        q.next();
        return q.value(0).toDate();
    }
    // The one column of `columnasDeAntiguedad()` that holds a non-zero amount, and that amount.
    static std::pair<QString, double> tramo(const QSqlRecord &r) {
        // The starting pair and the "varios" one below carry names that no case expects, so a row
        // with no amount, or with amounts in two columns, fails the comparison under a telling
        // name.
        std::pair<QString, double> hallado{QStringLiteral("ninguno"), 0};
        for (const QString &c : columnasDeAntiguedad())
            if (r.value(c).toDouble() != 0) {
                // Only non-zero amounts are stored in hallado, so a non-zero second here means an
                // earlier column already held one.
                if (hallado.second != 0) return {QStringLiteral("varios"), 0};
                hallado = {c, r.value(c).toDouble()};
            }
        return hallado;
    }
};

// The cases sit on both sides of each limit: 30 and 31 days, 60 and 61, 90 and 91, 120 and 121.
// The first loop inserts them all, the second reads each one back through both views.
TEST_P(VistasDeAntiguedad, CadaSaldoCaeEnUnaSolaColumnaPorLosDiasVencidos) {
    cx().ejecutar(
        QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre) VALUES (1, 'C1', 'Ana')"));
    struct Caso {
        int vencidoHace; // days before the server date it fell due; INT_MIN: no due date
        // In the cases below, 4 and 7 keep the balance positive, while 6 and 8 turn it negative:
        // document 8 for 112 is expected as -112.
        int idDocumento;
        double monto, pagado;
        int dias;
        // Null means the views must not return the row at all.
        const char *columna;
        double pendiente;
    };
    const Caso casos[] = {
        {-1, 4, 101, 0, 0, "Actual", 101},       {0, 4, 102, 2, 0, "Actual", 100},
        {1, 4, 103, 0, 1, "De1a30", 103},        {30, 4, 104, 0, 30, "De1a30", 104},
        {31, 4, 105, 0, 31, "De31a60", 105},     {60, 7, 106, 0, 60, "De31a60", 106},
        {61, 4, 107, 0, 61, "De61a90", 107},     {90, 4, 108, 0, 90, "De61a90", 108},
        {91, 4, 109, 0, 91, "De91a120", 109},    {120, 4, 110, 0, 120, "De91a120", 110},
        {121, 4, 111, 0, 121, "De121aMas", 111}, {400, 8, 112, 0, 400, "De121aMas", -112},
        {5, 6, 113, 0, 5, "De1a30", -113},       {INT_MIN, 4, 114, 0, 0, "Actual", 114},
        {10, 4, 115, 115, 0, nullptr, 0}, // settled: not listed
    };
    const QDate h = hoy();
    int id = 0;
    for (const Caso &c : casos) {
        ++id;
        // The null variant keeps the date-time type and stands for a missing due date. Otherwise
        // the date is midnight of h minus vencidoHace, so -1 falls due tomorrow.
        const QVariant vence = c.vencidoHace == INT_MIN ? QVariant(QMetaType(QMetaType::QDateTime))
                                                        : QVariant(QDateTime(h.addDays(-c.vencidoHace), QTime(0, 0)));
        // Fecha lies 500 days back for each row, before the oldest due date of 400. The case
        // without a due date still expects 0 days, so the age can't be taken from Fecha.
        cx().ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdCxcTransaccion, "
                                     "IdDocumento, IdCliente, Numero, Fecha, FechaVencimiento, IdMoneda, Monto, "
                                     "TotalPagado) VALUES (1, 1, :id, :doc, 'C1', :id, :f, :v, 'RD', :m, :p)"),
                      {{"id", id},
                       {"doc", c.idDocumento},
                       {"f", QDateTime(h.addDays(-500), QTime(0, 0))},
                       {"v", vence},
                       {"m", c.monto},
                       {"p", c.pagado}});
    }
    // The ids start again from 1 so that each case meets the row inserted for it; both loops must
    // walk casos in the same order.
    id = 0;
    for (const Caso &c : casos) {
        ++id;
        SCOPED_TRACE(::testing::Message() << "vencido hace " << c.vencidoHace << ", documento " << c.idDocumento);
        for (const char *vista : {"VW_CuentasPorCobrar", "VW_CuentasPorCobrarMonedaLocal"}) {
            SCOPED_TRACE(vista);
            QSqlQuery q = cx().ejecutar(
                QStringLiteral("SELECT * FROM %1 WHERE IdCompania = 1 AND IdSucursal = 1 AND IdCxcTransaccion = :id")
                    .arg(QLatin1String(vista)),
                {{"id", id}});
            if (!c.columna) {
                EXPECT_FALSE(q.next());
                continue;
            }
            ASSERT_TRUE(q.next());
            const QSqlRecord r = q.record();
            EXPECT_EQ(r.value("dias").toInt(), c.dias);
            EXPECT_DOUBLE_EQ(r.value("Pendiente").toDouble(), c.pendiente);
            // The pair compares doubles exactly, which works because the balances are whole
            // numbers.
            EXPECT_EQ(tramo(r), std::make_pair(QString::fromLatin1(c.columna), c.pendiente));
            // The rule the inquiry applies to sums read by day places the days in the same column.
            EXPECT_EQ(columnasDeAntiguedad().value(tramoDeAntiguedad(r.value("dias").toInt())), c.columna);
        }
    }
}

VELMAR_EN_AMBOS_MOTORES(VistasDeAntiguedad);

} // namespace
