#pragma once
// What customers, salespeople and other contacts share when one is added or saved: the values a
// new one starts with, the checks before the save, and the automatic branch code taken inside
// the save's transaction. Each kind is a profile; the windows and the imports use these rules.
#include "Contadores.h"
#include "Sesion.h"

#include <QVariant>
#include <optional>
#include <utility>
#include <vector>

namespace velmar {

class ConjuntoDatos;

struct PerfilContacto {
    const char *tabla, *columnaCodigo, *columnaNombre;
    // Screen of the transaction log.
    const char *pantalla;
    db::IdInterno contador;
    QString Sesion::*prefijo;
    bool Sesion::*codigoAutomatico;
    // Customers only: a second one of the same name is refused when added, and a fiscal receipt
    // type is required while the branch emits them.
    bool nombreUnico;
    bool exigeTipoCF;
    // A new one takes the current branch.
    bool tomaSucursal;
};

extern const PerfilContacto perfilCliente, perfilVendedor, perfilOtroContacto;

using Valores = std::vector<std::pair<QString, QVariant>>;

// Inserts one row of `tabla` with these columns (names of ours) and values (all bound). The
// statement stays prepared: many rows of the same columns compile it once.
void insertarFila(db::Conexion &cx, const QString &tabla, const Valores &valores);

// A refusal of the save, shown before its transaction begins.
struct RechazoContacto {
    // The box that shows it (Mensajes::informacionAbortar or Mensajes::advertencia).
    void (*mostrar)(const QString &);
    QString mensaje;
    // The name editor should take the focus.
    bool enNombre;
};

class ReglasContacto {
public:
    ReglasContacto(const PerfilContacto &perfil, db::Conexion &conexion, const Sesion &sesion);
    const PerfilContacto &perfil() const { return perfil_; }

    // The values a new one starts with (only the columns its table has).
    Valores valoresIniciales() const;
    // The checks of the save, in order, with no transaction open.
    std::optional<RechazoContacto> verificar(const ConjuntoDatos &datos, bool agregando) const;
    // Inside the save's transaction: marks the row for replication and, when adding with
    // automatic codes on, takes the code. Returns the code taken (empty when none); at the code
    // limit throws ErrorLimiteCodigos and nothing is written.
    QString antesDeGrabar(ConjuntoDatos &datos, bool agregando) const;
    // The next automatic code of the branch, inside the caller's transaction.
    QString tomarCodigo() const;
    bool codigoAutomatico() const { return sesion_.*perfil_.codigoAutomatico; }

private:
    const PerfilContacto &perfil_;
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
