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

} // namespace velmar::precioDeCompra
