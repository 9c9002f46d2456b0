/*
 * Prices purchase lines, supplier returns and goods receipts from FOB, quantity and discount, and
 * adds up their totals. The functions work on plain values and share no state; only
 * calcularTotalesDeRecibo changes its argument. That one drives a receipt: prorratear spreads the
 * expenses, calcularRecibo prices each line, sumar adds the results, and montoDelSuplidor then
 * reads the totals under the same rules. Receipts round halves to even on exact integers, while
 * the other lines go through precioDeLinea::porcentaje, which rounds halves away from zero.
 */
#include "PrecioDeCompra.h"

#include "ServicioDinero.h"

#include <cmath>
#include <cstdlib>

namespace velmar::precioDeCompra {

namespace {

// n / d in ten-thousandths, a half going to the even neighbour.
Dinero alPar(__int128 n, __int128 d) {
    // The sign moves to the numerator so that the remainder can be compared with a positive
    // divisor; `d` must not be 0.
    if (d < 0) {
        n = -n;
        d = -d;
    }
    __int128 q = n / d;
    const __int128 r = n % d;
    const __int128 doble = 2 * (r < 0 ? -r : r);
    // Division cuts toward zero, so this step moves away from it. 25 / 10 leaves q = 2 with an
    // exact half and stays 2; 35 / 10 gives 3, odd, and becomes 4; -35 / 10 becomes -4.
    if (doble > d || (doble == d && q % 2 != 0)) q += n < 0 ? -1 : 1;
    return Dinero::desdeCrudo(int64_t(q));
}

// A floating-point amount to ten-thousandths, halves to even: read as the decimal its 15
// significant digits give, so 0.00005 is the half it prints as.
Dinero alParDesdeDouble(double v) {
    // At four decimals 9.2e14 is 9.2e18 raw, just under what int64_t holds. Larger amounts,
    // infinities and NaN give 0.
    if (!std::isfinite(v) || std::fabs(v) >= 9.2e14) return Dinero();
    // For 0.00005 the text is "5.00000000000000e-05": the mantissa is 5 x 10^14 and the power -5 -
    // 10 = -15, so alPar divides by 10^15, meets an exact half and returns 0.
    const QString t = QString::number(v, 'e', 14); // "-d.ddddddddddddddde+XX"
    const qsizetype e = t.indexOf(u'e');
    QString cifras = t.left(e);
    cifras.remove(u'.');
    const __int128 mantisa = cifras.toLongLong();
    // The value is mantisa x 10^(exponente - 14); in ten-thousandths, x 10^(exponente - 10).
    const int potencia = t.mid(e + 1).toInt() - 10;
    // The mantissa has 15 digits, so the result would round to 0 anyway; stopping here keeps the
    // power of ten within 128 bits.
    if (potencia < -30) return Dinero();
    __int128 escala = 1;
    for (int i = 0; i < std::abs(potencia); ++i)
        escala *= 10;
    return potencia >= 0 ? Dinero::desdeCrudo(int64_t(mantisa * escala)) : alPar(mantisa, escala);
}

constexpr __int128 E4 = Dinero::Escala; // one unit in ten-thousandths
// A raw percentage over E6 is its fraction: 10 % is 100000 raw, and 100000 / 1000000 = 0.1.
constexpr __int128 E6 = 100 * E4;       // a percentage's hundred, in ten-thousandths

// Reads l.Descuento, so the caller must have set it for the whole line first. Gastos is not part
// of the taxed base.
Dinero impuestoDeCompra(const LineaDeCompra &l, Dinero pctImpuesto, bool internacional, int decimalesEnValores) {
    return l.ConImpuesto && !internacional
               ? ServicioDinero::redondearValor(
                     precioDeLinea::porcentaje(l.FOB * l.Cantidad - l.Descuento, pctImpuesto), decimalesEnValores)
               : Dinero();
}

} // namespace

// Spaces around the type are ignored too; an empty type counts as local.
bool suplidorInternacional(const QString &idContactoTipo) {
    return idContactoTipo.trimmed().toUpper() == QStringLiteral("INTERNACIONAL");
}

// The discount is rounded per unit and then multiplied. FOB 100, quantity 3, 10 % discount and 18
// % tax give Valor 90, Descuento 30, Impuesto 48.60 on 270, and Total 318.60.
LineaDeCompra calcular(LineaDeCompra l, Dinero pctImpuesto, bool internacional, int decimalesEnValores) {
    const Dinero descuentoUnitario = precioDeLinea::porcentaje(l.FOB, l.PctDescuento);
    l.Valor = l.FOB - descuentoUnitario;
    l.Descuento = descuentoUnitario * l.Cantidad;
    l.Gastos = Dinero();
    l.Impuesto = impuestoDeCompra(l, pctImpuesto, internacional, decimalesEnValores);
    l.Total = l.Valor * l.Cantidad + l.Impuesto;
    return l;
}

LineaDeCompra calcularDevolucion(LineaDeCompra l, Dinero pctImpuesto) {
    const Dinero importe = (l.FOB * l.Cantidad).redondear(4);
    l.Valor = l.FOB;
    l.Gastos = Dinero();
    l.Descuento = precioDeLinea::porcentaje(importe, l.PctDescuento).redondear(4);
    const Dinero neto = importe - l.Descuento;
    l.Impuesto = l.ConImpuesto ? precioDeLinea::porcentaje(neto, pctImpuesto).redondear(4) : Dinero();
    l.Total = neto + l.Impuesto;
    return l;
}

Dinero fobDelProducto(Dinero fob, const QString &idMonedaDeCompra, Dinero unidad, const ContextoDePrecio &contexto,
                      const Conversor &conversor) {
    // The unit's factor is applied before the only rounding to value decimals, so a small FOB per
    // base unit is not rounded first and then multiplied.
    const Dinero enCompania = precioDeLinea::convertir(conversor, idMonedaDeCompra, contexto.IdCMoneda, fob) * unidad;
    return ServicioDinero::redondearValor(
        precioDeLinea::convertir(conversor, contexto.IdCMoneda, contexto.IdMoneda, enCompania),
        contexto.DecimalesEnValores);
}

// Adds the amounts the lines already hold, so they must have been calculated before.
TotalesDeCompra sumar(const std::vector<LineaDeCompra> &lineas) {
    TotalesDeCompra t;
    for (const LineaDeCompra &l : lineas) {
        t.TotalDescuento += l.Descuento;
        t.TotalImpuesto += l.Impuesto;
        t.TotalGeneral += l.Total;
    }
    return t;
}

// Lines of 3 at FOB 100 and 2 at FOB 50 weigh 75 % and 25 %; an expense of 40 gives 30 / 3 = 10
// and 10 / 2 = 5 per unit. Each share is rounded per unit, so multiplying back can miss the total
// slightly: 10 over 3 units is 3.3333 each, 9.9999 together.
std::vector<Dinero> prorratear(const std::vector<LineaDeCompra> &lineas, Dinero totalLiquidacion) {
    std::vector<Dinero> gastos(lineas.size());
    Dinero totalFob;
    for (const LineaDeCompra &l : lineas)
        totalFob += l.FOB * l.Cantidad;
    if (totalFob <= Dinero()) return gastos;
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const LineaDeCompra &l = lineas[i];
        if (l.Cantidad.esCero()) continue;
        // The share as a percentage in floating point, as the amounts were always spread.
        const double parte = (l.FOB * l.Cantidad).aDouble() * 100.0 / totalFob.aDouble();
        gastos[i] = alParDesdeDouble(totalLiquidacion.aDouble() * parte / 100.0 / l.Cantidad.aDouble());
    }
    return gastos;
}

LineaDeCompra calcularRecibo(LineaDeRecibo r, const ReglasDeRecibo &reglas, double tasa, Dinero pctImpuesto,
                             bool internacional, int decimalesEnValores) {
    // Each amount of the line is taken exactly from what it is made of and only then rounded to
    // four decimals, a half to the even ten-thousandth.
    LineaDeCompra l = r.linea;
    // Widened to 128 bits because the product of three raw amounts can exceed 64.
    const __int128 fob = l.FOB.crudo(), pct = l.PctDescuento.crudo(), cantidad = l.Cantidad.crudo();
    const __int128 neto = fob * E6 - fob * pct; // FOB less its discount, in E6ths
    l.Valor = alPar(neto, E6);
    l.Descuento = alPar(fob * pct * cantidad, E6 * E4);
    // Taken once Descuento is known; neither expenses nor factor enter the tax in either branch.
    l.Impuesto = impuestoDeCompra(l, pctImpuesto, internacional, decimalesEnValores);
    if (reglas.CostoPorFactor) {
        l.Gastos = Dinero();
        if (!r.Factor.esCero()) {
            // The rate is a float at full precision: the exact Valor x Factor times it, then rounded.
            const __int128 porFactor = __int128(l.Valor.crudo()) * r.Factor.crudo(); // in E8ths
            // With FOB 100, 10 % discount, factor 1.5 and rate 2, Valor is 90 x 1.5 x 2 = 270 and
            // Gastos 170. Total below still starts from FOB, so the markup never reaches the
            // supplier's amount.
            l.Valor = alParDesdeDouble(double(porFactor) / double(E4 * E4) * tasa);
            l.Gastos = l.Valor - l.FOB;
        }
        l.Total = alPar(fob * cantidad + (__int128(l.Impuesto.crudo()) - l.Descuento.crudo()) * E4, E4);
    } else {
        // Starts from the unrounded net, not from the Valor set above, so only one rounding
        // happens. A net of 90 with Gastos 5 gives 95, and 285 plus tax for 3 units.
        l.Valor = alPar(neto + __int128(l.Gastos.crudo()) * E6, E6);
        l.Total = alPar(__int128(l.Valor.crudo()) * cantidad + __int128(l.Impuesto.crudo()) * E4, E4);
    }
    return l;
}

TotalesDeRecibo calcularTotalesDeRecibo(std::vector<LineaDeRecibo> &lineas, Dinero totalLiquidacion,
                                        const ReglasDeRecibo &reglas, double tasa, Dinero pctImpuesto,
                                        bool internacional, int decimalesEnValores) {
    // The spread shares replace any Gastos typed on the lines, and must be in place before the
    // lines are priced because Valor includes them.
    if (reglas.ConLiquidacion) {
        std::vector<LineaDeCompra> compra;
        for (const LineaDeRecibo &r : lineas)
            compra.push_back(r.linea);
        const std::vector<Dinero> gastos = prorratear(compra, totalLiquidacion);
        for (std::size_t i = 0; i < lineas.size(); ++i)
            lineas[i].linea.Gastos = gastos[i];
    }
    TotalesDeRecibo t;
    std::vector<LineaDeCompra> calculadas;
    for (LineaDeRecibo &r : lineas) {
        r.linea = calcularRecibo(r, reglas, tasa, pctImpuesto, internacional, decimalesEnValores);
        // Gastos is per unit, so it is multiplied by the quantity; the running total is brought to
        // the same scale and rounded once per line.
        t.TotalGastos = alPar(
            __int128(t.TotalGastos.crudo()) * E4 + __int128(r.linea.Gastos.crudo()) * r.linea.Cantidad.crudo(), E4);
        calculadas.push_back(r.linea);
    }
    // Assigns only the base part, so the TotalGastos gathered in the loop survives.
    static_cast<TotalesDeCompra &>(t) = sumar(calculadas);
    return t;
}

Dinero montoDelSuplidor(const TotalesDeRecibo &t, const ReglasDeRecibo &reglas) {
    // Without the factor each Total contains its expenses and they come off here: 285 plus tax
    // with 15 of expenses leaves 270 plus tax. With the factor they were never in it.
    return reglas.CostoPorFactor ? t.TotalGeneral : t.TotalGeneral - t.TotalGastos;
}

std::optional<CostoPorUnidadBase> costoPorUnidadBase(const LineaDeCompra &l, Dinero unidad) {
    // Avoids dividing by 0. With a unit of 12, a FOB of 24 becomes 2 per base unit.
    if (unidad.esCero()) return std::nullopt;
    return CostoPorUnidadBase{l.FOB / unidad, l.Valor / unidad, l.Gastos / unidad};
}

} // namespace velmar::precioDeCompra
