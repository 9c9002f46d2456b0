/*
 * Keeps the document being edited as rows of the work tables, under an internal id of its own, so
 * that editing does not touch the saved rows. Both nuevoDocumento and cargarDocumento start with
 * abrir, which drops the previous work rows and takes a fresh id; one then inserts an empty
 * header, the other copies header, lines and serials from the saved tables. The line methods work
 * on the id left in idTrabajo_, so one of those two must run before them. idGuardado_ is set only
 * once a saved document has been copied.
 */
#include "FilasDeTrabajo.h"
#include "CopiaDeFilas.h"
#include "Diccionario.h"
#include "Numeracion.h"
#include "ServicioDinero.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

namespace {
// Children first, so that a reference between the work tables never blocks the clearing.
constexpr const char *tablasDeTrabajo[] = {"MovimientosSerialesTemp", "TransaccionesDetalleTemp", "TransaccionesTemp"};

// Session values that are not set are stored as NULL and not as an empty code.
QVariant textoONulo(const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); }
} // namespace

int FilasDeTrabajo::abrir() {
    // Clears before idTrabajo_ is overwritten: afterwards the previous id is no longer known here
    // and its rows could not be found.
    borrar();
    idGuardado_.reset();
    // Taken and committed at once: a cancelled document leaves its id unused.
    idTrabajo_ = Numeracion(cx_, sesion_).proximoId(db::IdInterno::IdTransaccion);
    return idTrabajo_;
}

void FilasDeTrabajo::borrar(int idTransaccion) {
    // Zero means no work document, so there is nothing to clear and no transaction is opened.
    if (idTransaccion == 0) return;
    // One transaction for all the tables, so that no header is left without its lines or the
    // reverse.
    db::Transaccion t(cx_);
    for (const char *tabla : tablasDeTrabajo)
        cx_.modificar(QStringLiteral("DELETE FROM %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdTransaccion = :t")
                          .arg(QLatin1String(tabla)),
                      {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", idTransaccion}});
    t.confirmar();
}

int FilasDeTrabajo::nuevoDocumento(int idDocumento, const QDateTime &fecha) {
    const int id = abrir();
    Numeracion numeracion(cx_, sesion_);
    const int numero = numeracion.proximoNumero(idDocumento, false);
    // The rate of the same currency the header receives below; a NULL rate reads as 0.
    const double tasa =
        cx_.valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = :c AND IdMoneda = :m"),
                  {{"c", sesion_.IdCompania}, {"m", sesion_.IdSMoneda}})
            .toDouble();
    // The user's own salesperson wins over the branch's.
    const QString vendedor = sesion_.UsuarioVendedor.isEmpty() ? sesion_.IdVendedor : sesion_.UsuarioVendedor;
    // Only the header is written; lines arrive later through guardarLinea. Insured amounts and
    // totals start at 0 instead of NULL. ModificadoEn is not among the columns, in line with
    // EstadoDeDocumento::marcaDeTrabajo, which takes a header never stamped as one not copied from
    // a saved document.
    cx_.ejecutar(
        QStringLiteral(
            "INSERT INTO TransaccionesTemp (IdCompania, IdSucursal, IdDocumento, IdTransaccion, IdCaja, Fecha, "
            "Numero, strNumero, IdMoneda, Tasa, TasaL, pctImpuesto, IdAsegurador, pctAsegurado, "
            "TotalAsegurado, IdTermino, IdVendedor, MontoAPagar, TotalGeneral) VALUES (:c, :s, :d, :t, "
            ":caja, :fecha, :numero, :strNumero, :moneda, :tasa, :tasaL, :pct, '', 0, 0, :termino, "
            ":vendedor, 0, 0)"),
        {{"c", sesion_.IdCompania},
         {"s", sesion_.IdSucursal},
         {"d", idDocumento},
         {"t", id},
         {"caja", textoONulo(sesion_.IdCaja)},
         {"fecha", fecha},
         {"numero", numero},
         {"strNumero", numeracion.aplicarMascarilla(idDocumento, numero)},
         {"moneda", textoONulo(sesion_.IdSMoneda)},
         {"tasa", tasa},
         {"tasaL", ServicioDinero::factorDeTasa(tasa, sesion_.IdCMoneda)},
         {"pct", QVariant::fromValue(sesion_.pctImpuestoDeVenta)},
         {"termino", textoONulo(sesion_.IdTerminoDeVenta)},
         {"vendedor", textoONulo(vendedor)}});
    return id;
}

int FilasDeTrabajo::cargarDocumento(int idDocumento, int idTransaccion) {
    // Runs before the copying transaction, so the previous work rows are gone even if the load
    // then finds nothing or fails.
    const int id = abrir();
    const db::Parametros p{{"c", sesion_.IdCompania},
                           {"s", sesion_.IdSucursal},
                           {"d", idDocumento},
                           {"guardado", idTransaccion},
                           {"trabajo", id}};
    // Each copy puts its own source table in front, which makes T the saved row that the replaced
    // columns below refer to. :guardado selects the rows to read, :trabajo is the id they are
    // written under.
    const QString delDocumento = QStringLiteral(" T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = "
                                                ":d AND T.IdTransaccion = :guardado");
    const db::Columna *total =
        db::Diccionario::sistema().tabla(QStringLiteral("TransaccionesDetalleTemp"))->columna(QStringLiteral("Total"));

    db::Transaccion t(cx_);
    // The saved customer is also the one the save compares against.
    const int encabezados =
        cx_.modificar(db::copiaDeFilas(QStringLiteral("TransaccionesTemp"), QStringLiteral("Transacciones"),
                                       {{"IdTransaccion", ":trabajo"}, {"IdContactoAnt", "T.IdContacto"}},
                                       QStringLiteral("Transacciones") + delDocumento),
                      p);
    // No such saved document: it leaves without confirming, and the id returned has no rows.
    // idGuardado_ stays unset, which is how this case differs from a successful load.
    if (encabezados == 0) return id;
    // Three columns of the work line are worked out instead of copied: the currency comes from the
    // saved header, ConInventario from the product as it is now (NULL if the product is gone), and
    // Total from the line's amounts, rounded to the scale the dictionary gives that column. With
    // Cantidad 3, Valor 10.50, Descuento 1.50 and Impuesto 5.40, Total is 31.50 - 1.50 + 5.40 =
    // 35.40. NULL amounts count as 0.
    cx_.modificar(
        db::copiaDeFilas(
            QStringLiteral("TransaccionesDetalleTemp"), QStringLiteral("TransaccionesDetalle"),
            {{"IdTransaccion", ":trabajo"},
             {"IdMoneda", "(SELECT H.IdMoneda FROM Transacciones H WHERE H.IdCompania = T.IdCompania AND "
                          "H.IdSucursal = T.IdSucursal AND H.IdDocumento = T.IdDocumento AND H.IdTransaccion = "
                          "T.IdTransaccion)"},
             {"ConInventario", "(SELECT P.ConInventario FROM Productos P WHERE P.IdCompania = T.IdCompania AND "
                               "P.IdProducto = T.IdProducto)"},
             {"Total", cx_.dialecto().redondear(QStringLiteral("COALESCE(T.Cantidad, 0) * COALESCE(T.Valor, 0) - "
                                                               "COALESCE(T.Descuento, 0) + COALESCE(T.Impuesto, 0)"),
                                                total->escala)}},
            QStringLiteral("TransaccionesDetalle") + delDocumento),
        p);
    cx_.modificar(db::copiaDeFilas(QStringLiteral("MovimientosSerialesTemp"), QStringLiteral("MovimientosSeriales"),
                                   {{"IdTransaccion", ":trabajo"}},
                                   QStringLiteral("MovimientosSeriales") + delDocumento),
                  p);
    t.confirmar();
    // Set after the commit, so a copy that fails halfway does not leave the work rows tied to a
    // saved document.
    idGuardado_ = idTransaccion;
    return id;
}

void FilasDeTrabajo::guardarLinea(int idDocumento, const QHash<QString, QVariant> &linea) {
    const db::Tabla *tabla = db::Diccionario::sistema().tabla(QStringLiteral("TransaccionesDetalleTemp"));
    // The caller must supply this number: a missing key reads as 0, and two lines without it would
    // replace each other.
    const int id = linea.value(QStringLiteral("IdTransaccionDetalle")).toInt();
    // The key columns go in first, with values taken from the session and the open document. The
    // loop below skips them, so a line read from another document cannot carry its old ids along.
    QStringList columnas{QStringLiteral("IdCompania"), QStringLiteral("IdSucursal"), QStringLiteral("IdDocumento"),
                         QStringLiteral("IdTransaccion"), QStringLiteral("IdTransaccionDetalle")};
    db::Parametros p{{"IdCompania", sesion_.IdCompania},
                     {"IdSucursal", sesion_.IdSucursal},
                     {"IdDocumento", idDocumento},
                     {"IdTransaccion", idTrabajo_},
                     {"IdTransaccionDetalle", id}};
    for (auto c = linea.cbegin(); c != linea.cend(); ++c) {
        const db::Columna *columna = tabla->columna(c.key());
        // Names the dictionary does not know are dropped without an error, so a line may carry
        // extra fields for display. The name that reaches the SQL is the dictionary's, not the
        // caller's, and keys that differ only in case are written once.
        if (!columna || columnas.contains(columna->nombre, Qt::CaseInsensitive)) continue;
        columnas << columna->nombre;
        // An empty text is no value, as the buffer's unset field.
        const bool vacio = c.value().typeId() == QMetaType::QString && c.value().toString().isEmpty();
        // Only texts are tested for emptiness: a number 0 or a false is stored as given.
        p.emplace_back(columna->nombre, vacio ? QVariant() : c.value());
    }
    // Each marker is named after its column, as in p, so values are matched by name.
    QStringList marcas;
    for (const QString &c : columnas)
        marcas << QLatin1Char(':') + c;
    // The line is replaced whole: a column absent from the new values does not keep its old one.
    // The transaction ties both steps, so the delete is not committed without the insert.
    db::Transaccion t(cx_);
    borrarLinea(id);
    cx_.modificar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (%1) VALUES (%2)")
                      .arg(columnas.join(QStringLiteral(", ")), marcas.join(QStringLiteral(", "))),
                  p);
    t.confirmar();
}

void FilasDeTrabajo::borrarLinea(int idTransaccionDetalle) {
    // Finding no such line is not an error, and guardarLinea relies on that when the line is new.
    // Rows in MovimientosSerialesTemp are left alone.
    cx_.modificar(
        QStringLiteral("DELETE FROM TransaccionesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                       "IdTransaccion = :t AND IdTransaccionDetalle = :l"),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", idTrabajo_}, {"l", idTransaccionDetalle}});
}

std::vector<QHash<QString, QVariant>> FilasDeTrabajo::lineas(const QStringList &campos) {
    std::vector<QHash<QString, QVariant>> r;
    cx_.recorrer(QStringLiteral("SELECT * FROM TransaccionesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                                "IdTransaccion = :t ORDER BY IdTransaccionDetalle"),
                 {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", idTrabajo_}},
                 [&r, &campos](const QSqlQuery &q) {
                     const QSqlRecord registro = q.record();
                     QHash<QString, QVariant> f;
                     // A field the table lacks is left out of the hash, so reading it later gives
                     // an invalid QVariant instead of an error. The lookup ignores case, but the
                     // key keeps the caller's spelling.
                     for (const QString &c : campos)
                         if (const int i = registro.indexOf(c); i >= 0) f.insert(c, registro.value(i));
                     r.push_back(std::move(f));
                 });
    return r;
}

} // namespace velmar
