#pragma once
// The products the purchasing and stock tests start from: each with its purchase unit's factor
// (and the base unit beside it), its prices and, when given, its stock row in warehouse 01.
#include "Conexion.h"

#include <initializer_list>

namespace velmar::pruebas {

struct ProductoDeCompra {
    const char *IdProducto, *Nombre;
    const char *UnidadDeCompra; // "Unidad" or a unit of `factor` base units
    int factor;
    const char *FOB, *CostoUltimo, *CostoPromedio; // nullptr: left unset
    bool ConInventario;
    const char *Existencia = nullptr, *TrasOrden = "0"; // no stock row without Existencia
};

inline void agregarProductosDeCompra(db::Conexion &cx, std::initializer_list<ProductoDeCompra> productos) {
    const auto valor = [](const char *t) { return t ? QVariant(QString::fromLatin1(t)) : QVariant(); };
    for (const ProductoDeCompra &p : productos) {
        const QString id = QString::fromLatin1(p.IdProducto), unidad = QString::fromLatin1(p.UnidadDeCompra);
        cx.ejecutar(
            QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, FOB, "
                           "CostoUltimo, CostoPromedio, ConInventario, IdProductoUnidadDeCompra, "
                           "IdMonedaDeCompra) VALUES (1, :p, :n, :n2, :fob, :costo, :promedio, :inv, :u, 'RD')"),
            {{"p", id},
             {"n", QString::fromLatin1(p.Nombre)},
             {"n2", QString::fromLatin1(p.Nombre)},
             {"fob", valor(p.FOB)},
             {"costo", valor(p.CostoUltimo)},
             {"promedio", valor(p.CostoPromedio)},
             {"inv", p.ConInventario ? 1 : 0},
             {"u", unidad}});
        const QString conversion = QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, "
                                                  "IdProductoUnidad, Unidad) VALUES (1, :p, :u, :f)");
        cx.ejecutar(conversion, {{"p", id}, {"u", unidad}, {"f", p.factor}});
        if (unidad != u"Unidad") cx.ejecutar(conversion, {{"p", id}, {"u", QStringLiteral("Unidad")}, {"f", 1}});
        if (p.Existencia)
            cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                       "Existencia, Reserva, TrasOrden) VALUES (1, '01', :p, :e, 0, :o)"),
                        {{"p", id}, {"e", valor(p.Existencia)}, {"o", valor(p.TrasOrden)}});
    }
}

} // namespace velmar::pruebas
