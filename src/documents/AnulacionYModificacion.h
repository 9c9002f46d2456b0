#pragma once
// Modify and void of a saved sales document of the Transacciones family (invoice, point of sale):
// the look-up by number, the checks before a modification is loaded, and the void, written in one
// transaction behind the status guard. The ledgers take their part of a void through two steps
// run inside that transaction.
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
};

// The document being voided, as the ledger steps need it.
struct DocumentoAnulado {
    int IdCompania = 0, IdSucursal = 0, IdDocumento = 0, IdTransaccion = 0;
    QString IdContacto;
    QString ModificadoPor;
    QDateTime ModificadoEn;
};

// A ledger's part of a void, run on the void's connection inside its transaction after the header
// is marked void and before the lines are zeroed; throwing undoes the whole void.
using PasoDeAnulacion = std::function<void(db::Conexion &, const DocumentoAnulado &)>;

class AnulacionYModificacion {
public:
    AnulacionYModificacion(db::Conexion &c, Sesion sesion, int idDocumentoActual);

    // The receivables' part: the document's receivable rows, its counter receipt and the
    // receivable totals.
    void setReversionCxc(PasoDeAnulacion paso) { reversionCxc_ = std::move(paso); }
    // The stock's part: the goods of the saved lines back into stock.
    void setReversionInventario(PasoDeAnulacion paso) { reversionInventario_ = std::move(paso); }

    // The document of the window's type with that number (typed text, trimmed, or the finder's
    // Numero); nothing unless exactly one row has it.
    std::optional<DocumentoBuscado> buscar(const QString &numero);

    // The refusal of a modification in its order (void, settled, posted, several receivable
    // rows), read afresh; nothing when the document may be loaded for change.
    std::optional<RechazoDeEstado> verificarModificacion(int IdTransaccion);
    // The refusal of a void from the row found: only a void document is refused.
    static std::optional<RechazoDeEstado> verificarAnulacion(const DocumentoBuscado &d);
    // The question asked before a void.
    static QString preguntaAnular();

    // Voids the document in one transaction: the header ("Nulo", zero totals, Status "N", TipoA
    // "05"), the ledger steps, the lines kept with zero amounts, the serial numbers deleted.
    // When another workstation voided it first, nothing is written and the "nulo" refusal comes
    // back. A database error rolls everything back and is thrown.
    std::optional<RechazoDeEstado> AnularDocumento(const QString &IdContacto, int IdTransaccion);

    // The document's key for the status guard: a modification's save first runs
    // EstadoDeDocumento(..., TablaConEstado::transacciones()).actualizarSiPermite(Operacion::Modificar,
    // clave(saved id), ...) in its transaction and stops on a refusal.
    ClaveDocumento clave(int IdTransaccion) const;

private:
    db::Conexion &cx_;
    Sesion sesion_;
    int idDocumentoActual_;
    PasoDeAnulacion reversionCxc_, reversionInventario_;
};

} // namespace velmar
