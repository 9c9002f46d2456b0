#pragma once
// A document window as the later ones are: its header in the base's control, its own cancel that
// asks "Cancelar este documento?" when the document has lines.
#include "ConjuntoDatos.h"
#include "Mensajes.h"
#include "TfmDatosTrn.h"

#include <QStringList>

namespace velmar::pruebas {

class Documento : public TfmDatosTrn {
public:
    explicit Documento(TDM &tdm, QWidget *padre = nullptr) : TfmDatosTrn(tdm, padre) {
        control.setCabecera(&cabecera);
        cabecera.alNuevoRegistro = [this] { ++nuevos; };
    }
    bool sbCancelarClick() override {
        if (control.EnProceso()) return false;
        if (!lineas.isEmpty() && !Mensajes::confirmar(QStringLiteral("Cancelar este documento?"))) return false;
        lineas.clear();
        cabecera.cancelar();
        if (!control.cerrando()) cabecera.agregar();
        return TfmDatosTrn::sbCancelarClick();
    }
    void sbGrabaryNuevoClick() override {
        if (control.EnProceso()) return;
        ++grabados;
        TfmDatosTrn::sbGrabaryNuevoClick();
    }
    void sbModificarClick() override {
        ++modificados;
        TfmDatosTrn::sbModificarClick();
    }
    void dxDescuentoClick() override { ++descuentos; }
    ConjuntoDatos cabecera{nullptr, QStringLiteral("Transacciones"), {Campo(QStringLiteral("Numero"))}};
    QStringList lineas;
    int nuevos = 0, grabados = 0, modificados = 0, descuentos = 0;
};

} // namespace velmar::pruebas
