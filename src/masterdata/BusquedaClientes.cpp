#include "BusquedaClientes.h"

namespace velmar {

namespace {
// The folded text as a LIKE pattern: only the escape character itself is escaped, so the user's
// "%" and "_" stay wildcards.
QString patronConComodines(const QString &plegado) {
    QString r;
    for (const QChar ch : plegado) {
        if (ch == u'\\') r += u'\\';
        r += ch;
    }
    return r;
}
} // namespace

BusquedaClientes::BusquedaClientes(db::Conexion &conexion, int idCompania) : cx_(conexion), idCompania_(idCompania) {}

QString BusquedaClientes::nombreColumna(Columna columna) {
    switch (columna) {
    case Columna::Codigo:
        return QStringLiteral("IdCliente");
    case Columna::Nombre:
        return QStringLiteral("ClienteNombre");
    case Columna::Rnc:
        break;
    }
    return QStringLiteral("RNC");
}

BusquedaClientes::Consulta BusquedaClientes::prefijo(Columna columna, const QString &texto) const {
    const auto &dialecto = cx_.dialecto();
    const QString nombre = nombreColumna(columna);
    const QString plegado = db::plegar(texto);
    db::Parametros p{{"pFiltro", patronConComodines(plegado) + u'%'}};
    QString condicion = dialecto.comienzaCon(nombre, QStringLiteral(":pFiltro"));
    qsizetype corte = 0;
    while (corte < plegado.size() && plegado[corte] != u'%' && plegado[corte] != u'_')
        ++corte;
    const QString literal = plegado.left(corte);
    const QString fin = db::finDePrefijo(literal);
    if (!fin.isEmpty()) {
        const QString binario = dialecto.plegadoBinario(nombre);
        condicion += QStringLiteral(" AND %1 >= :pDesde AND %1 < :pHasta").arg(binario);
        p.emplace_back("pDesde", literal);
        p.emplace_back("pHasta", fin);
    }
    return consulta(condicion, dialecto.plegadoBinario(nombre), p);
}

BusquedaClientes::Consulta BusquedaClientes::fragmento(const QString &texto) const {
    const QString patron = u'%' + patronConComodines(db::plegar(texto)) + u'%';
    return consulta(cx_.dialecto().plegadoEnRecorrido(QStringLiteral("ClienteNombre")) +
                        QStringLiteral(" LIKE :pFiltro ESCAPE '\\'"),
                    QStringLiteral("ClienteNombre"), {{"pFiltro", patron}});
}

BusquedaClientes::Consulta BusquedaClientes::consulta(const QString &condicion, const QString &orden,
                                                      db::Parametros parametros) const {
    parametros.emplace_back("pCompania", idCompania_);
    return {
        QStringLiteral("SELECT IdCliente, ClienteNombre, RNC, Telefono1, Telefono2 FROM Clientes WHERE IdCompania = "
                       ":pCompania AND ") +
            condicion,
        std::move(parametros), orden + QStringLiteral(", IdCliente")};
}

std::vector<FilaCliente> BusquedaClientes::leer(const Consulta &c) {
    QSqlQuery q = cx_.ejecutar(c.select + QStringLiteral(" ORDER BY ") + c.orden, c.parametros);
    std::vector<FilaCliente> filas;
    while (q.next())
        filas.push_back({q.value(0).toString(), q.value(1).toString(), q.value(2).toString(), q.value(3).toString(),
                         q.value(4).toString()});
    return filas;
}

} // namespace velmar
