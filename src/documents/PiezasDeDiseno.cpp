/*
 * Builds the blocks that printed sales documents share: letterhead, page heading, column titles
 * and rows, totals, signatures and page foot. Everything is drawn through the ConstructorDiseno
 * passed in, and the order of calls is part of the layout: a band is opened before its elements
 * are added, and a style such as bold or right alignment follows the element it is meant for.
 * Frames are given as x, y, width and height, and cabeceraCarta sets the page that the 203-wide
 * blocks are measured for.
 */
#include "PiezasDeDiseno.h"

#include <utility>

namespace velmar::piezasDeDiseno {

namespace {
// Read as UTF-8 so that the accents in the captions survive; field names are plain ASCII and can
// also go through QLatin1String.
QString n(const char *t) { return QString::fromUtf8(t); }
} // namespace

// Opens no band of its own, so the caller does that first. The five lines take 5 each and end at
// 25, which is the least height the band needs.
void membrete(ConstructorDiseno &c, double puntos) {
    const QString sucursal = n("Sucursal");
    c.imagenDeCampo(n("Logo"), {0, 0, 30, 20}).de(sucursal);
    double y = 0;
    for (const char *campo : {"SucursalNombre", "Direccion", "Telefono1Fax", "SectorCiudad", "EmailSitioWeb"}) {
        c.campo(QLatin1String(campo), {32, y, 110, 5}).de(sucursal);
        // Only the first line, the branch name, is bold and takes the given size.
        if (y == 0) c.negrita().puntos(puntos);
        y += 5;
    }
}

void cabeceraCarta(ConstructorDiseno &c, double alto, const QString &titulo, const QString &campoNumero) {
    // Letter paper in millimetres: 215.9 less two margins of 6.35 leaves 203.2, hence the 203 used
    // as the right edge. The frames on the right end there, as in 175 + 28 or 145 + 58.
    c.papel(215.9, 279.4).margenes(6.35).encabezado(alto);
    membrete(c, 11);
    c.etiqueta(titulo, {120, 0, 55, 6}).negrita().nombre(n("lblTitulo"));
    c.campo(campoNumero, {175, 0, 28, 6}).negrita().derecha();
    c.etiqueta(n("R.N.C.:"), {145, 7, 20, 5}).campo(n("RNC"), {165, 7, 38, 5}).de(n("Sucursal")).derecha();
    c.etiqueta(n("Fecha:"), {145, 12, 20, 5}).campo(n("Fecha"), {165, 12, 38, 5}).formato(n("dd/mm/yyyy")).derecha();
    c.campo(n("Status"), {145, 17, 58, 5}).negrita().derecha();
}

double totales(ConstructorDiseno &c, double y) {
    // `suma` marks the amounts added up over the rows; the others print the field as it stands.
    const struct {
        const char *titulo, *campo;
        bool suma;
    } filas[] = {{"SUBTOTAL:", "Importe", true},
                 {"DESCUENTO:", "TotalDescuento", false},
                 {"IMPUESTO:", "Impuesto", true},
                 {"TOTAL:", "TotalGeneral", false}};
    for (const auto &t : filas) {
        c.etiqueta(n(t.titulo), {140, y, 35, 5}).negrita();
        if (t.suma)
            c.suma(QLatin1String(t.campo), {175, y, 28, 5});
        else
            c.campo(QLatin1String(t.campo), {175, y, 28, 5});
        // Applies to whichever element the branch above has just added.
        c.formato(n("#,##0.00")).derecha();
        y += 5;
    }
    // The first free position under the four rows: starting at 2 it returns 22.
    return y;
}

void titulos(ConstructorDiseno &c, std::span<const Columna> columnas, double y) {
    for (const Columna &col : columnas) {
        c.etiqueta(n(col.titulo), {col.x, y, col.ancho, 5}).negrita();
        // Amount titles go to the right, like the figures that fila prints under them.
        if (col.importe) c.derecha();
    }
}

void fila(ConstructorDiseno &c, std::span<const Columna> columnas, const QString &grupo) {
    for (const Columna &col : columnas) {
        if (!col.campo) {
            // A column without a field gets a rule along the bottom of the row instead of a value.
            c.linea({col.x, 4.5, col.ancho, 0});
            continue;
        }
        const Marco m{col.x, 0, col.ancho, 4.5};
        // A sum needs a group to run over; with no group, even a column marked as a sum prints its
        // plain field.
        if (col.suma && !grupo.isEmpty())
            c.suma(QLatin1String(col.campo), m, grupo);
        else
            c.campo(QLatin1String(col.campo), m);
        if (col.importe) c.formato(n("#,##0.00")).derecha();
    }
}

void cuerpo(ConstructorDiseno &c, std::span<const Columna> columnas, bool porCliente) {
    if (porCliente) {
        c.grupo(n("grCliente"), n("ClienteNombre")).encabezadoGrupo(6);
        c.campo(n("IdCliente"), {0, 0, 25, 5}).negrita().campo(n("ClienteNombre"), {26, 0, 120, 5}).negrita();
        // Twice the row height: 4.5 for the columns and 4.5 for the comment under them.
        c.detalle(9);
        fila(c, columnas);
        c.campo(n("ComentarioPorProducto"), {26, 4.5, 150, 4.5}).puntos(7);
        return;
    }
    // The product layout prints one row per product in the group's foot, with the marked columns
    // summed over that group.
    c.grupo(n("grProducto"), n("ProductoNombreYCodigo")).pieGrupo(9);
    fila(c, columnas, n("grProducto"));
    c.campo(n("ComentarioPorProducto"), {26, 4.5, 150, 4.5}).puntos(7);
    // The foot already carries the whole row, so the single lines are hidden and take no height.
    c.detalle(0).ocultarDetalle();
}

void totalesYNotas(ConstructorDiseno &c, double alto, bool conTotales) {
    // The blocks below sit at fixed heights, the last one running from 70 to 78, so `alto` has to
    // be at least 78.
    c.resumen(alto).linea({0, 0, 203, 0});
    c.etiqueta(n("Término:"), {0, 2, 20, 5}).campo(n("IdTermino"), {20, 2, 40, 5});
    c.etiqueta(n("Moneda: "), {0, 7, 20, 5}).campo(n("IdMoneda"), {20, 7, 20, 5});
    c.etiqueta(n("Tasa actual: "), {0, 12, 25, 5}).campo(n("Tasa"), {25, 12, 25, 5}).formato(n("#,##0.00"));
    // Leaving the totals out moves nothing else. When present they end at 22, just above the
    // comment at 24.
    if (conTotales) totales(c, 2);
    c.memo(n("Comentario"), {0, 24, 203, 12});
    firmas(c, 40, "RECIBIDO CONFORME", 203);
    c.etiqueta(n("Observaciones: Este documento no constituye un comprobante de pago. El mismo no es válida si no "
                 "esta debídamente firmado y sellado."),
               {0, 70, 203, 8})
        .puntos(7);
}

void firmas(ConstructorDiseno &c, double y, const char *izquierda, double ancho) {
    // Two equal boxes with a gap of 6: a width of 203 gives 98.5 each, at 0 and at 104.5, the
    // second ending exactly at 203.
    const double caja = ancho / 2 - 3;
    for (const auto &[titulo, x] : {std::pair{izquierda, 0.0}, std::pair{"FIRMA AUTORIZADA", ancho / 2 + 3}}) {
        c.caja({x, y, caja, 26}).etiqueta(n(titulo), {x, y + 1, caja, 5}).negrita().centro();
        // The three rows start 8 below the top of the box and advance by 5.5, so the last ends at
        // 24, inside the height of 26.
        double fila = y + 8;
        for (const char *dato : {"Fecha:", "Hora:", "Nombre:"}) {
            c.etiqueta(n(dato), {x + 2, fila, caja - 4, 5});
            fila += 5.5;
        }
    }
}

void pieDePagina(ConstructorDiseno &c, double ancho) {
    c.pie(6).sistema(ValorSistema::FechaHora, {0, 0, 60, 5}).formato(n("dd/mm/yyyy h:nn AM/PM")).puntos(7);
    // Centred on the page: at a width of 203 it runs from 81.5 to 121.5. Below a width of 160 it
    // would run into the date on its left.
    c.sistema(ValorSistema::Pagina, {ancho / 2 - 20, 0, 40, 5}).centro().puntos(7);
    c.etiqueta(n("Velmar"), {ancho - 40, 0, 40, 5}).derecha().puntos(7);
}

} // namespace velmar::piezasDeDiseno
