#pragma once
// The ledgers' invariants, recomputed from the saved documents alone. Stock: every row of
// InventarioExistencias equals what it held when the checker was made plus what the documents
// saved, modified or voided since then moved, each document read through its own effect. Reserva
// is what the invoices reserved less what warehouse issues and verifications released; TrasOrden
// is what the live purchase orders not closed still have pending, line by line (a line received
// beyond what it ordered has nothing pending), what was received read from the receipts themselves.
// Every order-family line's received quantity (rCantidad, in base units) is what the receipts and
// invoices that are not void brought from it. A saved document holds no more serial numbers of a
// product than the whole-number quantities of its lines of that product; a void one holds none.
// Every serial number counts 0 or 1 (in or out of stock) by the movements of the saved documents,
// relative to its count at the start: one a test wrote by hand beyond those bounds starts from the
// nearest of them. (Serials in stock are not stock: many documents move stock without serials.)
// What a physical count's row has taken apart is what the exit adjustment lines imported from it
// took. No return that is not void (sales returns of either kind, purchase returns) links by its
// header to a void sale or goods receipt.
#include "Conexion.h"
#include "Dinero.h"

#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace velmar::pruebas {

class ComprobarInvariantes {
public:
    // Records the starting point.
    explicit ComprobarInvariantes(db::Conexion &c);
    // One line per stock or ledger row that does not hold (the receivables and payables half is
    // diferenciasCuentas); empty when every invariant holds.
    std::vector<std::string> diferencias(db::Conexion &c) const;

    // Quotations, sales orders and delivery notes: no number beyond the branch's counter, no amount
    // left on a void one.
    static std::vector<std::string> diferenciasCotizaciones(db::Conexion &c);

    using Clave = std::tuple<int, QString, QString>; // company, warehouse, product
    struct Totales {
        Dinero Existencia, Reserva, TrasOrden;
        bool operator==(const Totales &) const = default;
    };
    using Existencias = std::map<Clave, Totales>;
    // The stock rows as they are.
    static Existencias existencias(db::Conexion &c);
    // What the saved documents have moved, per row.
    static Existencias movidoPorDocumentos(db::Conexion &c);
    using LineaDeOrden = std::tuple<int, int, int, int, int>; // company, branch, document, order, line
    // Per order-family line: what the linked receipts and invoices that are not void brought, in
    // base units.
    static std::map<LineaDeOrden, Dinero> recibidoPorDocumentos(db::Conexion &c);
    // Per order-family line: the stored rCantidad less what the documents brought.
    static std::map<LineaDeOrden, Dinero> recibidoDeMas(db::Conexion &c);
    // The saved documents whose serial numbers break the rule above, one line each.
    static std::set<std::string> serialesDeMas(db::Conexion &c);
    // The live returns whose header links to a void sale or goods receipt, one line each.
    static std::set<std::string> devolucionesDeNulos(db::Conexion &c);
    using Serial = std::tuple<int, QString, QString>; // company, product, serial
    // Each serial's count: +1 for every stored movement that brings it in, -1 for one that takes it out.
    static std::map<Serial, int> cuentaDeSeriales(db::Conexion &c);
    // The physical-count rows whose Tomado is not what the exit adjustment lines that name them by
    // their links took (a void one's lines hold 0), one line each.
    static std::vector<std::string> tomadoDelConteo(db::Conexion &c);

private:
    Existencias base_;                             // each row at the start less what the documents had moved by then
    std::set<std::string> cuentas_;                // the ledger rows at the start: none may disappear
    std::map<LineaDeOrden, Dinero> recibidoDeMas_; // at the start (rows a test wrote by hand)
    std::set<std::string> serialesDeMas_;          // at the start (rows a test wrote by hand)
    std::set<std::string> devolucionesDeNulos_;    // at the start (rows a test wrote by hand)
    std::map<Serial, int> seriales_;               // each serial's count at the start
};

} // namespace velmar::pruebas
