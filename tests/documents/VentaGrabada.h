#pragma once
// Sales saved through the save engine for the tests of what follows a save (printing, e-mail,
// duplicate): the rows a sale needs and one call that saves a sale of customer C1.
#include "../core/SerieFiscalDePrueba.h"
#include "CalculoDePrueba.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeFactura.h"
#include "ServidorCorreo.h"
#include "SesionDeVentas.h"

#include <vector>

namespace velmar::pruebas {

struct LineaVendida {
    const char *producto;
    int cantidad;
    const char *valor;
};

// Products P1 "Nevera" (stocked) and P2 "Servicio", customer C1 "Colmado Ñandú" (fiscal type 01,
// an 11-digit RNC with hyphens), cash term T0, invoice and point-of-sale numbering with a mask,
// the fiscal series and stock.
inline void prepararVentas(db::Conexion &c) {
    for (const char *sql :
         {"INSERT INTO Productos (IdCompania, IdProducto, NombreDeVenta, ConInventario) VALUES (1, 'P1', 'Nevera', "
          "1), (1, 'P2', 'Servicio', 0)",
          "INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito, TipoCF, RNC, Email) VALUES (1, "
          "'C1', 'Colmado Ñandú', 0, '01', '001-0000001-1', 'c1@prueba.do')",
          "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, 'T0', "
          "'Contado', 0, 0)",
          "UPDATE Documentos SET Numero = 100, Inc = 1, Mascarilla = 'FAC-######', NoEmiteNCF = 0 WHERE IdDocumento "
          "IN (4, 27)",
          "UPDATE Documentos SET Numero = 0, Inc = 1, Mascarilla = 'REC-######' WHERE IdDocumento = 6",
          "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, Numero, Minimo, "
          "ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '01', 1, 90000000, 0, 0, 0, 0)",
          "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
          "VALUES (1, 'A1', 'P1', 100, 0, 0)"})
        c.ejecutar(QString::fromUtf8(sql));
}

// A work line of `producto` without discount or tax.
inline void lineaDeTrabajo(db::Conexion &c, int idDocumento, int idTrabajo, int n, const char *producto, int cantidad,
                           int unidad, Dinero valor) {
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
                {"p", QString::fromLatin1(producto)}});
}

// The private SMTP server as the branch's, the sender, and `carpeta` as the e-mail folder; false
// when the run has no server.
inline bool correoDePrueba(Sesion &s, const QString &carpeta) {
    if (servidorCorreoDePrueba().isEmpty()) return false;
    const auto servidor = servidorSmtpDePrueba();
    s.Host = servidor.host;
    s.Port = QString::number(servidor.puerto);
    s.EmailDe = QStringLiteral("sucursal@velmar.do");
    s.RutaEmail = carpeta;
    return true;
}

// Pays the whole amount at the counter.
inline std::optional<CambiosDePago> pagarTodo(Dinero monto) {
    PagoDeMostrador p;
    p.MontoAPagar = p.Recibido = monto.aTexto();
    p.ReferenciaDePago = QStringLiteral("Efectivo");
    return aplicarPagoDeMostrador(p);
}

// The save of work document `idTrabajo` of kind `idDocumento` as the window asks it, paid in full.
inline SolicitudDeGrabacion solicitudDeContado(int idDocumento, int idTrabajo) {
    SolicitudDeGrabacion s;
    s.IdDocumentoActual = idDocumento;
    s.IdTrabajo = idTrabajo;
    s.textoMoneda = QStringLiteral("Pesos");
    s.textoTermino = QStringLiteral("Contado");
    s.textoVendedor = QStringLiteral("Vendedor uno");
    s.pedirPago = pagarTodo;
    return s;
}

// Saves a cash sale of C1 of kind `idDocumento` (4 or 27) with those lines, paid at the counter.
inline ResultadoDeGrabacion grabarVenta(db::Conexion &c, int idDocumento, const std::vector<LineaVendida> &lineas) {
    Sesion s = sesionDeVentas();
    conSerieFiscal(s);
    const int id = FilasDeTrabajo(c, s).nuevoDocumento(idDocumento, QDateTime(QDate(2026, 3, 2), QTime(9, 30)));
    c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'C1', ContactoNombre = 'Colmado Ñandú', "
                              "IdVendedor = 'V1', IdTermino = 'T0', TipoCF = '01' WHERE IdTransaccion = :id"),
               {{"id", id}});
    int n = 0;
    for (const LineaVendida &l : lineas)
        lineaDeTrabajo(c, idDocumento, id, ++n, l.producto, l.cantidad, 1,
                       *Dinero::desdeTexto(QString::fromLatin1(l.valor)));
    return GrabacionDeFactura(c, s, calculoDePrueba).grabar(solicitudDeContado(idDocumento, id));
}

} // namespace velmar::pruebas
