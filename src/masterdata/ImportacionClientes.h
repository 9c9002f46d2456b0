#pragma once
// The two CSV imports of the customer window: customers (each with an automatic code) and one
// customer's product catalogue. Each file goes in one transaction: an error on any line leaves
// no imported row and names the line and the column.
#include "Contactos.h"
#include "LectorCsv.h"
// ErrorImportacion: one refusal for every CSV import.
#include "ServicioProductos.h"

#include <QString>
#include <optional>
#include <stdexcept>

namespace velmar {

namespace db {
class Conexion;
}

class ImportacionClientes {
public:
    ImportacionClientes(db::Conexion &conexion, const Sesion &sesion);

    // Columns CLIENTE, RNC, CEDULA, TELEFONO1, TELEFONO2, CELULAR, FAX, EMAIL, DIRECCION, SECTOR,
    // CIUDAD, PROVINCIA, PAIS, CONTACTO, read with "," only; a file without CLIENTE is refused
    // before anything is written, lines without CLIENTE are skipped. The customers imported.
    // Throws ErrorImportacion, or ErrorLimiteCodigos when the branch runs out of codes.
    int clientes(const QString &ruta);
    // Columns CODIGO_PRODUCTO_LOCAL, NOMBRE_PRODUCTO_LOCAL, CODIGO_PRODUCTO_CLIENTE,
    // NOMBRE_PRODUCTO_CLIENTE, PRECIO_ACORDADO into the catalogue of `idCliente`; a file without
    // CODIGO_PRODUCTO_LOCAL is refused before anything is written, lines without a local code are
    // skipped. The rows imported. Throws ErrorImportacion.
    int catalogo(const QString &ruta, const QString &idCliente);

    // What one line of each file gives, read without the database: the customer's columns, or
    // IdProducto, ProductoNombre, IdProductoCliente, ProductoNombreCliente and Precio; nothing
    // for a line that is skipped. Throws ErrorImportacion naming the line and the column.
    static std::optional<Valores> lineaDeCliente(const plataforma::TablaCsv &tabla, int fila);
    static std::optional<Valores> lineaDeCatalogo(const plataforma::TablaCsv &tabla, int fila);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
