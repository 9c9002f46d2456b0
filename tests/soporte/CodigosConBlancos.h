#pragma once
// Codes that differ only by a trailing blank, stored before new codes were trimmed: two products,
// "A102" (Alicate) and "A102 " (Tenaza); customers and suppliers "X3" (Alfa) and "X3 " (Beta) beside
// a lone "X4 " (Gamma); and the searches as a person uses them to pick one.
#include "ComoPersona.h"
#include "Conexion.h"
#include "DialogoBusqueda.h"
#include "TfmDlgBuscarProducto.h"

#include <QPushButton>
#include <QTableView>
#include <functional>
#include <memory>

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

// Customers and suppliers (shippers too) of the session company: "X3" Alfa, "X3 " Beta, "X4 " Gamma.
inline void contactosConBlancos(db::Conexion &cx) {
    cx.ejecutar(QStringLiteral("INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito) VALUES "
                               "(1, 'X3', 'Alfa', 0), (1, 'X3 ', 'Beta', 0), (1, 'X4 ', 'Gamma', 0)"));
    for (const char *fila : {"'X3', 'Alfa'", "'X3 ', 'Beta'", "'X4 ', 'Gamma'"})
        cx.ejecutar(QStringLiteral("INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, "
                                   "EsEmbarcador) SELECT 1, %1, MIN(IdSuplidorTipo), 1 FROM SuplidoresTipos")
                        .arg(QLatin1String(fila)));
}

// In a customer or supplier search: the row of that name clicked, then "OK". The dialog's result.
inline int aceptarContacto(QDialog &d, const QString &nombre) {
    auto *b = dynamic_cast<DialogoBusqueda *>(&d);
    EXPECT_TRUE(b) << "no search";
    if (!b) return int(QDialog::Rejected);
    return dirigirDialogo(d, [b, &nombre](QDialog &) {
        while (b->lista->canFetchMore({}))
            b->lista->fetchMore({});
        const QString columna = b->lista->indice(QStringLiteral("ClienteNombre")) >= 0
                                    ? QStringLiteral("ClienteNombre")
                                    : QStringLiteral("SuplidorNombre");
        int fila = -1;
        for (int i = 0; i < b->lista->filasLeidas() && fila < 0; ++i)
            if (b->lista->valor(i, columna).toString() == nombre) fila = i;
        ASSERT_GE(fila, 0) << nombre.toStdString();
        clicEnCelda(*b->dxGrid, fila, 0);
        clic(b->bbOK);
    });
}

// The first search picks that name; a search opened again is cancelled (a key that loads nothing
// would otherwise search for ever).
inline std::function<int(QDialog &)> elegirUnaVez(const QString &nombre) {
    auto veces = std::make_shared<int>(0);
    return [veces, nombre](QDialog &d) { return (*veces)++ ? int(QDialog::Rejected) : aceptarContacto(d, nombre); };
}

} // namespace velmar::pruebas
