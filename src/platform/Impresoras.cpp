/*
 * Lists the printers Qt reports, unless a replacement source has been set; an empty function
 * restores Qt's list.
 */
#include "Impresoras.h"

#include <QPrinterInfo>

namespace velmar::plataforma {

namespace {
std::function<ListaImpresoras()> &fuente() {
    static std::function<ListaImpresoras()> f;
    return f;
}
} // namespace

ListaImpresoras impresorasInstaladas() {
    if (fuente()) return fuente()();
    ListaImpresoras l;
    l.nombres = QPrinterInfo::availablePrinterNames();
    l.predeterminada = QPrinterInfo::defaultPrinterName();
    // With no system default the first printer stands in, so predeterminada is empty only when
    // there are no printers.
    if (l.predeterminada.isEmpty() && !l.nombres.isEmpty()) l.predeterminada = l.nombres.first();
    return l;
}

void fijarFuenteImpresoras(std::function<ListaImpresoras()> f) { fuente() = std::move(f); }

} // namespace velmar::plataforma
