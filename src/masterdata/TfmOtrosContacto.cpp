/*
 * Sets up the catalogue window for other contacts by describing its fields and lists to
 * TfmContacto, which supplies the behaviour, and then adds two pages of its own.
 */
#include "TfmOtrosContacto.h"

#include "TDM.h"

#include <QFormLayout>

namespace velmar {

namespace {
DescriptorCatalogo descriptorOtroContacto(const Sesion &s) {
    DescriptorCatalogo d = descriptorContacto("TfmOtrosContacto", "Otros Contacto", 110, 2, 10, perfilOtroContacto,
                                              s.CargarMaestrosEnListado);
    d.campos = camposComerciales("IdOtroContacto", "OtroContactoNombre", "IdOtroContactoCategoria",
                                 "IdOtroContactoSubCategoria", "IdOtroContactoFDescuento", "IdOtroContactoIDescuento");
    const std::vector<CampoCatalogo> otros = otrosContactos();
    // The extra fields join the commercial ones, so they belong to the same record.
    d.campos.insert(d.campos.end(), otros.begin(), otros.end());
    d.listas = listasComerciales("IdOtroContactoCategoria", "IdOtroContactoSubCategoria", "IdOtroContactoFDescuento",
                                 "IdOtroContactoIDescuento");
    return d;
}
} // namespace

TfmOtrosContacto::TfmOtrosContacto(TDM &tdm, QWidget *padre)
    : TfmContacto(tdm, descriptorOtroContacto(tdm.Sesion), perfilOtroContacto, Anuncio::Siempre, padre) {
    recibeEntrega = true;
    QStringList otros;
    // The page takes its names from the same otrosContactos list that fed the descriptor, so a
    // field added there reaches both the record and the page.
    for (const CampoCatalogo &c : otrosContactos())
        otros << c.campo.nombre;
    pagina(QStringLiteral("Otros Contactos"), otros);
    memo(pagina(QStringLiteral("Comentario"), {}), QStringLiteral("Comentario:"), QStringLiteral("Comentario"));
}

} // namespace velmar
