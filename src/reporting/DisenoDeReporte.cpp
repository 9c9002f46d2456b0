/*
 * Turns a description of columns and groups into a printable layout through a builder that keeps
 * state: choosing a band decides where the next elements land, and a modifier such as negrita acts
 * on the element just added. iniciarDisenoDeReporte lays out the page footer and the letterhead
 * and leaves the header band open, so that disenoDeReporte can go on with the column headings
 * there. The places worked out for the headings are reused by the group footers and the detail
 * line, which keeps figures under their columns.
 */
#include "DisenoDeReporte.h"

#include <QHash>

namespace velmar {

namespace {
// This leaves 203.2 mm of usable width upright; the constant below gives 266.7 mm, which serves as
// the width when the page is turned.
constexpr double anchoCarta = 215.9 - 2 * 6.35;
constexpr double altoCarta = 279.4 - 2 * 6.35;
} // namespace

// The labels start at 30 mm and take 4 each, so 6 mm remain under the last one for the headings
// and their rule: two labels give 44.
double altoMembrete(int etiquetas) { return 36 + 4 * etiquetas; }

ConstructorDiseno iniciarDisenoDeReporte(const QString &nombre, const QString &titulo, const QStringList &etiquetas,
                                         bool horizontal) {
    const double ancho = horizontal ? altoCarta : anchoCarta;
    ConstructorDiseno c(nombre);
    c.margenes(6.35);
    if (horizontal) c.horizontal();
    const QString S = QStringLiteral("Sucursal");
    c.pie(6)
        .linea({0, 0, ancho, 0})
        .etiqueta(QStringLiteral("Velmar"), {0, 1, 40, 4})
        .puntos(7)
        .sistema(ValorSistema::FechaHora, {ancho / 2 - 30, 1, 60, 4})
        .formato(QStringLiteral("dd/mm/yyyy h:nn AM/PM"))
        .puntos(7)
        .centro()
        .etiqueta(QStringLiteral("Page"), {ancho - 40, 1, 12, 4})
        .puntos(7)
        .derecha()
        .sistema(ValorSistema::Pagina, {ancho - 27, 1, 10, 4})
        .puntos(7)
        .derecha()
        .etiqueta(QStringLiteral("/"), {ancho - 17, 1, 3, 4})
        .puntos(7)
        .centro()
        .sistema(ValorSistema::TotalPaginas, {ancho - 14, 1, 14, 4})
        .puntos(7);
    // This band has to stay the last one chosen here, because the caller goes on adding elements
    // to it.
    c.encabezado(altoMembrete(int(etiquetas.size())))
        .imagenDeCampo(QStringLiteral("Logo"), {0, 0, 30, 18})
        .de(S)
        .campo(QStringLiteral("SucursalNombre"), {32, 0, ancho - 64, 6})
        .de(S)
        .puntos(14)
        .negrita()
        .campo(QStringLiteral("Direccion"), {32, 7, ancho - 64, 4})
        .de(S)
        .campo(QStringLiteral("SectorCiudad"), {32, 11, ancho - 64, 4})
        .de(S)
        .campo(QStringLiteral("Telefono1Fax"), {32, 15, ancho - 64, 4})
        .de(S)
        .campo(QStringLiteral("EmailSitioWeb"), {32, 19, ancho - 64, 4})
        .de(S)
        .etiqueta(titulo, {0, 24, ancho, 6})
        .nombre(QStringLiteral("pplblTitulo"))
        .puntos(11)
        .negrita()
        .centro();
    double y = 30;
    for (const QString &e : etiquetas) {
        c.etiqueta(QString(), {0, y, ancho, 4}).nombre(e).cursiva();
        y += 4;
    }
    return c;
}

Diseno disenoDeReporte(const DisenoReporte &d) {
    ConstructorDiseno c = iniciarDisenoDeReporte(d.nombre, d.titulo, d.etiquetas, d.horizontal);
    // With two labels the headings start at 39 mm and the rule falls at 43.5, just inside the band
    // of 44.
    const double y = altoMembrete(int(d.etiquetas.size())) - 5;
    const double ancho = d.horizontal ? altoCarta : anchoCarta;
    c.linea({0, y + 4.5, ancho, 0});
    // Keyed by the field in lower case, so a group may spell a field differently from its column.
    // One column per field is expected, since a second insertion replaces the first place.
    QHash<QString, Marco> lugar;
    double x = 0;
    for (const ColumnaReporte &col : d.columnas) {
        c.etiqueta(col.titulo, {x, y, col.ancho, 4}).negrita();
        if (!col.formato.isEmpty() && col.formato == FormatoDinero) c.derecha();
        if (!col.nombreTitulo.isEmpty()) c.nombre(col.nombreTitulo);
        lugar.insert(col.campo.toLower(), {x, 0, col.ancho, 4});
        // One millimetre parts the columns: widths of 20 and 30 put the third at 52. Widths are
        // not scaled, so their sum has to fit the page as given.
        x += col.ancho + 1;
    }
    for (const GrupoReporte &g : d.grupos) {
        c.grupo(QStringLiteral("gr") + g.campo, g.campo);
        if (g.paginaNueva) c.paginaNueva();
        if (g.mantenerJunto) c.mantenerJunto();
        if (!g.camposCabecera.isEmpty()) {
            c.encabezadoGrupo(5);
            double hx = 0;
            for (const QString &campo : g.camposCabecera) {
                c.campo(campo, {hx, 0.5, 80, 4}).negrita();
                hx += 81;
            }
        }
        // Fields in camposPie do not open a footer by themselves; it takes a legend, a sum, a
        // count or a box.
        if (g.leyenda.isEmpty() && g.sumas.isEmpty() && g.cuenta.isEmpty() && g.casilla.isEmpty()) continue;
        c.pieGrupo(6).linea({0, 0.5, ancho, 0});
        // Left edge of the next free place in the footer: a legend moves it to 41, and two fields
        // after that to 87.
        double px = 0;
        if (!g.leyenda.isEmpty()) {
            c.etiqueta(g.leyenda, {0, 1, 40, 4}).negrita();
            px = 41;
        }
        // A footer prints a field as the field's column does, but a quantity keeps its fraction:
        // there the footer may be the only figure, and a sum of fractions is no whole number.
        const auto formatoDeColumna = [&d](const QString &campo) {
            for (const ColumnaReporte &col : d.columnas)
                if (col.campo.compare(campo, Qt::CaseInsensitive) == 0)
                    return col.formato == FormatoCantidad ? FormatoCantidadPie : col.formato;
            return QString();
        };
        for (const QString &campo : g.camposPie) {
            c.campo(campo, {px, 1, 22, 4}).negrita();
            if (campo.compare(QStringLiteral("Fecha"), Qt::CaseInsensitive) == 0)
                c.formato(FormatoFechaReporte);
            else if (const QString f = formatoDeColumna(campo); !f.isEmpty())
                c.formato(f);
            px += 23;
        }
        for (const QString &s : g.sumas) {
            // A sum stands under its column; a summed field that has no column falls back to the
            // free place after the footer's fields.
            const Marco m = lugar.value(s.toLower(), {px, 0, 22, 4});
            // The reset group is referred to by the same "gr" name it was created with, so
            // reinicio must hold the field of a group of this layout.
            c.suma(s, {m.x, 1, m.ancho, 4}, QStringLiteral("gr") + (g.reinicio.isEmpty() ? g.campo : g.reinicio))
                .formato(formatoDeColumna(s) == FormatoCantidadPie ? FormatoCantidadPie : FormatoDinero)
                .derecha()
                .negrita();
        }
        if (!g.cuenta.isEmpty())
            c.cuenta({px, 1, 22, 4}, QStringLiteral("gr") + g.campo).formato(g.cuenta).derecha().negrita();
        if (!g.casilla.isEmpty()) c.casilla(g.casilla, {lugar.value(g.casilla.toLower()).x, 1, 4, 4});
    }
    if (!d.resumenCuenta.isEmpty())
        c.resumen(6)
            .linea({0, 0.5, ancho, 0})
            .etiqueta(d.resumenCuenta, {0, 1, 40, 4})
            .negrita()
            .cuenta({41, 1, 22, 4})
            .formato(QStringLiteral("#,##0"))
            .negrita();
    c.detalle(4);
    if (d.ocultarDetalle) c.ocultarDetalle();
    for (const ColumnaReporte &col : d.columnas) {
        // The place was stored with y 0, relative to the detail band, so it serves here unchanged.
        const Marco m = lugar.value(col.campo.toLower());
        if (col.crece)
            c.memo(col.campo, m);
        else
            c.campo(col.campo, m);
        if (!col.formato.isEmpty()) c.formato(col.formato);
        if (col.formato == FormatoDinero || col.formato == FormatoCantidad) c.derecha();
    }
    return c.construir();
}

} // namespace velmar
