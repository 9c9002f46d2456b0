#pragma once
// Saved documents of branch RNC 101-01010-1 for the tax listing tests: purchases and a goods
// receipt of January 2008 from a local supplier with a 9-digit RNC, a payment to a supplier
// abroad, one of February, a voided purchase, invoices and a receivable of 2008 (one in dollars
// at rate 2, one voided) and an invoice of 2007.
#include "DatosDeReporte.h"

namespace velmar::pruebas {

inline DatosDeReporte::Cabecera cabFiscal(int doc, int numero, const char *contacto, QDate fecha, const char *ncf,
                                          const char *cg, const char *total, const char *impuesto, bool nula = false) {
    DatosDeReporte::Cabecera h;
    h.IdDocumento = doc;
    h.Numero = numero;
    h.IdContacto = QString::fromLatin1(contacto);
    h.Fecha = fecha;
    h.NCF = QString::fromLatin1(ncf);
    h.TipoCG = QString::fromLatin1(cg);
    h.TotalGeneral = dinero(total);
    h.TotalImpuesto = dinero(impuesto);
    if (nula) h.Status = QStringLiteral("N");
    return h;
}

inline void documentosFiscales(db::Conexion &cx) {
    DatosDeReporte d(cx);
    cx.ejecutar(QStringLiteral("UPDATE Sucursales SET RNC = '101-01010-1', EmiteNCF = 1 WHERE IdCompania = 1"));
    cx.ejecutar(QStringLiteral("UPDATE Companias SET IdMoneda = 'RD', OrdenDeCompraEnCxc = 0 WHERE IdCompania = 1"));
    d.suplidor(QStringLiteral("S1"), QStringLiteral("Ferretería Local"));
    d.suplidor(QStringLiteral("S2"), QStringLiteral("Compañía Ñ Inc"));
    cx.ejecutar(QStringLiteral("UPDATE Suplidores SET RNC = '131-12345-6' WHERE IdSuplidor = 'S1'"));
    cx.ejecutar(QStringLiteral("UPDATE Suplidores SET IdSuplidorTipo = 'Internacional' WHERE IdSuplidor = 'S2'"));
    d.cliente(QStringLiteral("C1"), QStringLiteral("Ana Pérez"), QStringLiteral("001-0012345-6"));
    d.cliente(QStringLiteral("C2"), QStringLiteral("Bodega Sur"));
    cx.ejecutar(QStringLiteral("UPDATE Clientes SET Identificacion = '402-1111111-1' WHERE IdCliente = 'C2'"));

    const int a = d.cxp(cabFiscal(11, 1, "S1", {2008, 1, 10}, "A010010010100000001", "01", "0", "180"), dinero("1180"));
    cx.ejecutar(QStringLiteral("UPDATE CxpTransacciones SET PctRetencionImpuesto = 30 WHERE IdCxpTransaccion = :i"),
                {{"i", a}});
    d.transaccion(cabFiscal(9, 2, "S1", {2008, 1, 20}, "A010010010100000002", "09", "590", "90"));
    d.cxp(cabFiscal(11, 3, "S2", {2008, 1, 12}, "", "02", "0", "0"), dinero("300"));
    d.cxp(cabFiscal(11, 4, "S1", {2008, 2, 1}, "A010010010100000004", "01", "0", "0"), dinero("50"));
    d.cxp(cabFiscal(11, 5, "S1", {2008, 1, 15}, "A010010010100000005", "01", "0", "0", true), dinero("70"));
    d.transaccion(cabFiscal(4, 6, "C1", {2008, 3, 5}, "A010010010100000006", "", "1180", "180"));
    d.cxc(cabFiscal(7, 7, "C2", {2008, 11, 30}, "A010010010400000007", "", "0", "0"), dinero("100"));
    d.transaccion(cabFiscal(4, 8, "C1", {2007, 12, 31}, "A010010010100000008", "", "100", "0"));
    const int i = d.transaccion(cabFiscal(4, 9, "C1", {2008, 6, 1}, "A010010010100000009", "", "236", "36"));
    cx.ejecutar(QStringLiteral("UPDATE Transacciones SET Tasa = 2 WHERE IdTransaccion = :i"), {{"i", i}});
    const int j = d.transaccion(cabFiscal(4, 10, "C1", {2008, 2, 28}, "A010010010100000010", "", "50", "0", true));
    cx.ejecutar(QStringLiteral("UPDATE Transacciones SET TipoA = '04' WHERE IdTransaccion = :i"), {{"i", j}});
}

// The 606 file of January 2008 written by hand: the purchase with its amount corrected to 700,
// the goods receipt, and a row added by hand without payment date.
inline QByteArray archivo606Esperado() {
    return "606101010101  200801000000000003"
           "0000000001234.50\r\n"
           "131123456  "
           "1"
           "01"
           "A010010010100000001"
           "                   "
           "20080110"
           "20080110"
           "000000180.00"
           "000000054.00"
           "000000700.00\r\n"
           "131123456  "
           "1"
           "09"
           "A010010010100000002"
           "                   "
           "20080120"
           "00000000"
           "000000090.00"
           "000000000.00"
           "000000500.00\r\n"
           "00100123456"
           "2"
           "10"
           "A010010010100000099"
           "                   "
           "20080131"
           "00000000"
           "000000000.00"
           "000000000.00"
           "000000034.50\r\n";
}

} // namespace velmar::pruebas
