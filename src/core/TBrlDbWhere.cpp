/*
 * Searches a data set by example: a temporary row takes the criteria, and what is written in it
 * becomes a parameterised WHERE. `StartSearch` sets the data set's handlers aside and adds the
 * row; then `ApplyWhere` reopens the set with the new filter, or `CancelSearch` reopens it without
 * one being set. `buscando_` marks the time between, while `guardados_` holds the handlers.
 * `BuildWhere` also keeps the criteria in `ultimosCriterios_`, which fills the row of the next
 * search.
 */
#include "TBrlDbWhere.h"

#include "AlSalir.h"

#include <QDate>

namespace velmar {

// Remembered criteria are kept by column name and would be offered to the wrong table. Change the
// set only outside a search, since `restaurarManejadores` gives the handlers to whichever set is
// held then.
void TBrlDbWhere::setDataSource(ConjuntoDatos *conjunto) {
    conjunto_ = conjunto;
    ultimosCriterios_.clear();
}

void TBrlDbWhere::StartSearch() {
    // A second call during a search must do nothing: it would overwrite `guardados_` with the
    // emptied handlers and lose the real ones.
    if (!conjunto_ || conjunto_->estado() == ConjuntoDatos::Estado::Cerrado || buscando_) return;
    conjunto_->cancelar();
    auto &c = *conjunto_;
    // The criteria row is not a record, so the handlers must not act on it; values filled in by a
    // new-record handler, for instance, would be read as criteria.
    guardados_ = {std::exchange(c.antesDeGrabar, nullptr), std::exchange(c.antesDeCancelar, nullptr),
                  std::exchange(c.antesDeInsertar, nullptr), std::exchange(c.alNuevoRegistro, nullptr)};
    buscando_ = true;
    // No criteria row, no search mode: the handlers go back when the row cannot be made.
    auto devolver = qScopeGuard([this] {
        // An exception leaving the guard while another is unwinding would end the program.
        try {
            conjunto_->cancelar();
        } catch (...) {} // the step's own error is the one reported
        buscando_ = false;
        restaurarManejadores();
    });
    c.agregar();
    // Goes through the fields of the set, not the remembered names, so a criterion whose column is
    // gone is skipped.
    for (const Campo &campo : c.campos()) {
        const auto it = ultimosCriterios_.constFind(campo.nombre);
        if (it != ultimosCriterios_.cend()) c.setValor(campo.nombre, *it);
    }
    // From here on the search stays open, and giving the handlers back falls to `ApplyWhere` or
    // `CancelSearch`.
    devolver.dismiss();
}

// Call it after `cancelar`, so that dropping the criteria row does not run the handlers.
void TBrlDbWhere::restaurarManejadores() {
    auto &c = *conjunto_;
    c.antesDeGrabar = std::move(guardados_.antesDeGrabar);
    c.antesDeCancelar = std::move(guardados_.antesDeCancelar);
    c.antesDeInsertar = std::move(guardados_.antesDeInsertar);
    c.alNuevoRegistro = std::move(guardados_.alNuevoRegistro);
    guardados_ = {};
}

namespace {
// `texto` names the column and the placeholder; only the value travels as a parameter.
void agregarCondicion(QStringList &condiciones, db::Parametros &parametros,
                      const std::function<QString(const QString &)> &texto, QVariant valor) {
    // The count gives w0, w1 and so on, unique because each call adds exactly one parameter. The
    // colon goes only into the SQL text, not into the parameter's name.
    const QString nombre = QStringLiteral("w%1").arg(parametros.size());
    condiciones << texto(u':' + nombre);
    parametros.emplace_back(nombre, std::move(valor));
}

// The function returned keeps the `operador` pointer, not a copy of its text, so pass literals.
// They bring their own spaces: "IdSucursal = :w1".
std::function<QString(const QString &)> igual(const QString &columna, const char *operador = " = ") {
    return [=](const QString &p) { return columna + QLatin1String(operador) + p; };
}
} // namespace

void TBrlDbWhere::CondicionFija(QStringList &condiciones, db::Parametros &parametros) const {
    if (UsaCompania) agregarCondicion(condiciones, parametros, igual(QStringLiteral("IdCompania")), CurCompania);
    if (UsaSucursal) agregarCondicion(condiciones, parametros, igual(QStringLiteral("IdSucursal")), CurSucursal);
    if (UsaAlmacen) agregarCondicion(condiciones, parametros, igual(QStringLiteral("IdAlmacen")), CurAlmacen);
}

// Reads the criteria row, so it must run before `cancelar` discards it. The members are replaced
// only at the end; an exception on the way leaves the previous search intact.
void TBrlDbWhere::BuildWhere() {
    QStringList condiciones;
    db::Parametros parametros;
    auto condicion = [&](const std::function<QString(const QString &)> &texto, QVariant valor) {
        agregarCondicion(condiciones, parametros, texto, std::move(valor));
    };
    CondicionFija(condiciones, parametros);

    const auto &dialecto = conjunto_->conexion()->dialecto();
    QHash<QString, QString> criterios;
    for (const Campo &campo : conjunto_->campos()) {
        const QVariant escrito = conjunto_->valor(campo.nombre);
        const QVariant valor = campo.interpretar(escrito);
        // A field left blank, or whose text has no meaning for its type, adds no condition and is
        // not remembered.
        if (valor.isNull()) continue;
        // Amounts come back without their thousands separators.
        QString recordado = escrito.toString();
        if (campo.tipo == Campo::Tipo::Dinero) recordado.remove(u',');
        criterios.insert(campo.nombre, recordado);
        switch (campo.tipo) {
        case Campo::Tipo::Texto: {
            // The range lets a prefix-search index serve the search, over the part of the text the
            // index folds as the program does; the LIKE keeps it exact.
            const QString texto = valor.toString();
            const QString plegado = dialecto.plegarBinario(texto.left(dialecto.plegadoPorIndice(texto)));
            const QString fin = db::finDePrefijo(plegado);
            // Without an upper end there is no range, and the LIKE below does the whole work.
            if (!fin.isEmpty()) {
                const QString columna = dialecto.plegadoDeBusqueda(conjunto_->tabla(), campo.nombre);
                condicion(igual(columna, " >= "), plegado);
                condicion(igual(columna, " < "), fin);
            }
            condicion([&](const QString &p) { return dialecto.comienzaCon(campo.nombre, p); },
                      db::patronPrefijo(valor.toString()));
            break;
        }
        case Campo::Tipo::FechaHora: {
            // Every moment of that day.
            const QDate dia = valor.toDate();
            // The range is half open: 2024-03-05 becomes from 2024-03-05 up to but not including
            // 2024-03-06, which takes in 23:59:59 and any fraction after it.
            condicion(igual(campo.nombre, " >= "), dia);
            condicion(igual(campo.nombre, " < "), dia.addDays(1));
            break;
        }
        default:
            condicion(igual(campo.nombre), valor);
            break;
        }
    }
    WhereString = condiciones.join(QStringLiteral(" AND "));
    Parametros = std::move(parametros);
    ultimosCriterios_ = std::move(criterios);
}

// The order counts: build while the row exists, drop it with the handlers still off, give them
// back, and only then reopen under the new filter. With no criteria and no fixed condition the
// filter is empty.
void TBrlDbWhere::ApplyWhere() {
    if (!buscando_) return;
    BuildWhere();
    conjunto_->cancelar();
    restaurarManejadores();
    buscando_ = false;
    conjunto_->cerrar();
    conjunto_->setFiltro(WhereString, Parametros);
    conjunto_->abrir();
}

// The filter of the data set is not touched, so it reopens with the selection it had before the
// search. The remembered criteria stay too.
void TBrlDbWhere::CancelSearch() {
    if (!buscando_) return;
    conjunto_->cancelar();
    WhereString.clear();
    Parametros.clear();
    restaurarManejadores();
    buscando_ = false;
    conjunto_->abrir();
}

// Empties only the row on screen; the remembered criteria last until the next `BuildWhere`.
void TBrlDbWhere::ClearCriteria() {
    if (!buscando_) return;
    for (const Campo &campo : conjunto_->campos())
        conjunto_->setValor(campo.nombre, QVariant());
}

// During a search this counts what the criteria would find without leaving search mode, but it
// does replace `WhereString` and the remembered criteria, as `BuildWhere` does.
int TBrlDbWhere::CountRecords() {
    // Outside search mode there is no criteria row: count what the data set selects.
    if (buscando_) {
        BuildWhere();
    } else {
        WhereString = conjunto_->filtro();
        Parametros = conjunto_->parametrosFiltro();
    }
    QString sql = QStringLiteral("SELECT COUNT(*) FROM ") + conjunto_->tabla();
    if (!WhereString.isEmpty()) sql += QStringLiteral(" WHERE ") + WhereString;
    return conjunto_->conexion()->valor(sql, Parametros).toInt();
}

} // namespace velmar
