/*
 * Builds the queries that list courier packages and their status rows, and adds up one waybill
 * into shipping totals. The three list methods run nothing: they return SQL text with its bound
 * parameters, and both package lists share one column list, so they yield the same columns in the
 * same order. The summary does run its query and folds the ordered rows into groups in a single
 * pass. Its weights and measure stay scaled 128-bit integers and become decimal text without
 * passing through floating point.
 */
#include "RastreoDePaquetes.h"

#include <QSqlQuery>
#include <set>

namespace velmar {

namespace {

// One pound in kilograms and one cubic inch in cubic feet, as the forms round them.
constexpr int64_t KilosPorLibra = 45359237; // 10^-8
constexpr int64_t PiesPorPulgada = 5788;    // 10^-7

// The table prefix is chosen by the column's name. Guia and Fecha are matched whole, so GuiaMadre
// is read from the packages, as is whatever matches nothing here. A column added to the list must
// fit this test, or the query names the wrong table.
QString seleccion() {
    QStringList c;
    for (const QString &n : RastreoDePaquetes::columnas())
        c << (n == u"Guia" || n == u"Fecha" || n.startsWith(u"Puerto") || n.contains(u"Consignatario") ||
                      n.contains(u"Remitente")
                  ? QStringLiteral("G.")
                  : QStringLiteral("P.")) +
                 n;
    // The join uses the full key, so packages of an equal waybill number under another branch or
    // IdDocumento are not mixed in.
    return QStringLiteral("SELECT %1 FROM trGuias G JOIN trGuiasPaquetes P ON P.IdCompania = G.IdCompania AND "
                          "P.IdSucursal = G.IdSucursal AND P.IdDocumento = G.IdDocumento AND P.Guia = G.Guia")
        .arg(c.join(u", "));
}

} // namespace

QString Decimal::texto() const {
    __int128 v = valor < 0 ? -valor : valor;
    int e = escala;
    // Dropping a zero lowers the scale with it, so the value is unchanged; at scale 0 it stops,
    // which turns 600000 at scale 4 into 60 and not 6.
    while (e > 0 && v % 10 == 0) {
        v /= 10;
        --e;
    }
    QString digitos;
    // Runs at least once, so that zero gives the digit 0 instead of empty text.
    do {
        digitos.prepend(QChar(u'0' + int(v % 10)));
        v /= 10;
    } while (v > 0);
    // Leaves at least one digit before the point: 5788 at scale 4 is padded to 05788 and then
    // reads 0.5788.
    while (digitos.size() <= e)
        digitos.prepend(u'0');
    if (e > 0) digitos.insert(digitos.size() - e, u'.');
    return valor < 0 ? QLatin1Char('-') + digitos : digitos;
}

const QStringList &RastreoDePaquetes::columnas() {
    static const QStringList c{QStringLiteral("IdCompania"),
                               QStringLiteral("IdSucursal"),
                               QStringLiteral("IdDocumento"),
                               QStringLiteral("Guia"),
                               QStringLiteral("Fecha"),
                               QStringLiteral("PaqueteNo"),
                               QStringLiteral("Descripcion"),
                               QStringLiteral("GuiaMadre"),
                               QStringLiteral("Referencia"),
                               QStringLiteral("Declarado"),
                               QStringLiteral("Peso"),
                               QStringLiteral("Volumen"),
                               QStringLiteral("ConRecogida"),
                               QStringLiteral("ConSeguro"),
                               QStringLiteral("ConBroker"),
                               QStringLiteral("PuertoOrigen"),
                               QStringLiteral("PuertoDestino"),
                               QStringLiteral("IdConsignatario"),
                               QStringLiteral("ConsignatarioNombre"),
                               QStringLiteral("IdRemitente"),
                               QStringLiteral("RemitenteNombre")};
    return c;
}

RastreoDePaquetes::Consulta RastreoDePaquetes::paquetesPorGuia(const QString &guia) const {
    return {seleccion() + QStringLiteral(" WHERE G.IdCompania = :c AND G.Guia = :g ORDER BY P.PaqueteNo"),
            {{"c", sesion_.IdCompania}, {"g", guia}}};
}

// A null code or name is compared as empty text. With desde and hasta both 10 March, the range
// runs from 10 March 00:00 up to, but not including, 11 March 00:00.
RastreoDePaquetes::Consulta RastreoDePaquetes::paquetesPorFiltro(const QString &codigo, const QString &nombre,
                                                                 const QDate &desde, const QDate &hasta) const {
    const db::Dialecto &d = cx_.dialecto();
    // Whole days: the last day's waybills of any hour are in.
    return {seleccion() +
                QStringLiteral(" WHERE G.IdCompania = :c AND %1 AND %2 AND G.Fecha >= :d AND G.Fecha < :h "
                               "ORDER BY G.Fecha DESC, G.Guia, P.PaqueteNo")
                    .arg(d.comienzaCon(QStringLiteral("COALESCE(G.IdConsignatario, '')"), QStringLiteral(":cod")),
                         d.comienzaCon(QStringLiteral("COALESCE(G.ConsignatarioNombre, '')"), QStringLiteral(":nom"))),
            {{"c", sesion_.IdCompania},
             {"cod", db::patronPrefijo(codigo)},
             {"nom", db::patronPrefijo(nombre)},
             {"d", desde},
             {"h", hasta.addDays(1)}}};
}

RastreoDePaquetes::Consulta RastreoDePaquetes::estatus(int idSucursal, int idDocumento, const QString &guia,
                                                       const QString &paquete) const {
    return {QStringLiteral("SELECT Fecha, Ubicacion, Estatus FROM trPaquetesEstatus WHERE IdCompania = :c AND "
                           "IdSucursal = :s AND IdDocumento = :d AND Guia = :g AND PaqueteNo = :p ORDER BY Fecha DESC"),
            {{"c", sesion_.IdCompania}, {"s", idSucursal}, {"d", idDocumento}, {"g", guia}, {"p", paquete}}};
}

std::vector<ResumenDeGuia> RastreoDePaquetes::resumen(const QString &guia) {
    std::vector<ResumenDeGuia> filas;
    // Runs parallel to filas: the set at an index holds the distinct package numbers of the
    // summary at that index, so both vectors must grow together.
    std::vector<std::set<QString>> paquetes;
    cx_.recorrer(
        QStringLiteral(
            "SELECT G.IdSucursal, COALESCE(P.GuiaMadre, ''), G.Guia, G.IdConsignatario, COALESCE(G.PuertoOrigen, ''), "
            "COALESCE(G.PuertoDestino, ''), S.SucursalNombre, S.DireccionComercial, C.ClienteNombre, "
            "C.DireccionComercial, S.Logo, P.PaqueteNo, P.Peso, P.Ancho, P.Largo, P.Profundidad FROM trGuias G JOIN "
            "trGuiasPaquetes P ON P.IdCompania = G.IdCompania AND P.IdSucursal = G.IdSucursal AND P.IdDocumento = "
            "G.IdDocumento AND P.Guia = G.Guia JOIN VW_Clientes C ON C.IdCompania = G.IdCompania AND C.IdCliente = "
            "G.IdConsignatario JOIN VW_Sucursales S ON S.IdCompania = G.IdCompania AND S.IdSucursal = G.IdSucursal "
            "WHERE G.IdCompania = :c AND G.Guia = :g ORDER BY G.IdSucursal, 2, G.Guia, G.IdConsignatario, 5, 6, "
            "P.PaqueteNo"),
        {{"c", sesion_.IdCompania}, {"g", guia}}, [&filas, &paquetes](const QSqlQuery &q) {
            const auto crudo = [&q](int i) { return Dinero::desdeVariant(q.value(i)).crudo(); };
            // Compares with the last summary alone, so it relies on the ORDER BY to bring a
            // group's rows together; the 2, 5 and 6 there are the positions of the selected
            // columns whose nulls were turned into empty text.
            const bool mismo = !filas.empty() && filas.back().IdSucursal == q.value(0).toInt() &&
                               filas.back().GuiaMadre == q.value(1).toString() &&
                               filas.back().Guia == q.value(2).toString() &&
                               filas.back().PuertoOrigen == q.value(4).toString() &&
                               filas.back().PuertoDestino == q.value(5).toString();
            if (!mismo) {
                ResumenDeGuia r;
                r.IdSucursal = q.value(0).toInt();
                r.GuiaMadre = q.value(1).toString();
                r.Guia = q.value(2).toString();
                r.PuertoOrigen = q.value(4).toString();
                r.PuertoDestino = q.value(5).toString();
                r.SucursalNombre = r.SucursalDestinoNombre = q.value(6).toString();
                r.SucursalDireccion = r.SucursalDestinoDireccion = q.value(7).toString();
                r.RecibeNombre = q.value(8).toString();
                r.RecibeDireccion = q.value(9).toString();
                r.Logo = q.value(10);
                // The scales follow from the factors: pounds have the 4 decimals of Dinero,
                // kilograms 4 + 8, and cubic feet three sides of 4 plus 7. Changing a factor's
                // scale means changing it here too.
                r.Libras.escala = 4;
                r.Kilogramos.escala = 12;
                r.P3.escala = 19;
                filas.push_back(r);
                paquetes.emplace_back();
            }
            ResumenDeGuia &r = filas.back();
            paquetes.back().insert(q.value(11).toString());
            r.CantPaquetes = int(paquetes.back().size());
            const int64_t peso = crudo(12);
            r.Libras.valor += peso;
            r.Kilogramos.valor += __int128(peso) * KilosPorLibra;
            // Widened before the first product: a cube of 20 inches a side already gives about 4.6
            // x 10^19, more than 64 bits hold.
            r.P3.valor += __int128(crudo(13)) * crudo(14) * crudo(15) * PiesPorPulgada;
            // Half a dollar a pound, to the cent of the four-decimal type.
            r.CollectInUsd = Dinero::desdeCrudo(r.Libras.valor / 2);
        });
    return filas;
}

} // namespace velmar
