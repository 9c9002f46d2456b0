/*
 * Lists the company's suppliers whose code, name or RNC starts with the typed text. Buscar sets
 * the scope and the column and hands over to the base class, filtrar builds the query, and
 * tomarResultado copies the chosen code.
 */
#include "TfmDlgBuscarSuplidor.h"

#include "BusquedaProductos.h"
#include "TDM.h"

namespace velmar {

TfmDlgBuscarSuplidor::TfmDlgBuscarSuplidor(TDM &tdm, QWidget *padre)
    : DialogoBusqueda(tdm, QStringLiteral("Buscando Suplidor"),
                      {{QStringLiteral("IdSuplidor"), QStringLiteral("Código")},
                       {QStringLiteral("SuplidorNombre"), QStringLiteral("Nombre")},
                       {QStringLiteral("RNC"), QStringLiteral("Rnc")}},
                      padre) {
    setColumnasLocalizables({QStringLiteral("IdSuplidor"), QStringLiteral("SuplidorNombre"), QStringLiteral("RNC")});
}

int TfmDlgBuscarSuplidor::Buscar(int Modo, const QString &Texto, bool BuscarYa, bool SoloEmbarcadores) {
    IdSuplidor.clear();
    // Set before mostrar, because filtrar reads it for the first search and for the later ones.
    soloEmbarcadores_ = SoloEmbarcadores;
    // Any Modo other than 1 searches by code.
    const QString columna = Modo == 1 ? QStringLiteral("SuplidorNombre") : QStringLiteral("IdSuplidor");
    return mostrar(columna, Texto, BuscarYa);
}

// Suppliers with equal values in the searched column are further sorted by IdSuplidor.
void TfmDlgBuscarSuplidor::filtrar(const QString &columna, const QString &texto) {
    const auto &d = tdm_.Velmar().dialecto();
    db::Parametros p{{"pCompania", tdm_.Sesion.IdCompania}};
    QString sql =
        QStringLiteral("SELECT IdSuplidor, SuplidorNombre, RNC FROM Suplidores WHERE IdCompania = :pCompania");
    if (soloEmbarcadores_) sql += QStringLiteral(" AND EsEmbarcador = 1");
    const QString tabla = QStringLiteral("Suplidores");
    const QString c = condicionPrefijo(d, tabla, columna, texto, QStringLiteral("pTexto"), p);
    // An empty condition adds nothing, which avoids a dangling AND.
    if (!c.isEmpty()) sql += QStringLiteral(" AND ") + c;
    // The list's order is not the user's concern; the searched column keeps it steady.
    lista->consultar(sql, p, d.plegadoDeBusqueda(tabla, columna) + QStringLiteral(", IdSuplidor"));
}

void TfmDlgBuscarSuplidor::tomarResultado(int fila) {
    IdSuplidor = lista->valor(fila, QStringLiteral("IdSuplidor")).toString();
}

} // namespace velmar
