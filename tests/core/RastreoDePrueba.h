#pragma once
// A package tracking window of its own behind the main window's action, recording the waybills a
// document hands it.
#include "EntregasEntreVentanas.h"
#include "RegistroVentanas.h"

#include <QStringList>
#include <QWidget>

namespace velmar::pruebas {

class RastreoDePrueba : public QWidget, public RastreoDeGuia {
public:
    using QWidget::QWidget;
    void MostrarGuia(const QString &guia) override { guias << guia; }
    static inline QStringList guias;

    // Registered under the tracking window's id, with no waybill received yet.
    static void registrar(RegistroVentanas &registro) {
        guias.clear();
        registro.registrar({607, QStringLiteral("TfmConsPaquetes"), QStringLiteral("Rastreo de paquetes"),
                            Apertura::Hija, [](QWidget *duenio) { return new RastreoDePrueba(duenio); }});
    }
};

} // namespace velmar::pruebas
