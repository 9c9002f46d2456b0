/*
 * Runs the real program as a child process without a display and checks its exit code and both
 * output streams. Help ends with 0, a data-link file that is missing or not valid with 1, and
 * wrong usage with 2.
 */
#include "BaseDePrueba.h"
#include "Programa.h"

#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace velmar::pruebas;

TEST(LineaDeComandos, AyudaYOpcionesDesconocidasSinPantalla) {
    struct Caso {
        QStringList argumentos;
        int estado;
        const char *salida;  // how the standard output begins
        const char *errores; // how the error output begins
    };
    // A --crear-base with no file, or followed by something that starts with a dash, gets the
    // usage text with no message before it.
    const Caso casos[] = {
        {{"--help"}, 0, "Uso: velmar [ARCHIVO_DE_CONFIGURACION]\n", ""},
        {{"MiCfg", "--help"}, 0, "Uso: velmar", ""},
        {{"--ayuda"}, 2, "", "Opción desconocida: --ayuda\n\nUso: velmar"},
        {{"MiCfg", "--version"}, 2, "", "Opción desconocida: --version\n\nUso: velmar"},
        {{"--demo"}, 2, "", "--demo solo se usa con --crear-base.\n\nUso: velmar"},
        {{"--crear-base"}, 2, "", "Uso: velmar"},
        {{"--crear-base", "-x"}, 2, "", "Uso: velmar"},
    };
    for (const Caso &c : casos) {
        // A run that crashes or times out comes back with status -1, which matches no case.
        const Salida s = correrPrograma(c.argumentos);
        const std::string nombre = c.argumentos.join(u' ').toStdString();
        EXPECT_EQ(s.estado, c.estado) << nombre << s.errores.toStdString();
        // Each output begins as expected, or is empty.
        for (const auto &[texto, esperado] : {std::pair{s.salida, c.salida}, std::pair{s.errores, c.errores}}) {
            // Every text starts with an empty string, so an expected empty output needs its own
            // check.
            if (*esperado)
                EXPECT_TRUE(texto.startsWith(QString::fromUtf8(esperado))) << nombre << texto.toStdString();
            else
                EXPECT_TRUE(texto.isEmpty()) << nombre << texto.toStdString();
        }
        // Both ways the whole usage is there.
        EXPECT_TRUE((s.salida + s.errores).contains(QStringLiteral("--crear-base ARCHIVO.UDL"))) << nombre;
    }
}

TEST(LineaDeComandos, ArchivoDeEnlaceQueNoExisteYQueNoEsValido) {
    QTemporaryDir dir;
    const QString falta = dir.filePath(QStringLiteral("Falta.UDL")), malo = dir.filePath(QStringLiteral("Malo.UDL"));
    {
        // The block closes the file at its end, so its contents are written out before the program
        // reads it.
        QFile f(malo);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("[oledb]\r\nProvider=Oracle;Data Source=x\r\n");
    }
    const Salida sinArchivo = correrPrograma({QStringLiteral("--crear-base"), falta});
    EXPECT_EQ(sinArchivo.estado, 1);
    // The whole error output is compared, so an extra line, such as the usage text, would fail
    // too.
    EXPECT_EQ(sinArchivo.errores, QStringLiteral("El archivo de enlace de datos %1 no existe.\n").arg(falta));
    const Salida invalido = correrPrograma({QStringLiteral("--crear-base"), malo, QStringLiteral("--demo")});
    EXPECT_EQ(invalido.estado, 1);
    EXPECT_EQ(invalido.errores, QStringLiteral("El archivo de enlace de datos %1 no es válido.\n").arg(malo));
}
