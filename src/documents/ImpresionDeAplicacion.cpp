/*
 * Prints a document that settles others (returned cheque, credit or debit note) by reusing the
 * receipt's rows and layout pieces. The profile picks the ledger, the wording and which blocks
 * appear. leer takes the receipt's rows, recalculates what each settled document still owes and
 * appends the columns declared by columnas; incorporado builds the default layout, which refers to
 * those columns by name. A column renamed in one must therefore be renamed in the other.
 */
#include "ImpresionDeAplicacion.h"

#include "ConstructorDiseno.h"
#include "Dinero.h"

#include <QSqlRecord>

namespace velmar {

namespace {

// The order is a contract: leer appends its values to each row by position in exactly this
// sequence, so a name added or moved here needs the same change there.
const char *const columnasPropias[] = {
    "NCF", "TipoCF", "LeyendaNCF", "ContactoDireccion", "ContactoCiudad", "ContactoTelefonos", "PorAplicar"};

// "a, b", or the one that is there.
QString unidos(const QString &a, const QString &b) {
    // With both texts blank this returns an empty text, so no stray comma is printed.
    if (a.trimmed().isEmpty()) return b.trimmed();
    if (b.trimmed().isEmpty()) return a.trimmed();
    return a.trimmed() + QStringLiteral(", ") + b.trimmed();
}

} // namespace

ImpresionDeAplicacion::Perfil ImpresionDeAplicacion::chequeDevuelto() {
    return {Libro::Cxc, "CHEQUE DEV. NO.:", "HEMOS DEBITADO A:", false, false, true};
}

ImpresionDeAplicacion::Perfil ImpresionDeAplicacion::notaDeCreditoSuplidor() {
    return {Libro::Cxp, "CREDITO", "HEMOS ACREDITADO A:", false, true, false};
}

ImpresionDeAplicacion::Perfil ImpresionDeAplicacion::notaDeCredito() {
    return {Libro::Cxc, "CREDITO", "HEMOS ACREDITADO A:", true, true, false};
}

ImpresionDeAplicacion::Perfil ImpresionDeAplicacion::notaDeDebito() {
    return {Libro::Cxc, "DEBITO", "HEMOS DEBITADO A:", true, true, false};
}

// The profile's book also goes to the receipt base, so the rows it reads and the header query in
// leer use the same ledger.
ImpresionDeAplicacion::ImpresionDeAplicacion(db::Conexion &c, const Sesion &sesion, Perfil perfil)
    : ImpresionDeRecibo(c, sesion, perfil.libro), cx_(c), sesion_(sesion), perfil_(perfil) {}

// The match is exact, with the leading zero; any other type gives an empty text and the legend
// prints blank.
QString ImpresionDeAplicacion::leyendaNCF(const QString &TipoCF) {
    if (TipoCF == u"03") return QStringLiteral("NOTA DE DEBITO");
    if (TipoCF == u"04") return QStringLiteral("NOTA DE CREDITO");
    return {};
}

// The receipt's columns stay first, so their indexes also fit the rows copied from it before the
// extra values are appended.
QStringList ImpresionDeAplicacion::columnas() const {
    QStringList c = ImpresionDeRecibo::columnas();
    for (const char *propia : columnasPropias)
        c << QLatin1String(propia);
    return c;
}

std::unique_ptr<FilasEnMemoria> ImpresionDeAplicacion::leer(int IdDocumento, int IdTransaccion) {
    const std::unique_ptr<FilasEnMemoria> recibo = ImpresionDeRecibo::leer(IdDocumento, IdTransaccion);
    const QStringList campos = columnas();
    // Callers must pass a name found in columnas(): an unknown one gives -1, which is then used as
    // a row index.
    const auto indice = [&campos](const char *c) { return int(campos.indexOf(QLatin1String(c))); };
    const bool cxc = perfil_.libro == Libro::Cxc;
    // The left join keeps the header's NCF and type when the contact has no matching row; only the
    // fax is then empty. Without a header row all three stay empty and the rows are still
    // returned.
    const std::optional<QSqlRecord> h = cx_.primeraFila(
        QStringLiteral("SELECT H.NCF, H.TipoCF, K.Fax FROM %1 H LEFT JOIN %2 K ON K.IdCompania = H.IdCompania AND "
                       "K.%3 = H.%3 WHERE H.IdCompania = :c AND H.IdSucursal = :s AND H.%4 = :i")
            .arg(cxc ? QStringLiteral("CxcTransacciones") : QStringLiteral("CxpTransacciones"),
                 cxc ? QStringLiteral("Clientes") : QStringLiteral("Suplidores"), columnaContacto(),
                 cxc ? QStringLiteral("IdCxcTransaccion") : QStringLiteral("IdCxpTransaccion")),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", IdTransaccion}});
    const QString TipoCF = h ? h->value(1).toString() : QString();
    const QString fax = h ? h->value(2).toString().trimmed() : QString();

    // Copied out first because the applied total needs every row before the first one can be
    // completed.
    std::vector<QVariantList> filas;
    for (bool hay = recibo->primero(); hay; hay = recibo->siguiente()) {
        QVariantList fila;
        for (int i = 0; i < recibo->campos().size(); ++i)
            fila << recibo->valor(i);
        filas.push_back(std::move(fila));
    }
    const auto dinero = [&](const QVariantList &f, const char *c) { return Dinero::desdeVariant(f[indice(c)]); };
    // Sums Saldo rather than Aplicado over the whole document. With a Monto of 1,000 and rows of
    // 300 and 450, aplicado is 750 and each row gets a PorAplicar of 250.
    Dinero aplicado;
    for (const QVariantList &f : filas)
        aplicado += dinero(f, "Saldo");
    const QString telefono = cxc ? QStringLiteral("ClienteTelefono1") : QStringLiteral("SuplidorTelefono1");
    auto r = std::make_unique<FilasEnMemoria>(campos);
    // A balance of 500 with a Saldo of 300 leaves Pendiente at 200. A row with a null Aplicado
    // keeps the Pendiente it was read with.
    for (QVariantList &f : filas) {
        // What is still owed after this document, whatever it discounted.
        if (!f[indice("Aplicado")].isNull())
            f[indice("Pendiente")] = QVariant::fromValue(dinero(f, "BalanceConv") - dinero(f, "Saldo"));
        const auto texto = [&](const QString &c) { return f[int(campos.indexOf(c))].toString(); };
        QString telefonos = QStringLiteral("Tel. ") + texto(telefono).trimmed();
        if (!fax.isEmpty()) telefonos += QStringLiteral(", Fax ") + fax;
        // Appended in the order of columnasPropias. The header values repeat on each row, so a
        // layout can print them as plain fields.
        f << (h ? h->value(0) : QVariant()) << TipoCF << leyendaNCF(TipoCF)
          << unidos(texto(QStringLiteral("Direccion")), texto(QStringLiteral("Zip")))
          << unidos(texto(QStringLiteral("CiudadNombre")), texto(QStringLiteral("PaisNombre"))) << telefonos
          << QVariant::fromValue(dinero(f, "Monto") - aplicado);
        r->agregar(std::move(f));
    }
    return r;
}

Diseno ImpresionDeAplicacion::incorporado() const {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    const QString dinero = n("#,0.00;-#,0.00");
    const bool cxc = perfil_.libro == Libro::Cxc;
    const QString documento = cxc ? n("Factura") : n("RecMerc");
    constexpr double ancho = 203.2;

    ConstructorDiseno c(informe());
    membrete(c);
    c.etiqueta(n("R.N.C.:"), {32, 25, 15, 5}).campo(n("RNC"), {47, 25, 60, 5}).de(n("Sucursal"));
    // The document's own words and number on the right.
    c.etiqueta(n(perfil_.titulo), {120, 0, 48, 8}).negrita().puntos(14).derecha().nombre(n("lblTitulo"));
    c.campo(n("strNumero"), {170, 0, 33, 8}).negrita().puntos(12).derecha();
    if (perfil_.nulo) c.campo(n("NStatus"), {145, 9, 58, 5}).negrita().derecha();
    c.etiqueta(n("Fecha:"), {145, 14, 20, 5}).campo(n("Fecha"), {165, 14, 38, 5}).formato(n("dd/mm/yyyy")).derecha();
    if (perfil_.fiscal) {
        c.etiqueta(n("NCF:"), {120, 19, 15, 5}).negrita().campo(n("NCF"), {135, 19, 68, 5}).derecha();
        c.campo(n("LeyendaNCF"), {120, 24, 83, 5}).negrita().derecha();
    }
    struct Renglon {
        const char *etiqueta, *campo, *formato;
    };
    // The RNC line exists only for fiscal profiles, so the lines below it move up when it is left
    // out.
    std::vector<Renglon> cabecera{{perfil_.contacto, cxc ? "Cliente" : "Suplidor", nullptr}};
    if (perfil_.fiscal) cabecera.push_back({"RNC:", "ContactoRNC", nullptr});
    cabecera.push_back({"LA SUMA DE:", "Monto", "#,0.00;-#,0.00"});
    cabecera.push_back({"REFERENCIA:", "Referencia", nullptr});
    // Four lines start at 32, 38, 44 and 50, and the last ends at 55, above the rule drawn at 65.
    // Added lines must stay clear of that rule.
    double y = 32;
    for (const Renglon &r : cabecera) {
        c.etiqueta(n(r.etiqueta), {0, y, 42, 5}).negrita().campo(n(r.campo), {43, y, 100, 5});
        // Styling calls act on the piece just added, so the format has to follow its campo
        // directly.
        if (r.formato) c.formato(n(r.formato));
        y += 6;
    }
    c.linea({0, 65, ancho, 0});

    struct Columna {
        const char *titulo, *campo;
        double ancho;
        const char *formato; // dates; money is right-aligned
        bool esDinero;
    };
    const std::vector<Columna> columnas =
        perfil_.porAplicar ? std::vector<Columna>{{"Documento", "DocumentoNC", 26, nullptr, false},
                                                  {"Número", "Numero", 26, nullptr, false},
                                                  {"Fecha", "Fecha", 26, "dd/mm/yyyy", false},
                                                  {"Vencimiento", "Vencimiento", 26, "dd/mm/yyyy", false},
                                                  {"Monto", "BalanceConv", 40, nullptr, true},
                                                  {"Aplicado", "Aplicado", 40, nullptr, true}}
                           : std::vector<Columna>{{"DOCUMENTO", "DocumentoNC", 24, nullptr, false},
                                                  {"NUMERO", "Numero", 24, nullptr, false},
                                                  {"FECHA", "Fecha", 24, "dd/mm/yyyy", false},
                                                  {"VENCIMIENTO", "Vencimiento", 25, "dd/mm/yyyy", false},
                                                  {"BALANCE", "BalanceConv", 34, nullptr, true},
                                                  {"APLICADO", "Aplicado", 34, nullptr, true},
                                                  {"PENDIENTE", "Pendiente", 34, nullptr, true}};
    // The settled document's columns carry its book's prefix.
    const auto deLinea = [&](const Columna &col) {
        // Numero becomes FacturaNumero for receivables and RecMercNumero for payables, while money
        // fields such as Aplicado keep their plain name.
        const QString campo = n(col.campo);
        return col.esDinero ? campo : documento + campo;
    };
    double x = 0;
    // Each column starts one unit after the previous one ends: widths of 26, 26 and 26 put the
    // first three at 0, 27 and 54.
    for (const Columna &col : columnas) {
        c.etiqueta(n(col.titulo), {x, 66, col.ancho, 5}).negrita();
        if (col.esDinero) c.derecha();
        x += col.ancho + 1;
    }
    c.detalle(5);
    // Starts again from the left with the same widths and gap as the titles, so both loops must
    // change together to stay aligned.
    x = 0;
    for (const Columna &col : columnas) {
        c.campo(deLinea(col), {x, 0, col.ancho, 4.5});
        if (col.esDinero) c.formato(dinero).derecha();
        if (col.formato) c.formato(n(col.formato));
        x += col.ancho + 1;
    }

    c.resumen(40);
    c.etiqueta(n("Total Aplicado:"), {130, 2, 40, 5}).negrita();
    // The layout with PorAplicar totals Saldo, the same figure leer subtracts from Monto, so this
    // total and the one below add up to the document's amount.
    c.suma(n(perfil_.porAplicar ? "Saldo" : "Aplicado"), {170, 2, 33, 5}).formato(dinero).derecha();
    if (perfil_.porAplicar) {
        c.etiqueta(n("Total por Aplicar:"), {130, 7, 40, 5}).negrita();
        // A plain field, not a sum: each row already holds the figure for the whole document, so
        // summing two rows of 250 would print 500.
        c.campo(n("PorAplicar"), {170, 7, 33, 5}).formato(dinero).derecha();
    } else {
        c.etiqueta(n("Total No Aplicado:"), {130, 7, 40, 5}).negrita();
        // Here Pendiente differs per row, so it is summed, using the values leer recalculated.
        c.suma(n("Pendiente"), {170, 7, 33, 5}).formato(dinero).derecha();
    }
    c.etiqueta(n("Moneda: "), {130, 12, 20, 5}).campo(n("IdMoneda"), {150, 12, 53, 5});
    firmas(c, 25);
    pie(c);
    return c.construir();
}

} // namespace velmar
