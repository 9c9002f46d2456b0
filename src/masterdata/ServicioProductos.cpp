#include "ServicioProductos.h"

#include "CodigoAutomatico.h"
#include "Contadores.h"
#include "LectorCsv.h"

#include <QHash>

namespace velmar::productos {

void insertarEnAlmacenes(db::Conexion &cx, int idCompania, const QString &idProducto, int existencia) {
    cx.modificar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) "
                                "SELECT A.IdCompania, A.IdAlmacen, :p, :e FROM Almacenes A WHERE A.IdCompania = :c "
                                "AND NOT EXISTS (SELECT 1 FROM InventarioExistencias E WHERE E.IdCompania = "
                                "A.IdCompania AND E.IdAlmacen = A.IdAlmacen AND E.IdProducto = :p2)"),
                 {{"p", idProducto}, {"e", existencia}, {"c", idCompania}, {"p2", idProducto}});
}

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
    cx.modificar(QStringLiteral("UPDATE Factores SET IdProductoClase = :k WHERE IdCompania = :c AND TipoOrigen = "
                                "'Producto' AND IdOrigen = :p AND IdProductoClase <> :k2"),
                 {{"k", idProductoClase}, {"c", idCompania}, {"p", idProducto}, {"k2", idProductoClase}});
}

int idPorNombre(db::Conexion &cx, const QString &tabla, int idCompania, const QString &nombre) {
    const bool marca = tabla == QLatin1String("ProductosMarcas");
    if (!marca && tabla != QLatin1String("ProductosClases")) throw std::invalid_argument("tabla sin nombres");
    const QString id = marca ? QStringLiteral("IdProductoMarca") : QStringLiteral("IdProductoClase");
    const QString columna = marca ? QStringLiteral("ProductoMarcaNombre") : QStringLiteral("ProductoClaseNombre");
    const QVariant hallado = cx.valor(
        QStringLiteral("SELECT %1 FROM %2 WHERE IdCompania = :c AND %3 = :n ORDER BY %1").arg(id, tabla, columna),
        {{"c", idCompania}, {"n", nombre}});
    if (hallado.isValid()) return hallado.toInt();
    // Held to the end of the caller's transaction, so two workstations never take one id.
    db::Contadores(cx).bloquear(tabla);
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
    Fila(const plataforma::TablaCsv &t, int fila) : t_(t), fila_(fila) {}
    QString texto(const char *columna) const { return t_.valor(fila_, QString::fromLatin1(columna)); }
    QVariant textoONulo(const char *columna) const {
        const QString v = texto(columna);
        return v.isEmpty() ? QVariant() : QVariant(v);
    }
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
    int entero(const char *columna) const {
        const QString v = texto(columna).trimmed();
        if (v.isEmpty()) return 0;
        bool ok = false;
        const int n = v.toInt(&ok);
        if (!ok) rechazar(columna, v);
        return n;
    }

private:
    [[noreturn]] void rechazar(const char *columna, const QString &valor) const {
        throw ErrorImportacion(QStringLiteral("Línea %1: el valor \"%2\" no es válido para la columna %3.")
                                   .arg(t_.lineas.value(fila_))
                                   .arg(valor, QString::fromLatin1(columna)));
    }
    const plataforma::TablaCsv &t_;
    int fila_;
};

} // namespace

std::optional<FilaProducto> leerFilaProducto(const plataforma::TablaCsv &tabla, int i) {
    const Fila f(tabla, i);
    FilaProducto r;
    r.nombreDeVenta = f.texto("NOMBRE_DE_VENTA");
    if (r.nombreDeVenta.trimmed().isEmpty()) return std::nullopt;
    r.codigo = f.texto("CODIGO");
    r.upc = f.textoONulo("CODIGO_UPC");
    r.codigoEnSuplidor = f.textoONulo("CODIGO_EN_SUPLIDOR");
    r.nombreDeCompra = f.textoONulo("NOMBRE_DE_COMPRA");
    r.descripcion = f.textoONulo("DESCRIPCION");
    r.marca = f.texto("MARCA");
    r.clase = f.texto("CLASE");
    r.peso = f.real("PESO");
    r.pesoUnidad = f.textoONulo("UNIDAD_PESO");
    r.suplidor = f.textoONulo("CODIGO_SUPLIDOR");
    r.costo = f.dinero("COSTO");
    r.monedaCosto = f.textoONulo("MONEDA_COSTO");
    r.precio = f.dinero("PRECIO");
    r.monedaPrecio = f.textoONulo("MONEDA_PRECIO");
    const QString conInventario = f.texto("CON_INVENTARIO");
    r.conInventario = !conInventario.isEmpty() && QStringLiteral("TtYy").contains(conInventario.front());
    r.existencia = f.entero("EXISTENCIA");
    return r;
}

int importar(db::Conexion &cx, const Sesion &s, const plataforma::TablaCsv &tabla) {
    const int cia = s.IdCompania;
    QHash<QString, int> marcas, clases;
    auto porNombre = [&cx, cia](QHash<QString, int> &cache, const QString &tablaNombres, const QString &nombre) {
        if (nombre.isEmpty()) return QVariant();
        auto i = cache.find(nombre);
        if (i == cache.end()) i = cache.insert(nombre, idPorNombre(cx, tablaNombres, cia, nombre));
        return QVariant(*i);
    };
    int escritos = 0;
    db::Transaccion t(cx);
    for (int i = 0; i < tabla.filas.size(); ++i) {
        const auto f = leerFilaProducto(tabla, i);
        if (!f) continue;
        const QString codigo = f->codigo.isEmpty() ? tomarCodigoAutomatico(cx, db::IdInterno::IdProducto, cia,
                                                                           s.IdSucursal, s.ProductoPrefijo)
                                                   : f->codigo;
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
        ++escritos;
        if (s.IdAlmacen.isEmpty()) continue;
        const db::Parametros clave{{"e", f->existencia}, {"c", cia}, {"a", s.IdAlmacen}, {"p", codigo}};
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
