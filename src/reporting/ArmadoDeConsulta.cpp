/*
 * Builds report statements from typed filters and loads their rows into memory. Typed values
 * travel as bound parameters; the text itself takes integer ids and the columns, conditions and
 * orders supplied in the filter. armarPorClausulas() picks one of three selections, by single
 * criterion, number range or date range, while armarTextoGuardado() leaves a stored text as it is
 * and only adds values. filasDeConsulta() then runs such a statement.
 */
#include "ArmadoDeConsulta.h"

#include "Antiguedad.h"
#include "ConjuntoDatos.h"
#include "Dialecto.h"

#include <QRegularExpression>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

QString listaDocumentos(const QList<int> &ids) {
    // "IN ()" is not valid SQL, so an empty list becomes "(0)", which matches only an id of 0. Ids
    // 3 and 5 give "(3, 5)".
    if (ids.isEmpty()) return QStringLiteral("(0)");
    QStringList r;
    for (int id : ids)
        r << QString::number(id);
    return u'(' + r.join(QStringLiteral(", ")) + u')';
}

std::optional<qlonglong> numeroTecleado(const QString &texto) {
    const QString t = texto.trimmed();
    // The largest qlonglong has 19 digits, so 18 always fit and the conversion below cannot
    // overflow.
    if (t.isEmpty() || t.size() > 18) return std::nullopt;
    // Only ASCII digits pass, which also refuses signs and separators.
    for (QChar c : t)
        if (c < u'0' || c > u'9') return std::nullopt;
    return t.toLongLong();
}

std::optional<QString> decimalTecleado(const QString &texto) {
    // Read as every typed number is ("1,234.5"); then no sign, at most 12 digits and 6 decimals.
    static const QRegularExpression decimal(QStringLiteral("^([0-9]{1,12}(\\.[0-9]{0,6})?|\\.[0-9]{1,6})$"));
    const std::optional<QString> t = textoDeNumero(texto);
    if (!t || !decimal.match(*t).hasMatch()) return std::nullopt;
    // Handed on as text, not as a double, so the decimals are not rounded to binary.
    return t;
}

namespace {

const QString formatoFecha = QStringLiteral("dd/MM/yyyy");

QString comparacion(const CriterioReporte &c, const db::Dialecto &d) {
    const QString p = u':' + c.parametro;
    return c.comparacion == CriterioReporte::Comparacion::Prefijo ? d.comienzaCon(c.columna, p)
                                                                  : QStringLiteral("%1 = %2").arg(c.columna, p);
}

// Must go with comparacion(): a Prefijo value is turned into a pattern here for the dialect's
// condition there. Clave passes its text untouched, outer blanks included, while the others are
// trimmed.
QVariant valorDe(const CriterioReporte &c) {
    if (c.comparacion == CriterioReporte::Comparacion::Clave) return c.texto;
    const QString t = c.texto.trimmed();
    // A box of digits only; anything else selects nothing.
    if (c.comparacion == CriterioReporte::Comparacion::Entero) return QVariant(numeroTecleado(t).value_or(-1));
    return c.comparacion == CriterioReporte::Comparacion::Prefijo ? QVariant(db::patronPrefijo(t)) : QVariant(t);
}

} // namespace

ConsultaReporte armarPorClausulas(const FiltroPorClausulas &f, db::Motor motor) {
    const db::Dialecto &d = db::dialecto(motor);
    ConsultaReporte r;
    r.valores = {{"pCompania", f.IdCompania}, {"pSucursal", f.IdSucursal}};
    // A filled single criterion wins over the rest, then a number range with both ends filled.
    // With one end blank the dates are used.
    const bool porUnico = f.unico && !f.unico->texto.trimmed().isEmpty();
    r.porNumeros = !porUnico && !f.numeroDesde.trimmed().isEmpty() && !f.numeroHasta.trimmed().isEmpty();
    QString rango;
    QStringList afuera;
    if (porUnico) {
        afuera << comparacion(*f.unico, d);
        r.valores.push_back({f.unico->parametro, valorDe(*f.unico)});
        r.leyenda = f.unico->leyenda + f.unico->texto.trimmed();
    } else if (r.porNumeros) {
        rango = QStringLiteral(" AND %1.Numero BETWEEN :pDesde AND :pHasta");
        // If either end cannot be read, both are replaced: "12" to "x" becomes BETWEEN 1 AND 0,
        // which is never true.
        const auto desde = numeroTecleado(f.numeroDesde), hasta = numeroTecleado(f.numeroHasta);
        // What no backend could compare as a number selects nothing rather than failing.
        r.valores.push_back({"pDesde", desde && hasta ? *desde : 1});
        r.valores.push_back({"pHasta", desde && hasta ? *hasta : 0});
        r.leyenda = QStringLiteral("Filtro: Desde %1 hasta %2").arg(f.numeroDesde.trimmed(), f.numeroHasta.trimmed());
    } else {
        // Whole days: a document of any hour of the last day is in.
        rango = QStringLiteral(" AND %1.Fecha >= :pDesde AND %1.Fecha < :pHasta");
        r.valores.push_back({"pDesde", f.desde});
        // For the 1st to the 31st the bound is the 1st of the next month, itself left out by the
        // "<".
        r.valores.push_back({"pHasta", f.hasta.addDays(1)});
        r.leyenda = QStringLiteral("Filtro: Desde %1 hasta %2")
                        .arg(f.desde.toString(formatoFecha), f.hasta.toString(formatoFecha));
        for (const CriterioReporte &c : f.criterios) {
            if (c.texto.trimmed().isEmpty()) continue;
            afuera << comparacion(c, d);
            r.valores.push_back({c.parametro, valorDe(c)});
            r.leyenda += c.leyenda + c.texto.trimmed();
        }
    }
    // These apply whichever selection was chosen, but enter the caption only with the date range.
    for (const CriterioReporte &c : f.siempre) {
        if (c.texto.trimmed().isEmpty()) continue;
        afuera << comparacion(c, d);
        r.valores.push_back({c.parametro, valorDe(c)});
        if (!porUnico && !r.porNumeros) r.leyenda += c.leyenda + c.texto.trimmed();
    }
    if (!porUnico && !r.porNumeros) afuera << f.marcas;
    // Kept with %1 open, because each branch of the statement fills in its own table alias.
    const QString filtroRama =
        QStringLiteral("%1.IdCompania = :pCompania AND %1.IdSucursal = :pSucursal AND %1.IdDocumento IN ") +
        listaDocumentos(f.documentos) + rango;
    static const QRegularExpression marca(QStringLiteral("\\{filtro:([A-Za-z_][A-Za-z0-9_]*)\\}"));
    QString sql;
    qsizetype desde = 0;
    // Each mark is replaced by the branch filter with its captured name as alias: "{filtro:v}"
    // starts "v.IdCompania = :pCompania". The text between marks is copied unchanged.
    for (auto m = marca.globalMatch(f.texto); m.hasNext();) {
        const auto hallado = m.next();
        sql += f.texto.mid(desde, hallado.capturedStart() - desde);
        sql += QString(filtroRama).replace(QStringLiteral("%1"), hallado.captured(1));
        desde = hallado.capturedEnd();
    }
    sql += f.texto.mid(desde);
    // The condition goes after the whole text, so f.texto must end where a WHERE can follow.
    if (!afuera.isEmpty()) sql += QStringLiteral(" WHERE ") + afuera.join(QStringLiteral(" AND "));
    sql += u' ' + (porUnico ? f.ordenUnico : r.porNumeros ? f.ordenNumeros : f.ordenFechas);
    r.sql = sql;
    return r;
}

std::unique_ptr<FilasEnMemoria> filasDeConsulta(db::Conexion &cx, const ConsultaReporte &consulta) {
    QSqlQuery q = cx.ejecutar(consulta.sql, consulta.valores);
    QStringList campos;
    const QSqlRecord registro = q.record();
    for (int i = 0; i < registro.count(); ++i)
        campos << registro.fieldName(i);
    // A report that converts to the company currency names, in this column, a currency it could not
    // convert: its figures would leave that currency out, so none are shown.
    const qsizetype sinTasa = campos.indexOf(
        QRegularExpression(QStringLiteral("^MonedaSinTasa$"), QRegularExpression::CaseInsensitiveOption));
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    while (q.next()) {
        // sinTasa is -1 when the statement has no such column, and then no row is checked.
        if (sinTasa >= 0) {
            const QString moneda = q.value(int(sinTasa)).toString().trimmed();
            if (!moneda.isEmpty()) db::rechazarMonedaSinTasa(moneda);
        }
        // Values are copied in column order, so they line up with campos and stay after the query
        // is gone.
        QVariantList fila;
        fila.reserve(campos.size());
        for (int i = 0; i < campos.size(); ++i)
            fila << q.value(i);
        filas->agregar(std::move(fila));
    }
    return filas;
}

ConsultaReporte armarTextoGuardado(const QString &texto, int IdCompania, int IdSucursal,
                                   const std::vector<CriterioReporte> &criterios) {
    ConsultaReporte r;
    r.sql = texto;
    if (texto.contains(QStringLiteral(":pCompania"))) r.valores.push_back({"pCompania", IdCompania});
    if (texto.contains(QStringLiteral(":pSucursal"))) r.valores.push_back({"pSucursal", IdSucursal});
    // Unlike in armarPorClausulas(), an empty criterion is not skipped: the text is fixed, so its
    // placeholder still needs a value.
    for (const CriterioReporte &c : criterios)
        r.valores.push_back({c.parametro, db::patronPrefijo(c.texto.trimmed())});
    return r;
}

} // namespace velmar
