/*
 * Balances a cash box's shift: what the receipts recorded against what was counted, by currency
 * and payment form. filasVacias lays out the summary rows, CargarConteo fills their counted side
 * from TurnosDetalle, and calcular adds the recorded side from the rows that recibos returns.
 * calcular therefore needs the count in place first, and totals are taken after it. cerrarTurno
 * closes the shift and stores the count; conteoServidor groups the stored count and the receipts
 * in a single statement instead.
 */
#include "CuadreDeCaja.h"
#include "PagoDeMostrador.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

namespace {

// Three entries that are not payment forms but sit in the same FormaDePago column as the real
// ones. The texts are compared with stored rows, and conteoServidor repeats 'Inicial' inside its
// SQL, so a change must reach both.
const QString Inicial = QStringLiteral("Inicial");
const QString Retiro = QStringLiteral("Retiro");
const QString Vale = QStringLiteral("Vale");

// The whole result read at once, so the connection is free again before the report is laid out.
// `columnas` first columns are kept (all with -1); the rest only help `ajustar`.
FilasEnMemoria leer(QSqlQuery &q, const std::function<void(QVariantList &)> &ajustar = {}, int columnas = -1) {
    QStringList campos;
    const QSqlRecord r = q.record();
    for (int i = 0; i < r.count(); ++i)
        campos << r.fieldName(i);
    // Only the headings are cut here; each row stays whole until it has been adjusted.
    if (columnas >= 0) campos = campos.mid(0, columnas);
    FilasEnMemoria filas(campos);
    while (q.next()) {
        QVariantList fila;
        fila.reserve(r.count());
        for (int i = 0; i < r.count(); ++i)
            fila << q.value(i);
        // The adjustment must come before the cut, because it reads the helper columns that the
        // cut removes.
        if (ajustar) ajustar(fila);
        if (columnas >= 0) fila.resize(columnas);
        filas.agregar(std::move(fila));
    }
    return filas;
}

// Rounding is done on the exact amount, and the change to double comes last, for display and for
// the data sources.
QVariant dinero(Dinero d) { return d.redondear(2).aDouble(); }

// The receipts of a box and shift (and day): customer receipts, and credit notes paid back in a
// cash form (FP, the return's form). `columnas` goes after SELECT; the amount and debit are
// finished by the caller. The shift and the two document types are the same for every row, so
// they are read apart.
// `sufijo` tells the parameters apart when the text is used twice in one statement.
QString desdeRecibos(const QString &columnas, bool conFecha, const QString &sufijo = {}) {
    // The left joins keep a customer receipt that has no linked sale. A credit note without a
    // linked return has no form, fails the EsEfectivo test and drops out. The suffix goes only
    // into the four key parameters: with "2", :pCaja becomes :pCaja2, while the dates keep their
    // plain names.
    return QStringLiteral("SELECT ") + columnas +
           QStringLiteral(
               " FROM CxcTransacciones Cxc "
               "INNER JOIN Clientes C ON C.IdCompania = Cxc.IdCompania AND C.IdCliente = Cxc.IdCliente "
               "LEFT JOIN Transacciones T ON T.IdCompania = Cxc.IdCompania AND T.IdSucursal = Cxc.IdSucursalLink "
               "AND T.IdDocumento = Cxc.IdDocumentoLink AND T.IdTransaccion = Cxc.IdTransaccionLink "
               "LEFT JOIN FormasDePago FP ON FP.FormaDePago = T.FormaDePago "
               "WHERE Cxc.IdCompania = :pCompania%1 AND Cxc.IdSucursal = :pSucursal%1 AND Cxc.IdCaja = :pCaja%1 AND "
               "Cxc.Turno = :pTurno%1 AND (Cxc.IdDocumento = 6 OR (Cxc.IdDocumento = 8 AND FP.EsEfectivo = 1))")
               .arg(sufijo) +
           (conFecha ? QStringLiteral(" AND Cxc.Fecha >= :pDesde AND Cxc.Fecha < :pHasta") : QString());
}

// The form a row of `desdeRecibos` counts under: a refund under the cash form it was paid back in.
const QString FormaDelRecibo =
    QStringLiteral("CASE WHEN Cxc.IdDocumento = 8 THEN T.FormaDePago ELSE Cxc.FormaDePago END");

// The discounts of a receipt's application lines.
const QString Descuentos =
    QStringLiteral("(SELECT SUM(X.Descuento) FROM CxcTransaccionesDetalle X WHERE X.IdCompania = Cxc.IdCompania "
                   "AND X.IdSucursal = Cxc.IdSucursal AND X.IdCxcTransaccion = Cxc.IdCxcTransaccion)");

// A half-open day: for 5 March the limits are 5 March and 6 March, so a receipt at 23:59 counts
// and one at midnight of the 6th does not. The parameters are added only with a date, just as the
// SQL names them only then.
void conFecha(db::Parametros &p, std::optional<QDate> fecha) {
    if (!fecha) return;
    p.push_back({"pDesde", *fecha});
    p.push_back({"pHasta", fecha->addDays(1)});
}

} // namespace

// Returns a fresh list each time, so callers can append their own parameters to it.
db::Parametros CuadreDeCaja::claves(const QString &idCaja, int turno) const {
    return {{"pCompania", sesion_.IdCompania}, {"pSucursal", sesion_.IdSucursal}, {"pCaja", idCaja}, {"pTurno", turno}};
}

// One row for every currency and form, even those without movement, so that a count can be entered
// for each. With 2 currencies and 4 payment forms there are 2 x (3 + 4) = 14 rows, each currency
// starting with Inicial, Retiro and Vale.
std::vector<FilaCuadre> CuadreDeCaja::filasVacias() {
    QStringList formas;
    QSqlQuery f = cx_.ejecutar(QStringLiteral("SELECT FormaDePago FROM FormasDePago ORDER BY Orden, FormaDePago"));
    while (f.next())
        formas << f.value(0).toString();
    std::vector<FilaCuadre> filas;
    QSqlQuery m = cx_.ejecutar(QStringLiteral("SELECT IdMoneda FROM Monedas WHERE IdCompania = :pCompania ORDER BY "
                                              "IdMoneda"),
                               {{"pCompania", sesion_.IdCompania}});
    while (m.next()) {
        const QString moneda = m.value(0).toString();
        for (const QString &forma : QStringList{Inicial, Retiro, Vale} + formas)
            filas.push_back({moneda, forma, {}, {}, {}});
    }
    return filas;
}

// A row without a stored value keeps what it had: zero after limpiar, otherwise the amount already
// in it. limpiar empties every row, even when soloInicial then refills just the opening cash.
// Closing a shift uses true and false, which refreshes the opening cash and leaves the typed
// counts alone.
void CuadreDeCaja::CargarConteo(std::vector<FilaCuadre> &filas, const QString &idCaja, int turno, bool soloInicial,
                                bool limpiar) {
    if (limpiar)
        for (FilaCuadre &f : filas)
            f.EnCaja = {};
    // One read of the shift's rows instead of one look-up per summary row.
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT IdMoneda, FormaDePago, Valor FROM TurnosDetalle WHERE "
                                              "IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdCaja = "
                                              ":pCaja AND Turno = :pTurno"),
                               claves(idCaja, turno));
    // The line break between currency and form keeps keys apart that would otherwise join into the
    // same text, as "AB" with "C" and "A" with "BC" would. calcular builds its keys the same way.
    QHash<QString, Dinero> guardados;
    while (q.next())
        guardados.insert(q.value(0).toString() + u'\n' + q.value(1).toString(), Dinero::desdeVariant(q.value(2)));
    for (FilaCuadre &f : filas) {
        if (soloInicial && f.FormaDePago != Inicial) continue;
        const auto i = guardados.constFind(f.IdMoneda + u'\n' + f.FormaDePago);
        if (i != guardados.constEnd()) f.EnCaja = *i;
    }
}

// The detail behind the balance, one row per receipt or cash refund. The shift and document names
// are read once and written into each row afterwards; the NULL columns in the SELECT hold their
// places.
FilasEnMemoria CuadreDeCaja::recibos(const QString &idCaja, int turno, std::optional<QDate> fecha) {
    db::Parametros p = claves(idCaja, turno);
    conFecha(p, fecha);
    // The five columns are in the order of the first five of the report's rows, which are copied
    // by index; keep both lists aligned. If the shift is not found, those five stay null.
    const auto tu = cx_.primeraFila(QStringLiteral("SELECT Status, AbiertoPor, AbiertoEn, CerradoPor, CerradoEn FROM "
                                                   "Turnos WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal "
                                                   "AND IdCaja = :pCaja AND Turno = :pTurno"),
                                    claves(idCaja, turno));
    QHash<int, std::pair<QVariant, QVariant>> documentos;
    QSqlQuery d = cx_.ejecutar(QStringLiteral("SELECT IdDocumento, DocumentoNombre, DocumentoNC FROM Documentos WHERE "
                                              "IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdDocumento "
                                              "IN (6, 8)"),
                               {{"pCompania", sesion_.IdCompania}, {"pSucursal", sesion_.IdSucursal}});
    while (d.next())
        documentos.insert(d.value(0).toInt(), {d.value(1), d.value(2)});
    QSqlQuery q = cx_.ejecutar(
        desdeRecibos(QStringLiteral("NULL AS TurnoStatus, NULL AS TurnoAbiertoPor, NULL AS TurnoAbiertoEn, NULL AS "
                                    "TurnoCerradoPor, NULL AS TurnoCerradoEn, Cxc.Turno, Cxc.IdMoneda, "
                                    "Cxc.IdDocumento, NULL AS DocumentoNombre, NULL AS DocumentoNC, "
                                    "Cxc.Fecha, Cxc.Numero, Cxc.SecDeCaja, Cxc.RefDeCaja, ") +
                         FormaDelRecibo +
                         QStringLiteral(" AS FormaDePago, Cxc.Banco, Cxc.Monto, "
                                        "Cxc.PagoDinamico AS Debito, Cxc.IdCliente, COALESCE(T.ContactoNombre, "
                                        "C.ClienteNombre) AS ContactoNombre, Cxc.Status, ") +
                         Descuentos + QStringLiteral(" AS Descuento, T.TotalGeneral"),
                     fecha.has_value()) +
            QStringLiteral(" ORDER BY Cxc.Turno, Cxc.Fecha, Cxc.IdMoneda, Cxc.IdDocumento"),
        p);
    // Amounts in exact arithmetic: a credit note counts against the box, discounts are not cash.
    constexpr int documento = 7, monto = 16, debito = 17, descuento = 21, total = 22;
    return leer(
        q,
        [&](QVariantList &f) {
            for (int i = 0; i < 5; ++i)
                f[i] = tu ? tu->value(i) : QVariant();
            const auto nombre = documentos.value(f[documento].toInt());
            f[8] = nombre.first;
            f[9] = nombre.second;
            const bool nota = f[documento].toInt() == 8;
            const Dinero bruto = Dinero::desdeVariant(f[monto]);
            // The discount is subtracted after the sign is set: a receipt of 1000 with 50 of
            // discount gives 950, and a credit note of 300 without discount gives -300.
            f[monto] = dinero((nota ? -bruto : bruto) - Dinero::desdeVariant(f[descuento]));
            Dinero d;
            // The debit is what was paid beyond the linked sale's total: 1000 received for a sale
            // of 800 gives 200, negated for a credit note. It stays zero when PagoDinamico is not
            // 1 or there is no linked total.
            if (f[debito].toInt() == 1 && !f[total].isNull()) d = bruto - Dinero::desdeVariant(f[total]);
            f[debito] = dinero(nota ? -d : d);
        },
        descuento);
}

// The sales, and the returns of type 8, that the shift's receipts point to. EXISTS lists a sale
// once even if several receipts paid it; a join would repeat it and inflate its totals.
FilasEnMemoria CuadreDeCaja::ventas(const QString &idCaja, int turno, std::optional<QDate> fecha) {
    db::Parametros p = claves(idCaja, turno);
    conFecha(p, fecha);
    QString sql = QStringLiteral(
        "SELECT CASE WHEN T.IdDocumento = 8 THEN 'DEVOLUCIONES' ELSE 'VENTAS' END AS Tipo, T.IdCompania, "
        "T.IdSucursal, T.IdDocumento, T.Fecha, T.IdMoneda, T.Numero, T.strNumero, T.IdContacto AS IdCliente, "
        "T.ContactoNombre AS ClienteNombre, T.IdTermino, T.Referencia, T.TotalGeneral - T.TotalImpuesto AS "
        "TotalFacturado, T.TotalDescuento, T.PctImpuesto, T.Factor, T.TotalImpuesto, T.TotalGeneral, T.Tasa, "
        "T.TasaL, T.Status, T.NCF, T.TipoCF FROM Transacciones T WHERE T.IdDocumento IN (4, 27, 8) AND EXISTS "
        "(SELECT 1 FROM CxcTransacciones Cxc WHERE Cxc.IdCompania = :pCompania AND Cxc.IdSucursal = :pSucursal "
        "AND Cxc.IdCaja = :pCaja AND Cxc.Turno = :pTurno AND T.IdCompania = Cxc.IdCompania AND T.IdSucursal = "
        "Cxc.IdSucursalLink AND T.IdDocumento = Cxc.IdDocumentoLink AND T.IdTransaccion = Cxc.IdTransaccionLink");
    // The day applies to the receipt, not to the sale, so an older sale paid that day is included.
    // The condition has to be added before the parenthesis that closes EXISTS.
    if (fecha) sql += QStringLiteral(" AND Cxc.Fecha >= :pDesde AND Cxc.Fecha < :pHasta");
    sql += u')';
    if (!fecha) sql += QStringLiteral(" ORDER BY T.Turno, Tipo, T.IdMoneda");
    QSqlQuery q = cx_.ejecutar(sql, p);
    return leer(q);
}

FilasEnMemoria CuadreDeCaja::conteoServidor(const QString &idCaja, int turno) {
    db::Parametros p = claves(idCaja, turno);
    // The statement uses the shift's keys in both halves of the union, so the second half gets its
    // own copies: pCompania2, pSucursal2, pCaja2 and pTurno2.
    for (const db::Parametro &x : claves(idCaja, turno))
        p.push_back({x.nombre + u'2', x.valor});
    // The opening cash is both counted and recorded under the cash form the counter payment
    // proposes; "Efectivo" only where no form is cash.
    p.push_back({"pEfectivo", efectivoPropuesto(formasDePagoOfrecidas(cx_)).value_or(QStringLiteral("Efectivo"))});
    // The first half brings the stored count, the second the receipts with 0 as counted. UNION ALL
    // matters: a plain UNION would merge two receipts of the same form and amount into one.
    // COALESCE is needed because the sum of discounts is NULL for a receipt without application
    // lines, which would turn its whole amount into NULL. Groups whose two sums are both zero are
    // dropped.
    const QString sql =
        QStringLiteral(
            "SELECT IdCompania, IdSucursal, IdCaja, Turno, IdMoneda, FormaDePago, SUM(Registrado) AS Registrado, "
            "SUM(EnCaja) AS EnCaja, SUM(EnCaja) - SUM(Registrado) AS Diferencia FROM ("
            "SELECT IdCompania, IdSucursal, IdCaja, Turno, IdMoneda, CASE WHEN FormaDePago = 'Inicial' THEN "
            ":pEfectivo ELSE FormaDePago END AS FormaDePago, CASE WHEN FormaDePago = 'Inicial' THEN Valor ELSE 0 END "
            "AS Registrado, Valor AS EnCaja FROM TurnosDetalle WHERE IdCompania = :pCompania AND IdSucursal = "
            ":pSucursal AND IdCaja = :pCaja AND Turno = :pTurno UNION ALL ") +
        desdeRecibos(
            QStringLiteral("Cxc.IdCompania, Cxc.IdSucursal, Cxc.IdCaja, Cxc.Turno, Cxc.IdMoneda, ") + FormaDelRecibo +
                QStringLiteral(", CASE WHEN Cxc.IdDocumento = 8 THEN -Cxc.Monto ELSE Cxc.Monto END - COALESCE(") +
                Descuentos + QStringLiteral(", 0), 0"),
            false, QStringLiteral("2")) +
        QStringLiteral(") X GROUP BY IdCompania, IdSucursal, IdCaja, Turno, IdMoneda, FormaDePago HAVING "
                       "SUM(Registrado) <> 0 OR SUM(EnCaja) <> 0 ORDER BY IdMoneda, FormaDePago");
    QSqlQuery q = cx_.ejecutar(sql, p);
    return leer(q, [](QVariantList &f) {
        // Columns 6 to 8 are Registrado, EnCaja and Diferencia, rounded once after the server has
        // summed them.
        for (int i = 6; i <= 8; ++i)
            f[i] = dinero(Dinero::desdeVariant(f[i]));
    });
}

// Expects EnCaja already filled and a source with the columns IdMoneda, FormaDePago and Monto,
// whose amounts are net of discounts and negative for refunds, as recibos leaves them. It walks
// the source from its first row to its end.
void CuadreDeCaja::calcular(std::vector<FilaCuadre> &filas, FuenteDatos &recibos) {
    const int moneda = recibos.indice(QStringLiteral("IdMoneda")),
              forma = recibos.indice(QStringLiteral("FormaDePago")), monto = recibos.indice(QStringLiteral("Monto"));
    // The source gives doubles; each is rounded back to cents as an exact amount before adding, so
    // binary fractions do not pile up over a long shift.
    QHash<QString, Dinero> sumas;
    for (bool hay = recibos.primero(); hay; hay = recibos.siguiente())
        sumas[recibos.valor(moneda).toString() + u'\n' + recibos.valor(forma).toString()] +=
            Dinero::desdeDouble(recibos.valor(monto).toDouble()).redondear(2);
    for (FilaCuadre &f : filas) {
        // The opening cash was there before any receipt, so it counts against the box, while
        // withdrawals and vouchers count for it. With 500 of opening cash, 1000 of cash receipts,
        // 1300 counted and 200 withdrawn, the differences are -500, 300 and 200, which add up to
        // 0.
        if (f.FormaDePago == Inicial) {
            f.Diferencia = -f.EnCaja;
            continue;
        }
        f.Registrado = sumas.value(f.IdMoneda + u'\n' + f.FormaDePago);
        f.Diferencia = (f.FormaDePago == Retiro || f.FormaDePago == Vale) ? f.EnCaja : f.EnCaja - f.Registrado;
    }
}

// Adds one currency only, since amounts in different currencies cannot be summed without a rate.
// Above zero there is more in the box than recorded, below zero there is less.
Dinero CuadreDeCaja::totalDiferencia(const std::vector<FilaCuadre> &filas, const QString &idMoneda) {
    Dinero total;
    for (const FilaCuadre &f : filas)
        if (f.IdMoneda == idMoneda) total += f.Diferencia;
    return total;
}

FilasEnMemoria CuadreDeCaja::comoDatos(const std::vector<FilaCuadre> &filas) {
    // IdCaja is filled with a null that still has the string type, so the column exists for
    // whoever reads the data by name.
    FilasEnMemoria datos({QStringLiteral("IdMoneda"), QStringLiteral("FormaDePago"), QStringLiteral("Registrado"),
                          QStringLiteral("EnCaja"), QStringLiteral("Diferencia"), QStringLiteral("IdCaja")});
    for (const FilaCuadre &f : filas)
        datos.agregar({f.IdMoneda, f.FormaDePago, dinero(f.Registrado), dinero(f.EnCaja), dinero(f.Diferencia),
                       QVariant(QMetaType::fromType<QString>())});
    return datos;
}

// The status change and the count are written in one transaction that ends at confirmar(). On
// return, filas holds the stored opening cash, which may differ from what the caller passed.
void CuadreDeCaja::cerrarTurno(std::vector<FilaCuadre> &filas, const QString &idCaja, int turno) {
    db::Transaccion t(cx_);
    // The conditional update goes first: a second workstation closing the same shift waits for
    // this one and then finds it no longer open.
    db::Parametros p = claves(idCaja, turno);
    p.push_back({"pUsuario", sesion_.Usuario});
    const int cerrados =
        cx_.modificar(QStringLiteral("UPDATE Turnos SET Status = 'Cerrado', CerradoPor = :pUsuario, CerradoEn = ") +
                          cx_.dialecto().ahora() +
                          QStringLiteral(" WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdCaja = "
                                         ":pCaja AND Turno = :pTurno AND Status = 'Abierto'"),
                      p);
    // Zero rows changed means the shift does not exist or is not open; the exception leaves before
    // any count is written.
    if (cerrados != 1) throw CierreRechazado{QStringLiteral("El turno %1 ya no está abierto.").arg(turno)};
    // The stored opening cash replaces the one in memory, so the loop below cannot overwrite it
    // with an outdated figure.
    CargarConteo(filas, idCaja, turno, true, false);
    for (const FilaCuadre &f : filas) {
        // One list serves both statements, which use the same seven parameters: the four keys plus
        // currency, form and value.
        db::Parametros v = claves(idCaja, turno);
        v.push_back({"pMoneda", f.IdMoneda});
        v.push_back({"pForma", f.FormaDePago});
        v.push_back({"pValor", f.EnCaja.redondear(2)});
        // Some rows, such as the opening cash, may already exist, so an update is tried first and
        // the insert runs only when it matched nothing. Rows at zero are stored too.
        if (cx_.modificar(QStringLiteral("UPDATE TurnosDetalle SET Valor = :pValor WHERE IdCompania = :pCompania AND "
                                         "IdSucursal = :pSucursal AND IdCaja = :pCaja AND Turno = :pTurno AND "
                                         "IdMoneda = :pMoneda AND FormaDePago = :pForma"),
                          v) == 0)
            cx_.ejecutar(QStringLiteral("INSERT INTO TurnosDetalle (IdCompania, IdSucursal, IdCaja, Turno, IdMoneda, "
                                        "FormaDePago, Valor) VALUES (:pCompania, :pSucursal, :pCaja, :pTurno, "
                                        ":pMoneda, :pForma, :pValor)"),
                         v);
    }
    t.confirmar();
}

// A shift belongs to the day it was opened: one opened on the 5th at 22:00 and closed on the 6th
// is listed under the 5th. The highest shift number comes first.
std::vector<TurnoDeCaja> CuadreDeCaja::turnos(const QString &idCaja, const QDate &fecha) {
    QSqlQuery q = cx_.ejecutar(QStringLiteral("SELECT Turno, Status, AbiertoPor, AbiertoEn, CerradoPor, CerradoEn FROM "
                                              "Turnos WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal AND "
                                              "IdCaja = :pCaja AND AbiertoEn >= :pDesde AND AbiertoEn < :pHasta "
                                              "ORDER BY Turno DESC"),
                               {{"pCompania", sesion_.IdCompania},
                                {"pSucursal", sesion_.IdSucursal},
                                {"pCaja", idCaja},
                                {"pDesde", fecha},
                                {"pHasta", fecha.addDays(1)}});
    std::vector<TurnoDeCaja> r;
    // The values are not taken in column order: both users come first and then both times, so
    // CerradoPor (4) goes ahead of AbiertoEn (3). A shift still open has no closing time, which
    // arrives as an invalid QDateTime.
    while (q.next())
        r.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(4).toString(),
                     q.value(3).toDateTime(), q.value(5).toDateTime()});
    return r;
}

// MAX over no rows is NULL, so a box that never had a shift gives an invalid date; check isValid()
// before using it.
QDate CuadreDeCaja::ultimaApertura(const QString &idCaja) {
    return cx_
        .valor(QStringLiteral("SELECT MAX(AbiertoEn) FROM Turnos WHERE IdCompania = :pCompania AND IdSucursal = "
                              ":pSucursal AND IdCaja = :pCaja"),
               {{"pCompania", sesion_.IdCompania}, {"pSucursal", sesion_.IdSucursal}, {"pCaja", idCaja}})
        .toDateTime()
        .date();
}

} // namespace velmar
