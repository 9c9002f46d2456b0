#pragma once
// Modal dialogs answered in the order a test queued its steps.
#include "ComoPersona.h"

#include <deque>

namespace velmar::pruebas {

// The modal dialogs of a test answered in turn by the steps it queued, each shown and active; a
// dialog with no step left fails the test and is rejected.
using PasoDeDialogo = std::function<int(QDialog &)>;
inline std::function<int(QDialog &)> dialogosEnOrden(std::deque<PasoDeDialogo> &pasos) {
    return [&pasos](QDialog &d) {
        if (pasos.empty()) {
            ADD_FAILURE() << "dialogo de mas: " << d.metaObject()->className();
            return int(QDialog::Rejected);
        }
        PasoDeDialogo paso = std::move(pasos.front());
        pasos.pop_front();
        d.show();
        EXPECT_TRUE(activar(d));
        const int r = paso(d);
        d.hide();
        return r;
    };
}

} // namespace velmar::pruebas
