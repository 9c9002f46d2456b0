/*
 * Closing waits for the focused cell, then for puedeTerminar; either can stop it.
 */
#include "DialogoConCeldas.h"

#include "TomaDelFoco.h"

namespace velmar {

void DialogoConCeldas::done(int resultado) {
    if (!tomarLoEnfocado(*this) || !puedeTerminar()) return;
    QDialog::done(resultado);
}

} // namespace velmar
