#pragma once
// Money, units and prices of the session company, so that every document computes alike: the
// server's date, currency rates (read at each conversion, once per batch) and conversions,
// rounding and display formats, unit factors, prices per unit and plan, the customer's increment,
// the credit limit, the courier tariff, the document colour and the completion of product units
// and plans.
#include "Conexion.h"
#include "Dinero.h"
#include "Sesion.h"

#include <QDate>
#include <QDateTime>
#include <QHash>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmar {

// A conversion that has no result: the currency has no rate, its rate is 0, or the result does
// not fit an amount. Nothing is computed with such a rate.
class ErrorTasa : public std::runtime_error {
public:
    explicit ErrorTasa(QString idMoneda);
    const QString &IdMoneda() const { return idMoneda_; }
    // The text for the user.
    QString mensaje() const;

private:
    QString idMoneda_;
};

// A row of `ProductosPlanes`.
struct ProductoPlan {
    Dinero Precio, UpFront, Incentivo, BonoRet1, BonoRet2, BonoRet3;
    int DiasChargeBackUpFront = 0;
    Dinero Comision;
};

// A band of `ProductosTarifa`: the price of the bases from `Desde` to `Hasta` (none: no upper end
// and the band holds nothing).
struct BandaTarifa {
    Dinero Desde;
    std::optional<Dinero> Hasta;
    Dinero Precio;
};

// What a product's courier tariff is computed from.
struct DatosTarifa {
    Dinero Precio;
    bool MultiplicarValorPorCalculo = false;
    bool EnPorciento = false;
    QString Calculo;
    std::vector<BandaTarifa> Bandas; // by `Desde`
};

// The values a kind of document prices a product from.
struct PreciosDeProducto {
    Dinero Precio, FOB, CostoUltimo, CostoPromedio;
};

class ServicioDinero {
public:
    ServicioDinero(std::function<db::Conexion &()> conexion, const Sesion &sesion);

    QDate fechaServidor();
    QDateTime fechaHoraServidor();

    // `TasaActual` of the session company's currency; 0 when it has no row.
    double obtenerTasa(const QString &idMoneda);
    // Monto / rate(origen) x rate(destino). Throws ErrorTasa when either rate is missing or 0.
    Dinero convertirMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto);
    // Monto / rate(idMoneda) x tasa. Throws ErrorTasa when the currency's rate is missing or 0.
    Dinero convertirDeMoneda(const QString &idMoneda, Dinero monto, double tasa);
    // Monto / tasa x rate(destino). Throws ErrorTasa when tasa is 0 or the target has no rate.
    Dinero convertirAMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto, double tasa);
    // Monto / tasaOrigen x tasaDestino, both rates given (stored ones). Throws ErrorTasa naming the
    // currency whose rate is 0 or not a number.
    static Dinero convertirConTasas(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto,
                                    double tasaOrigen, double tasaDestino);
    // The rates are read again at the next conversion (the connection was opened anew).
    void olvidarTasas();
    // While a batch is open the rates of the company are read once (pricing every line of a
    // document); outside a batch each conversion reads them, so a rate changed at another
    // workstation counts at once.
    void abrirLote() { ++lotes_; }
    void cerrarLote();

    Dinero factorConversion(const QString &idProducto, const QString &idProductoUnidad);
    Dinero precioPorUnidad(int idDocumento, const QString &idProducto, const QString &idProductoUnidad);
    Dinero precioPlan(const QString &idProducto, const QString &idPlan);
    std::optional<ProductoPlan> productoPlan(int idCompania, const QString &idProducto, const QString &idPlan);
    // `Pct` of the customer's increment band that holds the amount; none when no band does.
    std::optional<Dinero> pctIncremento(const QString &idCliente, Dinero monto);
    Dinero limiteDeCredito(const QString &idCliente);
    Dinero calcularTarifa(const QString &idProducto, Dinero peso, Dinero ancho, Dinero largo, Dinero profundidad,
                          Dinero valorDeclarado, double cantidad);
    // The product's tariff figures and bands; empty when it does not exist.
    DatosTarifa datosTarifa(const QString &idProducto);
    QString colorDocumento(int idDocumento, int colorMantenimientos);

    // Complete the unit and plan rows of one product, or of every product of the company when
    // idProducto is empty; rows that exist are left as they are.
    void actualizaConversiones(const QString &idProducto);
    void actualizaPlanes(const QString &idProducto);

    // Rules without the database.
    static Dinero redondearValor(Dinero monto, int decimales);
    static QString formatoEdicion(int decimales);
    // An amount or quantity as a person writes it: every decimal it has, no trailing zeros ("12", "7.5").
    static QString textoBreve(Dinero d);
    static QString formatoConMiles(int decimales);
    static double factorDeTasa(double tasa, const QString &idCMoneda);
    // The courier tariff of one line from the product's figures.
    static Dinero tarifa(const DatosTarifa &datos, Dinero peso, Dinero ancho, Dinero largo, Dinero profundidad,
                         Dinero valorDeclarado, double cantidad);
    // The product value a kind of document prices from; none for a kind that prices from none.
    static Dinero PreciosDeProducto::*campoDePrecio(int idDocumento);

private:
    db::Conexion &cx() { return conexion_(); }
    // The rate to divide or multiply by; throws when it cannot be used.
    double tasaUtil(const QString &idMoneda);
    void cargarTasas();

    std::function<db::Conexion &()> conexion_;
    const Sesion &sesion_;
    // Rates of one company.
    QHash<QString, double> tasas_;
    bool tasasCargadas_ = false;
    int tasasCompania_ = 0;
    int lotes_ = 0;
};

// Keeps a batch of rates open for its lifetime.
class LoteDeTasas {
public:
    explicit LoteDeTasas(ServicioDinero &s) : servicio_(s) { servicio_.abrirLote(); }
    ~LoteDeTasas() { servicio_.cerrarLote(); }
    LoteDeTasas(const LoteDeTasas &) = delete;
    LoteDeTasas &operator=(const LoteDeTasas &) = delete;

private:
    ServicioDinero &servicio_;
};

} // namespace velmar
