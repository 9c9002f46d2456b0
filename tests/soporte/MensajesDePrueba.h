#pragma once
// Records every message the program shows and answers from a script.
#include "Mensajes.h"

#include <QDialog>
#include <QStringList>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace velmar::pruebas {

struct MensajeMostrado {
    TipoMensaje tipo;
    QString texto;
    QMessageBox::StandardButtons botones;
};

class MensajesDePrueba : public Mensajes::Manejador {
public:
    MensajesDePrueba() { Mensajes::fijarManejador(this); }
    ~MensajesDePrueba() override { Mensajes::fijarManejador(nullptr); }

    std::vector<MensajeMostrado> mostrados;
    // Answers in order; when empty, questions get No and notices their only button.
    std::deque<QMessageBox::StandardButton> respuestas;
    // Runs modal dialogs; by default they are rejected.
    std::function<int(QDialog &)> alEjecutar;
    // Runs while a message is up, before it is answered (what another workstation does meanwhile).
    std::function<void(const QString &texto)> alMostrar;
    // Messages and dialogs asked for while a transaction was open on the thread: each fails the
    // test, unless the test itself looks at them.
    QStringList enTransaccion;
    bool fallarEnTransaccion = true;

    QStringList textos() const {
        QStringList r;
        for (const auto &m : mostrados)
            r << m.texto;
        return r;
    }

    QMessageBox::StandardButton mostrar(TipoMensaje tipo, const QString &texto,
                                        QMessageBox::StandardButtons botones) override {
        mostrados.push_back({tipo, texto, botones});
        if (alMostrar) alMostrar(texto);
        if (!respuestas.empty()) {
            auto r = respuestas.front();
            respuestas.pop_front();
            return r;
        }
        if (botones.testFlag(QMessageBox::No)) return QMessageBox::No;
        for (auto b : {QMessageBox::Ok, QMessageBox::Abort, QMessageBox::Yes})
            if (botones.testFlag(b)) return b;
        return QMessageBox::NoButton;
    }
    void pedidoEnTransaccion(const QString &texto) override {
        enTransaccion << texto;
        if (fallarEnTransaccion) ADD_FAILURE() << "Mostrado con una transacción abierta: " << texto.toStdString();
    }
    int ejecutar(QDialog &d) override { return alEjecutar ? alEjecutar(d) : int(QDialog::Rejected); }
};

} // namespace velmar::pruebas
