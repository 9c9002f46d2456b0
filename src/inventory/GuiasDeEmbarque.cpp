/*
 * Prints a shipping waybill, as a sea bill of lading or an air waybill, into an RTF file. The
 * writing method fetches the waybill's summary rows, works out the file path, turns the rows into
 * an in-memory table, joins that table to the chosen page layout in a report, then paginates and
 * saves it. Layouts and data meet only through column names, so a name used in a layout must also
 * exist in the column list. The two layouts are fixed drawings with hand-placed coordinates, and
 * both share one helper for their captioned boxes.
 */
#include "GuiasDeEmbarque.h"

#include "ConstructorDiseno.h"
#include "Correo.h"
#include "Informe.h"
#include "Rtf.h"

#include <QDir>
#include <QFileInfo>
#include <string_view>

namespace velmar {

namespace {

QString tx(const char *t) { return QString::fromUtf8(t); }

// The order here is the order in which filas() supplies its values: they are matched by position,
// so a column added, removed or moved must change in both places. The layouts refer to these same
// spellings as text, which the compiler can't check.
const char *const columnasDeGuia[] = {"SucursalNombre",
                                      "SucursalDireccion",
                                      "GuiaMadre",
                                      "Guia",
                                      "RecibeNombre",
                                      "RecibeDireccion",
                                      "SucursalDestinoNombre",
                                      "SucursalDestinoDireccion",
                                      "PuertoOrigen",
                                      "PuertoDestino",
                                      "Logo",
                                      "CantPaquetes",
                                      "Kilogramos",
                                      "Libras",
                                      "P3",
                                      "CollectInUsd",
                                      "Hoy"};

// A numbered box of the form with its caption, and what it holds: a field, else a fixed text.
struct Casilla {
    // Printed small along the top edge of the box.
    const char *titulo;
    // Position and size in millimetres, measured from inside the page margins.
    double x, y, ancho, alto;
    // Column whose value goes on the first line; null for none. It shares its place with the fixed
    // text, so a box sets at most one of the two or they would print over each other.
    const char *campo;
    const char *fijo;
    // Column for a second line under the first, such as an address below a name; null for none.
    const char *campo2;
};

// Draws each box with its caption, then whichever contents are not null; a box with all three null
// is left blank under its caption. Style calls such as puntos() follow the element they apply to,
// so each has to stay chained to its own.
void casillas(ConstructorDiseno &c, std::initializer_list<Casilla> lista) {
    for (const Casilla &k : lista) {
        c.caja({k.x, k.y, k.ancho, k.alto}).etiqueta(tx(k.titulo), {k.x + 1, k.y + 0.5, k.ancho - 2, 4}).puntos(6);
        // The value starts 5 below the top edge and is 5 high, so a box 12 high has room for the
        // caption and one line, ending at 10.
        const Marco valor{k.x + 2, k.y + 5, k.ancho - 4, 5};
        if (k.campo) c.campo(tx(k.campo), valor).puntos(9);
        if (k.fijo) c.etiqueta(tx(k.fijo), valor).puntos(9);
        // The second line runs from 10 to 15 below the top edge, so a box that uses it must be at
        // least 15 high; those in the two layouts are 24 or 26.
        if (k.campo2) c.campo(tx(k.campo2), {k.x + 2, k.y + 10, k.ancho - 4, 5}).puntos(8);
    }
}

// Builds the bill of lading from top to bottom: heading, numbered boxes down to 122, goods table
// from 124 to 174, charges from 176 to 212, then the legal text and signatures. The blocks are
// placed by absolute coordinates, so making one taller means moving those below it.
Diseno conocimiento() {
    ConstructorDiseno c(QStringLiteral("BL"));
    // Letter paper. The margins leave 215.9 - 2 × 6.35 = 203.2 across, the width the tables add up
    // to, and 266.7 down, so a detail band of 266 takes a whole page for each data row.
    c.papel(215.9, 279.4).margenes(6.35).detalle(266);
    c.etiqueta(tx("INTERNATONAL"), {0, 0, 100, 6}).negrita().puntos(12);
    c.etiqueta(tx("BILL OF LADING"), {0, 6, 100, 6}).negrita().puntos(12);
    c.etiqueta(tx("ORIGINAL"), {150, 0, 53, 6}).negrita().derecha();
    casillas(c,
             {
                 {"(2) SHIPPER/EXPORTER (COMPLETE NAME AND ADDRESS)", 0, 14, 110, 24, "SucursalNombre", nullptr,
                  "SucursalDireccion"},
                 {"(5) BOOKING NO.", 110, 14, 46, 12, "GuiaMadre", nullptr, nullptr},
                 {"(5A) BILL OF LADING NO.", 156, 14, 47, 12, "Guia", nullptr, nullptr},
                 {"(6) EXPORT REFERENCES", 110, 26, 93, 12, nullptr, nullptr, nullptr},
                 {"(3) CONSIGNEE (NOT NEGOTIABLE UNLESS CONSIGNED TO ORDER", 0, 38, 110, 24, "RecibeNombre", nullptr,
                  "RecibeDireccion"},
                 {"(7) FOWARDING AGENNT, F.M.C. NO.", 110, 38, 93, 24, "SucursalDestinoNombre", nullptr,
                  "SucursalDestinoDireccion"},
                 {"(4) NOTIFY PARTY (COMPLETE NAME AND ADDRESS)", 0, 62, 110, 24, nullptr, nullptr, nullptr},
                 {"(8) POINT (STATE) OF ORIGIN OR FTZ NUMBER", 110, 62, 93, 12, nullptr, nullptr, nullptr},
                 {"(8A) COUNTRY OF ULTIMATE DESTINATION", 110, 74, 93, 12, nullptr, "DOMINICAN REPUBLIC", nullptr},
                 {"(12) PRE-CARRIAGE BY", 0, 86, 55, 12, nullptr, nullptr, nullptr},
                 {"(13) PLACE OF RECEIPT BY PRE-CARRIER", 55, 86, 55, 12, nullptr, nullptr, nullptr},
                 {"(9) ALSO NOTIFY. ROUTING & INSTRUCTIONS", 110, 86, 93, 24, nullptr, "CONSOLIDATE SHIPMENT", nullptr},
                 {"(14) EXPORTING CARRIER", 0, 98, 55, 12, nullptr, nullptr, nullptr},
                 {"(15) PORT OF LOADING", 55, 98, 55, 12, "PuertoOrigen", nullptr, nullptr},
                 {"(16) PORT OF DISCHARGE", 0, 110, 55, 12, "PuertoDestino", nullptr, nullptr},
                 {"(17) PLACE OF DELIVERY BY ON CARRIER", 55, 110, 55, 12, nullptr, "N/A", nullptr},
                 {"(10) LOADING PIER/TERMINAL", 110, 110, 46, 12, nullptr, nullptr, nullptr},
                 {"(11) TYPE OF MOVE", 156, 110, 47, 12, nullptr, nullptr, nullptr},
             });
    // The particulars furnished by the shipper.
    const double y = 124;
    c.caja({0, y, 203.2, 50});
    const struct {
        const char *titulo;
        double x, ancho;
    } particulares[] = {{"MKS. & NOS./CONT. NOS.", 0, 40},
                        {"NO. OF PKGS", 40, 25},
                        {"DESCRIPTION OF PACKAGES AND GOODS", 65, 70},
                        {"GROSS WEIGTH", 135, 38},
                        {"MEASUREMENT", 173, 30.2}};
    // Heading cells of the goods table; their widths add up to the 203.2 of the surrounding box
    // (40 + 25 + 70 + 38 + 30.2).
    for (const auto &p : particulares)
        c.caja({p.x, y, p.ancho, 6}).etiqueta(tx(p.titulo), {p.x + 1, y + 1, p.ancho - 2, 4}).puntos(6).centro();
    c.campo(tx("CantPaquetes"), {42, y + 8, 21, 5}).centro();
    // The number is right-aligned up to 161 and its unit starts at 162, so the two stay side by
    // side whatever the number's length.
    c.campo(tx("Kilogramos"), {137, y + 8, 24, 5}).derecha().etiqueta(tx("KG"), {162, y + 8, 10, 5});
    c.campo(tx("Libras"), {137, y + 14, 24, 5}).derecha().etiqueta(tx("LBS"), {162, y + 14, 10, 5});
    c.campo(tx("P3"), {175, y + 8, 18, 5}).derecha().etiqueta(tx("CFT"), {194, y + 8, 9, 5});
    c.etiqueta(tx("*** FREIGHT COLLECT ***"), {65, y + 30, 70, 6}).negrita().centro();
    // The charges.
    const double t = 176;
    // These positions serve twice: for the headings, and for the empty cells of each charge row
    // below, which keeps the grid aligned.
    const struct {
        const char *titulo;
        double x, ancho;
    } cargos[] = {{"FREIGHT & CHARGES", 0, 50},
                  {"RATED AS", 50, 25},
                  {"PER", 75, 18},
                  {"RATE", 93, 20},
                  {"PREPAID IN USD", 113, 30},
                  {"COLLECT IN USD", 143, 30},
                  {"LOCAL CURRENCY", 173, 30.2}};
    for (const auto &k : cargos)
        c.caja({k.x, t, k.ancho, 6}).etiqueta(tx(k.titulo), {k.x + 1, t + 1, k.ancho - 2, 4}).puntos(6).centro();
    // Each charge a row of the same cells: the concept first, its amount under "COLLECT IN USD".
    // Nothing gives the total beside "TOTAL >": its cell stays empty.
    const struct {
        // The fixed text is read only when the row does not take its amount from the data.
        const char *concepto, *fijo;
        bool campo;
    } filas[] = {{"SEA FREIGHT COLLECT", nullptr, true},
                 {"FORWARDIN", "50.00", false},
                 {"BL", "50.00", false},
                 {"LEGALIZATION", "0.00", false},
                 {"TOTAL >", "USD", false}};
    // The first row sits right under the 6-high headings, at 182; five rows of 6 end at 212, short
    // of the legal text at 220.
    double f = t + 6;
    for (const auto &k : filas) {
        for (const auto &celda : cargos)
            c.caja({celda.x, f, celda.ancho, 6});
        c.etiqueta(tx(k.concepto), {2, f + 0.5, 46, 5});
        // Comparing through string_view compares the characters; two plain char pointers would
        // compare addresses. The call has to come straight after the concept's label, before the
        // amount is added, so that the label is what turns bold.
        if (k.concepto == std::string_view("TOTAL >")) c.negrita();
        // Either way the text goes inside the collect column, which spans 143 to 173, with a
        // margin of 2 on each side.
        if (k.campo)
            c.campo(tx("CollectInUsd"), {145, f + 0.5, 26, 5}).formato(tx("#,0.00;-#,0.00")).derecha();
        else
            c.etiqueta(tx(k.fijo), {145, f + 0.5, 26, 5}).derecha();
        f += 6;
    }
    c.etiqueta(tx("RECEIVED BY THE CARRIER THE GOODS AS SPECIFIED ABOVE IN APPARENT GOOD ORDER AND CONDITION UNLESS "
                  "OTHERWISE STATED, TO BE TRANSPORTED TO SUCH PLACE AS AGREED, AUTHORIZED OR PERMITTED HEREIN AND "
                  "SUBJECT TO ALL THE TERMS AND CONDITIONS APPEARING ON THE FACE AND BACK OF THIS BILL OF LADING."),
               {0, 220, 120, 16})
        .puntos(6);
    c.etiqueta(tx("SHIPPER LOAD, WICHT, COUNT AND SEAL. THE CARRIER IS NOT RESPONSIBLE FOR THE CONTENTS."),
               {0, 238, 120, 8})
        .puntos(6);
    c.linea({0, 256, 100, 0}).etiqueta(tx("SIGNATURE OF SHIPPER OR AGENT"), {0, 257, 100, 4}).puntos(6);
    c.campo(tx("Guia"), {125, 240, 78, 5}).negrita().derecha();
    c.campo(tx("Hoy"), {125, 250, 78, 5}).formato(tx("mmmm d, yyyy")).derecha();
    c.linea({125, 256, 78, 0}).etiqueta(tx("MO.     DAY     YEAR"), {125, 257, 78, 4}).puntos(6).derecha();
    return c.construir();
}

// Builds the air waybill on the same paper and band as the bill of lading. The left column is 105
// wide and the right one 98.2, together the full 203.2; the accounting box is 40 high to match the
// two boxes beside it (26 + 14).
Diseno guiaAerea() {
    ConstructorDiseno c(QStringLiteral("AWB"));
    c.papel(215.9, 279.4).margenes(6.35).detalle(266);
    c.imagenDeCampo(tx("Logo"), {0, 0, 30, 18});
    c.etiqueta(tx("Air Waybill"), {110, 0, 93, 7}).negrita().puntos(14).derecha();
    c.etiqueta(tx("Not Negotiable"), {110, 7, 93, 5}).derecha();
    c.campo(tx("Guia"), {110, 12, 93, 6}).negrita().derecha();
    casillas(c,
             {
                 {"Shipper's Name and Address", 0, 20, 105, 26, "SucursalNombre", nullptr, "SucursalDireccion"},
                 {"Consignee's Name and Address", 0, 46, 105, 26, "RecibeNombre", nullptr, "RecibeDireccion"},
                 {"Issuring Carrier's Agent Name and City", 0, 72, 105, 26, "RecibeNombre", nullptr, "RecibeDireccion"},
                 {"Airport of Departure (Addr. of First Carrier) and Requested Routing", 0, 98, 105, 14, "PuertoOrigen",
                  nullptr, nullptr},
                 {"To", 0, 112, 30, 12, "PuertoDestino", nullptr, nullptr},
                 {"Airport of Destination", 30, 112, 75, 12, "PuertoDestino", nullptr, nullptr},
                 {"Accounting Information", 105, 72, 98.2, 40, nullptr, nullptr, nullptr},
                 {"Currency", 105, 112, 30, 12, nullptr, "USD", nullptr},
                 {"Declared Value for Carriage", 135, 112, 34, 12, nullptr, "NVD", nullptr},
                 {"Declared Value for Customs", 169, 112, 34.2, 12, nullptr, "NCV", nullptr},
                 {"Handing Information", 0, 124, 203.2, 14, nullptr,
                  "HOLD THE SHIPMENT AT DESTINATION UNTIL FURTHER NOTICE", nullptr},
                 {"Prepaid", 0, 200, 50, 12, nullptr, nullptr, nullptr},
                 {"Collect", 50, 200, 50, 12, nullptr, nullptr, nullptr},
                 {"Total Other Charges", 100, 200, 103.2, 12, nullptr, nullptr, nullptr},
             });
    // Fills the gap the numbered list leaves between the handling box, which ends at 138, and the
    // charges row, which starts at 200.
    c.caja({0, 138, 203.2, 62});
    const struct {
        const char *titulo, *campo;
        double x, ancho;
    } piezas[] = {{"No. of Pieces", "CantPaquetes", 0, 30},
                  {"Gross Weight (kg)", "Kilogramos", 30, 40},
                  {"Gross Weight (lb)", "Libras", 70, 40},
                  {"Measurement (cft)", "P3", 110, 40},
                  {"Nature and Quantity of Goods", nullptr, 150, 53.2}};
    for (const auto &p : piezas) {
        c.caja({p.x, 138, p.ancho, 6}).etiqueta(tx(p.titulo), {p.x + 1, 139, p.ancho - 2, 4}).puntos(6).centro();
        // The goods description has no column behind it, so only its heading is drawn.
        if (p.campo) c.campo(tx(p.campo), {p.x + 2, 146, p.ancho - 4, 5}).centro();
    }
    c.etiqueta(tx("It is agreed that the goods described herein are accepted in apparent good order and condition "
                  "(except as noted) for carriage SUBJECT TO THE CONDITIONS OF CONTRACT ON THE REVERSE HEREOF. Shipper "
                  "certifies that the particulars on the face hereof are correct."),
               {0, 214, 203.2, 12})
        .puntos(6);
    c.etiqueta(tx("Executed ori (date)"), {0, 240, 40, 5})
        .campo(tx("Hoy"), {40, 240, 50, 5})
        .formato(tx("mmmm d, yyyy"));
    c.etiqueta(tx("at (place)"), {95, 240, 25, 5}).campo(tx("PuertoOrigen"), {120, 240, 83, 5});
    c.linea({0, 250, 203.2, 0}).etiqueta(tx("Signature of Issuing Carrier or its Agent"), {0, 251, 203.2, 4}).puntos(6);
    return c.construir();
}

} // namespace

// Anything other than BL gets the air waybill, so a new type needs its own branch here and in
// archivo(), which chooses the prefix in the same way.
Diseno GuiasDeEmbarque::diseno(TipoDeGuia tipo) { return tipo == TipoDeGuia::BL ? conocimiento() : guiaAerea(); }

// Makes one table row per summary row, and so one printed page each; an empty summary gives a
// table with columns and no rows. The date is repeated in every row because the layouts read it as
// an ordinary column.
FilasEnMemoria GuiasDeEmbarque::filas(const std::vector<ResumenDeGuia> &resumen, const QDate &hoy) {
    QStringList campos;
    for (const char *c : columnasDeGuia)
        campos << QLatin1String(c);
    FilasEnMemoria f(campos);
    // Values go in the order of columnasDeGuia. Weights and volume are passed as ready text and
    // print as they are, while the collect amount stays a typed value because the bill of lading
    // applies a number format to it.
    for (const ResumenDeGuia &r : resumen)
        f.agregar({r.SucursalNombre, r.SucursalDireccion, r.GuiaMadre, r.Guia, r.RecibeNombre, r.RecibeDireccion,
                   r.SucursalDestinoNombre, r.SucursalDestinoDireccion, r.PuertoOrigen, r.PuertoDestino, r.Logo,
                   r.CantPaquetes, r.Kilogramos.texto(), r.Libras.texto(), r.P3.texto(),
                   QVariant::fromValue(r.CollectInUsd), hoy});
    return f;
}

// Gives the path without creating anything. The last four characters of the cleaned name, its
// extension, are swapped for the RTF one: for a sea waybill 123 the result is BL/BL_123.rtf under
// the configured folder.
QString GuiasDeEmbarque::archivo(TipoDeGuia tipo, const QString &guia) const {
    const QString prefijo = tipo == TipoDeGuia::BL ? QStringLiteral("BL") : QStringLiteral("AWB");
    // The PDF name's rules keep the waybill inside the folder; the extension is ours.
    const QString nombre = archivoDeNumero(prefijo + u'_' + guia).chopped(4) + QStringLiteral(".rtf");
    // The separator is added after the name has been cleaned, so each type gets its own subfolder.
    return QDir(carpeta_).filePath(prefijo + u'/' + nombre);
}

// Returns success only once the file is written. A waybill with no summary rows counts as a
// cancellation, and a folder or write failure comes back as the result for the caller to show.
ResultadoSalida GuiasDeEmbarque::escribir(TipoDeGuia tipo, const QString &guia, const QDate &hoy,
                                          const std::function<bool(const QUrl &)> &abrir) {
    const auto resumen = RastreoDePaquetes(cx_, sesion_).resumen(guia);
    // Checked before touching the disk, so an unknown waybill leaves no folder or file behind.
    if (resumen.empty()) return ResultadoSalida::cancelacion();
    const QString ruta = archivo(tipo, guia);
    // mkpath() creates missing parents too and succeeds when the folder is already there, so
    // repeated prints pass.
    if (!QDir().mkpath(QFileInfo(ruta).absolutePath()))
        return ResultadoSalida::fallo(
            QStringLiteral("No se puede crear la carpeta %1.").arg(QFileInfo(ruta).absolutePath()));
    // Declared before the report, so the rows outlive it and are still there while the pages are
    // built and written.
    FilasEnMemoria datos = filas(resumen, hoy);
    Informe informe(diseno(tipo));
    informe.fijarPrincipal(datos);
    const auto paginas = informe.paginar();
    // A failed write returns here, so the opener never runs on a file that was not completed.
    if (ResultadoSalida r = escribirRtf(*paginas, ruta); !r) return r;
    // The opener is optional, and calling an empty std::function would throw. Its answer is
    // ignored: the file is already saved, so failing to show it does not turn the result into a
    // failure.
    if (abrir) abrir(QUrl::fromLocalFile(ruta));
    return ResultadoSalida::exito();
}

} // namespace velmar
