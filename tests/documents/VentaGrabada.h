#pragma once
// Sales saved through the save engine for the tests of what follows a save (printing, e-mail,
// duplicate): the rows a sale needs and one call that saves a sale of customer C1.
#include "CalculoDePrueba.h"
#include "FacturaDePrueba.h"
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

// Saves a cash sale of C1 of kind `idDocumento` (4 or 27) with those lines, paid at the counter.
inline ResultadoDeGrabacion grabarVenta(db::Conexion &c, int idDocumento, const std::vector<LineaVendida> &lineas,
                                        const Sesion &s = facturas::sesion()) {
    const int id = FilasDeTrabajo(c, s).nuevoDocumento(idDocumento, facturas::fecha);
    c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'C1', ContactoNombre = 'Colmado Ñandú', "
                              "IdVendedor = 'V1', IdTermino = 'T0', TipoCF = '01' WHERE IdTransaccion = :id"),
               {{"id", id}});
    int n = 0;
    for (const LineaVendida &l : lineas)
        facturas::lineaDeTrabajo(c, idDocumento, id, ++n, QString::fromLatin1(l.producto), l.cantidad, 1,
                                 facturas::d(l.valor));
    SolicitudDeGrabacion solicitud = facturas::solicitud(id);
    solicitud.IdDocumentoActual = idDocumento;
    return GrabacionDeFactura(c, s, calculoDePrueba).grabar(solicitud);
}

} // namespace velmar::pruebas
