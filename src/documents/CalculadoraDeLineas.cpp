/*
 * Reads products from the database and prices document lines with them. An operation that loads or
 * reprices a line checks for a blank code, reads the product afresh, adds a plan when one applies,
 * and passes everything to a precioDeLinea function. Those functions get no connection: rates
 * reach them through conversor_, which calls dinero_, so whatever else they need must be in the
 * product beforehand. conTasas wraps the pricing and turns a rate error into a result. The
 * caller's line is never changed; the outcome comes back in a ResultadoDeLinea.
 */
#include "CalculadoraDeLineas.h"

#include <QSqlQuery>

namespace velmar {

namespace {
// The product with its stock row in the warehouse and its sale unit, one row per unit it
// converts; the customer's fixed increment beside it.
const QString consultaProducto = QStringLiteral(
    "SELECT P.IdProducto, P.IdMoneda, P.IdMonedaDeCompra, P.NombreDeVenta, I.IdAlmacen, P.FOB, I.Existencia, "
    "P.ConImpuesto, P.ConImpuestoIncluido, P.ConInventario, U.IdProductoUnidad, U.Unidad, P.CostoPromedio, "
    "P.Activo, P.Descripcion, P.ConSerial, P.ConLote, P.ConTarifa, P.ConFactor, P.ConFormula, P.Formula, "
    "P.Precio, P.CostoUltimo, P.Calculo, P.MultiplicarValorPorCalculo, P.EnPorciento, "
    "(SELECT F.Pct FROM vw_FIncFija F WHERE F.IdCompania = :pCompania AND F.IdCliente = :pCliente), "
    "X.IdProductoUnidad, X.Unidad "
    "FROM Productos P "
    "JOIN InventarioExistencias I ON I.IdCompania = P.IdCompania AND I.IdAlmacen = :pAlmacen AND "
    "I.IdProducto = P.IdProducto "
    "JOIN ProductosConversiones U ON U.IdCompania = P.IdCompania AND U.IdProducto = P.IdProducto AND "
    "U.IdProductoUnidad = P.IdProductoUnidadDeVenta "
    "LEFT JOIN ProductosConversiones X ON X.IdCompania = P.IdCompania AND X.IdProducto = P.IdProducto "
    "WHERE P.IdCompania = :pCompania AND (P.IdProducto = :pCodigo OR P.UPCCode = :pCodigo)");

// NULL reads as false, since a null QVariant converts to 0.
bool logico(const QVariant &v) { return v.toInt() != 0; }

// Columns are read by position, so this function and consultaProducto must change together.
// Positions 27 and 28, the conversion, differ from row to row and are left to leerProducto.
ProductoDeLinea desdeFila(const QSqlQuery &q) {
    ProductoDeLinea p;
    p.IdProducto = q.value(0).toString();
    p.IdMoneda = q.value(1).toString();
    p.IdMonedaDeCompra = q.value(2).toString();
    p.ProductoNombre = q.value(3).toString();
    p.IdAlmacen = q.value(4).toString();
    p.FOB = Dinero::desdeVariant(q.value(5));
    p.Existencia = Dinero::desdeVariant(q.value(6));
    p.ConImpuesto = logico(q.value(7));
    p.ConImpuestoIncluido = logico(q.value(8));
    p.ConInventario = logico(q.value(9));
    p.IdProductoUnidad = q.value(10).toString();
    p.Unidad = Dinero::desdeVariant(q.value(11));
    p.Costo = Dinero::desdeVariant(q.value(12));
    p.Activo = logico(q.value(13));
    p.Descripcion = q.value(14).toString();
    p.ConSerial = logico(q.value(15));
    p.ConLote = logico(q.value(16));
    p.ConTarifa = logico(q.value(17));
    p.ConFactor = logico(q.value(18));
    p.ConFormula = logico(q.value(19));
    p.Formula = q.value(20).toString();
    // Reuses p.FOB and p.Costo, so both must be filled by now. Costo is the average cost; the last
    // cost is kept only here.
    p.Precios = {Dinero::desdeVariant(q.value(21)), p.FOB, Dinero::desdeVariant(q.value(22)), p.Costo};
    // The product's own columns serve as the tariff until leerProducto replaces the whole Tarifa
    // for a product with ConTarifa.
    p.Tarifa.Precio = p.Precios.Precio;
    p.Tarifa.Calculo = q.value(23).toString();
    p.Tarifa.MultiplicarValorPorCalculo = logico(q.value(24));
    p.Tarifa.EnPorciento = logico(q.value(25));
    // NULL means the customer has no fixed increment; PctIncremento is then left untouched instead
    // of being set to a converted null.
    if (!q.value(26).isNull()) p.PctIncremento = Dinero::desdeVariant(q.value(26));
    return p;
}
} // namespace

// Both lambdas capture this, so the object has to stay where it was built while they are in use,
// and the connection must outlive it. sesion_ is declared before dinero_, which reads it during
// construction.
CalculadoraDeLineas::CalculadoraDeLineas(db::Conexion &cx, Sesion sesion)
    : cx_(cx), sesion_(std::move(sesion)), dinero_([this]() -> db::Conexion & { return cx_; }, sesion_),
      conversor_([this](const QString &origen, const QString &destino, Dinero monto) {
          return dinero_.convertirMoneda(origen, destino, monto);
      }) {}

// Uses the copy of the session taken at construction; a later change to the caller's session does
// not show here.
ContextoDePrecio CalculadoraDeLineas::contexto(int idDocumento, const QString &idMoneda, Dinero pctImpuesto,
                                               const QString &idCliente) const {
    return ContextoDePrecio::deSesion(sesion_, idDocumento, idMoneda, pctImpuesto, idCliente);
}

CalculoDeLinea CalculadoraDeLineas::calculo(ContextoDePrecio contexto) {
    // The function owns its copy of the context and does not hold the calculator, so it can
    // outlive it. It is mutable because each call overwrites pctImpuesto, which also keeps one
    // entry's tax from reaching the next.
    return [contexto](const EntradaDeLinea &e) mutable {
        LineaDePrecio l;
        l.Cantidad = e.Cantidad;
        l.Valor = e.Valor;
        l.pctDescuento = e.pctDescuento;
        l.ConImpuesto = e.ConImpuesto;
        contexto.pctImpuesto = e.pctImpuesto;
        l = precioDeLinea::calcular(l, contexto);
        return ImportesDeLinea{l.Descuento, l.Impuesto, l.Total};
    };
}

// The query yields one row per conversion: a product with three conversions gives three rows, the
// first of which builds the product while each adds a unit. A product without a stock row in the
// warehouse, or without its sale unit among the conversions, gives no row and so is not found.
std::optional<ProductoDeLinea> CalculadoraDeLineas::leerProducto(const QString &codigo, const QString &idAlmacen,
                                                                 const QString &idCliente) {
    // A product whose own code was typed wins over another whose bar code is that text, so the
    // code the product search hands back always loads.
    std::optional<ProductoDeLinea> porCodigo, porBarras;
    bool variosPorBarras = false;
    cx_.recorrer(
        consultaProducto,
        {{"pCompania", sesion_.IdCompania}, {"pCliente", idCliente}, {"pAlmacen", idAlmacen}, {"pCodigo", codigo}},
        [&](const QSqlQuery &q) {
            const QString id = q.value(0).toString();
            // This is QString's exact comparison, case included, whatever the database accepted as
            // equal.
            auto &p = id == codigo ? porCodigo : porBarras;
            if (!p)
                p = desdeFila(q);
            else if (p->IdProducto != id)
                variosPorBarras = true;
            // Once variosPorBarras is set, porBarras may collect units of several products; that
            // does no harm, because it is then discarded in both outcomes below.
            if (!q.value(27).isNull())
                p->Unidades.push_back({q.value(27).toString(), Dinero::desdeVariant(q.value(28))});
        });
    // If two products share the bar code 750 and no product has the code 750, the answer is none.
    // If one has that code, it is returned and the shared bar code does not matter.
    if (!porCodigo && variosPorBarras) return std::nullopt;
    std::optional<ProductoDeLinea> p = porCodigo ? std::move(porCodigo) : std::move(porBarras);
    // Read after the rows are finished, and only for the product that won.
    if (p && p->ConTarifa) p->Tarifa = dinero_.datosTarifa(p->IdProducto);
    return p;
}

// A plan already in the product is not read again. Since each operation reads its own product, a
// plan is kept for that operation only and later changes are seen by the next.
void CalculadoraDeLineas::leerPlan(ProductoDeLinea &producto, const QString &idPlan) {
    if (!producto.Planes.contains(idPlan))
        producto.Planes.insert(idPlan, dinero_.productoPlan(sesion_.IdCompania, producto.IdProducto, idPlan));
}

std::optional<ProductoDeLinea> CalculadoraDeLineas::productoDe(const LineaDePrecio &linea,
                                                               const ContextoDePrecio &contexto) {
    auto p = leerProducto(linea.IdProducto, linea.IdAlmacen, contexto.IdCliente);
    // leerProducto also answers to bar codes. If product A1 is gone but another has A1 as its bar
    // code, the line must not silently become that other product.
    if (!p || p->IdProducto != linea.IdProducto) return std::nullopt;
    return p;
}

template <class Precio> ResultadoDeLinea CalculadoraDeLineas::conTasas(const LineaDePrecio &linea, Precio &&precio) {
    try {
        // The batch of rates lives exactly as long as the pricing call. Only ErrorTasa is turned
        // into a result; other exceptions go on to the caller.
        LoteDeTasas lote(dinero_);
        return precio();
    } catch (const ErrorTasa &e) {
        ResultadoDeLinea r;
        r.estado = EstadoDeLinea::Error;
        // The line goes back as it came, so a failed rate leaves no half-priced line.
        r.linea = linea;
        r.aviso = AvisoDeLinea{TipoMensaje::Advertencia, e.mensaje()};
        return r;
    }
}

namespace {
ResultadoDeLinea sin(EstadoDeLinea estado, const LineaDePrecio &linea) {
    ResultadoDeLinea r;
    r.estado = estado;
    r.linea = linea;
    return r;
}
} // namespace

// Calls leerProducto directly, so a bar code is accepted here; operations on a line already priced
// go through productoDe, which accepts only the code.
ResultadoDeLinea CalculadoraDeLineas::cargarProducto(const LineaDePrecio &linea, const ContextoDePrecio &contexto,
                                                     const PedirDimensiones &pedir,
                                                     const std::vector<LineaDePrecio> &otrasLineas) {
    if (linea.IdProducto.trimmed().isEmpty()) return sin(EstadoDeLinea::SinProducto, linea);
    auto p = leerProducto(linea.IdProducto, linea.IdAlmacen, contexto.IdCliente);
    if (!p) return sin(EstadoDeLinea::NoEncontrado, linea);
    if (contexto.ConPlanes) leerPlan(*p, contexto.IdPlan);
    return conTasas(linea, [&] { return precioDeLinea::cargar(linea, *p, contexto, conversor_, pedir, otrasLineas); });
}

ResultadoDeLinea CalculadoraDeLineas::cambiarUnidad(const LineaDePrecio &linea, const QString &idProductoUnidad,
                                                    const ContextoDePrecio &contexto) {
    if (linea.IdProducto.trimmed().isEmpty()) return sin(EstadoDeLinea::SinProducto, linea);
    const auto p = productoDe(linea, contexto);
    if (!p) return sin(EstadoDeLinea::NoEncontrado, linea);
    return conTasas(linea,
                    [&] { return precioDeLinea::cambiarUnidad(linea, *p, idProductoUnidad, contexto, conversor_); });
}

ResultadoDeLinea CalculadoraDeLineas::cambiarPlan(const LineaDePrecio &linea, const QString &idPlan,
                                                  const ContextoDePrecio &contexto) {
    if (linea.IdProducto.trimmed().isEmpty()) return sin(EstadoDeLinea::SinProducto, linea);
    auto p = productoDe(linea, contexto);
    if (!p) return sin(EstadoDeLinea::NoEncontrado, linea);
    // Reads the plan asked for, not the context's, and does so whatever ConPlanes says.
    leerPlan(*p, idPlan);
    return conTasas(linea, [&] { return precioDeLinea::cambiarPlan(linea, *p, idPlan, contexto, conversor_); });
}

ResultadoDeLinea CalculadoraDeLineas::dimensiones(const LineaDePrecio &linea, const ContextoDePrecio &contexto,
                                                  const PedirDimensiones &pedir) {
    if (linea.IdProducto.trimmed().isEmpty()) return sin(EstadoDeLinea::SinProducto, linea);
    auto p = productoDe(linea, contexto);
    if (!p) return sin(EstadoDeLinea::NoEncontrado, linea);
    // Without a tariff the price is the plan's, with plans.
    if (contexto.ConPlanes && !linea.ConTarifa) leerPlan(*p, linea.IdPlan);
    const Dimensiones actuales{linea.Peso, linea.Ancho, linea.Largo, linea.Profundidad, linea.ValorDeclarado};
    // The dialog opens only for a line with tariff or formula, and only if the caller gave one.
    // Otherwise the current dimensions go through unchanged and the line is still repriced from
    // the product just read. The question is asked before conTasas, so no batch of rates is open
    // while the user answers.
    const Dimensiones nuevas =
        (linea.ConTarifa || linea.ConFormula) && pedir ? pedir(actuales, linea.ConTarifa) : actuales;
    return conTasas(linea, [&] { return precioDeLinea::dimensiones(linea, *p, nuevas, contexto, conversor_); });
}

// Works from the line and the two given amounts without reading the product, so there is no code
// to check; conTasas is still needed for the conversions.
ResultadoDeLinea CalculadoraDeLineas::aplicarFactor(const LineaDePrecio &linea, Dinero factor, Dinero fob,
                                                    const ContextoDePrecio &contexto) {
    return conTasas(linea, [&] { return precioDeLinea::aplicarFactor(linea, factor, fob, contexto, conversor_); });
}

} // namespace velmar
