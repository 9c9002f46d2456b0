// Test entry: widgets run on Qt's offscreen platform, under the program's own application class and
// with the Spanish catalogue the program loads.
#include "AplicacionVelmar.h"
#include "Contrasenas.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velmar::AplicacionVelmar app(argc, argv);
    velmar::cargarTraduccionQt();
    // Every test logs in, and most create the database's administrator: the least hashing work keeps
    // that from dominating the run. The program's own cost is checked on its own.
    velmar::plataforma::fijarCostoDeHash(velmar::plataforma::CostoDeHash::Minimo);
    // What windows remember (placement) stays in this run, never in the user's settings.
    QTemporaryDir ajustes;
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, ajustes.path());
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
