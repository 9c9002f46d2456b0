/*
 * Turns one sale into print rows and supplies a built-in page layout for them. Reading picks one
 * of three query variants, from the session or from a forced choice, fills a common template and
 * runs it; each record then passes through a callback that adds values the query does not give
 * ready, such as due date, withholding and copy marker. The layout meets the rows only through
 * column names, so a name has to agree in both. The connection and the session are held by
 * reference and must outlive the object.
 */
#include "ImpresionDeFactura.h"

#include "ColumnasDeImpresion.h"
#include "ConstructorDiseno.h"
#include "TDM.h"

#include <QSqlRecord>

namespace velmar {

namespace {

// The invoice's own columns beside the shared ones; %1 is the copy count's column, %2 its join,
// %3 the order.
const char *const consulta =
    "SELECT %4, T.IdTransaccion, D.IdTransaccionDetalle, Te.DiasVencimiento, C.PermisoDeDroga, T.AgregadoPor, "
    "T.ModificadoPor, T.IdAsegurador, T.pctAsegurado, T.TotalAsegurado, T.ERecibido, T.EPagado, "
    "T.PctRetencionImpuesto, T.NCF, T.TipoCF, T.TLote, D.IdPlan, D.Telefono, D.Serial, %1 AS Impresiones "
    "FROM Transacciones T "
    "JOIN TransaccionesDetalle D ON D.IdCompania = T.IdCompania AND D.IdSucursal = T.IdSucursal AND D.IdDocumento "
    "= T.IdDocumento AND D.IdTransaccion = T.IdTransaccion "
    "LEFT JOIN VW_Clientes C ON C.IdCompania = T.IdCompania AND C.IdCliente = T.IdContacto "
    "LEFT JOIN Terminos Te ON Te.IdCompania = T.IdCompania AND Te.IdTermino = T.IdTermino "
    "LEFT JOIN Productos Po ON Po.IdCompania = D.IdCompania AND Po.IdProducto = D.IdProducto %5 %2 "
    "WHERE T.IdCompania = :IdCompania AND T.IdSucursal = :IdSucursal AND T.IdDocumento = :IdDocumento AND "
    "T.IdTransaccion = :IdTransaccion %3";

// Fills the template for one variant. The variants that do not look up the print count select a
// literal 0 as Impresiones, so the reader can ask for that name without knowing which text ran.
QString texto(ImpresionDeFactura::Texto t) {
    const QString sql = QString::fromLatin1(consulta);
    const auto con = [&sql](const QString &cantidad, const QString &union_, const QString &orden) {
        // This form of arg replaces all markers in one pass, so a percent sign inside an inserted
        // text is not taken for a marker. Arguments go by number, not by place in the SQL: the
        // fourth fills %4 at the head of the select list.
        return sql.arg(cantidad, union_, orden, columnasDeImpresion::seleccion(), columnasDeImpresion::uniones());
    };
    switch (t) {
    case ImpresionDeFactura::Texto::shRTrans:
        // A left join, so a sale with no row in VW_Impresos still prints, with a null count that
        // the reader takes as 0. The view has to give at most one row per transaction: with two,
        // each sale line would come out twice.
        return con(QStringLiteral("I.Cantidad"),
                   QStringLiteral("LEFT JOIN VW_Impresos I ON I.IdCompania = T.IdCompania AND I.IdSucursal = "
                                  "T.IdSucursal AND I.IdDocumento = T.IdDocumento AND I.IdTransaccion = "
                                  "T.IdTransaccion"),
                   QString());
    case ImpresionDeFactura::Texto::shRTransI:
        return con(QStringLiteral("0"), QString(), QString());
    case ImpresionDeFactura::Texto::shRTransOIdP:
        break;
    }
    return con(QStringLiteral("0"), QString(), QStringLiteral("ORDER BY D.IdProducto"));
}

} // namespace

// The company is tested before the permission, so for that company the reprint right has no
// effect. The name must match exactly, case and punctuation included. Elsewhere, a role allowed to
// reprint gets the text without a count, and the others get the one that can lead to COPIA.
ImpresionDeFactura::Texto ImpresionDeFactura::textoDe(const Sesion &sesion) {
    if (sesion.CompaniaNombre == companiaPorProducto()) return Texto::shRTransOIdP;
    return sesion.PuedeReimprimirTransacciones ? Texto::shRTransI : Texto::shRTrans;
}

ImpresionDeFactura::ImpresionDeFactura(db::Conexion &c, const Sesion &sesion, QString titulo)
    : cx_(c), sesion_(sesion), titulo_(std::move(titulo)) {}

// The table is built on the first call and kept. Codes are compared as text, so the leading zero
// of "01" counts; a code not listed gives an empty string and the legend stays blank.
QString ImpresionDeFactura::leyendaNCF(const QString &tipoCF) {
    static const QHash<QString, QString> leyendas{{"01", "FACTURA VALIDA PARA CREDITO FISCAL"},
                                                  {"02", "FACTURA PARA CONSUMIDOR FINAL"},
                                                  {"03", "NOTA DE DEBITO"},
                                                  {"04", "NOTA DE CREDITO"},
                                                  {"14", "REGIMEN ESPECIAL"},
                                                  {"15", "GUBERNAMENTAL"}};
    return leyendas.value(tipoCF);
}

QString ImpresionDeFactura::rncConTitulo(const QString &rnc, const QString &identificacion) {
    return columnasDeImpresion::rncConTitulo(rnc, identificacion);
}

QString ImpresionDeFactura::correoDe(TDM &tdm, const QString &contacto) const { return tdm.EmailCliente(contacto); }

// Adds to the band the builder is on and returns the same builder, so the caller can go on
// chaining. Labels run from x 140 to 175, where the values start and run 28 wide to 203. Rows are
// 5 apart, the last at y 32, so the band needs a height of at least 37. Tax and subtotal are
// summed over the lines; the other amounts are single fields.
ConstructorDiseno &ImpresionDeFactura::totalesImpresos(ConstructorDiseno &c) {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    return c.etiqueta(n("DESCUENTO:"), {140, 2, 35, 5})
        .campo(n("TotalDescuento"), {175, 2, 28, 5})
        .formato(n("#,0.00"))
        .derecha()
        .etiqueta(n("IMPUESTO:"), {140, 7, 35, 5})
        .suma(n("Impuesto"), {175, 7, 28, 5})
        .formato(n("#,0.00"))
        .derecha()
        .etiqueta(n("RETENCION:"), {140, 12, 35, 5})
        .campo(n("TotalRetencion"), {175, 12, 28, 5})
        .formato(n("#,0.00"))
        .derecha()
        .etiqueta(n("SUBTOTAL:"), {140, 17, 35, 5})
        .suma(n("Importe"), {175, 17, 28, 5})
        .formato(n("#,0.00"))
        .derecha()
        .etiqueta(n("TOTAL:"), {140, 22, 35, 5})
        .negrita()
        .campo(n("TotalGeneral"), {175, 22, 28, 5})
        .formato(n("#,0.00"))
        .derecha()
        .negrita()
        .campo(n("IdMoneda"), {140, 27, 63, 5})
        .derecha()
        .etiqueta(n("Tasa actual: "), {140, 32, 35, 5})
        .campo(n("TasaConv"), {175, 32, 28, 5})
        .formato(n("#,0.0000"))
        .derecha();
}

Diseno ImpresionDeFactura::incorporado() const {
    // Text is converted from UTF-8 because of labels such as "Término:", whose accent a Latin-1
    // conversion would split into two wrong characters.
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    ConstructorDiseno c(n("ppRTrans"));
    // The paper's 215.9 less two margins of 6.35 leaves 203.2, and the last column ends at 182 +
    // 21 = 203. Headings in the header band and fields in the detail band share their x and width,
    // so they have to be moved together. The headings end at 57 + 5 = 62, which is the header's
    // whole height.
    c.papel(215.9, 279.4)
        .margenes(6.35)
        .encabezado(62)
        .campo(n("sImpreso"), {0, 0, 40, 6})
        .negrita()
        .imagenDeCampo(n("Logo"), {0, 7, 30, 18})
        .campo(n("CompaniaNombre"), {32, 7, 110, 6})
        .negrita()
        .puntos(12)
        .campo(n("SucursalNombre"), {32, 13, 110, 5})
        .campo(n("SucursalDireccionComercial"), {32, 18, 110, 5})
        .puntos(8)
        .campo(n("SucursalComunicacionComercial"), {32, 23, 110, 5})
        .puntos(8)
        .etiqueta(titulo_, {145, 0, 58, 8})
        .negrita()
        .puntos(14)
        .derecha()
        .nombre(n("lblTitulo"))
        .etiqueta(n("No.:"), {145, 9, 20, 5})
        .campo(n("Numero"), {165, 9, 38, 5})
        .derecha()
        .etiqueta(n("Fecha:"), {145, 14, 20, 5})
        .campo(n("Fecha"), {165, 14, 38, 5})
        .formato(n("dd/mm/yyyy"))
        .derecha()
        .etiqueta(n("RNC:"), {145, 19, 20, 5})
        .campo(n("RNC"), {165, 19, 38, 5})
        .derecha()
        .campo(n("Status"), {145, 24, 58, 5})
        .negrita()
        .derecha()
        .etiqueta(n("Cliente:"), {0, 30, 20, 5})
        .campo(n("IdContacto"), {20, 30, 25, 5})
        .campo(n("ContactoNombre"), {45, 30, 95, 5})
        .negrita()
        .campo(n("ContactoDireccionZip"), {20, 35, 120, 5})
        .campo(n("ContactoTelefonoFax"), {20, 40, 120, 5})
        .campo(n("ContactoRNC_ConTitulo"), {20, 45, 120, 5})
        .etiqueta(n("NCF:"), {145, 30, 20, 5})
        .campo(n("NCF"), {165, 30, 38, 5})
        .derecha()
        .campo(n("NCF_Leyenda"), {120, 35, 83, 5})
        .derecha()
        .puntos(8)
        .etiqueta(n("Referencia:"), {145, 40, 20, 5})
        .campo(n("Referencia"), {165, 40, 38, 5})
        .derecha()
        .etiqueta(n("Término:"), {0, 50, 20, 5})
        .campo(n("IdTermino"), {20, 50, 40, 5})
        .etiqueta(n("Vendedor:"), {70, 50, 20, 5})
        .campo(n("VendedorNombre"), {90, 50, 60, 5})
        .linea({0, 56, 203, 0})
        .etiqueta(n("CODIGO"), {0, 57, 25, 5})
        .negrita()
        .etiqueta(n("DESCRIPCION"), {26, 57, 72, 5})
        .negrita()
        .etiqueta(n("CANTIDAD"), {99, 57, 20, 5})
        .negrita()
        .derecha()
        .etiqueta(n("UNIDAD"), {121, 57, 16, 5})
        .negrita()
        .etiqueta(n("PRECIO"), {138, 57, 22, 5})
        .negrita()
        .derecha()
        .etiqueta(n("IMPUESTO"), {161, 57, 20, 5})
        .negrita()
        .derecha()
        .etiqueta(n("TOTAL"), {182, 57, 21, 5})
        .negrita()
        .derecha()
        .detalle(9)
        .campo(n("IdProducto"), {0, 0, 25, 4.5})
        .campo(n("ProductoNombre"), {26, 0, 72, 4.5})
        .campo(n("Cantidad"), {99, 0, 20, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("IdProductoUnidad"), {121, 0, 16, 4.5})
        .campo(n("Valor"), {138, 0, 22, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("Impuesto"), {161, 0, 20, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("Importe"), {182, 0, 21, 4.5})
        .formato(n("#,0.00"))
        .derecha()
        .campo(n("ComentarioPorProducto"), {26, 4.5, 150, 4.5})
        .puntos(7)
        .resumen(62)
        .linea({0, 0, 203, 0});
    // Has to follow resumen(62), since the totals land in the band chosen last; called earlier
    // they would go to the detail band and print with each line. The signatures added next stay
    // left of x 140, and the comment begins at y 38, just under the totals, which end at 37.
    totalesImpresos(c);
    return c.etiqueta(n("RECIBIDO CONFORME"), {0, 20, 60, 5})
        .centro()
        .linea({0, 19, 60, 0})
        .etiqueta(n("FIRMA AUTORIZADA"), {70, 20, 60, 5})
        .centro()
        .linea({70, 19, 60, 0})
        .memo(n("Comentario"), {0, 38, 203, 10})
        .etiqueta(n("Este documento puede ser saldado en US o RD a la tasa del momento de efectuar el pago. Favor "
                    "llamarnos para consultar nuestra tasa."),
                  {0, 50, 203, 8})
        .puntos(7)
        .construir();
}

// Built once and shared by reference; leer takes a copy before altering it. Some names are not
// columns of the query: TasaConv, EDevuelto and sImpreso, for instance, are set in leer. Layouts
// bind by name, so even an odd spelling such as CPermisoDeDrogra has to stay the same here, in
// leer and in the layouts.
const QStringList &ImpresionDeFactura::columnas() {
    static const QStringList c = columnasDeImpresion::sucursal() +
                                 QStringList{"IdCompania",
                                             "IdSucursal",
                                             "IdDocumento",
                                             "IdMoneda",
                                             "Tasa",
                                             "TasaL",
                                             "TasaConv",
                                             "IdTransaccion",
                                             "IdTransaccionDetalle",
                                             "Numero",
                                             "Fecha",
                                             "FechaVencimiento",
                                             "IdContacto",
                                             "TotalDescuento",
                                             "TotalImpuesto",
                                             "ContactoNombre",
                                             "ContactoDireccionComercial",
                                             "DireccionComercial",
                                             "ContactoComercial",
                                             "TotalGeneral",
                                             "Referencia",
                                             "IdTermino",
                                             "IdVendedor",
                                             "VendedorNombre",
                                             "Status",
                                             "IdProducto",
                                             "ProductoNombre",
                                             "EProductoNombre",
                                             "EConImpuesto",
                                             "ProductoNombre_ConImpuesto",
                                             "AConImpuesto",
                                             "Cantidad",
                                             "IdProductoUnidad",
                                             "Valor",
                                             "PctDescuento",
                                             "Descuento",
                                             "ConImpuesto",
                                             "ConImpuestoIncluido",
                                             "Impuesto",
                                             "Importe",
                                             "Total",
                                             "ComentarioPorProducto",
                                             "Comentario",
                                             "CPermisoDeDrogra",
                                             "AgregadoPor",
                                             "ModificadoPor",
                                             "IdAsegurador",
                                             "PctAsegurado",
                                             "TotalAsegurado",
                                             "ERecibido",
                                             "EPagado",
                                             "EDevuelto",
                                             "SubTotal"} +
                                 columnasDeImpresion::gm() +
                                 QStringList{
                                     "ContactoNombre1",
                                     "ContactoNombre2",
                                     "ContactoNombre3",
                                     "IdTiempoDeEntrega",
                                 } +
                                 columnasDeImpresion::cliente() +
                                 QStringList{"DatosBox",
                                             "sImpreso",
                                             "NCF",
                                             "NCF_Leyenda",
                                             "ContactoDireccionZip",
                                             "ContactoCiudadNombrePaisNombre",
                                             "ContactoTelefonoFax",
                                             "ContactoEmail",
                                             "ContactoRNC_ConTitulo",
                                             "ContactoRNC",
                                             "TotalRetencion",
                                             "Peso",
                                             "Ancho",
                                             "Largo",
                                             "Profundidad",
                                             "ValorDeclarado",
                                             "TLote",
                                             "ADestino",
                                             "ADatosBox",
                                             "IdPlan",
                                             "Telefono",
                                             "Serial",
                                             "ContactoAtt",
                                             "UPCCode"};
    return c;
}

// The join to the detail lines is inner, so a transaction without lines, or one not found for this
// company and branch, gives an empty set. The header's values repeat on each line's row.
std::unique_ptr<FilasEnMemoria> ImpresionDeFactura::leer(int IdDocumento, int IdTransaccion) {
    const Texto cual = forzado_.value_or(textoDe(sesion_));
    QStringList campos = columnas();
    // Taken out of the local copy before the row set is created from it; the shared static list
    // stays whole.
    if (cual == Texto::shRTransOIdP) campos.removeOne(QStringLiteral("TasaL"));
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    QSqlQuery q = cx_.ejecutar(texto(cual), {{"IdCompania", sesion_.IdCompania},
                                             {"IdSucursal", sesion_.IdSucursal},
                                             {"IdDocumento", IdDocumento},
                                             {"IdTransaccion", IdTransaccion}});
    columnasDeImpresion::leerFilas(q, *filas, [&](const QSqlRecord &r, QHash<QString, QVariant> &x) {
        const auto v = [&r](const char *c) { return r.value(QLatin1String(c)); };
        const auto dinero = [&v](const char *c) { return Dinero::desdeVariant(v(c)); };
        const double tasa = v("Tasa").toDouble();
        // The inverse of the stored rate: 0.02 becomes 50. A zero or null rate leaves the column
        // null, where the division would give infinity.
        x["TasaConv"] = tasa == 0 ? QVariant() : QVariant(1.0 / tasa);
        // Terminos is left-joined, so a sale without a matching term has null days, read as 0, and
        // falls due on its own date.
        x["FechaVencimiento"] = v("Fecha").toDateTime().addDays(v("DiasVencimiento").toInt());
        // The keys of x are case-sensitive although the record's names are not: PctAsegurado reads
        // the column selected as pctAsegurado and is stored under the spelling that columnas()
        // lists.
        for (const char *c : {"ERecibido", "EPagado", "TotalAsegurado", "PctAsegurado"})
            x[QLatin1String(c)] = QVariant::fromValue(dinero(c));
        // The difference is kept without its sign: 850 paid with 1,000 received gives -150, stored
        // as 150.
        const Dinero devuelto = dinero("EPagado") - dinero("ERecibido");
        x["EDevuelto"] = QVariant::fromValue(devuelto < Dinero() ? -devuelto : devuelto);
        // Withholding is a share of the tax, not of the total: a tax of 180.00 at 30 percent gives
        // 180 * 30 / 100 = 54.00. Rounding comes last, on the finished amount.
        x["TotalRetencion"] =
            QVariant::fromValue((dinero("TotalImpuesto") * dinero("PctRetencionImpuesto") / Dinero(100)).redondear(2));
        // The text is tested as well as the count, so COPIA can appear only in the variant that
        // reads the count.
        x["sImpreso"] = cual == Texto::shRTrans && v("Impresiones").toInt() > 0 ? QStringLiteral("COPIA") : QString();
        x["NCF_Leyenda"] = leyendaNCF(v("TipoCF").toString());
        x["CPermisoDeDrogra"] = v("PermisoDeDroga");
    });
    return filas;
}

} // namespace velmar
