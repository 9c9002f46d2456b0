/*
 * Wraps a two-column query in a callable that runs it on every call, so `tdm` and the text behind
 * `sql` must outlive that callable.
 */
#include "OpcionesDeConsulta.h"
#include "TDM.h"

#include <QSqlQuery>

namespace velmar {

std::function<std::vector<std::pair<QString, QString>>()> opcionesDeConsulta(TDM &tdm, const char *sql) {
    return [&tdm, sql] {
        std::vector<std::pair<QString, QString>> r;
        tdm.Velmar().recorrer(QString::fromLatin1(sql), {{"c", tdm.Sesion.IdCompania}}, [&r](const QSqlQuery &q) {
            r.emplace_back(q.value(0).toString(), q.value(1).toString());
        });
        return r;
    };
}

} // namespace velmar
