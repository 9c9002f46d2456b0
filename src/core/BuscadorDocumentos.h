#pragma once
// The search for saved documents that every document window uses before it modifies, voids,
// reprints or imports one: the list of one document type by date range, by number or by what the
// user typed in the list's first column, and the lookup of exactly one document by number.
#include "Conexion.h"
#include "ListaPaginada.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <vector>

namespace velmar {

struct FilaDocumento {
    int idCompania = 0;
    int idSucursal = 0;
    int id = 0;
    int numero = 0;
    // The day, all the list shows of the date.
    QDate fecha;
    QString idContacto, contactoNombre, referencia;
    Dinero total;
};

class BuscadorDocumentos {
public:
    // The ledgers and tables the documents live in.
    enum class Tipo { Cxc = 0, Cxp = 1, Transacciones = 2, Ordenes = 3, RutasDeCobro = 4, Transportes = 5 };
    // The list's columns, in the order the finder shows them at first.
    enum class Columna { Numero, Fecha, Codigo, Nombre, Referencia, Total };

    // `texto`: for Ordenes, "RecMerc" lists the purchase orders not yet received and any other
    // text is an order number (every version, whatever the date); for Transacciones, a prefix of
    // the contact's code.
    struct Criterio {
        Tipo tipo = Tipo::Transacciones;
        int idDocumento = 0;
        QDate desde, hasta;
        QString texto;
    };
    // The rows as a SELECT of the list's columns (`columnasDeLista`, then IdCompania and
    // IdSucursal) ending in a WHERE, and their order: those columns, the last one unique, so that a
    // paged list goes on after its last row.
    struct Consulta {
        QString select;
        db::Parametros parametros;
        QStringList orden;
        QString sql() const;
    };
    // The list's columns as the finder shows them: those of `Columna`, then the document's `ID`.
    static const std::vector<ColumnaLista> &columnasDeLista();
    static const QString RecMerc;
    static constexpr int IdCotizacion = 16;

    BuscadorDocumentos(db::Conexion &conexion, int idCompania, int idSucursal);

    // The list of the criterion; dates cover whole days.
    Consulta consulta(const Criterio &c) const;
    // "Filtrar": over all dates, the rows whose `primera` column starts with `texto` (literally,
    // ignoring case and accents). Collection routes have no reference or total to filter by, and
    // carrier dispatches filter by nothing but the criterion.
    Consulta filtro(const Criterio &c, Columna primera, const QString &texto) const;
    // Every saved document of the type with that number (a quotation's versions share it).
    Consulta porNumero(Tipo tipo, int idDocumento, int numero) const;

    std::vector<FilaDocumento> leer(const Consulta &consulta);

private:
    QString base(const Criterio &c, db::Parametros &p) const;
    static Consulta enOrden(const QString &filas, db::Parametros parametros, bool ascendente);
    static Consulta enOrden(const Criterio &c, const QString &filas, db::Parametros parametros);
    QString prefijo(Tipo tipo) const;

    db::Conexion &cx_;
    int idCompania_, idSucursal_;
};

} // namespace velmar
