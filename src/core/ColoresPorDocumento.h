#pragma once
// The colours dialog's data: the style presets of the seven mode colours and the background
// colour rows of the document types (DocumentosColor, shared by every company).
#include "Conexion.h"

#include <QString>
#include <array>
#include <optional>
#include <vector>

namespace velmar {

// The boxes in the order the presets list them.
enum class CajaColor { Buscar, Consultar, Agregar, Editar, Borrar, Dialogos, Pantallas };

struct EstiloColores {
    QString nombre;
    std::array<QString, 7> textos; // by CajaColor, as the boxes show them
};
// "Office 2003" to "Windows 95"; "Actual" is not among them (it changes nothing).
const std::vector<EstiloColores> &estilosDeColores();

struct ColorDeDocumento {
    int IdDocumento = 0;
    QString DocumentoNombre;
    QString Color;
    bool Activo = false;
};

std::vector<ColorDeDocumento> leerColoresDeDocumentos(db::Conexion &cx);
// Writes the values of `fila` that differ from `leida` (the row as read) while the row still holds
// what was read in those columns; false, and nothing written, when another workstation changed one
// of them or deleted the row.
bool grabarColorDeDocumento(db::Conexion &cx, const ColorDeDocumento &leida, const ColorDeDocumento &fila);
std::optional<ColorDeDocumento> leerColorDeDocumento(db::Conexion &cx, int idDocumento);

} // namespace velmar
