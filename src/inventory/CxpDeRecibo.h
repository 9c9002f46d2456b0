#pragma once
// The payables a goods receipt raises, written in the receipt's transaction: the supplier's
// payable and automatic payment as a purchase order's (CxpDeOrden, document 9), and one payable
// per group of expense lines (supplier, currency, term length and NCF, EsLiquidacion 1) with its
// own automatic payment; rewritten on an edit and voided with the receipt. Every date is the
// supplier's invoice date.
#include "CxpDeOrden.h"

#include <QDateTime>
#include <optional>
#include <vector>

namespace velmar {

// One payable's worth of expense lines.
struct GrupoDeGastos {
    QString IdSuplidor, SuplidorNombre, IdMoneda, NCF;
    int DiasVencimiento = 0;
    Dinero Monto; // in the group's currency
    // The rate of the group's currency its payable and payment take (GrabacionDeRecibo::tasasDeGrupos).
    double Tasa = 0;
};

// What a payment dialog answered.
struct PagoDeContado {
    Dinero MontoAPagar;
    QString ReferenciaDePago, FormaDePago, Banco;
};

// What the receipt's save holds for its payables.
struct CxpRecibo {
    int IdTransaccion = 0, Numero = 0;
    QString strNumero;
    QDateTime FechaFactura;
    QString IdSuplidor, IdMoneda, Referencia, NCF, TipoCF, TipoCG;
    double Tasa = 1, TasaL = 1;
    // The supplier's payable; none with SinCxpAuto or OrdenDeCompraEnCxc.
    bool delSuplidor = true;
    Dinero MontoDelSuplidor;
    int DiasVencimiento = 0;
    PagoDeContado pago; // counts on a cash term only
    std::vector<GrupoDeGastos> grupos;
    std::vector<PagoDeContado> pagosDeGrupos; // by group, in the groups' order; missing is nothing paid
};

class CxpDeRecibo : public LibroCxp {
public:
    static constexpr int IdDocumento = 9, IdPago = 10;

    CxpDeRecibo(db::Conexion &c, const Sesion &s) : LibroCxp(c, s) {}

    // The receipt's payable of the supplier: its own (EsLiquidacion false), or the payable of the
    // expense group (supplier, currency, term length and NCF, as the groups are made). 0 when none.
    int BuscarCxp(const QString &IdSuplidor, int IdTransaccion, bool EsLiquidacion, const GrupoDeGastos &grupo = {});
    // The automatic payment of the supplier applied to that payable; an expense payment of any
    // status. 0 when none.
    int BuscarPago(const QString &IdSuplidor, int IdTransaccion, bool EsLiquidacion, const GrupoDeGastos &grupo = {});

    // The rate stored on the receipt's payable of the expense group when it still holds the group's
    // amount (rounded as payables keep it) and is not void; none otherwise.
    std::optional<double> tasaGuardada(int IdTransaccion, const GrupoDeGastos &grupo);

    // Whether anything but the receipt's own automatic payments settles its payables (a payment,
    // a credit): an edit or a void must not rewrite them then.
    bool conAplicacionesAjenas(int IdTransaccion);

    void escribir(const CxpRecibo &r);
    // An edited receipt: the supplier's payable and payment rewritten; the old expense payments
    // voided, each group's payable rewritten or written and paid again, and the payables of the
    // groups that are gone voided.
    void modificar(const CxpRecibo &r);
    // Every payable and automatic payment of the receipt voided.
    void anularRecibo(int IdTransaccion);

private:
    CxpOrden delSuplidor(const CxpRecibo &r) const;
    void escribirGrupos(const CxpRecibo &r, bool edicion);
    void marcar(int id, const QVariant &NCF, const QVariant &TipoCF, const QString &TipoCG, bool esLiquidacion);
    // Ids of the receipt's payables, or of the automatic payments applied to them, that are not void.
    std::vector<int> delRecibo(int IdTransaccion, bool pagos, bool soloGastos);
};

} // namespace velmar
