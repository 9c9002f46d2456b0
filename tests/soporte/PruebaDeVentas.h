#pragma once
// The fixture of the document tests: a complete database on each backend, with the rows each test
// starts from written by its preparar().
#include "BaseDePrueba.h"
#include "LibroCuentas.h"

#include <QDateTime>

namespace velmar::pruebas {

// A settling document of customer C1 in pesos (a receipt, a debit or a credit note) for `monto`,
// applied whole, `descuento` included, to the receivable row `fila` of branch 1 inside the
// caller's transaction; its id. A refused application throws BalanceInsuficiente.
inline int liquidarFila(LibroCxc &libro, int tipo, int fila, Dinero monto, const QDateTime &fecha,
                        Dinero descuento = {}) {
    DocumentoLibro doc;
    doc.IdDocumento = tipo;
    doc.Fecha = fecha;
    doc.IdContacto = QStringLiteral("C1");
    doc.IdMoneda = QStringLiteral("RD");
    doc.Monto = monto;
    const int id = libro.insertarDocumento(doc);
    Aplicacion a;
    a.IdSucursalLink = 1;
    a.IdLink = fila;
    a.Aplicado = monto;
    a.Descuento = descuento;
    libro.aplicar(id, a);
    return id;
}

class PruebaDeVentas : public PruebaConBase {
protected:
    Contenido contenido() const override { return Contenido::Completa; }
    void SetUp() override {
        PruebaConBase::SetUp();
        if (base_) preparar();
    }
    virtual void preparar() {}

    // The dollar, at 0.02 of the peso.
    void dolar() {
        cx().ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES "
                                     "(1, 'US', 'Dólar', 0.02)"));
    }
    // P1 "Nevera" keeps stock, P2 "Servicio" does not.
    void productos() {
        cx().ejecutar(QStringLiteral("INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) "
                                     "VALUES (1, 'P1', 'Nevera', 1), (1, 'P2', 'Servicio', 0)"));
    }
    // A saved invoice of customer C1, number 41 with its NCF, status "A": a line of P1 with a serial
    // number and a line of P2, and their totals.
    void facturaGuardada(int idDocumento, int idTransaccion) {
        const db::Parametros p{{"d", idDocumento}, {"t", idTransaccion}};
        cx().ejecutar(
            QStringLiteral(
                "INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, IdMoneda, Fecha, "
                "Numero, strNumero, IdContacto, ContactoNombre, Referencia, pctImpuesto, TotalDescuento, "
                "TotalImpuesto, TotalGeneral, Tasa, Status, TipoCF, NCF) VALUES (1, 1, :d, :t, 'RD', :f, 41, "
                "'F00000041', 'C1', 'Colmado Ñandú', 'Pedido 7', 18, 10, 36, 236, 1, "
                "'A', '01', 'A010010010100000041')"),
            {{"d", idDocumento}, {"t", idTransaccion}, {"f", QDateTime(QDate(2026, 3, 2), QTime(10, 30))}});
        cx().ejecutar(
            QStringLiteral(
                "INSERT INTO TransaccionesDetalle (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                "IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, IdMoneda, Cantidad, Unidad, "
                "IdProductoUnidad, FOB, Valor, Descuento, Impuesto, Gastos, Total, ConInventario, ConSerial) VALUES "
                "(1, 1, :d, :t, 1, 'A1', 'P1', 'Nevera', 'RD', 1, 1, 'Unidad', 90, 150, 10, 25.2, 3, 165.2, 1, 1), "
                "(1, 1, :d, :t, 2, 'A1', 'P2', 'Servicio', 'RD', 2, 1, 'Unidad', 0, 30, 0, 10.8, 0, 70.8, 0, 0)"),
            p);
        cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSeriales (IdCompania, IdSucursal, IdTransaccion, "
                                     "IdDocumento, IdProducto, Serial, Referencia) VALUES (1, 1, :t, :d, 'P1', "
                                     "'SN-0001', 'Garantía')"),
                      p);
    }
};

} // namespace velmar::pruebas
