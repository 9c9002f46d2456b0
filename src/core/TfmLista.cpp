/*
 * Turns the visible columns of a grid into a paginated report. documento picks the columns, builds
 * a layout whose heading and detail rows share the same horizontal positions, and feeds it the
 * data set through FuenteConjunto. Imprimir passes the result to the preview. The caller sets
 * tlFiltro and tlOrden beforehand, as they are printed in the header.
 */
#include "TfmLista.h"

#include "ConjuntoDatos.h"
#include "ConstructorDiseno.h"
#include "Mensajes.h"
#include "TfmVistaPreliminar.h"

#include <QHeaderView>
#include <QTableView>

namespace velmar {

namespace {

// The layout is measured in screen pixels, as the grid's column widths are.
constexpr double mmPorPixel = 25.4 / 96.0;
// Converts pixels at 96 per inch to millimetres: 96 pixels become 25.4 mm.
Marco px(double x, double y, double ancho, double alto) {
    return {x * mmPorPixel, y * mmPorPixel, ancho * mmPorPixel, alto * mmPorPixel};
}

// Every row of the data set, as the grid shows its values.
class FuenteConjunto : public FuenteDatos {
public:
    // Reading all pages first makes filasLeidas the full row count, which is the limit that
    // primero and siguiente test.
    explicit FuenteConjunto(ConjuntoDatos &conjunto) : conjunto_(conjunto) {
        // Every page, and the window's current row stays where it was.
        while (conjunto_.leerPagina()) {}
    }
    QStringList campos() const override {
        QStringList r;
        for (const Campo &c : conjunto_.campos())
            r << c.nombre;
        return r;
    }
    bool primero() override {
        fila_ = 0;
        return fila_ < conjunto_.filasLeidas();
    }
    // Moves on before testing, so primero has to be called first; with three rows it returns true
    // twice and then false.
    bool siguiente() override { return ++fila_ < conjunto_.filasLeidas(); }
    QVariant valor(int campo) const override { return textoParaMostrar(conjunto_.valorFila(fila_, campo)); }

private:
    ConjuntoDatos &conjunto_;
    int fila_ = 0;
};

// Builds a control name from the field name, dropping the listed letters and spaces: "Descripción"
// in column 3 gives "dbVarDescripcin3". The column number keeps names apart when the shortened
// texts coincide.
QString nombreDeDato(const QString &campo, int columna) {
    QString n = QStringLiteral("dbVar") + campo + QString::number(columna);
    for (QChar c : QStringLiteral("ñÑ áéíóú"))
        n.remove(c);
    return n;
}

} // namespace

std::unique_ptr<DocumentoPaginado> TfmLista::documento(ConjuntoDatos &DataSet, const QTableView &Grid,
                                                       const QString &TituloSistema,
                                                       const QString &TituloReporte) const {
    const QHeaderView *cabecera = Grid.horizontalHeader();
    QList<int> columnas;
    // Walks the columns in the order seen on screen, which differs from the model's order once the
    // user has moved some. The logical index is kept because the model, the widths and the fields
    // are addressed by it.
    for (int visual = 0; visual < cabecera->count(); ++visual) {
        const int logica = cabecera->logicalIndex(visual);
        if (!cabecera->isSectionHidden(logica) && logica < int(DataSet.campos().size())) columnas << logica;
    }

    ConstructorDiseno c(QStringLiteral("Lista"));
    c.margenes(6.35);
    if (columnas.size() >= 8) c.horizontal();
    // The page width less both margins: 215.9 - 12.7 = 203.2 mm, or 768 pixels, upright, and 266.7
    // mm, or 1008 pixels, in landscape. The limit of eight must match the one that calls
    // horizontal.
    const double ancho = (columnas.size() >= 8 ? 279.4 : 215.9) - 2 * 6.35;
    const double anchoPx = ancho / mmPorPixel;
    c.encabezado(87 * mmPorPixel)
        .etiqueta(TituloSistema, px(0, 0, anchoPx, 18))
        .nombre(QStringLiteral("tlSistema"))
        .fuente(QStringLiteral("Arial"), 10)
        .negrita()
        .centro()
        .etiqueta(QStringLiteral("Fecha:"), px(4, 20, 36, 15))
        .sistema(ValorSistema::Fecha, px(40, 20, 100, 15))
        .etiqueta(TituloReporte, px(0, 20, anchoPx, 16))
        .nombre(QStringLiteral("tlReporte"))
        .negrita()
        .centro()
        .sistema(ValorSistema::PaginaDeTotal, px(anchoPx - 150, 20, 150, 15))
        .derecha()
        .etiqueta(tlFiltro, px(0, 36, anchoPx, 15))
        .nombre(QStringLiteral("tlFiltro"))
        .centro()
        .linea(px(0, 52, anchoPx, 0))
        .etiqueta(tlOrden, px(4, 54, anchoPx - 8, 14))
        .nombre(QStringLiteral("tlOrden"))
        .fuente(QStringLiteral("Arial"), 8);
    // Each column starts 2 pixels after the previous one ends: widths of 100 and 60 put the first
    // three at 4, 106 and 168. The detail loop below repeats the same steps, so a change to one
    // must be made in the other to keep headings above their values.
    double x = 4;
    for (int col : columnas) {
        const double w = Grid.columnWidth(col);
        c.etiqueta(Grid.model()->headerData(col, Qt::Horizontal).toString(), px(x, 69, w, 16))
            .fuente(QStringLiteral("Arial"), 8);
        x += w + 2;
    }
    c.detalle(17 * mmPorPixel);
    x = 4;
    for (int col : columnas) {
        const double w = Grid.columnWidth(col);
        const QString &campo = DataSet.campos()[size_t(col)].nombre;
        c.campo(campo, px(x, 1, w, 15)).nombre(nombreDeDato(campo, col)).fuente(QStringLiteral("Arial"), 8);
        x += w + 2;
    }
    c.resumen(20 * mmPorPixel)
        .etiqueta(QStringLiteral("# de Registros Impresos"), px(4, 2, 150, 15))
        .cuenta(px(160, 2, 80, 15));

    // The source refers to DataSet rather than copying it, so pagination runs here while both are
    // alive.
    FuenteConjunto filas(DataSet);
    Informe informe(c.construir());
    informe.fijarPrincipal(filas);
    informe.fijarTitulo(TituloReporte);
    return informe.paginar();
}

void TfmLista::Imprimir(ConjuntoDatos &DataSet, const QTableView &Grid, const QString &TituloSistema,
                        const QString &TituloReporte) const {
    // The preview gets a plain pointer. doc is declared before vista and so is destroyed after it,
    // which keeps the document valid while it is shown.
    const auto doc = documento(DataSet, Grid, TituloSistema, TituloReporte);
    TfmVistaPreliminar vista;
    vista.asignarDocumento(doc.get());
    vista.fijarTextoEstado(TituloReporte);
    vista.mostrar();
}

} // namespace velmar
