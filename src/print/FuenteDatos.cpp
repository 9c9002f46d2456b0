/*
 * Serves rows held in memory or read from an executed query through one interface: a field name is
 * turned into a position, and values are then read by it.
 */
#include "FuenteDatos.h"

#include <QSqlRecord>

namespace velmar {

int FuenteDatos::indice(const QString &campo) const {
    const QStringList cs = campos();
    for (int i = 0; i < cs.size(); ++i)
        if (cs[i].compare(campo, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

FilasEnMemoria::FilasEnMemoria(QStringList campos, std::vector<QVariantList> filas)
    : campos_(std::move(campos)), filas_(std::move(filas)) {}

bool FilasEnMemoria::primero() {
    actual_ = 0;
    return !filas_.empty();
}

bool FilasEnMemoria::siguiente() {
    // Stops at the row count, so calls past the end stay false.
    if (actual_ < filas_.size()) ++actual_;
    return actual_ < filas_.size();
}

QVariant FilasEnMemoria::valor(int campo) const {
    if (actual_ >= filas_.size() || campo < 0) return {};
    const QVariantList &f = filas_[actual_];
    return campo < f.size() ? f[campo] : QVariant();
}

QStringList FuenteConsulta::campos() const {
    QStringList r;
    const QSqlRecord rec = consulta_.record();
    for (int i = 0; i < rec.count(); ++i)
        r << rec.fieldName(i);
    return r;
}

bool FuenteConsulta::primero() {
    if (consulta_.at() == QSql::BeforeFirstRow) return consulta_.next();
    // A forward-only query cannot go back, so one already started just reports whether it stands
    // on a row.
    if (consulta_.isForwardOnly()) return consulta_.isValid();
    return consulta_.first();
}

} // namespace velmar
