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

bool AplicacionVelmar::notify(QObject *receptor, QEvent *evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); } catch (const std::exception &e) {
        Mensajes::error(QString::fromUtf8(e.what()));
    }
    return false;
}

bool cargarTraduccionQt() {
    auto traductor = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!traductor->load(QStringLiteral("qtbase_es"), QLibraryInfo::path(QLibraryInfo::TranslationsPath)) ||
        !QCoreApplication::installTranslator(traductor.get()))
        return false;
    traductor.release(); // the application owns it
    return true;
}

} // namespace velmar
