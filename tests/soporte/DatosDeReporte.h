/*
 * Inserts test rows under the one company given at construction and, for documents, its one
 * branch. Catalogue rows take keys chosen by the caller, while documents draw their ids from one
 * shared counter. A Cabecera passes through cabecera(), which turns it into named parameters; each
 * document insert then adds or drops values to match its own statement and returns the new id.
 * Later calls are linked through those ids: transaccion's goes into cxc as part of the origin, and
 * cxc's goes into aplicacion. Amounts are stored as given, so the caller must keep headers, lines,
 * balances and applications consistent.
 */
#pragma once
// Rows the report tests read, written straight into a complete database: the company's
// currencies, the branch's document types, customers, salespeople, suppliers, products and their
// stock, documents with their lines, and receivables rows with the applications that settle them.
// Each insert takes only the columns the reports read.
#include "Conexion.h"
#include "Dinero.h"

#include <QDate>
#include <QDateTime>
#include <QSqlQuery>
#include <vector>

namespace velmar::pruebas {

// The parsed result is dereferenced without a check, so this is only for literals that
// Dinero::desdeTexto accepts.
inline Dinero dinero(const char *texto) { return *Dinero::desdeTexto(QString::fromLatin1(texto)); }

class DatosDeReporte {
public:
    // Only a reference to the connection is kept, so the connection must outlive this object.
    explicit DatosDeReporte(db::Conexion &cx, int compania = 1, int sucursal = 1)
        : cx_(cx), compania_(compania), sucursal_(sucursal) {}

    // One header serves four tables, and not every field reaches each of them. SubTotal is stored
    // only by cxp; TotalGeneral is dropped by cxc and cxp, which take their amount as an argument;
    // pctImpuesto is dropped by those two as well; NCF is dropped by orden; IdVendedor and
    // PctRetencionImpuesto are dropped by cxp.
    struct Cabecera {
        int IdDocumento = 4;
        // Has no usable default: a QDate left unset makes the QDateTime built from it in
        // cabecera() invalid.
        QDate Fecha;
        int Numero = 0;
        QString IdContacto; // customer or supplier
        QString IdVendedor; // may be empty
        QString IdMoneda = QStringLiteral("RD");
        Dinero pctImpuesto;
        Dinero TotalImpuesto, TotalGeneral, SubTotal;
        double TasaL = 1;
        QString Status = QStringLiteral("A");
        QString NCF, TipoCF, TipoCG, Referencia, Comentario;
        Dinero PctRetencionImpuesto;
    };
    // Nothing here is derived. A line with Cantidad 2 and Valor 100 whose Total is left out stores
    // a default Dinero as its total, not 200.
    struct Linea {
        QString IdProducto;
        Dinero Cantidad, Valor, Descuento, Impuesto, Total;
        bool ConImpuestoIncluido = false;
        bool ConImpuesto = true;
    };

    // A document kind a new database does not have, or another name for one it has.
    void documento(int IdDocumento, const QString &nombre, const QString &corto) {
        // Deleting first lets the same call add a new kind or rename an existing one; when no row
        // matches, the delete does nothing.
        cx_.ejecutar(QStringLiteral("DELETE FROM Documentos WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento "
                                    "= :d"),
                     {{"c", compania_}, {"s", sucursal_}, {"d", IdDocumento}});
        cx_.ejecutar(QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, "
                                    "DocumentoNC) VALUES (:c, :s, :d, :n, :nc)"),
                     {{"c", compania_}, {"s", sucursal_}, {"d", IdDocumento}, {"n", nombre}, {"nc", corto}});
    }
    // The document inserts do not read this rate: they write Tasa as 1 and take TasaL from the
    // Cabecera.
    void moneda(const QString &id, const QString &nombre, double tasa) {
        cx_.ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                    "(:c, :m, :n, :t)"),
                     {{"c", compania_}, {"m", id}, {"n", nombre}, {"t", tasa}});
    }
    void cliente(const QString &id, const QString &nombre, const QString &rnc = {}) {
        cx_.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, RNC) VALUES (:c, :i, "
                                    ":n, :r)"),
                     {{"c", compania_}, {"i", id}, {"n", nombre}, {"r", rnc}});
    }
    void vendedor(const QString &id, const QString &nombre) {
        cx_.ejecutar(QStringLiteral("INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (:c, :i, "
                                    ":n)"),
                     {{"c", compania_}, {"i", id}, {"n", nombre}});
    }
    void suplidor(const QString &id, const QString &nombre) {
        cx_.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo) "
                                    "VALUES (:c, :i, :n, 'LOCAL')"),
                     {{"c", compania_}, {"i", id}, {"n", nombre}});
    }
    void producto(const QString &id, const QString &nombre, const QString &almacen = {}, int existencia = 0) {
        cx_.ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, Activo) VALUES (:c, "
                                    ":i, :n, 1)"),
                     {{"c", compania_}, {"i", id}, {"n", nombre}});
        // Without a warehouse no stock row is written and existencia is ignored. With one, the
        // quantity is a fixed starting figure: transaccion inserts its lines without updating it.
        if (!almacen.isEmpty())
            cx_.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                        "Existencia) VALUES (:c, :a, :p, :e)"),
                         {{"c", compania_}, {"a", almacen}, {"p", id}, {"e", existencia}});
    }
    // A product gone from the catalogue while its lines remain (rows of an older program).
    void quitarProducto(const QString &id) {
        const db::Parametros p{{"c", compania_}, {"i", id}};
        if (cx_.motor() == db::Motor::SQLite) {
            cx_.ejecutar(QStringLiteral("PRAGMA foreign_keys = OFF"));
            cx_.ejecutar(QStringLiteral("DELETE FROM Productos WHERE IdCompania = :c AND IdProducto = :i"), p);
            // Switching enforcement back on does not recheck rows already stored, which is why the
            // orphaned lines can stay.
            cx_.ejecutar(QStringLiteral("PRAGMA foreign_keys = ON"));
            return;
        }
        // The names are collected before anything is altered, so no ALTER TABLE runs while the
        // catalogue query is still being read.
        std::vector<std::pair<QString, QString>> restricciones;
        // Finds the foreign keys that point at productos, whichever table holds them. DISTINCT is
        // needed because a key over several columns appears once per referenced column.
        cx_.recorrer(QStringLiteral(
                         "SELECT DISTINCT tc.table_name, tc.constraint_name FROM information_schema.table_constraints "
                         "tc JOIN information_schema.constraint_column_usage cu ON cu.constraint_name = "
                         "tc.constraint_name AND cu.table_schema = tc.table_schema WHERE tc.table_schema = "
                         "current_schema() AND tc.constraint_type = 'FOREIGN KEY' AND lower(cu.table_name) = "
                         "'productos'"),
                     {}, [&restricciones](const QSqlQuery &q) {
                         restricciones.emplace_back(q.value(0).toString(), q.value(1).toString());
                     });
        // Table and constraint names cannot be bound as parameters, so they are put into the text.
        // The constraints are not created again: after this call the database no longer enforces
        // those references to products.
        for (const auto &[tabla, nombre] : restricciones)
            cx_.ejecutar(QStringLiteral("ALTER TABLE %1 DROP CONSTRAINT IF EXISTS %2").arg(tabla, nombre));
        cx_.ejecutar(QStringLiteral("DELETE FROM Productos WHERE IdCompania = :c AND IdProducto = :i"), p);
    }

    // A stock document (Transacciones) with its lines; returns its IdTransaccion.
    int transaccion(const Cabecera &h, const std::vector<Linea> &lineas = {}) {
        const int id = ++ultimo_;
        // This statement names every value that cabecera() produces, so nothing is filtered out,
        // unlike in the other document inserts.
        cx_.ejecutar(
            QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, IdMoneda, "
                           "Fecha, Numero, strNumero, IdContacto, ContactoNombre, IdVendedor, Referencia, pctImpuesto, "
                           "TotalImpuesto, TotalGeneral, Status, NCF, TipoCF, TipoCG, Tasa, TasaL, Comentario, "
                           "PctRetencionImpuesto, AgregadoPor, AgregadoEn) VALUES (:c, :s, :d, :i, :m, :f, :n, :sn, "
                           ":ct, '', :v, :r, :p, :ti, :tg, :st, :ncf, :tcf, :tcg, 1, :tl, :co, :ret, 'Admin', :ae)"),
            cabecera(h, id));
        // Line numbers restart at 1 in each document, so two lines are stored as 1 and 2 under the
        // same IdTransaccion.
        int n = 0;
        for (const Linea &l : lineas)
            cx_.ejecutar(
                QStringLiteral("INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                               "IdTransaccionDetalle, IdProducto, Cantidad, Valor, Descuento, Impuesto, Total, "
                               "ConImpuestoIncluido, ConImpuesto) VALUES (:c, :s, :d, :i, :n, :p, :q, :v, :de, :im, "
                               ":t, :inc, :con)"),
                {{"c", compania_},
                 {"s", sucursal_},
                 {"d", h.IdDocumento},
                 {"i", id},
                 {"n", ++n},
                 {"p", l.IdProducto},
                 {"q", l.Cantidad},
                 {"v", l.Valor},
                 {"de", l.Descuento},
                 {"im", l.Impuesto},
                 {"t", l.Total},
                 {"inc", int(l.ConImpuestoIncluido)},
                 {"con", int(l.ConImpuesto)}});
        return id;
    }
    // A receivables row; `origen` links it to the stock document that raised it.
    int cxc(const Cabecera &h, Dinero monto, std::optional<std::pair<int, int>> origen = std::nullopt,
            Dinero pagado = {}) {
        const int id = ++ultimo_;
        db::Parametros p = cabecera(h, id);
        p.push_back({"mo", monto});
        p.push_back({"pg", pagado});
        // The pair is document kind, then transaction id, as in {4, 1001}. Without an origin both
        // links are NULL, but IdSucursalLink still receives this object's branch, so an origin can
        // only be in the same branch.
        p.push_back({"dl", origen ? QVariant(origen->first) : QVariant()});
        p.push_back({"tl2", origen ? QVariant(origen->second) : QVariant()});
        cx_.ejecutar(QStringLiteral("INSERT INTO CxcTransacciones (IdCompania, IdSucursal, IdDocumento, "
                                    "IdCxcTransaccion, IdMoneda, Fecha, Numero, strNumero, IdCliente, IdVendedor, "
                                    "Referencia, Status, NCF, TipoCF, TipoCG, Tasa, TasaL, Comentario, Monto, "
                                    "TotalPagado, TotalCredito, TotalDebito, IdSucursalLink, IdDocumentoLink, "
                                    "IdTransaccionLink, AgregadoPor, AgregadoEn, TotalImpuesto, PctRetencionImpuesto) "
                                    "VALUES (:c, :s, :d, :i, :m, :f, :n, :sn, :ct, :v, :r, :st, :ncf, :tcf, :tcg, 1, "
                                    ":tl, :co, :mo, :pg, 0, 0, :s, :dl, :tl2, 'Admin', :ae, :ti, :ret)"),
                     sin(p, {"p", "tg"}));
        return id;
    }
    // Part `saldo` of the receivables row `aplicado` settled by the row `documento`.
    void aplicacion(int documento, int aplicado, Dinero saldo) {
        // The settling row comes first and the settled one second; both are plain ints, so
        // swapping them still compiles. With aplicacion(1003, 1002, 200), row 1003 settles 200 of
        // row 1002, and 200 goes into both Saldo and Aplicado. TotalPagado is not touched here: it
        // stays as passed to cxc.
        const int n = ++ultimo_;
        cx_.ejecutar(QStringLiteral("INSERT INTO CxcTransaccionesDetalle (IdCompania, IdSucursal, IdCxcTransaccion, "
                                    "IdCxcTransaccionDetalle, IdCxcTransaccionLink, IdSucursalLink, Saldo, Aplicado) "
                                    "VALUES (:c, :s, :i, :n, :l, :s, :sa, :sa)"),
                     {{"c", compania_}, {"s", sucursal_}, {"i", documento}, {"n", n}, {"l", aplicado}, {"sa", saldo}});
    }
    int orden(const Cabecera &h) {
        const int id = ++ultimo_;
        cx_.ejecutar(QStringLiteral("INSERT INTO Ordenes (IdCompania, IdSucursal, IdDocumento, IdOrden, IdMoneda, "
                                    "Fecha, Numero, strNumero, IdContacto, ContactoNombre, IdVendedor, Referencia, "
                                    "pctImpuesto, TotalImpuesto, TotalGeneral, Status, TipoCF, TipoCG, Tasa, TasaL, "
                                    "Comentario, PctRetencionImpuesto, AgregadoPor, AgregadoEn) VALUES (:c, :s, :d, "
                                    ":i, :m, :f, :n, :sn, :ct, '', :v, :r, :p, :ti, :tg, :st, :tcf, :tcg, 1, :tl, "
                                    ":co, :ret, 'Admin', :ae)"),
                     sin(cabecera(h, id), {"ncf"}));
        return id;
    }
    // The stored amount is monto, whatever TotalGeneral says, and IdContacto is written as the
    // supplier.
    int cxp(const Cabecera &h, Dinero monto) {
        const int id = ++ultimo_;
        db::Parametros p = sin(cabecera(h, id), {"p", "tg", "ret"});
        p.push_back({"mo", monto});
        p.push_back({"sub", h.SubTotal});
        cx_.ejecutar(QStringLiteral("INSERT INTO CxpTransacciones (IdCompania, IdSucursal, IdDocumento, "
                                    "IdCxpTransaccion, IdMoneda, Fecha, Numero, strNumero, IdSuplidor, Referencia, "
                                    "Status, NCF, TipoCF, TipoCG, Tasa, TasaL, Comentario, Monto, SubTotal, "
                                    "TotalImpuesto, AgregadoPor, AgregadoEn) VALUES (:c, :s, :d, :i, :m, :f, :n, :sn, "
                                    ":ct, :r, :st, :ncf, :tcf, :tcg, 1, :tl, :co, :mo, :sub, :ti, 'Admin', :ae)"),
                     sin(p, {"v"}));
        return id;
    }

private:
    db::Parametros cabecera(const Cabecera &h, int id) const {
        // In Qt 6 a QVariant holding a null QString is not itself null, so a typed empty QVariant
        // is built to store NULL. A string that is empty but not null is still stored as an empty
        // string.
        auto texto = [](const QString &t) {
            return t.isNull() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(t);
        };
        // Fecha and AgregadoEn both get 10:30 on the header's date, so documents of one day tie on
        // time. The number's text form has no padding: 7 becomes "7". An empty salesperson becomes
        // NULL, whether or not the string is null.
        return {{"c", compania_},
                {"s", sucursal_},
                {"d", h.IdDocumento},
                {"i", id},
                {"m", h.IdMoneda},
                {"f", QDateTime(h.Fecha, QTime(10, 30))},
                {"n", h.Numero},
                {"sn", QString::number(h.Numero)},
                {"ct", h.IdContacto},
                {"v", h.IdVendedor.isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(h.IdVendedor)},
                {"r", texto(h.Referencia)},
                {"p", h.pctImpuesto},
                {"ti", h.TotalImpuesto},
                {"tg", h.TotalGeneral},
                {"st", h.Status},
                {"ncf", texto(h.NCF)},
                {"tcf", texto(h.TipoCF)},
                {"tcg", texto(h.TipoCG)},
                {"tl", h.TasaL},
                {"co", texto(h.Comentario)},
                {"ret", h.PctRetencionImpuesto},
                {"ae", QDateTime(h.Fecha, QTime(10, 30))}};
    }
    // The values without those the statement does not name.
    static db::Parametros sin(db::Parametros p, std::initializer_list<const char *> nombres) {
        // Names are compared whole, so dropping "p" leaves "pg" in place. The list was taken by
        // value, so the caller's own copy is unchanged.
        for (const char *n : nombres)
            std::erase_if(p, [n](const db::Parametro &x) { return x.nombre == QLatin1String(n); });
        return p;
    }

    db::Conexion &cx_;
    int compania_, sucursal_;
    // Incremented before use, and shared by documents and applications: a first transaccion gets
    // 1001, a cxc after it 1002, an aplicacion 1003. An id therefore never repeats across tables
    // within one object, but a second object starts again at 1001.
    int ultimo_ = 1000;
};

} // namespace velmar::pruebas
