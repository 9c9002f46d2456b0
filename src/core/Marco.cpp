#include "Marco.h"

#include <QVariant>

namespace velmar {

namespace {
const char propiedad[] = "velmarMarco";
}

void fijarMarco(QWidget &ventana, MarcoDeVentana marco) { ventana.setProperty(propiedad, int(marco)); }

MarcoDeVentana marcoPedido(const QWidget &ventana) { return MarcoDeVentana(ventana.property(propiedad).toInt()); }

Qt::WindowFlags banderasDeMarco(const QWidget &ventana) {
    switch (marcoPedido(ventana)) {
    case MarcoDeVentana::FijoSinIconos:
        // A title without icons; the fixed-size hint would bring the system menu back, so the
        // frame is held at its size instead.
        return Qt::SubWindow | Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    case MarcoDeVentana::Normal:
        break;
    }
    return {};
}

} // namespace velmar
