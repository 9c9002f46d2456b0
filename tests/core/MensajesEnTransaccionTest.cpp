// No box waits for a person while a transaction is open: the seam reports every message or dialog
// asked for then (the tests' hook fails the test), and the program itself shows none, on both
// backends.
#include "ConDataModule.h"
#include "MensajesDeEstaciones.h"
#include "MensajesDePrueba.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <functional>
#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>
#include <stdexcept>
#include <thread>

using namespace velmar;
using namespace velmar::pruebas;

namespace {

class MensajesEnTransaccion : public ConDataModule {};

// A handler of a case's own that answers without looking at what it is asked.
class SinMirar : public Mensajes::Manejador {
public:
    QMessageBox::StandardButton mostrar(TipoMensaje, const QString &, QMessageBox::StandardButtons) override {
        return QMessageBox::No;
    }
    int ejecutar(QDialog &) override { return QDialog::Rejected; }
};

// Within a transaction the hook hears of the notice, the question and the dialog; before BEGIN and
// after COMMIT or ROLLBACK of nothing.
TEST_P(MensajesEnTransaccion, ElGanchoDeLasPruebasOyeCadaMensajeDentroDeUnaTransaccion) {
    MensajesDePrueba mensajes;
    mensajes.fallarEnTransaccion = false;
    QInputDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Prueba Email"));
    Mensajes::informacion(QStringLiteral("Antes"));
    {
        db::Transaccion t(vm());
        Mensajes::advertencia(QStringLiteral("Dentro"));
        EXPECT_FALSE(Mensajes::confirmar(QStringLiteral("Seguro?")));
        Mensajes::ejecutar(dialogo);
        {
            db::Transaccion anidada(vm()); // joins the outer one
            anidada.confirmar();
        }
        Mensajes::informacion(QStringLiteral("Aun dentro"));
        t.confirmar();
    }
    Mensajes::informacion(QStringLiteral("Despues"));
    { db::Transaccion deshecha(vm()); }
    Mensajes::informacion(QStringLiteral("Tras deshacer"));
    EXPECT_EQ(mensajes.enTransaccion, (QStringList{"Dentro", "Seguro?", "Prueba Email", "Aun dentro"}));
    EXPECT_EQ(mensajes.textos(), (QStringList{"Antes", "Dentro", "Seguro?", "Aun dentro", "Despues", "Tras deshacer"}));
}

// Another workstation's transaction on its own thread is not this one's: the box may be shown.
TEST_P(MensajesEnTransaccion, LaTransaccionDeOtroHiloNoCuenta) {
    MensajesDePrueba mensajes;
    std::thread estacion([&] {
        db::Conexion c(base().datos());
        ASSERT_TRUE(c.abrir());
        db::Transaccion t(c);
        EXPECT_TRUE(db::Conexion::transaccionAbiertaEnEsteHilo());
        t.confirmar();
    });
    estacion.join();
    EXPECT_FALSE(db::Conexion::transaccionAbiertaEnEsteHilo());
    Mensajes::informacion(QStringLiteral("Grabado"));
    EXPECT_TRUE(mensajes.enTransaccion.isEmpty());
}

// Without the tests' hook, as the program runs: inside a transaction nothing waits for a person. The
// question is answered No and the dialog rejected without being shown; the notice appears once the
// event loop runs again, after the transaction.
TEST_P(MensajesEnTransaccion, ElProgramaNoMuestraNadaDentroYElAvisoSaleDespues) {
    // The program has no watcher and shows real boxes: the tests' own ones would fail this case on
    // purpose.
    const CajasReales cajas;
    const auto vigilante = Mensajes::fijarVigilante(nullptr);
    struct Devolver {
        Mensajes::Vigilante v;
        ~Devolver() { Mensajes::fijarVigilante(v); }
    } devolver{vigilante};
    // What a person would see: each modal box or dialog, closed as soon as it is up.
    QStringList vistos;
    QTimer cerrar;
    QObject::connect(&cerrar, &QTimer::timeout, [&] {
        if (auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
            vistos << caja->text();
            caja->done(QMessageBox::Ok);
        } else if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
            vistos << d->windowTitle();
            d->reject();
        }
    });
    cerrar.start(10);
    QInputDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Prueba Email"));
    {
        db::Transaccion t(vm());
        EXPECT_FALSE(Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?")));
        EXPECT_EQ(Mensajes::ejecutar(dialogo), int(QDialog::Rejected));
        Mensajes::advertencia(QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus cambios no "
                                             "fueron grabados."));
        EXPECT_TRUE(vistos.isEmpty());
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return !vistos.isEmpty(); }, 5000));
    EXPECT_EQ(vistos, QStringList{QStringLiteral("Este registro fue modificado o borrado por otro usuario. Sus "
                                                 "cambios no fueron grabados.")});
}

// A test that records no messages itself, or whose handler does not look at them, still fails on a
// message asked for inside a transaction: the tests' watcher catches it wherever it happens.
TEST_P(MensajesEnTransaccion, SinGanchoPropioUnMensajeDentroDeUnaTransaccionFallaLaPrueba) {
    QInputDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Dialogo dentro"));
    {
        // No handler at all, as the program runs: the guard answers and the watcher fails the test.
        const CajasReales cajas;
        EXPECT_NONFATAL_FAILURE(
            {
                db::Transaccion t(vm());
                Mensajes::confirmar(QStringLiteral("Pregunta dentro?"));
            },
            "Mostrado con una transacción abierta: Pregunta dentro?");
    }
    SinMirar sinMirar;
    const ManejadorPuesto puesto(sinMirar);
    EXPECT_NONFATAL_FAILURE(
        {
            db::Transaccion t(vm());
            Mensajes::ejecutar(dialogo);
        },
        "Mostrado con una transacción abierta: Dialogo dentro");
    // Outside a transaction nothing is reported.
    EXPECT_FALSE(Mensajes::confirmar(QStringLiteral("Pregunta fuera?")));
}

// A test that answers nothing is not left waiting on a box nobody closes: each message or dialog
// that reaches the seam fails the running test at once with its text, and gets the answer the
// program gives a question nobody was shown.
TEST_P(MensajesEnTransaccion, SinRespuestaCadaMensajeYDialogoFallaLaPruebaAlInstanteConSuTexto) {
    const CajasOlvidadas olvidadas;
    QInputDialog dialogo;
    dialogo.setWindowTitle(QStringLiteral("Prueba Email"));
    bool si = true;
    EXPECT_NONFATAL_FAILURE(si = Mensajes::confirmar(QStringLiteral("Seguro desea anular este documento?")),
                            "Mensaje sin respuesta: Seguro desea anular este documento?");
    EXPECT_FALSE(si);
    QMessageBox::StandardButton boton = QMessageBox::NoButton;
    EXPECT_NONFATAL_FAILURE(boton = Mensajes::preguntar(TipoMensaje::Confirmacion, QStringLiteral("¿Guardar?"),
                                                        QMessageBox::Yes | QMessageBox::Cancel),
                            "Mensaje sin respuesta: ¿Guardar?");
    EXPECT_EQ(boton, QMessageBox::Cancel);
    EXPECT_NONFATAL_FAILURE(Mensajes::advertencia(QStringLiteral("Acceso negado.")),
                            "Mensaje sin respuesta: Acceso negado.");
    int resultado = -1;
    EXPECT_NONFATAL_FAILURE(resultado = Mensajes::ejecutar(dialogo),
                            "Diálogo sin respuesta: QInputDialog \"Prueba Email\"");
    EXPECT_EQ(resultado, int(QDialog::Rejected));
    // Every helper that sets the seam, made and ended as its cases make and end it, gives the seam
    // back to that default, never to the real boxes: a real box shown instead is closed by
    // `olvidadas` and the row fails.
    const struct {
        const char *helper;
        std::function<void()> hechoYTerminado;
    } filas[] = {
        {"MensajesDePrueba", [] { const MensajesDePrueba propios; }},
        {"MensajesDeEstaciones", [] { const MensajesDeEstaciones avisos; }},
        {"MensajesDeEstaciones con MensajesDePrueba",
         [] {
             const MensajesDePrueba propios;
             const MensajesDeEstaciones avisos;
         }},
        {"CajasReales", [] { const CajasReales cajas; }},
        {"ManejadorPuesto que deja una excepción",
         [] {
             try {
                 SinMirar sinMirar;
                 const ManejadorPuesto puesto(sinMirar);
                 throw std::runtime_error("paso fallido");
             } catch (const std::runtime_error &) {}
         }},
    };
    for (const auto &fila : filas) {
        SCOPED_TRACE(fila.helper);
        // A row that fails does not leave the real boxes to the cases after it.
        const auto porOmision = qScopeGuard([] { Mensajes::fijarManejador(&manejadorPorOmision()); });
        fila.hechoYTerminado();
        EXPECT_NONFATAL_FAILURE(Mensajes::informacion(QStringLiteral("Grabado")), "Mensaje sin respuesta: Grabado");
    }
    EXPECT_TRUE(olvidadas.textos.isEmpty()) << olvidadas.textos.join(u'|').toStdString();
}

} // namespace

VELMAR_EN_AMBOS_MOTORES(MensajesEnTransaccion);
