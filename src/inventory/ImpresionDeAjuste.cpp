/*
 * Reads a saved adjustment into in-memory rows and builds the layout that prints them. `columnas`
 * fixes the names and their order, `leer` selects in that same order and completes the row by
 * position, and the layouts bind to the names as text, so a name changed in one place must change
 * in the others. `incorporado` picks the layout from the kind given to the constructor, while
 * `leer` filters by the kind passed to it. Kind 32 branches off to `salidaDeAlmacen` with the
 * builder already created.
 */
#include "ImpresionDeAjuste.h"
#include "PiezasDeDiseno.h"

#include "ConstructorDiseno.h"
#include "TDM.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

namespace {

// Header columns, then line columns, as the saved rows name them.
const char *const deCabecera[] = {"IdCompania",     "IdSucursal",    "IdDocumento",   "IdMoneda",
                                  "Tasa",           "TasaL",         "IdTransaccion", "Fecha",
                                  "Referencia",     "Comentario",    "IdContacto",    "ContactoNombre",
                                  "TotalDescuento", "TotalImpuesto", "TotalGastos",   "TotalGeneral"};
// Selected from the detail table under these exact names. The column list and the query both loop
// over this array, so a name added here shifts the later positions in both alike.
const char *const deLineaDelAjuste[] = {"IdTransaccionDetalle",
                                        "IdProducto",
                                        "ProductoNombre",
                                        "IdAlmacen",
                                        "Cantidad",
                                        "IdProductoUnidad",
                                        "Valor",
                                        "FOB",
                                        "Descuento",
                                        "ConImpuesto",
                                        "Impuesto",
                                        "Gastos",
                                        "Total"};
// The columns that `leer` turns into Dinero. A name here must also stand in one of the two lists
// above, because its position is looked up and used as an index, and a name not found would give
// -1.
const char *const deDinero[] = {"Tasa",         "TasaL",    "TotalDescuento", "TotalImpuesto", "TotalGastos",
                                "TotalGeneral", "Cantidad", "Valor",          "FOB",           "Descuento",
                                "Impuesto",     "Gastos",   "Total"};

} // namespace

// Gives 16 header names, Numero and Status, 13 line names and four closing texts, 35 in all.
// Numero therefore stands at index 16 and Status at 17, and `leer` must deliver its values in
// exactly this sequence.
QStringList ImpresionDeAjuste::columnas() {
    QStringList c;
    for (const char *n : deCabecera)
        c << QLatin1String(n);
    // Numero can't come from the header array because its saved column is called strNumero; the
    // query repeats this pair at the same place.
    c << QStringLiteral("Numero") << QStringLiteral("Status");
    for (const char *n : deLineaDelAjuste)
        c << QLatin1String(n);
    // Adjustments have no contact: its texts come out empty.
    return c << QStringLiteral("ComentarioPorProducto") << QStringLiteral("ContactoDireccionComercial")
             << QStringLiteral("DireccionComercial") << QStringLiteral("ContactoComercial");
}

// Runs one query and returns a row per line, with the header values repeated on it. The lines come
// through a plain JOIN, so a document that has none, or doesn't exist, gives an empty set and not
// null.
std::unique_ptr<FilasEnMemoria> ImpresionDeAjuste::leer(int IdDocumento, int IdTransaccion) {
    const QStringList campos = columnas();
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    // The names get a table prefix because key columns such as IdDocumento exist in both tables
    // and would be ambiguous alone.
    QStringList select;
    for (const char *n : deCabecera)
        select << QStringLiteral("T.") + QLatin1String(n);
    select << QStringLiteral("T.strNumero") << QStringLiteral("T.Status");
    for (const char *n : deLineaDelAjuste)
        select << QStringLiteral("D.") + QLatin1String(n);
    // Lands under ComentarioPorProducto, the 32nd column. The header's own Comentario was selected
    // earlier, and reading by position keeps the two apart.
    select << QStringLiteral("D.Comentario");
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT %1 FROM Transacciones T JOIN TransaccionesDetalle D ON D.IdCompania = T.IdCompania AND "
                       "D.IdSucursal = T.IdSucursal AND D.IdDocumento = T.IdDocumento AND D.IdTransaccion = "
                       "T.IdTransaccion WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = :d AND "
                       "T.IdTransaccion = :t ORDER BY D.IdTransaccionDetalle")
            .arg(select.join(QStringLiteral(", "))),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", IdDocumento}, {"t", IdTransaccion}});
    const qsizetype status = campos.indexOf(QStringLiteral("Status"));
    while (q.next()) {
        QVariantList fila;
        for (int i = 0; i < q.record().count(); ++i)
            fila << q.value(i);
        for (const char *c : deDinero) {
            const qsizetype i = campos.indexOf(QLatin1String(c));
            fila[i] = QVariant::fromValue(Dinero::desdeVariant(fila[i]));
        }
        // A saved N becomes the printed mark NULO; any other state leaves the text empty.
        fila[status] = fila[status].toString() == u"N" ? QStringLiteral("NULO") : QString();
        // The 32 selected values and these three make up the 35 names of `columnas`.
        fila << QString() << QString() << QString();
        filas->agregar(std::move(fila));
    }
    return filas;
}

Diseno ImpresionDeAjuste::incorporado() const {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    const QString dinero = n("#,##0.00");
    constexpr double ancho = 203.2; // letter less the margins

    ConstructorDiseno c(informe());
    // The rest of the method serves the other kinds: 17 gets the entry title, anything else the
    // exit title.
    if (IdDocumento_ == 32) return salidaDeAlmacen(c);
    const char *titulo = IdDocumento_ == 17 ? "AJUSTE DE ENTRADA  NO.:" : "AJUSTE DE SALIDA  NO.:";
    piezasDeDiseno::cabeceraCarta(c, 62, n(titulo), n("Numero"));
    c.etiqueta(n("Referencia:"), {0, 30, 25, 5}).campo(n("Referencia"), {26, 30, 100, 5});
    c.etiqueta(n("Nota:"), {0, 36, 25, 5}).campo(n("Comentario"), {26, 36, 177, 5});
    c.linea({0, 55, ancho, 0});
    // One table drives headings and values, so they share position and width. Columns are 1 apart:
    // COSTO ends at 153 + 24 = 177 and TOTAL runs from 178 to 203, just inside the 203.2
    // available.
    const struct {
        const char *titulo, *campo;
        double x, ancho;
        bool numero;
    } columnas[] = {{"PRODUCTO", "IdProducto", 0, 30, false},
                    {"NOMBRE", "ProductoNombre", 31, 60, false},
                    {"ALMACEN", "IdAlmacen", 92, 20, false},
                    {"CANTIDAD", "Cantidad", 113, 20, true},
                    {"UNIDAD", "IdProductoUnidad", 134, 18, false},
                    {"COSTO", "Valor", 153, 24, true},
                    {"TOTAL", "Total", 178, 25, true}};
    for (const auto &col : columnas) {
        c.etiqueta(n(col.titulo), {col.x, 56, col.ancho, 5}).negrita();
        // Acts on the heading just added, so it has to come before the next one is created.
        if (col.numero) c.derecha();
    }
    // Room for two lines of 4.5: the columns, then the comment beneath the product name.
    c.detalle(9);
    for (const auto &col : columnas) {
        c.campo(n(col.campo), {col.x, 0, col.ancho, 4.5});
        // Wrapped in QLatin1String because == on two char pointers would compare addresses. A
        // quantity of 1234 prints as 1,234 and an amount of 1234.5 as 1,234.50.
        if (col.numero)
            c.formato(QLatin1String(col.campo) == QLatin1String("Cantidad") ? n("#,##0") : dinero).derecha();
    }
    c.campo(n("ComentarioPorProducto"), {31, 4.5, 172, 4.5});
    c.resumen(40);
    c.etiqueta(n("Total:"), {140, 2, 35, 5}).negrita();
    c.campo(n("TotalGeneral"), {175, 2, 28, 5}).formato(dinero).derecha();
    c.etiqueta(n("Moneda: "), {140, 8, 20, 5}).campo(n("IdMoneda"), {160, 8, 43, 5});
    c.etiqueta(n("Tasa: "), {140, 13, 20, 5}).campo(n("Tasa"), {160, 13, 43, 5});
    // Two signature blocks, 60 wide, at 0 and 70: the second ends at 130, left of the totals at
    // 140. The lowest label ends at 34 + 4 = 38, within the 40 of the summary.
    for (const auto &[x, titulo] :
         {std::pair<double, const char *>{0, "RECIBIDO CONFORME"}, {70, "FIRMA AUTORIZADA"}}) {
        c.linea({x, 20, 60, 0}).etiqueta(n(titulo), {x, 21, 60, 5}).centro();
        c.etiqueta(n("Fecha:"), {x, 26, 60, 4})
            .etiqueta(n("Hora:"), {x, 30, 60, 4})
            .etiqueta(n("Nombre:"), {x, 34, 60, 4});
    }
    c.pie(6).etiqueta(n("Velmar"), {0, 0, 40, 5});
    c.sistema(ValorSistema::FechaHora, {60, 0, 80, 5}).centro();
    c.sistema(ValorSistema::Pagina, {ancho - 20, 0, 20, 5}).derecha();
    return c.construir();
}

// The warehouse issue: the carrier where the adjustment has none, and no amounts.
Diseno ImpresionDeAjuste::salidaDeAlmacen(ConstructorDiseno &c) {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    constexpr double ancho = 203.2;
    // The builder arrives holding just the report name, so header, detail and summary are all laid
    // out here.
    piezasDeDiseno::cabeceraCarta(c, 62, n("SALIDA DE ALMACEN  NO.:"), n("Numero"));
    c.etiqueta(n("Referencia:"), {0, 30, 25, 5}).campo(n("Referencia"), {26, 30, 100, 5});
    c.etiqueta(n("Transportista:"), {0, 36, 25, 5}).campo(n("ContactoNombre"), {26, 36, 100, 5});
    c.etiqueta(n("Nota:"), {0, 42, 25, 5}).campo(n("Comentario"), {26, 42, 177, 5});
    c.linea({0, 55, ancho, 0});
    static const piezasDeDiseno::Columna columnas[] = {{"Producto", "IdProducto", 0, 30, false, false},
                                                       {"Nombre", "ProductoNombre", 31, 90, false, false},
                                                       {"Cantidad", "Cantidad", 122, 22, false, true},
                                                       {"Almacén", "IdAlmacen", 148, 25, false, false},
                                                       {"Unidad", "IdProductoUnidad", 174, 29, false, false}};
    piezasDeDiseno::titulos(c, columnas, 56);
    c.detalle(9);
    piezasDeDiseno::fila(c, columnas);
    c.campo(n("ComentarioPorProducto"), {31, 4.5, 172, 4.5});
    // Lower than the 40 of the adjustment: with no totals to print, the signatures can start at 4.
    c.resumen(36);
    piezasDeDiseno::firmas(c, 4, "RECIBIDO CONFORME", ancho);
    piezasDeDiseno::pieDePagina(c, ancho);
    return c.construir();
}

} // namespace velmar
