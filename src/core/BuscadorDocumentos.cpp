/*
 * Builds the queries that list documents of several kinds in one common set of columns, and reads
 * their rows into FilaDocumento. A query starts in base, which fixes company, branch and document
 * type; consulta, filtro or porNumero appends its conditions with AND, and enOrden wraps the
 * result and sets the order. The caller then hands the Consulta to leer. Criteria values travel as
 * parameters, while the text is put together from constants in this code.
 */
#include "BuscadorDocumentos.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

// A marker passed in the criterion's text in place of something typed: with Tipo::Ordenes it asks
// for the orders not yet received.
const QString BuscadorDocumentos::RecMerc = QStringLiteral("RecMerc");

namespace {
using Tipo = BuscadorDocumentos::Tipo;
using Columna = BuscadorDocumentos::Columna;

// The list's columns of each kind, in the order of FilaDocumento.
QString columnas(Tipo tipo, int idDocumento) {
    // The aliases must be the same in each kind, since the wrapping query names them. The left
    // joins keep a document whose contact has no record; its name then comes out empty.
    switch (tipo) {
    case Tipo::Cxc:
        return QStringLiteral("Cxc.IdCompania, Cxc.IdSucursal, Cxc.IdCxcTransaccion AS ID, Cxc.Numero, Cxc.Fecha, "
                              "Cxc.IdCliente AS IdContacto, C.ClienteNombre AS ContactoNombre, Cxc.Referencia, "
                              "Cxc.Monto AS Total FROM CxcTransacciones Cxc LEFT JOIN Clientes C ON C.IdCompania = "
                              "Cxc.IdCompania AND C.IdCliente = Cxc.IdCliente");
    case Tipo::Cxp:
        return QStringLiteral("Cxp.IdCompania, Cxp.IdSucursal, Cxp.IdCxpTransaccion AS ID, Cxp.Numero, Cxp.Fecha, "
                              "Cxp.IdSuplidor AS IdContacto, S.SuplidorNombre AS ContactoNombre, Cxp.Referencia, "
                              "Cxp.Monto AS Total FROM CxpTransacciones Cxp LEFT JOIN Suplidores S ON S.IdCompania = "
                              "Cxp.IdCompania AND S.IdSuplidor = Cxp.IdSuplidor");
    case Tipo::Transacciones:
        return QStringLiteral("IdCompania, IdSucursal, IdTransaccion AS ID, Numero, Fecha, IdContacto, "
                              "ContactoNombre, Referencia, TotalGeneral AS Total FROM Transacciones");
    case Tipo::Ordenes:
        // A quotation shows its version in the reference column: version 2 reads "Versión: 2".
        // Other orders show their own reference.
        return QStringLiteral("IdCompania, IdSucursal, IdOrden AS ID, Numero, Fecha, IdContacto, ContactoNombre, %1 "
                              "AS Referencia, TotalGeneral AS Total FROM Ordenes")
            .arg(idDocumento == BuscadorDocumentos::IdCotizacion
                     ? QStringLiteral("'Versión: ' || CAST(Version AS VARCHAR(10))")
                     : QStringLiteral("Referencia"));
    case Tipo::RutasDeCobro:
        // Routes have no reference or amount, so constants fill those columns and keep the common
        // shape.
        return QStringLiteral("R.IdCompania, R.IdSucursal, R.IdRutaDeCobro AS ID, R.Numero, R.Fecha, R.IdCobrador AS "
                              "IdContacto, C.CobradorNombre AS ContactoNombre, '' AS Referencia, 0 AS Total FROM "
                              "RutasDeCobro R LEFT JOIN Cobradores C ON C.IdCompania = R.IdCompania AND C.IdCobrador "
                              "= R.IdCobrador");
    case Tipo::Transportes:
        return QStringLiteral("IdCompania, IdSucursal, IdTransporte AS ID, Numero, Fecha, IdTransportista AS "
                              "IdContacto, TransportistaNombre AS ContactoNombre, Referencia, 0 AS Total FROM "
                              "Transportes");
    }
    return {};
}

// The day of a stored date: SQLite's ISO text read as it is, since a date-time in local time costs
// a time-zone look-up per row, more than the whole query.
QDate diaDe(const QVariant &v) {
    // The first ten characters are the day: "2024-03-05T14:30:00" gives 2024-03-05.
    if (v.typeId() == QMetaType::QString) return QDate::fromString(v.toString().left(10), Qt::ISODate);
    return v.toDate();
}

// The column of the main table that a list column filters by; empty when the kind has none.
QString campoFiltro(Tipo tipo, Columna columna) {
    // Indexed by the enums' numbers, so rows must follow the order of Tipo and entries that of
    // Columna. These are the tables' own columns, not the list's aliases, because a WHERE cannot
    // count on the aliases of its own SELECT.
    static const char *const campos[6][6] = {
        // Numero, Fecha, Codigo, Nombre, Referencia, Total (the ledgers' amount is Monto)
        {"Cxc.Numero", "Cxc.Fecha", "Cxc.IdCliente", "C.ClienteNombre", "Cxc.Referencia", "Cxc.Monto"},
        {"Cxp.Numero", "Cxp.Fecha", "Cxp.IdSuplidor", "S.SuplidorNombre", "Cxp.Referencia", "Cxp.Monto"},
        {"Numero", "Fecha", "IdContacto", "ContactoNombre", "Referencia", "TotalGeneral"},
        {"Numero", "Fecha", "IdContacto", "ContactoNombre", "Referencia", "TotalGeneral"},
        {"R.Numero", "R.Fecha", "R.IdCobrador", "C.CobradorNombre", nullptr, nullptr},
        {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr},
    };
    const char *c = campos[int(tipo)][int(columna)];
    return c ? QString::fromLatin1(c) : QString();
}
} // namespace

BuscadorDocumentos::BuscadorDocumentos(db::Conexion &conexion, int idCompania, int idSucursal)
    : cx_(conexion), idCompania_(idCompania), idSucursal_(idSucursal) {}

// Kinds joined to a second table need the alias, since IdCompania alone would be ambiguous there;
// the others read a single table and get an empty prefix.
QString BuscadorDocumentos::prefijo(Tipo tipo) const {
    switch (tipo) {
    case Tipo::Cxc:
        return QStringLiteral("Cxc.");
    case Tipo::Cxp:
        return QStringLiteral("Cxp.");
    case Tipo::RutasDeCobro:
        return QStringLiteral("R.");
    default:
        return {};
    }
}

// Adds its three parameters to p and returns a SELECT that already has its WHERE, so callers can
// append " AND ..." directly. For Cxc the first condition becomes "Cxc.IdCompania = :pCompania".
QString BuscadorDocumentos::base(const Criterio &c, db::Parametros &p) const {
    const QString t = prefijo(c.tipo);
    p.push_back({"pCompania", idCompania_});
    p.push_back({"pSucursal", idSucursal_});
    p.push_back({"pDocumento", c.idDocumento});
    return QStringLiteral("SELECT %1 WHERE %2IdCompania = :pCompania AND %2IdSucursal = :pSucursal AND "
                          "%2IdDocumento = :pDocumento")
        .arg(columnas(c.tipo, c.idDocumento), t);
}

// The names must match the aliases given by columnas, and their order is the one leer reads by
// position. ID has no caption.
const std::vector<ColumnaLista> &BuscadorDocumentos::columnasDeLista() {
    static const std::vector<ColumnaLista> columnas{
        {QStringLiteral("Numero"), QStringLiteral("Número")},
        {QStringLiteral("Fecha"), QStringLiteral("Fecha"), QStringLiteral("dd/mm/yyyy")},
        {QStringLiteral("IdContacto"), QStringLiteral("Código")},
        {QStringLiteral("ContactoNombre"), QStringLiteral("Nombre")},
        {QStringLiteral("Referencia"), QStringLiteral("Referencia")},
        {QStringLiteral("Total"), QStringLiteral("Total"), QStringLiteral("#,##0.00")},
        {QStringLiteral("ID"), {}}};
    return columnas;
}

QString BuscadorDocumentos::Consulta::sql() const {
    return select + QStringLiteral(" ORDER BY ") + orden.join(QStringLiteral(", "));
}

// The three keys run in the same direction. ID comes last to settle ties between documents with
// the same date and number, as versions of one quotation can be.
BuscadorDocumentos::Consulta BuscadorDocumentos::enOrden(const QString &filas, db::Parametros parametros,
                                                         bool ascendente) {
    // Wrapped, the order and a next page's conditions name the list's columns whatever the join;
    // the date's index serves the range and the first rows of the order.
    const QString sentido = ascendente ? QString() : QStringLiteral(" DESC");
    // Yields the seven list columns followed by company and branch, the nine positions that leer
    // expects.
    QString columnas;
    for (const ColumnaLista &c : columnasDeLista())
        columnas += c.nombre + QStringLiteral(", ");
    return {ListaPaginada::envuelta(filas, columnas + QStringLiteral("IdCompania, IdSucursal")),
            std::move(parametros),
            {QStringLiteral("Fecha") + sentido, QStringLiteral("Numero") + sentido, QStringLiteral("ID") + sentido}};
}

BuscadorDocumentos::Consulta BuscadorDocumentos::enOrden(const Criterio &c, const QString &filas,
                                                         db::Parametros parametros) {
    // Goods receipts take the orders not yet received, oldest first.
    if (c.tipo == Tipo::Ordenes && c.texto == RecMerc)
        return enOrden(filas + QStringLiteral(" AND RecibidoEn IS NULL"), std::move(parametros), true);
    return enOrden(filas, std::move(parametros), false);
}

BuscadorDocumentos::Consulta BuscadorDocumentos::consulta(const Criterio &c) const {
    db::Parametros p;
    QString filas = base(c, p);
    // RecMerc is ruled out before the text is read as a number, because toLongLong would turn it
    // into 0.
    if (c.tipo == Tipo::Ordenes && !c.texto.isEmpty() && c.texto != RecMerc) {
        // A typed number lists every version of that number, whatever the dates.
        p.push_back({"pNumero", c.texto.trimmed().toLongLong()});
        return enOrden(filas + QStringLiteral(" AND Numero = :pNumero"), std::move(p), false);
    }
    // Whole days: the end date's documents of any hour are in.
    filas += QStringLiteral(" AND %1Fecha >= :pDesde AND %1Fecha < :pHasta").arg(prefijo(c.tipo));
    p.push_back({"pDesde", c.desde});
    // The upper bound is the next day, left out: with an end date of 2024-01-31 the test is Fecha
    // < 2024-02-01, so a document of the 31st at 23:59 is listed.
    p.push_back({"pHasta", c.hasta.addDays(1)});
    if (c.tipo == Tipo::Transacciones) {
        // The text is a prefix of the contact's code. Wildcards typed in it are escaped to match
        // themselves: "A_1" becomes the pattern "A\_1%". An empty text gives "%", which matches
        // any code that is not null.
        filas += QStringLiteral(" AND IdContacto LIKE :pContacto ESCAPE '\\'");
        QString patron;
        for (QChar ch : c.texto) {
            if (ch == u'%' || ch == u'_' || ch == u'\\') patron += u'\\';
            patron += ch;
        }
        p.push_back({"pContacto", patron + u'%'});
    }
    // Goes through the overload that takes the criterion, so orders asked for with RecMerc get
    // their extra condition on top of the date range.
    return enOrden(c, filas, std::move(p));
}

// Searches by the start of one column and ignores the criterion's dates, so documents of any day
// can be found. Transports have no filter columns and fall back to consulta, which does apply the
// dates.
BuscadorDocumentos::Consulta BuscadorDocumentos::filtro(const Criterio &c, Columna primera,
                                                        const QString &texto) const {
    if (c.tipo == Tipo::Transportes) return consulta(c);
    db::Parametros p;
    QString filas = base(c, p);
    const QString campo = campoFiltro(c.tipo, primera);
    // Without a column to filter by, such as the total of a collection route, no condition is
    // added and the list holds every document of that type in the branch.
    if (!campo.isEmpty()) {
        // Numbers, dates and amounts are matched on their text, so a prefix of digits finds them.
        const bool comoTexto = primera == Columna::Numero || primera == Columna::Fecha || primera == Columna::Total;
        const QString expresion = comoTexto ? QStringLiteral("CAST(%1 AS VARCHAR(40))").arg(campo) : campo;
        filas += QStringLiteral(" AND ") + cx_.dialecto().comienzaCon(expresion, QStringLiteral(":pTexto"));
        // Spaces around the text are dropped first. On the number column, "12" finds 12, 120 and
        // 1234.
        p.push_back({"pTexto", db::patronPrefijo(texto.trimmed())});
    }
    return enOrden(c, filas, std::move(p));
}

BuscadorDocumentos::Consulta BuscadorDocumentos::porNumero(Tipo tipo, int idDocumento, int numero) const {
    db::Parametros p;
    // Text and dates are left empty because base reads just the kind and the document type.
    const QString filas =
        base({tipo, idDocumento, {}, {}, {}}, p) + QStringLiteral(" AND %1Numero = :pNumero").arg(prefijo(tipo));
    p.push_back({"pNumero", numero});
    // Several rows can come back, since versions of a quotation share their number.
    return enOrden(filas, std::move(p), false);
}

// Columns are read by position: 0 to 6 follow columnasDeLista, and 7 and 8 are the company and
// branch added by enOrden. A change in either place must be made here too. Nulls become empty
// texts or zeros in the text and integer fields.
std::vector<FilaDocumento> BuscadorDocumentos::leer(const Consulta &consulta) {
    QSqlQuery q = cx_.ejecutar(consulta.sql(), consulta.parametros);
    std::vector<FilaDocumento> filas;
    while (q.next()) {
        FilaDocumento f;
        f.numero = q.value(0).toInt();
        f.fecha = diaDe(q.value(1));
        f.idContacto = q.value(2).toString();
        f.contactoNombre = q.value(3).toString();
        f.referencia = q.value(4).toString();
        f.total = Dinero::desdeVariant(q.value(5));
        f.id = q.value(6).toInt();
        f.idCompania = q.value(7).toInt();
        f.idSucursal = q.value(8).toInt();
        filas.push_back(std::move(f));
    }
    return filas;
}

} // namespace velmar
