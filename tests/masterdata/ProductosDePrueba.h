#pragma once
// A complete database with three warehouses (01, 02, 03) and helpers to read what a product
// save or import wrote: its stock rows and the branch's counters.
#include "ConDataModule.h"

namespace velmar::pruebas {

class ConAlmacenes : public ConDataModule {
protected:
    void SetUp() override {
        ConDataModule::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        for (const char *a : {"01", "02", "03"})
            almacen(a);
        tdm.Sesion.ProductoPrefijo = QStringLiteral("P");
        contador("IdProducto", 41);
    }
    void almacen(const char *id) {
        vm().ejecutar(QStringLiteral("INSERT INTO Almacenes (IdCompania, IdAlmacen) VALUES (1, :a)"), {{"a", id}});
    }
    void contador(const char *columna, int valor) {
        vm().ejecutar(QStringLiteral("UPDATE UltimosId SET %1 = :v WHERE IdCompania = 1 AND IdSucursal = 1")
                          .arg(QLatin1String(columna)),
                      {{"v", valor}});
    }
    int leerContador(const char *columna) {
        return vm()
            .valor(QStringLiteral("SELECT %1 FROM UltimosId WHERE IdCompania = 1 AND IdSucursal = 1")
                       .arg(QLatin1String(columna)))
            .toInt();
    }
    // "warehouse=stock" of each row of the product, by warehouse.
    QStringList existencias(const QString &producto) {
        QSqlQuery q = vm().ejecutar(QStringLiteral("SELECT IdAlmacen, Existencia FROM InventarioExistencias WHERE "
                                                   "IdProducto = :p ORDER BY IdAlmacen"),
                                    {{"p", producto}});
        QStringList r;
        while (q.next())
            r << q.value(0).toString() + u'=' + Dinero::desdeVariant(q.value(1)).aTexto(0);
        return r;
    }
};

} // namespace velmar::pruebas
