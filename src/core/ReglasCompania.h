#pragma once
// The rules behind the company, branch and user windows that need no window: new ids taken under
// a lock, the rows every saved branch must own, the checks of a fiscal range and the password a
// user row stores.
#include "Conexion.h"

#include <QString>
#include <optional>

namespace velmar {

// A fiscal receipt range as it is about to be stored (absent limits are null).
struct RangoFiscal {
    int idCompania = 0;
    QString serie, dn, pecf, aicf, tipoCF;
    std::optional<qint64> desde, hasta;
    qint64 proximoDesde = 0, proximoHasta = 0;
};

namespace ReglasCompania {

// Max + 1 (1 for the first), under a lock held until the caller's transaction ends, so two
// workstations never take the same id.
int proximaCompania(db::Conexion &c);
int proximaSucursal(db::Conexion &c, int idCompania);

// The branch's document types and its internal-id row, each only when missing.
void completarSucursal(db::Conexion &c, int idCompania, int idSucursal);

// Refuses, with ErrorDatos, a range whose start is above its end (current or next range) or that
// overlaps another range of the same company whose fiscal numbers begin alike (series, DN, PECF,
// AICF and type): that would hand out a fiscal number twice. `anterior` is the stored row being
// edited (null for a new one). Call it inside the save's transaction: it takes the ranges' lock.
void validarRangoFiscal(db::Conexion &c, const RangoFiscal &rango, const RangoFiscal *anterior = nullptr);

} // namespace ReglasCompania

// A user's password while the user row is edited: the stored hash is kept unless a new password
// was typed; what was typed is stored only as its hash.
class ContrasenaDeUsuario {
public:
    // Before an edit or an add: the stored hash (empty for a new user).
    void recordar(const QString &hash);
    void escribir(const QString &texto) { escrita_ = texto; }
    bool cambiada() const { return escrita_.has_value(); }
    // A new user with a password, or a password changed (or cleared) while editing.
    bool pideConfirmacion(bool agregando) const;
    bool confirma(const QString &confirmacion) const { return confirmacion == escrita_.value_or(QString()); }
    // The hash to store; empty only when hashing failed.
    QString hashAGuardar() const;

private:
    QString hash_;
    std::optional<QString> escrita_;
};

} // namespace velmar
