/*
 * Prints a collection route: the invoices a collector is to collect, gathered by customer and
 * totalled by currency. leer runs one query for the route within the session's company and branch
 * and returns a row per invoice line, with the route's own data repeated on each. incorporado
 * describes the page, whose groups depend on the order that query sorts by. The select list,
 * columnas and the fixed positions in leer have to agree.
 */
#include "ImpresionDeRutaDeCobro.h"

#include "ConstructorDiseno.h"
#include "PiezasDeDiseno.h"
#include "TDM.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

QStringList ImpresionDeRutaDeCobro::columnas() {
    return {QStringLiteral("IdRutaDeCobro"),
            QStringLiteral("Numero"),
            QStringLiteral("strNumero"),
            QStringLiteral("Fecha"),
            QStringLiteral("IdCobrador"),
            QStringLiteral("CobradorNombre"),
            QStringLiteral("Status"),
            QStringLiteral("IdRutaDeCobroDetalle"),
            QStringLiteral("FechaFactura"),
            QStringLiteral("NumeroFactura"),
            QStringLiteral("IdCliente"),
            QStringLiteral("ClienteNombre"),
            QStringLiteral("IdMoneda"),
            QStringLiteral("Pendiente"),
            QStringLiteral("DireccionComercial")};
}

// The lines are joined strictly, so a route without any gives no rows, while a missing collector
// only leaves the name blank. Sorting by customer, then currency, keeps together the rows that
// each group of the layout totals; without it one currency could print several partial totals.
std::unique_ptr<FilasEnMemoria> ImpresionDeRutaDeCobro::leer(int IdDocumento, int IdRutaDeCobro) {
    auto filas = std::make_unique<FilasEnMemoria>(columnas());
    // The customer is joined loosely: a void route's lines no longer name one, and it still
    // prints with its "NULO" mark.
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral(
            "SELECT R.IdRutaDeCobro, R.Numero, R.strNumero, R.Fecha, R.IdCobrador, C.CobradorNombre, R.Status, "
            "D.IdRutaDeCobroDetalle, D.Fecha, D.Numero, D.IdCliente, D.ClienteNombre, D.IdMoneda, D.Pendiente, "
            "K.DireccionComercial FROM RutasDeCobro R JOIN RutasDeCobroDetalle D ON D.IdCompania = R.IdCompania AND "
            "D.IdSucursal = R.IdSucursal AND D.IdRutaDeCobro = R.IdRutaDeCobro AND D.IdDocumento = R.IdDocumento "
            "LEFT JOIN Cobradores C ON C.IdCompania = R.IdCompania AND C.IdCobrador = R.IdCobrador LEFT JOIN "
            "VW_Clientes K ON K.IdCompania = R.IdCompania AND K.IdCliente = D.IdCliente WHERE R.IdCompania = :c AND "
            "R.IdSucursal = :s AND R.IdDocumento = :d AND R.IdRutaDeCobro = :id ORDER BY D.IdCliente, D.IdMoneda, "
            "D.IdRutaDeCobroDetalle"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", IdDocumento}, {"id", IdRutaDeCobro}});
    while (q.next()) {
        QVariantList fila;
        // Values are read by index because the result holds two columns called Fecha and two
        // called Numero, and a lookup by name would find only the first of each.
        for (int i = 0; i < q.record().count(); ++i)
            fila << q.value(i);
        // Position 6 is Status: "N" becomes the printed mark and any other status becomes blank.
        fila[6] = fila[6].toString() == u"N" ? QStringLiteral("NULO") : QString();
        // Position 13 is Pendiente, converted to Dinero so that the layout adds and formats it as
        // money.
        fila[13] = QVariant::fromValue(Dinero::desdeVariant(fila[13]));
        filas->agregar(std::move(fila));
    }
    return filas;
}

// The bands are declared from the outside in: page header, customer group, currency group, detail,
// closing summary and page footer. Each call that adds a field acts on the band opened last, so
// the order of the statements matters.
Diseno ImpresionDeRutaDeCobro::incorporado() const {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    const QString dinero = n("#,##0.00");
    constexpr double ancho = 203.2; // letter less the margins

    ConstructorDiseno c(informe());
    piezasDeDiseno::cabeceraCarta(c, 48, n("RUTA DE COBRO NO.:"), n("strNumero"));
    c.etiqueta(n("Cobrador:"), {0, 30, 25, 5}).campo(n("IdCobrador"), {26, 30, 25, 5});
    c.campo(n("CobradorNombre"), {52, 30, 100, 5});
    c.linea({0, 40, ancho, 0});
    const struct {
        const char *titulo, *campo;
        double x, ancho;
    } columnas[] = {{"FECHA", "FechaFactura", 10, 25},
                    {"NUMERO", "NumeroFactura", 40, 30},
                    {"MONEDA", "IdMoneda", 75, 20},
                    {"PENDIENTE", "Pendiente", 150, 40}};
    for (const auto &col : columnas)
        c.etiqueta(n(col.titulo), {col.x, 41, col.ancho, 5}).negrita();
    // Acts on the last title the loop added, PENDIENTE, the only amount; a column added after it
    // in the table would take the alignment instead.
    c.derecha();
    // The customer once, then its lines with a total per currency.
    c.grupo(n("grIdCliente"), n("IdCliente")).encabezadoGrupo(11);
    c.campo(n("IdCliente"), {0, 1, 25, 5}).negrita().campo(n("ClienteNombre"), {26, 1, 100, 5}).negrita();
    c.campo(n("DireccionComercial"), {26, 6, 170, 5});
    c.grupo(n("grIdMoneda"), n("IdMoneda")).pieGrupo(7);
    c.etiqueta(n("Total Pendiente:"), {100, 1, 45, 5}).negrita();
    c.campo(n("IdMoneda"), {135, 1, 14, 5}).negrita();
    // The sum is tied to the currency group, not the customer's, so amounts in different
    // currencies are never added together. A customer with 100.00 and 50.00 in one currency and
    // 20.00 in another gets two totals, 150.00 and 20.00. The box matches the Pendiente column,
    // 150 to 190.
    c.suma(n("Pendiente"), {150, 1, 40, 5}, n("grIdMoneda")).formato(dinero).derecha().negrita();
    c.detalle(5);
    c.campo(n("FechaFactura"), {10, 0, 25, 4.5}).formato(n("dd/mm/yyyy"));
    c.campo(n("NumeroFactura"), {40, 0, 30, 4.5});
    c.campo(n("IdMoneda"), {75, 0, 20, 4.5});
    c.campo(n("Pendiente"), {150, 0, 40, 4.5}).formato(dinero).derecha();
    c.resumen(40);
    // Two signature boxes, 60 wide, start at 0 and 70, leaving 10 between them. Each runs from 4
    // to 38, inside the summary's 40, and its lines are inset by 2 on both sides.
    for (const auto &[x, titulo] : {std::pair<double, const char *>{0, "REVISADO POR"}, {70, "FIRMA AUTORIZADA"}}) {
        c.caja({x, 4, 60, 34}).etiqueta(n(titulo), {x, 5, 60, 5}).centro();
        c.etiqueta(n("Fecha:"), {x + 2, 14, 56, 5})
            .etiqueta(n("Hora:"), {x + 2, 21, 56, 5})
            .etiqueta(n("Nombre:"), {x + 2, 28, 56, 5});
    }
    c.pie(6).sistema(ValorSistema::FechaHora, {0, 0, 80, 5});
    // Starting 40 short of the usable width makes the page count end at the right margin, 163.2 to
    // 203.2.
    c.sistema(ValorSistema::PaginaDeTotal, {ancho - 40, 0, 40, 5}).derecha();
    return c.construir();
}

} // namespace velmar
