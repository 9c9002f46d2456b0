#pragma once
// The status guard of every saved document that can be modified or voided: the refusals in their
// order, read from the row, and the conditional update that re-checks the status inside the
// writer's transaction, so that two workstations never both void, or void and modify, one document.
// With the change mark a document carried when it was loaded, the same update also refuses a
// document changed at another workstation since: the last save never silently wins.
#include "Conexion.h"
#include "Mensajes.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace velmar {

// A family of saved documents: its table and the column of its internal id. A document is found by
// company, branch, document type and that id; every such table keeps Status, and all but the
// collection route Posteado.
struct TablaConEstado {
    QString tabla; // Transacciones
    QString id;    // IdTransaccion
    // A modification is refused while the document has two or more receivable rows of its own.
    bool cuentaCxc = false;
    // The change mark over the row's own columns, as text alike on both backends. Where the family
    // edits a copy of the header in work rows (`trabajo`), the mark reads only columns the editing
    // leaves as loaded, so the work header still carries the mark of its load.
    QString marca;
    QString trabajo; // TransaccionesTemp; empty where the engine keeps the mark it read
    bool conPosteado = true;

    static const TablaConEstado &transacciones();
    static const TablaConEstado &ordenes();
    static const TablaConEstado &cxcTransacciones();
    static const TablaConEstado &cxpTransacciones();
    static const TablaConEstado &rutasDeCobro();
};

// The refusal of a document changed at another workstation since it was loaded.
inline const QString MensajeModificadoPorOtro =
    QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no fueron grabados.");

struct ClaveDocumento {
    int IdCompania = 0, IdSucursal = 0, IdDocumento = 0;
    int id = 0; // IdTransaccion, IdOrden, IdCxcTransaccion or IdCxpTransaccion
};

enum class Operacion { Modificar, Anular };

// What the row says when the action is weighed.
struct EstadoGuardado {
    QString Status;
    bool Posteado = false;
    int filasCxc = 0; // receivable rows of its own (only where the family counts them)
};

struct RechazoDeEstado {
    enum class Motivo { Nulo, Saldado, Posteado, Pagares, NoEncontrado, Modificado };
    Motivo motivo;
    TipoMensaje tipo;
    QString mensaje; // empty for a document that is not there: nothing is shown
    // The box, with OK.
    void mostrar() const;
};

// A refusal of the guard thrown by an engine whose writer returns something else; nothing of the
// action was written.
class DocumentoRechazado : public std::runtime_error {
public:
    explicit DocumentoRechazado(RechazoDeEstado r)
        : std::runtime_error(r.mensaje.toStdString()), rechazo(std::move(r)) {}
    RechazoDeEstado rechazo;
};

// A saved document found for an action, with the change mark it carried when it was weighed: the
// action's transaction compares it, so a document changed at another workstation in between (while
// the question was open) is refused.
struct DocumentoParaAccion {
    int id = 0;
    std::optional<QString> marca;
};

// "No es posible <accion> este documento, debido que el estado del mismo \r\nes <estado>!.": the
// words every window uses to refuse an action on a document in that state.
QString mensajeDeEstado(const char *accion, const char *estado);

// The refusals in their order, from the row's values alone; nothing when the action may go on.
std::optional<RechazoDeEstado> rechazoAlModificar(const EstadoGuardado &e);
std::optional<RechazoDeEstado> rechazoAlAnular(const EstadoGuardado &e);
std::optional<RechazoDeEstado> rechazo(Operacion operacion, const EstadoGuardado &e);

// The refusal of importing a saved document of the family into another: a void one ("... es
// nulo!."), or one that is not there (nothing shown).
std::optional<RechazoDeEstado> rechazoAlImportar(db::Conexion &c, const TablaConEstado &tabla,
                                                 const ClaveDocumento &clave);

// Field and bound value of a conditional update, in order.
using Asignaciones = std::vector<std::pair<QString, QVariant>>;

class EstadoDeDocumento {
public:
    EstadoDeDocumento(db::Conexion &c, const TablaConEstado &tabla) : cx_(c), tabla_(tabla) {}

    // The row's status in one read; nothing when the document does not exist.
    std::optional<EstadoGuardado> leer(const ClaveDocumento &clave);
    // The document's change mark as it is now; nothing when it does not exist.
    std::optional<QString> marca(const ClaveDocumento &clave);
    // The change mark the work header `idTrabajo` carries from its load (the family's work table).
    std::optional<QString> marcaDeTrabajo(int IdCompania, int IdSucursal, int idTrabajo);
    // The refusal of the action for the document as it is now (the checks before a load or a
    // question); a document that is not there gives Motivo::NoEncontrado.
    std::optional<RechazoDeEstado> verificar(Operacion operacion, const ClaveDocumento &clave);
    // The same checks for a document a window found: the refusal shown and nothing, or the
    // document with the mark it carries now.
    std::optional<DocumentoParaAccion> paraAccion(Operacion operacion, const ClaveDocumento &clave);

    // Run inside the caller's transaction, before anything else of the action is written: writes
    // the assignments (a void also sets Status "N") only while the row still allows the action
    // and, given `marca` (the mark read at load), still carries that mark; the mark then moves, so
    // a third workstation that loaded before this change is refused in turn. When the row no
    // longer allows it, nothing is written and the refusal is returned, read afresh: the status's
    // own ("nulo", "posteado" ...) first, else MensajeModificadoPorOtro.
    std::optional<RechazoDeEstado> actualizarSiPermite(Operacion operacion, const ClaveDocumento &clave,
                                                       const Asignaciones &asignaciones,
                                                       const std::optional<QString> &marca = std::nullopt);

    // The guard alone, for an action whose own writer stamps the row afterwards in the same
    // transaction: the row's lock taken while it allows the action and still carries `marca`;
    // nothing else written. The refusals as actualizarSiPermite gives them.
    std::optional<RechazoDeEstado> bloquearSiPermite(Operacion operacion, const ClaveDocumento &clave,
                                                     const std::optional<QString> &marca);

    // After a change that still left the row's mark as `anterior` (within one tick of the clock,
    // or a family that stamps the day alone): moves it. actualizarSiPermite does it; a writer that
    // stamps the row again later in its transaction (or writes it anew) does it once more.
    void moverMarca(const ClaveDocumento &clave, const QString &anterior);

    // For a save or void that writes into this document's rows from another document (received
    // or verified quantities, dispatch marks): the header's lock, taken before any of its lines,
    // and its mark moved, so that a workstation that loaded or found it before is refused. False,
    // and nothing written, when the document is not there.
    bool moverMarcaDesdeOtro(const ClaveDocumento &clave);

private:
    // The document's WHERE with the action's condition and, given, the mark (bound into `p`).
    QString condicionDeGuardia(Operacion operacion, const std::optional<QString> &marca, db::Parametros &p) const;
    // The refusal after a conditional update of the row wrote nothing, read afresh.
    RechazoDeEstado rechazoTrasGuardia(Operacion operacion, const ClaveDocumento &clave,
                                       const std::optional<QString> &marca);
    db::Parametros parametros(const ClaveDocumento &clave) const;
    QString delDocumento() const;

    db::Conexion &cx_;
    const TablaConEstado &tabla_;
};

} // namespace velmar
