// The child programs of the tests of several workstations run the program's saves under the
// program's own message guard: a message asked for inside a transaction ends the child at once,
// non-zero, with its text on the error output, on both backends.
#include "BaseDePrueba.h"
#include "FinDeHijo.h"
#include "HijoDePrueba.h"

#include <QElapsedTimer>
#include <QProcess>
#include <gtest/gtest.h>

using namespace velmar;

namespace {

class HijosDePrueba : public pruebas::PruebaConBase {};

TEST_P(HijosDePrueba, UnMensajeDentroDeUnaTransaccionTerminaAlHijoAlInstanteConSuTexto) {
    struct Hijo {
        const char *programa;
        QStringList argumentos; // after the init string
    };
    const Hijo hijos[] = {
        {GRABADOR_DE_FACTURAS, {QStringLiteral("0"), QStringLiteral("1")}},
        {APLICADOR_DE_RECIBOS, {QStringLiteral("1"), QStringLiteral("1")}},
        {ESTACION_DE_ORDENES, {QStringLiteral("0"), QStringLiteral("1")}},
    };
    for (const Hijo &h : hijos) {
        SCOPED_TRACE(h.programa);
        const QString pregunta = QStringLiteral("¿Grabar de todos modos? (%1)").arg(QLatin1String(h.programa));
        QProcess p;
        QProcessEnvironment entorno = QProcessEnvironment::systemEnvironment();
        entorno.insert(QLatin1String(pruebas::VariablePreguntaEnTransaccion), pregunta);
        p.setProcessEnvironment(entorno);
        QElapsedTimer reloj;
        reloj.start();
        p.start(QString::fromLocal8Bit(h.programa), QStringList{base().cadenaConexion()} + h.argumentos);
        const pruebas::FinDeHijo fin = pruebas::esperarHijo(p, 60000);
        ASSERT_TRUE(fin.termino) << fin.describir();
        EXPECT_EQ(fin.estado, QProcess::NormalExit) << fin.describir();
        EXPECT_EQ(fin.codigo, pruebas::SalidaPorMensajeEnTransaccion) << fin.describir();
        EXPECT_NE(QString::fromStdString(fin.error).indexOf(QStringLiteral("Mostrado con una transacción abierta: ") +
                                                            pregunta),
                  -1)
            << fin.error;
        // Nothing of its work was done: it ended where the message was asked.
        EXPECT_TRUE(p.readAllStandardOutput().isEmpty());
        EXPECT_LT(reloj.elapsed(), 30000);
    }
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(HijosDePrueba);
