#pragma once
// What saving and importing products writes besides the product row: the stock row in every
// warehouse, the product's price factors kept on its class, and the bulk CSV import.
#include "Conexion.h"
#include "Contactos.h"
#include "Sesion.h"

#include <optional>
#include <stdexcept>

namespace velmar {

namespace plataforma {
struct TablaCsv;
}

// A CSV value the import cannot take; the message names the file line and the column.
class ErrorImportacion : public std::runtime_error {
public:
    explicit ErrorImportacion(QString mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(std::move(mensaje)) {}
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// Refuses a file whose first line has no column `columna`, the key of its rows: read without it,
// every row would be skipped as blank and the file passed over as imported.
void exigirColumna(const plataforma::TablaCsv &tabla, const QString &columna);

namespace productos {

// One CSV row as the import writes it; texts left empty are null.
struct FilaProducto {
    QString codigo; // empty: the next automatic code
    QString nombreDeVenta;
    QVariant upc, codigoEnSuplidor, nombreDeCompra, descripcion, pesoUnidad, suplidor, monedaCosto, monedaPrecio;
    QString marca, clase;         // names; empty: none
    QVariant peso, costo, precio; // null when empty
    bool conInventario = false;   // the text begins with T, t, Y or y
    int existencia = 0;
};

// The row `fila` of the table; nullopt when its NOMBRE_DE_VENTA is blank. Names and descriptions
// are cut to their column's width. Throws ErrorImportacion naming the file line and column of a
// number that does not parse or a code longer than its column.
std::optional<FilaProducto> leerFilaProducto(const plataforma::TablaCsv &tabla, int fila);

// What a new product starts with: the company's currency, the unit "Unidad", no prices or costs,
// and the switches the branch gives new products. The product window and the demo data use it.
Valores valoresIniciales(const Sesion &sesion);

// A stock row with `existencia` in every warehouse of the company where the product has none.
void insertarEnAlmacenes(db::Conexion &cx, int idCompania, const QString &idProducto, int existencia);
// The product's own price factors follow its class.
void moverFactoresAClase(db::Conexion &cx, int idCompania, const QString &idProducto, int idProductoClase);
// What a product save writes after the product row, inside the same transaction: its stock row in
// every warehouse (`existencia` in new rows), its unit conversions and plan prices, and its price
// factors on its class.
void completarProducto(db::Conexion &cx, const Sesion &sesion, const QString &idProducto, int existencia,
                       int idProductoClase);
// The id of the company's brand (ProductosMarcas) or class (ProductosClases) named exactly
// `nombre`, added with the next id when there is none. Inside the caller's transaction.
int idPorNombre(db::Conexion &cx, const QString &tabla, int idCompania, const QString &nombre);

// Imports the products of a CSV table (header row: CODIGO, NOMBRE_DE_VENTA, MARCA, CLASE ...) in
// one transaction: every product or none. A file without the column NOMBRE_DE_VENTA is refused
// before anything is written; rows with a blank NOMBRE_DE_VENTA are skipped. An empty
// CODIGO takes the branch's automatic code. Returns the products written. Throws ErrorImportacion,
// ErrorLimiteCodigos or db::ErrorBaseDatos, having written nothing.
int importar(db::Conexion &cx, const Sesion &sesion, const plataforma::TablaCsv &tabla);

} // namespace productos
} // namespace velmar
