#pragma once
// Two products whose codes differ only by a trailing blank, stored before new codes were trimmed:
// "A102" (Alicate) and "A102 " (Tenaza), and the product search as a person uses it to pick one.
#include "ComoPersona.h"
#include "Conexion.h"
#include "TfmDlgBuscarProducto.h"

#include <QPushButton>
#include <QTableView>

namespace velmar::pruebas {

// Both in the session company, counted by "Unidad", 10 in stock in warehouse "01"; Tenaza draws
// 250 watts, Alicate none.
inline void productosConBlancos(db::Conexion &cx) {
    cx.ejecutar(QStringLiteral(
        "INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, NombreDeCompra, IdMoneda, IdMonedaDeCompra, "
        "Precio, FOB, CostoUltimo, CostoPromedio, ConImpuesto, ConImpuestoIncluido, ConInventario, Activo, "
        "IdProductoUnidadBase, IdProductoUnidadDeVenta, IdProductoUnidadDeCompra, Potencia) VALUES "
        "(1, 'A102', 'Alicate', 'Alicate', 'RD', 'RD', 20, 5, 5, 5, 0, 0, 1, 1, 'Unidad', 'Unidad', 'Unidad', 0), "
        "(1, 'A102 ', 'Tenaza', 'Tenaza', 'RD', 'RD', 35, 8, 8, 8, 0, 0, 1, 1, 'Unidad', 'Unidad', 'Unidad', 250)"));
    for (const char *p : {"A102", "A102 "}) {
        const db::Parametros codigo{{"p", QString::fromLatin1(p)}};
        cx.ejecutar(QStringLiteral("INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, "
                                   "Unidad) VALUES (1, :p, 'Unidad', 1)"),
                    codigo);
        cx.ejecutar(QStringLiteral("INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, "
                                   "Existencia, Reserva, TrasOrden) VALUES (1, '01', :p, 10, 0, 0)"),
                    codigo);
    }
}

// In the product search: the first row of that sale name clicked, then "OK". The dialog's result.
inline int aceptarProducto(QDialog &d, const QString &nombre) {
    auto *b = dynamic_cast<TfmDlgBuscarProducto *>(&d);
    EXPECT_TRUE(b) << "no product search";
    if (!b) return int(QDialog::Rejected);
    return dirigirDialogo(d, [b, &nombre](QDialog &) {
        while (b->lista->canFetchMore({}))
            b->lista->fetchMore({});
        int fila = -1;
        for (int i = 0; i < b->lista->filasLeidas() && fila < 0; ++i)
            if (b->lista->valor(i, QStringLiteral("NombreDeVenta")).toString() == nombre) fila = i;
        ASSERT_GE(fila, 0) << nombre.toStdString();
        clicEnCelda(*b->dxGrid, fila, 0);
        clic(b->bbOK);
    });
}

} // namespace velmar::pruebas
