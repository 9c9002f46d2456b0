#pragma once
// What the randomised tests of several workstations share: the messages recorded under a lock and
// the number their random choices start from.
#include "Mensajes.h"

#include <QByteArray>

#include <QDialog>
#include <gtest/gtest.h>
#include <mutex>
#include <vector>

namespace velmar::pruebas {

// The messages of several workstations at once: recorded under a lock, questions answered No
// except the one that shows a failure's error. Then the seam as it was.
class MensajesDeEstaciones : public Mensajes::Manejador {
public:
    MensajesDeEstaciones() : anterior_(Mensajes::fijarManejador(this)) {}
    ~MensajesDeEstaciones() override { Mensajes::fijarManejador(anterior_); }
    MensajesDeEstaciones(const MensajesDeEstaciones &) = delete;
    MensajesDeEstaciones &operator=(const MensajesDeEstaciones &) = delete;
    QMessageBox::StandardButton mostrar(TipoMensaje, const QString &texto,
                                        QMessageBox::StandardButtons botones) override {
        const std::lock_guard<std::mutex> l(m_);
        textos.push_back(texto);
        // A failed save rethrows its error, which the workstation then reports.
        if (texto.endsWith(QStringLiteral("Ver error?"))) return QMessageBox::Yes;
        if (botones.testFlag(QMessageBox::No)) return QMessageBox::No;
        return botones.testFlag(QMessageBox::Abort) ? QMessageBox::Abort : QMessageBox::Ok;
    }
    int ejecutar(QDialog &) override { return 0; }
    void pedidoEnTransaccion(const QString &texto) override {
        ADD_FAILURE() << "Mostrado con una transacción abierta: " << texto.toStdString();
    }
    std::vector<QString> textos;

private:
    std::mutex m_;
    Mensajes::Manejador *anterior_;
};

// The seed of a randomised run: VELMAR_SEMILLA gives another one.
inline unsigned semillaDePrueba() {
    const QByteArray dada = qgetenv("VELMAR_SEMILLA");
    return dada.isEmpty() ? 20261213u : dada.toUInt();
}

} // namespace velmar::pruebas
