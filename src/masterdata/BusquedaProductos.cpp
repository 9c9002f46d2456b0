/*
 * Composes the SQL of the product lists but runs none of it: each query function hands back a
 * select, its bound parameters and an order kept apart from the select. Shared text fragments give
 * the variants the same sixteen columns in the same order. The text the user typed goes through
 * condicionPrefijo, which returns a condition and appends the values it binds to the caller's
 * parameters, so the condition and the parameter list must travel together. The flat search, the
 * equivalents and the tree differ in their WHERE, their order and, for some columns, in constants
 * or an indented code.
 */
#include "BusquedaProductos.h"

#include "Diccionario.h"

namespace velmar {

// Doubles each backslash and copies the rest: a%b\c becomes a%b\\c, where the percent sign still
// matches any run of characters and the backslash stands for itself. Callers add the closing
// percent sign.
QString patronConComodines(const QString &plegado) {
    QString r;
    for (const QChar ch : plegado) {
        if (ch == u'\\') r += u'\\';
        r += ch;
    }
    return r;
}

// The placeholder names grow out of `parametro`: with pTexto they are pTextod and pTextoh for the
// range, pTexto for the LIKE and pTextoc for the plain LIKE. Two conditions in one query therefore
// need different base names, as pTexto and pAlmacen are in consulta.
QString condicionPrefijo(const db::Dialecto &dialecto, const QString &tabla, const QString &columna,
                         const QString &texto, const QString &parametro, db::Parametros &p, bool comodines) {
    // Nothing is bound for an empty text, and the empty result must not be joined with AND;
    // callers test for it first.
    if (texto.isEmpty()) return {};
    // The range bounds the part of the text the column's search index folds as the program does
    // (up to a wildcard, or to a letter the index keeps in its case); the rest is tested row by row.
    const auto *t = db::Diccionario::sistema().tabla(tabla);
    // The dictionary knows bare column names, so the alias is cut off: P.IdProducto gives
    // IdProducto. Without a dot lastIndexOf returns -1 and the whole name is kept. A table the
    // dictionary lacks counts as having no index.
    const bool conIndice = t && t->buscaPor(columna.mid(columna.lastIndexOf(u'.') + 1));
    // `corte` is how many leading characters the range may cover; it stays 0 without an index.
    qsizetype corte = conIndice ? dialecto.plegadoPorIndice(texto) : 0;
    // Lowering `corte` to the wildcard's position also ends the loop, so the first wildcard wins:
    // ab%c_ leaves 2.
    if (comodines)
        for (qsizetype i = 0; i < corte; ++i)
            if (texto[i] == u'%' || texto[i] == u'_') corte = i;
    QString c;
    const QString literal = dialecto.plegarBinario(texto.left(corte));
    const QString fin = db::finDePrefijo(literal);
    // When there is no upper bound the range is left out and the LIKE below carries the whole
    // test.
    if (!fin.isEmpty()) {
        const QString expresion = dialecto.plegadoDeBusqueda(tabla, columna);
        // The range is half open: for the folded text abc it runs from abc up to, but not
        // including, abd. The two-argument arg replaces both markers in one pass, so a percent
        // sign inside the expression is not taken for a marker.
        c = QStringLiteral("%1 >= :%2d AND %1 < :%2h").arg(expresion, parametro);
        p.emplace_back(parametro + u'd', literal);
        p.emplace_back(parametro + u'h', fin);
        // In code-point order the folded values from the whole text up to its last character
        // raised by one are exactly those that start with it: a LIKE would only repeat the range,
        // and on SQLite its bound pattern makes every run prepare the statement again.
        if (corte == texto.size()) return c;
        c += QStringLiteral(" AND ");
    }
    // The pattern holds the whole text, not just what follows `corte`; the range merely narrows
    // the rows it is tried on. With wildcards, ab%c gives a range on ab and the pattern ab%c%.
    const QString patron = comodines ? patronConComodines(db::plegar(texto)) + u'%' : db::patronPrefijo(texto);
    p.emplace_back(parametro, patron);
    const QString como = dialecto.comoEnRecorrido(columna, u':' + parametro);
    if (conIndice || dialecto.motor() != db::Motor::PostgreSQL) return c + como;
    // A column no search index folds (the warehouse): PostgreSQL knows how many rows the pattern
    // takes only over the column itself, from its statistics; without that guess it reads and sorts
    // every match of the other columns instead of walking their index. A row the plain LIKE takes
    // is one the folded test takes, so this changes nothing found.
    p.emplace_back(parametro + u'c', patron);
    // The parentheses matter because callers join this with other conditions by AND, which binds
    // tighter than OR.
    return c + QStringLiteral("(%1 LIKE :%2c ESCAPE '\\' OR %3)").arg(columna, parametro, como);
}

namespace busquedaProductos {

// Scalar subqueries rather than joins: a product whose class or category has no row stays in the
// list with a null name. The outer query must call the product table P.
QString nombresDeClaseYCategoria() {
    return QStringLiteral(
        "(SELECT CL.ProductoClaseNombre FROM ProductosClases CL WHERE CL.IdCompania = P.IdCompania AND "
        "CL.IdProductoClase = P.IdProductoClase) AS ProductoClaseNombre, (SELECT CA.ProductoCategoriaNombre FROM "
        "ProductosCategorias CA WHERE CA.IdCompania = P.IdCompania AND CA.IdProductoClase = P.IdProductoClase AND "
        "CA.IdProductoCategoria = P.IdProductoCategoria) AS ProductoCategoriaNombre");
}

namespace {
// The commas are part of the fragments: `nombres` ends with one, `detalle` has one on each side
// and `cola` starts with one, while `conExistencia` and `existencias` have none. Constants put in
// their place must follow the same pattern.
const QString nombres = QStringLiteral("P.NombreDeCompra, P.NombreDeVenta, ");
const QString detalle = QStringLiteral(", P.Ubicacion, ");
const QString cola = QStringLiteral(", ") + nombresDeClaseYCategoria() +
                     QStringLiteral(", P.Descripcion, P.Peso, P.PesoUnidad, P.Volumen");
const QString conExistencia = QStringLiteral("P.Precio, P.CostoPromedio AS Costo, E.IdAlmacen");
const QString existencias = QStringLiteral("E.TrasOrden, E.Existencia, E.Reserva");
// The inner join yields one row per product and warehouse and drops products without stock rows.
const QString unirExistencias = QStringLiteral(
    " FROM Productos P JOIN InventarioExistencias E ON E.IdCompania = P.IdCompania AND E.IdProducto = P.IdProducto");

// Column names are pasted into the SQL text, not bound, so they are compared exactly, case
// included, before use.
bool esDeProducto(const QString &c) {
    return c == QLatin1String("IdProducto") || c == QLatin1String("NombreDeCompra") ||
           c == QLatin1String("NombreDeVenta");
}
} // namespace

// Names and order repeat the aliases of the select lists, for example Costo for P.CostoPromedio,
// so a change there has to be made here too.
std::vector<ColumnaLista> columnas() {
    return {{QStringLiteral("IdProducto"), QStringLiteral("Código")},
            {QStringLiteral("NombreDeCompra"), QStringLiteral("Nombre de Compra")},
            {QStringLiteral("NombreDeVenta"), QStringLiteral("Nombre de Venta")},
            {QStringLiteral("Precio"), QStringLiteral("Precio"), QStringLiteral("#,##0.00")},
            {QStringLiteral("Costo"), QStringLiteral("Costo"), QStringLiteral("#,##0.00")},
            {QStringLiteral("IdAlmacen"), QStringLiteral("Almacén")},
            {QStringLiteral("Ubicacion"), QStringLiteral("Ubicación")},
            {QStringLiteral("TrasOrden"), QStringLiteral("TrasOrden"), QStringLiteral("#,##0")},
            {QStringLiteral("Existencia"), QStringLiteral("Existencia"), QStringLiteral("#,##0")},
            {QStringLiteral("Reserva"), QStringLiteral("Reserva"), QStringLiteral("#,##0")},
            {QStringLiteral("ProductoClaseNombre"), QStringLiteral("Clase")},
            {QStringLiteral("ProductoCategoriaNombre"), QStringLiteral("Categoría")},
            {QStringLiteral("Descripcion"), QStringLiteral("Descripción")},
            {QStringLiteral("Peso"), QStringLiteral("Peso")},
            {QStringLiteral("PesoUnidad"), QStringLiteral("PesoUnidad")},
            {QStringLiteral("Volumen"), QStringLiteral("Volumen")}};
}

std::optional<ConsultaLista> consulta(const db::Dialecto &d, const Criterio &k) {
    ConsultaLista r;
    r.parametros.emplace_back("pCompania", k.idCompania);
    QStringList donde{QStringLiteral("P.IdCompania = :pCompania"), QStringLiteral("P.Activo = 1")};
    const bool deProducto = esDeProducto(k.columna);
    // Stock columns can be searched only when the stock table is joined. Existencia with
    // sinExistencia gives null, and Precio gives null in either mode.
    if (!deProducto &&
        (k.sinExistencia || (k.columna != QLatin1String("IdAlmacen") && k.columna != QLatin1String("Existencia") &&
                             k.columna != QLatin1String("TrasOrden"))))
        return std::nullopt;
    if (deProducto) {
        const QString c = condicionPrefijo(d, QStringLiteral("Productos"), QStringLiteral("P.") + k.columna, k.texto,
                                           QStringLiteral("pTexto"), r.parametros);
        if (!c.isEmpty()) donde << c;
        // Ordering by the same folded expression the range uses lets one index serve both; the
        // product code settles equal names.
        r.orden = d.plegadoDeBusqueda(QStringLiteral("Productos"), QStringLiteral("P.") + k.columna) +
                  QStringLiteral(", P.IdProducto");
    } else if (k.columna == QLatin1String("IdAlmacen")) {
        const QString c = condicionPrefijo(d, QStringLiteral("InventarioExistencias"), QStringLiteral("E.IdAlmacen"),
                                           k.texto, QStringLiteral("pTexto"), r.parametros);
        if (!c.isEmpty()) donde << c;
        r.orden = QStringLiteral("E.IdAlmacen, P.IdProducto");
    } else {
        // A quantity is searched as the text the database writes for it.
        if (!k.texto.isEmpty()) {
            // Typing 12 finds 12 and 120 but not 212, since the comparison starts at the first
            // digit of the written number.
            donde << d.comienzaCon(QStringLiteral("CAST(E.%1 AS VARCHAR(40))").arg(k.columna),
                                   QStringLiteral(":pTexto"));
            r.parametros.emplace_back("pTexto", db::patronPrefijo(k.texto));
        }
        // The order uses the quantity itself, not its text, so 9 comes before 10.
        r.orden = QStringLiteral("E.%1, P.IdProducto").arg(k.columna);
    }
    if (k.sinExistencia) {
        // EXISTS keeps the rule that a product needs stock rows without repeating it per
        // warehouse. The warehouse filter is not applied in this mode.
        donde << QStringLiteral("EXISTS (SELECT 1 FROM InventarioExistencias E WHERE E.IdCompania = P.IdCompania "
                                "AND E.IdProducto = P.IdProducto)");
        // Constants fill the stock columns so that the list keeps its shape.
        r.select = QStringLiteral("SELECT P.IdProducto, ") + nombres +
                   QStringLiteral("0 AS Precio, 0 AS Costo, '' AS IdAlmacen") + detalle +
                   QStringLiteral("0 AS TrasOrden, 0 AS Existencia, 0 AS Reserva") + cola +
                   QStringLiteral(" FROM Productos P");
    } else {
        if (!k.almacen.isEmpty())
            donde << condicionPrefijo(d, QStringLiteral("InventarioExistencias"), QStringLiteral("E.IdAlmacen"),
                                      k.almacen, QStringLiteral("pAlmacen"), r.parametros);
        r.select = QStringLiteral("SELECT P.IdProducto, ") + nombres + conExistencia + detalle + existencias + cola +
                   unirExistencias;
        // Product and warehouse together tell the joined rows apart, so the order must hold both.
        // The warehouse search already begins with E.IdAlmacen and is left as it is.
        if (!r.orden.contains(QLatin1String("E.IdAlmacen"))) r.orden += QStringLiteral(", E.IdAlmacen");
    }
    r.select += QStringLiteral(" WHERE ") + donde.join(QStringLiteral(" AND "));
    return r;
}

// The relation is read one way: the rows under `idProducto` name its equivalents, and the product
// itself appears only if it is listed there. The company is bound twice, under two names.
ConsultaLista equivalentes(int idCompania, const QString &idProducto) {
    ConsultaLista r;
    r.select = QStringLiteral("SELECT P.IdProducto, ") + nombres + conExistencia + detalle + existencias + cola +
               unirExistencias +
               QStringLiteral(" WHERE P.IdCompania = :pCompania AND P.Activo = 1 AND P.IdProducto IN (SELECT "
                              "Q.IdEquivalencia FROM ProductosEquivalencias Q WHERE Q.IdCompania = :pCompaniaQ AND "
                              "Q.IdProducto = :pProducto)");
    r.parametros = {{"pCompania", idCompania}, {"pCompaniaQ", idCompania}, {"pProducto", idProducto}};
    r.orden = QStringLiteral("P.IdProducto, E.IdAlmacen");
    return r;
}

// Unlike consulta, a column that is not one of the three product columns is no error here: the
// text is ignored and the whole tree comes back.
ConsultaLista arbol(const db::Dialecto &d, int idCompania, const QString &columna, const QString &texto) {
    ConsultaLista r;
    r.parametros.emplace_back("pCompania", idCompania);
    QString donde = QStringLiteral(" WHERE P.IdCompania = :pCompania AND P.Activo = 1");
    if (esDeProducto(columna)) {
        const QString c = condicionPrefijo(d, QStringLiteral("Productos"), QStringLiteral("P.") + columna, texto,
                                           QStringLiteral("pTexto"), r.parametros);
        if (!c.isEmpty()) donde += QStringLiteral(" AND ") + c;
    }
    // A null parent and an empty one both mean a top-level product.
    const QString tienePadre = QStringLiteral("COALESCE(P.IdProductoPadre, '') <> ''");
    // The five spaces become part of the returned IdProducto, so a child's code has to be trimmed
    // before it is used as a key.
    r.select = QStringLiteral("SELECT CASE WHEN %1 THEN '     ' || P.IdProducto ELSE P.IdProducto END AS IdProducto, ")
                   .arg(tienePadre) +
               nombres + conExistencia + detalle + existencias + cola + unirExistencias + donde;
    // A child sorts by its parent's code followed by its own: parent A1 has the key A1 and its
    // child B7 the key A1B7. Class and category come first, so a child of another class is listed
    // under its own class.
    r.orden = QStringLiteral("ProductoClaseNombre, ProductoCategoriaNombre, CASE WHEN %1 THEN "
                             "P.IdProductoPadre || P.IdProducto ELSE P.IdProducto END, P.IdProducto, E.IdAlmacen")
                  .arg(tienePadre);
    return r;
}

} // namespace busquedaProductos
} // namespace velmar
