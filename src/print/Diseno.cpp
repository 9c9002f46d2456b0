/*
 * Gathers pointers to a layout's bands, good only while the layout lives and its groups stay
 * unchanged.
 */
#include "Diseno.h"

namespace velmar {

std::vector<const Banda *> Diseno::bandas() const {
    std::vector<const Banda *> r{&titulo, &encabezado};
    for (const Grupo &g : grupos)
        r.push_back(&g.encabezado);
    r.push_back(&detalle);
    // Footers mirror the headers, innermost first: A, B, detail, B, A.
    for (auto g = grupos.rbegin(); g != grupos.rend(); ++g)
        r.push_back(&g->pie);
    r.push_back(&resumen);
    r.push_back(&pie);
    return r;
}

} // namespace velmar
