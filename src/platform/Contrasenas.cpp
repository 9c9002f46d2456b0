/*
 * Turns a typed password into a storable libsodium hash and checks a typed one against it. Both
 * paths prepare the library first and hash the UTF-8 bytes; costo_ affects new hashes only.
 */
#include "Contrasenas.h"

#include <sodium.h>

namespace velmar::plataforma {

namespace {
bool iniciar() {
    // sodium_init returns 1 when already initialised, so only a negative value is a failure; the
    // static keeps the first outcome.
    static const bool ok = sodium_init() >= 0;
    return ok;
}

CostoDeHash costo_ = CostoDeHash::Interactivo;
} // namespace

void fijarCostoDeHash(CostoDeHash costo) { costo_ = costo; }

QString hashContrasena(const QString &contrasena) {
    if (!iniciar()) return {};
    const QByteArray texto = contrasena.toUtf8();
    char salida[crypto_pwhash_STRBYTES];
    // Interactive limits: a login stays well under a second.
    const bool minimo = costo_ == CostoDeHash::Minimo;
    if (crypto_pwhash_str(salida, texto.constData(), quint64(texto.size()),
                          minimo ? crypto_pwhash_OPSLIMIT_MIN : crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          minimo ? crypto_pwhash_MEMLIMIT_MIN : crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(salida);
}

bool verificarContrasena(const QString &contrasena, const QString &hash) {
    // A user with no stored hash never matches, not even with an empty password.
    if (!iniciar() || hash.isEmpty()) return false;
    const QByteArray texto = contrasena.toUtf8();
    const QByteArray h = hash.toLatin1();
    return crypto_pwhash_str_verify(h.constData(), texto.constData(), quint64(texto.size())) == 0;
}

} // namespace velmar::plataforma
