#include "PasosActualizacion.h"
#include "Actualizador.h"
#include "EnlacesDeLoRecibido.h"

#include <string>

namespace velmar::db {

QStringList lotesDeScript(const QString &script) {
    QStringList lotes;
    QString actual;
    for (QChar ch : script) {
        if (ch == u'~') {
            if (!actual.trimmed().isEmpty()) lotes << actual.trimmed();
            actual.clear();
        } else {
            actual += ch;
        }
    }
    return lotes;
}

namespace {
// Receipts paid at the counter carry the shift and cash box the invoice's receivable lacked; a
// receivable without such a receipt keeps what it has.
const char *const copiaTurnoYCaja = R"(
UPDATE CxcTransacciones SET (Turno, IdCaja) = (
  SELECT COALESCE(MAX(r.Turno), CxcTransacciones.Turno), COALESCE(MAX(r.IdCaja), CxcTransacciones.IdCaja)
  FROM CxcTransaccionesDetalle d JOIN CxcTransacciones r
    ON r.IdCompania = d.IdCompania AND r.IdSucursal = d.IdSucursal AND r.IdCxcTransaccion = d.IdCxcTransaccion
  WHERE d.IdCompania = CxcTransacciones.IdCompania AND d.IdSucursalLink = CxcTransacciones.IdSucursal
    AND d.IdCxcTransaccionLink = CxcTransacciones.IdCxcTransaccion AND r.PagoDinamico = 1)
WHERE Turno IS NULL OR Turno = 0
~
)";

// The linked transaction's fiscal number, when it has one; otherwise the row keeps its own.
const char *const copiaComprobante = R"(
UPDATE CxcTransacciones SET (NCF, TipoCF) = (
  SELECT COALESCE(MAX(t.NCF), CxcTransacciones.NCF),
         CASE WHEN MAX(t.NCF) IS NULL THEN CxcTransacciones.TipoCF ELSE MAX(t.TipoCF) END
  FROM Transacciones t
  WHERE t.IdCompania = CxcTransacciones.IdCompania AND t.IdSucursal = CxcTransacciones.IdSucursalLink
    AND t.IdDocumento = CxcTransacciones.IdDocumentoLink AND t.IdTransaccion = CxcTransacciones.IdTransaccionLink
    AND t.NCF IS NOT NULL AND t.NCF <> '')
WHERE IdTransaccionLink IS NOT NULL
~
)";

// Received quantities in base units: what the linked receipts and invoices that are not void
// brought, each line's quantity times its own unit.
const char *const recibidoDeSusDocumentos = R"(
UPDATE OrdenesDetalle SET rCantidad = COALESCE((
  SELECT SUM(ROUND(d.Cantidad * COALESCE(d.Unidad, 1), 4)) FROM TransaccionesDetalle d JOIN Transacciones h
    ON h.IdCompania = d.IdCompania AND h.IdSucursal = d.IdSucursal AND h.IdDocumento = d.IdDocumento
    AND h.IdTransaccion = d.IdTransaccion
  WHERE d.IdCompania = OrdenesDetalle.IdCompania AND d.IdSucursalLink = OrdenesDetalle.IdSucursal
    AND d.IdDocumentoLink = OrdenesDetalle.IdDocumento AND d.IdTransaccionLink = OrdenesDetalle.IdOrden
    AND d.IdTransaccionDetalleLink = OrdenesDetalle.IdOrdenDetalle AND COALESCE(h.Status, 'A') <> 'N'), 0)
~
)";

// The rounded values the column held before cannot be widened back. Work rows carry what their
// document had when it was loaded.
const std::string recibidoEnUnidades = std::string(recibidoDeSusDocumentos) + R"(
UPDATE OrdenesDetalleTemp SET rCantidad = ROUND(rCantidad * CASE WHEN rUnidad > 0 THEN rUnidad ELSE
  COALESCE(Unidad, 1) END, 4) WHERE rCantidad <> 0
~
)";

const char *const paso46 = R"(
INSERT INTO SuplidoresTipos (IdSuplidorTipo) SELECT 'Internacional' WHERE NOT EXISTS (SELECT 1 FROM SuplidoresTipos WHERE IdSuplidorTipo = 'Internacional')
~
INSERT INTO SuplidoresTipos (IdSuplidorTipo) SELECT 'Local' WHERE NOT EXISTS (SELECT 1 FROM SuplidoresTipos WHERE IdSuplidorTipo = 'Local')
~
UPDATE Suplidores SET IdSuplidorTipo = 'Local' WHERE IdSuplidorTipo IS NULL OR IdSuplidorTipo = ''
~
INSERT INTO ncf_TiposA (IdCompania, TipoA, TipoANombre)
SELECT 1, v.TipoA, v.TipoANombre FROM (
  SELECT '01' AS TipoA, 'DETERIORO DE FACTURA PRE-IMPRESA' AS TipoANombre
  UNION ALL SELECT '02', 'ERRORES DE IMPRESION (FACTURA PRE-IMPRESA)'
  UNION ALL SELECT '03', 'IMPRESION DEFECTUOSA'
  UNION ALL SELECT '04', 'DUPLICIDAD DE FACTURA'
  UNION ALL SELECT '05', 'CORRECCION DE LA INFORMACION'
  UNION ALL SELECT '06', 'CAMBIO DE PRODUCTOS'
  UNION ALL SELECT '07', 'DEVOLUCION DE PRODUCTOS'
  UNION ALL SELECT '08', 'OMISION DE PRODUCTOS') v
WHERE NOT EXISTS (SELECT 1 FROM ncf_TiposA a WHERE a.IdCompania = 1 AND a.TipoA = v.TipoA)
~
)";

// Every report right granted: 100 "1" characters. The texts are joined at compile time.
#define CIEN_UNOS                                                                                                      \
    "'1111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111111'"
#define LLENAR_REPORTES(columna)                                                                                       \
    "UPDATE Roles SET " columna " = " CIEN_UNOS " WHERE " columna " IS NULL OR " columna " = ''\n~\n"

const char *const paso7 =
    LLENAR_REPORTES("rVentas") LLENAR_REPORTES("rCompras") LLENAR_REPORTES("rInventario") LLENAR_REPORTES("rTaller");
} // namespace

const QList<PasoActualizacion> &pasosActualizacion() {
    static const QList<PasoActualizacion> pasos{
        {46, 47, "20070211", "Generación de datos NCF", paso46},
        {50, 50, "20070212", "SubTotal",
         "UPDATE CxpTransacciones SET SubTotal = Monto - COALESCE(TotalImpuesto, 0) WHERE SubTotal IS NULL OR "
         "SubTotal = 0\n~\n"},
        {51, 51, "20070216", "Documentos - NoEmiteNCF", "UPDATE Documentos SET NoEmiteNCF = 0\n~\n"},
        {52, 52, "20070218", "Suplidores - TipoCF",
         "UPDATE Suplidores SET TipoCF = '01' WHERE TipoCF IS NULL OR TipoCF = ''\n~\n"},
        {53, 53, "20070219", "Suplidores - TipoCG",
         "INSERT INTO ncf_TiposCG (IdCompania, TipoCG, TipoCGNombre) SELECT 1, '10', 'ADQUISICIONES DE ACTIVOS' "
         "WHERE NOT EXISTS (SELECT 1 FROM ncf_TiposCG WHERE IdCompania = 1 AND TipoCG = '10')\n~\n"},
        {54, 54, "20070223", "Manejo de turnos",
         "UPDATE CxcTransacciones SET Turno = 0 WHERE Turno IS NULL\n~\n"
         "UPDATE CxpTransacciones SET Turno = 0 WHERE Turno IS NULL\n~\n"
         "UPDATE Transacciones SET Turno = 0 WHERE Turno IS NULL\n~\n"
         "UPDATE Ordenes SET Turno = 0 WHERE Turno IS NULL\n~\n"},
        {55, 55, "20070226", "Vistas - Resumen de Ventas y DGII_RNC ", ""},
        {56, 56, "20070304", "Roles - Puede reimprimir cuadre", ""},
        {57, 57, "20070306", "Views - Resumenes", ""},
        {58, 58, "20070311", "Equivalencias", ""},
        {59, 59, "20070311", "Factores", ""},
        {60, 60, "20070321", "Correcciones - Impresión Cuadre de Caja", copiaTurnoYCaja},
        {62, 62, "20070325", "VW_Productos", ""},
        {63, 63, "20070325", "Roles", "UPDATE Roles SET PuedeModificarTerminoEnTransacciones = 1\n~\n"},
        {64, 64, "20070327", "Companias - Iniciar Sesión por Transacciones", ""},
        {65, 65, "20070328", "Config.- PermitirMovimientoDeInventarioEnNegativo",
         "UPDATE Sucursales SET IdClientePuntoDeVenta = IdCliente WHERE IdClientePuntoDeVenta IS NULL OR "
         "IdClientePuntoDeVenta = ''\n~\n"},
        {66, 66, "20070330", "Config.- PermitirMovimientoDeInventarioEnNegativo", ""},
        {67, 67, "20070405", "Config.- BloqueoCliente",
         "UPDATE Sucursales SET DiasDeVencimientoEnCotizacion = 15 WHERE DiasDeVencimientoEnCotizacion IS "
         "NULL\n~\n"},
        {68, 68, "20070410", "Doc.- BloquearCredito",
         "INSERT INTO Documentos (IdCompania, IdSucursal, IdDocumento, DocumentoNombre, DocumentoNC, Numero, "
         "EsFactura, EsCxc, Mascarilla) "
         "SELECT s.IdCompania, s.IdSucursal, 66, 'Recibo de Ingreso CR', 'Ingreso CR', 0, 0, 1, 'INC-######' FROM "
         "Sucursales s "
         "WHERE NOT EXISTS (SELECT 1 FROM Documentos d WHERE d.IdCompania = s.IdCompania AND d.IdSucursal = "
         "s.IdSucursal "
         "AND d.IdDocumento = 66)\n~\n"},
        {69, 69, "20070413", "Rol.- PuedeOrdenarColumnasEnGrid", ""},
        {70, 70, "20070415", "Rol.- tReportes", paso7},
        {71, 71, "20070417", "Rol.- tReportes", ""},
        {72, 72, "20070417", "Rol.- tReportes", ""},
        {73, 73, "20070423", "Companias - ConsultaInv", ""},
        {74, 74, "20070423", "Resumen de Ventas", ""},
        {75, 75, "20070426", "VW_Productos - IdMonedaDeCompra", ""},
        {76, 76, "20070501", "InventarioALaFecha", ""},
        {77, 77, "20070505", "Resumen de Ventas", ""},
        {78, 78, "20070509", "Resumen de Ventas- A la Fecha", ""},
        {79, 79, "20070511", "Role - Abrir Caja", "UPDATE Clientes SET ConImpuesto = 1 WHERE ConImpuesto IS NULL\n~\n"},
        {80, 80, "20070513", "Companias - Verificar Duplicidad en Transaccion",
         "UPDATE Roles SET DiasEnReportes = 0 WHERE DiasEnReportes IS NULL\n~\n"},
        {90, 90, "20070601", "Cxc y Cxp - A la fecha, y VW_Resumen", ""},
        {91, 91, "20070623", "Impresiones - IdCompania", ""},
        {92, 92, "20070624", "TLotes", ""},
        {93, 93, "20070706", "Varios", "UPDATE Documentos SET Inc = 1\n~\n"},
        {94, 94, "20070720", "vw_FIncFija",
         "UPDATE Productos SET PesoUnidad = 'LBS' WHERE PesoUnidad IS NULL OR PesoUnidad = ''\n~\n"
         "UPDATE Productos SET Peso = 0 WHERE Peso IS NULL\n~\n"
         "UPDATE Productos SET Volumen = 0 WHERE Volumen IS NULL\n~\n"
         "UPDATE Productos SET Ancho = 0 WHERE Ancho IS NULL\n~\n"
         "UPDATE Productos SET Largo = 0 WHERE Largo IS NULL\n~\n"
         "UPDATE Productos SET Profundidad = 0 WHERE Profundidad IS NULL\n~\n"},
        {95, 95, "20070731", "spInventarioALaFecha", ""},
        {96, 96, "20070804", "EContacto",
         "INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) SELECT c.IdCompania, c.IdCliente, "
         "c.ClienteNombre, c.DatosBox "
         "FROM Clientes c WHERE NOT EXISTS (SELECT 1 FROM TDestinos t WHERE t.IdCompania = c.IdCompania AND "
         "t.IdContacto = c.IdCliente "
         "AND t.Destino = c.ClienteNombre) AND c.ClienteNombre IS NOT NULL\n~\n"
         "INSERT INTO TDestinos (IdCompania, IdContacto, Destino, DatosBox) SELECT s.IdCompania, s.IdSuplidor, "
         "s.SuplidorNombre, s.DatosBox "
         "FROM Suplidores s WHERE NOT EXISTS (SELECT 1 FROM TDestinos t WHERE t.IdCompania = s.IdCompania AND "
         "t.IdContacto = s.IdSuplidor "
         "AND t.Destino = s.SuplidorNombre) AND s.SuplidorNombre IS NOT NULL\n~\n"},
        {97, 97, "20070808", "SinCxpAuto", ""},
        {98, 98, "20070829", "ConteoFisico-InventarioALaFecha", ""},
        {99, 99, "20070831", "TransaccionesDetalle-Planes", ""},
        {100, 100, "20070909", "Consumo - Eléctrico", ""},
        {101, 101, "20070929", "spRevertirCantidadTransTmp", ""},
        {102, 102, "20071011", "Ensamble y Planes", ""},
        {103, 103, "20071111", "Clientes y NCF",
         "UPDATE Clientes SET CambiarContrasena = 1 WHERE CambiarContrasena IS NULL\n~\n"
         "UPDATE Clientes SET PreguntaDeSeguridad = '1' WHERE PreguntaDeSeguridad IS NULL OR PreguntaDeSeguridad = "
         "''\n~\n"
         "UPDATE Clientes SET RespuestaDeSeguridad = '1' WHERE RespuestaDeSeguridad IS NULL OR "
         "RespuestaDeSeguridad = ''\n~\n"},
        {104, 104, "20071027", "Serial", ""},
        {105, 105, "20071216", "Resumen", ""},
        {106, 106, "20071222", "Decimales",
         "UPDATE Sucursales SET DecimalesEnInventario = 0 WHERE DecimalesEnInventario IS NULL\n~\n"
         "UPDATE Sucursales SET DecimalesEnValores = 2 WHERE DecimalesEnValores IS NULL\n~\n"},
        {107, 107, "20071225", "ClientesProductos", ""},
        {108, 108, "20071228", "Contraseña", copiaComprobante},
        {109, 109, "20080110", "Notificación de Vencimientos", "", nullptr,
         [](Conexion &) { return Actualizador::validar109; }},
        {110, 110, "20080114", "Renombre campo IdTiposA por TipoA en ncf_TiposA",
         "UPDATE Transacciones SET TipoA = '05' WHERE Status = 'N' AND (TipoA IS NULL OR TipoA = '')\n~\n"},
        {111, 111, "20080120", "alter sp_ncf_Remisiones", "", nullptr,
         [](Conexion &) { return Actualizador::validar111; }},
        {112, 112, "20080215", "alter sp_ncf_Remisiones", ""},
        {113, 113, "20080217", "Contabilidad", ""},
        {114, 114, "20080314", "ConteoFisico", ""},
        {115, 115, "20080318", "IdOrdenLink", ""},
        {116, 116, "20080322", "VW_WebUsuarios", ""},
        {117, 117, "20080506", "VW_Productos", ""},
        {118, 118, "20080520", "Montos a su tasa", ""},
        {119, 119, "20080601", "Cantidades recibidas en unidades", recibidoEnUnidades.c_str()},
        // Reported the product, customer and supplier codes that differ only by spaces; step 123 reports them now.
        {121, 121, "20261215", "Códigos que difieren sólo en blancos", ""},
        // SQLite: the search indexes over generated columns of built-in functions (Esquema).
        {122, 122, "20261215", "Índices de búsqueda", ""},
        // Reports the codes of every master that differ only by blanks (Actualizador::codigosConBlancos);
        // merges none.
        {123, 123, "20261215", "Códigos de todos los maestros que difieren sólo en blancos", "", nullptr,
         Actualizador::codigosConBlancos},
        // A quotation, sales order or delivery note modified after an invoice took from it had its
        // lines written anew under new ids: the invoice line names a line that is gone, so its void
        // gave nothing back and the recount set the new line to nothing received while the invoice
        // stands. Such links go to the lines of their product (enlazarLoRecibidoSinLinea), then
        // what the lines received is counted again.
        {125, 125, "20261215", "Enlaces de lo recibido", recibidoDeSusDocumentos,
         [](Conexion &c, Paso) { enlazarLoRecibidoSinLinea(c); }},
        // The lines' place in their document (a column). The step above, as first written, put
        // everything invoiced from several lines of one product on the first of them (the lowest
        // id); only a database that ran it before this pass can hold that. There, what the first
        // line holds beyond its quantity while another line of its product has room is placed
        // again (repartirLoDeMasDeLaPrimeraLinea); any other line an invoice took beyond its
        // quantity keeps it. Then every line is counted again.
        {126, 126, "20261215", "Posición de las líneas y lo recibido por línea", recibidoDeSusDocumentos,
         [](Conexion &c, Paso desde) {
             if (desde >= 125) repartirLoDeMasDeLaPrimeraLinea(c);
         }},
        // Reports the users, fiscal receipt types and ranges, destinations and tariffs whose keys
        // differ only by blanks (Actualizador::otrasClavesConBlancos); merges none.
        {127, 127, "20261215", "Otras claves que difieren sólo en blancos", "", nullptr,
         Actualizador::otrasClavesConBlancos},
        // SQLite: a day written bare ("2026-12-17") sorted before its own midnight, the form every
        // other date takes, so a day's range lost it or took it a day late. Every such value of
        // every date column, work tables too, becomes its midnight; a second pass finds none.
        {128, 128, "20261217", "Fechas en una sola forma", "",
         [](Conexion &c, Paso) {
             if (c.motor() != Motor::SQLite) return;
             for (const Tabla &t : Diccionario::sistema().tablas) {
                 if (t.paso > 128) continue;
                 QStringList asignaciones, donde;
                 for (const Columna &col : t.columnas)
                     if (col.paso <= 128 && (col.tipo == TipoColumna::Fecha || col.tipo == TipoColumna::FechaHora)) {
                         const QString corta =
                             QStringLiteral("(typeof(%1) = 'text' AND length(%1) = 10)").arg(col.nombre);
                         asignaciones << QStringLiteral("%1 = CASE WHEN %2 THEN %1 || 'T00:00:00.000' ELSE %1 END")
                                             .arg(col.nombre, corta);
                         donde << corta;
                     }
                 if (asignaciones.isEmpty()) continue;
                 c.ejecutar(
                     QStringLiteral("UPDATE %1 SET %2 WHERE %3")
                         .arg(t.nombre, asignaciones.join(QStringLiteral(", ")), donde.join(QStringLiteral(" OR "))));
             }
         }},
        // A count row keeps apart what the exit adjustments imported from it took (a column), so
        // that their void or modification gives it back. Rows adjusted before keep their mark;
        // the lines saved before name their row in one link only and reach none.
        {129, 129, "20261217", "Lo tomado del conteo físico", ""},
    };
    return pasos;
}

} // namespace velmar::db
