#pragma once
// The small catalogues, the geography tree and the payment terms, each one descriptor of the
// catalogue window.
#include "TfmCatalogo.h"

#include <vector>

namespace velmar {

std::vector<DescriptorCatalogo> descriptoresCatalogos();
// The descriptor of a window id; an empty one (id 0) when no catalogue has it.
DescriptorCatalogo descriptorCatalogo(int idVentana);

} // namespace velmar
