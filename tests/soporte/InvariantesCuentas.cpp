#include "InvariantesCuentas.h"

#include "ConversionDeAplicacion.h"
#include "Dinero.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>
#include <map>
#include <set>
#include <tuple>

namespace velmar::pruebas {

namespace {
struct Libro {
    const char *tabla, *detalle, *id, *link, *idDetalle;
    int notaCredito, notaDebito, chequeDevuelto; // 0: the ledger has none
};
constexpr Libro libros[] = {
    {"CxcTransacciones", "CxcTransaccionesDetalle", "IdCxcTransaccion", "IdCxcTransaccionLink",
     "IdCxcTransaccionDetalle", 8, 7, 21},
    {"CxpTransacciones", "CxpTransaccionesDetalle", "IdCxpTransaccion", "IdCxpTransaccionLink",
     "IdCxpTransaccionDetalle", 14, 13, 0},
};

using Clave = std::tuple<int, int, int>; // company, branch, id
struct Fila {
    Dinero Monto, TotalPagado, TotalCredito, TotalDebito;
    bool nula = false;
    int tipo = 0; // IdDocumento
};
struct Esperado {
    Dinero pagado, credito, debito;
    bool conDebito = false; // a row no debit reaches keeps the debit it was written with
};

std::string nombre(const Libro &l, const Clave &k) {
    return QStringLiteral("%1 %2/%3/%4")
        .arg(QLatin1String(l.tabla))
        .arg(std::get<0>(k))
        .arg(std::get<1>(k))
        .arg(std::get<2>(k))
        .toStdString();
}

void comprobar(db::Conexion &c, const Libro &l, std::vector<std::string> &r) {
    std::map<Clave, Fila> filas;
    for (QSqlQuery q = c.ejecutar(QStringLiteral("SELECT IdCompania, IdSucursal, %1, Monto, TotalPagado, "
                                                 "TotalCredito, TotalDebito, Status, IdDocumento FROM %2")
                                      .arg(QLatin1String(l.id), QLatin1String(l.tabla)));
         q.next();)
        filas[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}] = {
            Dinero::desdeVariant(q.value(3)), Dinero::desdeVariant(q.value(4)),        Dinero::desdeVariant(q.value(5)),
            Dinero::desdeVariant(q.value(6)), q.value(7).toString().trimmed() == u"N", q.value(8).toInt()};
    std::map<Clave, Esperado> esperado;
    for (QSqlQuery q =
             c.ejecutar(QStringLiteral("SELECT A.IdCompania, A.IdSucursal, A.%1, A.IdSucursalLink, A.%2, A.Aplicado, "
                                       "A.Descuento, H.IdMoneda, H.Tasa, A.IdMoneda, A.Tasa, H.IdDocumento, A.Balance, "
                                       "A.BalanceConv, A.Saldo, "
                                       "H.Status, A.%5, A.SaldoFila, A.DescuentoFila FROM %3 A JOIN %4 H ON "
                                       "H.IdCompania = "
                                       "A.IdCompania AND H.IdSucursal = A.IdSucursal AND H.%1 = A.%1")
                            .arg(QLatin1String(l.id), QLatin1String(l.link), QLatin1String(l.detalle),
                                 QLatin1String(l.tabla), QLatin1String(l.idDetalle)));
         q.next();) {
        const Dinero aplicado = Dinero::desdeVariant(q.value(5));
        const Dinero descuento = Dinero::desdeVariant(q.value(6));
        const QString monedaDoc = q.value(7).toString(), monedaFila = q.value(9).toString();
        const double tasaDoc = q.value(8).toDouble(), tasaFila = q.value(10).toDouble();
        const Clave documento{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()};
        esperado[documento].pagado += aplicado;
        // Each application row against itself and its header.
        const Dinero saldo = Dinero::desdeVariant(q.value(14));
        const bool nulo = q.value(15).toString().trimmed() == u"N";
        const std::string detalle = nombre(l, documento) + " aplicación " + q.value(16).toString().toStdString();
        if (saldo != aplicado - descuento) r.push_back(detalle + ": Saldo no es Aplicado - Descuento");
        if (aplicado < Dinero() || descuento < Dinero() || descuento > aplicado)
            r.push_back(detalle + ": Aplicado " + aplicado.aTexto().toStdString() + ", Descuento " +
                        descuento.aTexto().toStdString());
        if (nulo && !(aplicado.esCero() && descuento.esCero() && Dinero::desdeVariant(q.value(12)).esCero() &&
                      Dinero::desdeVariant(q.value(13)).esCero()))
            r.push_back(detalle + ": un documento nulo sigue aplicando");
        Esperado &e = esperado[{q.value(0).toInt(), q.value(3).toInt(), q.value(4).toInt()}];
        // What the application added to the row is stored with it (undone by exactly that); an older
        // one without it counts at the two rates it stores (÷ the header's, × the row's).
        const bool guardado = !q.value(17).isNull() && !q.value(18).isNull();
        const MontosEnFila mf =
            guardado ? MontosEnFila{Dinero::desdeVariant(q.value(17)), Dinero::desdeVariant(q.value(18))}
                     : montosAnteriores(aplicado, descuento, {monedaDoc, tasaDoc, monedaFila, tasaFila, 1});
        // Computed from the documents: the net part and the discount at the two rates stored, each
        // within one conversion step (a ten-thousandth of the document's currency in the row's, and
        // the result's own rounding); in one currency exactly.
        const MontosEnFila calculado =
            montosAnteriores(aplicado, descuento, {monedaDoc, tasaDoc, monedaFila, tasaFila, 1});
        const bool conTasas =
            monedaDoc != monedaFila && tasaDoc > 0 && std::isfinite(tasaDoc) && tasaFila > 0 && std::isfinite(tasaFila);
        const Dinero paso =
            conTasas ? Dinero::desdeDouble(0.0001 / tasaDoc * tasaFila) + Dinero::desdeDouble(0.0001) : Dinero();
        const auto fuera = [&paso](Dinero guardadoEnFila, Dinero esperadoEnFila) {
            const Dinero diferencia = guardadoEnFila - esperadoEnFila;
            return std::max(diferencia, -diferencia) > paso;
        };
        // A line in another currency typed as its balance shows (to the cent, finer with more value
        // decimals) settles the row's whole balance: its net part is that balance, not the typed
        // amount converted.
        const Dinero balanceFila = Dinero::desdeVariant(q.value(12));
        const Dinero diferenciaMostrada = aplicado - Dinero::desdeVariant(q.value(13));
        // Shown to the cent: half a cent either way, the half itself included (36.855 shows 36.86).
        const bool saldaComoSeMuestra = conTasas && mf.neto + mf.descuento == balanceFila &&
                                        std::max(diferenciaMostrada, -diferenciaMostrada) <= Dinero::desdeDouble(0.005);
        // Such a settlement counts only for a BalanceConv that is its Balance at the two stored rates
        // (within one conversion step): any other would let any amount pass for the row's whole balance.
        if (saldaComoSeMuestra && !nulo) {
            const Dinero convertido = convertirPorCompania(balanceFila, tasaFila, tasaDoc, 1);
            const Dinero pasoConv = Dinero::desdeDouble(0.0001 / tasaFila * tasaDoc) + Dinero::desdeDouble(0.0001);
            const Dinero diferenciaConv = Dinero::desdeVariant(q.value(13)) - convertido;
            if (std::max(diferenciaConv, -diferenciaConv) > pasoConv)
                r.push_back(detalle + ": salda como se muestra con BalanceConv " +
                            Dinero::desdeVariant(q.value(13)).aTexto().toStdString() + " (debe ser " +
                            convertido.aTexto().toStdString() + ")");
        }
        if (guardado && (mf.neto < Dinero() || mf.descuento < Dinero() ||
                         (!nulo && ((!saldaComoSeMuestra && fuera(mf.neto, calculado.neto)) ||
                                    fuera(mf.descuento, calculado.descuento))) ||
                         (nulo && !(mf.neto.esCero() && mf.descuento.esCero()))))
            r.push_back(detalle + ": SaldoFila " + mf.neto.aTexto().toStdString() + " (debe ser " +
                        calculado.neto.aTexto().toStdString() + "), DescuentoFila " +
                        mf.descuento.aTexto().toStdString() + " (debe ser " +
                        calculado.descuento.aTexto().toStdString() + ")");
        const Dinero neto = mf.neto;
        e.credito += mf.descuento;
        // Credit notes credit the row, debit notes and returned cheques add to it, the rest pay it.
        const int tipo = q.value(11).toInt();
        if (tipo == l.notaCredito) {
            e.credito += neto;
        } else if (tipo == l.notaDebito || (l.chequeDevuelto != 0 && tipo == l.chequeDevuelto)) {
            e.debito += neto;
            e.conDebito = true;
        } else {
            e.pagado += neto;
        }
    }
    // The credit of a return paid back in cash is born paid, with no application behind it.
    if (l.notaCredito == 8)
        for (QSqlQuery q = c.ejecutar(QStringLiteral("SELECT IdCompania, IdSucursal, IdCxcTransaccion, Monto FROM "
                                                     "CxcTransacciones WHERE IdDocumento = 8 AND IdDocumentoLink IN "
                                                     "(19, 20) AND Status = 'E'"));
             q.next();)
            esperado[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}].pagado +=
                Dinero::desdeVariant(q.value(3));
    for (const auto &[clave, e] : esperado)
        if (!filas.count(clave)) r.push_back(nombre(l, clave) + ": aplicado sin documento");
    for (const auto &[clave, f] : filas) {
        if (f.nula && !f.Monto.esCero())
            r.push_back(nombre(l, clave) + ": nulo con Monto " + f.Monto.aTexto().toStdString());
        const Esperado e = esperado.count(clave) ? esperado.at(clave) : Esperado{};
        const Dinero balance = f.Monto + f.TotalDebito - f.TotalCredito - f.TotalPagado;
        // A void row keeps showing what other documents still apply to it, below zero if need be.
        if (f.TotalPagado == e.pagado && f.TotalCredito == e.credito && (!e.conDebito || f.TotalDebito == e.debito) &&
            (balance >= Dinero() || f.nula))
            continue;
        r.push_back(nombre(l, clave) + ": TotalPagado " + f.TotalPagado.aTexto().toStdString() + " (debe ser " +
                    e.pagado.aTexto().toStdString() + "), TotalCredito " + f.TotalCredito.aTexto().toStdString() +
                    " (debe ser " + e.credito.aTexto().toStdString() + "), TotalDebito " +
                    f.TotalDebito.aTexto().toStdString() + " (debe ser " +
                    (e.conDebito ? e.debito.aTexto().toStdString() : std::string("el suyo")) + "), Balance " +
                    balance.aTexto().toStdString() + (f.nula ? ", nulo" : "") + ", documento " +
                    std::to_string(f.tipo));
    }
}
} // namespace

std::set<std::string> filasDeCuentas(db::Conexion &c) {
    std::set<std::string> r;
    for (const Libro &l : libros) {
        for (QSqlQuery q = c.ejecutar(QStringLiteral("SELECT IdCompania, IdSucursal, %1 FROM %2")
                                          .arg(QLatin1String(l.id), QLatin1String(l.tabla)));
             q.next();)
            r.insert(nombre(l, {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}));
        for (QSqlQuery q =
                 c.ejecutar(QStringLiteral("SELECT IdCompania, IdSucursal, %1, %2 FROM %3")
                                .arg(QLatin1String(l.id), QLatin1String(l.idDetalle), QLatin1String(l.detalle)));
             q.next();)
            r.insert(nombre(l, {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}) + " aplicación " +
                     q.value(3).toString().toStdString());
    }
    return r;
}

std::vector<std::string> diferenciasCuentas(db::Conexion &c) {
    std::vector<std::string> r;
    for (const Libro &l : libros)
        comprobar(c, l, r);
    return r;
}

} // namespace velmar::pruebas
