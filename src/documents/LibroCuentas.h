#pragma once
// The receivables and payables ledgers: one implementation for both, told apart by the names of
// their tables and columns. Every write joins the caller's open transaction. A ledger row's
// TotalPagado and TotalCredito move only through applications, and each move is one conditional
// UPDATE that refuses to take the row's balance below zero, so two workstations settling the same
// row at once can never overpay it.
#include "AlSalir.h"
#include "Contadores.h"
#include "ConversionDeAplicacion.h"
#include "Dinero.h"
#include "Sesion.h"

#include <QDateTime>
#include <QString>
#include <map>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmar {

// The refusal to void a ledger document that other documents applied money to.
inline QString mensajeConAplicaciones() {
    return QStringLiteral("No es posible anular este documento, debido que el mismo posee aplicaciones.");
}

// Names that differ between the two ledgers.
struct DescripcionLibro {
    QString tabla;     // CxcTransacciones
    QString detalle;   // CxcTransaccionesDetalle
    QString id;        // IdCxcTransaccion
    QString idDetalle; // IdCxcTransaccionDetalle
    QString idLink;    // IdCxcTransaccionLink
    QString contacto;  // IdCliente
    db::IdInterno idInterno, idInternoDetalle;
    bool conCaja; // IdCaja, SecDeCaja, RefDeCaja, MGP and IdVendedor exist
};
const DescripcionLibro &libroCxc();
const DescripcionLibro &libroCxp();

// A ledger header row as written; TotalPagado and TotalCredito start at 0 and only applications
// raise them.
struct DocumentoLibro {
    int IdDocumento = 0;
    int Numero = 0;
    QString strNumero;
    QDateTime Fecha;
    std::optional<QDateTime> FechaVencimiento;
    QString IdContacto; // IdCliente or IdSuplidor
    QString IdMoneda;
    double Tasa = 1, TasaL = 1;
    Dinero Monto;
    std::optional<Dinero> TotalImpuesto;
    QString Referencia, FormaDePago, Banco, Comentario, NCF, TipoCF, IdTermino;
    // Receivables only.
    QString IdVendedor, IdCaja, RefDeCaja;
    std::optional<int> SecDeCaja;
    int Turno = 0;
    std::optional<int> IdSucursalLink, IdDocumentoLink, IdTransaccionLink;
    bool PagoDinamico = false;
    bool Replicar = false, Publicar = false;
    // An id already taken (tomarId); none: insertarDocumento takes one.
    std::optional<int> Id;
};

// One application of a settling document to an open row.
struct Aplicacion {
    int IdSucursalLink = 0; // the settled row's branch
    int IdLink = 0;         // the settled row's id
    // In the settling document's currency; Aplicado includes the discount.
    Dinero Aplicado, Descuento, PctDescuento;
    Dinero Balance, BalanceConv;
    std::optional<Dinero> BalanceSI, BalanceConvSI; // Balance / BalanceConv when not given
    // Rate of the settled row's currency; the settling document's rate when the currencies match,
    // else that currency's current rate, when not given.
    std::optional<double> Tasa;
    // What it puts on the settled row when that is already known (a loaded line re-saved as it
    // was): taken as it is, nothing converted.
    std::optional<MontosEnFila> EnFila;
    // A detail id already taken; none: aplicar takes one.
    std::optional<int> IdDetalle;
};

// An application that would take a row's balance below zero, or a row that is not there. Thrown
// before anything of the application is written; the caller's transaction must not commit.
class BalanceInsuficiente : public std::runtime_error {
public:
    explicit BalanceInsuficiente(QString mensaje);
    // The text for the user.
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// The row is there but the application would take its balance below zero.
class SaldoExcedido : public BalanceInsuficiente {
public:
    using BalanceInsuficiente::BalanceInsuficiente;
};

class LibroCuentas {
public:
    LibroCuentas(db::Conexion &c, const Sesion &s, const DescripcionLibro &d) : cx_(c), sesion_(s), d_(d) {}

    const DescripcionLibro &descripcion() const { return d_; }

    // Inserts a header row of the session's company and branch under a fresh id (or doc.Id);
    // returns the id.
    int insertarDocumento(const DocumentoLibro &doc);
    // Takes the next header id of the session's branch, so a caller can take it before other
    // counters and keep one lock order.
    int tomarId();
    // The branch's ids row locked first (db::Contadores::tomarTurno); aplicar and anular take it
    // themselves, for callers that open their own transaction.
    void tomarTurno();

    // Open balance of a row: Monto + TotalDebito - TotalCredito - TotalPagado.
    Dinero balance(int idSucursal, int id);

    // Applies a settling document of the session's branch to a row: a fresh detail id, the
    // application row, the settled row's totals moved by the settling document's kind (in the
    // row's own currency): a receipt or payment raises TotalPagado by Aplicado - Descuento, a
    // credit note raises TotalCredito by it, a debit note or returned cheque raises TotalDebito by
    // it; any discount raises TotalCredito. The settling header's TotalPagado rises by Aplicado. Nothing is written for
    // an Aplicado of zero or less (returns 0); otherwise returns the detail id. With `replicar` the settled row is
    // marked for replication.
    int aplicar(int idDocumento, const Aplicacion &a, bool replicar = false);

    // Rewrites a stored application with new amounts: the old effect on the settled row is taken
    // back and the new one applied, under the same balance rule.
    void reaplicar(int idDocumento, int idDetalle, const Aplicacion &a, bool replicar = false);

    // Rewrites the header of an open counter payment or receipt of the session's branch, of the
    // kind p.IdDocumento, from `p` (documentoDePago): currency, rate, date, contact, amount,
    // reference, form of payment and bank, Status "A", and the replication marks with p.Replicar.
    // An empty reference, form or bank is stored as none. Its TotalPagado moves only through its
    // application.
    void reescribirPago(int idPago, const DocumentoLibro &p);

    // Takes back every application of a settling document of the session's branch from the rows
    // they settle, with the rates they were made with, lowers its TotalPagado by them and deletes
    // them, so the document can write its lines anew. With `replicar` the rows taken back are marked
    // for replication by it, else by the settling header's own marks.
    void deshacerAplicaciones(int idDocumento, std::optional<bool> replicar = std::nullopt);

    // Voids a ledger row of the session's branch: each of its applications' effect is taken back
    // from its settled row, the application rows keep their place with zero amounts, and the
    // header gets Referencia "Nulo", Monto and TotalPagado 0 and Status "N". False when the row is
    // not there, already void, or still settled by another document's live application (void
    // that one first). With `replicar` the settled rows are marked for replication by it, else by
    // the header's own marks (which a replication run may have cleared since).
    bool anular(int idDocumento, std::optional<bool> replicar = std::nullopt);

    // Recomputes a row's TotalPagado, TotalCredito and TotalDebito from the live applications that
    // point at it: a receipt's applied part is paid and its discount credit, a credit note's whole
    // application is credit, a debit note's or returned cheque's is debit. Refuses with
    // BalanceInsuficiente when they would take an open row's balance below zero; a void row ("N")
    // takes them as they are, since a receipt still applied to it has to stay visible.
    void recalcular(int idSucursal, int id);

    // Runs `escribir`, which takes applications back and applies lines again (a modification), as one
    // undo: what a take-back leaves below one conversion step on a row nothing settles any more is
    // looked at once `escribir` is done, so a line applied again as it was puts back exactly what it
    // took, and a line taken out leaves its row owing exactly what it owed before.
    template <class F> void enUnaTanda(F &&escribir) {
        if (tanda_ == 0) residuos_.clear();
        {
            const auto t = mientras(tanda_, tanda_ + 1);
            escribir();
        }
        quitarResiduos();
    }

protected:
    // The currency, rate and kind of a ledger row as stored.
    struct Partes {
        QString IdMoneda;
        double Tasa = 1;
        int IdDocumento = 0;
    };
    // aplicar, for a caller that knows both rows (the settling document's and the settled row's)
    // and holds the ids row (tomarTurno).
    int aplicarEntre(int idDocumento, const Partes &cabecera, const Partes &fila, const Aplicacion &a, bool replicar);

    db::Conexion &cx_;
    const Sesion sesion_; // a copy: callers may hand a temporary
    const DescripcionLibro &d_;

private:
    // What one application puts on the row it settles, by the settling document's kind.
    struct Efecto {
        Dinero pagado, credito, debito;
        Efecto operator-() const { return {-pagado, -credito, -debito}; }
    };
    // Adds the effect to the settled row, refusing when its balance or totals would go below zero.
    void mover(int idSucursal, int id, Efecto e, bool replicar);
    struct Movimiento {
        int idSucursal, id;
        Efecto efecto;
        bool replicar;
    };
    // Every move or none: a refused one undoes those before it.
    void moverTodos(const std::vector<Movimiento> &movimientos);
    // On a row no live application settles any more, a total above 0 and below `paso` (one
    // conversion step of the applications undone) goes to 0.
    void quitarResiduo(int idSucursal, int id, Dinero paso, bool replicar);
    // Every undo (void, take-back, an application rewritten) notes the row it took an application
    // made at the rates `t` back from; quitarResiduos then applies quitarResiduo to each row noted,
    // once the undo is over (at the end of the outermost tanda).
    void anotarResiduo(int idSucursal, int id, const TasasDeAplicacion &t, bool replicar);
    void quitarResiduos();
    // Per row noted: the largest conversion step and whether it is marked for replication.
    std::map<std::pair<int, int>, std::pair<Dinero, bool>> residuos_;
    int tanda_ = 0;
    // Throws the refusal for the row: not there, or its balance would go below zero.
    [[noreturn]] void rechazar(int idSucursal, int id);
    // An application's effect on the settled row by the settling document's kind, from what it adds
    // in the row's currency (montosEnFila), which is stored with it so an undo takes back exactly that.
    Efecto efectoDe(int idDocumento, const MontosEnFila &m) const;
    double tasaCompania() const;
    mutable std::optional<double> tasaCompania_;
    QString sql(QString texto) const;
};

// The header of a counter payment (receipt or supplier payment) for a document paid on the spot:
// the paid document's date, contact, currency and rates, what was paid and how, and the link to
// the paid document. `Pagado` holds Fecha, IdContacto, IdMoneda, Tasa, TasaL, MontoAPagar,
// ReferenciaDePago, FormaDePago and Banco.
template <class Pagado>
DocumentoLibro documentoDePago(const Pagado &p, int idDocumento, int idSucursalLink, int idDocumentoLink,
                               int idTransaccionLink) {
    DocumentoLibro r;
    r.IdDocumento = idDocumento;
    r.Fecha = p.Fecha;
    r.IdContacto = p.IdContacto;
    r.IdMoneda = p.IdMoneda;
    r.Tasa = p.Tasa;
    r.TasaL = p.TasaL;
    r.Monto = p.MontoAPagar.redondear(2);
    r.Referencia = p.ReferenciaDePago;
    r.FormaDePago = p.FormaDePago;
    r.Banco = p.Banco;
    r.PagoDinamico = true;
    r.IdSucursalLink = idSucursalLink;
    r.IdDocumentoLink = idDocumentoLink;
    r.IdTransaccionLink = idTransaccionLink;
    return r;
}

// The invoice's receivable rows and its counter receipt, from the values the invoice save holds.
struct CxcFactura {
    int IdDocumento = 4; // FIdDocumentoActual
    int IdTransaccion = 0;
    int Numero = 0;
    QString strNumero;
    QDateTime Fecha;
    QString IdContacto;
    QString IdMoneda;
    double Tasa = 1, TasaL = 1;
    QString Referencia, IdVendedor, IdCaja, NCF, TipoCF;
    int Turno = 0;
    Dinero TotalGeneral, TotalImpuesto;
    // The term.
    int DiasVencimiento = 0, Cuotas = 0;
    struct Cuota {
        QDateTime Fecha;
        Dinero Monto;
    };
    std::vector<Cuota> cuotas;
    // The counter payment.
    Dinero MontoAPagar;
    QString ReferenciaDePago, FormaDePago, Banco;
    std::optional<int> SecDeCaja; // the receipt's sequence in its cash box, when the company keeps one
};

struct ResultadoCxcFactura {
    std::vector<int> filas; // the receivable rows written, in order
    int IdCxcPago = 0;      // the row that carries the payment
    int IdRecibo = 0;       // the counter receipt, 0 when none
};

// The receivables ledger with the invoice's look-ups and writes.
class LibroCxc : public LibroCuentas {
public:
    static constexpr int IdRecibo = 6;

    LibroCxc(db::Conexion &c, const Sesion &s) : LibroCuentas(c, s, libroCxc()) {}

    // The first receivable row of the invoice (session company, its branch as link, the document
    // and the customer); 0 when none.
    int BuscarIdCxc(const QString &IdContacto, int IdTransaccion, int IdDocumento);
    // The open counter receipt applied to a receivable row of the invoice; 0 when none.
    int BuscarPago(const QString &IdContacto, int IdTransaccion, int IdDocumento);

    // A new invoice: its receivable rows (one, a tax and goods split, or an initial row and its
    // instalments) and, when something was paid, the counter receipt applied to the row that
    // carries the payment, never beyond that row's balance.
    ResultadoCxcFactura escribirFactura(const CxcFactura &f);

    // A modified invoice found under `IdContactoAnt`: its receivable row rewritten, and its counter
    // receipt rewritten, written or voided after what is paid now.
    ResultadoCxcFactura modificarFactura(const CxcFactura &f, const QString &IdContactoAnt);

    // The receivables of a voided invoice of the session's branch: its counter receipt voided with
    // its applications taken back, its receivable rows zeroed ("Nulo", Status "N"), and the rows
    // linked to it recomputed from the applications still live, so another receipt applied to the
    // invoice keeps counting on its zeroed row. Returns the receivable rows zeroed.
    std::vector<int> anularFactura(const QString &IdContacto, int IdTransaccion, int IdDocumento);

private:
    // A new invoice's receipt: its id and its application (with the detail id when it applies
    // something) taken beforehand.
    struct ReciboPrevisto {
        int id = 0;
        Aplicacion pago;
    };
    int escribirRecibo(const CxcFactura &f, int idCxc, const std::optional<ReciboPrevisto> &previsto = std::nullopt);
    // What the counter payment may apply to the row: the amount paid up to the row's balance, read
    // unless given.
    Aplicacion pagoDeMostrador(const CxcFactura &f, int idCxc, std::optional<Dinero> balanceDeFila = std::nullopt);
};

// The payables ledger.
class LibroCxp : public LibroCuentas {
public:
    LibroCxp(db::Conexion &c, const Sesion &s) : LibroCuentas(c, s, libroCxp()) {}
};

} // namespace velmar
