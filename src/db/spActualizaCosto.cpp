#include "spActualizaCosto.h"

#include <QSqlRecord>

namespace velmar::db {

Dinero costoPromedio(Cantidad existenciaAntes, Dinero promedioAnterior, Cantidad recibidas, Dinero costo) {
    if (recibidas.esCero()) return promedioAnterior;
    if (existenciaAntes <= Cantidad() || existenciaAntes + recibidas <= Cantidad()) return costo;
    return (existenciaAntes * promedioAnterior + recibidas * costo) / (existenciaAntes + recibidas);
}

void spActualizaCosto(Conexion &c, int IdCompania, const QString &IdProducto, Dinero FOB, Dinero CostoUltimo,
                      Dinero GastoUltimo, Cantidad recibidas, Cantidad yaRecibidas) {
    const Parametros producto{{"c", IdCompania}, {"p", IdProducto}};
    Parametros valores = producto;
    valores.push_back({"fob", QVariant::fromValue(FOB)});
    valores.push_back({"costo", QVariant::fromValue(CostoUltimo)});
    valores.push_back({"gasto", QVariant::fromValue(GastoUltimo)});
    // The write takes the row's lock before the average is read.
    if (c.modificar(QStringLiteral("UPDATE Productos SET FOB = :fob, CostoUltimo = :costo, GastoUltimo = :gasto WHERE "
                                   "IdCompania = :c AND IdProducto = :p"),
                    valores) == 0 ||
        recibidas.esCero())
        return;
    const auto fila = c.primeraFila(
        QStringLiteral("SELECT P.CostoPromedio, (SELECT SUM(I.Existencia) FROM InventarioExistencias I WHERE "
                       "I.IdCompania = P.IdCompania AND I.IdProducto = P.IdProducto) FROM Productos P WHERE "
                       "P.IdCompania = :c AND P.IdProducto = :p"),
        producto);
    const Dinero promedio = costoPromedio(Dinero::desdeVariant(fila->value(1)) + yaRecibidas,
                                          Dinero::desdeVariant(fila->value(0)), recibidas, CostoUltimo);
    Parametros nuevo = producto;
    nuevo.push_back({"prom", QVariant::fromValue(promedio)});
    c.modificar(QStringLiteral("UPDATE Productos SET CostoPromedio = :prom WHERE IdCompania = :c AND IdProducto = :p"),
                nuevo);
}

} // namespace velmar::db
