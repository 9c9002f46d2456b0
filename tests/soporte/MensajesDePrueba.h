#pragma once
// Records every message the program shows and answers from a script.
#include "Mensajes.h"

#include <QApplication>
#include <QDialog>
#include <QStringList>
#include <QTimer>
#include <deque>
#include <functional>
#include <gtest/gtest.h>

namespace velmar::pruebas {

struct MensajeMostrado {
    TipoMensaje tipo;
    QString texto;
    QMessageBox::StandardButtons botones;
};

// What every test has when it answers nothing itself (tests/soporte/main.cpp sets it): a message
// or dialog that reaches the seam fails the running test at once with its text, instead of a box
// that waits for a person who never comes, and gets the answer the program gives a question nobody
// was shown.
class MensajesSinRespuesta : public Mensajes::Manejador {
public:
    QMessageBox::StandardButton mostrar(TipoMensaje, const QString &texto,
                                        QMessageBox::StandardButtons botones) override {
        ADD_FAILURE() << "Mensaje sin respuesta: " << texto.toStdString();
        return Mensajes::respuestaSinMostrar(botones);
    }
    int ejecutar(QDialog &d) override {
        ADD_FAILURE() << "Diálogo sin respuesta: " << d.metaObject()->className() << " \""
                      << d.windowTitle().toStdString() << '"';
        return QDialog::Rejected;
    }
};

// The one the seam goes back to when a test's own handler is done with it.
inline Mensajes::Manejador &manejadorPorOmision() {
    static MensajesSinRespuesta porOmision;
    return porOmision;
}

// The real boxes while it lives, for the few cases that show them on purpose; then the seam as it
// was.
class CajasReales {
public:
    CajasReales() : anterior_(Mensajes::fijarManejador(nullptr)) {}
    ~CajasReales() { Mensajes::fijarManejador(anterior_); }
    CajasReales(const CajasReales &) = delete;
    CajasReales &operator=(const CajasReales &) = delete;

private:
    Mensajes::Manejador *anterior_;
};

// A handler of the case's own on the seam while it lives; then the seam as it was, whatever way the
// scope is left (an exception too).
class ManejadorPuesto {
public:
    explicit ManejadorPuesto(Mensajes::Manejador &propio) : anterior_(Mensajes::fijarManejador(&propio)) {}
    ~ManejadorPuesto() { Mensajes::fijarManejador(anterior_); }
    ManejadorPuesto(const ManejadorPuesto &) = delete;
    ManejadorPuesto &operator=(const ManejadorPuesto &) = delete;

private:
    Mensajes::Manejador *anterior_;
};

// For the cases that prove no box waits for a person: a real box or dialog still up after `espera`
// ms is noted and closed, so that such a case fails on what it notes instead of hanging.
class CajasOlvidadas {
public:
    explicit CajasOlvidadas(int espera = 3000) {
        QObject::connect(&reloj_, &QTimer::timeout, [this] {
            if (auto *caja = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                textos << caja->text();
                caja->done(QMessageBox::Cancel);
            } else if (auto *d = qobject_cast<QDialog *>(QApplication::activeModalWidget())) {
                textos << d->windowTitle();
                d->reject();
            }
        });
        reloj_.start(espera);
    }
    QStringList textos;

private:
    QTimer reloj_;
};

class MensajesDePrueba : public Mensajes::Manejador {
public:
    MensajesDePrueba() { Mensajes::fijarManejador(this); }
    ~MensajesDePrueba() override { Mensajes::fijarManejador(&manejadorPorOmision()); }
    MensajesDePrueba(const MensajesDePrueba &) = delete;
    MensajesDePrueba &operator=(const MensajesDePrueba &) = delete;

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
