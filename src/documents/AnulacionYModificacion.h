#pragma once
// Modify and void of a saved sales document of the Transacciones family (invoice, point of sale):
// the look-up by number, the checks before a modification is loaded, and the void, written in one
// transaction behind the status guard: the stock ledger gives the goods back, and the receivables
// take their part through a step run inside that transaction.
#include "Conexion.h"
#include "EstadoDeDocumento.h"
#include "Sesion.h"

#include <QDateTime>
#include <QString>
#include <functional>
#include <optional>

namespace velmar {

// The saved document a typed or found number names.
struct DocumentoBuscado {
    QString IdContacto;
    int IdTransaccion = 0;
    QString Status;
    bool Posteado = false;
    QString marca; // the change mark when found, for the void to compare
};

// The document being voided, as the ledger steps need it.
struct DocumentoAnulado {
    int IdCompania = 0, IdSucursal = 0, IdDocumento = 0, IdTransaccion = 0;
    QString IdContacto;
    QString ModificadoPor;
    QDateTime ModificadoEn;
};

// A ledger's part of a void, run on the void's connection inside its transaction after the header
// is marked void and before the stock is given back and the lines are zeroed; throwing undoes the
// whole void.
using PasoDeAnulacion = std::function<void(db::Conexion &, const DocumentoAnulado &)>;

class AnulacionYModificacion {
public:
    AnulacionYModificacion(db::Conexion &c, Sesion sesion, int idDocumentoActual);

    // The receivables' part: the document's receivable rows, its counter receipt and the
    // receivable totals. By default LibroCxc::anularFactura under the window's session.
    void setReversionCxc(PasoDeAnulacion paso) { reversionCxc_ = std::move(paso); }

    // The document of the window's type with that number (typed or the finder's); nothing unless
    // exactly one row has it.
    std::optional<DocumentoBuscado> buscar(int numero);

    // The refusal of a modification in its order (void, settled, posted, several receivable
    // rows), read afresh; nothing when the document may be loaded for change.
    std::optional<RechazoDeEstado> verificarModificacion(int IdTransaccion);
    // The refusal of a void from the row found: only a void document is refused.
    static std::optional<RechazoDeEstado> verificarAnulacion(const DocumentoBuscado &d);
    // The question asked before a void.
    static QString preguntaAnular();

    // Voids the document in one transaction: the header ("Nulo", zero totals, Status "N", TipoA
    // "05"), the receivables' step, the goods of the saved lines back into stock (and out of the
    // reservation when the sale reserved them), what the lines received of their quotation, order
    // or delivery note given back to it, the lines kept with zero amounts, the serial numbers
    // deleted. A sale a return not void links to is refused, and so is one whose serials moved on
    // since (sold again after a return brought them in): nothing is written.
    // Everything the void needs (the customer, the source link) is read from the header once it is
    // locked. When another workstation voided it first, nothing is written and the "nulo" refusal
    // comes back; given the mark the document had when found, one changed since is refused too. A
    // database error rolls everything back and is thrown.
    std::optional<RechazoDeEstado> AnularDocumento(int IdTransaccion, const std::optional<QString> &marca);
    // The same without the mark; the customer the caller found is not used.
    std::optional<RechazoDeEstado> AnularDocumento(const QString &IdContacto, int IdTransaccion) {
        (void)IdContacto;
        return AnularDocumento(IdTransaccion, std::nullopt);
    }

    // The document's key for the status guard: a modification's save first runs
    // EstadoDeDocumento(..., TablaConEstado::transacciones()).actualizarSiPermite(Operacion::Modificar,
    // clave(saved id), ...) in its transaction and stops on a refusal.
    ClaveDocumento clave(int IdTransaccion) const;

private:
    // The void itself; a refusal found inside the transaction is thrown as RechazoEnLaGrabacion.
    std::optional<RechazoDeEstado> anular(int IdTransaccion, const std::optional<QString> &marca);

    db::Conexion &cx_;
    Sesion sesion_;
    int idDocumentoActual_;
    PasoDeAnulacion reversionCxc_;
};

} // namespace velmar
