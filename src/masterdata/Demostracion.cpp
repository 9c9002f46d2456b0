/*
 * Fills an already installed company 1, branch 1 with a small shop by writing rows in dependency
 * order through one connection. `sembrarDemostracion` first puts in what the branch points to,
 * such as the warehouse, terms and salesperson, then updates the branch to name them. Only after
 * that does it read the session of Admin, because the start values of customers and products are
 * worked out from it. `con` lays each demo row's own values over a copy of those start values, and
 * `insertarFila` writes the result. Each product row is followed by `completarProducto` for its
 * stock, and one transaction is confirmed at the end.
 */
#include "Demostracion.h"

#include "Contactos.h"
#include "ServicioProductos.h"
#include "TDM.h"

#include <QStringList>
#include <algorithm>
#include <stdexcept>

namespace velmar {

namespace {

// `base` with `cambios` put over it.
Valores con(Valores base, const Valores &cambios) {
    // A name already in `base` keeps its position and takes the new value; an unknown name goes to
    // the end. {A=1, B=2} with {B=3, C=4} over it gives {A=1, B=3, C=4}. `base` is taken by value,
    // so the caller's start values stay as they were and can serve the next row.
    for (const auto &cambio : cambios) {
        auto it = std::find_if(base.begin(), base.end(), [&](const auto &v) { return v.first == cambio.first; });
        if (it != base.end())
            it->second = cambio.second;
        else
            base.push_back(cambio);
    }
    return base;
}

// The result of `desdeTexto` is dereferenced without a check, so the text must be a valid amount.
// Use it for literals such as "128.50" only, never for input.
Dinero monto(const char *texto) { return *Dinero::desdeTexto(QLatin1String(texto)); }

} // namespace

void sembrarDemostracion(db::Conexion &c) {
    // Opened before the first insert and confirmed on the last line, so a throw in between, the
    // `logic_error` below included, leaves without confirming.
    db::Transaccion t(c);
    // The warehouse goes in first: the branch names 'PRINCIPAL' further down, and the products'
    // opening stock is written at the end.
    c.ejecutar(
        QStringLiteral(
            "INSERT INTO Almacenes (IdCompania, IdAlmacen, AlmacenNombre, Activo) VALUES (1, 'PRINCIPAL', :n, 1)"),
        {{"n", QStringLiteral("Almacén Principal")}});
    // The unit a new product starts with.
    c.ejecutar(QStringLiteral("INSERT INTO ProductosUnidades (IdCompania, IdProductoUnidad, ProductoUnidadNombre, "
                              "Activo, Orden) VALUES (1, 'Unidad', 'Unidad', 1, 1)"));
    // "Contado" is also the term an invoice falls back to.
    c.ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Orden) "
                              "VALUES (1, 'Contado', 'Contado', 0, 1)"));
    // '30D' is used twice more below, as the branch's purchase term and as the term of the
    // customers with credit. Renaming it means changing all three places.
    c.ejecutar(QStringLiteral("INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Orden) "
                              "VALUES (1, '30D', :n, 30, 2)"),
               {{"n", QStringLiteral("30 días")}});
    c.ejecutar(QStringLiteral("INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre, Comision, Activo) "
                              "VALUES (1, 'V001', 'Mostrador', 0, 1)"));

    // Fiscal receipt numbers: series A, branch 01, issuing point 001, user 001.
    c.ejecutar(QStringLiteral("UPDATE Companias SET ncf_Activo = 1, ncf_Serie = 'A' WHERE IdCompania = 1"));
    // The parts of a receipt number live in separate rows: the series in the company, AICF in the
    // user, DN and PECF in the branch. The sequences inserted below repeat all four, so a change
    // to one part has to be made in both places.
    c.ejecutar(QStringLiteral("UPDATE Usuarios SET ncf_AICF = '001' WHERE Usuario = 'Admin'"));
    const std::pair<const char *, const char *> tipos[] = {
        {"01", "Facturas que Generan Crédito y Sustentan Costos y/o Gastos"},
        {"02", "Facturas para Consumidores Finales"}};
    // The customers below use these same two codes: '02' for the cash customer and '01' for those
    // with an RNC.
    for (const auto &[tipo, nombre] : tipos) {
        c.ejecutar(QStringLiteral("INSERT INTO ncf_TiposCF (IdCompania, TipoCF, TipoCFNombre) VALUES (1, :t, :n)"),
                   {{"t", tipo}, {"n", QString::fromUtf8(nombre)}});
        // Each type gets its own range, 1 to 5000, with `Numero` at 0, one below the first number
        // of the range.
        c.ejecutar(
            QStringLiteral("INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, "
                           "Numero, Minimo, ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', :t, "
                           "1, 5000, 0, 100, 0, 0)"),
            {{"t", tipo}});
    }

    // The branch: ITBIS, its defaults for new documents and what new products get.
    c.ejecutar(QStringLiteral(
        "UPDATE Sucursales SET pctImpuestoDeVenta = 18, pctImpuestoDeCompra = 18, IdAlmacen = 'PRINCIPAL', "
        "IdTerminoDeVenta = 'Contado', IdTerminoDeCompra = '30D', IdVendedor = 'V001', ncf_DN = '01', "
        "ncf_PECF = '001', EmiteNCF = 1, ProductosConInventario = 1, ProductosConImpuesto = 1, "
        "ProductosConImpuestoIncluido = 0, ProductosConComision = 0, ProductosConInicioDeInventario = 0, "
        "ProductosConFactor = 0 WHERE IdCompania = 1 AND IdSucursal = 1"));

    // Taking money: the payment forms of a Dominican shop, cash first (the counter payment offers
    // it), the banks of cards, cheques and transfers, and the branch's cash box, which the invoice
    // and the point of sale write their receipts under and the cash count counts.
    const std::pair<const char *, const char *> formas[] = {{"Efectivo", "Efectivo"},
                                                            {"Tarjeta", "Tarjeta de crédito o débito"},
                                                            {"Cheque", "Cheque"},
                                                            {"Transferencia", "Transferencia bancaria"}};
    int orden = 0;
    for (const auto &[forma, descripcion] : formas) {
        ++orden;
        // The cash flag comes from the position and not from the name: 'Efectivo' has `orden` 1
        // and gets EsEfectivo 1, 'Tarjeta' has 2 and gets 0. Putting another form first in the
        // array would make that one the cash form.
        c.ejecutar(QStringLiteral("INSERT INTO FormasDePago (FormaDePago, FormaDePagoDescripcion, EsEfectivo, "
                                  "FIdDocumento, Orden, Replicar, Publicar) VALUES (:f, :d, :e, 0, :o, 1, 1)"),
                   {{"f", QString::fromLatin1(forma)},
                    {"d", QString::fromUtf8(descripcion)},
                    {"e", orden == 1 ? 1 : 0},
                    {"o", orden}});
    }
    // The counter is shared with the payment forms and has to restart, or the banks would be
    // numbered 5, 6, 7 instead of 1, 2, 3.
    orden = 0;
    for (const char *banco : {"Banco Popular Dominicano", "Banco de Reservas", "Banco BHD"})
        c.ejecutar(QStringLiteral("INSERT INTO Bancos (Banco, Orden, Replicar, Publicar) VALUES (:b, :o, 1, 1)"),
                   {{"b", QString::fromLatin1(banco)}, {"o", ++orden}});
    c.ejecutar(QStringLiteral("INSERT INTO Cajas (IdCompania, IdSucursal, IdCaja, CajaNombre, Ubicacion, Replicar, "
                              "Publicar) VALUES (1, 1, 'CAJA01', 'Caja Principal', 'Mostrador', 1, 1)"));
    // A separate update, since the box it names was inserted only just now, after the branch's
    // other defaults were set.
    c.ejecutar(QStringLiteral("UPDATE Sucursales SET IdCaja = 'CAJA01' WHERE IdCompania = 1 AND IdSucursal = 1"));

    // Customers and products start as their windows start them in this session.
    const std::optional<Sesion> sesion = leerSesion(c, QStringLiteral("Admin"), 1, 1);
    // The session was read after the updates to company, user and branch, so what it takes from
    // those rows is already the demo's. Without a session there are no start values to build on,
    // and the seeding stops here.
    if (!sesion) throw std::logic_error("la demostración necesita la primera instalación");
    // Worked out once; each customer below changes its own copy.
    const Valores cliente = ReglasContacto(perfilCliente, c, *sesion).valoresIniciales();
    struct Cliente {
        const char *id, *nombre, *rnc, *tipoCF;
        bool credito;
    };
    // An empty `rnc` leaves the RNC column out of the insert, and `credito` decides whether the
    // row gets a term and a limit of its own.
    const Cliente clientes[] = {
        {"C00000", "Cliente de Contado", "", "02", false},
        {"C00001", "Colmado La Esquina", "101234567", "01", true},
        {"C00002", "Ferretería Núñez", "130456789", "01", true},
        {"C00003", "Farmacia Santa Ana", "124567891", "01", true},
    };
    for (const Cliente &cl : clientes) {
        Valores v = con(cliente, {{QStringLiteral("IdCliente"), QString::fromLatin1(cl.id)},
                                  {QStringLiteral("ClienteNombre"), QString::fromUtf8(cl.nombre)},
                                  {QStringLiteral("TipoCF"), QString::fromLatin1(cl.tipoCF)},
                                  {QStringLiteral("Replicar"), 1},
                                  {QStringLiteral("Publicar"), 1}});
        // Appended directly and not through `con`, which relies on the start values and the
        // changes above having no RNC.
        if (*cl.rnc) v.emplace_back(QStringLiteral("RNC"), QString::fromLatin1(cl.rnc));
        // The start values may already hold a term or a limit, so these go through `con`, which
        // replaces them instead of naming a column twice. 'Cliente de Contado' keeps what the
        // start values give.
        if (cl.credito)
            v = con(v, {{QStringLiteral("IdTermino"), QStringLiteral("30D")},
                        {QStringLiteral("LimiteCredito"), QVariant::fromValue(Dinero(50000))}});
        insertarFila(c, QStringLiteral("Clientes"), v);
    }
    // Possible only now that 'C00000' exists. The same customer serves invoices and the point of
    // sale.
    c.ejecutar(QStringLiteral("UPDATE Sucursales SET IdCliente = 'C00000', IdClientePuntoDeVenta = 'C00000' "
                              "WHERE IdCompania = 1 AND IdSucursal = 1"));

    const std::pair<const char *, const char *> suplidores[] = {{"S00001", "Distribuidora del Caribe"},
                                                                {"S00002", "Importadora Cibao"}};
    // Suppliers are written with plain SQL and take no start values from the contact rules; a
    // column not listed here gets the table's default.
    for (const auto &[id, nombre] : suplidores)
        c.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                  "IdMoneda, TipoCF) VALUES (1, :id, :n, 'Local', 'RD', '01')"),
                   {{"id", id}, {"n", QString::fromUtf8(nombre)}});

    // Like the customers' values, these are a template that `con` copies for each product.
    const Valores producto = productos::valoresIniciales(*sesion);
    struct Producto {
        const char *id, *nombre, *precio, *costo;
        int existencia;
    };
    const Producto lista[] = {
        {"P00001", "Arroz Selecto 5 lb", "185.00", "150.00", 120},
        {"P00002", "Aceite de Soya 1 gl", "620.00", "540.00", 48},
        {"P00003", "Café Molido 1 lb", "310.00", "255.00", 75},
        {"P00004", "Azúcar Crema 5 lb", "160.00", "128.50", 90},
    };
    // One cost fills three columns: 'P00004' gets 128.50 as FOB, CostoPromedio and CostoUltimo,
    // and 160.00 as Precio.
    for (const Producto &p : lista) {
        const QString id = QString::fromLatin1(p.id);
        // The row has to be there before `completarProducto`, which is given only the product's
        // code and its stock.
        insertarFila(c, QStringLiteral("Productos"),
                     con(producto, {{QStringLiteral("IdProducto"), id},
                                    {QStringLiteral("NombreDeVenta"), QString::fromUtf8(p.nombre)},
                                    {QStringLiteral("NombreDeCompra"), QString::fromUtf8(p.nombre)},
                                    {QStringLiteral("Precio"), QVariant::fromValue(monto(p.precio))},
                                    {QStringLiteral("FOB"), QVariant::fromValue(monto(p.costo))},
                                    {QStringLiteral("CostoPromedio"), QVariant::fromValue(monto(p.costo))},
                                    {QStringLiteral("CostoUltimo"), QVariant::fromValue(monto(p.costo))},
                                    {QStringLiteral("Replicar"), 1},
                                    {QStringLiteral("Publicar"), 1},
                                    {QStringLiteral("AgregadoPor"), sesion->Usuario},
                                    {QStringLiteral("ModificadoPor"), sesion->Usuario}}));
        // What saving a new product writes besides its row, its opening stock in the warehouse.
        productos::completarProducto(c, *sesion, id, p.existencia, 0);
    }
    t.confirmar();
}

} // namespace velmar
