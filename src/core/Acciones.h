#pragma once
// The main window's actions: one per window the user can open, plus the report catalogue by module.
#include <vector>

namespace velmar {

struct DefinicionAccion {
    const char *nombre; // the action's object name
    const char *titulo; // caption
    int id;             // window id; 701 to 705 open the report catalogue on a module
};

const std::vector<DefinicionAccion> &accionesPrincipales();

} // namespace velmar
