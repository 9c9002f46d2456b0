/*
 * Turns one settling document of the receivables or payables ledger into printable rows and
 * supplies a letter-size layout for them. Queries and column names are written once in receivables
 * wording and enLibro rewrites them for payables, so a name holding a ledger word must pass
 * through it in reading and layout alike, or the two stop matching. leer fills a row in the order
 * columnas gives, with the last two places computed rather than read. incorporado then opens
 * header, detail and summary in turn on one builder, and what it places belongs to the band opened
 * last.
 */
#include "ImpresionDeRecibo.h"
#include "PiezasDeDiseno.h"

#include "ConstructorDiseno.h"
#include "TDM.h"

#include <QSqlRecord>

namespace velmar {

namespace {

// The receivables' names; the payables' differ only by these words.
QString enLibro(QString texto, ImpresionDeRecibo::Libro libro) {
    // Replacement is case-sensitive and hits every occurrence: IdCxcTransaccionDetalle becomes
    // IdCxpTransaccionDetalle, FacturaNumero becomes RecMercNumero, and Monto passes unchanged.
    // leer also sends a whole SQL statement through here, so an alias or literal holding one of
    // the three words would be rewritten with it.
    if (libro == ImpresionDeRecibo::Libro::Cxc) return texto;
    return texto.replace(QStringLiteral("Cxc"), QStringLiteral("Cxp"))
        .replace(QStringLiteral("Cliente"), QStringLiteral("Suplidor"))
        .replace(QStringLiteral("Factura"), QStringLiteral("RecMerc"));
}

// This order becomes the order of the values in a row. leer fetches by name, so it need not follow
// the order of the view itself.
const char *const columnasDeLaVista[] = {"IdCompania",
                                         "IdSucursal",
                                         "IdCxcTransaccion",
                                         "IdDocumento",
                                         "IdMoneda",
                                         "Fecha",
                                         "Numero",
                                         "strNumero",
                                         "IdCliente",
                                         "Monto",
                                         "MontoNeto",
                                         "FormaDePago",
                                         "Banco",
                                         "Referencia",
                                         "Status",
                                         "Tasa",
                                         "TasaL",
                                         "Comentario",
                                         "IdCxcTransaccionDetalle",
                                         "Balance",
                                         "BalanceConv",
                                         "Aplicado",
                                         "pctDescuento",
                                         "Descuento",
                                         "Saldo",
                                         "Pendiente",
                                         "FacturaDocumentoNC",
                                         "FacturaNumero",
                                         "FacturaFecha",
                                         "FacturaVencimiento",
                                         "Tipo",
                                         "ClienteNombre",
                                         "Direccion",
                                         "PaisNombre",
                                         "EstadoNombre",
                                         "CiudadNombre",
                                         "Zip",
                                         "ClienteTelefono1",
                                         "DatosBox",
                                         "ContactoRNC",
                                         "ContactoRNC_ConTitulo"};

// leer looks these up by their plain spelling, without enLibro, and uses the index unchecked. A
// name added here must therefore also stand in columnasDeLaVista and hold none of the words that
// change between ledgers.
const char *const columnasDeDinero[] = {"Monto",        "MontoNeto", "Balance", "BalanceConv", "Aplicado",
                                        "pctDescuento", "Descuento", "Saldo",   "Pendiente"};

} // namespace

// The connection and the session are kept as references, so both must outlive this object; company
// and branch are taken from the session when leer runs, not here.
ImpresionDeRecibo::ImpresionDeRecibo(db::Conexion &c, const Sesion &sesion, Libro libro)
    : cx_(c), sesion_(sesion), libro_(libro) {}

QString ImpresionDeRecibo::informe() const {
    return libro_ == Libro::Cxc ? QStringLiteral("ppRIngreso") : QStringLiteral("ppRPago");
}

QString ImpresionDeRecibo::columnaContacto() const { return enLibro(QStringLiteral("IdCliente"), libro_); }

QString ImpresionDeRecibo::correoDe(TDM &tdm, const QString &contacto) const {
    return libro_ == Libro::Cxc ? tdm.EmailCliente(contacto) : tdm.EmailSuplidor(contacto);
}

QStringList ImpresionDeRecibo::columnas() const {
    QStringList c;
    for (const char *nombre : columnasDeLaVista)
        c << enLibro(QLatin1String(nombre), libro_);
    // leer counts on these two being last: it reads everything before them from the query, then
    // appends their values in this same order. Another computed column needs an append there and a
    // larger cut-off than 2.
    return c << enLibro(QStringLiteral("Cliente"), libro_) << QStringLiteral("NStatus");
}

// The document type is ignored; company, branch and transaction id pick the rows. An id with no
// rows gives an empty set, not a null pointer.
std::unique_ptr<FilasEnMemoria> ImpresionDeRecibo::leer(int, int IdTransaccion) {
    const QStringList campos = columnas();
    auto filas = std::make_unique<FilasEnMemoria>(campos);
    QSqlQuery q = cx_.ejecutar(
        enLibro(QStringLiteral("SELECT * FROM VW_CxcEnDetalle WHERE IdCompania = :c AND IdSucursal = :s AND "
                               "IdCxcTransaccion = :i ORDER BY IdCxcTransaccionDetalle"),
                libro_),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", IdTransaccion}});
    const QString nombre = enLibro(QStringLiteral("ClienteNombre"), libro_);
    const QString codigo = columnaContacto();
    while (q.next()) {
        const QSqlRecord r = q.record();
        QVariantList fila;
        // Stops before the two computed columns, which the view does not supply under those names.
        for (const QString &c : campos.mid(0, campos.size() - 2))
            fila << r.value(c);
        for (const char *c : columnasDeDinero) {
            const qsizetype i = campos.indexOf(QLatin1String(c));
            // A database null stays null instead of being converted to an amount.
            if (!fila[i].isNull()) fila[i] = QVariant::fromValue(Dinero::desdeVariant(fila[i]));
        }
        // Only the outer blanks are cut: leading ones from the name, trailing ones from the code.
        // "  Ana" with "C10 " gives "Ana C10", while blanks after the name or before the code
        // remain. A null name leaves a single space before the code.
        QString izquierda = r.value(nombre).toString();
        while (izquierda.startsWith(u' '))
            izquierda.remove(0, 1);
        QString derecha = r.value(codigo).toString();
        while (derecha.endsWith(u' '))
            derecha.chop(1);
        fila << izquierda + u' ' + derecha;
        // Status "N" prints the void mark; any other value, null included, leaves the field blank.
        fila << (r.value(QStringLiteral("Status")).toString() == u"N" ? QStringLiteral("Nulo") : QString());
        filas->agregar(std::move(fila));
    }
    return filas;
}

Diseno ImpresionDeRecibo::incorporado() const {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    const QString sucursal = n("Sucursal");
    const bool cxc = libro_ == Libro::Cxc;
    // Fields with a ledger word in their name must be bound through f, so that ClienteNombre finds
    // SuplidorNombre in a payment. Plain n serves the names that are equal in both ledgers.
    const auto f = [this](const char *campo) { return enLibro(QLatin1String(campo), libro_); };
    const QString dinero = n("#,0.00;-#,0.00");
    constexpr double ancho = 203.2; // letter less the margins

    ConstructorDiseno c(informe());
    membrete(c);
    double y = 0;
    c.etiqueta(cxc ? n("INGRESO") : n("PAGO"), {145, 0, 58, 8}).negrita().puntos(14).derecha().nombre(n("lblTitulo"));
    c.campo(n("strNumero"), {145, 9, 58, 5}).negrita().derecha();
    c.campo(n("NStatus"), {145, 14, 58, 5}).negrita().derecha();
    c.etiqueta(n("Fecha:"), {145, 19, 20, 5}).campo(n("Fecha"), {165, 19, 38, 5}).formato(n("dd/mm/yyyy")).derecha();
    // RNC is not among the columns leer delivers, so the field names Sucursal as its source.
    c.etiqueta(n("R.N.C.:"), {145, 24, 20, 5}).campo(n("RNC"), {165, 24, 38, 5}).de(sucursal).derecha();
    const struct {
        const char *etiqueta, *campo;
    } cabecera[] = {{cxc ? "HEMOS RECIBIDO DE:" : "HEMOS PAGADO A:", "ClienteNombre"},
                    {"LA SUMA DE:", "MontoNeto"},
                    {"FORMA DE PAGO:", "FormaDePago"},
                    {"BANCO:", "Banco"},
                    {"REFERENCIA:", "Referencia"}};
    // Five lines, 6 mm apart, start at 32 and end at 61, just above the rule at 65. A sixth would
    // run to 67 and cross both the rule and the column titles.
    y = 32;
    for (const auto &e : cabecera) {
        c.etiqueta(n(e.etiqueta), {0, y, 40, 5}).negrita().campo(f(e.campo), {41, y, 120, 5});
        // Compared as strings, since comparing the two char pointers would test addresses. The
        // format must follow directly, while the field just placed is still the current one.
        if (QLatin1String(e.campo) == QLatin1String("MontoNeto")) c.formato(dinero);
        y += 6;
    }
    c.linea({0, 65, ancho, 0});
    const struct {
        const char *titulo, *campo;
        double x, ancho;
        bool numero;
        const char *formato;
    } columnas[] = {{"DOCUMENTO", "FacturaDocumentoNC", 0, 22, false, nullptr},
                    {"NUMERO", "FacturaNumero", 23, 18, false, nullptr},
                    {"FECHA", "FacturaFecha", 42, 19, false, "dd/mm/yyyy"},
                    {"VENCIMIENTO", "FacturaVencimiento", 62, 21, false, "dd/mm/yyyy"},
                    {"BALANCE", "BalanceConv", 84, 24, true, nullptr},
                    {"APLICADO", "Aplicado", 109, 24, true, nullptr},
                    {"DESC. %", "pctDescuento", 134, 16, true, nullptr},
                    {"SALDO", "Saldo", 151, 24, true, nullptr},
                    {"PENDIENTE", "Pendiente", 176, 27, true, nullptr}};
    // The same table places titles here and fields in the detail band, so a heading and its values
    // share x and width. The titles end at 71, inside the 72 mm header set by membrete.
    for (const auto &col : columnas) {
        c.etiqueta(n(col.titulo), {col.x, 66, col.ancho, 5}).negrita();
        if (col.numero) c.derecha();
    }
    c.detalle(5);
    for (const auto &col : columnas) {
        c.campo(f(col.campo), {col.x, 0, col.ancho, 4.5});
        if (col.numero) c.formato(dinero).derecha();
        if (col.formato) c.formato(n(col.formato));
    }
    // The totals and the signatures close the document; every page carries the program, the
    // time printed and its number.
    c.resumen(48);
    const struct {
        const char *etiqueta, *campo;
    } totales[] = {
        {"Total Aplicado:", "Aplicado"}, {"Total No Aplicado:", "Pendiente"}, {"Total Descuento:", "Descuento"}};
    y = 2;
    for (const auto &t : totales) {
        c.etiqueta(n(t.etiqueta), {140, y, 35, 5}).negrita();
        // Totals add up the column over the printed rows, rather than reading a figure from the
        // document.
        c.suma(n(t.campo), {175, y, 28, 5}).formato(dinero).derecha();
        y += 5;
    }
    c.etiqueta(n("Moneda: "), {140, 17, 20, 5}).campo(n("IdMoneda"), {160, 17, 43, 5});
    // The signatures reach x = 130 and the totals begin at 140, so the two can share the height
    // from 20 down. Their captions end at 26, which clears the comment box at 30.
    firmas(c, 20);
    c.memo(n("Comentario"), {0, 30, ancho, 10});
    pie(c);
    return c.construir();
}

// Letter paper less 6.35 mm on either side leaves 203.2 mm, the width that incorporado and pie
// repeat as a constant; changing the margins means changing both.
void ImpresionDeRecibo::membrete(ConstructorDiseno &c) {
    c.papel(215.9, 279.4).margenes(6.35).encabezado(72);
    piezasDeDiseno::membrete(c, 11);
}

void ImpresionDeRecibo::firmas(ConstructorDiseno &c, double y) {
    c.linea({0, y, 60, 0}).etiqueta(QStringLiteral("RECIBIDO CONFORME"), {0, y + 1, 60, 5}).centro();
    c.linea({70, y, 60, 0}).etiqueta(QStringLiteral("FIRMA AUTORIZADA"), {70, y + 1, 60, 5}).centro();
}

void ImpresionDeRecibo::pie(ConstructorDiseno &c) {
    constexpr double ancho = 203.2;
    c.pie(6).etiqueta(QStringLiteral("Velmar"), {0, 0, 40, 5});
    c.sistema(ValorSistema::FechaHora, {60, 0, 80, 5}).centro();
    // Anchored to the right edge: the box runs from 183.2 to 203.2.
    c.sistema(ValorSistema::Pagina, {ancho - 20, 0, 20, 5}).derecha();
}

} // namespace velmar
