#pragma once
// The options of a list column (GrillaLineas::setLista) read from the database each time the
// list opens, so an entry added meanwhile is offered.
#include <QString>
#include <functional>
#include <utility>
#include <vector>

namespace velmar {

class TDM;

// `sql` selects the value and the text, `:c` bound to the session's company.
std::function<std::vector<std::pair<QString, QString>>()> opcionesDeConsulta(TDM &tdm, const char *sql);

} // namespace velmar
