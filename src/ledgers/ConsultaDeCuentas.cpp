/*
 * Reads the statement, the aging and the movements of receivables or payables for one company,
 * without writing anything. The shared queries are written with the receivables' names and
 * PerfilConsulta::nombre turns them into the payables' ones. The statement methods take their rows
 * from fuenteDeEstado, so pages, totals and the full listing agree on what a mode includes. Aging
 * adds up a view already in local currency, while movimientos and one statement mode convert here.
 * A currency whose rate cannot be used is reported by name and not left out of a sum.
 */
#include "ConsultaDeCuentas.h"

#include "Antiguedad.h"
#include "CodigoDeContacto.h"

#include <QHash>
#include <algorithm>
#include <cmath>

namespace velmar {

// Replaces text wherever it appears, so "VW_CxcBalance" becomes "VW_CxpBalance" and "IdCliente"
// becomes "IdSuplidor". "Clientes" must go before "Cliente", or it would end up as "Suplidors".
// Values have to be bound and never pasted into the text, as a value holding one of these words
// would be changed too.
QString PerfilConsulta::nombre(const QString &deCxc) const {
    if (cxc) return deCxc;
    return QString(deCxc)
        .replace(QStringLiteral("Cxc"), QStringLiteral("Cxp"))
        .replace(QStringLiteral("CuentasPorCobrar"), QStringLiteral("CuentasPorPagar"))
        .replace(QStringLiteral("Clientes"), QStringLiteral("Suplidores"))
        .replace(QStringLiteral("Cliente"), QStringLiteral("Suplidor"));
}

// Built at the first call and kept until the program ends, so the reference stays good. The values
// are given by position and must follow the order of the members.
const PerfilConsulta &PerfilConsulta::Cxc() {
    static const PerfilConsulta p{true,
                                  601,
                                  QStringLiteral("Consultas de cuentas por cobrar"),
                                  QStringLiteral("CONSULTA CUENTAS POR COBRAR"),
                                  QStringLiteral("fmConsultaCxc"),
                                  QStringLiteral("Gráfica -Estado del cliente-"),
                                  QStringLiteral("Cliente:")};
    return p;
}

const PerfilConsulta &PerfilConsulta::Cxp() {
    static const PerfilConsulta p{false,
                                  600,
                                  QStringLiteral("Consultas de cuentas por pagar"),
                                  QStringLiteral("CONSULTA CUENTAS POR PAGAR"),
                                  QStringLiteral("fmConsultaCxp"),
                                  QStringLiteral("Gráfica -Estado del suplidor-"),
                                  QStringLiteral("Suplidor:")};
    return p;
}

namespace {
// An amount of `moneda` (not the company's) in the company's currency at `tasa`; a rate that cannot
// convert names the currency instead.
Dinero enMonedaDeCompania(Dinero monto, const QString &moneda, double tasa) {
    // Dividing by zero would give an infinite amount, so the rate is tested before it is used.
    if (tasa == 0 || !std::isfinite(tasa)) db::rechazarMonedaSinTasa(moneda);
    // The rate counts units of the other currency for one of the company's, hence the division: at
    // 1 / 58.5, an amount of 100.00 becomes 5,850.00.
    return Dinero::desdeDouble(monto.aDouble() / tasa);
}
} // namespace

ConsultaDeCuentas::ConsultaDeCuentas(db::Conexion &c, const PerfilConsulta &perfil, int IdCompania)
    : cx_(c), perfil_(perfil), IdCompania_(IdCompania) {}

// Each side has its own column list here and does not go through nombre, because the customer's
// also asks for IdSucursal and ComentarioCxc.
std::optional<QSqlRecord> ConsultaDeCuentas::contacto(const QString &codigo) {
    if (perfil_.cxc)
        return leerContacto(cx_, Contacto::Cliente, IdCompania_, codigo,
                            QStringLiteral("IdCompania, IdSucursal, IdCliente, ClienteNombre, Comunicacion, "
                                           "DireccionComercial, LimiteCredito, ComentarioCxc"),
                            QStringLiteral("VW_Clientes"));
    return leerContacto(cx_, Contacto::Suplidor, IdCompania_, codigo,
                        QStringLiteral("IdCompania, IdSuplidor, SuplidorNombre, Comunicacion, DireccionComercial, "
                                       "LimiteCredito"),
                        QStringLiteral("VW_Suplidores"));
}

// Gives the FROM and WHERE for a mode, with :c for the company and :k for the contact to be bound
// by the caller. Empty text means the mode has no statement source, and the callers then return no
// rows without running a query.
QString ConsultaDeCuentas::fuenteDeEstado(ModoEstado modo) {
    switch (modo) {
    case ModoEstado::Pendientes:
        return QStringLiteral("FROM VW_CxcBalance WHERE IdCompania = :c AND IdCliente = :k AND Balance <> 0");
    case ModoEstado::Balances:
    // Same rows as Balances; what sets this mode apart is the conversion done at the end of
    // estado.
    case ModoEstado::MovMO:
        return QStringLiteral("FROM VW_CxcBalance WHERE IdCompania = :c AND IdCliente = :k");
    case ModoEstado::Todos:
        return QStringLiteral("FROM VW_CxcBalanceEnDetalle WHERE IdCompania = :c AND IdCliente = :k");
    case ModoEstado::Movimientos:
        break;
    }
    return {};
}

// Returns `cantidad` rows after skipping `desde`: 100 and 50 give rows 101 to 150. The order ends
// in the document's id because rows that tie on currency and date could otherwise move between
// pages and be repeated or missed. Amounts stay in each row's own currency in every mode.
std::vector<QSqlRecord> ConsultaDeCuentas::paginaDeEstado(ModoEstado modo, const QString &codigo, int desde,
                                                          int cantidad) {
    const QString fuente = fuenteDeEstado(modo);
    if (fuente.isEmpty()) return {};
    // The window's order: by currency, then date, then the document (and its application).
    const QString orden = modo == ModoEstado::Todos
                              ? QStringLiteral(" ORDER BY IdMoneda, Fecha, IdCxcTransaccion, IdCxcTransaccionDetalle")
                              : QStringLiteral(" ORDER BY IdMoneda, Fecha, IdCxcTransaccion");
    std::vector<QSqlRecord> filas;
    QSqlQuery q = cx_.ejecutar(
        perfil_.nombre(QStringLiteral("SELECT * ") + fuente + orden + QStringLiteral(" LIMIT :n OFFSET :d")),
        {{"c", IdCompania_}, {"k", codigo}, {"n", cantidad}, {"d", desde}});
    while (q.next())
        filas.push_back(q.record());
    return filas;
}

// Uses the same source as the pages, so `filas` counts the rows that paging will go through. The
// sums are kept apart by currency because nothing is converted here.
std::vector<TotalesDeEstado> ConsultaDeCuentas::totalesDeEstado(ModoEstado modo, const QString &codigo) {
    const QString fuente = fuenteDeEstado(modo);
    if (fuente.isEmpty()) return {};
    std::vector<TotalesDeEstado> r;
    QSqlQuery q = cx_.ejecutar(perfil_.nombre(QStringLiteral("SELECT IdMoneda, SUM(Monto), SUM(TotalDebito), "
                                                             "SUM(TotalCredito), SUM(Balance), COUNT(*) ") +
                                              fuente + QStringLiteral(" GROUP BY IdMoneda ORDER BY IdMoneda")),
                               {{"c", IdCompania_}, {"k", codigo}});
    while (q.next()) {
        TotalesDeEstado t;
        t.IdMoneda = q.value(0).toString();
        // Columns 1 to 4 are the sums in the order of the SELECT and column 5 is the count; a sum
        // added to the query moves the count along.
        for (int i = 0; i < 4; ++i)
            t.sumas[size_t(i)] = Dinero::desdeVariant(q.value(1 + i));
        t.filas = q.value(5).toInt();
        r.push_back(t);
    }
    return r;
}

// Reads the whole statement at once, in document order and without the date that paginaDeEstado
// sorts by.
std::vector<QSqlRecord> ConsultaDeCuentas::estado(ModoEstado modo, const QString &codigo,
                                                  const QString &monedaCompania) {
    const QString fuente = fuenteDeEstado(modo);
    if (fuente.isEmpty()) return {};
    const QString sql =
        QStringLiteral("SELECT * ") + fuente +
        (modo == ModoEstado::Todos ? QStringLiteral(" ORDER BY IdCxcTransaccion, IdCxcTransaccionDetalle")
                                   : QStringLiteral(" ORDER BY IdMoneda, IdCxcTransaccion"));
    std::vector<QSqlRecord> filas;
    QSqlQuery q = cx_.ejecutar(perfil_.nombre(sql), {{"c", IdCompania_}, {"k", codigo}});
    while (q.next())
        filas.push_back(q.record());
    // The other modes are done here, with each amount in its document's own currency.
    if (modo != ModoEstado::MovMO) return filas;
    // Every amount of a row in the company's currency, all at the one present rate of its own
    // currency that converts its balance, so the row is listed under the currency its figures are
    // in. The rate as stored: four decimals would make 1 / 58.5 into 0.0171. A currency without a
    // usable rate is named, never summed as the company's.
    QHash<QString, double> tasas;
    QSqlQuery m = cx_.ejecutar(QStringLiteral("SELECT IdMoneda, TasaActual FROM Monedas WHERE IdCompania = :c"),
                               {{"c", IdCompania_}});
    // The rates are read once for the whole listing. Rounded to 0.0171, the rate of 1 / 58.5 would
    // turn 100.00 into 5,847.95 and not 5,850.00.
    while (m.next())
        tasas.insert(m.value(0).toString(), m.value(1).toDouble());
    for (QSqlRecord &r : filas) {
        const QString moneda = r.value(QStringLiteral("IdMoneda")).toString();
        // A row without a currency is taken as already being in the company's, so its figures are
        // left as they are.
        if (!moneda.isEmpty() && moneda != monedaCompania)
            for (const char *columna : {"Monto", "TotalDebito", "TotalCredito", "TotalPagado", "Balance"}) {
                const QString nombre = QLatin1String(columna);
                const Dinero monto = Dinero::desdeVariant(r.value(nombre));
                // A currency absent from Monedas gives the hash's default of 0.0, which
                // enMonedaDeCompania refuses just as it does a stored zero.
                r.setValue(nombre, QVariant::fromValue(enMonedaDeCompania(monto, moneda, tasas.value(moneda))));
            }
        // Set only after the amounts, since a refusal needs the row's own currency. The rows keep
        // the order of the query, by their former currencies, though they now all show one.
        r.setValue(QStringLiteral("IdMoneda"), monedaCompania);
    }
    return filas;
}

// `agrupar` goes into the SQL as text, so it must be a column name fixed in code and never
// something typed. It takes the receivables' name for payables too, since nombre translates the
// finished query. Empty means one row for the whole company.
std::vector<FilaAntiguedad> ConsultaDeCuentas::antiguedad(const QString &agrupar) {
    // Each column sums the balances its days select, by the views' own rule: a row's balance is
    // worked out once instead of once per column, and a row adds to its own column alone. A row
    // sits in exactly one column, so the balance is their sum. Grouped by the code alone, the
    // name joined to the sums: a group by a name sorts every open row by it.
    const QStringList condiciones = db::condicionesDeAntiguedad(QStringLiteral("dias"));
    QStringList sumas;
    // One conditional sum for each aging column, so a single pass over the view fills them all.
    for (const QString &c : condiciones)
        sumas << QStringLiteral("SUM(Pendiente) FILTER (WHERE %1)").arg(c);
    const bool porContacto = agrupar == QLatin1String("IdCliente");
    const QString cabeza = agrupar.isEmpty() ? QString() : agrupar + QStringLiteral(", ");
    // A balance in a currency without a usable rate would drop out of the columns: the view names it.
    QString sql = QStringLiteral("SELECT ") + cabeza + sumas.join(QStringLiteral(", ")) +
                  QStringLiteral(", MIN(MonedaSinTasa) AS MonedaSinTasa FROM VW_CuentasPorCobrarMonedaLocal WHERE "
                                 "IdCompania = :c");
    if (!agrupar.isEmpty()) sql += QStringLiteral(" GROUP BY ") + agrupar;
    // The grouped query becomes a subquery and the name is joined to its result. :c then appears
    // twice in the text, inside and outside, and stands for the same company.
    if (porContacto)
        sql = QStringLiteral("SELECT C.ClienteNombre, A.* FROM (") + sql +
              QStringLiteral(") A JOIN Clientes C ON C.IdCompania = :c AND C.IdCliente = A.IdCliente ORDER BY "
                             "A.IdCliente");
    else if (!agrupar.isEmpty())
        sql += QStringLiteral(" ORDER BY ") + agrupar;
    std::vector<FilaAntiguedad> filas;
    QSqlQuery q = cx_.ejecutar(perfil_.nombre(sql), {{"c", IdCompania_}});
    // The name (when by contact), the group's code (when grouped), then the six columns.
    const int primera = (porContacto ? 1 : 0) + (agrupar.isEmpty() ? 0 : 1);
    // By contact `primera` is 2, so with six columns the amounts sit at 2 to 7 and MonedaSinTasa
    // at 8. By currency they start at 1, and ungrouped at 0.
    while (q.next()) {
        FilaAntiguedad f;
        if (porContacto) {
            f.Nombre = q.value(0).toString();
            f.IdContacto = q.value(1).toString();
        } else if (!agrupar.isEmpty()) {
            f.IdMoneda = q.value(0).toString();
        }
        for (size_t i = 0; i < f.tramos.size(); ++i) {
            f.tramos[i] = Dinero::desdeVariant(q.value(int(primera + i)));
            f.Balance += f.tramos[i];
        }
        // One currency without a usable rate refuses the whole report, because its balance would
        // be missing from the columns with nothing to show it. SQL's MIN skips NULL, so a name is
        // not hidden by rows that have none.
        if (const QString sinTasa = q.value(int(primera + f.tramos.size())).toString().trimmed(); !sinTasa.isEmpty())
            db::rechazarMonedaSinTasa(sinTasa);
        filas.push_back(f);
    }
    return filas;
}

// The aging of one contact: a row for each currency on the receivables side, a single row on the
// payables side. Although receivables are split by currency, the amounts come from the local
// currency view.
std::vector<FilaAntiguedad> ConsultaDeCuentas::resumen(const QString &codigo) {
    // Summed by the days past due and placed in the columns here: the view works out each row's
    // balance and days once instead of once per column. Each column's amount is rounded row by
    // row as the view rounds it, so the sums are the view's to the cent.
    const bool porMoneda = perfil_.cxc;
    // For payables the currency is a constant empty text and the grouping is by days alone. For
    // receivables the order by currency matters, since the loop below starts a new row whenever
    // the currency changes.
    QSqlQuery q =
        cx_.ejecutar(perfil_.nombre(QStringLiteral("SELECT %1, dias, SUM(Pendiente), MIN(MonedaSinTasa) FROM "
                                                   "VW_CuentasPorCobrarMonedaLocal WHERE "
                                                   "IdCompania = :c AND IdCliente = :k GROUP BY %2dias ORDER BY %2dias")
                                        .arg(porMoneda ? QStringLiteral("IdMoneda") : QStringLiteral("''"),
                                             porMoneda ? QStringLiteral("IdMoneda, ") : QString())),
                     {{"c", IdCompania_}, {"k", codigo}});
    std::vector<FilaAntiguedad> filas;
    // The payables give one row, with or without documents.
    if (!porMoneda) filas.emplace_back();
    while (q.next()) {
        const QString moneda = q.value(0).toString();
        if (const QString sinTasa = q.value(3).toString().trimmed(); !sinTasa.isEmpty())
            db::rechazarMonedaSinTasa(sinTasa);
        // With payables the text read is empty and equals the IdMoneda of the row added above, so
        // every group falls into that one row.
        if (filas.empty() || filas.back().IdMoneda != moneda) {
            if (porMoneda) filas.emplace_back();
            filas.back().IdMoneda = moneda;
        }
        // Taken after any emplace_back of this turn, because growing the vector would leave an
        // earlier reference dangling.
        FilaAntiguedad &f = filas.back();
        const Dinero suma = Dinero::desdeVariant(q.value(2));
        f.Balance += suma;
        // The balance takes every amount, but a negative result means the days belong to no
        // column. The columns can then add up to less than Balance, unlike in antiguedad, where
        // Balance is their sum.
        const int tramo = db::tramoDeAntiguedad(q.value(1).toInt());
        if (tramo >= 0) f.tramos[size_t(tramo)] += suma;
    }
    return filas;
}

std::vector<FilaAntiguedad> ConsultaDeCuentas::antiguedadDeCompania() {
    return antiguedad(QStringLiteral("IdCliente"));
}

// Payables are not split by currency. Their query has no GROUP BY, and SQL then gives exactly one
// row even when there is nothing to add up.
std::vector<FilaAntiguedad> ConsultaDeCuentas::antiguedadPorMoneda() {
    return antiguedad(perfil_.cxc ? QStringLiteral("IdMoneda") : QString());
}

// Builds the list from two queries, first the invoices and then the documents applied to them, and
// sorts both together. An application shows once for each invoice it touches. Invoices and debit
// notes add while receipts, payments and credit notes subtract, so the amounts can be totalled
// straight down.
std::vector<Movimiento> ConsultaDeCuentas::movimientos(const QString &codigo, bool descuentoPorPct,
                                                       const QString &monedaCompania) {
    const bool cxc = perfil_.cxc;
    const QString factura = cxc ? QStringLiteral("Factura") : QStringLiteral("Rec.Merc.");
    // The formatted number is preferred, and the plain one stands in when it is blank.
    const auto numero = [](const QVariant &strNumero, const QVariant &Numero) {
        const QString s = strNumero.toString().trimmed();
        return s.isEmpty() ? Numero.toString().trimmed() : s;
    };
    // Every amount in the company's currency, at each document's stored rate as stored (not cut to
    // four decimals), so the one total adds figures of one currency.
    const auto enMonedaCompania = [&](Dinero monto, const QString &moneda, const QVariant &tasa) {
        if (moneda.isEmpty() || moneda == monedaCompania) return monto;
        // A missing rate is passed as 0 so that it is refused, not taken as a rate of one.
        return enMonedaDeCompania(monto, moneda, tasa.isNull() ? 0.0 : tasa.toDouble());
    };
    std::vector<Movimiento> filas;
    QSqlQuery q = cx_.ejecutar(
        perfil_
            .nombre(QStringLiteral(
                "SELECT IdCxcTransaccion, strNumero, Numero, Fecha, FechaVencimiento, IdMoneda, Tasa, Monto FROM "
                "CxcTransacciones WHERE IdCompania = :c AND IdCliente = :k AND IdDocumento IN (%1)"))
            .arg(cxc ? QStringLiteral("4, 27") : QStringLiteral("9")),
        {{"c", IdCompania_}, {"k", codigo}});
    while (q.next()) {
        Movimiento m;
        m.Id = q.value(0).toInt();
        m.Tipo = factura;
        m.Aplicado = m.Texto = factura + u' ' + numero(q.value(1), q.value(2));
        // FechaOrden is the date of the invoice, both here and in the rows applied to it, which is
        // what keeps them together in the sort.
        m.Fecha = m.FechaOrden = q.value(3).toDate();
        const QDate vence = q.value(4).toDate();
        // The term shown is worked out from the dates: an invoice of 1 March due on 31 March reads
        // "30 días". Without a due date it reads "0 días".
        m.Termino = QString::number(vence.isValid() ? m.Fecha.daysTo(vence) : 0) + QStringLiteral(" días");
        m.IdMoneda = monedaCompania;
        m.Monto = enMonedaCompania(Dinero::desdeVariant(q.value(7)), q.value(5).toString(), q.value(6));
        filas.push_back(m);
    }
    q.finish();
    // A query of its own: on PostgreSQL a result reassigned over the last one would be drained.
    QSqlQuery a = cx_.ejecutar(
        perfil_
            .nombre(QStringLiteral(
                "SELECT H.IdCxcTransaccion, H.IdDocumento, H.strNumero, H.Numero, H.Referencia, H.Fecha, H.IdMoneda, "
                "H.Tasa, A.Aplicado, A.Descuento, F.Fecha, F.strNumero, F.Numero FROM CxcTransaccionesDetalle A "
                "JOIN CxcTransacciones H ON H.IdCompania = A.IdCompania AND H.IdSucursal = A.IdSucursal AND "
                "H.IdCxcTransaccion = A.IdCxcTransaccion JOIN CxcTransacciones F ON F.IdCompania = A.IdCompania AND "
                "F.IdSucursal = A.IdSucursalLink AND F.IdCxcTransaccion = A.IdCxcTransaccionLink WHERE H.IdCompania = "
                ":c AND H.IdCliente = :k AND H.IdDocumento IN (%1) AND F.IdDocumento IN (%2)"))
            .arg(cxc ? QStringLiteral("6, 7, 8, 21") : QStringLiteral("10, 13, 14"),
                 cxc ? QStringLiteral("4, 27") : QStringLiteral("9")),
        {{"c", IdCompania_}, {"k", codigo}});
    while (a.next()) {
        const int documento = a.value(1).toInt();
        Movimiento m;
        m.Id = a.value(0).toInt();
        struct Clase {
            int documento;
            const char *tipo, *prefijo;
            int signo;
        };
        // Gives each document type its label, its prefix and the sign of its amount. Every type in
        // the IN lists of the query above needs a row here, because the result of the search below
        // is used without a test for not found.
        static constexpr Clase clases[] = {{6, "Ingreso", "Ingreso ", -1}, {7, "N.D.", "N.D. ", 1},
                                           {8, "N.C.", "N.C. ", -1},       {21, "Ck. Dev.", "Ck. Dev.", 1},
                                           {10, "Pago", "Pago ", -1},      {13, "N.D.", "N.D. ", 1},
                                           {14, "N.C.", "N.C. ", -1}};
        const Clase *clase = std::find_if(std::begin(clases), std::end(clases),
                                          [documento](const Clase &c) { return c.documento == documento; });
        m.Tipo = QString::fromUtf8(clase->tipo);
        const QString referencia = a.value(4).toString().trimmed();
        m.Texto = QString::fromUtf8(clase->prefijo) + a.value(2).toString().trimmed() +
                  (referencia.isEmpty() ? QString() : QStringLiteral(", Ref.: ") + referencia);
        m.Fecha = a.value(5).toDate();
        m.FechaOrden = a.value(10).toDate();
        // The same text the invoice's own row carries, built by the same function, so the sort can
        // match the two. It takes the invoice's number, while Texto takes the applied document's
        // own.
        m.Aplicado = factura + u' ' + numero(a.value(11), a.value(12));
        Dinero monto = Dinero::desdeVariant(a.value(8));
        // On the receivables side the discount settles the invoice too: 950.00 applied with 50.00
        // of discount shows as -1,000.00. With descuentoPorPct, and for payables, only the applied
        // amount counts.
        if (cxc && !descuentoPorPct) monto += Dinero::desdeVariant(a.value(9));
        m.IdMoneda = monedaCompania;
        // The sign is set before the conversion, and the rate is that of the applied document, not
        // of the invoice.
        m.Monto = enMonedaCompania(clase->signo < 0 ? -monto : monto, a.value(6).toString(), a.value(7));
        filas.push_back(m);
    }
    // Invoices come newest first, each followed by what was applied to it in date order. An
    // invoice of 5 May and its payment of 20 May both stand above an invoice of 1 May, as the
    // payment sorts by its invoice's date.
    std::stable_sort(filas.begin(), filas.end(), [](const Movimiento &a, const Movimiento &b) {
        if (a.FechaOrden != b.FechaOrden) return a.FechaOrden > b.FechaOrden;
        // Keeps two invoices of the same day from mixing their rows. This compares text, so
        // "Factura 10" comes before "Factura 9".
        if (a.Aplicado != b.Aplicado) return a.Aplicado < b.Aplicado;
        if (a.Fecha != b.Fecha) return a.Fecha < b.Fecha;
        return a.Id < b.Id;
    });
    return filas;
}

} // namespace velmar
