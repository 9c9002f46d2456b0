#include "Mensajes.h"

#include <QApplication>
#include <QDialog>

namespace velmar {

namespace {
Mensajes::Manejador *&manejador() {
    static Mensajes::Manejador *m = nullptr;
    return m;
}

QMessageBox::StandardButton mostrarReal(TipoMensaje tipo, const QString &texto, QMessageBox::StandardButtons botones) {
    QMessageBox::Icon icono = QMessageBox::Information;
    if (tipo == TipoMensaje::Advertencia)
        icono = QMessageBox::Warning;
    else if (tipo == TipoMensaje::Confirmacion)
        icono = QMessageBox::Question;
    else if (tipo == TipoMensaje::Error)
        icono = QMessageBox::Critical;
    QMessageBox caja(icono, QApplication::applicationDisplayName(), texto, botones, QApplication::activeWindow());
    return QMessageBox::StandardButton(caja.exec());
}
} // namespace

void Mensajes::fijarManejador(Manejador *m) { manejador() = m; }

QMessageBox::StandardButton Mensajes::preguntar(TipoMensaje tipo, const QString &texto,
                                                QMessageBox::StandardButtons botones) {
    if (manejador()) return manejador()->mostrar(tipo, texto, botones);
    return mostrarReal(tipo, texto, botones);
}

void Mensajes::informacion(const QString &t) { preguntar(TipoMensaje::Informacion, t, QMessageBox::Ok); }
void Mensajes::informacionAbortar(const QString &t) { preguntar(TipoMensaje::Informacion, t, QMessageBox::Abort); }
void Mensajes::advertencia(const QString &t) { preguntar(TipoMensaje::Advertencia, t, QMessageBox::Abort); }
void Mensajes::error(const QString &t) { preguntar(TipoMensaje::Error, t, QMessageBox::Ok); }

bool Mensajes::confirmar(const QString &t) {
    return preguntar(TipoMensaje::Confirmacion, t, QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes;
}

int Mensajes::ejecutar(QDialog &d) {
    if (manejador()) return manejador()->ejecutar(d);
    return d.exec();
}

} // namespace velmar
