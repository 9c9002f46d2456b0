/*
 * Fills tables with the rows the program starts from: document types and the id row of a branch,
 * windows, document colours, report groups, and the first company with its administrator. Apart
 * from the first installation, the seeding functions look at what exists before adding, so they
 * can run again and leave present rows as they are. The functions that answer whether something is
 * missing only read. Only sembrarPrimeraInstalacion opens a transaction; the others write through
 * the connection they are given and leave the commit to the caller.
 */
#include "Semillas.h"

#include "Diccionario.h"

#include <QMap>
#include <QSet>

namespace velmar::db {

namespace {
// One row of Documentos: corto goes into DocumentoNC and the two flags are stored as 0 or 1. The
// texts are read as UTF-8, which keeps accents such as the one in Cotización.
struct TipoDocumento {
    int id;
    const char *nombre;
    const char *corto;
    int esFactura;
    int esCxc;
};
// The ledger queries filter on these ids, and the detailed aging query joins Documentos by type,
// so a ledger type without its row would vanish from that report. The names also seed
// DocumentosColor.
const TipoDocumento tiposDeSucursal[] = {
    {4, "Factura", "Factura", 1, 1},
    {6, "Recibo de Ingreso", "Ingreso", 0, 1},
    {66, "Recibo de Ingreso CR", "Ingreso CR", 0, 1},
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
    // The supplier charge numbers its rows like every other ledger document.
    {31, "Cargo a Balance - Cxp", "Cargo Bal.", 0, 0},
    // So is the warehouse issue, which a branch could not save without its row.
    {32, "Salida de Almacén", "Salida Alm", 0, 0},
};

// Every window the main window opens by id, with its caption: the user window offers the start
// window by this name.
const std::pair<int, const char *> ventanasDelSistema[] = {
    {0, "Propiedades"},
    {1, "Impresiones"},
    {2, "Compañia"},
    {3, "Sucursal"},
    {4, "Almacén"},
    {5, "Monedas -Cambio de tasa -"},
    {6, "Término"},
    {7, "Usuario"},
    {8, "Rol"},
    {9, "País"},
    {10, "Provincia"},
    {11, "Ciudad"},
    {12, "Sectores"},
    {13, "Colores"},
    {14, "Zonas"},
    {15, "SubZona"},
    {16, "Unidades"},
    {17, "Contabilizar"},
    {18, "Estadística"},
    {19, "Inbox"},
    {20, "Bancos"},
    {21, "Estatus Tickets"},
    {22, "Tiempos de entrega"},
    {23, "Lista de tareas"},
    {24, "Puerto"},
    {25, "Masivo de clientes"},
    {26, "Forma de Pago"},
    {27, "Reporte de datos NCF"},
    {28, "Cajas"},
    {29, "Formas de Envío"},
    {30, "Estatus Orden de Compra"},
    {31, "Lote"},
    {32, "Planes"},
    {33, "Gastos en liquidación"},
    {100, "Suplidor"},
    {101, "Categoría (Suplidor)"},
    {102, "Cargo a balance CXP"},
    {103, "Orden de Compra"},
    {104, "Recibo de Mercancía"},
    {105, "Devolución"},
    {106, "Recibo de Pago"},
    {107, "Nota de Crédito"},
    {109, "Notificación de Orden de compra"},
    {110, "Otros Contacto"},
    {200, "Cliente"},
    {201, "Categoría (clientes)"},
    {202, "Vendedor"},
    {203, "Cobrador"},
    {204, "Cargo a balance CXC"},
    {205, "Orden de Venta"},
    {206, "Facturación"},
    {207, "CONDUCE"},
    {208, "Devolución"},
    {209, "Recibo de Ingreso"},
    {210, "Nota de Crédito"},
    {211, "Nota de Débito"},
    {212, "COTIZACION"},
    {213, "Devolución Invendible"},
    {214, "Cheque Devuelto"},
    {215, "Ruta de cobro"},
    {216, "Aprobación de ordenes de venta"},
    {217, "Despacho verificación"},
    {218, "Punto de Venta"},
    {219, "Despacho transportista"},
    {220, "Transportista"},
    {221, "Descuentos en factura"},
    {222, "Descuentos en ingreso (pronto pago)"},
    {223, "Sub-Categoría (clientes)"},
    {224, "Facturas Pendientes de verificación"},
    {225, "Ventas Perdidas"},
    {226, "Incrementos en factura"},
    {300, "Producto"},
    {301, "Categoria (Producto)"},
    {302, "Fabricante"},
    {303, "Marca"},
    {304, "Clase"},
    {305, "Familia"},
    {306, "Ajuste de Entrada"},
    {307, "Ajuste de Salida"},
    {308, "Ofertas"},
    {309, "Registro de conteo físico"},
    {310, "Tamaños"},
    {311, "Salida de Almacén"},
    {600, "Consultas de cuentas por pagar"},
    {601, "Consultas de cuentas por cobrar"},
    {602, "Consultas de inventario"},
    {603, "Consulta contable"},
    {604, "Dialogo de consulta de Tickets"},
    {605, "Dialogo de consulta de Ordenes"},
    {606, "Pedidos del día"},
    {607, "Rastreo de paquetes"},
    {700, "Explorador de Reportes"},
    {800, "Tickets"},
    {801, "Tipos de Artículo"},
    {1000, "Diarios de Compra"},
    {1001, "Reporte - Saldo por Antiguedad Cxp"},
    {1002, "Reporte - Saldo por Antiguedad en Moneda Original"},
    {1003, "Saldo por antiguedad a la fecha"},
    {1004, "Reporte - Descuentos Pronto Pago"},
    {1005, "Pagos por Suplidor"},
    {1006, "Gestión de Compras"},
    {1007, "Listado de suplidores"},
    {1008, "Listado de precios"},
    {1100, "Diarios de Venta"},
    {1101, "Diarios de Venta por Producto"},
    {1102, "Diarios de Venta Por Vendedor"},
    {1103, "Reporte - Saldo por Antiguedad Cxc"},
    {1104, "Reporte - Saldo por Antiguedad en Moneda Original"},
    {1105, "Saldo por antiguedad a la fecha"},
    {1106, "Ventas por producto"},
    {1107, "Cotizado o Ordenado Vs Facturado"},
    {1108, "Cuade de Caja"},
    {1109, "Ranking de clientes"},
    {1110, "Resumen de General"},
    {1111, "Resumen de General por Vendedor"},
    {1112, "Clientes por Producto"},
    {1113, "Ingresos por Vendedor"},
    {1114, "Listado de clientes"},
    {1115, "Ventas por marca"},
    {1116, "Planes - Pago de Comisiones"},
    {1200, "Diarios de Inventario"},
    {1201, "Listado de costos"},
    {1202, "Listado de precios"},
    {1203, "Inventario a la Fecha"},
    {1300, "Lista de ticket por estatus"},
    {1400, "Remisiones por Período - NCF"},
};
} // namespace

// Works all or nothing by branch: one existing row is enough to return, so a type added to the
// array later is not inserted for a branch that already has rows. The early return also keeps
// names and masks changed since then from being written over.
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
    // The receipts made apart from the counter payments number with their own mask.
    c.ejecutar(QStringLiteral("UPDATE Documentos SET Mascarilla = 'INC-######' WHERE IdCompania = :c AND IdSucursal = "
                              ":s AND IdDocumento = 66"),
               clave);
}

// Test and insert are one statement, so a second call adds nothing and the row already there keeps
// its values. The branch is bound twice, giving each place in the SQL its own parameter name.
void sembrarUltimosId(Conexion &c, int compania, int sucursal) {
    c.ejecutar(QStringLiteral("INSERT INTO UltimosId (IdCompania, IdSucursal) SELECT :c, :s WHERE NOT EXISTS "
                              "(SELECT 1 FROM UltimosId WHERE IdCompania = :c2 AND IdSucursal = :s2)"),
               {{"c", compania}, {"s", sucursal}, {"c2", compania}, {"s2", sucursal}});
}

namespace {
// The ids a one-column SELECT gives.
QSet<int> ids(Conexion &c, const QString &sql) {
    // A set drops repeated ids and lets callers test each one in memory instead of with a query of
    // its own; a null would be read as 0.
    QSet<int> r;
    QSqlQuery q = c.ejecutar(sql);
    while (q.next())
        r.insert(q.value(0).toInt());
    return r;
}
QSet<int> ventanasPresentes(Conexion &c) { return ids(c, QStringLiteral("SELECT IdVentana FROM Ventanas")); }
} // namespace

// Stops at the first missing id. Windows the table has beyond the list do not matter, and a
// changed caption goes unnoticed because only ids are compared.
bool faltanVentanas(Conexion &c) {
    const QSet<int> presentes = ventanasPresentes(c);
    for (const auto &ventana : ventanasDelSistema)
        if (!presentes.contains(ventana.first)) return true;
    return false;
}

// The set saves a statement for each window already there; NOT EXISTS tests again at the insert,
// in case the row came in after the set was read.
void sembrarVentanas(Conexion &c) {
    const QSet<int> presentes = ventanasPresentes(c);
    for (const auto &[id, nombre] : ventanasDelSistema)
        if (!presentes.contains(id))
            c.ejecutar(QStringLiteral("INSERT INTO Ventanas (IdVentana, VentanaNombre) SELECT :id, :n WHERE NOT "
                                      "EXISTS (SELECT 1 FROM Ventanas WHERE IdVentana = :id2)"),
                       {{"id", id}, {"n", QString::fromUtf8(nombre)}, {"id2", id}});
}

namespace {
// A seeded row leaves the window its screens' colour until the user activates it; activated, it
// takes the colour a row without one would.
const QString colorDeDocumento = QStringLiteral("14215660");

// The document types without a row, with their names: those of a new branch, then any other type
// a branch has.
QMap<int, QString> coloresQueFaltan(Conexion &c) {
    const QSet<int> presentes = ids(c, QStringLiteral("SELECT IdDocumento FROM DocumentosColor"));
    QMap<int, QString> faltan;
    for (const TipoDocumento &t : tiposDeSucursal)
        if (!presentes.contains(t.id)) faltan.insert(t.id, QString::fromUtf8(t.nombre));
    // Branches may name a type differently, and one name is needed: if two branches call type 50
    // 'Pedido' and 'Encargo', MIN gives 'Encargo'.
    QSqlQuery otros = c.ejecutar(QStringLiteral("SELECT IdDocumento, MIN(DocumentoNombre) FROM Documentos GROUP BY "
                                                "IdDocumento"));
    while (otros.next()) {
        const int id = otros.value(0).toInt();
        // The second test keeps the name from the array, since QMap::insert would replace the
        // value under a key already there.
        if (!presentes.contains(id) && !faltan.contains(id)) faltan.insert(id, otros.value(1).toString());
    }
    return faltan;
}
} // namespace

bool faltanColoresDeDocumentos(Conexion &c) { return !coloresQueFaltan(c).isEmpty(); }

// These inserts have no test of their own and rely on the list read just before. A second call
// finds nothing missing and writes nothing.
void sembrarColoresDeDocumentos(Conexion &c) {
    const QMap<int, QString> faltan = coloresQueFaltan(c);
    for (auto it = faltan.cbegin(); it != faltan.cend(); ++it)
        c.ejecutar(QStringLiteral("INSERT INTO DocumentosColor (IdDocumento, DocumentoNombre, Color, Activo) VALUES "
                                  "(:d, :n, :c, 0)"),
                   {{"d", it.key()}, {"n", it.value()}, {"c", colorDeDocumento}});
}

namespace {
// As the explorer makes sub-folders: without a class (`Grupo`), so no list of reports shows them.
const char *const gruposDeReportes[] = {"Compras", "Ventas", "Inventario", "Contabilidad", "Nómina"};
} // namespace

bool faltaCatalogoDeReportes(Conexion &c) {
    // The range 1 to 5 and the count of 5 stand for the entries of gruposDeReportes, so they must
    // change together with it. With four of the five present the count is 4 and the answer is
    // true.
    return c.valor(QStringLiteral("SELECT COUNT(*) FROM Reportes WHERE idReporte BETWEEN 1 AND 5")).toInt() < 5 ||
           c.valor(QStringLiteral("SELECT COUNT(*) FROM ContadorReportes")).toInt() != 1;
}

void sembrarCatalogoDeReportes(Conexion &c) {
    // Ids follow the array order, from Compras 1 to Nómina 5, so moving an entry would give its
    // name another id. An id already taken is left alone, whatever its row holds.
    int id = 0;
    for (const char *modulo : gruposDeReportes) {
        ++id;
        const QString nombre = QString::fromUtf8(modulo);
        c.ejecutar(QStringLiteral("INSERT INTO Reportes (idReporte, Tipo, idPadre, Nombre, Modulo) SELECT :id, 'G', "
                                  "0, :n, :m WHERE NOT EXISTS (SELECT 1 FROM Reportes WHERE idReporte = :id2)"),
                   {{"id", id}, {"n", nombre}, {"m", nombre}, {"id2", id}});
    }
    // Must come after the groups so that MAX sees them: with only the five groups the counter
    // starts at 5, with reports up to 240 it starts at 240. A counter that already exists is not
    // set back.
    if (c.valor(QStringLiteral("SELECT COUNT(*) FROM ContadorReportes")).toInt() == 0)
        c.ejecutar(QStringLiteral("INSERT INTO ContadorReportes (IdReporte) SELECT COALESCE(MAX(idReporte), 5) FROM "
                                  "Reportes"));
}

// Meant for a database without these rows: company, branch and role take the fixed id 1, and their
// inserts do not test for an existing one. hashAdmin is stored as received, so the caller must
// have hashed it already. The report catalogue has its own function and is not seeded here.
void sembrarPrimeraInstalacion(Conexion &c, const QString &hashAdmin) {
    // Everything down to confirmar belongs to one transaction; an exception on the way leaves the
    // function before the commit, so a half-made company is not confirmed.
    Transaccion t(c);
    sembrarVentanas(c);
    // The status bar's first panels show the company prefix and the branch's short name.
    c.ejecutar(
        QStringLiteral("INSERT INTO Companias (IdCompania, CompaniaNombre, CompaniaPrefijo, IdMoneda, UsarTrans, "
                       "CostoEnMonedaBase, UsarSecuenciaEnCaja) VALUES (1, :n, 'MC', 'RD', 1, 1, 1)"),
        {{"n", QStringLiteral("Mi Compañía")}});
    // RD is the currency the company row names, so its rates are 1: an amount in it converts to
    // itself.
    c.ejecutar(
        QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual, TasaCompra, TasaVenta) "
                       "VALUES (1, 'RD', :n, 1, 1, 1)"),
        {{"n", QStringLiteral("Peso Dominicano")}});
    c.ejecutar(
        QStringLiteral("INSERT INTO Sucursales (IdCompania, IdSucursal, SucursalNombre, SucursalNC, IdMoneda, "
                       "CompartirCxc, CompartirCxp, pctImpuestoDeVenta) VALUES (1, 1, :n, 'PRI', 'RD', 1, 1, 12)"),
        {{"n", QStringLiteral("Principal")}});
    sembrarDocumentosSucursal(c, 1, 1);
    sembrarUltimosId(c, 1, 1);
    sembrarColoresDeDocumentos(c);

    // A role with every right: every rights string full of "1" and every flag on.
    const Tabla *roles = Diccionario::sistema().tabla(QStringLiteral("Roles"));
    // Columns and markers grow together, because the nth marker must stand for the nth column,
    // while the values are matched by name.
    QStringList columnas{QStringLiteral("IdRol"), QStringLiteral("RolNombre"), QStringLiteral("RolDescripcion")};
    QStringList marcadores{QStringLiteral(":IdRol"), QStringLiteral(":RolNombre"), QStringLiteral(":RolDescripcion")};
    Parametros valores{{"IdRol", 1},
                       {"RolNombre", QStringLiteral("Administrador")},
                       {"RolDescripcion", QStringLiteral("Todos los derechos")}};
    // Walks the dictionary instead of a fixed list, so a right added to Roles there is granted
    // here without a change.
    for (const Columna &col : roles->columnas) {
        QVariant v;
        // A text column counts as rights when its name starts with a small p, e, r or b followed
        // by a capital: one named pVentas with largo 5 would get 11111, while RolNombre fails on
        // its capital R and is not listed twice. The size test comes first because a one-letter
        // name has no second character to read.
        if (col.tipo == TipoColumna::Logico)
            v = 1;
        else if (col.tipo == TipoColumna::Texto && col.nombre.size() > 1 &&
                 QStringLiteral("perb").contains(col.nombre[0]) && col.nombre[1].isUpper())
            v = QString(col.largo, u'1');
        // Other columns stay out of the INSERT and take the table's default.
        if (!v.isValid()) continue;
        columnas << col.nombre;
        marcadores << u':' + col.nombre;
        valores.emplace_back(col.nombre, v);
    }
    // Column names come from the data dictionary; every value is bound.
    c.ejecutar(QStringLiteral("INSERT INTO Roles (%1) VALUES (%2)").arg(columnas.join(u','), marcadores.join(u',')),
               valores);
    // Comes after the company, branch and role because it names all three by their id 1.
    c.ejecutar(
        QStringLiteral("INSERT INTO Usuarios (Usuario, Contrasena, UsuarioNombre, IdCompania, IdSucursal, IdRol) "
                       "VALUES ('Admin', :h, 'Administrador', 1, 1, 1)"),
        {{"h", hashAdmin}});
    c.ejecutar(
        QStringLiteral("INSERT INTO UsuariosDependencias (Usuario, IdCompania, IdSucursal) VALUES ('Admin', 1, 1)"));
    t.confirmar();
}

} // namespace velmar::db
