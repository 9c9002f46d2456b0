#pragma once
// Stored passwords: salted argon2id hashes (libsodium), never the typed text.
#include <QString>

namespace velmar::plataforma {

// The hash string to store; empty only when the library cannot work (out of memory).
QString hashContrasena(const QString &contrasena);
// True when the typed password matches the stored hash.
bool verificarContrasena(const QString &contrasena, const QString &hash);

// The work a new hash costs. The program keeps the interactive cost; the test programs, which log in
// thousands of times, take the least. A stored hash carries its own cost, and verifying it follows that.
enum class CostoDeHash { Interactivo, Minimo };
void fijarCostoDeHash(CostoDeHash costo);

} // namespace velmar::plataforma
