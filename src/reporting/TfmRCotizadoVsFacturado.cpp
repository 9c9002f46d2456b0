/*
 * Builds the report that sets quotation or order lines against the lines converted from them. The
 * radio buttons choose the source type, which decides the SQL and the headings; the number range
 * or the dates and other criteria then narrow it. Once the rows are read, they are summed per
 * source document and for the whole report, and the layout's two percentage variables are answered
 * from those sums. The rows must therefore be read before the report is calculated. Column aliases
 * tie the SQL, the layout and the sums together, with C for the source side and F for the
 * converted side.
 */
#include "TfmRCotizadoVsFacturado.h"

#include "CajaCodigo.h"
#include "ConstructorDiseno.h"
#include "DisenoDeReporte.h"
#include "Informe.h"
#include "TDM.h"

#include <QComboBox>
#include <QDateEdit>
#include <QLineEdit>
#include <QRadioButton>

namespace velmar {

namespace {

// 279.4 less 6.35 at both sides gives 266.7, the length of the rule under the column titles.
constexpr double anchoHorizontal = 279.4 - 2 * 6.35;

// The source lines: quotations (16) or sales orders (12), not void.
QString documentosFuente(int tipo) {
    // The left joins keep lines whose salesperson or product is missing. A null Status counts as
    // not void, and a null or zero FOB gives a factor of 0 instead of a division by zero.
    return QStringLiteral(
               "SELECT H.IdCompania, H.IdSucursal, H.IdDocumento, H.IdOrden, D.IdOrdenDetalle AS CLinea, D.Posicion AS "
               "CPosicion, H.Numero AS "
               "CNumero, H.strNumero AS CstrNumero, H.Fecha AS CFecha, H.IdContacto AS CIdContacto, "
               "H.ContactoNombre AS CContactoNombre, H.IdVendedor AS CIdVendedor, V.VendedorNombre AS "
               "CVendedorNombre, D.IdProducto AS CIdProducto, D.ProductoNombre AS CProductoNombre, D.Cantidad AS "
               "CCantidad, D.Total AS CTotal, CASE WHEN COALESCE(P.FOB, 0) = 0 THEN 0 ELSE D.Valor / P.FOB END AS "
               "CFactor, H.Cola AS CCola FROM Ordenes H JOIN OrdenesDetalle D ON D.IdCompania = H.IdCompania AND "
               "D.IdSucursal = H.IdSucursal AND D.IdDocumento = H.IdDocumento AND D.IdOrden = H.IdOrden LEFT JOIN "
               "Vendedores V ON V.IdCompania = H.IdCompania AND V.IdVendedor = H.IdVendedor LEFT JOIN Productos P "
               "ON P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto WHERE H.IdCompania = :pCompania AND "
               "H.IdSucursal = :pSucursal AND H.IdDocumento = %1 AND COALESCE(H.Status, '') <> 'N'")
        .arg(tipo);
}

// The converted lines, reached through their link to a source of kind `tipo` of the branch:
// invoice and point-of-sale lines, and for quotations the lines of the orders made from them.
QString convertidos(int tipo) {
    // Both halves of the UNION ALL below take this same list, which keeps their columns equal in
    // number and order.
    const QString columnas = QStringLiteral(
        "H.Numero AS FNumero, H.strNumero AS FstrNumero, H.Fecha AS FFecha, H.IdContacto AS FIdContacto, "
        "H.ContactoNombre AS FContactoNombre, H.IdVendedor AS FIdVendedor, V.VendedorNombre AS FVendedorNombre, "
        "D.IdProducto AS FIdProducto, D.ProductoNombre AS FProductoNombre, D.Cantidad AS FCantidad, D.Total AS "
        "FTotal, CASE WHEN COALESCE(P.FOB, 0) = 0 THEN 0 ELSE D.Valor / P.FOB END AS FFactor, H.Cola AS FCola");
    const QString unidos = QStringLiteral(
        "LEFT JOIN Vendedores V ON V.IdCompania = H.IdCompania AND V.IdVendedor = H.IdVendedor LEFT JOIN Productos "
        "P ON P.IdCompania = D.IdCompania AND P.IdProducto = D.IdProducto");
    // The first arg call fills %1 and %2 together and the second puts the type in the remaining
    // %3. Here the link to the source is stored on the detail line, so one invoice may draw on
    // several source documents.
    QString t =
        QStringLiteral("SELECT H.IdCompania, H.IdSucursal, D.IdDocumentoLink, D.IdTransaccionLink, %1 FROM "
                       "TransaccionesDetalle D JOIN Transacciones H ON H.IdCompania = D.IdCompania AND H.IdSucursal = "
                       "D.IdSucursal AND H.IdDocumento = D.IdDocumento AND H.IdTransaccion = D.IdTransaccion %2 WHERE "
                       "D.IdCompania = :pCompania AND D.IdSucursalLink = :pSucursal AND D.IdDocumentoLink = %3 AND "
                       "H.IdDocumento IN (4, 27) AND COALESCE(H.Status, '') <> 'N'")
            .arg(columnas, unidos)
            .arg(tipo);
    // Orders carry the link on their header instead, so the lines of a linked order share one
    // source quotation. Invoices made from that order link to type 12, not 16, and so are not
    // reached from the quotation through it.
    if (tipo == 16)
        t += QStringLiteral(" UNION ALL SELECT H.IdCompania, H.IdSucursal, H.IdDocumentoLink, H.IdOrdenLink, %1 FROM "
                            "Ordenes H JOIN OrdenesDetalle D ON D.IdCompania = H.IdCompania AND D.IdSucursal = "
                            "H.IdSucursal AND D.IdDocumento = H.IdDocumento AND D.IdOrden = H.IdOrden %2 WHERE "
                            "H.IdCompania = :pCompania AND H.IdSucursalLink = :pSucursal AND H.IdDocumentoLink = 16 "
                            "AND H.IdDocumento = 12 AND COALESCE(H.Status, '') <> 'N'")
                 .arg(columnas, unidos);
    return t;
}

// Pairs source and converted lines by document, customer and product. The left join keeps a source
// line that was not converted, with its F columns null; a converted line whose customer or product
// differs from the source is left out. Example: a quoted line of 1000 invoiced as 400 and 300
// gives two rows, with PctVendido 40 and 30 and CTotalUnico 1000 and 0.
QString textoDe(int tipo) {
    // Each source line's amount once, on the first of its pairs: the totals never count it twice.
    return QStringLiteral(
               "SELECT O.*, T.FNumero, T.FstrNumero, T.FFecha, T.FIdContacto, T.FContactoNombre, T.FIdVendedor, "
               "T.FVendedorNombre, T.FIdProducto, T.FProductoNombre, T.FCantidad, T.FTotal, T.FFactor, T.FCola, "
               "CASE WHEN COALESCE(O.CTotal, 0) <> 0 THEN T.FTotal * 100 / O.CTotal ELSE 0 END AS PctVendido, CASE "
               "WHEN ROW_NUMBER() OVER (PARTITION BY O.IdOrden, O.CLinea ORDER BY T.FNumero, T.FIdProducto) = 1 THEN "
               "O.CTotal ELSE 0 END AS CTotalUnico FROM (%1) O LEFT JOIN (%2) T ON T.IdCompania = O.IdCompania AND "
               "T.IdSucursal = O.IdSucursal AND T.IdDocumentoLink = O.IdDocumento AND T.IdTransaccionLink = "
               "O.IdOrden AND T.FIdContacto = O.CIdContacto AND T.FIdProducto = O.CIdProducto")
        .arg(documentosFuente(tipo), convertidos(tipo));
}

QString pct(const Dinero &d) { return d.aTexto(2) + u'%'; }

Diseno disenoCotizado() {
    ConstructorDiseno c =
        iniciarDisenoDeReporte(QStringLiteral("ppRRep"), QStringLiteral("REPORTE - COTIZADO VS FACTURADO"),
                               {QStringLiteral("pplblFiltro2")}, true);
    const double y = altoMembrete(1);
    // The text stays empty here because armarConsulta sets it by this name, according to the
    // chosen source type.
    c.etiqueta(QString(), {0, y, 130, 4.5}).nombre(QStringLiteral("plCotOrd")).negrita();
    c.etiqueta(QStringLiteral("________________ Facturación _______________________________"), {140, y, 120, 4.5})
        .negrita();
    struct Col {
        const char *titulo, *campo;
        double x, ancho;
        const char *formato;
    };
    // One table places both the titles and the detail fields, so they stay aligned. A column
    // starts one unit after the previous one ends: 0 + 18 leads to 19, 19 + 18 to 38. The sums and
    // percentages further down repeat the positions 121, 194 and 215 as literals, so moving the
    // CTotal, FTotal or PctVendido column means changing those too.
    const Col cols[] = {{"Fecha", "CFecha", 0, 18, "dd/mm/yyyy"},
                        {"Número", "CstrNumero", 19, 18, nullptr},
                        {"Producto", "CIdProducto", 38, 20, nullptr},
                        {"Descripción", "CProductoNombre", 59, 45, nullptr},
                        {"Cantidad", "CCantidad", 105, 15, "#,##0.00"},
                        {"Total", "CTotal", 121, 18, "#,##0.00"},
                        {"Fecha", "FFecha", 140, 18, "dd/mm/yyyy"},
                        {"Número", "FstrNumero", 159, 18, nullptr},
                        {"Cantidad", "FCantidad", 178, 15, "#,##0.00"},
                        {"Total", "FTotal", 194, 20, "#,##0.00"},
                        {"Pct. Vendido", "PctVendido", 215, 22, "#,##0.00%"}};
    for (const Col &k : cols)
        c.etiqueta(QString::fromUtf8(k.titulo), {k.x, y + 5, k.ancho, 4.5}).negrita();
    c.linea({0, y + 10, anchoHorizontal, 0});
    c.encabezado(y + 11);
    // The groups nest as customer, date, number and product, the order in which armarConsulta
    // sorts the rows. A different sort would break a group into several pieces, with a partial
    // total for each.
    c.grupo(QStringLiteral("grCliente"), QStringLiteral("CContactoNombre")).mantenerJunto();
    c.encabezadoGrupo(6).campo(QStringLiteral("CContactoNombre"), {0, 1, 120, 4.5}).negrita();
    c.grupo(QStringLiteral("grFecha"), QStringLiteral("CFecha"));
    c.grupo(QStringLiteral("grNumero"), QStringLiteral("CNumero"));
    c.pieGrupo(6);
    // Sums CTotalUnico although the detail prints CTotal: a source line with two conversions
    // prints its amount twice but must add it once.
    c.suma(QStringLiteral("CTotalUnico"), {121, 1, 18, 4.5}, QStringLiteral("grNumero"))
        .nombre(QStringLiteral("sPCTotal"))
        .formato(QStringLiteral("#,##0.00"))
        .derecha();
    c.suma(QStringLiteral("FTotal"), {194, 1, 20, 4.5}, QStringLiteral("grNumero"))
        .nombre(QStringLiteral("sPFTotal"))
        .formato(QStringLiteral("#,##0.00"))
        .derecha();
    // Not a field of the query: the value comes from the calculation that prepararInforme
    // registers under this same name.
    c.variable(QStringLiteral("vPPct"), {215, 1, 22, 4.5}).derecha();
    c.grupo(QStringLiteral("grProducto"), QStringLiteral("CProductoNombre"));
    c.detalle(4.5);
    for (const Col &k : cols) {
        c.campo(QString::fromLatin1(k.campo), {k.x, 0, k.ancho, 4.5});
        if (k.formato) c.formato(QString::fromLatin1(k.formato));
    }
    c.resumen(7).etiqueta(QStringLiteral("TOTAL GENERAL -->"), {0, 1, 40, 4.5}).negrita();
    c.suma(QStringLiteral("CTotalUnico"), {121, 1, 18, 4.5})
        .nombre(QStringLiteral("ssPCTotal"))
        .formato(QStringLiteral("#,##0.00"))
        .derecha();
    c.suma(QStringLiteral("FTotal"), {194, 1, 20, 4.5})
        .nombre(QStringLiteral("ssPFTotal"))
        .formato(QStringLiteral("#,##0.00"))
        .derecha();
    c.variable(QStringLiteral("vvPPct"), {215, 1, 22, 4.5}).derecha();
    return c.construir();
}

} // namespace

Dinero porcentajeVendido(const Dinero &facturado, const Dinero &cotizado) {
    // With nothing quoted the result is 0 even when something was invoiced, which also avoids
    // dividing by zero. Otherwise 700 invoiced of 1000 quoted gives 70.
    if (cotizado.esCero()) return Dinero();
    return Dinero::desdeVariant(facturado.aDouble() * 100 / cotizado.aDouble());
}

TfmRCotizadoVsFacturado::TfmRCotizadoVsFacturado(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRCotizadoVsFacturado"),
                       QStringLiteral("Cotizado o Ordenado Vs Facturado"), 1107, QSize(630, 360)) {
    disenoUnico(disenoCotizado);
    rbCotizacion = new QRadioButton(QStringLiteral("Cotizado"), this);
    rbOrden = new QRadioButton(QStringLiteral("Ordenado"), this);
    rbCotizacion->setObjectName(QStringLiteral("rbCotizacion"));
    rbOrden->setObjectName(QStringLiteral("rbOrden"));
    rbCotizacion->setChecked(true);
    agregarCriterio(QString(), rbCotizacion);
    agregarCriterio(QString(), rbOrden);
    crearNumeros();
    crearFechas(true);
    crearVendedor();
    // Has to follow crearVendedor, which provides the box.
    cmbVendedor->setToolTip(QStringLiteral("[Shift] + [F2]  para limpiar"));
    crearCliente();
    FormCreate();
}

ConsultaReporte TfmRCotizadoVsFacturado::armarConsulta() {
    const bool cotizado = rbCotizacion->isChecked();
    fijarEtiqueta(QStringLiteral("plTitulo"), cotizado ? QStringLiteral("REPORTE - COTIZADO VS FACTURADO")
                                                       : QStringLiteral("REPORTE - ORDENADO VS FACTURADO"));
    fijarEtiqueta(QStringLiteral("pplblTitulo"), etiqueta(QStringLiteral("plTitulo")));
    fijarEtiqueta(QStringLiteral("plCotOrd"), cotizado
                                                  ? QStringLiteral("________________ Cotización _________________")
                                                  : QStringLiteral("_________________ Ordenado __________________"));
    ConsultaReporte c;
    // The wrapping query lets the conditions below use aliases such as CNumero and CFecha, and the
    // neutral 1 = 1 lets each of them start with AND.
    c.sql = QStringLiteral("SELECT * FROM (%1) O WHERE 1 = 1").arg(textoDe(cotizado ? 16 : 12));
    c.valores = {{"pCompania", tdm_.Sesion.IdCompania}, {"pSucursal", tdm_.Sesion.IdSucursal}};
    const QString desde = txtDesde->text().trimmed(), hasta = txtHasta->text().trimmed();
    QString leyenda;
    // The number range applies when both ends are filled in, and then the dates, salesperson and
    // customer are ignored. With one end alone the report goes by dates.
    if (!desde.isEmpty() && !hasta.isEmpty()) {
        c.sql += QStringLiteral(" AND O.CNumero BETWEEN :pDesde AND :pHasta");
        // When numeroTecleado yields no value, -1 takes its place: as the upper end it excludes
        // every number from zero up.
        c.valores.push_back({"pDesde", numeroTecleado(desde).value_or(-1)});
        c.valores.push_back({"pHasta", numeroTecleado(hasta).value_or(-1)});
        leyenda = QStringLiteral("Filtro: Desde %1 hasta %2").arg(desde, hasta);
        c.porNumeros = true;
    } else {
        const QDate d = cmbFechaDesde->date(), h = cmbFechaHasta->date();
        c.sql += QStringLiteral(" AND O.CFecha >= :pDesde AND O.CFecha < :pSiguiente");
        c.valores.push_back({"pDesde", d});
        // The upper end is the day after, excluded: for a period ending 31/01 the condition is
        // before 01/02, so rows dated with a time on the last day are included.
        c.valores.push_back({"pSiguiente", h.addDays(1)});
        leyenda = QStringLiteral("Filtro: Desde %1 hasta %2")
                      .arg(d.toString(QStringLiteral("dd/MM/yyyy")), h.toString(QStringLiteral("dd/MM/yyyy")));
        const QString vendedor = cmbVendedor->currentText().trimmed();
        if (!vendedor.isEmpty()) {
            // The dialect writes the starts-with condition for the engine in use, and
            // patronPrefijo shapes the bound value to match it. Source lines without a salesperson
            // name drop out once this filter applies.
            c.sql += u' ' + dialecto(tdm_.Velmar().motor())
                                .comienzaCon(QStringLiteral("O.CVendedorNombre"), QStringLiteral(":pVendedor"))
                                .prepend(QStringLiteral("AND "));
            c.valores.push_back({"pVendedor", db::patronPrefijo(vendedor)});
            leyenda += QStringLiteral(", Vendedor ") + vendedor;
        }
        const QString cliente = claveDeCaja(cmbClienteCodigo, false);
        if (!cliente.isEmpty()) {
            c.sql += QStringLiteral(" AND O.CIdContacto = :pCliente");
            c.valores.push_back({"pCliente", cliente});
            leyenda += QStringLiteral(", Cliente ") + cliente;
        }
    }
    // The first four keys follow the layout's groups. Position and line then keep the pairs of one
    // source line together when a document repeats a product.
    c.sql += QStringLiteral(
        " ORDER BY O.CContactoNombre, O.CFecha, O.CNumero, O.CProductoNombre, O.CPosicion, O.CLinea, O.FNumero");
    c.leyenda = leyenda;
    fijarEtiqueta(QStringLiteral("pplblFiltro2"), leyenda);
    return c;
}

// Adds up the rows before the layout asks for a percentage, since vPPct and vvPPct need complete
// sums and not those of the rows printed so far.
std::unique_ptr<FilasEnMemoria> TfmRCotizadoVsFacturado::leerFilas() {
    auto filas = VentanaDeReporte::leerFilas();
    // Starts from zero, otherwise running the report again in the same window would add to the
    // previous sums.
    porDocumento_.clear();
    total_ = {};
    const int orden = filas->indice(QStringLiteral("IdOrden")), cotizado = filas->indice(QStringLiteral("CTotalUnico")),
              facturado = filas->indice(QStringLiteral("FTotal"));
    for (bool hay = filas->primero(); hay; hay = filas->siguiente()) {
        // IdOrden is enough as the key because the query is limited to one company, one branch and
        // one source type. The map creates an empty entry the first time a document appears.
        Sumas &s = porDocumento_[filas->valor(orden).toLongLong()];
        const Dinero c = Dinero::desdeVariant(filas->valor(cotizado)),
                     f = Dinero::desdeVariant(filas->valor(facturado));
        s.cotizado += c;
        s.facturado += f;
        total_.cotizado += c;
        total_.facturado += f;
    }
    return filas;
}

// Finds the document of the current row by IdOrden, so the query must keep returning that column.
// A document with no sums prints as a zero percentage.
QVariant TfmRCotizadoVsFacturado::vPPct(const ContextoCalculo &c) const {
    auto i = porDocumento_.find(c.valor(QStringLiteral("IdOrden")).toLongLong());
    if (i == porDocumento_.end()) return pct(Dinero());
    return pct(porcentajeVendido(i->second.facturado, i->second.cotizado));
}

QVariant TfmRCotizadoVsFacturado::vvPPct(const ContextoCalculo &) const {
    // Takes the percentage of the summed amounts, not the mean of the documents' percentages: 700
    // of 1000 and 0 of 3000 give 700 of 4000, or 17.50%.
    return pct(porcentajeVendido(total_.facturado, total_.cotizado));
}

void TfmRCotizadoVsFacturado::prepararInforme(Informe &informe) {
    // The names must equal those of the variables in disenoCotizado. The lambdas keep a pointer to
    // this window, so it has to exist for as long as the report may call them.
    informe.registrarCalculo(QStringLiteral("vPPct"), [this](const ContextoCalculo &c) { return vPPct(c); });
    informe.registrarCalculo(QStringLiteral("vvPPct"), [this](const ContextoCalculo &c) { return vvPPct(c); });
}

} // namespace velmar
