/*
 * Reads a saved document of the order family for printing and builds the layout used for it. The
 * data comes in two sets: leer gives one row per document line with the header and customer
 * repeated on each, and otros gives the consumption study. The layout from incorporado finds its
 * values by column name, so its fields and the column lists have to agree. Whether values are
 * shown decides the report name and the parts drawn, while the same data is read either way.
 */
#include "ImpresionDeCotizacion.h"
#include "PiezasDeDiseno.h"

#include "ColumnasDeImpresion.h"
#include "ConstructorDiseno.h"
#include "TDM.h"

#include <QCoreApplication>
#include <QSqlRecord>

namespace velmar {

// Title and values keep the defaults of the members: COTIZACION, with prices.
ImpresionDeCotizacion::ImpresionDeCotizacion(db::Conexion &c, const Sesion &sesion) : cx_(c), sesion_(sesion) {}

ImpresionDeCotizacion::ImpresionDeCotizacion(db::Conexion &c, const Sesion &sesion, QString titulo, bool conValores)
    : cx_(c), sesion_(sesion), titulo_(std::move(titulo)), conValores_(conValores) {}

QString ImpresionDeCotizacion::correoDe(TDM &tdm, const QString &contacto) const { return tdm.EmailCliente(contacto); }

// Built on the first call and kept, so the returned reference stays valid. leer creates its row
// set from this list, and the names include some that are no plain column of the order, such as
// ReferenciaD and Valor2.
const QStringList &ImpresionDeCotizacion::columnas() {
    static const QStringList c =
        columnasDeImpresion::sucursal() +
        QStringList{"Cola",       "IdCompania", "IdSucursal",   "IdDocumento",    "IdMoneda",      "IdOrden",
                    "Numero",     "Fecha",      "IdContacto",   "TotalDescuento", "TotalImpuesto", "ContactoNombre",
                    "Referencia", "IdTermino",  "TotalGeneral", "Comentario",     "IdVendedor",    "VendedorNombre"} +
        columnasDeImpresion::gm() +
        QStringList{
            "IdTiempoDeEntrega",
            "Tasa",
            "TasaL",
            "ContactoAtt",
            "ADestino",
            "ADatosBox",
            "Status",
            "SubTotal",
            "DireccionComercial",
            "ContactoComercial",
            "ContactoDireccionComercial",
            "IdOrdenDetalle",
            "IdProducto",
            "ProductoNombre",
            "Cantidad",
            "Unidad",
            "IdProductoUnidad",
            "PctDescuento",
            "Descuento",
            "ConImpuesto",
            "Total",
            "ComentarioPorProducto",
            "Peso",
            "Ancho",
            "Largo",
            "Profundidad",
            "ValorDeclarado",
            "UPCCode",
            "ReferenciaD",
            "Valor",
            "Valor2",
            "Impuesto",
            "Importe",
            "EProductoNombre",
            "EConImpuesto",
            "ProductoNombre_ConImpuesto",
            "AConImpuesto",
            "ContactoNombre1",
            "ContactoNombre2",
            "ContactoNombre3",
        } +
        columnasDeImpresion::cliente() +
        QStringList{"ContactoEmail",       "DatosBox",    "ContactoDireccionZip", "ContactoCiudadNombrePaisNombre",
                    "ContactoTelefonoFax", "ContactoRNC", "ContactoRNC_ConTitulo"};
    return c;
}

// The names serve twice in otros, as the fields of the data set and, joined with commas, as the
// SELECT list. Each must therefore be a real column of Ordenes.
const QStringList &ImpresionDeCotizacion::columnasConsumo() {
    static const QStringList c{"Distribuidor",        "Tarifa",
                               "CargoFijoActual",     "CargoFijoReemplazo",
                               "TotalPotenciaActual", "TotalPotenciaReemplazo",
                               "TotalConsumoActual",  "TotalConsumoReemplazo",
                               "SubtotalActual",      "SubtotalReemplazo",
                               "TotalPotenciaEF",     "ReduccionEF",
                               "InversionEF",         "RecuperacionEF"};
    return c;
}

// The joins are inner, so a document with no matching line gives an empty set even though its
// header exists.
std::unique_ptr<FilasEnMemoria> ImpresionDeCotizacion::leer(int IdDocumento, int IdOrden) {
    const QStringList &campos = columnas();
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    // A line whose product is gone, or a customer no longer in the view, drops out. The lines in
    // their place in the document (those saved before it was kept have none and go by id).
    QSqlQuery q = cx_.ejecutar(
        QStringLiteral("SELECT ") + columnasDeImpresion::seleccion() +
            QStringLiteral(", T.Cola, T.IdOrden, D.IdOrdenDetalle, D.Unidad, D.Referencia AS ReferenciaD "
                           "FROM Ordenes T JOIN OrdenesDetalle D ON D.IdCompania = T.IdCompania AND D.IdSucursal = "
                           "T.IdSucursal AND D.IdOrden = T.IdOrden "
                           "JOIN Productos Po ON Po.IdCompania = D.IdCompania AND Po.IdProducto = D.IdProducto "
                           "JOIN VW_Clientes C ON C.IdCompania = T.IdCompania AND C.IdCliente = T.IdContacto") +
            columnasDeImpresion::uniones() +
            QStringLiteral("WHERE T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = "
                           ":IdDocumento AND T.IdOrden = :IdOrden ORDER BY D.Posicion, D.IdOrdenDetalle"),
        {{"IdCompania", sesion_.IdCompania},
         {"IdSucursal", sesion_.IdSucursal},
         {"IdDocumento", IdDocumento},
         {"IdOrden", IdOrden}});
    // Valor2 is the line's Valor converted to Dinero, added here while the rows are read.
    columnasDeImpresion::leerFilas(q, *filas, [](const QSqlRecord &r, QHash<QString, QVariant> &x) {
        x["Valor2"] = QVariant::fromValue(Dinero::desdeVariant(r.value(QStringLiteral("Valor"))));
    });
    return filas;
}

// The study lives in the order's own row, so the set has that row or none. A null or empty
// Distribuidor means there is no study and filters the row out.
std::vector<std::pair<QString, std::unique_ptr<FilasEnMemoria>>> ImpresionDeCotizacion::otros(int IdDocumento,
                                                                                              int IdOrden) {
    auto consumo = std::make_unique<FilasEnMemoria>(columnasConsumo());
    QSqlQuery q =
        cx_.ejecutar(QStringLiteral("SELECT %1 FROM Ordenes WHERE IdCompania = :c AND IdSucursal = :s AND "
                                    "IdDocumento = :d AND IdOrden = :o AND COALESCE(Distribuidor, '') <> ''")
                         .arg(columnasConsumo().join(QStringLiteral(", "))),
                     {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"o", IdOrden}});
    // Values are taken by position, which works because the SELECT list and the data set come from
    // the same list in the same order.
    while (q.next()) {
        QVariantList fila;
        for (int i = 0; i < columnasConsumo().size(); ++i)
            fila << q.value(i);
        consumo->agregar(std::move(fila));
    }
    std::vector<std::pair<QString, std::unique_ptr<FilasEnMemoria>>> r;
    // Handed over even when empty, so the data set is there under its name for a document without
    // a study.
    r.emplace_back(QStringLiteral("plRConsumo"), std::move(consumo));
    return r;
}

// Positions are in millimetres on letter paper. The margins leave 215.9 - 2 x 6.35 = 203.2 across,
// which is why full-width pieces are 203 wide. Style calls such as negrita or derecha act on the
// element placed just before them, so their place in the chain matters.
Diseno ImpresionDeCotizacion::incorporado() const {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    ConstructorDiseno c(informe());
    c.papel(215.9, 279.4).margenes(6.35).encabezado(78);
    // The letterhead of the branch.
    piezasDeDiseno::membrete(c, 12);
    c.etiqueta(titulo_, {145, 0, 58, 8}).negrita().puntos(14).derecha().nombre(n("lblTitulo"));
    c.campo(n("Numero"), {145, 9, 58, 5}).negrita().derecha();
    c.campo(n("Fecha"), {145, 14, 58, 5}).formato(n("dd/mm/yyyy")).derecha();
    c.etiqueta(n("R.N.C.:"), {145, 19, 20, 5}).campo(n("RNC"), {165, 19, 38, 5}).derecha();
    c.campo(n("Status"), {145, 24, 58, 5}).negrita().derecha();
    c.etiqueta(n("Referencia:"), {0, 27, 22, 5}).campo(n("Referencia"), {22, 27, 40, 5});
    c.etiqueta(n("Término:"), {65, 27, 18, 5}).campo(n("IdTermino"), {83, 27, 35, 5});
    c.etiqueta(n("Vendedor:"), {120, 27, 20, 5}).campo(n("VendedorNombre"), {140, 27, 63, 5});
    c.caja({0, 33, 203, 32}).etiqueta(n("CLIENTE"), {2, 34, 40, 5}).negrita();
    c.campo(n("ContactoNombre"), {2, 40, 199, 5}).negrita();
    c.campo(n("ContactoDireccionZip"), {2, 45, 199, 5});
    c.campo(n("ContactoTelefonoFax"), {2, 50, 199, 5});
    c.campo(n("ContactoRNC_ConTitulo"), {2, 55, 120, 5});
    c.campo(n("ContactoAtt"), {122, 55, 79, 5}).derecha();
    // One table sets the place of the headings and of the line fields below, so both stay aligned.
    // The last column ends at 182 + 21 = 203, the usable width. The four columns that remain
    // without values must come first, since the loops simply stop earlier.
    const struct {
        const char *titulo;
        double x, ancho;
        bool derecha;
    } columnas[] = {{"CODIGO", 0, 25, false},   {"DESCRIPCION", 26, 72, false}, {"CANTIDAD", 99, 20, true},
                    {"UNIDAD", 121, 16, false}, {"PRECIO", 138, 22, true},      {"IMPUESTO", 161, 20, true},
                    {"TOTAL", 182, 21, true}};
    // Without values the columns from the price on stay out.
    const size_t visibles = conValores_ ? std::size(columnas) : 4;
    for (size_t i = 0; i < visibles; ++i) {
        const auto &col = columnas[i];
        c.etiqueta(QString::fromUtf8(col.titulo), {col.x, 70, col.ancho, 5}).negrita();
        if (col.derecha) c.derecha();
    }
    c.linea({0, 76, 203, 0});
    c.detalle(9);
    // Matched to the columns above by index: Valor prints under PRECIO and Importe under TOTAL. A
    // column added or moved in one array needs the same change in the other.
    const char *const camposLinea[] = {"IdProducto", "ProductoNombre", "Cantidad", "IdProductoUnidad",
                                       "Valor",      "Impuesto",       "Importe"};
    for (size_t i = 0; i < visibles; ++i) {
        c.campo(QLatin1String(camposLinea[i]), {columnas[i].x, 0, columnas[i].ancho, 4.5});
        // The right-aligned columns are the numeric ones, so the same flag also picks the number
        // format; a quantity of 3 prints as 3.00.
        if (columnas[i].derecha) c.formato(n("#,0.00")).derecha();
    }
    // The comment takes the lower half of the 9 mm line band, 4.5 + 4.5, and starts at 26 under
    // the description.
    c.campo(n("ComentarioPorProducto"), {26, 4.5, 150, 4.5}).puntos(7);
    c.resumen(80).linea({0, 0, 203, 0});
    // With values, totales returns the height at which the currency row goes. Without them both
    // are left out and the 2 is not used. The note that follows sits at a fixed 30 in either case.
    const double y = conValores_ ? piezasDeDiseno::totales(c, 2) : 2;
    if (conValores_) c.etiqueta(n("Moneda: "), {140, y, 20, 5}).campo(n("IdMoneda"), {160, y, 43, 5}).derecha();
    c.etiqueta(n("Este documento puede ser saldado en US o RD a la tasa del momento de efectuar el pago. Favor "
                 "llamarnos para consultar nuestra tasa."),
               {0, 30, 203, 8})
        .puntos(7);
    // Two signature boxes side by side, from 0 to 98 and from 105 to 203. Their rows start at 48,
    // 53.5 and 59, so the last ends at 64, inside the box bottom at 40 + 26 = 66.
    for (const auto &[titulo, x] : {std::pair{"RECIBIDO CONFORME", 0.0}, std::pair{"FIRMA AUTORIZADA", 105.0}}) {
        c.caja({x, 40, 98, 26}).etiqueta(QString::fromUtf8(titulo), {x, 41, 98, 5}).negrita().centro();
        double fila = 48;
        for (const char *dato : {"Fecha:", "Hora:", "Nombre:"}) {
            c.etiqueta(QString::fromUtf8(dato), {x + 2, fila, 94, 5});
            fila += 5.5;
        }
    }
    // Ends at 68 + 10 = 78, within the 80 given to the summary band.
    c.memo(n("Comentario"), {0, 68, 203, 10});
    c.pie(6).etiqueta(QCoreApplication::applicationName(), {0, 0, 60, 5}).puntos(7);
    c.sistema(ValorSistema::FechaHora, {70, 0, 63, 5}).centro().puntos(7);
    c.sistema(ValorSistema::Pagina, {163, 0, 40, 5}).derecha().puntos(7);
    return c.construir();
}

} // namespace velmar
