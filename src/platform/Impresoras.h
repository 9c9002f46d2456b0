#pragma once
// The workstation's installed printers and its default printer (CUPS through Qt).
#include <QString>
#include <QStringList>
#include <functional>

namespace velmar::plataforma {

struct ListaImpresoras {
    QStringList nombres;
    QString predeterminada;
};

// The current list; tests replace the source with fijarFuenteImpresoras.
ListaImpresoras impresorasInstaladas();
void fijarFuenteImpresoras(std::function<ListaImpresoras()> fuente);

} // namespace velmar::plataforma
