#pragma once
// The stock adjustments' writes, entry and exit alike: the save of a new or modified adjustment
// and its void, each in one transaction (number and ids, header and lines, stock through the stock
// ledger, the product costs, the serial numbers). What differs between the two kinds is the
// policy; everything else is one code. No window: refusals come back as values.
#include "Conexion.h"
#include "Contadores.h"
#include "EstadoDeDocumento.h"
#include "Sesion.h"
#include "spActualizaCosto.h"

#include <QHash>
#include <QVariant>
#include <optional>
#include <variant>
#include <vector>

namespace velmar {

// What sets an entry adjustment apart from an exit adjustment.
struct PoliticaDeAjuste {
    int IdDocumento;    // 17 or 18
    const char *nombre; // the window's name without its prefix: AjusteDeEntrada, AjusteDeSalida
    bool entra;         // goods come in: the average cost moves by what is adjusted
    // The warehouse issue, which moves the reservation by the same rules: numbered by one whatever
    // the step, and its rows keep no amounts.
    db::PasoNumero paso = db::PasoNumero::Inc;
    bool conImportes = true;
    // A line may carry a negative quantity (the exit adjustment: a count's surplus); never 0.
    bool cantidadNegativa = false;

    static const PoliticaDeAjuste &entrada();
    static const PoliticaDeAjuste &salida();
    static const PoliticaDeAjuste &salidaDeAlmacen();
};

class GrabacionDeAjuste {
public:
    // Position of the adjustments in the purchasing rights strings (eCompras, bCompras).
    static constexpr int PosicionDerechos = 4;

    using Fila = QHash<QString, QVariant>;
    struct Grabado {
        int IdTransaccion = 0;
        int Numero = 0;
        QString strNumero;
    };

    GrabacionDeAjuste(db::Conexion &c, Sesion sesion, const PoliticaDeAjuste &politica)
        : cx_(c), sesion_(std::move(sesion)), politica_(politica) {}

    // The lines with a product, in their order; the refusal's text when none is left.
    static std::variant<std::vector<Fila>, QString> quitarLineasVacias(const std::vector<Fila> &lineas);

    // Writes the adjustment in one transaction. `idTransaccion` is its internal id: the one taken
    // when it started, or the saved one being modified (`modificado`), whose stored lines are given
    // back first and whose number stays. The serial numbers come from the work rows of `idTrabajo`
    // (a saved exit adjustment is edited under a fresh work id), by default of that id.
    // A modified adjustment that was voided or posted meanwhile is refused and nothing is written.
    // Database errors are thrown and everything is rolled back.
    // Nothing is written either when no line has a product, or when a line's quantity is one its
    // window refuses, or when a product has more serial numbers than its lines' quantities: the
    // warning's text comes back, as it does for a serial refused inside the transaction.
    using Resultado = std::variant<Grabado, RechazoDeEstado, QString>;
    Resultado grabar(const Fila &cabecera, const std::vector<Fila> &lineas, int idTransaccion, bool modificado,
                     std::optional<int> idTrabajo = std::nullopt);
    // The same save for a kind that takes goods out, its lines being the work rows of `idTrabajo`
    // with a product: copied, moved in stock and costed a whole set per statement, however many.
    // An exit's lines imported from the physical count take from the count rows their links name,
    // in the same transaction (refused, with nothing written, when another adjustment took from
    // them since); a modification first takes back what its stored lines took.
    Resultado grabarTrabajo(const Fila &cabecera, int idTransaccion, bool modificado, int idTrabajo);
    // Voids a saved adjustment: its stock given back, and to the physical count what an exit's lines
    // took from it, its lines kept at 0, its serials removed; an
    // entry leaves the average cost as it came in, the last costs stay. A second void is refused and
    // reverses nothing; given the mark it had when found, one changed since is refused too.
    std::optional<RechazoDeEstado> anular(int idTransaccion, const std::optional<QString> &marca = std::nullopt);

private:
    // The save itself; without `lineas` they are the work rows.
    Resultado escribir(const Fila &cabecera, const std::vector<Fila> &lineas, int idTransaccion, bool modificado,
                       int idTrabajo);
    // `mismaMoneda`: a modification still in the currency it was saved in, whose lines saved again as
    // they were leave the product's last cost.
    void escribirLineasDeTrabajo(const QString &lineasDeTrabajo, const db::Parametros &trabajo, int idTransaccion,
                                 int primerId, bool modificado, bool mismaMoneda, const QString &moneda,
                                 class ServicioDinero &dinero);
    // A line's cost per base unit in the document currency `idMoneda`: as CostoUltimo is kept
    // (the company's currency or the purchase currency, by the company's setting) and in the
    // purchase currency, the average's. With `tasa`, `idMoneda` counts at that stored rate.
    struct Costos {
        Dinero ultimo, enCompra;
    };
    Costos costos(class ServicioDinero &dinero, const QString &idMoneda, const QString &idMonedaDeCompra,
                  Dinero porUnidad, std::optional<double> tasa = std::nullopt);
    // What one line brings into the average (none for a line without a cost).
    std::optional<db::CostoDeLinea> costoDeLinea(class ServicioDinero &dinero, const Fila &linea,
                                                 const QString &idMoneda, Cantidad base);
    // The stored lines of an entry at the cost they came into the average with; a line older than
    // that record at its cost in the currency and rate the entry was saved with. With `entradas`, each
    // line also as it entered, for the lines saved again to be matched with.
    struct MonedaGuardada {
        QString IdMoneda;
        double Tasa = 0;
    };
    // The stored entry's currency and rate, read before an edit rewrites its header.
    MonedaGuardada monedaGuardada(int idTransaccion);
    std::vector<db::SalidaDelPromedio> salidasDelPromedio(class ServicioDinero &dinero, int idTransaccion,
                                                          const MonedaGuardada &guardada,
                                                          std::vector<db::EntradaGuardada> *entradas = nullptr);
    ClaveDocumento clave(int id) const { return {sesion_.IdCompania, sesion_.IdSucursal, politica_.IdDocumento, id}; }

    db::Conexion &cx_;
    Sesion sesion_;
    const PoliticaDeAjuste &politica_;
};

} // namespace velmar
