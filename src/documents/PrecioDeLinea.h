#pragma once
// How every document that prices lines prices them: the product as read, the line's pricing
// fields, and the price chain, unit, plan, dimensions, factor and line arithmetic as functions of
// plain values. The database side is CalculadoraDeLineas.
#include "Dinero.h"
#include "Mensajes.h"
#include "ServicioDinero.h"
#include "Sesion.h"

#include <QHash>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace velmar {

// The pricing fields of a document line, as both work tables (`TransaccionesDetalleTemp`,
// `OrdenesDetalleTemp`) hold them.
struct LineaDePrecio {
    QString IdAlmacen, IdProducto, ProductoNombre, Comentario;
    Dinero Cantidad{1};
    QString IdProductoUnidad = QStringLiteral("Unidad");
    Dinero Unidad{1};
    Dinero Valor, Costo, pctDescuento, Descuento, Impuesto, Total;
    QString IdMoneda;
    bool ConImpuesto = false, ConImpuestoIncluido = false, ConInventario = false, ConSerial = false, ConLote = false,
         ConTarifa = false, ConFormula = false;
    QString Formula;
    Dinero Peso, Ancho, Largo, Profundidad, ValorDeclarado;
    QString IdPlan;
    Dinero UpFront, Incentivo, BonoRet1, BonoRet2, BonoRet3;
    int DiasChargeBackUpFront = 0;
    Dinero Comision;
    bool eCantidad = true;
};

// A unit of the product and how many base units it holds.
struct UnidadDeProducto {
    QString IdProductoUnidad;
    Dinero Unidad;
};

// A product as a line reads it at one step: the row, its stock in the line's warehouse, its sale unit
// and every unit conversion, its prices, its tariff and the customer's fixed increment.
struct ProductoDeLinea {
    QString IdProducto, IdMoneda, IdMonedaDeCompra, ProductoNombre, IdAlmacen, Descripcion;
    Dinero FOB, Existencia;
    Dinero Costo; // `CostoPromedio`
    bool ConImpuesto = false, ConImpuestoIncluido = false, ConInventario = false, Activo = false, ConSerial = false,
         ConLote = false, ConTarifa = false, ConFactor = false, ConFormula = false;
    QString Formula;
    QString IdProductoUnidad; // the sale unit
    Dinero Unidad;            // its factor
    PreciosDeProducto Precios;
    std::optional<Dinero> PctIncremento; // the customer's fixed increment; none without a scale
    DatosTarifa Tarifa;                  // bands only when the product has `ConTarifa`
    std::vector<UnidadDeProducto> Unidades;
    // The plan rows read with it (none: the product has no row for that plan).
    QHash<QString, std::optional<ProductoPlan>> Planes;
};

// What the line pricing takes from the session and the document's header.
struct ContextoDePrecio {
    int IdDocumento = 0;       // kind of document: the price per unit
    QString IdMoneda;          // the document's currency
    QString IdCliente;         // the document's customer
    Dinero pctImpuesto;        // the header's tax percentage
    QString IdCMoneda;         // the company's currency
    Dinero pctImpuestoDeVenta; // the branch's: prices with tax included
    int DecimalesEnValores = 2;
    // The line tax rounded to DecimalesEnValores (the delivery note keeps it as computed).
    bool RedondearImpuesto = true;
    bool ConPlanes = false;
    QString IdPlan;    // the session's plan
    QString IdAlmacen; // the session's warehouse
    bool ConReservaEnInventario = false;
    // Products chosen in the inventory query are being loaded: the line's price is the base.
    bool ProductosSeleccionados = false;

    static ContextoDePrecio deSesion(const Sesion &sesion, int idDocumento, const QString &idMoneda, Dinero pctImpuesto,
                                     const QString &idCliente);
};

struct Dimensiones {
    Dinero Peso, Ancho, Largo, Profundidad, ValorDeclarado;
};

// The dimensions dialog: starts from `iniciales`, shows weight and declared value only with a
// tariff, answers what was typed.
using PedirDimensiones = std::function<Dimensiones(const Dimensiones &iniciales, bool conTarifa)>;
// Converts an amount between two currencies of the company; throws ErrorTasa when it cannot.
using Conversor = std::function<Dinero(const QString &origen, const QString &destino, Dinero monto)>;

// A message for the user, shown by the caller (Advertencia: warning with Abort).
struct AvisoDeLinea {
    TipoMensaje tipo;
    QString texto;
};

enum class EstadoDeLinea {
    Listo,        // the line was priced
    SinProducto,  // no product code: nothing done
    NoEncontrado, // not exactly one product: open the product search by code
    Inactivo,     // reset, keeping the code; see the notice
    Error,        // nothing changed; see the notice
};

struct ResultadoDeLinea {
    EstadoDeLinea estado = EstadoDeLinea::Listo;
    LineaDePrecio linea;
    std::optional<AvisoDeLinea> aviso;
    // The "Existencia:" figure: the stock left for this line.
    Dinero existencia;
    // The product takes its price from the factor dialog now.
    bool abrirFactor = false;
};

namespace precioDeLinea {

// Line amounts are kept to the cent: the scale of the work tables' amount columns.
constexpr int DecimalesDeLinea = 2;

// Monto x pct / 100 to the nearest 0.0001.
Dinero porcentaje(Dinero monto, Dinero pct);
// The monto in another currency; the same currency (or none named) needs no rate.
Dinero convertir(const Conversor &conversor, const QString &origen, const QString &destino, Dinero monto);

// The list price per base unit a line starts from: a tax-included price without its tax (to the
// cent), plus the customer's fixed increment when asked for.
Dinero valorDeLista(const ProductoDeLinea &producto, Dinero pctImpuestoDeVenta, bool conIncremento);
// The product's base price for a line: the plan's price with plans, else its list price.
Dinero precioBase(const ProductoDeLinea &producto, const LineaDePrecio &linea, const ContextoDePrecio &contexto);
// A base price per base unit in `moneda` as the document's price of a unit of `unidad` base
// units: through the company's currency, rounded to the value decimals.
Dinero precioEnDocumento(Dinero base, const QString &moneda, Dinero unidad, const ContextoDePrecio &contexto,
                         const Conversor &conversor);
// The unit factor of the product (0 when it has no such unit).
Dinero factorConversion(const ProductoDeLinea &producto, const QString &idProductoUnidad);

// The line arithmetic: total, discount, tax and total again, each to the cent; the tax first to
// the value decimals.
LineaDePrecio calcular(LineaDePrecio linea, const ContextoDePrecio &contexto);
// A line without product: what a new line starts with.
LineaDePrecio enBlanco(const QString &idAlmacen, const QString &idMoneda);
// The stock left for a line: `existencia` less the base units of the other lines of the same
// product and warehouse.
Dinero existenciaRestante(Dinero existencia, const QString &idProducto, const QString &idAlmacen,
                          const std::vector<LineaDePrecio> &otrasLineas);

// The product put on the line, priced. `pedir` is asked for the dimensions of a product with a
// tariff or formula.
ResultadoDeLinea cargar(const LineaDePrecio &linea, const ProductoDeLinea &producto, const ContextoDePrecio &contexto,
                        const Conversor &conversor, const PedirDimensiones &pedir,
                        const std::vector<LineaDePrecio> &otrasLineas = {});
// Another unit: its factor and the product's price for the kind of document in that unit.
ResultadoDeLinea cambiarUnidad(const LineaDePrecio &linea, const ProductoDeLinea &producto,
                               const QString &idProductoUnidad, const ContextoDePrecio &contexto,
                               const Conversor &conversor);
// Another plan (its row must have been read into the product): its price and figures.
ResultadoDeLinea cambiarPlan(const LineaDePrecio &linea, const ProductoDeLinea &producto, const QString &idPlan,
                             const ContextoDePrecio &contexto, const Conversor &conversor);
// "Dim": new dimensions, the quantity by formula, and the price derived again from the product's
// base price or tariff, so pressing it again changes nothing.
ResultadoDeLinea dimensiones(const LineaDePrecio &linea, const ProductoDeLinea &producto, const Dimensiones &nuevas,
                             const ContextoDePrecio &contexto, const Conversor &conversor);
// The factor dialog's answer: FOB x factor in the document's currency.
ResultadoDeLinea aplicarFactor(const LineaDePrecio &linea, Dinero factor, Dinero fob, const ContextoDePrecio &contexto,
                               const Conversor &conversor);
// Whether the "Serial" button captures serial numbers for the line.
bool capturaSeriales(const LineaDePrecio &linea, const ContextoDePrecio &contexto);

// The line as a work row holds it; columns are looked up by name, so both work tables serve.
LineaDePrecio desdeRegistro(const QSqlRecord &registro);
// The pricing columns of `tabla` (as the table spells them) with the line's values.
std::vector<std::pair<QString, QVariant>> columnas(const LineaDePrecio &linea, const QString &tabla);

} // namespace precioDeLinea
} // namespace velmar
