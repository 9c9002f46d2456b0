#include "ListaConsulta.h"

#include "Dialecto.h"

namespace velmar {

ListaConsulta::ListaConsulta(db::Conexion &conexion, Definicion definicion, QObject *padre)
    : QObject(padre), cx_(conexion), def_(std::move(definicion)), modelo_(0, 2) {
    QStringList nombres{def_.tabla, def_.columnaClave, def_.columnaNombre};
    nombres += def_.padres;
    nombres += def_.orden;
    for (const QString &n : nombres)
        if (!db::esIdentificador(n)) throw std::invalid_argument("lista de consulta: nombre no válido");
}

void ListaConsulta::vaciar() { modelo_.removeRows(0, modelo_.rowCount()); }

void ListaConsulta::leer() {
    QStringList condiciones;
    db::Parametros p;
    if (def_.porCompania) {
        condiciones << QStringLiteral("IdCompania = :pCompania");
        p.emplace_back("pCompania", compania_);
    }
    for (int i = 0; i < def_.padres.size(); ++i) {
        const QVariant v = padres_.value(i);
        if (v.isNull()) return vaciar();
        const QString nombre = QStringLiteral("pPadre%1").arg(i);
        condiciones << def_.padres[i] + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, v);
    }
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(def_.columnaClave, def_.columnaNombre, def_.tabla);
    if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") +
           (def_.orden.isEmpty() ? def_.columnaNombre : def_.orden.join(QStringLiteral(", ")));
    QSqlQuery q = cx_.ejecutar(sql, p);
    vaciar();
    while (q.next()) {
        auto *clave = new QStandardItem;
        clave->setData(q.value(0), Qt::DisplayRole);
        modelo_.appendRow({clave, new QStandardItem(q.value(1).toString())});
    }
}

QVariant ListaConsulta::clave(int fila) const {
    if (fila < 0 || fila >= modelo_.rowCount()) return {};
    return modelo_.index(fila, ColumnaClave).data();
}

QString ListaConsulta::nombre(int fila) const {
    if (fila < 0 || fila >= modelo_.rowCount()) return {};
    return modelo_.index(fila, ColumnaNombre).data().toString();
}

} // namespace velmar
