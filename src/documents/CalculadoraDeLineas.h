#pragma once
// The line pricing of every document that prices lines, for a grid to call at each cell change:
// a product code typed loads the product and prices the line; a unit, plan or "Dim" reads the
// product again and prices the line from it as it is now (a window stays open all day while
// factors, prices, plans and tariffs are changed and saved); the factor prices it from the dialog;
// quantity, price and discount only recompute the line (precioDeLinea::calcular). Notices come back
// as values; the caller shows them.
#include "Conexion.h"
#include "PrecioDeLinea.h"
#include "ServicioDinero.h"
#include "Sesion.h"
#include "TotalesDeDocumento.h"

#include <optional>

namespace velmar {

class CalculadoraDeLineas {
public:
    CalculadoraDeLineas(db::Conexion &cx, Sesion sesion);

    // The session's part of the context, with the document's kind, currency, tax and customer.
    ContextoDePrecio contexto(int idDocumento, const QString &idMoneda, Dinero pctImpuesto,
                              const QString &idCliente) const;

    // The product whose code, or else whose bar code, is `codigo`, with its stock row in the
    // warehouse; none unless exactly one product answers.
    std::optional<ProductoDeLinea> leerProducto(const QString &codigo, const QString &idAlmacen,
                                                const QString &idCliente);

    // The line's product code was typed or chosen: reads the product and prices the line.
    // `otrasLineas` are the document's other lines (the stock left).
    ResultadoDeLinea cargarProducto(const LineaDePrecio &linea, const ContextoDePrecio &contexto,
                                    const PedirDimensiones &pedir = {},
                                    const std::vector<LineaDePrecio> &otrasLineas = {});
    ResultadoDeLinea cambiarUnidad(const LineaDePrecio &linea, const QString &idProductoUnidad,
                                   const ContextoDePrecio &contexto);
    ResultadoDeLinea cambiarPlan(const LineaDePrecio &linea, const QString &idPlan, const ContextoDePrecio &contexto);
    // "Dim": the dialog starts from the line's dimensions.
    ResultadoDeLinea dimensiones(const LineaDePrecio &linea, const ContextoDePrecio &contexto,
                                 const PedirDimensiones &pedir);
    ResultadoDeLinea aplicarFactor(const LineaDePrecio &linea, Dinero factor, Dinero fob,
                                   const ContextoDePrecio &contexto);

    // The line arithmetic as the document totals call it: the entry's tax percentage stands for
    // the header's.
    static CalculoDeLinea calculo(ContextoDePrecio contexto);

private:
    // The product of a priced line as it is now, for its warehouse and customer; none when its
    // code no longer answers.
    std::optional<ProductoDeLinea> productoDe(const LineaDePrecio &linea, const ContextoDePrecio &contexto);
    void leerPlan(ProductoDeLinea &producto, const QString &idPlan);
    template <class Precio> ResultadoDeLinea conTasas(const LineaDePrecio &linea, Precio &&precio);

    db::Conexion &cx_;
    Sesion sesion_;
    ServicioDinero dinero_;
    Conversor conversor_;
};

} // namespace velmar
