// Test entry: widgets run on Qt's offscreen platform, under the program's own application class and
// with the Spanish catalogue the program loads.
#include "AplicacionVelmar.h"

#include <gtest/gtest.h>

int main(int argc, char **argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    velmar::AplicacionVelmar app(argc, argv);
    velmar::cargarTraduccionQt();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
