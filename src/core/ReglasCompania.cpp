/*
 * Gives out company and branch ids, fills in a branch's required rows, refuses fiscal ranges that
 * overlap, and follows a password through the editing of a user. The id functions and the range
 * check take a named lock before they read, so they belong in the same transaction as the write
 * that follows. For a password the order is recordar, then escribir if something is typed, then
 * the confirmation questions and hashAGuardar.
 */
#include "ReglasCompania.h"

#include "ConjuntoDatos.h"
#include "Contadores.h"
#include "Contrasenas.h"
#include "Semillas.h"

#include <utility>
#include <vector>

namespace velmar {

namespace ReglasCompania {

int proximaCompania(db::Conexion &c) {
    // The lock must come before the MAX: otherwise two sessions could both read 7 and both take 8.
    db::Contadores(c).bloquear(QStringLiteral("Companias"));
    const int proximo = c.valor(QStringLiteral("SELECT MAX(IdCompania) + 1 AS Proximo FROM Companias")).toInt();
    // On an empty table MAX is null, which toInt turns into 0, and the first id is 1.
    return proximo > 0 ? proximo : 1;
}

int proximaSucursal(db::Conexion &c, int idCompania) {
    // One lock serves the branches of every company, although the numbers are counted per company:
    // a company whose highest branch is 2 gets 3, whatever the others have.
    db::Contadores(c).bloquear(QStringLiteral("Sucursales"));
    const int proximo = c.valor(QStringLiteral("SELECT MAX(IdSucursal) + 1 AS Proximo FROM Sucursales WHERE "
                                               "IdCompania = :c"),
                                {{"c", idCompania}})
                            .toInt();
    return proximo > 0 ? proximo : 1;
}

void completarSucursal(db::Conexion &c, int idCompania, int idSucursal) {
    db::sembrarDocumentosSucursal(c, idCompania, idSucursal);
    db::sembrarUltimosId(c, idCompania, idSucursal);
}

namespace {
using Intervalo = std::pair<qint64, qint64>;

std::vector<Intervalo> intervalos(const std::optional<qint64> &desde, const std::optional<qint64> &hasta,
                                  qint64 proximoDesde, qint64 proximoHasta) {
    std::vector<Intervalo> r;
    // A current range counts only with both limits present, so the result has from zero to two
    // intervals.
    if (desde && hasta) r.emplace_back(*desde, *hasta);
    // 0 to 0 is "no next range".
    if (proximoDesde != 0 || proximoHasta != 0) r.emplace_back(proximoDesde, proximoHasta);
    return r;
}

// Both ends belong to the interval: 1-100 and 100-200 cross because they share 100, while 1-100
// and 101-200 do not.
bool seCruzan(const Intervalo &a, const Intervalo &b) { return a.first <= b.second && b.first <= a.second; }

std::optional<qint64> largoONulo(const QVariant &v) {
    if (v.isNull()) return std::nullopt;
    return v.toLongLong();
}

// The positions follow the column order of the SELECT in validarRangoFiscal; change both together.
bool mismaClave(const RangoFiscal &r, const QSqlRecord &f) {
    return r.serie == f.value(0).toString() && r.dn == f.value(1).toString() && r.pecf == f.value(2).toString() &&
           r.aicf == f.value(3).toString() && r.tipoCF == f.value(4).toString();
}

// What every fiscal number of the range begins with; the sequence's eight digits follow it.
QString prefijoNCF(const RangoFiscal &r) { return r.serie + r.dn + r.pecf + r.aicf + r.tipoCF; }

QString prefijoNCF(const QSqlRecord &f) {
    QString p;
    for (int i = 0; i < 5; ++i)
        p += f.value(i).toString();
    return p;
}

const QString &mensajeCruce() {
    static const QString m =
        QStringLiteral("Este rango se cruza con otro rango del mismo tipo de comprobante; un NCF se repetiría.");
    return m;
}
} // namespace

void validarRangoFiscal(db::Conexion &c, const RangoFiscal &rango, const RangoFiscal *anterior) {
    if (rango.desde && rango.hasta && *rango.desde > *rango.hasta)
        throw ErrorDatos(QStringLiteral("El valor \"Desde\" no puede ser mayor que \"Hasta\"."));
    if (rango.proximoDesde > rango.proximoHasta)
        throw ErrorDatos(QStringLiteral("El valor \"ProximoDesde\" no puede ser mayor que \"ProximoHasta\"."));
    const auto propios = intervalos(rango.desde, rango.hasta, rango.proximoDesde, rango.proximoHasta);
    // The current and the next range of the same row must not overlap either.
    if (propios.size() == 2 && seCruzan(propios[0], propios[1])) throw ErrorDatos(mensajeCruce());

    // Two ranges can hand out the same number only when their numbers begin alike: the same
    // series, DN, PECF, AICF and type (compared as the number spells them).
    db::Contadores(c).bloquear(QStringLiteral("ncf_Secuencias"));
    QSqlQuery q =
        c.ejecutar(QStringLiteral("SELECT Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, ProximoDesde, ProximoHasta FROM "
                                  "ncf_Secuencias WHERE IdCompania = :c"),
                   {{"c", rango.idCompania}});
    const QString prefijo = prefijoNCF(rango);
    while (q.next()) {
        const QSqlRecord f = q.record();
        // The prefix is compared as joined text because "A" + "01" and "A0" + "1" spell the same
        // number. The edited row is recognised by its old key, field by field, and skipped, or it
        // would clash with its own stored limits.
        if (prefijoNCF(f) != prefijo || (anterior && mismaClave(*anterior, f))) continue;
        const auto otros = intervalos(largoONulo(f.value(5)), largoONulo(f.value(6)), f.value(7).toLongLong(),
                                      f.value(8).toLongLong());
        for (const Intervalo &a : propios)
            for (const Intervalo &b : otros)
                if (seCruzan(a, b)) throw ErrorDatos(mensajeCruce());
    }
}

} // namespace ReglasCompania

void ContrasenaDeUsuario::recordar(const QString &hash) {
    hash_ = hash;
    // Drops what was typed for the previous user, so it cannot be stored for this one.
    escrita_.reset();
}

bool ContrasenaDeUsuario::pideConfirmacion(bool agregando) const {
    // When adding, an empty password needs no confirmation; when editing, an empty text that was
    // typed does, since it clears the password.
    if (agregando) return !escrita_.value_or(QString()).isEmpty();
    return cambiada();
}

QString ContrasenaDeUsuario::hashAGuardar() const {
    // A user without a password gets the hash of the empty one, which the login accepts.
    if (!cambiada() && !hash_.isEmpty()) return hash_;
    return plataforma::hashContrasena(escrita_.value_or(QString()));
}

} // namespace velmar
