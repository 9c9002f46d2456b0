/*
 * Keeps a listing's header row in step with its detail rows, and reads, checks and exports those
 * rows. The same four-part key selects the rows in each query and identifies the header. Both
 * recalcularListado and archivoListado work out the count and total from the detail and store them
 * through guardarResumen inside their transaction. The validation takes rows already read, with
 * values under the table's own spelling of the column names, which is how filasListado returns
 * them.
 */
#include "ListadoFiscal.h"

#include <QSet>
#include <QSqlRecord>

namespace velmar {

namespace {

// The placeholders must match the names that clave binds. The columns carry no alias, so this
// serves queries on the detail table alone; filasListado, which may join another table, spells out
// its own condition.
const QString donde = QStringLiteral(" WHERE IdCompania = :pCompania AND Codigo_Informacion = :pCodigo AND "
                                     "Rnc_Cedula_Empresa = :pRnc AND Periodo = :pPeriodo");

// The code is bound as text and the period as a number, so "200703" travels as 200703. A period
// that is not a number becomes 0 in toInt and would select by period 0.
db::Parametros clave(const ClaveListado &k) {
    return {{"pCompania", k.IdCompania},
            {"pCodigo", QString::number(k.codigo)},
            {"pRnc", k.rnc},
            {"pPeriodo", k.periodo.toInt()}};
}

// Writes the summary into the header, creating it when missing (an upsert).
void guardarResumen(db::Conexion &c, const ClaveListado &k, const ResumenListado &r) {
    // The summary's values join those of the key, as the insert needs all six. The itbis sum is
    // not stored.
    db::Parametros v = clave(k);
    v.push_back({"pRegistros", r.registros});
    v.push_back({"pTotal", r.monto});
    // The conflict clause needs a unique index over exactly these four key columns. On a conflict
    // just the count and the total change, so other columns of an existing header keep their
    // values.
    c.modificar(QStringLiteral("INSERT INTO ncf_Remisiones (IdCompania, Codigo_Informacion, Rnc_Cedula_Empresa, "
                               "Periodo, Cantidad_Registros, Total_Monto_Facturado) VALUES (:pCompania, :pCodigo, "
                               ":pRnc, :pPeriodo, :pRegistros, :pTotal) ON CONFLICT (IdCompania, "
                               "Codigo_Informacion, Rnc_Cedula_Empresa, Periodo) DO UPDATE SET Cantidad_Registros = "
                               "excluded.Cantidad_Registros, Total_Monto_Facturado = excluded.Total_Monto_Facturado"),
                v);
}

} // namespace

ResumenListado recalcularListado(db::Conexion &c, const ClaveListado &k) {
    const db::Parametros p = clave(k);
    db::Transaccion t(c);
    ResumenListado r;
    // An aggregate without grouping gives one row even when the listing is empty: the count is
    // then 0 and both sums arrive as null variants. The header is written in that case too, with
    // zero records.
    if (const auto f = c.primeraFila(QStringLiteral("SELECT COUNT(*), SUM(Monto_Facturado), SUM(Itbis_Facturado) FROM "
                                                    "ncf_RemisionesDetalle") +
                                         donde,
                                     p)) {
        r.registros = f->value(0).toLongLong();
        r.monto = Dinero::desdeVariant(f->value(1));
        r.itbis = Dinero::desdeVariant(f->value(2));
    }
    guardarResumen(c, k, r);
    t.confirmar();
    return r;
}

QList<QVariantHash> filasListado(db::Conexion &c, const ClaveListado &k, const QStringList &columnas) {
    // PostgreSQL names the columns in lower case; the rows are looked up as the table writes them.
    static const QStringList nombres{"IdRegistro",
                                     "Rnc_Cedula_Contacto",
                                     "Tipo_Identificacion_Contacto",
                                     "Tipo_Bienes_Servicios_Comprados",
                                     "Tipo_Anulacion",
                                     "Numero_Comprobante_Fiscal",
                                     "Numero_Comprobante_Modificado",
                                     "Fecha_Comprobante",
                                     "Fecha_Pago",
                                     "Itbis_Facturado",
                                     "Itbis_Retenido",
                                     "Monto_Facturado",
                                     "Razon_Social",
                                     "Fecha_Factura",
                                     "Fecha_Retencion_ISR",
                                     "ISR_Retenido",
                                     "IdSucursalLink",
                                     "IdDocumentoLink",
                                     "IdTransaccionLink",
                                     "Numero",
                                     "IdContacto",
                                     "ContactoNombre",
                                     "DocumentoNC",
                                     "DocumentoNombre",
                                     "Referencia"};
    // Column names go into the SQL text, so just those in the list above pass, spelled exactly as
    // there; others are dropped. Referencia is dropped here as well, since it belongs to the
    // joined table and comes when `columnas` is empty. A caller that does name columns must
    // include at least one that passes, because the statement cuts the last comma from this list.
    QString lista;
    for (const QString &n : columnas)
        if (nombres.contains(n) && n != QLatin1String("Referencia")) lista += QStringLiteral("D.") + n + u',';
    QList<QVariantHash> filas;
    QStringList nombreDe; // by position, found once
    // The payables document is joined only when its Referencia is asked for.
    c.recorrer(QStringLiteral("SELECT ") +
                   (columnas.isEmpty() ? QStringLiteral("D.*, Cxp.Referencia FROM ncf_RemisionesDetalle D LEFT "
                                                        "OUTER JOIN CxpTransacciones Cxp ON D.IdCompania = "
                                                        "Cxp.IdCompania AND D.IdSucursalLink = Cxp.IdSucursal AND "
                                                        "D.IdDocumentoLink = Cxp.IdDocumento AND "
                                                        "D.IdTransaccionLink = Cxp.IdCxpTransaccion")
                                       : lista.chopped(1) + QStringLiteral(" FROM ncf_RemisionesDetalle D")) +
                   QStringLiteral(" WHERE D.IdCompania = :pCompania AND D.Codigo_Informacion = :pCodigo AND "
                                  "D.Rnc_Cedula_Empresa = :pRnc AND D.Periodo = :pPeriodo ORDER BY D.IdRegistro"),
               clave(k), [&filas, &nombreDe](const QSqlQuery &q) {
                   // The names are settled on the first row and reused by position, which spares a
                   // search per value on the following ones. An empty result leaves them unset.
                   if (nombreDe.isEmpty()) {
                       const QSqlRecord r = q.record();
                       for (int i = 0; i < r.count(); ++i) {
                           // A name such as "idregistro" becomes "IdRegistro". A column that is
                           // not in the list keeps the name the driver gave it.
                           QString n = r.fieldName(i);
                           for (const QString &x : nombres)
                               if (x.compare(n, Qt::CaseInsensitive) == 0) n = x;
                           nombreDe << n;
                       }
                   }
                   QVariantHash f;
                   f.reserve(nombreDe.size());
                   for (int i = 0; i < nombreDe.size(); ++i)
                       f.insert(nombreDe[i], q.value(i));
                   filas << f;
               });
    return filas;
}

QString validarFilasListado(int codigo, const QList<QVariantHash> &filas, bool *ok) {
    // Every field the file writes, checked as the file checks it: a listing that passes is always
    // written, one that fails is never. Each failing field is named once, in this order.
    static const std::pair<const char *, const char *> lineas[] = {
        {"Rnc_Cedula_Contacto", "-  Rnc-Cédula"},
        {"Tipo_Identificacion_Contacto", "-  Tipo de Identificación"},
        {"Tipo_Bienes_Servicios_Comprados", "-  Tipo de Bienes y Servicios Comprados"},
        {"Numero_Comprobante_Fiscal", "-  No.Comprobante Fiscal  [Formato = A##################]"},
        {"Fecha_Comprobante", "-  Fecha de Comprobante  [Formato = YYYYMMDD]"},
        {"Monto_Facturado", "-  Monto"},
        {"Tipo_Anulacion", "-  Tipo de Anulación"},
        {"Razon_Social", "-  Razón Social"},
        {"Fecha_Factura", "-  Fecha de Factura  [Formato = YYYYMMDD]"},
        {"Numero_Comprobante_Modificado", "-  No.Comprobante Modificado  [Formato = A################## o vacío]"},
        {"Fecha_Pago", "-  Fecha de Pago  [Formato = YYYYMMDD o 0]"},
        {"Itbis_Facturado", "-  ITBIS Facturado"},
        {"Itbis_Retenido", "-  ITBIS Retenido"},
        {"Fecha_Retencion_ISR", "-  Fecha de Retención ISR  [Formato = YYYYMMDD o 0]"},
        {"ISR_Retenido", "-  ISR Retenido"}};
    // A set of column names: once a column has failed, its later values are not checked again, so
    // a thousand bad dates cost one check and give one line.
    QSet<QString> fallan;
    const QList<CampoFiscal> &campos = camposFiscales(codigo);
    for (const QVariantHash &f : filas)
        for (const CampoFiscal &c : campos) {
            // A column missing from the row gives a null value, which is judged as an empty field.
            // Rows read with chosen columns must therefore include the fields of this listing.
            const QString columna = QString::fromLatin1(c.columna);
            if (!fallan.contains(columna) && !motivoFiscal(c, f.value(columna)).isEmpty()) fallan.insert(columna);
        }
    // The message follows the order of the table above, not the order in which failures were
    // found. A field added to camposFiscales needs a line there too, or its failure would leave
    // the text empty and count as success.
    QString texto;
    for (const auto &[columna, linea] : lineas)
        if (fallan.contains(QString::fromLatin1(columna))) texto += QString::fromUtf8(linea) + QStringLiteral("\r\n");
    // The flag is optional. A listing without rows has nothing that can fail and gets the success
    // text.
    if (ok) *ok = texto.isEmpty();
    if (texto.isEmpty())
        return QStringLiteral("VALIDACION EXITOSA, Haga click en Generar Archivo para crear su archivo.");
    return QStringLiteral("Se detectaron errores en los siguientes campos: \r\n\r\n") + texto;
}

ArchivoFiscal archivoListado(db::Conexion &c, const ClaveListado &k) {
    // One reading, by position, gives the records and the summary the header carries; the summary
    // is written back in the same transaction, so file and header agree.
    const QList<CampoFiscal> &campos = camposFiscales(k.codigo);
    // The columns are selected in the order of the listing's fields, because the writer takes its
    // values by position.
    QStringList lista;
    for (const CampoFiscal &cf : campos)
        lista << QString::fromLatin1(cf.columna);
    // The amount the header sums: the record's own column, or one more.
    qsizetype monto = lista.indexOf(QStringLiteral("Monto_Facturado"));
    // Code 608 has three fields and no amount, so the amount is read as a fourth value at index 3.
    // The writer goes through the listing's own fields and does not look at it.
    if (monto < 0) {
        monto = lista.size();
        lista << QStringLiteral("Monto_Facturado");
    }
    const int columnas = int(lista.size());
    EscritorFiscal escritor(k.codigo);
    ResumenListado r;
    db::Transaccion t(c);
    c.recorrer(QStringLiteral("SELECT ") + lista.join(u',') + QStringLiteral(" FROM ncf_RemisionesDetalle") + donde +
                   QStringLiteral(" ORDER BY IdRegistro"),
               clave(k), [&](const QSqlQuery &q) {
                   // The longest listing, 606, reads 10 values. A listing that needed more than 12
                   // would require a larger array.
                   QVariant valores[12];
                   for (int i = 0; i < columnas; ++i)
                       valores[i] = q.value(i);
                   // A refused row does not stop the reading: the writer remembers the first error
                   // while the count and the total go on, so the summary stored below covers the
                   // whole listing even when no file results.
                   escritor.agregar(valores);
                   ++r.registros;
                   r.monto += Dinero::desdeVariant(valores[monto]);
               });
    guardarResumen(c, k, r);
    t.confirmar();
    // The file is put together after the commit, from what the writer holds in memory. A refusal
    // at this point comes back as the error of the result and leaves the stored summary in place.
    return escritor.terminar({k.codigo, k.rnc, k.periodo, r.registros, r.monto});
}

} // namespace velmar
