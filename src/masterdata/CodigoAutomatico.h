#pragma once
// The automatic branch code of a new customer, salesperson, other contact, product, maker or
// supplier: the branch's prefix followed by the kind's UltimosId counter plus one, six digits.
#include "Contadores.h"

#include <stdexcept>

namespace velmar {

// The branch has used up its six digits for the kind; nothing was written.
class ErrorLimiteCodigos : public std::runtime_error {
public:
    explicit ErrorLimiteCodigos(QString mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(std::move(mensaje)) {}
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// The branch-limit message of a kind (two lines).
QString mensajeLimiteCodigos(db::IdInterno tipo);

// Takes the next code inside the caller's transaction (one of its own when there is none), so
// a rolled-back save gives the number back and two workstations never share one. Throws
// ErrorLimiteCodigos past 999999, and ErrorBaseDatos when the branch has no UltimosId row.
QString tomarCodigoAutomatico(db::Conexion &cx, db::IdInterno tipo, int idCompania, int idSucursal,
                              const QString &prefijo);

} // namespace velmar
