#pragma once
// The built-in layouts of the report windows, all alike: Letter with 6.35 mm margins, a page
// header with the branch letterhead (data set "Sucursal"), the title in capitals and the caption
// labels in 8 point italics, then the column headings; a page footer with "Velmar", the print
// date and time and the page of the count. The window gives its columns and groups.
#include "ConstructorDiseno.h"

#include <QStringList>
#include <vector>

namespace velmar {

inline const QString FormatoDinero = QStringLiteral("#,0.00;-#,0.00");
inline const QString FormatoCantidad = QStringLiteral("#,0;-#,0");
// A footer's quantity (a sum or a field of a quantity column): its fraction when it has one ("12.5"),
// else as its lines print it.
inline const QString FormatoCantidadPie = QStringLiteral("#,0.####;-#,0.####");
inline const QString FormatoFechaReporte = QStringLiteral("dd/mm/yyyy");

struct ColumnaReporte {
    QString titulo;
    QString campo;
    double ancho = 20; // mm
    QString formato;   // FormatoDinero: right-aligned, summed where the groups say
    // A text that wraps and grows with the line (an address).
    bool crece = false;
    // Name of the heading's label, for a heading the window writes before each run.
    QString nombreTitulo = {};
};

struct GrupoReporte {
    QString campo;
    // Text at the head of the footer ("TOTAL GENERAL"); empty: none.
    QString leyenda;
    // Fields printed before the sums in the footer (the type, currency and date of the group).
    QStringList camposPie;
    // Fields of money columns summed in the footer; no footer when there is none and no legend.
    QStringList sumas;
    bool paginaNueva = false;
    bool mantenerJunto = false;
    // The group whose start resets the footer's sums (running totals); empty: this one.
    QString reinicio = QString();
    // Fields printed in a header band of the group (its name); empty: no header.
    QStringList camposCabecera = {};
    // Format of a count of the group's rows in its footer ("#,##0"); empty: no count.
    QString cuenta = {};
    // Field of a tick box in the footer, under the column of that field; a field the data lacks
    // leaves the box empty, to be ticked by hand. Empty: no box.
    QString casilla = {};
};

struct DisenoReporte {
    QString nombre;        // "ppRRep"
    QString titulo;        // in capitals
    QStringList etiquetas; // caption labels under the title, by name
    std::vector<ColumnaReporte> columnas;
    std::vector<GrupoReporte> grupos; // outermost first
    bool horizontal = false;
    // Only the group footers print (a summary).
    bool ocultarDetalle = false;
    // A last line with this legend and the count of every row ("Total Cliente = "); empty: none.
    QString resumenCuenta = {};
};

// A builder holding the page header (without column headings) and the footer, for layouts of
// their own shape; the header band is chosen last.
ConstructorDiseno iniciarDisenoDeReporte(const QString &nombre, const QString &titulo, const QStringList &etiquetas,
                                         bool horizontal = false);
// Height of the header that iniciarDisenoDeReporte leaves, where the column headings go.
double altoMembrete(int etiquetas);

Diseno disenoDeReporte(const DisenoReporte &d);

} // namespace velmar
