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

// Looks the number up trimmed, with every "-" removed (the registry's numbers are stored so). The
// registry's texts are wider than the record's: the name is cut to the width of `columnaNombre` of
// `tabla`, the address and the phone to its `Direccion` and `Telefono1`, so the question shows what
// the record will hold.
ConsultaRNC consultarRNC(db::Conexion &cx, const QString &rnc, const QString &tabla, const QString &columnaNombre);

// A registry phone as it is shown and stored.
QString telefonoDelRegistro(const QString &telefono);

// Runs `comprobar` every time the focus leaves `editor`, changed or not: whether the record is
// being edited and the number is filled is the caller's to check.
void comprobarAlSalir(QLineEdit *editor, std::function<void()> comprobar);

} // namespace velmar
