/*
 * Prints the sales journal by salesperson and currency in one of three column sets: plain, with
 * tax base and retention, or with commission. The constructor registers the three layouts and
 * creates the criteria controls. For a report, armarConsulta turns those controls into clauses and
 * sorts the rows, and elegirDiseno reads the check boxes to name the layout. The sort follows the
 * layout's groups level by level, so the two have to change together or a group would break into
 * pieces.
 */
#include "TfmRDocumentosVtaPorVendedor.h"

#include "DisenoDeReporte.h"
#include "TDM.h"
#include "TfmRDocumentosVta.h"

#include <QCheckBox>

namespace velmar {

namespace {

enum class Vista { Normal, Base, Comision };

Diseno disenoVendedor(const QString &nombre, const QStringList &etiquetas, Vista vista) {
    DisenoReporte d;
    d.nombre = nombre;
    d.titulo = QStringLiteral("REPORTE - DIARIOS DE VENTA POR VENDEDOR");
    d.etiquetas = etiquetas;
    const bool base = vista == Vista::Base;
    d.columnas = {{QStringLiteral("Fecha"), QStringLiteral("Fecha"), 15, FormatoFechaReporte},
                  {QStringLiteral("Doc."), QStringLiteral("DocumentoNC"), 9, {}},
                  {QStringLiteral("Número"), QStringLiteral("Numero"), 12, {}}};
    if (base) d.columnas.push_back({QStringLiteral("Cliente"), QStringLiteral("IdCliente"), 14, {}});
    d.columnas.push_back({QStringLiteral("Nombre"), QStringLiteral("ClienteNombre"), 36, {}});
    if (!base) d.columnas.push_back({QStringLiteral("Referencia"), QStringLiteral("Referencia"), 16, {}});
    d.columnas.push_back({QStringLiteral("Moneda"), QStringLiteral("IdMoneda"), 9, {}});
    // sumas grows beside the money columns: one added without its field here would print with no
    // total. Column widths add up to 165 for Normal and Comision and to 199 for Base, so Base has
    // the least room for another column.
    QStringList sumas{QStringLiteral("Monto")};
    if (base) {
        d.columnas.push_back({QStringLiteral("Base Imponible"), QStringLiteral("BaseImponible"), 20, FormatoDinero});
        sumas << QStringLiteral("BaseImponible");
    }
    d.columnas.push_back({QStringLiteral("Total"), QStringLiteral("Monto"), 20, FormatoDinero});
    if (vista == Vista::Comision) {
        d.columnas.push_back({QStringLiteral("Comisión"), QStringLiteral("MontoComision"), 18, FormatoDinero});
        sumas << QStringLiteral("MontoComision");
    } else {
        d.columnas.push_back({QStringLiteral("Impuesto"), QStringLiteral("Impuesto"), 18, FormatoDinero});
        sumas << QStringLiteral("Impuesto");
    }
    if (base) {
        d.columnas.push_back({QStringLiteral("Retención"), QStringLiteral("Retencion"), 16, FormatoDinero});
        sumas << QStringLiteral("Retencion");
    }
    d.columnas.push_back({QStringLiteral("E"), QStringLiteral("Status"), 4, {}});
    d.columnas.push_back({QStringLiteral("NCF"), QStringLiteral("NCF"), 26, {}});
    GrupoReporte vendedor{QStringLiteral("VendedorNombre"), {}, {}, {}};
    vendedor.mantenerJunto = true;
    // Totals stand on the date and currency groups only. The salesperson group has none, because
    // one salesperson can sell in several currencies and those amounts must not be added together.
    d.grupos = {vendedor,
                {QStringLiteral("IdMoneda"), {}, {QStringLiteral("IdMoneda"), QStringLiteral("VendedorNombre")}, sumas},
                {QStringLiteral("IdDocumento"), {}, {}, {}},
                {QStringLiteral("Fecha"), {}, {QStringLiteral("DocumentoNC"), QStringLiteral("Fecha")}, sumas}};
    return disenoDeReporte(d);
}

} // namespace

TfmRDocumentosVtaPorVendedor::TfmRDocumentosVtaPorVendedor(TDM &tdm, QWidget *padre)
    : VentanaDeReporte(tdm, padre, QStringLiteral("fmRDocumentosVtaPorVendedor"),
                       QStringLiteral("Diarios de Venta Por Vendedor"), 1102, QSize(630, 500)) {
    const struct {
        const char *nombre, *documentos, *rangos;
        Vista vista;
    } disenos[] = {{"ppRRep", "pplblFiltro", "pplblFiltro2", Vista::Normal},
                   {"ppRRep2", "pplblFiltroI", "pplblFiltroI2", Vista::Base},
                   {"ppRRep3", "pplblFiltroC", "pplblFiltro3", Vista::Comision}};
    // The lambda holds copies of the name, labels and view, since the array and the loop's locals
    // are gone once the constructor returns.
    for (const auto &x : disenos) {
        const QString nombre = QString::fromLatin1(x.nombre);
        const QStringList etiquetas{QString::fromLatin1(x.documentos), QString::fromLatin1(x.rangos)};
        const Vista vista = x.vista;
        agregarDiseno(nombre, [nombre, etiquetas, vista] { return disenoVendedor(nombre, etiquetas, vista); });
    }
    for (int n = 1; n <= 3; ++n)
        vincularDiseno(n, n == 1 ? QStringLiteral("ppRRep") : QStringLiteral("ppRRep%1").arg(n));
    // Each layout has its own pair of filter labels. Tying them as twins lets armarConsulta set
    // pplblFiltro2 alone, whichever layout is printed.
    gemelas(QStringLiteral("pplblFiltro"), {QStringLiteral("pplblFiltroI"), QStringLiteral("pplblFiltroC")});
    gemelas(QStringLiteral("pplblFiltro2"), {QStringLiteral("pplblFiltroI2"), QStringLiteral("pplblFiltro3")});

    crearCriteriosDeVenta({4, 6, 66, 7, 8, 12, 15, 16, 19, 20, 21, 26, 27});
    ckSoloImpuesto = crearCasilla("ckSoloImpuesto", QStringLiteral("Solo documentos con impuesto"));
    ckBaseImp = crearCasilla("ckBaseImp", QStringLiteral("Ver base imponible"));
    ckComision = crearCasilla("ckComision", QStringLiteral("Comisión por vendedor"));
    FormCreate();
}

ConsultaReporte TfmRDocumentosVtaPorVendedor::armarConsulta() {
    DocumentosSeleccionados();
    const db::Motor motor = tdm_.Velmar().motor();
    FiltroPorClausulas f = filtroBase(TfmRDocumentosVta::shDocumentosVendedor(motor));
    f.criterios = criteriosDeVenta(*this);
    // A document whose tax is zero or null fails this test and drops out.
    if (ckSoloImpuesto->isChecked()) f.marcas << QStringLiteral("Q.Impuesto > 0");
    // Same keys and sequence as the layout's groups: salesperson, currency, document type, date,
    // then number within the date. COALESCE puts documents without a salesperson name together
    // under one value. Both order slots get the same text, so the grouping holds whichever one is
    // used.
    f.ordenNumeros = f.ordenFechas =
        QStringLiteral("ORDER BY COALESCE(V.VendedorNombre, ''), Q.IdMoneda, Q.IdDocumento, Q.Fecha, Q.Numero");
    ConsultaReporte c = armarPorClausulas(f, motor);
    fijarEtiqueta(QStringLiteral("pplblFiltro2"), c.leyenda);
    return c;
}

// Commission is tested first, so with both boxes ticked ppRRep3 prints and the tax base is not
// shown.
QString TfmRDocumentosVtaPorVendedor::elegirDiseno() const {
    if (ckComision->isChecked()) return QStringLiteral("ppRRep3");
    if (ckBaseImp->isChecked()) return QStringLiteral("ppRRep2");
    return QStringLiteral("ppRRep");
}

} // namespace velmar
