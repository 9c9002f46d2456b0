#pragma once
// A modal dialog of the main window on a fresh database of each backend: the test drives it as a
// person once it is shown and active, and its result is what the dialog's own entry returns.
#include "ComoPersona.h"
#include "ConDataModule.h"
#include "MensajesDePrueba.h"
#include "RegistroVentanas.h"
#include "TfmMain.h"

#include <functional>
#include <memory>

namespace velmar::pruebas {

class DialogoEnPrincipal : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        tdm.Sesion.IdRol = 1;
        principal = std::make_unique<TfmMain>(registro);
        principal->show();
        ASSERT_TRUE(activar(*principal));
    }
    void TearDown() override {
        principal.reset();
        ConDataModule::TearDown();
    }
    // The next dialog shown modally runs `persona` instead of waiting for the user.
    void alMostrar(std::function<void(QDialog &)> persona) {
        mensajes.alEjecutar = [persona = std::move(persona)](QDialog &d) {
            d.show();
            if (!activar(d)) {
                ADD_FAILURE() << "the dialog never became active";
                return int(QDialog::Rejected);
            }
            persona(d);
            const int r = d.result();
            d.hide();
            return r;
        };
    }

    RegistroVentanas registro;
    std::unique_ptr<TfmMain> principal;
    MensajesDePrueba mensajes;
};

} // namespace velmar::pruebas
