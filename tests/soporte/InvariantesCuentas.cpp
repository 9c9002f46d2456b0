#include "InvariantesCuentas.h"

#include "Dinero.h"

#include <QSqlQuery>
#include <map>
#include <tuple>

namespace velmar::pruebas {

namespace {
struct Libro {
    const char *tabla, *detalle, *id, *link;
};
constexpr Libro libros[] = {
    {"CxcTransacciones", "CxcTransaccionesDetalle", "IdCxcTransaccion", "IdCxcTransaccionLink"},
    {"CxpTransacciones", "CxpTransaccionesDetalle", "IdCxpTransaccion", "IdCxpTransaccionLink"},
};

using Clave = std::tuple<int, int, int>; // company, branch, id
struct Fila {
    Dinero Monto, TotalPagado, TotalCredito, TotalDebito;
};
struct Esperado {
    Dinero pagado, credito;
};

// An amount in the settled row's currency, by the rates both rows store.
Dinero convertir(Dinero monto, const QString &monedaDoc, double tasaDoc, const QString &monedaFila, double tasaFila) {
    if (monedaDoc == monedaFila || tasaDoc == 0) return monto;
    return Dinero::desdeDouble(monto.aDouble() / tasaDoc * tasaFila);
}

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
                                                 "TotalCredito, TotalDebito FROM %2")
                                      .arg(QLatin1String(l.id), QLatin1String(l.tabla)));
         q.next();)
        filas[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}] = {
            Dinero::desdeVariant(q.value(3)), Dinero::desdeVariant(q.value(4)), Dinero::desdeVariant(q.value(5)),
            Dinero::desdeVariant(q.value(6))};
    std::map<Clave, Esperado> esperado;
    for (QSqlQuery q = c.ejecutar(
             QStringLiteral("SELECT A.IdCompania, A.IdSucursal, A.%1, A.IdSucursalLink, A.%2, A.Aplicado, "
                            "A.Descuento, H.IdMoneda, H.Tasa, A.IdMoneda, A.Tasa FROM %3 A JOIN %4 H ON H.IdCompania = "
                            "A.IdCompania AND H.IdSucursal = A.IdSucursal AND H.%1 = A.%1")
                 .arg(QLatin1String(l.id), QLatin1String(l.link), QLatin1String(l.detalle), QLatin1String(l.tabla)));
         q.next();) {
        const Dinero aplicado = Dinero::desdeVariant(q.value(5));
        const Dinero descuento = Dinero::desdeVariant(q.value(6));
        const QString monedaDoc = q.value(7).toString(), monedaFila = q.value(9).toString();
        const double tasaDoc = q.value(8).toDouble(), tasaFila = q.value(10).toDouble();
        esperado[{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt()}].pagado += aplicado;
        Esperado &e = esperado[{q.value(0).toInt(), q.value(3).toInt(), q.value(4).toInt()}];
        e.pagado += convertir(aplicado - descuento, monedaDoc, tasaDoc, monedaFila, tasaFila);
        e.credito += convertir(descuento, monedaDoc, tasaDoc, monedaFila, tasaFila);
    }
    for (const auto &[clave, e] : esperado)
        if (!filas.count(clave)) r.push_back(nombre(l, clave) + ": aplicado sin documento");
    for (const auto &[clave, f] : filas) {
        const Esperado e = esperado.count(clave) ? esperado.at(clave) : Esperado{};
        const Dinero balance = f.Monto + f.TotalDebito - f.TotalCredito - f.TotalPagado;
        if (f.TotalPagado == e.pagado && f.TotalCredito == e.credito && balance >= Dinero()) continue;
        r.push_back(nombre(l, clave) + ": TotalPagado " + f.TotalPagado.aTexto().toStdString() + " (debe ser " +
                    e.pagado.aTexto().toStdString() + "), TotalCredito " + f.TotalCredito.aTexto().toStdString() +
                    " (debe ser " + e.credito.aTexto().toStdString() + "), Balance " + balance.aTexto().toStdString());
    }
}
} // namespace

std::vector<std::string> diferenciasCuentas(db::Conexion &c) {
    std::vector<std::string> r;
    for (const Libro &l : libros)
        comprobar(c, l, r);
    return r;
}

} // namespace velmar::pruebas
