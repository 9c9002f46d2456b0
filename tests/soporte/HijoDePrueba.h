#pragma once
// What a child program of the tests of several workstations does before its work: the program's own
// guard on the message seam, and a watcher that ends the child at once, non-zero, with the text on
// its error output, when a message or dialog is asked for while a transaction is open. Nobody
// answers any other message: it goes to the error output, and a question gets the answer that
// stops the action.
#include "AplicacionVelmar.h"
#include "Conexion.h"
#include "Mensajes.h"

#include <QDialog>
#include <cstdio>
#include <cstdlib>

namespace velmar::pruebas {

// The exit code of a child ended by a message asked for inside a transaction.
constexpr int SalidaPorMensajeEnTransaccion = 9;

// Asks, inside a transaction, a question with this text before the child's work: how the tests
// show that a child ends there.
constexpr const char *VariablePreguntaEnTransaccion = "VELMAR_HIJO_PREGUNTA_EN_TRANSACCION";

class HijoSinPersona : public Mensajes::Manejador {
public:
    QMessageBox::StandardButton mostrar(TipoMensaje, const QString &texto,
                                        QMessageBox::StandardButtons botones) override {
        std::fprintf(stderr, "mensaje: %s\n", texto.toUtf8().constData());
        if (botones & QMessageBox::No) return QMessageBox::No;
        if (botones & QMessageBox::Ignore) return QMessageBox::Ignore;
        return QMessageBox::Abort;
    }
    int ejecutar(QDialog &d) override {
        std::fprintf(stderr, "diálogo: %s\n", d.windowTitle().toUtf8().constData());
        return QDialog::Rejected;
    }
};

// Call once the child's connection is open.
inline void vigilarHijo(db::Conexion &c) {
    static HijoSinPersona sinPersona;
    Mensajes::fijarManejador(&sinPersona);
    guardarMensajesEnTransaccion();
    Mensajes::fijarVigilante([](const QString &texto) {
        std::fprintf(stderr, "Mostrado con una transacción abierta: %s\n", texto.toUtf8().constData());
        std::fflush(stdout);
        std::fflush(stderr);
        std::_Exit(SalidaPorMensajeEnTransaccion);
    });
    if (const QByteArray pregunta = qgetenv(VariablePreguntaEnTransaccion); !pregunta.isEmpty()) {
        db::Transaccion t(c);
        Mensajes::confirmar(QString::fromUtf8(pregunta));
    }
}

} // namespace velmar::pruebas
