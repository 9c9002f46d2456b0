#include "ComboConsulta.h"

#include <QSqlQuery>

namespace velmar {

ComboConsulta::ComboConsulta(db::Conexion &cx, QString sql, db::Parametros parametros, QWidget *padre)
    : QComboBox(padre), cx_(cx), sql_(std::move(sql)), parametros_(std::move(parametros)) {
    setModel(&modelo_);
    setModelColumn(1);
    releer();
}

void ComboConsulta::releer() {
    const QString actual = clave();
    const QSignalBlocker bloqueo(this);
    modelo_.clear();
    QSqlQuery q = cx_.ejecutar(sql_, parametros_);
    while (q.next())
        modelo_.appendRow({new QStandardItem(q.value(0).toString()), new QStandardItem(q.value(1).toString())});
    setModelColumn(1);
    fijarClave(actual);
}

QString ComboConsulta::clave() const {
    return currentIndex() < 0 ? QString() : modelo_.item(currentIndex(), 0)->text();
}

void ComboConsulta::fijarClave(const QString &clave) {
    const auto hallados = modelo_.findItems(clave, Qt::MatchExactly, 0);
    setCurrentIndex(clave.isEmpty() || hallados.isEmpty() ? -1 : hallados.first()->row());
}

void ComboConsulta::showPopup() {
    releer();
    QComboBox::showPopup();
}

} // namespace velmar
