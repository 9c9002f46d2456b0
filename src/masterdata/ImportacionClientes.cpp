/*
 * Turns CSV files into rows of customers or of one customer's catalogue. Both imports follow the
 * same path: `leer` loads the whole file, the key column is required, and then a transaction runs
 * over the rows. For each row a static method, `lineaDeCliente` or `lineaDeCatalogo`, gives the
 * column values or nothing, and `insertar` writes them. Problems in the file and refusals of the
 * server are turned into `ErrorImportacion` with the file's line number. The counts returned
 * include inserted rows only, not skipped ones.
 */
#include "ImportacionClientes.h"

#include "Caracteres.h"
#include "CodigoAutomatico.h"
#include "ConjuntoDatos.h"
#include "Contactos.h"
#include "LectorCsv.h"

namespace velmar {

namespace {
// What the import's table holds in a field.
constexpr int anchoCsv = 255;

QString enLinea(int linea, const QString &columna, const QString &texto) {
    if (columna.isEmpty()) return QStringLiteral("Línea %1: %2").arg(linea).arg(texto);
    // Column and text are filled in by one `arg` call, so a "%3" inside the column name is not
    // taken for a place to fill. A result reads "Línea 7, columna RNC: ...".
    return QStringLiteral("Línea %1, columna %2: %3").arg(linea).arg(columna, texto);
}

// One row of the file, read with the line and column that any error names.
class Linea {
public:
    // Only a reference to the table is kept, so the table must outlive the object.
    Linea(const plataforma::TablaCsv &tabla, int fila) : tabla_(tabla), fila_(fila) {}
    // `fila_` counts rows from 0, while the user needs the line in the file; the table keeps that
    // number for each row.
    int numero() const { return tabla_.lineas[fila_]; }
    QString valor(const char *columna) const {
        const QString nombre = QString::fromLatin1(columna);
        const QString v = tabla_.valor(fila_, nombre);
        // The limit applies to the raw field, before any trimming or cutting. A phone of 300
        // characters is therefore refused, although one of 40 is merely cut to 25 by
        // `lineaDeCliente`.
        if (!db::cabeEn(v, anchoCsv))
            throw ErrorImportacion(
                enLinea(numero(), nombre, QStringLiteral("el valor pasa de %1 caracteres.").arg(anchoCsv)));
        return v;
    }
    // Trimmed and checked against the width of the column it goes to.
    QString ajustado(const char *columna, int ancho) const {
        // Spaces at the ends do not count against `ancho`: a 20-character code followed by three
        // spaces still fits in 20.
        const QString v = valor(columna).trimmed();
        if (!db::cabeEn(v, ancho))
            throw ErrorImportacion(enLinea(numero(), QString::fromLatin1(columna),
                                           QStringLiteral("el valor pasa de %1 caracteres.").arg(ancho)));
        return v;
    }

private:
    const plataforma::TablaCsv &tabla_;
    int fila_;
};

// Reading errors change type here, so callers of the import have one exception to catch for a bad
// file. They belong to a line but to no column, hence the empty name.
plataforma::TablaCsv leer(const QString &ruta) {
    try {
        return plataforma::leerTablaCsv(ruta, ',');
    } catch (const plataforma::ErrorCsv &e) { throw ErrorImportacion(enLinea(e.linea(), {}, e.mensaje())); }
}

// Only an empty text becomes null; one made of spaces is kept as text, so trim first where that
// matters.
QVariant textoONuloDeImportacion(const QString &s) { return s.isEmpty() ? QVariant() : QVariant(s); }

// Inserts one row; a refusal of the server names the line (and the column when it is known).
void insertar(db::Conexion &cx, const QString &tabla, const Valores &valores, int linea, const QString &columna) {
    // A file of many lines gives few distinct column lists, and compiling an insert compiles the
    // table's triggers too.
    try {
        insertarFila(cx, tabla, valores);
    } catch (const db::ErrorBaseDatos &e) {
        // The column is named only for a duplicate, where the caller knows which one to point to.
        // For any other refusal just the line is given.
        throw ErrorImportacion(enLinea(linea, e.clase() == db::ErrorBaseDatos::Clase::Duplicado ? columna : QString(),
                                       e.mensaje() + u' ' + e.mensajeServidor()));
    }
}
} // namespace

// Connection and session are held by reference and must live as long as the import.
ImportacionClientes::ImportacionClientes(db::Conexion &conexion, const Sesion &sesion)
    : cx_(conexion), sesion_(sesion) {}

std::optional<Valores> ImportacionClientes::lineaDeCliente(const plataforma::TablaCsv &tabla, int fila) {
    const Linea l(tabla, fila);
    const QString nombre = l.valor("CLIENTE").trimmed();
    if (nombre.isEmpty()) return std::nullopt;
    // Long customer data is cut instead of refused: an RNC of 25 characters keeps its first 20.
    // Compare the catalogue, where `ajustado` refuses the line.
    auto corto = [&](const char *columna, int ancho) {
        return textoONuloDeImportacion(db::primerosCaracteres(l.valor(columna), ancho));
    };
    // The parts are joined first and cut to 100 afterwards, so the end of a long address is what
    // gets lost. "Calle 1" with SECTOR "Centro" and PAIS "RD" gives "Calle 1, Centro, RD"; an
    // empty SECTOR, CIUDAD, PROVINCIA or PAIS adds no comma.
    QString direccion = l.valor("DIRECCION");
    for (const char *parte : {"SECTOR", "CIUDAD", "PROVINCIA", "PAIS"})
        if (const QString v = l.valor(parte); !v.isEmpty()) direccion += QStringLiteral(", ") + v;
    return Valores{{QStringLiteral("ClienteNombre"), db::primerosCaracteres(nombre, 50)},
                   {QStringLiteral("RNC"), corto("RNC", 20)},
                   {QStringLiteral("Identificacion"), corto("CEDULA", 20)},
                   {QStringLiteral("Telefono1"), corto("TELEFONO1", 25)},
                   {QStringLiteral("Telefono2"), corto("TELEFONO2", 25)},
                   {QStringLiteral("Celular"), corto("CELULAR", 25)},
                   {QStringLiteral("Fax"), corto("FAX", 25)},
                   {QStringLiteral("Email"), corto("EMAIL", 100)},
                   {QStringLiteral("Direccion"), textoONuloDeImportacion(db::primerosCaracteres(direccion, 100))},
                   {QStringLiteral("ContactoNombre"), corto("CONTACTO", 50)}};
}

std::optional<Valores> ImportacionClientes::lineaDeCatalogo(const plataforma::TablaCsv &tabla, int fila) {
    const Linea l(tabla, fila);
    // Codes and names of the catalogue are checked and not cut, since a shortened code could match
    // another product.
    const QString producto = l.ajustado("CODIGO_PRODUCTO_LOCAL", 20);
    if (producto.isEmpty()) return std::nullopt;
    // A file's price is no typed one: besides thousands commas it may come as a spreadsheet writes
    // it ("1.5E+3").
    const QString precio = l.valor("PRECIO_ACORDADO");
    // Stays null for a blank price, which keeps "no agreed price" apart from a price of 0.
    QVariant monto;
    if (!precio.trimmed().isEmpty()) {
        // The reader of typed amounts goes first and the plain number format is tried only when it
        // fails. A text that neither can read stops the import.
        std::optional<Dinero> d = leerImporte(precio);
        if (!d) d = Dinero::desdeTexto(precio);
        if (!d)
            throw ErrorImportacion(enLinea(l.numero(), QStringLiteral("PRECIO_ACORDADO"),
                                           valorNoValido(precio, QStringLiteral("Precio"))));
        monto = QVariant::fromValue(*d);
    }
    // IdProducto has to stay the first pair: `catalogo` takes the code from `front()` when it
    // looks up the name.
    return Valores{
        {QStringLiteral("IdProducto"), producto},
        {QStringLiteral("ProductoNombre"), textoONuloDeImportacion(l.ajustado("NOMBRE_PRODUCTO_LOCAL", 50))},
        {QStringLiteral("IdProductoCliente"), textoONuloDeImportacion(l.ajustado("CODIGO_PRODUCTO_CLIENTE", 20))},
        {QStringLiteral("ProductoNombreCliente"), textoONuloDeImportacion(l.ajustado("NOMBRE_PRODUCTO_CLIENTE", 100))},
        {QStringLiteral("Precio"), monto}};
}

int ImportacionClientes::clientes(const QString &ruta) {
    const plataforma::TablaCsv tabla = leer(ruta);
    exigirColumna(tabla, QStringLiteral("CLIENTE"));
    ReglasContacto reglas(perfilCliente, cx_, sesion_);
    Valores iniciales = reglas.valoresIniciales();
    // Left out of the insert, so imported customers get the column's own default in the table.
    std::erase_if(iniciales, [](const auto &v) { return v.first == u"PctRetencionImpuesto"; });
    // Opened only after the file was read and its key column found, so a wrong file costs no
    // transaction.
    db::Transaccion t(cx_);
    int importados = 0;
    for (int i = 0; i < tabla.filas.size(); ++i) {
        auto linea = lineaDeCliente(tabla, i);
        if (!linea) continue;
        Valores v = iniciales;
        // The line's values are appended without looking for repeated names, so no column may be
        // both in the start values and in `lineaDeCliente`, or the insert would name it twice.
        v.insert(v.end(), linea->begin(), linea->end());
        // The counter is taken after the line was read: a refused line takes none.
        v.emplace_back(QStringLiteral("IdCliente"), reglas.tomarCodigo());
        insertar(cx_, QStringLiteral("Clientes"), v, tabla.lineas[i], QStringLiteral("CLIENTE"));
        ++importados;
    }
    t.confirmar();
    return importados;
}

// The same `idCliente` goes on each row; the file itself says nothing about whose catalogue it is.
int ImportacionClientes::catalogo(const QString &ruta, const QString &idCliente) {
    const plataforma::TablaCsv tabla = leer(ruta);
    exigirColumna(tabla, QStringLiteral("CODIGO_PRODUCTO_LOCAL"));
    db::Transaccion t(cx_);
    int importados = 0;
    for (int i = 0; i < tabla.filas.size(); ++i) {
        auto linea = lineaDeCatalogo(tabla, i);
        if (!linea) continue;
        Valores v{{QStringLiteral("IdCompania"), sesion_.IdCompania}, {QStringLiteral("IdCliente"), idCliente}};
        for (auto &[columna, valor] : *linea) {
            // A line without a product name borrows the sales name of the product. When the query
            // gives no text either, the name stays null.
            if (columna == u"ProductoNombre" && valor.isNull())
                valor = textoONuloDeImportacion(
                    cx_.valor(QStringLiteral("SELECT NombreDeVenta FROM Productos WHERE IdCompania = "
                                             ":pCompania AND IdProducto = :pProducto"),
                              {{"pCompania", sesion_.IdCompania}, {"pProducto", linea->front().second}})
                        .toString());
            v.emplace_back(columna, cx_.aBaseDatos(valor));
        }
        insertar(cx_, QStringLiteral("ClientesProductos"), v, tabla.lineas[i], QStringLiteral("CODIGO_PRODUCTO_LOCAL"));
        ++importados;
    }
    // Reached only if no line threw, which is what makes the import all or nothing.
    t.confirmar();
    return importados;
}

} // namespace velmar
