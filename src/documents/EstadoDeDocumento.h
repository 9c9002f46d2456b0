#pragma once
// The status guard of every saved document that can be modified or voided: the refusals in their
// order, read from the row, and the conditional update that re-checks the status inside the
// writer's transaction, so that two workstations never both void, or void and modify, one document.
#include "Conexion.h"
#include "Mensajes.h"

#include <QString>
#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace velmar {

// A family of saved documents: its table and the column of its internal id. A document is found by
// company, branch, document type and that id; every such table keeps Status and Posteado.
struct TablaConEstado {
    QString tabla; // Transacciones
    QString id;    // IdTransaccion
    // A modification is refused while the document has two or more receivable rows of its own.
    bool cuentaCxc = false;

    static const TablaConEstado &transacciones();
    static const TablaConEstado &ordenes();
    static const TablaConEstado &cxcTransacciones();
    static const TablaConEstado &cxpTransacciones();
};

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
    enum class Motivo { Nulo, Saldado, Posteado, Pagares, NoEncontrado };
    Motivo motivo;
    TipoMensaje tipo;
    QString mensaje; // empty for a document that is not there: nothing is shown
    // The box, with OK.
    void mostrar() const;
};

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
    // The refusal of the action for the document as it is now (the checks before a load or a
    // question); a document that is not there gives Motivo::NoEncontrado.
    std::optional<RechazoDeEstado> verificar(Operacion operacion, const ClaveDocumento &clave);

    // Run inside the caller's transaction, before anything else of the action is written: writes
    // the assignments (a void also sets Status "N") only while the row still allows the action.
    // When it no longer does, nothing is written and the refusal is returned, read afresh.
    std::optional<RechazoDeEstado> actualizarSiPermite(Operacion operacion, const ClaveDocumento &clave,
                                                       const Asignaciones &asignaciones);

private:
    db::Parametros parametros(const ClaveDocumento &clave) const;
    QString delDocumento() const;

    db::Conexion &cx_;
    const TablaConEstado &tabla_;
};

} // namespace velmar
