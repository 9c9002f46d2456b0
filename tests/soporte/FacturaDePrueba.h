#pragma once
// A work invoice of customer C1 as the save tests and the saving child process build it, and the
// request that saves it paying everything at the counter.
#include "../core/SerieFiscalDePrueba.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeFactura.h"
#include "SesionDeVentas.h"

namespace velmar::pruebas::facturas {

inline const QDateTime fecha(QDate(2026, 3, 2), QTime(9, 30));

inline Dinero d(const char *texto) { return *Dinero::desdeTexto(QString::fromLatin1(texto)); }

struct Linea {
    QString producto;
    int cantidad, unidad;
    const char *valor;
};

inline Sesion sesion() {
    Sesion s = pruebas::sesionDeVentas();
    pruebas::conSerieFiscal(s);
    return s;
}

// Pays the whole amount at the counter.
inline std::optional<CambiosDePago> pagarTodo(Dinero monto) {
    PagoDeMostrador p;
    p.MontoAPagar = p.Recibido = monto.aTexto();
    p.ReferenciaDePago = QStringLiteral("Efectivo");
    return aplicarPagoDeMostrador(p);
}

// The cash term T0, the invoice's numbering with its mask and the fiscal series of type 01, and
// 100 units of P1 in A1: what an invoice of a source document needs to be saved.
inline void paraFacturarOrigen(db::Conexion &c) {
    for (const char *sql :
         {"INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, 'T0', "
          "'Contado', 0, 0)",
          "UPDATE Documentos SET Numero = 100, Inc = 1, Mascarilla = 'FAC-######', NoEmiteNCF = 0 WHERE IdDocumento = "
          "4",
          "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, Numero, Minimo, "
          "ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '01', 1, 90000000, 0, 0, 0, 0)",
          "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
          "VALUES (1, 'A1', 'P1', 100, 0, 0)"})
        c.ejecutar(QString::fromLatin1(sql));
}

// A work line of `producto` without discount or tax.
inline void lineaDeTrabajo(db::Conexion &c, int idDocumento, int idTrabajo, int n, const QString &producto,
                           int cantidad, int unidad, Dinero valor) {
    c.ejecutar(QStringLiteral("INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, "
                              "IdTransaccion, IdTransaccionDetalle, IdAlmacen, IdProducto, ProductoNombre, Cantidad, "
                              "Unidad, IdProductoUnidad, Valor, pctDescuento, Descuento, ConImpuesto, Impuesto, "
                              "Total, ConInventario) SELECT 1, 1, :d, :id, :n, 'A1', IdProducto, NombreDeVenta, :q, "
                              ":u, 'Unidad', :v, 0, 0, 0, 0, :total, ConInventario FROM Productos WHERE IdCompania = "
                              "1 AND IdProducto = :p"),
               {{"d", idDocumento},
                {"id", idTrabajo},
                {"n", n},
                {"q", cantidad},
                {"u", unidad},
                {"v", valor},
                {"total", Dinero(cantidad) * valor},
                {"p", producto}});
}

// A work document of customer C1 on term `termino`, with those lines; its work id.
inline int documento(db::Conexion &c, const Sesion &s, const char *termino, const std::vector<Linea> &lineas,
                     std::optional<int> link = std::nullopt) {
    FilasDeTrabajo filas(c, s);
    const int id = filas.nuevoDocumento(4, fecha);
    c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'C1', ContactoNombre = 'Colmado Ñandú', "
                              "IdVendedor = 'V1', IdTermino = :t, TipoCF = '01', Referencia = 'Pedido 7', "
                              "IdDocumentoLink = :l WHERE IdTransaccion = :id"),
               {{"t", QString::fromLatin1(termino)}, {"l", link ? QVariant(*link) : QVariant()}, {"id", id}});
    int n = 0;
    for (const Linea &l : lineas)
        lineaDeTrabajo(c, 4, id, ++n, l.producto, l.cantidad, l.unidad, d(l.valor));
    return id;
}

// The ten lines of Q1..Q10 that workstation `estacion` sells in its invoice `i`; `unidades` gets
// the units they take out of stock.
inline std::vector<Linea> lineasDeEstacion(int estacion, int i, int &unidades) {
    std::vector<Linea> lineas;
    unidades = 0;
    for (int p = 1; p <= 10; ++p) {
        const int q = 1 + (estacion + i + p) % 3;
        lineas.push_back({QStringLiteral("Q%1").arg(p), q, 1, "5"});
        unidades += q;
    }
    return lineas;
}

inline SolicitudDeGrabacion solicitud(int idTrabajo, std::optional<int> guardado = std::nullopt) {
    SolicitudDeGrabacion s;
    s.IdTrabajo = idTrabajo;
    s.IdGuardado = guardado;
    s.textoMoneda = QStringLiteral("Pesos");
    s.textoTermino = QStringLiteral("Contado");
    s.textoVendedor = QStringLiteral("Vendedor uno");
    s.pedirPago = pagarTodo;
    return s;
}

} // namespace velmar::pruebas::facturas
