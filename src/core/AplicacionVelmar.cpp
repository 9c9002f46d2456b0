/*
 * Routes event delivery through one wrapper that turns database errors and standard exceptions
 * into error messages, and sets up the message guard and Qt's Spanish texts.
 */
#include "AplicacionVelmar.h"

#include "Conexion.h"
#include "Mensajes.h"

#include <QLibraryInfo>
#include <QTranslator>
#include <memory>

namespace velmar {

void guardarMensajesEnTransaccion() { Mensajes::fijarGuardia(&db::Conexion::transaccionAbiertaEnEsteHilo); }

AplicacionVelmar::AplicacionVelmar(int &argc, char **argv) : QApplication(argc, argv) {
    guardarMensajesEnTransaccion();
}

void pasoInformado(const std::function<void()> &paso) {
    try {
        paso();
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); } catch (const std::exception &e) {
        Mensajes::error(QString::fromUtf8(e.what()));
    }
}

bool AplicacionVelmar::notify(QObject *receptor, QEvent *evento) {
    // Stays false when the handler throws, so Qt is told the event was not handled.
    bool atendido = false;
    pasoInformado([&] { atendido = QApplication::notify(receptor, evento); });
    return atendido;
}

bool cargarTraduccionQt() {
    auto traductor = std::make_unique<QTranslator>(QCoreApplication::instance());
    // If loading fails, installing is not tried; on either failure the unique_ptr deletes the
    // translator.
    if (!traductor->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traductor.get()))
        return false;
    traductor.release(); // the application owns it
    return true;
}

} // namespace velmar
