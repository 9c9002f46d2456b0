#include "AplicacionVelmar.h"

#include "Conexion.h"
#include "Mensajes.h"

namespace velmar {

AplicacionVelmar::AplicacionVelmar(int &argc, char **argv) : QApplication(argc, argv) {}

bool AplicacionVelmar::notify(QObject *receptor, QEvent *evento) {
    try {
        return QApplication::notify(receptor, evento);
    } catch (const db::ErrorBaseDatos &e) { Mensajes::error(e.mensaje()); } catch (const std::exception &e) {
        Mensajes::error(QString::fromUtf8(e.what()));
    }
    return false;
}

} // namespace velmar
