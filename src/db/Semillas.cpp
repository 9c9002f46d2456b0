#include "Semillas.h"

#include "Diccionario.h"

namespace velmar::db {

namespace {
struct TipoDocumento {
    int id;
    const char *nombre;
    const char *corto;
    int esFactura;
    int esCxc;
};
const TipoDocumento tiposDeSucursal[] = {
    {4, "Factura", "Factura", 1, 1},
    {6, "Recibo de Ingreso", "Ingreso", 0, 1},
    {7, "Nota de Débito - Cliente", "ND", 0, 1},
    {8, "Nota de Crédito - Cliente", "NC", 1, 1},
    {9, "Recibo de Mercancía", "Rec. Merc.", 0, 0},
    {10, "Recibo de Pago", "Pago", 0, 0},
    {11, "Orden de Compra", "Orden C.", 0, 0},
    {12, "Orden de Venta", "Orden V.", 0, 0},
    {13, "Nota de Débito - Suplidor", "ND", 0, 0},
    {14, "Nota de Crédito - Suplidor", "NC", 0, 0},
    {15, "Conduce", "Conduce", 0, 1},
    {16, "Cotización", "Cotización", 0, 1},
    {17, "Ajuste de Entrada", "Ajuste E.", 0, 0},
    {18, "Ajuste de Salida", "Ajuste S.", 0, 0},
    {19, "Devolución", "Dev. Vend.", 0, 1},
    {20, "Devolución", "Dev. Inve.", 0, 1},
    {21, "Cheque Devuelto", "CK. Dev.", 0, 1},
    {22, "Devolución de Compra", "Dev.", 0, 0},
    {25, "Ruta de Cobro", "Ruta Cobro", 0, 0},
    {26, "Cargo a Balance - Cxc", "Cargo Bal.", 1, 1},
    {27, "Punto de Venta", "Punto Vta.", 1, 1},
    {28, "Despacho de almacén", "Despacho", 0, 0},
};
} // namespace

void sembrarDocumentosSucursal(Conexion &c, int compania, int sucursal) {
    const Parametros clave{{"c", compania}, {"s", sucursal}};
    if (c.valor(QStringLiteral("SELECT COUNT(*) FROM Documentos WHERE IdCompania = :c AND IdSucursal = :s"), clave)
            .toInt() > 0)
        return;
    for (const TipoDocumento &t : tiposDeSucursal)
        c.ejecutar(
            QStringLiteral("INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, DocumentoNC, "
                           "EsFactura, EsCxc) VALUES (:c, :s, :d, :n, :nc, :f, :x)"),
            {{"c", compania},
             {"s", sucursal},
             {"d", t.id},
             {"n", QString::fromUtf8(t.nombre)},
             {"nc", QString::fromUtf8(t.corto)},
             {"f", t.esFactura},
             {"x", t.esCxc}});
}

void sembrarUltimosId(Conexion &c, int compania, int sucursal) {
    c.ejecutar(QStringLiteral("INSERT INTO UltimosId (IdCompania, IdSucursal) SELECT :c, :s WHERE NOT EXISTS "
                              "(SELECT 1 FROM UltimosId WHERE IdCompania = :c2 AND IdSucursal = :s2)"),
               {{"c", compania}, {"s", sucursal}, {"c2", compania}, {"s2", sucursal}});
}

void sembrarPrimeraInstalacion(Conexion &c, const QString &hashAdmin) {
    Transaccion t(c);
    c.ejecutar(
        QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre, IdMoneda, UsarTrans, CostoEnMonedaBase, "
                       "UsarSecuenciaEnCaja) VALUES (1, :n, 'RD', 1, 1, 1)"),
        {{"n", QStringLiteral("Mi Compañía")}});
    c.ejecutar(
        QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual, TasaCompra, TasaVenta) "
                       "VALUES (1, 'RD', :n, 1, 1, 1)"),
        {{"n", QStringLiteral("Peso Dominicano")}});
    c.ejecutar(QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, IdMoneda, CompartirCxc, "
                              "CompartirCxp, pctImpuestoDeVenta) VALUES (1, 1, :n, 'RD', 1, 1, 12)"),
               {{"n", QStringLiteral("Principal")}});
    sembrarDocumentosSucursal(c, 1, 1);
    sembrarUltimosId(c, 1, 1);

    // A role with every right: every rights string full of "1" and every flag on.
    const Tabla *roles = Diccionario::sistema().tabla(QStringLiteral("Roles"));
    QStringList columnas{QStringLiteral("IdRol"), QStringLiteral("RolNombre"), QStringLiteral("RolDescripcion")};
    QStringList marcadores{QStringLiteral(":IdRol"), QStringLiteral(":RolNombre"), QStringLiteral(":RolDescripcion")};
    Parametros valores{{"IdRol", 1},
                       {"RolNombre", QStringLiteral("Administrador")},
                       {"RolDescripcion", QStringLiteral("Todos los derechos")}};
    for (const Columna &col : roles->columnas) {
        QVariant v;
        if (col.tipo == TipoColumna::Logico)
            v = 1;
        else if (col.tipo == TipoColumna::Texto && col.nombre.size() > 1 &&
                 QStringLiteral("perb").contains(col.nombre[0]) && col.nombre[1].isUpper())
            v = QString(col.largo, u'1');
        if (!v.isValid()) continue;
        columnas << col.nombre;
        marcadores << u':' + col.nombre;
        valores.emplace_back(col.nombre, v);
    }
    // Column names come from the data dictionary; every value is bound.
    c.ejecutar(QStringLiteral("INSERT INTO Roles (%1) VALUES (%2)").arg(columnas.join(u','), marcadores.join(u',')),
               valores);
    c.ejecutar(
        QStringLiteral("INSERT INTO Usuarios (Usuario, Contrasena, UsuarioNombre, IdCompania, IdSucursal, IdRol) "
                       "VALUES ('Admin', :h, 'Administrador', 1, 1, 1)"),
        {{"h", hashAdmin}});
    c.ejecutar(
        QStringLiteral("INSERT INTO UsuariosDependencias (Usuario, IdCompania, IdSucursal) VALUES ('Admin', 1, 1)"));
    t.confirmar();
}

void sembrarDemostracion(Conexion &c) {
    Transaccion t(c);
    c.ejecutar(
        QStringLiteral(
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) VALUES (1, 'PRINCIPAL', :n, 1)"),
        {{"n", QStringLiteral("Almacén Principal")}});
    c.ejecutar(
        QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, ProductoUnidadNombre, Activo) "
                       "VALUES (1, 'UND', 'Unidad', 1)"));
    c.ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES "
                              "(1, 'CONTADO', 'Contado', 0)"));
    c.ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento) VALUES "
                              "(1, '30D', '30 días', 30)"));
    const char *clientes[][2] = {
        {"C00001", "Colmado La Esquina"}, {"C00002", "Ferretería Núñez"}, {"C00003", "Farmacia Santa Ana"}};
    for (const auto &cl : clientes)
        c.ejecutar(
            QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, Activo, IdMoneda, IdTermino, "
                           "LimiteCredito) VALUES (1, :id, :n, 1, 'RD', '30D', :l)"),
            {{"id", cl[0]}, {"n", QString::fromUtf8(cl[1])}, {"l", Dinero(50000)}});
    const char *suplidores[][2] = {{"S00001", "Distribuidora del Caribe"}, {"S00002", "Importadora Cibao"}};
    for (const auto &s : suplidores)
        c.ejecutar(
            QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, IdMoneda) "
                           "VALUES (1, :id, :n, 'Local', 'RD')"),
            {{"id", s[0]}, {"n", QString::fromUtf8(s[1])}});
    struct Producto {
        const char *id, *nombre, *precio, *costo, *existencia;
    };
    const Producto productos[] = {
        {"P00001", "Arroz Selecto 5 lb", "185.00", "150.00", "120"},
        {"P00002", "Aceite de Soya 1 gl", "620.00", "540.00", "48"},
        {"P00003", "Café Molido 1 lb", "310.00", "255.00", "75"},
        {"P00004", "Azúcar Crema 5 lb", "160.00", "128.50", "90"},
    };
    for (const Producto &p : productos) {
        c.ejecutar(
            QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, "
                           "IdProductoUnidadBase, IdProductoUnidadDeCompra, IdProductoUnidadDeVenta, IdMoneda, "
                           "IdMonedaDeCompra, Precio, CostoPromedio, CostoUltimo, Activo) VALUES (1, :id, :n, :n2, "
                           "'UND', 'UND', 'UND', 'RD', 'RD', :p, :c, :c2, 1)"),
            {{"id", p.id},
             {"n", QString::fromUtf8(p.nombre)},
             {"n2", QString::fromUtf8(p.nombre)},
             {"p", *Dinero::desdeTexto(QLatin1String(p.precio))},
             {"c", *Dinero::desdeTexto(QLatin1String(p.costo))},
             {"c2", *Dinero::desdeTexto(QLatin1String(p.costo))}});
        c.ejecutar(
            QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia) VALUES "
                           "(1, 'PRINCIPAL', :id, :e)"),
            {{"id", p.id}, {"e", *Dinero::desdeTexto(QLatin1String(p.existencia))}});
    }
    t.confirmar();
}

} // namespace velmar::db
