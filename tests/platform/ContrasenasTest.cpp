#include "Contrasenas.h"

#include <gtest/gtest.h>

using namespace velmar::plataforma;

// The test programs hash at the least cost; the program itself must keep the interactive one, and a
// hash of either cost verifies whatever the current setting.
TEST(Contrasenas, ElProgramaGuardaConCostoInteractivoYCadaHashSeVerificaConElSuyo) {
    fijarCostoDeHash(CostoDeHash::Interactivo);
    const QString interactivo = hashContrasena(QStringLiteral("clave"));
    fijarCostoDeHash(CostoDeHash::Minimo);
    const QString minimo = hashContrasena(QStringLiteral("clave"));
    EXPECT_TRUE(interactivo.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$"))) << interactivo.toStdString();
    EXPECT_FALSE(minimo.startsWith(QStringLiteral("$argon2id$v=19$m=65536,t=2,p=1$")));
    for (const QString &h : {interactivo, minimo}) {
        EXPECT_TRUE(verificarContrasena(QStringLiteral("clave"), h));
        EXPECT_FALSE(verificarContrasena(QStringLiteral("Clave"), h));
    }
}
