#pragma once
// The report windows' SQL from their criteria, without widgets or database: the window's stored
// text, its filter in every branch of the union, the criteria it holds and the order. Every value
// a user typed is bound; the text only ever receives the window's own clauses.
#include "Conexion.h"
#include "FuenteDatos.h"

#include <QDate>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <vector>

namespace velmar {

struct ConsultaReporte {
    QString sql;
    db::Parametros valores;
    // The criteria in words ("Filtro: Desde 01/03/2007 hasta 20/03/2007, Vendedor Ana").
    QString leyenda;
    bool porNumeros = false;
};

// A criterion of the date branch, used when its typed text holds something after trimming.
struct CriterioReporte {
    // Clave: a stored key as the search handed it, compared whole, blanks and all.
    enum class Comparacion { Igual, Prefijo, Entero, Clave };
    QString columna;   // "V.VendedorNombre", written by the window, never typed
    QString parametro; // "pVendedor"
    QString texto;     // as typed
    QString leyenda;   // ", Vendedor "
    Comparacion comparacion = Comparacion::Igual;
};

// Clause assembly of the journals. In `texto` each union branch holds "{filtro:H}" where H is its
// header's alias: company, branch, document types and the range go there, so each branch reads
// only its own rows through its indexes; the criteria on the joined columns go after the union.
struct FiltroPorClausulas {
    QString texto;
    int IdCompania = 0, IdSucursal = 0;
    QList<int> documentos;
    QString numeroDesde, numeroHasta; // as typed
    QDate desde, hasta;
    std::vector<CriterioReporte> criterios;
    QStringList marcas; // clauses of the ticked boxes, "Q.Impuesto <> 0"
    QString ordenNumeros, ordenFechas;
    // Criteria of every run, whatever selects; their caption only with the dates.
    std::vector<CriterioReporte> siempre;
    // With text, it alone selects: no range and no other criterion, its caption alone.
    std::optional<CriterioReporte> unico;
    QString ordenUnico;
};

// The list of document ids as the journals write it: "(4, 27)", "(0)" when empty.
QString listaDocumentos(const QList<int> &ids);

// Both number boxes filled: the number range alone; otherwise whole days from `desde` to `hasta`
// and each criterion with text. A number range that is not a whole number selects nothing.
ConsultaReporte armarPorClausulas(const FiltroPorClausulas &filtro, db::Motor motor);

// Stored texts of the listings: company and branch bound as pCompania and pSucursal when the
// text names them, each criterion as a prefix whatever it holds (an empty box matches all).
ConsultaReporte armarTextoGuardado(const QString &texto, int IdCompania, int IdSucursal,
                                   const std::vector<CriterioReporte> &criterios);

// Runs the statement and reads its rows whole: the main data set of a report window.
std::unique_ptr<FilasEnMemoria> filasDeConsulta(db::Conexion &cx, const ConsultaReporte &consulta);

// A number box's text as a number: digits only after trimming, at most 18 of them.
std::optional<qlonglong> numeroTecleado(const QString &texto);
// A decimal typed as every number ("1.25", ".5", "1,234.5"), as digits with a point ("1234.5");
// nullopt for anything else.
std::optional<QString> decimalTecleado(const QString &texto);

} // namespace velmar
