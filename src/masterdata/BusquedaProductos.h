#pragma once
// The queries of the product search: active products of one company that have stock rows, by a
// prefix of the code or a name, a page at a time in the order of the prefix-search indexes.
#include "ListaPaginada.h"

namespace velmar {

struct ConsultaLista {
    QString select;
    db::Parametros parametros;
    QString orden;
};

namespace busquedaProductos {

// The columns every variant lists, in grid order.
std::vector<ColumnaLista> columnas();

struct Criterio {
    int idCompania = 0;
    // The searched column: IdProducto, NombreDeCompra or NombreDeVenta; also IdAlmacen, Existencia
    // or TrasOrden (one row per product and warehouse only).
    QString columna = QStringLiteral("IdProducto");
    QString texto;   // prefix of the searched column, case and accents ignored
    QString almacen; // prefix of the warehouse; empty: every warehouse
    // One row per product, without warehouse, stock, price or cost.
    bool sinExistencia = false;
};

// The names of the class and category of the product P, read for the listed rows only.
QString nombresDeClaseYCategoria();
// Null when the column is not one the search filters on.
std::optional<ConsultaLista> consulta(const db::Dialecto &dialecto, const Criterio &criterio);
// The active equivalents of a product with every stock row, by code.
ConsultaLista equivalentes(int idCompania, const QString &idProducto);
// Tree mode: code indented under its parent, every warehouse, ordered by class, category and the
// parent's code. `columna` is where `texto` applies (code, purchase or sale name).
ConsultaLista arbol(const db::Dialecto &dialecto, int idCompania, const QString &columna, const QString &texto);

} // namespace busquedaProductos

// The prefix condition the search dialogs put on a text column: a range over its folded value, which
// a prefix-search index serves, exact by itself; a LIKE besides only where the range cannot say it
// all. Empty when `texto` is empty. With `comodines` a "%" or "_" typed is a wildcard (the
// customer searches), and the text before it bounds the range. `columna` is one of `tabla`'s.
QString condicionPrefijo(const db::Dialecto &dialecto, const QString &tabla, const QString &columna,
                         const QString &texto, const QString &parametro, db::Parametros &p, bool comodines = false);
// Folded text as a LIKE pattern whose "%" and "_" stay wildcards (only the escape is escaped).
QString patronConComodines(const QString &plegado);

} // namespace velmar
