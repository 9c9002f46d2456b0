#include "TfmVendedor.h"

#include "TDM.h"

#include <QLineEdit>

namespace velmar {

namespace {
DescriptorCatalogo descriptorVendedor() {
    using T = Campo::Tipo;
    using E = CampoCatalogo::Editor;
    // Always by name, whatever the listing setting says.
    DescriptorCatalogo d = descriptorContacto("TfmVendedor", "Vendedor", 202, 3, 2, perfilVendedor, true);
    d.campos = {campoDe("IdCompania", T::Entero, E::Ninguno, 0, "", true),
                campoDe("IdVendedor", T::Texto, E::Texto, 10, "Código:", true),
                campoDe("VendedorNombre", T::Texto, E::Texto, 50, "Nombre:"),
                campoDe("Identificacion", T::Texto, E::Texto, 25, "Cédula:"),
                campoDe("Comision", T::Dinero, E::Texto, 0, "Comisión:"),
                campoDe("Activo", T::Booleano, E::Casilla, 0, "Activo"),
                campoDe("Replicar", T::Booleano, E::Ninguno, 0, ""),
                campoDe("Publicar", T::Booleano, E::Ninguno, 0, "")};
    const std::vector<CampoCatalogo> ubicacion = camposDeUbicacion(false);
    d.campos.insert(d.campos.begin() + 4, ubicacion.begin(), ubicacion.end());
    d.listas = listasGeografia();
    return d;
}
} // namespace

TfmVendedor::TfmVendedor(TDM &tdm, QWidget *padre)
    : TfmContacto(tdm, descriptorVendedor(), perfilVendedor, Anuncio::SinDevolver, padre) {
    // A salesperson's code may be retyped while it is typed at all; automatic codes lock it for good.
    fijarTag(dxCodigo(), 0);
    codigoSiempreBloqueado = true;
    if (reglas_.codigoAutomatico()) dxCodigo()->setEnabled(false);
}

} // namespace velmar
