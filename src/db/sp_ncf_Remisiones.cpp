/*
 * Fills a tax listing by composing SQL text: each source table becomes a Fuente whose members are
 * SQL expressions, and the database computes and inserts the rows itself with INSERT ... SELECT.
 * The code and period first become a date range, then the list of sources. Each source is checked
 * for missing rates before the transaction opens, and only then are the header and the detail rows
 * written. The check and the insert share the FROM and WHERE built by desde, so both see the same
 * documents. The expressions depend on its aliases D and K and on the named parameters collected
 * in sp_ncf_Remisiones.
 */
#include "sp_ncf_Remisiones.h"
#include "Antiguedad.h"

namespace velmar::db {

namespace {

ErrorBaseDatos rechazoDeRemision(const QString &texto) {
    return ErrorBaseDatos(ErrorBaseDatos::Clase::Otro, texto, texto);
}

// Gives a date as a whole number, so 5 March 2024 becomes 20240305, with the function each engine
// offers. QString::arg replaces only numbered marks, so the %Y%m%d of the SQLite form passes
// through untouched.
QString fechaEntera(const Conexion &c, const QString &e) {
    return c.motor() == Motor::SQLite ? QStringLiteral("CAST(strftime('%Y%m%d', %1) AS INTEGER)").arg(e)
                                      : QStringLiteral("CAST(TO_CHAR(%1, 'YYYYMMDD') AS INTEGER)").arg(e);
}

// The identification of a contact table alias `k`: its RNC without dashes, else its identity card;
// type 2 (identity card) when the RNC has 11 digits or is missing.
QString rncContacto(const QString &k) {
    // '1-01-12345-6' comes out as '101123456'. A document whose contact row is missing has K all
    // NULL, and the COALESCE calls turn that into an empty text instead of NULL.
    return QStringLiteral("REPLACE(CASE WHEN COALESCE(%1.RNC, '') <> '' THEN %1.RNC ELSE COALESCE(%1.Identificacion, "
                          "'') END, '-', '')")
        .arg(k);
}
QString tipoContacto(const QString &k) {
    // Dashes are removed before counting, so '001-1234567-8' has 11 digits and gives '2', while a
    // 9-digit RNC gives '1'. A contact with neither identification also gets '2'.
    return QStringLiteral("CASE WHEN COALESCE(%1.RNC, '') = '' OR LENGTH(REPLACE(%1.RNC, '-', '')) = 11 THEN '2' "
                          "ELSE '1' END")
        .arg(k);
}

// The values select() produces are matched to these columns by position alone, so a column added,
// removed or moved here needs the same change there.
const QString columnasDeRemision = QStringLiteral(
    "INSERT INTO ncf_RemisionesDetalle (IdCompania, Codigo_Informacion, Rnc_Cedula_Empresa, Periodo, "
    "Rnc_Cedula_Contacto, Tipo_Identificacion_Contacto, Tipo_Bienes_Servicios_Comprados, Tipo_Anulacion, "
    "Numero_Comprobante_Fiscal, Numero_Comprobante_Modificado, Fecha_Comprobante, Fecha_Pago, Itbis_Facturado, "
    "Itbis_Retenido, Monto_Facturado, Razon_Social, Fecha_Factura, Fecha_Retencion_ISR, ISR_Retenido, "
    "IdSucursalLink, IdDocumentoLink, IdTransaccionLink, Numero, IdContacto, ContactoNombre, DocumentoNC, "
    "DocumentoNombre) ");

// One source of rows: its table, its id column, its contact join and the values of each column.
struct Fuente {
    // These are names spliced into the SQL, not bound values. contacto is the column in the
    // document table D, and idContacto is the column of the contact table K it is joined to.
    QString tabla, id, contacto, tablaContacto, idContacto, nombreContacto;
    // documentos is a parenthesised list placed after IN. condicion follows a final AND, so it may
    // not be empty, and further AND terms can come after it, so an OR in it would need its own
    // parentheses.
    QString documentos, condicion; // type list and extra condition
    bool sinComprobante = false;   // payments abroad carry no receipt number or date
    // SQL expressions over D and K. One left empty makes select() write a default: an empty text,
    // NULL for a date, 0 for an amount. A listing therefore sets only what it reports.
    QString rnc, tipo, tipoCG, tipoA, fechaPago, itbis, retenido, monto, razon, fechaFactura, fechaISR, isr;
};

// Fills only what depends on the table; the listing's expressions are added later. All six
// arguments have the same type, so the compiler will not notice two of them swapped.
Fuente fuente(const char *tabla, const char *id, const char *contacto, const char *tablaContacto,
              const char *idContacto, const char *nombreContacto) {
    Fuente f;
    f.tabla = QString::fromLatin1(tabla);
    f.id = QString::fromLatin1(id);
    f.contacto = QString::fromLatin1(contacto);
    f.tablaContacto = QString::fromLatin1(tablaContacto);
    f.idContacto = QString::fromLatin1(idContacto);
    f.nombreContacto = QString::fromLatin1(nombreContacto);
    return f;
}

// The documents of a source the listing takes: FROM and WHERE, with D, K, S and Doc.
QString desde(const Fuente &f) {
    // The inner join keeps only branches that issue receipts under this RNC, so several branches
    // sharing it go into one listing. The left joins keep a document whose contact or type is
    // missing. The open upper bound takes in the whole last day, even when D.Fecha carries a time.
    return QStringLiteral(" FROM %1 D JOIN Sucursales S ON S.IdCompania = D.IdCompania AND S.IdSucursal = "
                          "D.IdSucursal LEFT JOIN %2 K ON K.IdCompania = D.IdCompania AND K.%3 = D.%4 LEFT JOIN "
                          "Documentos Doc ON Doc.IdCompania = D.IdCompania AND Doc.IdSucursal = D.IdSucursal AND "
                          "Doc.IdDocumento = D.IdDocumento WHERE D.IdCompania = :pCompania AND REPLACE(S.RNC, '-', '') "
                          "= :pRnc AND S.EmiteNCF = 1 AND D.IdDocumento IN %5 AND D.Fecha >= :pDesde AND D.Fecha < "
                          ":pHasta AND ")
               .arg(f.tabla, f.tablaContacto, f.idContacto, f.contacto, f.documentos) +
           f.condicion;
}

QString select(const Conexion &c, const Fuente &f, const QString &convertir) {
    // Puts the amount into the %1 of convertir and rounds the result to 2 decimals on each row, so
    // the header's total is a sum of rounded amounts.
    auto conv = [&](const QString &e) { return c.dialecto().redondear(convertir.arg(e), 2); };
    auto o = [](const QString &v, const QString &defecto) { return v.isEmpty() ? defecto : v; };
    const QString fecha = fechaEntera(c, QStringLiteral("D.Fecha"));
    // The order of the pieces is the column order of columnasDeRemision. The final arg applies
    // only to the last literal, since a member call binds before +, so the expressions joined
    // earlier are not scanned for its marks.
    return QStringLiteral(
               "SELECT CAST(:pCompania AS INTEGER), CAST(:pCodigo AS VARCHAR(3)), CAST(:pRnc AS VARCHAR(11)), "
               "CAST(:pPeriodo AS INTEGER), ") +
           o(f.rnc, QStringLiteral("''")) + QStringLiteral(", ") + o(f.tipo, QStringLiteral("''")) +
           QStringLiteral(", ") + o(f.tipoCG, QStringLiteral("''")) + QStringLiteral(", ") +
           o(f.tipoA, QStringLiteral("''")) +
           (f.sinComprobante ? QStringLiteral(", '', '', NULL, ")
                             : QStringLiteral(", COALESCE(D.NCF, ''), '', ") + fecha + QStringLiteral(", ")) +
           o(f.fechaPago, QStringLiteral("NULL")) + QStringLiteral(", ") +
           (f.itbis.isEmpty() ? QStringLiteral("0") : conv(f.itbis)) + QStringLiteral(", ") +
           (f.retenido.isEmpty() ? QStringLiteral("0") : conv(f.retenido)) + QStringLiteral(", ") +
           (f.monto.isEmpty() ? QStringLiteral("0") : conv(f.monto)) + QStringLiteral(", ") +
           o(f.razon, QStringLiteral("''")) + QStringLiteral(", ") + o(f.fechaFactura, QStringLiteral("NULL")) +
           QStringLiteral(", ") + o(f.fechaISR, QStringLiteral("NULL")) + QStringLiteral(", ") +
           (f.isr.isEmpty() ? QStringLiteral("0") : conv(f.isr)) +
           QStringLiteral(", D.IdSucursal, D.IdDocumento, D.%1, D.Numero, D.%2, COALESCE(K.%3, ''), Doc.DocumentoNC, "
                          "Doc.DocumentoNombre")
               .arg(f.id, f.contacto, f.nombreContacto) +
           desde(f);
}

// A document of the listing in another currency than the company's stored without a rate: its
// amounts cannot be put in the company's currency, and taking them as they are would list dollars
// as pesos. The listing is refused naming it.
void rechazarSinTasa(Conexion &c, const Fuente &f, const Parametros &todos, const QString &moneda) {
    // The voids' listing carries no amount to convert.
    if (f.itbis.isEmpty() && f.retenido.isEmpty() && f.monto.isEmpty() && f.isr.isEmpty()) return;
    // A copy, because pMoneda is used only by this query.
    Parametros p = todos;
    p.push_back({"pMoneda", moneda});
    const auto r =
        c.primeraFila(c.dialecto().limite(QStringLiteral("SELECT D.IdMoneda, Doc.DocumentoNC, D.Numero") + desde(f) +
                                              QStringLiteral(" AND COALESCE(D.IdMoneda, '') NOT IN ('', :pMoneda) AND "
                                                             "COALESCE(D.Tasa, 0) = 0 ORDER BY D.Fecha, D.Numero"),
                                          1),
                      p);
    // A document with no currency counts as being in the company's own. Of the rest without a
    // rate, the query takes the earliest by date and number, so one document is named at a time.
    if (!r) return;
    const QString clase = r->value(1).toString().trimmed();
    const QString documento = (clase.isEmpty() ? QString() : clase + u' ') + r->value(2).toString();
    rechazarMonedaSinTasa(r->value(0).toString().trimmed(), documento);
}

} // namespace

RangoDePeriodo rangoDePeriodo(int Codigo_Informacion, int Periodo) {
    if (Codigo_Informacion == 606 || Codigo_Informacion == 609) {
        // A month such as 13 in 202413 gives an invalid QDate, which the next line turns into an
        // empty range. 202412 gives 1 December 2024 to 1 January 2025, the second date excluded.
        const QDate d(Periodo / 100, Periodo % 100, 1);
        if (Periodo < 100001 || Periodo > 999912 || !d.isValid()) return {};
        return {d, d.addMonths(1)};
    }
    if (Codigo_Informacion == 607 || Codigo_Informacion == 608) {
        if (Periodo < 1000 || Periodo > 9999) return {};
        return {QDate(Periodo, 1, 1), QDate(Periodo + 1, 1, 1)};
    }
    // Any other code gets a range without dates, which valido() reports as false.
    return {};
}

void sp_ncf_Remisiones(Conexion &c, int IdCompania, const QString &Rnc_Cedula_Empresa, int Codigo_Informacion,
                       int Periodo) {
    const RangoDePeriodo rango = rangoDePeriodo(Codigo_Informacion, Periodo);
    if (!rango.valido())
        throw rechazoDeRemision(
            QStringLiteral("El período %1 no corresponde al listado %2.").arg(Periodo).arg(Codigo_Informacion));
    // Dashes are dropped to match the comparison in desde, and so that both ways of typing an RNC
    // reach the same stored key.
    const QString rnc = QString(Rnc_Cedula_Empresa).remove(u'-');
    const QString codigo = QString::number(Codigo_Informacion);
    const Parametros clave{{"pCompania", IdCompania}, {"pCodigo", codigo}, {"pRnc", rnc}, {"pPeriodo", Periodo}};
    Parametros todos = clave;
    todos.push_back({"pDesde", rango.desde});
    todos.push_back({"pHasta", rango.hasta});
    const QString donde = QStringLiteral(" WHERE IdCompania = :pCompania AND Codigo_Informacion = :pCodigo AND "
                                         "Rnc_Cedula_Empresa = :pRnc AND Periodo = :pPeriodo");

    const auto empresa = c.primeraFila(
        QStringLiteral("SELECT IdMoneda, OrdenDeCompraEnCxc FROM Companias WHERE IdCompania = :pCompania"),
        {{"pCompania", IdCompania}});
    // Without a company row the currency is empty, so any document that names a currency but has
    // no rate is refused.
    const QString moneda = empresa ? empresa->value(0).toString().trimmed() : QString();
    const bool ordenEnCxc = empresa && empresa->value(1).toInt() == 1;
    // The company's own currency at 1 when it stores no rate; another currency without one is refused
    // before anything is written (rechazarSinTasa).
    const QString tasa = QStringLiteral("(CASE WHEN COALESCE(D.Tasa, 0) = 0 THEN 1 ELSE D.Tasa END)");
    // With a rate of 0.02, an amount of 100 becomes 5000 when the company's currency is RD and 2
    // otherwise. The parentheses around %1 keep a subtraction whole before the rate is applied.
    const QString convertir =
        moneda == QLatin1String("RD") ? QStringLiteral("(%1) / ") + tasa : QStringLiteral("(%1) * ") + tasa;

    // A NULL status counts as live; compared directly with 'N' it would give NULL and the row
    // would be lost.
    const QString vigente = QStringLiteral("COALESCE(D.Status, '') <> 'N'");
    // A missing supplier or type counts as not international. Without the COALESCE, the NOT used
    // for 606 would give NULL and drop those documents. It needs K to be Suplidores.
    const QString internacional = QStringLiteral("UPPER(COALESCE(K.IdSuplidorTipo, '')) = 'INTERNACIONAL'");
    const QString fecha = fechaEntera(c, QStringLiteral("D.Fecha"));
    const QString impuesto = QStringLiteral("COALESCE(D.TotalImpuesto, 0)");

    Fuente cxp =
        fuente("CxpTransacciones", "IdCxpTransaccion", "IdSuplidor", "Suplidores", "IdSuplidor", "SuplidorNombre");
    Fuente cxc = fuente("CxcTransacciones", "IdCxcTransaccion", "IdCliente", "Clientes", "IdCliente", "ClienteNombre");
    Fuente recibo =
        fuente("Transacciones", "IdTransaccion", "IdContacto", "Suplidores", "IdSuplidor", "SuplidorNombre");
    Fuente factura = fuente("Transacciones", "IdTransaccion", "IdContacto", "Clientes", "IdCliente", "ClienteNombre");

    // The list holds copies, so a source must be complete before it is added.
    QList<Fuente> fuentes;
    switch (Codigo_Informacion) {
    case 606:
        for (Fuente *f : {&cxp, &recibo}) {
            f->rnc = rncContacto(QStringLiteral("K"));
            f->tipo = tipoContacto(QStringLiteral("K"));
            f->tipoCG = QStringLiteral("COALESCE(D.TipoCG, '')");
            f->itbis = impuesto;
            // A tax of 180 with 30 percent withheld gives 54, before conversion and rounding.
            f->retenido = impuesto + QStringLiteral(" * COALESCE(D.PctRetencionImpuesto, 0) / 100");
            f->condicion = vigente + QStringLiteral(" AND NOT ") + internacional;
        }
        cxp.documentos = QStringLiteral("(11, 31)");
        cxp.fechaPago = fecha;
        cxp.monto = QStringLiteral("COALESCE(D.Monto, 0) - ") + impuesto;
        recibo.documentos = QStringLiteral("(9)");
        // Written as 0 on purpose: an expression left empty would be stored as NULL.
        recibo.fechaPago = QStringLiteral("0");
        recibo.monto = QStringLiteral("COALESCE(D.TotalGeneral, 0) - ") + impuesto;
        fuentes << cxp;
        // With OrdenDeCompraEnCxc at 1, the purchases come from CxpTransacciones alone.
        if (!ordenEnCxc) fuentes << recibo;
        break;
    case 607:
        for (Fuente *f : {&cxc, &factura}) {
            f->rnc = rncContacto(QStringLiteral("K"));
            f->tipo = tipoContacto(QStringLiteral("K"));
            f->itbis = impuesto;
            f->condicion = vigente;
        }
        cxc.documentos = QStringLiteral("(7, 8)");
        cxc.monto = QStringLiteral("COALESCE(D.Monto, 0) - ") + impuesto;
        factura.documentos = QStringLiteral("(4, 27)");
        factura.monto = QStringLiteral("COALESCE(D.TotalGeneral, 0) - ") + impuesto;
        fuentes << cxc << factura;
        break;
    case 608:
        for (Fuente *f : {&cxc, &factura}) {
            f->tipoA = QStringLiteral("COALESCE(D.TipoA, '')");
            // The opposite of vigente: only void documents. The amounts stay empty, so the rows
            // carry 0 and rechazarSinTasa has nothing to check.
            f->condicion = QStringLiteral("D.Status = 'N'");
        }
        cxc.documentos = QStringLiteral("(26, 7, 8)");
        factura.documentos = QStringLiteral("(4, 27)");
        fuentes << cxc << factura;
        break;
    case 609:
        cxp.documentos = QStringLiteral("(9, 11, 31)");
        cxp.condicion = vigente + QStringLiteral(" AND ") + internacional;
        cxp.sinComprobante = true;
        cxp.razon = QStringLiteral("SUBSTR(COALESCE(K.SuplidorNombre, ''), 1, 30)");
        cxp.tipoCG = QStringLiteral("COALESCE(D.TipoCG, '')");
        cxp.fechaFactura = fecha;
        // The date is given only when there is tax; a document with none gets 0.
        cxp.fechaISR = QStringLiteral("CASE WHEN ") + impuesto + QStringLiteral(" > 0 THEN ") + fecha +
                       QStringLiteral(" ELSE 0 END");
        cxp.isr = impuesto;
        cxp.monto = QStringLiteral("COALESCE(D.Monto, 0) - ") + impuesto;
        fuentes << cxp;
        break;
    }
    // Checking every source before the transaction means a refusal leaves the listing's earlier
    // rows as they were.
    for (const Fuente &f : fuentes)
        rechazarSinTasa(c, f, todos, moneda);

    Transaccion t(c);
    // The header first: its row lock makes a second rebuild of the key wait for this one.
    c.modificar(QStringLiteral("INSERT INTO ncf_Remisiones (IdCompania, Codigo_Informacion, Rnc_Cedula_Empresa, "
                               "Periodo, Cantidad_Registros, Total_Monto_Facturado) VALUES (:pCompania, :pCodigo, "
                               ":pRnc, :pPeriodo, 0, 0) ON CONFLICT (IdCompania, Codigo_Informacion, "
                               "Rnc_Cedula_Empresa, Periodo) DO UPDATE SET Cantidad_Registros = 0"),
                clave);
    c.modificar(QStringLiteral("DELETE FROM ncf_RemisionesDetalle") + donde, clave);
    // In date order, so the rows keep the same order on every backend and run. The key's rows were
    // deleted above, so the rows inserted are its count.
    qint64 registros = 0;
    // Date order holds within a source; the sources themselves follow one another in the order of
    // fuentes.
    for (const Fuente &f : fuentes)
        registros += c.modificar(
            columnasDeRemision + select(c, f, convertir) + QStringLiteral(" ORDER BY D.Fecha, D.Numero"), todos);

    // The header carries the count and, except for voids, the total; no rows, no header.
    if (registros == 0) {
        // Removes the header inserted above, or the one an earlier rebuild left.
        c.modificar(QStringLiteral("DELETE FROM ncf_Remisiones") + donde, clave);
    } else {
        Parametros cuenta = clave;
        cuenta.push_back({"pRegistros", registros});
        // donde serves twice here: inside the subquery its column names refer to the detail table,
        // and at the end to the header.
        c.modificar(QStringLiteral("UPDATE ncf_Remisiones SET Cantidad_Registros = :pRegistros, "
                                   "Total_Monto_Facturado = ") +
                        (Codigo_Informacion == 608
                             ? QStringLiteral("0")
                             : QStringLiteral("COALESCE((SELECT SUM(Monto_Facturado) FROM ncf_RemisionesDetalle") +
                                   donde + QStringLiteral("), 0)")) +
                        donde,
                    cuenta);
    }
    t.confirmar();
}

} // namespace velmar::db
