#include "PrecioDeCompra.h"

#include "ServicioDinero.h"

namespace velmar::precioDeCompra {

bool suplidorInternacional(const QString &idContactoTipo) {
    return idContactoTipo.trimmed().toUpper() == QStringLiteral("INTERNACIONAL");
}

LineaDeCompra calcular(LineaDeCompra l, Dinero pctImpuesto, bool internacional, int decimalesEnValores) {
    const Dinero descuentoUnitario = precioDeLinea::porcentaje(l.FOB, l.PctDescuento);
    l.Valor = l.FOB - descuentoUnitario;
    l.Descuento = descuentoUnitario * l.Cantidad;
    l.Gastos = Dinero();
    l.Impuesto = l.ConImpuesto && !internacional
                     ? ServicioDinero::redondearValor(
                           precioDeLinea::porcentaje(l.FOB * l.Cantidad - l.Descuento, pctImpuesto), decimalesEnValores)
                     : Dinero();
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
    const Dinero enCompania = precioDeLinea::convertir(conversor, idMonedaDeCompra, contexto.IdCMoneda, fob) * unidad;
    return ServicioDinero::redondearValor(
        precioDeLinea::convertir(conversor, contexto.IdCMoneda, contexto.IdMoneda, enCompania),
        contexto.DecimalesEnValores);
}

TotalesDeCompra sumar(const std::vector<LineaDeCompra> &lineas) {
    TotalesDeCompra t;
    for (const LineaDeCompra &l : lineas) {
        t.TotalDescuento += l.Descuento;
        t.TotalImpuesto += l.Impuesto;
        t.TotalGeneral += l.Total;
    }
    return t;
}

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
        gastos[i] = Dinero::desdeDouble(totalLiquidacion.aDouble() * parte / 100.0 / l.Cantidad.aDouble());
    }
    return gastos;
}

LineaDeCompra calcularRecibo(LineaDeRecibo r, const ReglasDeRecibo &reglas, Dinero tasa, Dinero pctImpuesto,
                             bool internacional, int decimalesEnValores) {
    const Dinero gastos = r.linea.Gastos;
    LineaDeCompra l = calcular(r.linea, pctImpuesto, internacional, decimalesEnValores);
    if (reglas.CostoPorFactor) {
        if (!r.Factor.esCero()) {
            l.Valor = l.Valor * r.Factor * tasa;
            l.Gastos = l.Valor - l.FOB;
        }
        l.Total = l.FOB * l.Cantidad - l.Descuento + l.Impuesto;
    } else {
        l.Gastos = gastos;
        l.Valor = l.Valor + gastos;
        l.Total = l.Valor * l.Cantidad + l.Impuesto;
    }
    return l;
}

TotalesDeRecibo calcularTotalesDeRecibo(std::vector<LineaDeRecibo> &lineas, Dinero totalLiquidacion,
                                        const ReglasDeRecibo &reglas, Dinero tasa, Dinero pctImpuesto,
                                        bool internacional, int decimalesEnValores) {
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
        t.TotalGastos += r.linea.Gastos * r.linea.Cantidad;
        calculadas.push_back(r.linea);
    }
    static_cast<TotalesDeCompra &>(t) = sumar(calculadas);
    return t;
}

Dinero montoDelSuplidor(const TotalesDeRecibo &t, const ReglasDeRecibo &reglas) {
    return reglas.CostoPorFactor ? t.TotalGeneral : t.TotalGeneral - t.TotalGastos;
}

std::optional<CostoPorUnidadBase> costoPorUnidadBase(const LineaDeCompra &l, Dinero unidad) {
    if (unidad.esCero()) return std::nullopt;
    return CostoPorUnidadBase{l.FOB / unidad, l.Valor / unidad, l.Gastos / unidad};
}

} // namespace velmar::precioDeCompra
