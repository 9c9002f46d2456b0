#include "spActualizaCosto.h"

#include "FilasPorSentencia.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <map>
#include <set>

namespace velmar::db {

namespace {
// Products per statement: a document of many lines stays within the backends' limits on parameters.
constexpr std::size_t productosPorSentencia = 400;

// The pieces of `n` items, in order.
template <class F> void porPartes(std::size_t n, F hacer) {
    for (std::size_t i = 0; i < n; i += productosPorSentencia)
        hacer(i, std::min(n, i + productosPorSentencia));
}

} // namespace

Dinero costoPromedio(Cantidad existenciaAntes, Dinero promedioAnterior, Cantidad recibidas, Dinero costo) {
    if (recibidas.esCero()) return promedioAnterior;
    if (existenciaAntes <= Cantidad() || existenciaAntes + recibidas <= Cantidad()) return costo;
    return (existenciaAntes * promedioAnterior + recibidas * costo) / (existenciaAntes + recibidas);
}

void bloquearProductos(Conexion &c, int IdCompania, const std::vector<QString> &productos) {
    if (c.motor() != Motor::PostgreSQL) return;
    porPartes(productos.size(), [&](std::size_t desde, std::size_t hasta) {
        QStringList valores;
        Parametros p{{"c", IdCompania}};
        for (std::size_t i = desde; i < hasta; ++i) {
            const QString k = QString::number(i - desde + 1);
            valores << QStringLiteral("(%1, :p%1)").arg(k);
            p.emplace_back(u'p' + k, productos[i]);
        }
        c.recorrer(QStringLiteral("SELECT 1 FROM Productos P JOIN (VALUES %1) v(n, p) ON P.IdProducto = v.p WHERE "
                                  "P.IdCompania = :c ORDER BY v.n FOR UPDATE OF P")
                       .arg(valores.join(QStringLiteral(", "))),
                   p, [](const QSqlQuery &) {});
    });
}

void spActualizaCosto(Conexion &c, int IdCompania, const std::vector<CostoDeLinea> &lineas) {
    std::vector<QString> productos;
    {
        std::set<QString> vistos;
        for (const CostoDeLinea &l : lineas)
            vistos.insert(l.IdProducto);
        productos.assign(vistos.begin(), vistos.end());
    }
    if (productos.empty()) return;
    const bool recibe =
        std::any_of(lineas.begin(), lineas.end(), [](const CostoDeLinea &l) { return !l.recibidas.esCero(); });
    // Locked before the read, so the stock read is the one the documents before this one left; a
    // lone product with nothing to average is locked by its write.
    if (recibe || productos.size() > 1) bloquearProductos(c, IdCompania, productos);
    struct Estado {
        Dinero promedio;
        Cantidad existencia;
        const CostoDeLinea *ultima = nullptr;
        bool promedioMovido = false;
    };
    std::map<QString, Estado> estados;
    for (const QString &p : productos)
        estados[p];
    if (recibe)
        porPartes(productos.size(), [&](std::size_t desde, std::size_t hasta) {
            QStringList marcas;
            Parametros p{{"c", IdCompania}};
            for (std::size_t i = desde; i < hasta; ++i) {
                const QString k = QString::number(i - desde + 1);
                marcas << QStringLiteral(":p") + k;
                p.emplace_back(u'p' + k, productos[i]);
            }
            c.recorrer(QStringLiteral("SELECT P.IdProducto, P.CostoPromedio, (SELECT SUM(I.Existencia) FROM "
                                      "InventarioExistencias I WHERE I.IdCompania = P.IdCompania AND I.IdProducto = "
                                      "P.IdProducto) FROM Productos P WHERE P.IdCompania = :c AND P.IdProducto IN (%1)")
                           .arg(marcas.join(QStringLiteral(", "))),
                       p, [&estados](const QSqlQuery &q) {
                           Estado &s = estados[q.value(0).toString()];
                           s.promedio = Dinero::desdeVariant(q.value(1));
                           s.existencia = Dinero::desdeVariant(q.value(2));
                       });
        });
    for (const CostoDeLinea &l : lineas) {
        Estado &s = estados[l.IdProducto];
        s.ultima = &l;
        if (l.recibidas.esCero()) continue;
        s.promedio = costoPromedio(s.existencia, s.promedio, l.recibidas, l.CostoUltimo);
        s.existencia += l.recibidas;
        s.promedioMovido = true;
    }
    std::vector<std::pair<QString, const Estado *>> escribir;
    for (const auto &e : estados)
        escribir.emplace_back(e.first, &e.second);
    // The values of a product's row: FOB, CostoUltimo, GastoUltimo and the average (nothing
    // received keeps the average as it is, unset included).
    const auto valores = [](const Estado &s) {
        return std::array<QVariant, 4>{QVariant::fromValue(s.ultima->FOB), QVariant::fromValue(s.ultima->CostoUltimo),
                                       QVariant::fromValue(s.ultima->GastoUltimo),
                                       s.promedioMovido ? QVariant::fromValue(s.promedio) : QVariant()};
    };
    if (filasPorSentencia(c.motor()) == 1) {
        const QString sql = QStringLiteral("UPDATE Productos SET FOB = :f, CostoUltimo = :u, GastoUltimo = :g, "
                                           "CostoPromedio = COALESCE(:m, CostoPromedio) WHERE IdCompania = :c AND "
                                           "IdProducto = :p");
        for (const auto &[producto, estado] : escribir) {
            const auto v = valores(*estado);
            c.modificar(sql, {{"f", v[0]}, {"u", v[1]}, {"g", v[2]}, {"m", v[3]}, {"c", IdCompania}, {"p", producto}});
        }
        return;
    }
    const Dialecto &d = c.dialecto();
    porPartes(escribir.size(), [&](std::size_t desde, std::size_t hasta) {
        QStringList filas;
        Parametros p{{"c", IdCompania}};
        for (std::size_t i = desde; i < hasta; ++i) {
            const auto v = valores(*escribir[i].second);
            const QString k = QString::number(i - desde + 1);
            filas << QStringLiteral("(:p%1, %2, %3, %4, %5)")
                         .arg(k, d.numeroEnValores(QStringLiteral(":f") + k),
                              d.numeroEnValores(QStringLiteral(":u") + k), d.numeroEnValores(QStringLiteral(":g") + k),
                              d.numeroEnValores(QStringLiteral(":m") + k));
            p.emplace_back(u'p' + k, escribir[i].first);
            p.emplace_back(u'f' + k, v[0]);
            p.emplace_back(u'u' + k, v[1]);
            p.emplace_back(u'g' + k, v[2]);
            p.emplace_back(u'm' + k, v[3]);
        }
        c.modificar(QStringLiteral("WITH v(p, f, u, g, m) AS (VALUES %1) UPDATE Productos SET FOB = v.f, CostoUltimo = "
                                   "v.u, GastoUltimo = v.g, CostoPromedio = COALESCE(v.m, CostoPromedio) FROM v WHERE "
                                   "IdCompania = :c AND IdProducto = v.p")
                        .arg(filas.join(QStringLiteral(", "))),
                    p);
    });
}

void spActualizaCosto(Conexion &c, int IdCompania, const QString &IdProducto, Dinero FOB, Dinero CostoUltimo,
                      Dinero GastoUltimo, Cantidad recibidas) {
    spActualizaCosto(c, IdCompania, {{IdProducto, FOB, CostoUltimo, GastoUltimo, recibidas}});
}

} // namespace velmar::db
