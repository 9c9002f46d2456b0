/*
 * Turns a product, its prices and the document's context into the amounts of a sales line, and
 * carries lines to and from database rows. cargar fills a line from a product; cambiarUnidad,
 * cambiarPlan, dimensiones and aplicarFactor later rework one part of it and set a new Valor. Each
 * works on a copy and, unless it stops early, ends in listo, which runs calcular, so the caller
 * must store the returned line. List, plan and tariff prices reach the document's currency through
 * precioEnDocumento. desdeRegistro and columnas share the field table camposDeLinea.
 */
#include "PrecioDeLinea.h"

#include "Diccionario.h"
#include "EvaluadorFormula.h"

#include <variant>

namespace velmar {

// Copies the session's values, so a context already made does not follow later changes in the
// session. Two tax rates travel in it: pctImpuesto is charged on the line, pctImpuestoDeVenta is
// taken out of prices that include tax. ProductosSeleccionados and RedondearImpuesto keep their
// defaults; a caller that needs them sets them afterwards.
ContextoDePrecio ContextoDePrecio::deSesion(const Sesion &sesion, int idDocumento, const QString &idMoneda,
                                            Dinero pctImpuesto, const QString &idCliente) {
    ContextoDePrecio c;
    c.IdDocumento = idDocumento;
    c.IdMoneda = idMoneda;
    c.IdCliente = idCliente;
    c.pctImpuesto = pctImpuesto;
    c.IdCMoneda = sesion.IdCMoneda;
    c.pctImpuestoDeVenta = sesion.pctImpuestoDeVenta;
    c.DecimalesEnValores = sesion.DecimalesEnValores;
    c.ConPlanes = sesion.ConPlanes;
    c.IdPlan = sesion.IdPlan;
    c.IdAlmacen = sesion.IdAlmacen;
    c.ConReservaEnInventario = sesion.ConReservaEnInventario;
    return c;
}

namespace precioDeLinea {

namespace {
// n / d in units of 10^-decimales, half away from zero, as an amount.
Dinero cociente(__int128 n, __int128 d, int decimales) {
    // `paso` is the size of the last kept decimal in ten-thousandths: 100 for two decimals, 1 for
    // four. With 1.005 to two decimals, 10050 / 100 leaves 100 and an exact half, goes up to 101
    // and returns as 10100, that is 1.01; -1.005 gives -1.01. `d` must not be 0.
    __int128 paso = 1;
    for (int i = decimales; i < 4; ++i)
        paso *= 10;
    d *= paso;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    const __int128 r = n % d;
    if (2 * (r < 0 ? -r : r) >= d) q += n < 0 ? -1 : 1;
    return Dinero::desdeCrudo(int64_t(q * paso));
}

// A price that includes the branch's tax, without it, to the cent.
Dinero sinImpuesto(Dinero precio, Dinero pct) {
    // Divides by 100 plus the rate: 118 at 18 % is 118 x 100 / 118 = 100.00. A rate of -100 % or
    // less would make the divisor zero or negative, so the price then comes back unchanged.
    const __int128 divisor = __int128(100) * Dinero::Escala + pct.crudo();
    if (divisor <= 0) return precio;
    return cociente(__int128(precio.crudo()) * 100 * Dinero::Escala, divisor, 2);
}

// Resets only what is listed. The product's code and name, its switches, the dimensions and the
// plan amounts stay as they were, so a line rejected by cargar as inactive still carries its code.
void reiniciar(LineaDePrecio &l, const QString &idAlmacen, const QString &idMoneda) {
    l.Comentario.clear();
    l.IdAlmacen = idAlmacen;
    l.IdMoneda = idMoneda;
    l.Cantidad = Dinero(1);
    l.Unidad = Dinero(1);
    l.IdProductoUnidad = QStringLiteral("Unidad");
    l.Valor = l.Costo = l.pctDescuento = l.Descuento = l.Impuesto = l.Total = Dinero();
}

void copiarPlan(LineaDePrecio &l, const std::optional<ProductoPlan> &plan) {
    // A missing plan is read as an empty one, so the bonuses of the plan held before are cleared
    // instead of staying on the line. IdPlan itself is set by the callers.
    const ProductoPlan p = plan.value_or(ProductoPlan{});
    l.UpFront = p.UpFront;
    l.Incentivo = p.Incentivo;
    l.BonoRet1 = p.BonoRet1;
    l.BonoRet2 = p.BonoRet2;
    l.BonoRet3 = p.BonoRet3;
    l.DiasChargeBackUpFront = p.DiasChargeBackUpFront;
    l.Comision = p.Comision;
}

Dinero precioPlan(const ProductoDeLinea &producto, const QString &idPlan) {
    // A plan the product does not have gives a price of 0.
    const auto plan = producto.Planes.value(idPlan);
    return plan ? plan->Precio : Dinero();
}

// Stores the dimensions and, with a formula, takes the quantity from them.
void ponerDimensiones(LineaDePrecio &l, const Dimensiones &d) {
    l.Peso = d.Peso;
    l.Ancho = d.Ancho;
    l.Largo = d.Largo;
    l.Profundidad = d.Profundidad;
    l.ValorDeclarado = d.ValorDeclarado;
    // Runs after the dimensions are stored because the formula is evaluated on them; its result
    // replaces any quantity typed. Without a formula the quantity is left alone.
    if (l.ConFormula)
        l.Cantidad =
            Dinero(EvaluadorFormula::evaluar(l.Formula, l.Ancho.aDouble(), l.Largo.aDouble(), l.Profundidad.aDouble()));
}

// Reads the dimensions and quantity from the line, so ponerDimensiones has to run before it;
// otherwise the tariff would be worked out on the old measures.
Dinero tarifaDeLinea(const ProductoDeLinea &producto, const LineaDePrecio &l) {
    return ServicioDinero::tarifa(producto.Tarifa, l.Peso, l.Ancho, l.Largo, l.Profundidad, l.ValorDeclarado,
                                  l.Cantidad.aDouble());
}

// Common end of a successful change: recalculates the line and leaves the rest of the result at
// its defaults, to which cargar adds the stock and the factor flag.
ResultadoDeLinea listo(const LineaDePrecio &l, const ContextoDePrecio &contexto) {
    ResultadoDeLinea r;
    r.linea = calcular(l, contexto);
    return r;
}

// The line comes back untouched and without recalculation; the state tells the caller that there
// was no product code to work with.
ResultadoDeLinea sinProducto(const LineaDePrecio &l) {
    ResultadoDeLinea r;
    r.estado = EstadoDeLinea::SinProducto;
    r.linea = l;
    return r;
}

using Campo =
    std::variant<QString LineaDePrecio::*, Dinero LineaDePrecio::*, bool LineaDePrecio::*, int LineaDePrecio::*>;
// Ties a field name to a member of the line. The type of the member pointer picks the conversion
// in Leer and Escribir, so a new field of a type already in Campo needs just one more row in the
// table below. The name must match both the record's field and the table's column.
struct CampoDeLinea {
    const char *nombre;
    Campo campo;
};
// Where each pricing field lives in a work row.
const CampoDeLinea camposDeLinea[] = {
    {"IdAlmacen", &LineaDePrecio::IdAlmacen},
    {"IdProducto", &LineaDePrecio::IdProducto},
    {"ProductoNombre", &LineaDePrecio::ProductoNombre},
    {"Comentario", &LineaDePrecio::Comentario},
    {"Cantidad", &LineaDePrecio::Cantidad},
    {"IdProductoUnidad", &LineaDePrecio::IdProductoUnidad},
    {"Unidad", &LineaDePrecio::Unidad},
    {"Valor", &LineaDePrecio::Valor},
    {"Costo", &LineaDePrecio::Costo},
    {"pctDescuento", &LineaDePrecio::pctDescuento},
    {"Descuento", &LineaDePrecio::Descuento},
    {"Impuesto", &LineaDePrecio::Impuesto},
    {"Total", &LineaDePrecio::Total},
    {"IdMoneda", &LineaDePrecio::IdMoneda},
    {"ConImpuesto", &LineaDePrecio::ConImpuesto},
    {"ConImpuestoIncluido", &LineaDePrecio::ConImpuestoIncluido},
    {"ConInventario", &LineaDePrecio::ConInventario},
    {"ConSerial", &LineaDePrecio::ConSerial},
    {"ConLote", &LineaDePrecio::ConLote},
    {"ConTarifa", &LineaDePrecio::ConTarifa},
    {"ConFormula", &LineaDePrecio::ConFormula},
    {"Formula", &LineaDePrecio::Formula},
    {"Peso", &LineaDePrecio::Peso},
    {"Ancho", &LineaDePrecio::Ancho},
    {"Largo", &LineaDePrecio::Largo},
    {"Profundidad", &LineaDePrecio::Profundidad},
    {"ValorDeclarado", &LineaDePrecio::ValorDeclarado},
    {"IdPlan", &LineaDePrecio::IdPlan},
    {"UpFront", &LineaDePrecio::UpFront},
    {"Incentivo", &LineaDePrecio::Incentivo},
    {"BonoRet1", &LineaDePrecio::BonoRet1},
    {"BonoRet2", &LineaDePrecio::BonoRet2},
    {"BonoRet3", &LineaDePrecio::BonoRet3},
    {"DiasChargeBackUpFront", &LineaDePrecio::DiasChargeBackUpFront},
    {"Comision", &LineaDePrecio::Comision},
    {"eCantidad", &LineaDePrecio::eCantidad},
};

// Writes one value into the member that std::visit selects. It holds references only, so it is
// made for a single visit. A null becomes an empty text, 0 or false for the text, integer and
// boolean members, and any integer but 0 reads as true.
struct Leer {
    LineaDePrecio &l;
    const QVariant &v;
    void operator()(QString LineaDePrecio::*c) const { l.*c = v.toString(); }
    void operator()(Dinero LineaDePrecio::*c) const { l.*c = Dinero::desdeVariant(v); }
    void operator()(bool LineaDePrecio::*c) const { l.*c = v.toInt() != 0; }
    void operator()(int LineaDePrecio::*c) const { l.*c = v.toInt(); }
};

// The reverse of Leer: takes the member out as a value to store, with booleans as 1 or 0.
struct Escribir {
    const LineaDePrecio &l;
    QVariant operator()(QString LineaDePrecio::*c) const {
        // An empty text is given as a null of string type, so the column receives NULL and not an
        // empty string; Leer turns it back into an empty text.
        return (l.*c).isEmpty() ? QVariant(QMetaType(QMetaType::QString)) : QVariant(l.*c);
    }
    QVariant operator()(Dinero LineaDePrecio::*c) const { return QVariant::fromValue(l.*c); }
    QVariant operator()(bool LineaDePrecio::*c) const { return l.*c ? 1 : 0; }
    QVariant operator()(int LineaDePrecio::*c) const { return l.*c; }
};
} // namespace

// Works in 128 bits and rounds once, to four decimals: 270 at 18 % is 2700000 x 180000 / 1000000 =
// 486000 raw, or 48.60.
Dinero porcentaje(Dinero monto, Dinero pct) {
    return cociente(__int128(monto.crudo()) * pct.crudo(), __int128(100) * Dinero::Escala, 4);
}

Dinero convertir(const Conversor &conversor, const QString &origen, const QString &destino, Dinero monto) {
    // Returns before calling the converter, so an unnamed or equal currency needs no rate and the
    // amount keeps all its decimals.
    if (origen.isEmpty() || destino.isEmpty() || origen == destino) return monto;
    return conversor(origen, destino, monto);
}

// The tax comes out before the increment goes on. A price of 118 including 18 % becomes 100, and
// an increment of 10 % makes it 110. The tax is removed only if the product is both taxed and
// marked as including it.
Dinero valorDeLista(const ProductoDeLinea &producto, Dinero pctImpuestoDeVenta, bool conIncremento) {
    Dinero precio = producto.Precios.Precio;
    if (producto.ConImpuesto && producto.ConImpuestoIncluido) precio = sinImpuesto(precio, pctImpuestoDeVenta);
    if (conIncremento && producto.PctIncremento) precio += porcentaje(precio, *producto.PctIncremento);
    return precio;
}

// With plans in use the plan's price stands as it is, with neither tax removal nor customer
// increment.
Dinero precioBase(const ProductoDeLinea &producto, const LineaDePrecio &linea, const ContextoDePrecio &contexto) {
    if (contexto.ConPlanes) return precioPlan(producto, linea.IdPlan);
    return valorDeLista(producto, contexto.pctImpuestoDeVenta, true);
}

// Goes through the company's currency and multiplies by the unit before the final rounding. With
// two decimals, 0.125 per base unit in a box of 12 gives 1.50; rounding first would give 0.13 x 12
// = 1.56.
Dinero precioEnDocumento(Dinero base, const QString &moneda, Dinero unidad, const ContextoDePrecio &contexto,
                         const Conversor &conversor) {
    // An amount without a currency named is in the company's.
    const Dinero enCompania = convertir(conversor, moneda, contexto.IdCMoneda, base) * unidad;
    return ServicioDinero::redondearValor(convertir(conversor, contexto.IdCMoneda, contexto.IdMoneda, enCompania),
                                          contexto.DecimalesEnValores);
}

// Returns 0 for a unit the product does not list. In cambiarUnidad that 0 multiplies the price, so
// Valor and Total become 0 as well.
Dinero factorConversion(const ProductoDeLinea &producto, const QString &idProductoUnidad) {
    for (const UnidadDeProducto &u : producto.Unidades)
        if (u.IdProductoUnidad == idProductoUnidad) return u.Unidad;
    return Dinero();
}

// Needs Cantidad, Valor, pctDescuento and ConImpuesto, and overwrites Descuento, Impuesto and
// Total. Each step is rounded before the next uses it, so the total agrees with the amounts stored
// beside it. Quantity 3 at 100, 10 % discount and 18 % tax: gross 300, discount 30, net 270, tax
// 48.60, total 318.60.
LineaDePrecio calcular(LineaDePrecio l, const ContextoDePrecio &contexto) {
    const Dinero bruto = (l.Cantidad * l.Valor).redondear(DecimalesDeLinea);
    l.Descuento = porcentaje(bruto, l.pctDescuento).redondear(DecimalesDeLinea);
    const Dinero neto = bruto - l.Descuento;
    const Dinero impuesto = porcentaje(neto, contexto.pctImpuesto);
    // With RedondearImpuesto the tax is first rounded to the value decimals; the line rounding
    // that follows applies in both cases. An untaxed line gets 0 even if it held a tax before.
    l.Impuesto = l.ConImpuesto ? (contexto.RedondearImpuesto
                                      ? ServicioDinero::redondearValor(impuesto, contexto.DecimalesEnValores)
                                      : impuesto)
                                     .redondear(DecimalesDeLinea)
                               : Dinero();
    l.Total = neto + l.Impuesto;
    return l;
}

LineaDePrecio enBlanco(const QString &idAlmacen, const QString &idMoneda) {
    LineaDePrecio l;
    reiniciar(l, idAlmacen, idMoneda);
    return l;
}

// Counts in base units: from a stock of 100, another line of 2 boxes of 12 in the same warehouse
// leaves 76. The result may go below 0. The current line must not be in `otrasLineas`, or its own
// quantity would be taken off too.
Dinero existenciaRestante(Dinero existencia, const QString &idProducto, const QString &idAlmacen,
                          const std::vector<LineaDePrecio> &otrasLineas) {
    for (const LineaDePrecio &o : otrasLineas)
        if (o.IdProducto == idProducto && o.IdAlmacen == idAlmacen) existencia -= o.Cantidad * o.Unidad;
    return existencia;
}

// Loads the product into a copy of the line. The price source is settled in rising order of
// precedence: list price or the value already on the line, then the plan, then the tariff. Only
// after that are currency and unit applied.
ResultadoDeLinea cargar(const LineaDePrecio &linea, const ProductoDeLinea &producto, const ContextoDePrecio &contexto,
                        const Conversor &conversor, const PedirDimensiones &pedir,
                        const std::vector<LineaDePrecio> &otrasLineas) {
    if (linea.IdProducto.trimmed().isEmpty()) return sinProducto(linea);
    if (!producto.Activo) {
        ResultadoDeLinea r;
        r.estado = EstadoDeLinea::Inactivo;
        r.aviso = AvisoDeLinea{TipoMensaje::Advertencia, QStringLiteral("Producto inactivo!")};
        r.linea = linea;
        reiniciar(r.linea, contexto.IdAlmacen, contexto.IdMoneda);
        return r;
    }
    // Starts from the line as it is, so its warehouse, discount percentage and, without a formula,
    // its quantity survive the change of product.
    LineaDePrecio l = linea;
    l.IdProducto = producto.IdProducto;
    l.ProductoNombre = producto.ProductoNombre;
    l.Comentario = producto.Descripcion;
    l.IdProductoUnidad = producto.IdProductoUnidad;
    l.Unidad = producto.Unidad;

    Dinero base =
        contexto.ProductosSeleccionados ? linea.Valor : valorDeLista(producto, contexto.pctImpuestoDeVenta, true);
    // The inventory query's price reaches the line in the document's currency already.
    bool enDocumento = contexto.ProductosSeleccionados;
    if (contexto.ConPlanes) {
        // A plan's price is in the product's currency, so it must be converted even when the line
        // came with a value in the document's.
        enDocumento = false;
        l.IdPlan = contexto.IdPlan;
        base = precioPlan(producto, l.IdPlan);
        copiarPlan(l, producto.Planes.value(l.IdPlan));
    }
    // Copied whatever they are, so a line that held another product keeps none of its switches.
    l.ConTarifa = producto.ConTarifa;
    l.ConFormula = producto.ConFormula;
    l.Formula = producto.Formula;
    // Asks for the dimensions starting from blank ones, not from those of the product held before;
    // with no `pedir` function the blank ones are stored. The tariff is worked out afterwards
    // because it needs both the dimensions and a quantity the formula may have changed. Its amount
    // replaces the base chosen so far and is converted like a price.
    if (l.ConTarifa || l.ConFormula) {
        ponerDimensiones(l, pedir ? pedir(Dimensiones{}, l.ConTarifa) : Dimensiones{});
        if (l.ConTarifa) {
            enDocumento = false;
            base = tarifaDeLinea(producto, l);
        }
    }
    // A price already in the document's currency skips both conversions but is still multiplied by
    // the unit and rounded.
    l.Valor = enDocumento ? ServicioDinero::redondearValor(base * l.Unidad, contexto.DecimalesEnValores)
                          : precioEnDocumento(base, producto.IdMoneda, l.Unidad, contexto, conversor);
    // The cost goes through the company's currency like the price, but is not multiplied by
    // Unidad.
    const Dinero costo = convertir(conversor, producto.IdMonedaDeCompra, contexto.IdCMoneda, producto.Costo);
    l.Costo = ServicioDinero::redondearValor(convertir(conversor, contexto.IdCMoneda, contexto.IdMoneda, costo),
                                             contexto.DecimalesEnValores);
    l.IdMoneda = contexto.IdMoneda;
    l.ConImpuesto = producto.ConImpuesto;
    l.ConImpuestoIncluido = producto.ConImpuestoIncluido;
    l.ConInventario = producto.ConInventario;
    l.ConSerial = producto.ConSerial;
    l.ConLote = producto.ConLote;

    // Comes after the product's switches are copied, since calcular reads ConImpuesto to decide
    // the tax.
    ResultadoDeLinea r = listo(l, contexto);
    r.existencia = existenciaRestante(producto.Existencia, l.IdProducto, l.IdAlmacen, otrasLineas);
    // Only a flag: the caller opens the factor dialog and passes the answer to aplicarFactor.
    // Lines from the inventory query keep the price they came with and do not ask.
    r.abrirFactor = producto.ConFactor && !contexto.ProductosSeleccionados;
    return r;
}

ResultadoDeLinea cambiarUnidad(const LineaDePrecio &linea, const ProductoDeLinea &producto,
                               const QString &idProductoUnidad, const ContextoDePrecio &contexto,
                               const Conversor &conversor) {
    if (linea.IdProducto.trimmed().isEmpty()) return sinProducto(linea);
    LineaDePrecio l = linea;
    l.IdProductoUnidad = idProductoUnidad;
    l.Unidad = factorConversion(producto, idProductoUnidad);
    // The kind of document's value, without the customer's increment; a list price that includes
    // the tax loses it, as at the load, or the tax would be charged twice.
    PreciosDeProducto precios = producto.Precios;
    // Changed in a local copy so that the lookup by member pointer below finds the price without
    // tax while the product stays as it was.
    precios.Precio = valorDeLista(producto, contexto.pctImpuestoDeVenta, false);
    // Gives the member that holds the price for this kind of document, or nothing, in which case
    // the line is priced at 0.
    const auto campo = ServicioDinero::campoDePrecio(contexto.IdDocumento);
    const Dinero base = campo ? precios.*campo : Dinero();
    // Precio is kept in the sales currency and the other price fields in the purchase currency;
    // picking the wrong one would convert at the wrong rate.
    const QString &moneda = campo == &PreciosDeProducto::Precio ? producto.IdMoneda : producto.IdMonedaDeCompra;
    l.Valor = precioEnDocumento(base, moneda, l.Unidad, contexto, conversor);
    return listo(l, contexto);
}

// Replaces the plan, its bonuses and the price together, so the line never mixes two plans. The
// unit on the line still multiplies the new price, and the quantity and discount percentage stay.
ResultadoDeLinea cambiarPlan(const LineaDePrecio &linea, const ProductoDeLinea &producto, const QString &idPlan,
                             const ContextoDePrecio &contexto, const Conversor &conversor) {
    if (linea.IdProducto.trimmed().isEmpty()) return sinProducto(linea);
    LineaDePrecio l = linea;
    l.IdPlan = idPlan;
    copiarPlan(l, producto.Planes.value(idPlan));
    l.Valor = precioEnDocumento(precioPlan(producto, idPlan), producto.IdMoneda, l.Unidad, contexto, conversor);
    return listo(l, contexto);
}

// Stores the new measures only for a line with tariff or formula, but prices it again in any case.
// With a tariff the measures set the price; with a formula alone they set the quantity, and the
// price is the usual base.
ResultadoDeLinea dimensiones(const LineaDePrecio &linea, const ProductoDeLinea &producto, const Dimensiones &nuevas,
                             const ContextoDePrecio &contexto, const Conversor &conversor) {
    if (linea.IdProducto.trimmed().isEmpty()) return sinProducto(linea);
    LineaDePrecio l = linea;
    if (l.ConTarifa || l.ConFormula) ponerDimensiones(l, nuevas);
    const Dinero base = l.ConTarifa ? tarifaDeLinea(producto, l) : precioBase(producto, l, contexto);
    l.Valor = precioEnDocumento(base, producto.IdMoneda, l.Unidad, contexto, conversor);
    return listo(l, contexto);
}

ResultadoDeLinea aplicarFactor(const LineaDePrecio &linea, Dinero factor, Dinero fob, const ContextoDePrecio &contexto,
                               const Conversor &conversor) {
    if (linea.IdProducto.trimmed().isEmpty()) return sinProducto(linea);
    LineaDePrecio l = linea;
    // FOB times factor is taken as an amount in the company's currency and is not multiplied by
    // the line's unit: 20 x 1.5 gives 30 before conversion.
    l.Valor = ServicioDinero::redondearValor(convertir(conversor, contexto.IdCMoneda, contexto.IdMoneda, fob * factor),
                                             contexto.DecimalesEnValores);
    return listo(l, contexto);
}

// When stock is reserved no serials are captured on the line, even for a product that has them.
bool capturaSeriales(const LineaDePrecio &linea, const ContextoDePrecio &contexto) {
    return !contexto.ConReservaEnInventario && linea.ConSerial;
}

// Fields the record lacks keep the defaults of a new line, so a query with fewer columns can be
// read too. Amounts are taken as stored; nothing is recalculated.
LineaDePrecio desdeRegistro(const QSqlRecord &registro) {
    LineaDePrecio l;
    for (const CampoDeLinea &c : camposDeLinea) {
        const int i = registro.indexOf(QLatin1String(c.nombre));
        if (i >= 0) std::visit(Leer{l, registro.value(i)}, c.campo);
    }
    return l;
}

// Returns only the fields that exist as columns of `tabla`, under the dictionary's own spelling,
// so one line can be written to tables with different columns. A table the dictionary does not
// know gives an empty list.
std::vector<std::pair<QString, QVariant>> columnas(const LineaDePrecio &linea, const QString &tabla) {
    std::vector<std::pair<QString, QVariant>> r;
    const db::Tabla *t = db::Diccionario::sistema().tabla(tabla);
    if (!t) return r;
    for (const CampoDeLinea &c : camposDeLinea)
        if (const db::Columna *col = t->columna(QLatin1String(c.nombre)))
            r.emplace_back(col->nombre, std::visit(Escribir{linea}, c.campo));
    return r;
}

} // namespace precioDeLinea
} // namespace velmar
