/*
 * Supplies a fixed invoice whose printed text can be predicted to the cent. The constructor fills
 * the rows, diseno() describes the page by column and data set names, and paginar() joins both in
 * a report and returns its pages. The names in the design must match the columns of the two data
 * sets below, and the expected totals hold only for the amounts the constructor computes.
 */
#pragma once
// An invoice laid out by the engine from data in memory, as the outputs receive it: letterhead from
// a single-row data set, header on every page, enough lines to run onto page 2, totals in the
// summary and "Página N de M" in the page footer. Line i (1..60) is i units at 125.50 + i with 18%
// tax, so the totals are known: 303,475.00 + 54,625.50 = 358,100.50.
#include "ConstructorDiseno.h"
#include "Informe.h"

#include <QDateTime>
#include <memory>

namespace velmar::pruebas {

struct FacturaDePrueba {
    // Changing this number, or the amounts in the constructor, makes the three expected totals
    // below wrong.
    static constexpr int lineas = 60;
    // Label and amount are separate elements on the page, so the text read back has to have its
    // blanks collapsed before it is searched for this string.
    inline static const QString subtotal = QStringLiteral("SUBTOTAL: 303,475.00");
    inline static const QString impuesto = QStringLiteral("IMPUESTO: 54,625.50");
    inline static const QString total = QStringLiteral("TOTAL: 358,100.50");

    // Modifiers such as negrita(), derecha(), formato() and de() act on the element added just
    // before them, so their place in the chain matters. Positions are in millimetres within the
    // band. Sixty detail lines of 5 mm need 300 mm, more than the height of a letter page.
    static Diseno diseno() {
        const QString dinero = QStringLiteral("#,0.00;-#,0.00");
        return ConstructorDiseno("Factura")
            .margenes(6.35)
            .encabezado(40)
            .campo("CompaniaNombre", {0, 0, 120, 6})
            .de("Sucursal")
            .fuente("Arial", 12)
            .negrita()
            .campo("SucursalDireccion", {0, 7, 120, 5})
            .de("Sucursal")
            .campo("RNC", {0, 12, 120, 5})
            .de("Sucursal")
            .etiqueta("FACTURA", {140, 0, 60, 7})
            .fuente("Arial", 14)
            .negrita()
            .derecha()
            .campo("Numero", {140, 8, 60, 5})
            .derecha()
            .campo("Fecha", {140, 13, 60, 5})
            .formato("dd/mm/yyyy")
            .derecha()
            .etiqueta("CODIGO", {0, 33, 25, 5})
            .negrita()
            .etiqueta("DESCRIPCION", {26, 33, 80, 5})
            .negrita()
            .etiqueta("CANTIDAD", {107, 33, 25, 5})
            .negrita()
            .derecha()
            .etiqueta("PRECIO", {133, 33, 30, 5})
            .negrita()
            .derecha()
            .etiqueta("TOTAL", {164, 33, 36, 5})
            .negrita()
            .derecha()
            .linea({0, 39, 200, 0})
            .detalle(5)
            .campo("IdProducto", {0, 0, 25, 5})
            .campo("ProductoNombre", {26, 0, 80, 5})
            .campo("Cantidad", {107, 0, 25, 5})
            .formato("#,0.00")
            .derecha()
            .campo("Valor", {133, 0, 30, 5})
            .formato(dinero)
            .derecha()
            .campo("Importe", {164, 0, 36, 5})
            .formato(dinero)
            .derecha()
            .resumen(20)
            .etiqueta("SUBTOTAL:", {130, 2, 30, 5})
            .suma("Importe", {164, 2, 36, 5})
            .formato(dinero)
            .derecha()
            .etiqueta("IMPUESTO:", {130, 8, 30, 5})
            .suma("Impuesto", {164, 8, 36, 5})
            .formato(dinero)
            .derecha()
            .etiqueta("TOTAL:", {130, 14, 30, 5})
            .negrita()
            .suma("Total", {164, 14, 36, 5})
            .formato(dinero)
            .negrita()
            .derecha()
            .pie(8)
            .sistema(ValorSistema::PaginaDeTotal, {140, 2, 60, 5})
            .derecha()
            .construir();
    }

    FilasEnMemoria sucursal{
        {"CompaniaNombre", "SucursalDireccion", "RNC"},
        {{"Comercial Velmar, S.R.L.", "Av. 27 de Febrero 1020, Santo Domingo", "RNC: 1-01-12345-6"}}};
    // The order of these columns is the order in which the constructor passes the values of each
    // row.
    FilasEnMemoria filas{
        {"Numero", "Fecha", "IdProducto", "ProductoNombre", "Cantidad", "Valor", "Importe", "Impuesto", "Total"}};

    FacturaDePrueba() {
        // Amounts in cents, written as decimal text as the database returns them.
        const auto texto = [](qint64 centavos) {
            // Pads the cents to two digits, so 12605 gives "126.05" and not "126.5". Meant for
            // amounts of zero or more: the remainder of a negative one would carry its own sign.
            return QStringLiteral("%1.%2").arg(centavos / 100).arg(centavos % 100, 2, 10, QLatin1Char('0'));
        };
        for (qint64 i = 1; i <= lineas; ++i) {
            const qint64 valor = 12550 + i * 100, importe = i * valor, impuesto = importe * 18 / 100;
            filas.agregar({QStringLiteral("A-000125"), QDate(2026, 3, 5),
                           QStringLiteral("P%1").arg(i, 5, 10, QLatin1Char('0')),
                           QStringLiteral("Producto de prueba número %1").arg(i), i, texto(valor), texto(importe),
                           texto(impuesto), texto(importe + impuesto)});
        }
    }

    // Data and title are set before paginating. The title is also what the print tests use to find
    // their job, so callers pass a unique one.
    std::unique_ptr<DocumentoPaginado> paginar(const QString &titulo) {
        Informe informe(diseno());
        informe.fijarPrincipal(filas);
        informe.agregarDatos(QStringLiteral("Sucursal"), sucursal);
        informe.fijarTitulo(titulo);
        return informe.paginar();
    }
};

} // namespace velmar::pruebas
