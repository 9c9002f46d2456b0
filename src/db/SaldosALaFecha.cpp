/*
 * Builds the SQL and bound values for a branch's open balances at the end of a day, without
 * running anything. The public functions pick a ledger description, cxc or cxp, and pass it to
 * alCorte for the detailed aging rows or to saldosAlCorte for the bare balances. Both check the
 * date first and then share documentosAlCorte, so detail and total follow one balance rule. Ledger
 * names and type lists go into the SQL as text, while branch, dates and account prefix are bound.
 */
#include "SaldosALaFecha.h"

#include "Antiguedad.h"
#include "Dialecto.h"

namespace velmar::db {

namespace {

// What differs between the two ledgers.
struct Libro {
    QString tabla, detalle, id, cuenta, nombre, vista, etiqueta;
    QString candidatos;   // document types listed
    QString aplicaciones; // types whose later applications are added back
    QString restan;       // of those, the ones added back negative
    QString negados;      // types shown negative
    QString tipo;         // CASE of the short name
};

// The values fill Libro by position and are all text, so a swapped pair would still compile. Type
// 7 is in restan but not in negados: the note itself counts as owed, while its later application
// had raised another document and must come off again.
const Libro &cxc() {
    static const Libro l{QStringLiteral("CxcTransacciones"),
                         QStringLiteral("CxcTransaccionesDetalle"),
                         QStringLiteral("IdCxcTransaccion"),
                         QStringLiteral("IdCliente"),
                         QStringLiteral("ClienteNombre"),
                         QStringLiteral("VW_Clientes"),
                         QStringLiteral("Cliente"),
                         QStringLiteral("4, 6, 66, 7, 8, 26, 27"),
                         QStringLiteral("6, 66, 7, 8"),
                         QStringLiteral("7"),
                         QStringLiteral("6, 66, 8"),
                         QStringLiteral("CASE WHEN H.IdDocumento IN (6, 66) THEN 'Pago' WHEN H.IdDocumento = 7 THEN "
                                        "'N.D.' WHEN H.IdDocumento = 8 THEN 'N.C.' ELSE 'Factura' END")};
    return l;
}

// Here 13 plays the part 7 has in cxc, and 10 and 14 are the negative types. A type the CASE does
// not name, such as 9 or 31, shows as 'Factura'.
const Libro &cxp() {
    static const Libro l{QStringLiteral("CxpTransacciones"),
                         QStringLiteral("CxpTransaccionesDetalle"),
                         QStringLiteral("IdCxpTransaccion"),
                         QStringLiteral("IdSuplidor"),
                         QStringLiteral("SuplidorNombre"),
                         QStringLiteral("VW_Suplidores"),
                         QStringLiteral("Suplidor"),
                         QStringLiteral("9, 11, 10, 13, 14, 31"),
                         QStringLiteral("10, 13, 14"),
                         QStringLiteral("13"),
                         QStringLiteral("10, 14"),
                         QStringLiteral("CASE WHEN H.IdDocumento = 10 THEN 'Pago' WHEN H.IdDocumento = 13 THEN 'N.D.' "
                                        "WHEN H.IdDocumento = 14 THEN 'N.Su.' ELSE 'Factura' END")};
    return l;
}

// 29/2/2024 passes and 29/2/2023 throws, with the day, month and year in the message as they were
// given.
QDate corteValido(int Ano, int Mes, int Dia) {
    const QDate corte(Ano, Mes, Dia);
    if (!corte.isValid()) {
        const QString texto = QStringLiteral("La fecha de corte %1/%2/%3 no existe.").arg(Dia).arg(Mes).arg(Ano);
        throw ErrorBaseDatos(ErrorBaseDatos::Clase::Otro, texto, texto);
    }
    return corte;
}

// The documents of the branch dated on or before the day with their signed balance at that day;
// `columnas` are the further columns of H (and the computed ones) the caller shows.
QString documentosAlCorte(const Libro &l, const QString &columnas) {
    // The applications after the day, by the document they settled: one grouped pass, each with what
    // it took off the row in the row's currency (stored with it; an older one at its two stored rates).
    const QString enFila = QStringLiteral(
        "COALESCE(A.SaldoFila + A.DescuentoFila, CASE WHEN A.IdMoneda IS NULL OR A.IdMoneda = P.IdMoneda OR "
        "A.Tasa IS NULL OR COALESCE(P.Tasa, 0) = 0 THEN A.Aplicado ELSE A.Aplicado / P.Tasa * A.Tasa END)");
    // Devuelto undoes what later documents did to a row. An invoice of 1000 with 400 paid after
    // the day has TotalPagado 400 and Devuelto 400, so 1000 - 400 + 400 gives 1000 again; a later
    // debit note of 50 comes back as -50. Grouping by linked branch and id leaves one row per
    // settled document, so the join below cannot repeat a document.
    const QString devuelto =
        QStringLiteral("SELECT A.IdSucursalLink, A.%1Link AS IdLink, SUM(CASE WHEN P.IdDocumento IN (%2) THEN -1 "
                       "ELSE 1 END * %6) AS Devuelto FROM %3 A JOIN %4 P ON P.IdCompania = A.IdCompania AND "
                       "P.IdSucursal = A.IdSucursal AND P.%1 = A.%1 WHERE A.IdCompania = :IdCompania AND "
                       "P.IdSucursal = :IdSucursal AND P.IdDocumento IN (%5) AND P.Fecha >= :Siguiente GROUP BY "
                       "A.IdSucursalLink, A.%1Link")
            .arg(l.id, l.restan, l.detalle, l.tabla, l.aplicaciones, enFila);
    // Devuelto is null for a document with no later application, and a single null term would make
    // the whole balance null.
    const QString saldo = QStringLiteral("(COALESCE(H.Monto, 0) + COALESCE(H.TotalDebito, 0)) - "
                                         "(COALESCE(H.TotalPagado, 0) + COALESCE(H.TotalCredito, 0)) + "
                                         "COALESCE(R.Devuelto, 0)");
    // `columnas` must be empty or end with a comma, since the CASE follows it directly. The sign
    // covers the whole balance, so a type 8 receivable with 300 open shows -300. The date test
    // uses the same :Siguiente as the subquery, which puts each dated document on one side of the
    // cut-off only.
    return QStringLiteral("SELECT H.IdCompania, H.IdMoneda, %1CASE WHEN H.IdDocumento IN (%2) THEN -1 ELSE 1 END * "
                          "(%3) AS Balance FROM %4 H LEFT JOIN (%5) R ON R.IdSucursalLink = H.IdSucursal AND "
                          "R.IdLink = H.%6 WHERE H.IdCompania = :IdCompania AND H.IdSucursal = :IdSucursal AND "
                          "H.IdDocumento IN (%7) AND H.Fecha < :Siguiente")
        .arg(columnas, l.negados, saldo, l.tabla, devuelto, l.id, l.candidatos);
}

ConsultaDeLibro alCorte(const Libro &l, Motor motor, int IdCompania, int IdSucursal, int Ano, int Mes, int Dia,
                        const QString &cuenta) {
    const QDate corte = corteValido(Ano, Mes, Dia);
    const Dialecto &d = dialecto(motor);
    const QString corteSql = motor == Motor::SQLite ? QStringLiteral(":Corte") : QStringLiteral("CAST(:Corte AS DATE)");
    const QString dias = d.diasEntre(QStringLiteral("H.FechaVencimiento"), corteSql);
    // Dias never goes below 0: a null due date or a negative count gives 0.
    const QString q = documentosAlCorte(
        l, QStringLiteral("H.IdSucursal, H.%1, H.%2, H.IdDocumento, H.Numero, H.Fecha, H.FechaVencimiento, "
                          "H.Referencia, %3 AS Tipo, CASE WHEN H.FechaVencimiento IS NULL OR %4 < 0 THEN 0 ELSE %4 "
                          "END AS Dias, ")
               .arg(l.id, l.cuenta, l.tipo, dias));
    ConsultaDeLibro r;
    // One arg call fills all the marks, so a % inside an inserted text is not taken for another
    // mark. Settled documents drop out through Balance <> 0. Currency leads the order because
    // balances in different currencies cannot be added together.
    r.sql = QStringLiteral("SELECT S.CompaniaNombre, S.SucursalNombre, S.DireccionComercial, S.ComunicacionComercial, "
                           "S.Logo, Q.IdCompania, Q.IdSucursal, Q.%1, Q.%2, C.%3, C.Comunicacion, C.%3 || ' ' || "
                           "C.%2 || ', ' || COALESCE(C.Comunicacion, '') AS %4, Q.Tipo, Q.IdDocumento, D.DocumentoNC, "
                           "Q.Numero, Q.IdMoneda, Q.Fecha, Q.FechaVencimiento, Q.Dias, %5, Q.Referencia, Q.Balance "
                           "FROM (%6) Q JOIN %7 C ON C.IdCompania = Q.IdCompania AND C.%2 = Q.%2 JOIN Documentos D ON "
                           "D.IdCompania = Q.IdCompania AND D.IdSucursal = Q.IdSucursal AND D.IdDocumento = "
                           "Q.IdDocumento JOIN VW_Sucursales S ON S.IdCompania = Q.IdCompania AND S.IdSucursal = "
                           "Q.IdSucursal WHERE Q.Balance <> 0 AND %8 ORDER BY Q.IdMoneda, Q.%2")
                .arg(l.id, l.cuenta, l.nombre, l.etiqueta,
                     tramosDeAntiguedad(QStringLiteral("Q.Dias"), QStringLiteral("Q.Balance")), q, l.vista,
                     d.comienzaCon(QStringLiteral("C.") + l.cuenta, QStringLiteral(":Cuenta")));
    // Siguiente is the day after: for a cut-off of 31 January it is 1 February, and Fecha < 1
    // February keeps documents of any hour of the 31st.
    r.valores = {{"IdCompania", IdCompania},
                 {"IdSucursal", IdSucursal},
                 {"Corte", corte},
                 {"Siguiente", corte.addDays(1)},
                 {"Cuenta", patronPrefijo(cuenta.trimmed())}};
    return r;
}

// Only what a total needs: no names, no aging. A ledger row always has its account and branch (the
// table's keys) and its type's numbering row, and rows of balance zero add nothing, so the sum is
// the routine's to the cent.
ConsultaDeLibro saldosAlCorte(const Libro &l, int IdCompania, int IdSucursal, const QDate &dia) {
    // A null QDate gives 0 for year, month and day, which corteValido refuses like any other
    // impossible day.
    const QDate corte = corteValido(dia.year(), dia.month(), dia.day());
    // Corte is not bound because only the Dias column of alCorte uses it. The rows are still one
    // per document; the caller does the adding, by IdMoneda.
    return {documentosAlCorte(l, QString()),
            {{"IdCompania", IdCompania}, {"IdSucursal", IdSucursal}, {"Siguiente", corte.addDays(1)}}};
}

} // namespace

ConsultaDeLibro saldosPorCobrarALaFecha(int IdCompania, int IdSucursal, const QDate &dia) {
    return saldosAlCorte(cxc(), IdCompania, IdSucursal, dia);
}

ConsultaDeLibro saldosPorPagarALaFecha(int IdCompania, int IdSucursal, const QDate &dia) {
    return saldosAlCorte(cxp(), IdCompania, IdSucursal, dia);
}

ConsultaDeLibro spCuentasPorCobrarALaFecha(Motor motor, int IdCompania, int IdSucursal, int Ano, int Mes, int Dia,
                                           const QString &IdCliente) {
    return alCorte(cxc(), motor, IdCompania, IdSucursal, Ano, Mes, Dia, IdCliente);
}

ConsultaDeLibro spCuentasPorPagarALaFecha(Motor motor, int IdCompania, int IdSucursal, int Ano, int Mes, int Dia,
                                          const QString &IdSuplidor) {
    return alCorte(cxp(), motor, IdCompania, IdSucursal, Ano, Mes, Dia, IdSuplidor);
}

} // namespace velmar::db
