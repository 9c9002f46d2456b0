#include "BusquedaClientes.h"

#include "BusquedaProductos.h"
#include "Fragmentos.h"

namespace velmar {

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
    db::Parametros p;
    const QString tabla = QStringLiteral("Clientes");
    const QString condicion = condicionPrefijo(dialecto, tabla, nombre, texto, QStringLiteral("pFiltro"), p, true);
    return consulta(condicion, dialecto.plegadoDeBusqueda(tabla, nombre), p);
}

BusquedaClientes::Consulta BusquedaClientes::fragmento(const QString &texto) const {
    const QString patron = u'%' + patronConComodines(db::plegar(texto)) + u'%';
    const QString como = cx_.dialecto().comoEnRecorrido(QStringLiteral("ClienteNombre"), QStringLiteral(":pFiltro"));
    db::Parametros p{{"pFiltro", patron}};
    const QString indice = db::condicionFragmento(cx_, *db::Diccionario::sistema().tabla(QStringLiteral("Clientes")),
                                                  QStringLiteral("ClienteNombre"), patron, p);
    // Without the index the name index is walked in the list's order, each name tested as it
    // comes, and a page ends as soon as it is full: a common fragment fills it after a few hundred
    // names instead of every match being read and sorted first; the next page goes on from the
    // last name shown. PostgreSQL's planner takes this walk, or the fragment index for a selective
    // fragment, by itself.
    Consulta c =
        consulta(indice.isEmpty() ? como : indice + QStringLiteral(" AND ") + como, QStringLiteral("ClienteNombre"), p);
    c.clave = {QStringLiteral("ClienteNombre"), QStringLiteral("IdCliente")};
    return c;
}

BusquedaClientes::Consulta BusquedaClientes::consulta(const QString &condicion, const QString &orden,
                                                      db::Parametros parametros) const {
    parametros.emplace_back("pCompania", idCompania_);
    QString select = QStringLiteral("SELECT IdCliente, ClienteNombre, RNC, Telefono1, Telefono2 FROM Clientes WHERE "
                                    "IdCompania = :pCompania");
    if (!condicion.isEmpty()) select += QStringLiteral(" AND ") + condicion;
    return {select, std::move(parametros), orden + QStringLiteral(", IdCliente")};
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
