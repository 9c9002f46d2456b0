/*
 * Reads a return's print rows through the sale's own reader and copies them into a wider set,
 * adding the credit's number and the subtotal under a second name.
 */
#include "ImpresionDeDevolucion.h"

#include "FuenteDatos.h"

namespace velmar {

ImpresionDeDevolucion::ImpresionDeDevolucion(db::Conexion &c, const Sesion &sesion, QString titulo)
    : ImpresionDeFactura(c, sesion, std::move(titulo)), cx_(c), sesion_(sesion) {}

std::unique_ptr<FilasEnMemoria> ImpresionDeDevolucion::leer(int IdDocumento, int IdTransaccion) {
    const std::unique_ptr<FilasEnMemoria> venta = ImpresionDeFactura::leer(IdDocumento, IdTransaccion);
    const QVariant credito = cx_.valor(
        QStringLiteral("SELECT Numero FROM CxcTransacciones WHERE IdCompania = :c AND IdSucursalLink = :s AND "
                       "IdDocumentoLink = :d AND IdTransaccionLink = :t AND IdDocumento = 8"),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", IdDocumento}, {"t", IdTransaccion}});
    const QStringList campos = venta->campos();
    // Looked up by name because one of the sale's texts drops TasaL, which shifts the positions
    // after it.
    const int subTotal = int(campos.indexOf(QStringLiteral("SubTotal")));
    auto filas = std::make_unique<FilasEnMemoria>(campos + QStringList{"SubTotals", "NumeroDeCredito"});
    for (bool hay = venta->primero(); hay; hay = venta->siguiente()) {
        QVariantList fila;
        for (int i = 0; i < campos.size(); ++i)
            fila << venta->valor(i);
        // Appended in the order SubTotals, NumeroDeCredito of the list above; the credit number
        // repeats on each row.
        fila << venta->valor(subTotal) << credito;
        filas->agregar(std::move(fila));
    }
    return filas;
}

} // namespace velmar
