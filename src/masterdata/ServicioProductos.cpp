/*
 * Gives new products their starting values, completes them and imports them from CSV.
 * completarProducto does what follows a product's creation: stock rows, conversions, plans and
 * factors. importar goes through the table row by row: leerFilaProducto uses Fila to turn each
 * text into a typed value or throw ErrorImportacion, then brand and class are found or created by
 * name and the product and its stock are written. The import is one transaction, so a bad value in
 * any row leaves no product behind.
 */
#include "ServicioProductos.h"

#include "Caracteres.h"
#include "CodigoAutomatico.h"
#include "Contadores.h"
#include "Diccionario.h"
#include "LectorCsv.h"
#include "ServicioDinero.h"

#include <QHash>

namespace velmar {

// A missing column is refused here with its name, before any row is read.
void exigirColumna(const plataforma::TablaCsv &tabla, const QString &columna) {
    if (tabla.columna(columna) < 0)
        throw ErrorImportacion(QStringLiteral("El archivo no tiene la columna %1.").arg(columna));
}

} // namespace velmar

namespace velmar::productos {

Valores valoresIniciales(const Sesion &s) {
    // Both currencies start as the session's IdCMoneda, and the last sale and purchase rates start
    // at 1.
    Valores v{{QStringLiteral("ConFormula"), 0},
              {QStringLiteral("EsSubProducto"), 0},
              {QStringLiteral("IdCompania"), s.IdCompania},
              {QStringLiteral("IdMoneda"), s.IdCMoneda},
              {QStringLiteral("IdMonedaDeCompra"), s.IdCMoneda},
              {QStringLiteral("TasaUltimaVenta"), QVariant::fromValue(Dinero(1))},
              {QStringLiteral("TasaUltimaCompra"), QVariant::fromValue(Dinero(1))}};
    // Base, sale and purchase start in the same unit.
    for (const char *u : {"IdProductoUnidadBase", "IdProductoUnidadDeVenta", "IdProductoUnidadDeCompra"})
        v.emplace_back(QString::fromLatin1(u), QStringLiteral("Unidad"));
    for (const char *c : {"Precio", "PrecioMinimo", "PrecioAlPublico", "FOB", "CostoPromedio", "CostoUltimo",
                          "ExistenciaMinima", "Peso", "Ancho", "Largo", "Profundidad"})
        v.emplace_back(QString::fromLatin1(c), QVariant::fromValue(Dinero()));
    // These defaults come from the session, so two sessions can start a product differently; the
    // flags are passed as 0 or 1.
    const std::pair<const char *, bool> deLaSucursal[] = {{"ConFactor", s.ProductosConFactor},
                                                          {"ConImpuesto", s.ProductosConImpuesto},
                                                          {"ConInventario", s.ProductosConInventario},
                                                          {"ConImpuestoIncluido", s.ProductosConImpuestoIncluido},
                                                          {"ConComision", s.ProductosConComision}};
    for (const auto &[columna, valor] : deLaSucursal)
        v.emplace_back(QString::fromLatin1(columna), int(valor));
    const std::pair<const char *, int> fijos[] = {{"PPC", 1},         {"ConLote", 0},
                                                  {"ConSerial", 0},   {"Activo", 1},
                                                  {"EnPromocion", 0}, {"PromocionPrioridad", 0},
                                                  {"ConTarifa", 0},   {"MultiplicarValorPorCalculo", 0},
                                                  {"EnPorciento", 0}};
    for (const auto &[columna, valor] : fijos)
        v.emplace_back(QString::fromLatin1(columna), valor);
    v.emplace_back(QStringLiteral("Calculo"), QStringLiteral("Libras"));
    v.emplace_back(QStringLiteral("PesoUnidad"), QStringLiteral("LBS"));
    return v;
}

// The product must already be stored, since the steps work from its code. No transaction is opened
// here: a caller that wants all the steps or none has to hold one.
void completarProducto(db::Conexion &cx, const Sesion &sesion, const QString &idProducto, int existencia,
                       int idProductoClase) {
    insertarEnAlmacenes(cx, sesion.IdCompania, idProducto, existencia);
    // The service takes a function that returns the connection. The lambda keeps a reference to
    // cx, which is sound because the service lives no longer than this call.
    ServicioDinero dinero([&cx]() -> db::Conexion & { return cx; }, sesion);
    dinero.actualizaConversiones(idProducto);
    dinero.actualizaPlanes(idProducto);
    moverFactoresAClase(cx, sesion.IdCompania, idProducto, idProductoClase);
}

// Adds a stock row for each warehouse of the company that lacks one and leaves existing quantities
// alone, so a second call adds nothing. With three warehouses and a row in one, two rows are
// added, each with the full `existencia`, not a share of it.
void insertarEnAlmacenes(db::Conexion &cx, int idCompania, const QString &idProducto, int existencia) {
    cx.modificar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                "SELECT A.IdCompania, A.IdAlmacen, :p, :e FROM Almacenes A WHERE A.IdCompania = :c "
                                "AND NOT EXISTS (SELECT 1 FROM InventarioExistencias E WHERE E.IdCompania = "
                                "A.IdCompania AND E.IdAlmacen = A.IdAlmacen AND E.IdProducto = :p2)"),
                 {{"p", idProducto}, {"e", existencia}, {"c", idCompania}, {"p2", idProducto}});
}

// Takes two steps: delete the copies that would collide, then move what is left. If a factor is in
// classes 2, 5 and 7 and the target is 5, the rows of 2 and 7 go. If the target is 9, the row of 2
// survives as the lowest and is then moved to 9.
void moverFactoresAClase(db::Conexion &cx, int idCompania, const QString &idProducto, int idProductoClase) {
    // A factor the class already has, or that a lower class also moves, would repeat a key: one
    // copy of each factor is enough.
    cx.modificar(
        QStringLiteral("DELETE FROM Factores WHERE IdCompania = :c AND TipoOrigen = 'Producto' AND IdOrigen = "
                       ":p AND IdProductoClase <> :k AND EXISTS (SELECT 1 FROM Factores G WHERE G.IdCompania "
                       "= Factores.IdCompania AND G.TipoOrigen = 'Producto' AND G.IdOrigen = Factores.IdOrigen "
                       "AND G.Factor = Factores.Factor AND (G.IdProductoClase = :k2 OR G.IdProductoClase < "
                       "Factores.IdProductoClase))"),
        {{"c", idCompania}, {"p", idProducto}, {"k", idProductoClase}, {"k2", idProductoClase}});
    // Has to follow the delete: by now each factor outside the class has one row at most, and none
    // that the class already holds, so the move repeats no key.
    cx.modificar(QStringLiteral("UPDATE Factores SET IdProductoClase = :k WHERE IdCompania = :c AND TipoOrigen = "
                                "'Producto' AND IdOrigen = :p AND IdProductoClase <> :k2"),
                 {{"k", idProductoClase}, {"c", idCompania}, {"p", idProducto}, {"k2", idProductoClase}});
}

// Returns the id of a brand or class with this name, creating it when there is none. Call it
// inside a transaction, as the lock taken before numbering relies on one.
int idPorNombre(db::Conexion &cx, const QString &tabla, int idCompania, const QString &nombre) {
    const bool marca = tabla == QLatin1String("ProductosMarcas");
    // The table name is placed in the SQL text and cannot be bound as a parameter, so just the two
    // known names are let through.
    if (!marca && tabla != QLatin1String("ProductosClases")) throw std::invalid_argument("tabla sin nombres");
    const QString id = marca ? QStringLiteral("IdProductoMarca") : QStringLiteral("IdProductoClase");
    const QString columna = marca ? QStringLiteral("ProductoMarcaNombre") : QStringLiteral("ProductoClaseNombre");
    // When several rows share the name, the order puts the lowest id first, so the choice does not
    // vary between runs.
    const QVariant hallado = cx.valor(
        QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = :c AND %3 = :n ORDER BY %1").arg(id, tabla, columna),
        {{"c", idCompania}, {"n", nombre}});
    if (hallado.isValid()) return hallado.toInt();
    // Held to the end of the caller's transaction, so two workstations never take one id.
    db::Contadores(cx).bloquear(tabla);
    // Read after the lock, or another workstation could compute the same number. A company whose
    // highest id is 7 gets 8; one with no rows gets 1.
    const int nuevo =
        cx.valor(QStringLiteral("SELECT COALESCE(MAX(%1), 0) + 1 FROM %2 WHERE IdCompania = :c").arg(id, tabla),
                 {{"c", idCompania}})
            .toInt();
    cx.modificar(
        QStringLiteral("INSERT INTO %1 (IdCompania, %2, %3, Activo) VALUES (:c, :i, :n, 1)").arg(tabla, id, columna),
        {{"c", idCompania}, {"i", nuevo}, {"n", nombre}});
    return nuevo;
}

namespace {

// A CSV column read as the import needs it; a value that does not parse stops the import.
class Fila {
public:
    // Keeps a reference, so the table must outlive this object. `fila` is an index into the rows;
    // the line number of the file, used in messages, comes from t_.lineas.
    Fila(const plataforma::TablaCsv &t, int fila) : t_(t), fila_(fila) {}
    QString texto(const char *columna) const { return t_.valor(fila_, QString::fromLatin1(columna)); }
    // A free text cut to the width of the column `destino` of `tabla`, as the database holds it.
    QString corto(const char *columna, const char *destino, const char *tabla = "Productos") const {
        return db::ajustadoA(texto(columna), QString::fromLatin1(tabla), QString::fromLatin1(destino));
    }
    // An empty text is stored as NULL, not as an empty string.
    QVariant cortoONulo(const char *columna, const char *destino) const { return nulo(corto(columna, destino)); }
    // A code names something: cut, it would name something else, so a longer one stops the import.
    QVariant codigoONulo(const char *columna, const char *destino) const {
        // The width is that of the column in Productos, even for codes that belong to another
        // table, because that is where the value is written.
        const QString v = texto(columna);
        if (!db::cabeEn(v, db::anchoDeTexto(QStringLiteral("Productos"), QString::fromLatin1(destino))))
            rechazar(columna, v);
        return nulo(v);
    }
    // A blank amount gives null rather than zero, so a price that was not given can be told from a
    // price of 0.
    QVariant dinero(const char *columna) const {
        const QString v = texto(columna).trimmed();
        if (v.isEmpty()) return {};
        const auto d = Dinero::desdeTexto(v);
        if (!d) rechazar(columna, v);
        return QVariant::fromValue(*d);
    }
    QVariant real(const char *columna) const {
        const QString v = texto(columna).trimmed();
        if (v.isEmpty()) return {};
        bool ok = false;
        const double d = v.toDouble(&ok);
        if (!ok) rechazar(columna, v);
        return d;
    }
    // Unlike the amounts, a blank gives 0. A value with decimals such as "3.0" is not an integer
    // and is refused.
    int entero(const char *columna) const {
        const QString v = texto(columna).trimmed();
        if (v.isEmpty()) return 0;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok) rechazar(columna, v);
        return n;
    }

private:
    static QVariant nulo(const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); }
    // The value and the column are filled in by a single arg call, so a "%3" inside the file's
    // text is printed as it is and not replaced. As this never returns, callers can use the parsed
    // value right after their check.
    [[noreturn]] void rechazar(const char *columna, const QString &valor) const {
        throw ErrorImportacion(QStringLiteral("Línea %1: el valor \"%2\" no es válido para la columna %3.")
                                   .arg(t_.lineas.value(fila_))
                                   .arg(valor, QString::fromLatin1(columna)));
    }
    const plataforma::TablaCsv &t_;
    int fila_;
};

} // namespace

// A row without a sale name gives nullopt before its other columns are read, so bad values in it
// do not stop the import.
std::optional<FilaProducto> leerFilaProducto(const plataforma::TablaCsv &tabla, int i) {
    const Fila f(tabla, i);
    FilaProducto r;
    if (f.texto("NOMBRE_DE_VENTA").trimmed().isEmpty()) return std::nullopt;
    r.nombreDeVenta = f.corto("NOMBRE_DE_VENTA", "NombreDeVenta");
    // A new product's code, as the window stores one: without the blanks around it.
    r.codigo = f.codigoONulo("CODIGO", "IdProducto").toString().trimmed();
    r.upc = f.codigoONulo("CODIGO_UPC", "UPCCode");
    r.codigoEnSuplidor = f.codigoONulo("CODIGO_EN_SUPLIDOR", "IdProductoSuplidor");
    r.nombreDeCompra = f.cortoONulo("NOMBRE_DE_COMPRA", "NombreDeCompra");
    r.descripcion = f.cortoONulo("DESCRIPCION", "Descripcion");
    // Cut to the width of the names table before the search, so a long name is looked up as it is
    // stored and is found again instead of being created twice.
    r.marca = f.corto("MARCA", "ProductoMarcaNombre", "ProductosMarcas");
    r.clase = f.corto("CLASE", "ProductoClaseNombre", "ProductosClases");
    r.peso = f.real("PESO");
    r.pesoUnidad = f.codigoONulo("UNIDAD_PESO", "PesoUnidad");
    r.suplidor = f.codigoONulo("CODIGO_SUPLIDOR", "IdSuplidor");
    r.costo = f.dinero("COSTO");
    r.monedaCosto = f.codigoONulo("MONEDA_COSTO", "IdMonedaDeCompra");
    r.precio = f.dinero("PRECIO");
    r.monedaPrecio = f.codigoONulo("MONEDA_PRECIO", "IdMoneda");
    // A text starting with T or Y in either case means yes, as "True" or "yes"; anything else,
    // blank included, means no. The empty test must come first, since front() needs a character.
    const QString conInventario = f.texto("CON_INVENTARIO");
    r.conInventario = !conInventario.isEmpty() && QStringLiteral("TtYy").contains(conInventario.front());
    r.existencia = f.entero("EXISTENCIA");
    return r;
}

// Returns the number of products written. Exceptions from the reading or the database pass to the
// caller before the transaction is confirmed.
int importar(db::Conexion &cx, const Sesion &s, const plataforma::TablaCsv &tabla) {
    exigirColumna(tabla, QStringLiteral("NOMBRE_DE_VENTA"));
    const int cia = s.IdCompania;
    // Each distinct name goes to the database once: 500 rows of one brand cost a single search.
    QHash<QString, int> marcas, clases;
    auto porNombre = [&cx, cia](QHash<QString, int> &cache, const QString &tablaNombres, const QString &nombre) {
        // A row without a brand or class stores NULL and creates no nameless entry.
        if (nombre.isEmpty()) return QVariant();
        auto i = cache.find(nombre);
        if (i == cache.end()) i = cache.insert(nombre, idPorNombre(cx, tablaNombres, cia, nombre));
        return QVariant(*i);
    };
    int escritos = 0;
    // Opened before the first row, so the locks idPorNombre takes and the names it creates belong
    // to the same transaction as the products.
    db::Transaccion t(cx);
    for (int i = 0; i < tabla.filas.size(); ++i) {
        const auto f = leerFilaProducto(tabla, i);
        if (!f) continue;
        // An automatic code is taken only when the file gives none, so rows with their own code
        // use up no number.
        const QString codigo = f->codigo.isEmpty() ? tomarCodigoAutomatico(cx, db::IdInterno::IdProducto, cia,
                                                                           s.IdSucursal, s.ProductoPrefijo)
                                                   : f->codigo;
        // The one cost in the file fills FOB, CostoPromedio and CostoUltimo alike; a blank one
        // leaves all three null.
        cx.modificar(
            QStringLiteral(
                "INSERT INTO Productos (IdCompania, Activo, IdProducto, UPCCode, IdProductoSuplidor, NombreDeCompra, "
                "NombreDeVenta, Descripcion, IdProductoMarca, IdProductoClase, Peso, PesoUnidad, IdSuplidor, FOB, "
                "CostoPromedio, CostoUltimo, IdMonedaDeCompra, Precio, IdMoneda, ConInventario) VALUES (:c, 1, :id, "
                ":upc, :cs, :nc, :nv, :d, :m, :k, :peso, :pu, :s, :fob, :cp, :cu, :mc, :pr, :mp, :ci)"),
            {{"c", cia},
             {"id", codigo},
             {"upc", f->upc},
             {"cs", f->codigoEnSuplidor},
             {"nc", f->nombreDeCompra},
             {"nv", f->nombreDeVenta},
             {"d", f->descripcion},
             {"m", porNombre(marcas, QStringLiteral("ProductosMarcas"), f->marca)},
             {"k", porNombre(clases, QStringLiteral("ProductosClases"), f->clase)},
             {"peso", f->peso},
             {"pu", f->pesoUnidad},
             {"s", f->suplidor},
             {"fob", f->costo},
             {"cp", f->costo},
             {"cu", f->costo},
             {"mc", f->monedaCosto},
             {"pr", f->precio},
             {"mp", f->monedaPrecio},
             {"ci", int(f->conInventario)}});
        // Skipped rows are not counted: 10 rows with 2 lacking a sale name give 8.
        ++escritos;
        // Without a warehouse in the session the product is still written, but its stock figure is
        // not.
        if (s.IdAlmacen.isEmpty()) continue;
        // Both statements below use these same four names, so one set serves the update and the
        // insert.
        const db::Parametros clave{{"e", f->existencia}, {"c", cia}, {"a", s.IdAlmacen}, {"p", codigo}};
        // Zero rows changed means the warehouse has no row for this product yet, and the insert
        // adds it; an existing row has its quantity replaced, not increased.
        if (cx.modificar(QStringLiteral("UPDATE InventarioExistencias SET Existencia = :e WHERE IdCompania = :c AND "
                                        "IdAlmacen = :a AND IdProducto = :p"),
                         clave) == 0)
            cx.modificar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                        "Existencia) VALUES (:c, :a, :p, :e)"),
                         clave);
    }
    t.confirmar();
    return escritos;
}

} // namespace velmar::productos
