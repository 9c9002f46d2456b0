/*
 * Builds and runs the SELECT behind a look-up list and keeps its rows in a two-column model. The
 * constructor checks the names, setCompania and setPadres supply the values, and leer then puts
 * the conditions together and lets llenar replace the rows. fila, clave and nombre look at the
 * rows held and run no query, so they reflect the last leer or vaciar.
 */
#include "ListaConsulta.h"

#include "Dialecto.h"

namespace velmar {

ListaConsulta::ListaConsulta(db::Conexion &conexion, Definicion definicion, QObject *padre)
    : QObject(padre), cx_(conexion), def_(std::move(definicion)), modelo_(0, 2) {
    // Table and column names go into the SQL as text, since only values can be bound, so each must
    // pass as an identifier or the constructor throws. A definition with its own sql skips this
    // because leer runs that text unchanged.
    if (!def_.sql.isEmpty()) return;
    QStringList nombres{def_.tabla, def_.columnaClave, def_.columnaNombre};
    nombres += def_.padres;
    nombres += def_.orden;
    for (const auto &fijo : def_.fijos)
        nombres << fijo.first;
    for (const QString &n : nombres)
        if (!db::esIdentificador(n)) throw std::invalid_argument("lista de consulta: nombre no válido");
}

void ListaConsulta::vaciar() { modelo_.removeRows(0, modelo_.rowCount()); }

void ListaConsulta::leer() {
    if (!def_.sql.isEmpty()) return llenar(cx_.ejecutar(def_.sql, def_.parametros));
    QStringList condiciones;
    db::Parametros p;
    if (def_.porCompania) {
        condiciones << QStringLiteral("IdCompania = :pCompania");
        p.emplace_back("pCompania", compania_);
    }
    for (int i = 0; i < def_.padres.size(); ++i) {
        // value(i) past the end of the list gives a null variant, so too few parent values empty
        // the list just as a null one does, and no query runs.
        const QVariant v = padres_.value(i);
        if (v.isNull()) return vaciar();
        const QString nombre = QStringLiteral("pPadre%1").arg(i);
        condiciones << def_.padres[i] + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, v);
    }
    for (size_t i = 0; i < def_.fijos.size(); ++i) {
        const QString nombre = QStringLiteral("pFijo%1").arg(i);
        condiciones << def_.fijos[i].first + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, def_.fijos[i].second);
    }
    QString sql = QStringLiteral("SELECT %1, %2 FROM %3").arg(def_.columnaClave, def_.columnaNombre, def_.tabla);
    if (!condiciones.isEmpty()) sql += QStringLiteral(" WHERE ") + condiciones.join(QStringLiteral(" AND "));
    sql += QStringLiteral(" ORDER BY ") +
           (def_.orden.isEmpty() ? def_.columnaNombre : def_.orden.join(QStringLiteral(", ")));
    llenar(cx_.ejecutar(sql, p));
}

void ListaConsulta::llenar(QSqlQuery q) {
    vaciar();
    while (q.next()) {
        // setData keeps the key in the type the query gave, such as an integer; the text
        // constructor used for the name would make it a string.
        auto *clave = new QStandardItem;
        clave->setData(q.value(0), Qt::DisplayRole);
        modelo_.appendRow({clave, new QStandardItem(q.value(1).toString())});
    }
}

// Comparing as text lets an integer 7 find a key held as "7". With duplicate keys the first row
// wins.
int ListaConsulta::fila(const QVariant &clave) const {
    if (clave.isNull()) return -1;
    const QString texto = clave.toString();
    for (int f = 0; f < modelo_.rowCount(); ++f)
        if (modelo_.index(f, ColumnaClave).data().toString() == texto) return f;
    return -1;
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
