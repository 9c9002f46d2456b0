/*
 * Keeps the one set of window links, built on the first call and shared by every caller.
 */
#include "EnlacesDocumentosVenta.h"

namespace velmar {

EnlacesDocumentosVenta &enlacesDocumentosVenta() {
    static EnlacesDocumentosVenta e;
    return e;
}

} // namespace velmar
