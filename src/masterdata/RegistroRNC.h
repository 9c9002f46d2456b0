#pragma once
// The taxpayer-number check of customers and suppliers against the tax authority's registry.
#include "Conexion.h"

#include <functional>

class QLineEdit;

namespace velmar {

struct ConsultaRNC {
    enum class Estado { NoValido, NoActivo, Valido };
    Estado estado = Estado::NoValido;
    // Filled for an active number: the trade name (else the legal name), the street with its
    // number and neighbourhood, and the phone ((809)xxx-xxxx when the registry gives 7 digits).
    QString negocio, direccion, telefono;
};

// Looks the number up with every "-" removed.
ConsultaRNC consultarRNC(db::Conexion &cx, const QString &rnc);

// A registry phone as it is shown and stored.
QString telefonoDelRegistro(const QString &telefono);

// Runs `comprobar` when the focus leaves `editor` after the user changed its text, not at every
// pass through the box: the registry is asked, and its answer shown, once per change.
void comprobarAlSalirSiCambia(QLineEdit *editor, std::function<void()> comprobar);

} // namespace velmar
