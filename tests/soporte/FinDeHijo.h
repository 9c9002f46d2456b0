#pragma once
// How a child process of a test ended, with what it wrote to its error output: every check of a
// child's exit prints that output, the one place a child says why it stopped.
#include <QProcess>
#include <gtest/gtest.h>
#include <string>

namespace velmar::pruebas {

struct FinDeHijo {
    bool termino = false; // within the time given
    QProcess::ExitStatus estado = QProcess::CrashExit;
    int codigo = -1;
    std::string error;

    std::string describir() const {
        std::string r = !termino                        ? "no terminó a tiempo"
                        : estado == QProcess::CrashExit ? "terminó por una señal"
                                                        : "terminó con código " + std::to_string(codigo);
        return r + "; su salida de error:\n" + error;
    }
    // Ended by itself, with code 0.
    ::testing::AssertionResult bien() const {
        if (termino && estado == QProcess::NormalExit && codigo == 0) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << describir();
    }
    // Ended by the signal the test sent it.
    ::testing::AssertionResult muerto() const {
        if (termino && estado == QProcess::CrashExit) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << describir();
    }
};

inline FinDeHijo esperarHijo(QProcess &p, int milisegundos) {
    FinDeHijo f;
    f.termino = p.waitForFinished(milisegundos);
    f.estado = p.exitStatus();
    f.codigo = p.exitCode();
    f.error = p.readAllStandardError().toStdString();
    return f;
}

} // namespace velmar::pruebas
