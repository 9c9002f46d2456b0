#pragma once
// The goods receipt's writes: the import of a purchase order's pending lines, and the save of a
// new or modified receipt in one transaction (ids, number and NCF, header and lines, stock through
// the stock ledger, the product costs, the order's received quantities and its closing, the
// expense lines and the serial numbers). No window: refusals come back as values.
#include "Conexion.h"
#include "CxpDeRecibo.h"
#include "PrecioDeCompra.h"
#include "Sesion.h"
#include "spActualizaCosto.h"

#include <QHash>
#include <QVariant>
#include <optional>
#include <variant>
#include <vector>

namespace velmar {

class LibroInventario;
class ServicioDinero;

class GrabacionDeRecibo {
public:
    static constexpr int IdDocumento = 9, IdDocumentoPago = 10, IdDocumentoOrden = 11;
    // Position of the receipt in the purchasing rights strings (eCompras, bCompras).
    static constexpr int PosicionDerechos = 4;

    // A buffer row: field name to value, with the window's buffer names.
    using Fila = QHash<QString, QVariant>;
    struct Grabado {
        int IdTransaccion = 0;
        int Numero = 0;
        QString strNumero, NCF, TipoCF;
        // An edit refused, with nothing written: the receipt was voided meanwhile, or documents
        // other than its own payments settle its payables.
        QString rechazo;
    };
    // What the user answered before the save began.
    struct Respuestas {
        bool ordenRecibida = false; // the linked order was closed when imported or loaded
        bool cerrarOrden = false;   // "Desea marcar esta orden como recibida?" answered yes
        // The payment dialog of each cash group of gruposDeGastos, in its order.
        std::vector<PagoDeContado> pagosDeGastos;
    };
    struct OrdenImportada {
        Fila cabecera;
        std::vector<Fila> lineas;
        bool recibida = false;
    };

    GrabacionDeRecibo(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

    // The checks of the save in their order on the header and the lines with a product; the first
    // refusal's text.
    static std::optional<QString> validar(const Fila &cabecera, const std::vector<Fila> &lineas, const Sesion &sesion);
    // Whether the save asks to close the linked order: it has one and it is still open.
    static bool preguntarCierre(const Fila &cabecera, bool ordenRecibida);
    // The term pays at once (its DiasVencimiento is 0): the payment dialog comes before the save.
    bool terminoDeContado(const QString &idTermino);

    // The purchase order of the session's branch with that number: its IdOrden, or the refusal's
    // text (void); nothing when not exactly one answers.
    std::optional<std::variant<int, QString>> buscarOrden(const QString &numero);
    // The order's header in the receipt's names (linked to it, the supplier's fiscal data where the
    // order has none) and its lines still pending, each with what is left to receive in the
    // order's unit and linked to its order line. Nothing when the order is not there.
    std::optional<OrdenImportada> importarOrden(int idOrden);

    // Writes the receipt in one transaction. `idGuardado` is the receipt loaded for modification
    // (its stored lines are given back first; number and NCF stay); `idTrabajo` keys the serial
    // numbers in the work table. Database errors are thrown and everything is rolled back; a
    // serial number refused inside the transaction comes back as the refusal.
    Grabado grabar(const Fila &cabecera, const std::vector<Fila> &lineas, const std::vector<Fila> &liquidacion,
                   int idTrabajo, std::optional<int> idGuardado, const Respuestas &respuestas);

    // The expense lines grouped as their payables are: by supplier, currency, term length and
    // NCF, in the order each group first appears; lines without a supplier left out. With
    // `grupoDeLinea`, each line's group (-1 for a line left out).
    std::vector<GrupoDeGastos> gruposDeGastos(const std::vector<Fila> &liquidacion,
                                              std::vector<int> *grupoDeLinea = nullptr);
    // A saved receipt loaded for editing: its id and the currency it was saved in.
    struct ReciboGuardado {
        int IdTransaccion = 0;
        QString IdMoneda;
    };
    // The rate of each group's currency, which its payable and payment take and its lines are brought
    // into the receipt's currency with: today's; for a saved receipt still in the currency it was
    // saved in, a group its payable still holds (same supplier, currency, term length, NCF and
    // amount) keeps the rate stored on that payable.
    // Set in each group's `Tasa`, read through `dinero`.
    void tasasDeGrupos(std::vector<GrupoDeGastos> &grupos, const std::optional<ReciboGuardado> &guardado,
                       const QString &idMoneda, ServicioDinero &dinero);
    // The expense lines' total in the receipt's currency `idMoneda` at the receipt's rate `tasa`,
    // each line from its own currency at its group's rate (tasasDeGrupos). Throws ErrorTasa for a
    // rate that converts nothing.
    Dinero totalDeGastos(const std::vector<Fila> &liquidacion, const QString &idMoneda, double tasa,
                         const std::optional<ReciboGuardado> &guardado);
    // Days of the term; 0 (cash) when it is not there.
    int diasVencimiento(const QString &idTermino);

    // Voids a saved receipt in one transaction: the header "Nulo" with zero totals, its payables
    // and automatic payments, the goods out of stock, the order's received quantities given back
    // (a closed order open again with all it has pending on order), the lines kept with zero
    // amounts, its serial numbers removed. The refusal's text, with nothing written, when it is void
    // already, changed since it was found (given the mark it had then), other documents settle its
    // payables, a purchase return not void links to it or a serial it brought has gone out since.
    std::optional<QString> anular(int idTransaccion, const std::optional<QString> &marca = std::nullopt);

    // The company's switches of the landed cost.
    static precioDeCompra::ReglasDeRecibo reglas(const Sesion &sesion) {
        return {sesion.ConLiquidacion, sesion.CostoPorFactor};
    }

private:
    // anular's transaction; a refusal found in it is thrown as RechazoEnLaGrabacion.
    std::optional<QString> anularEnTransaccion(int idTransaccion, const std::optional<QString> &marca);
    Grabado escribir(const Fila &cabecera, const std::vector<Fila> &lineas, const std::vector<Fila> &liquidacion,
                     int idTrabajo, std::optional<int> idGuardado, const Respuestas &respuestas);
    // The product costs of one line, per base unit, into the product's purchase currency; nothing
    // for a unit without its factor. With `tasa`, the receipt's currency counts at that stored rate.
    std::optional<db::CostoDeLinea> costoDeLinea(ServicioDinero &dinero, const Fila &linea, const QString &idMoneda,
                                                 const QString &idMonedaDeCompra, Cantidad recibidas,
                                                 std::optional<double> tasa = std::nullopt);
    // The purchase currency of the products of these lines.
    QHash<QString, QString> monedasDeCompra(const std::vector<Fila> &lineas, const std::vector<Fila> &guardadas);
    // Stored lines taken out of the average at the cost they entered it with; a line older than
    // that record at its cost in the currency `idMoneda` and rate `tasa` it was saved with. With
    // `entradas`, each line also as it entered, for the lines saved again to be matched with.
    std::vector<db::SalidaDelPromedio> salidasDelPromedio(ServicioDinero &dinero, const std::vector<Fila> &guardadas,
                                                          const QString &idMoneda, double tasa,
                                                          const QHash<QString, QString> &compra,
                                                          std::vector<db::EntradaGuardada> *entradas = nullptr);
    // The order line the receipt line comes from: its received quantity moved by the line's base
    // units, in the order line's unit and factor.
    void recibirEnOrden(LibroInventario &libro, const Fila &linea);
    // The stored lines of a saved receipt, in their order.
    std::vector<Fila> lineasGuardadas(const db::Parametros &clave);
    // The payables' part of the save.
    CxpRecibo cxpDe(const Fila &cabecera, const Grabado &r, const std::vector<Fila> &liquidacion,
                    const Respuestas &respuestas, const std::optional<ReciboGuardado> &guardado);

    db::Conexion &cx_;
    Sesion sesion_;
};

} // namespace velmar
