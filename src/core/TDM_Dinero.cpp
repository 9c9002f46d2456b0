// The data module's money, unit and price services: forwards to ServicioDinero and the formula
// evaluator with the session's company, currency and decimals.
#include "EvaluadorFormula.h"
#include "TDM.h"

namespace velmar {

// Like the other dinero_ calls, this reaches the database through Velmar(), asked for at the time
// of use. It therefore follows a replaced connection, and throws std::logic_error if a query is
// needed before one was opened.
QDate TDM::FechaServidor() { return dinero_.fechaServidor(); }

QDateTime TDM::FechaHoraServidor() { return dinero_.fechaHoraServidor(); }

double TDM::ObtenerTasa(const QString &idMoneda) { return dinero_.obtenerTasa(idMoneda); }

// Conectar calls this after swapping connections; rates read from the previous database must not
// price anything in the new one.
void TDM::OlvidarTasas() { dinero_.olvidarTasas(); }

Dinero TDM::ConvertirMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto) {
    return dinero_.convertirMoneda(idMonedaOrigen, idMonedaDestino, monto);
}

// The caller supplies the rate here, whereas ConvertirMoneda receives only the two currencies and
// the amount.
Dinero TDM::ConvertirDeMoneda(const QString &idMoneda, Dinero monto, double tasa) {
    return dinero_.convertirDeMoneda(idMoneda, monto, tasa);
}

Dinero TDM::ConvertirAMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto, double tasa) {
    return dinero_.convertirAMoneda(idMonedaOrigen, idMonedaDestino, monto, tasa);
}

// With "RD" as the company currency, a stored rate of 0.02 is shown as 1 / 0.02 = 50.
double TDM::FactorDeTasa(double tasa) const { return ServicioDinero::factorDeTasa(tasa, Sesion.IdCMoneda); }

// The decimals come from the branch in session: with 2, an amount of 12.346 becomes 12.35.
Dinero TDM::RedondearValor(Dinero monto) const {
    return ServicioDinero::redondearValor(monto, Sesion.DecimalesEnValores);
}

QString TDM::FormatoValores() const { return ServicioDinero::formatoConMiles(Sesion.DecimalesEnValores); }

// Same pattern as FormatoValores but with the inventory decimals, so quantities and money can show
// different precision.
QString TDM::FormatoCantidades() const { return ServicioDinero::formatoConMiles(Sesion.DecimalesEnInventario); }

QString TDM::FormatoEdicionValores() const { return ServicioDinero::formatoEdicion(Sesion.DecimalesEnValores); }

Dinero TDM::FactorConversion(const QString &idProducto, const QString &idProductoUnidad) {
    return dinero_.factorConversion(idProducto, idProductoUnidad);
}

Dinero TDM::PrecioPorUnidad(int idDocumento, const QString &idProducto, const QString &idProductoUnidad) {
    return dinero_.precioPorUnidad(idDocumento, idProducto, idProductoUnidad);
}

Dinero TDM::PrecioPlan(const QString &idProducto, const QString &idPlan) {
    return dinero_.precioPlan(idProducto, idPlan);
}

// Takes the company from the caller, while the neighbouring lookups rely on the session's.
std::optional<ProductoPlan> TDM::qrProductoPlan(int idCompania, const QString &idProducto, const QString &idPlan) {
    return dinero_.productoPlan(idCompania, idProducto, idPlan);
}

std::optional<Dinero> TDM::qrFIncremento(const QString &idCliente, Dinero monto) {
    return dinero_.pctIncremento(idCliente, monto);
}

Dinero TDM::LimiteDeCredito(const QString &idCliente) { return dinero_.limiteDeCredito(idCliente); }

Dinero TDM::CalcularTarifa(const QString &idProducto, Dinero peso, Dinero ancho, Dinero largo, Dinero profundidad,
                           Dinero valorDeclarado, double cantidad) {
    return dinero_.calcularTarifa(idProducto, peso, ancho, largo, profundidad, valorDeclarado, cantidad);
}

// Uses neither dinero_ nor the session, so it also works before a connection exists.
int TDM::EvaluarFormula(const QString &formula, double ancho, double largo, double profundidad) const {
    return EvaluadorFormula::evaluar(formula, ancho, largo, profundidad);
}

// Passes the station's maintenance colour along, so the answer can depend on this workstation's
// configuration.
QString TDM::ColorDocumento(int idDocumento) { return dinero_.colorDocumento(idDocumento, ColorMantenimientos); }

// An empty product, the default argument, widens the work to the whole company; pass the code
// after saving a single product.
void TDM::ActualizaConversiones(const QString &idProducto) { dinero_.actualizaConversiones(idProducto); }

void TDM::ActualizaPlanes(const QString &idProducto) { dinero_.actualizaPlanes(idProducto); }

} // namespace velmar
