/*
 * Loads a saved purchase return with its supplier and products and lays it out on a letter page.
 * The select list, some of the joins and the reading of the rows come from `columnasDeImpresion`;
 * `leer` supplies the base tables and the document's key. `columnas` names what a row holds, and
 * `incorporado` binds to some of those names as text, so renaming one means changing both.
 * Connection and session are held by reference and must outlive the object.
 */
#include "ImpresionDeDevolucionDeCompra.h"

#include "ColumnasDeImpresion.h"
#include "ConstructorDiseno.h"
#include "PiezasDeDiseno.h"

#include <QSqlQuery>

namespace velmar {

namespace {

// The supplier is read as the shared "C", the product as "Po".
const char *const consulta =
    "SELECT %1, T.IdTransaccion, D.IdTransaccionDetalle FROM Transacciones T "
    "JOIN TransaccionesDetalle D ON D.IdCompania = T.IdCompania AND D.IdSucursal = T.IdSucursal AND D.IdDocumento "
    "= T.IdDocumento AND D.IdTransaccion = T.IdTransaccion "
    "LEFT JOIN VW_Suplidores C ON C.IdCompania = T.IdCompania AND C.IdSuplidor = T.IdContacto "
    "LEFT JOIN Productos Po ON Po.IdCompania = D.IdCompania AND Po.IdProducto = D.IdProducto %2 "
    "WHERE T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = :IdDocumento AND "
    "T.IdTransaccion = :IdTransaccion ORDER BY D.IdTransaccionDetalle";

} // namespace

// Built once, on the first call, and returned by reference, which stays valid for later calls. The
// shared branch names come first and the shared customer names sit between the document's own two
// blocks.
const QStringList &ImpresionDeDevolucionDeCompra::columnas() {
    static const QStringList c = columnasDeImpresion::sucursal() +
                                 QStringList{"IdCompania",
                                             "IdSucursal",
                                             "IdDocumento",
                                             "IdMoneda",
                                             "Tasa",
                                             "TasaL",
                                             "IdTransaccion",
                                             "Numero",
                                             "Fecha",
                                             "IdContacto",
                                             "TotalDescuento",
                                             "TotalImpuesto",
                                             "ContactoNombre",
                                             "TotalGeneral",
                                             "Referencia",
                                             "IdTermino",
                                             "VendedorNombre",
                                             "Comentario",
                                             "IdTransaccionDetalle",
                                             "IdProducto",
                                             "ProductoNombre",
                                             "Cantidad",
                                             "IdProductoUnidad",
                                             "PctDescuento",
                                             "Descuento",
                                             "ConImpuesto",
                                             "Total",
                                             "ComentarioPorProducto",
                                             "UPCCode",
                                             "ContactoNombre1",
                                             "ContactoNombre2",
                                             "ContactoNombre3"} +
                                 columnasDeImpresion::cliente() +
                                 QStringList{"DatosBox",
                                             "DireccionComercial",
                                             "ContactoComercial",
                                             "ContactoDireccionComercial",
                                             "Status",
                                             "EProductoNombre",
                                             "EConImpuesto",
                                             "ProductoNombre_ConImpuesto",
                                             "AConImpuesto",
                                             "Valor",
                                             "Impuesto",
                                             "Importe"};
    return c;
}

// The company and branch are taken from the session at the time of the call. The kind bound to the
// query is the argument, which hides the class constant of the same name, so the caller has to
// pass 22. The supplier and the product are LEFT JOINs: if one has been deleted, that join still
// keeps the line.
std::unique_ptr<FilasEnMemoria> ImpresionDeDevolucionDeCompra::leer(int IdDocumento, int IdTransaccion) {
    auto filas = std::make_unique<FilasEnMemoria>(columnas());
    // Passing both texts to a single `arg` call fills %1 and %2 in one pass, so the inserted
    // select list isn't searched for markers again.
    QSqlQuery q = cx_.ejecutar(
        QString::fromLatin1(consulta).arg(columnasDeImpresion::seleccion(), columnasDeImpresion::uniones()),
        {{"IdCompania", sesion_.IdCompania},
         {"IdSucursal", sesion_.IdSucursal},
         {"IdDocumento", IdDocumento},
         {"IdTransaccion", IdTransaccion}});
    columnasDeImpresion::leerFilas(q, *filas, {});
    return filas;
}

Diseno ImpresionDeDevolucionDeCompra::incorporado() const {
    // Titles are decoded as UTF-8 because of accents such as the one in "Término:". Field names
    // are plain ASCII, so QLatin1String is enough for them.
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    constexpr double ancho = 203.2; // letter less the margins
    ConstructorDiseno c(informe());
    piezasDeDiseno::cabeceraCarta(c, 74, n("DEVOLUCION DE COMPRA  NO.:"), n("Numero"));
    c.etiqueta(n("Suplidor"), {0, 27, 25, 5}).negrita();
    c.campo(n("IdContacto"), {26, 27, 25, 5}).campo(n("ContactoNombre"), {52, 27, 110, 5}).negrita();
    // Running position down the header. The four address and contact lines advance it by 4.5 each,
    // from 32 to 50.
    double y = 32;
    for (const char *campo : {"ContactoDireccionComercial", "ContactoNombre1", "ContactoNombre2", "ContactoNombre3"}) {
        c.campo(QLatin1String(campo), {26, y, 177, 4.5});
        y += 4.5;
    }
    const struct {
        const char *titulo, *campo;
    } datos[] = {{"Referencia:", "Referencia"}, {"Término:", "IdTermino"}, {"Vendedor:", "VendedorNombre"}};
    // Placed at y + 1, these lines fall at 51, 56 and 61, and the last ends at 66, just above the
    // rule at 67. One more line here or in the loop above would cross that rule.
    for (const auto &d : datos) {
        c.etiqueta(n(d.titulo), {0, y + 1, 25, 5}).campo(QLatin1String(d.campo), {26, y + 1, 100, 5});
        y += 5;
    }
    c.linea({0, 67, ancho, 0});
    // Headings and values are both drawn from this array, which keeps them aligned. The last
    // column ends at 181 + 22 = 203, inside the 203.2 of the page.
    static const piezasDeDiseno::Columna columnas[] = {
        {"CODIGO", "IdProducto", 0, 28, false, false}, {"DESCRIPCION", "ProductoNombre", 29, 66, false, false},
        {"CANTIDAD", "Cantidad", 96, 20, false, true}, {"UNIDAD", "IdProductoUnidad", 118, 18, false, false},
        {"COSTO", "Valor", 137, 21, false, true},      {"IMPUESTO", "Impuesto", 159, 21, false, true},
        {"TOTAL", "Total", 181, 22, false, true}};
    piezasDeDiseno::titulos(c, columnas, 68);
    c.detalle(9);
    piezasDeDiseno::fila(c, columnas);
    // Second line of the 9 high detail, starting at 29 like the description above it.
    c.campo(n("ComentarioPorProducto"), {29, 4.5, 174, 4.5});
    c.resumen(52).linea({0, 0, ancho, 0});
    // Starts again near the top because positions in the summary count from that band and not from
    // the page.
    y = 2;
    // Written as std::pair so that the literals, whose lengths differ, decay to pointers and the
    // three entries share one type, as the list requires. The amounts fall at 2, 7 and 12.
    for (const auto &[titulo, campo] : {std::pair{"DESCUENTO:", "TotalDescuento"},
                                        std::pair{"IMPUESTO:", "TotalImpuesto"}, std::pair{"TOTAL:", "TotalGeneral"}}) {
        c.etiqueta(n(titulo), {140, y, 35, 5}).negrita();
        c.campo(QLatin1String(campo), {175, y, 28, 5}).formato(n("#,##0.00")).derecha();
        y += 5;
    }
    c.etiqueta(n("Moneda: "), {0, 2, 20, 5}).campo(n("IdMoneda"), {20, 2, 20, 5});
    // The last amount ends at 12 + 5 = 17, so signatures starting at 20 stay clear of it.
    piezasDeDiseno::firmas(c, 20, "RECIBIDO CONFORME", ancho);
    piezasDeDiseno::pieDePagina(c, ancho);
    return c.construir();
}

} // namespace velmar
