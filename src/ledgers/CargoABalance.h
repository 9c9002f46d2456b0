#pragma once
// Balance charges: a customer (26) or supplier (31) debt written without goods, one ledger row, and
// for the supplier charge paid on the spot its counter payment (10). No widgets: the single and
// mass charge windows hand it the header and it writes through the ledger in the caller's
// transaction, so a charge that other documents settle is never voided nor lowered below what
// they applied.
#include "Contadores.h"
#include "Dinero.h"
#include "LibroCuentas.h"
#include "Sesion.h"

#include <QDateTime>
#include <QString>
#include <optional>

namespace velmar {

// A charge as the window holds it.
struct DatosCargo {
    int Id = 0; // ledger id of a saved charge being modified; 0 for a new one
    QDateTime Fecha;
    QString IdContacto, IdMoneda, Referencia, IdTermino, IdVendedor, TipoCF;
    double Tasa = 1, TasaL = 1;
    // The user typed the rate: a new charge keeps Tasa instead of reading the currency's again.
    bool TasaEscrita = false;
    Dinero Monto;
    // Supplier charge only.
    Dinero SubTotal, Impuesto, OtrosImpuestos, PctRetencionImpuesto;
    QString NCF, TipoCG, IdCuenta, IdCuentaImp, IdCuentaRet;
    // The counter payment (term of 0 days).
    Dinero MontoAPagar;
    QString ReferenciaDePago, FormaDePago, Banco;
    // A modification: the change mark the charge had when it was loaded.
    std::optional<QString> Marca;
};

struct CargoGrabado {
    int Id = 0;
    int Numero = 0;
    QString strNumero, NCF;
    int IdPago = 0;    // the counter payment written or rewritten; 0 when none
    QString MsgMinimo; // the fiscal numbers' warning, for after the commit
};

// The refusal of a void.
enum class AnulacionDeCargo { Anulado, NoExiste, Nulo, ConAplicaciones };

class CargoABalance {
public:
    static constexpr int IdCargoCxc = 26, IdCargoCxp = 31, IdPago = 10;
    static const QString MensajeConAplicaciones; // "No es posible anular este documento, debido que ..."
    // A modify to an amount below zero, which would leave the charge's balance below zero.
    static const QString MensajeMontoNegativo;

    CargoABalance(db::Conexion &c, const Sesion &s, bool cxc) : cx_(c), sesion_(s), cxc_(cxc) {}

    int idDocumento() const { return cxc_ ? IdCargoCxc : IdCargoCxp; }

    // The currency's current rate in the session's company (0 when it has none).
    double tasaActual(const QString &idMoneda);
    // The term's days to fall due; 0 when it has none.
    int diasVencimiento(const QString &idTermino);

    // A new charge in the caller's transaction: its id, its number by the document's step, the
    // supplier charge's fiscal number, then the counter payment. The mass charge numbers one by one
    // and writes neither term, fiscal type nor replication marks. Here and in modificar the amount
    // is taken to the cent before anything is checked or written.
    CargoGrabado grabar(const DatosCargo &tecleado, bool masivo = false);
    // A saved charge rewritten, keeping its number, and for the supplier charge its counter payment
    // rewritten, written or voided by MontoAPagar. Throws BalanceInsuficiente when the new amount
    // is below what other documents apply to it.
    CargoGrabado modificar(const DatosCargo &tecleado, int diasVencimiento);
    // The void of a saved charge with its counter payment. Given the mark the charge had when
    // found, one changed since is refused: BalanceInsuficiente with the refusal's text.
    AnulacionDeCargo anular(int id, const std::optional<QString> &marca = std::nullopt);

    // The active counter payment applied to the supplier charge; 0 when none.
    int BuscarPago(const QString &IdContacto, int IdCxpTransaccionLink);

private:
    LibroCuentas libro() const;
    void escribirPago(const DatosCargo &d, int idCargo, CargoGrabado &r);
    Aplicacion aplicacionDePago(const DatosCargo &d, int idCargo) const;
    db::Parametros columnasCxp(const DatosCargo &d) const;
    // The counter payment's application rows.
    std::vector<int> detallesDe(int idPago);

    db::Conexion &cx_;
    const Sesion sesion_;
    bool cxc_;
};

} // namespace velmar
