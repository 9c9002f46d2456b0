#pragma once
// The customer list of the mass-customer window and the letter printed to each customer.
#include "Conexion.h"
#include "Diseno.h"
#include "TfmDlgEmailAll.h"

namespace velmar {

struct FiltroClientesMasivos {
    QString categoria, subCategoria; // name prefixes, as typed
    bool soloConEmail = false, soloConFax = false;
};

// The company's customers whose category and sub-category names start with the texts typed, by
// category, sub-category and name; every row selected and not yet processed.
QList<ClienteMasivo> leerClientesMasivos(db::Conexion &cx, int idCompania, const FiltroClientesMasivos &filtro);

// The built-in letter: one page per customer of the list.
Diseno disenoCartaClientes();

} // namespace velmar
