// Test entry: widgets run on Qt's offscreen platform, under the program's own application class and
// with the Spanish catalogue the program loads.
#include "AplicacionVelmar.h"
#include "Contrasenas.h"
#include "Mensajes.h"
#include "MensajesDePrueba.h"

#include <QSettings>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {
// A batch of cases is picked by the environment (see tests/CMakeLists.txt). Once picked, the
// variables go: the cases that start this program again as other workstations must not have their
// own case filtered out of the child's batch.
class SinLoteParaLosHijos : public ::testing::EmptyTestEventListener {
    void OnTestProgramStart(const ::testing::UnitTest &) override {
        for (const char *v : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_FILTER", "GTEST_SHARD_STATUS_FILE"})
            qunsetenv(v);
    }
};
} // namespace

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
    // A message or dialog asked for while a transaction is open fails the running test, in every
    // test, whether or not it records the messages itself.
    velmar::Mensajes::fijarVigilante(
        [](const QString &texto) { ADD_FAILURE() << "Mostrado con una transacción abierta: " << texto.toStdString(); });
    // A message or dialog no test answers fails the running test with its text and gets the answer
    // of a question nobody saw, instead of waiting for ever on a box nobody closes.
    velmar::Mensajes::fijarManejador(&velmar::pruebas::manejadorPorOmision());
    ::testing::InitGoogleTest(&argc, argv);
    ::testing::UnitTest::GetInstance()->listeners().Append(new SinLoteParaLosHijos);
    return RUN_ALL_TESTS();
}
