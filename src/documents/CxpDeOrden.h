#pragma once
// The payable a purchase order raises and its automatic payment (document 10) applied to it,
// written through the payables ledger in the caller's transaction: new, rewritten after a
// modification, and voided with the order.
#include "LibroCuentas.h"

#include <QDateTime>
#include <QString>

namespace velmar {

// What the order's save holds for its payable.
struct CxpOrden {
    int IdDocumento = 11;
    int IdTransaccion = 0; // IdOrden
    int Numero = 0;
    QString strNumero;
    QDateTime Fecha;
    QString IdContacto; // the supplier
    QString IdMoneda;
    double Tasa = 1, TasaL = 1;
    QString Referencia;
    Dinero Monto; // TotalGeneral - TotalGastos
    int DiasVencimiento = 0;
    // The automatic payment.
    Dinero MontoAPagar;
    QString ReferenciaDePago, FormaDePago, Banco;
};

class CxpDeOrden : public LibroCxp {
public:
    static constexpr int IdPago = 10;
    // The refusal of a void while other payments settle the order's payable.
    static const QString MensajeConPagos;

    CxpDeOrden(db::Conexion &c, const Sesion &s) : LibroCxp(c, s) {}

    // The order's payable (session company, the branch as link, not a settlement); 0 when none.
    int BuscarCxp(const QString &IdSuplidor, int IdTransaccion, int IdDocumento);
    // The open automatic payment applied to the order's payable; 0 when none.
    int BuscarPago(const QString &IdSuplidor, int IdTransaccion, int IdDocumento);

    // A new order: the payable and, when something is paid, the payment applied to it. Returns the
    // payable's id.
    int escribir(const CxpOrden &o);
    // A modified order whose payable was written under `IdSuplidorAnt`: the payable rewritten (the
    // new supplier takes it over), the payment rewritten, written or voided after what is paid now.
    // The payable's TotalPagado follows the applications, so a voided payment no longer counts.
    // Without a payable, one is written when `crearSiFalta`; otherwise nothing is (and no payment).
    void modificar(const CxpOrden &o, const QString &IdSuplidorAnt, bool crearSiFalta = true);
    // The void of the order: its automatic payment voided, then its payable. False, with nothing
    // the caller may commit, while other payments are applied to the payable.
    bool anularOrden(const QString &IdSuplidor, int IdTransaccion, int IdDocumento);

private:
    int escribirPago(const CxpOrden &o, int idCxp);
    Aplicacion pago(const CxpOrden &o, int idCxp) const;
};

} // namespace velmar
