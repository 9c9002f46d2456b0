/*
 * Works out what a document does to the costs of its products and writes the result.
 * spActualizaCosto gathers the distinct products, locks them, reads average and stock, adds up
 * exits and lines in one Estado per product, and lets promedioTrasDocumento decide the new
 * average. An average or cost that must not change travels as an empty value and reaches the
 * UPDATE as null, which COALESCE turns into the column's present value. The remaining functions
 * hold the weighted average for a single receipt and the matching of lines saved again.
 */
#include "spActualizaCosto.h"

#include "FilasPorSentencia.h"

#include <QSqlQuery>
#include <algorithm>
#include <array>
#include <map>
#include <set>
#include <tuple>

namespace velmar::db {

namespace {
// Products per statement: a document of many lines stays within the backends' limits on parameters.
constexpr std::size_t productosPorSentencia = 400;

// The pieces of `n` items, in order.
template <class F> void porPartes(std::size_t n, F hacer) {
    // The last piece is cut at n and an empty list makes no call: 850 items give 0 to 400, 400 to
    // 800 and 800 to 850, the end excluded.
    for (std::size_t i = 0; i < n; i += productosPorSentencia)
        hacer(i, std::min(n, i + productosPorSentencia));
}

} // namespace

Dinero costoPromedio(Cantidad existenciaAntes, Dinero promedioAnterior, Cantidad recibidas, Dinero costo) {
    if (recibidas.esCero()) return promedioAnterior;
    // Stock at or below zero has no weight to give the old average. The second test keeps the
    // divisor above zero when a negative receipt cancels the stock. Otherwise 10 units at 5.00
    // plus 30 at 7.00 give (50 + 210) / 40 = 6.50.
    if (existenciaAntes <= Cantidad() || existenciaAntes + recibidas <= Cantidad()) return costo;
    return (existenciaAntes * promedioAnterior + recibidas * costo) / (existenciaAntes + recibidas);
}

void bloquearProductos(Conexion &c, int IdCompania, const std::vector<QString> &productos) {
    if (c.motor() != Motor::PostgreSQL) return;
    porPartes(productos.size(), [&](std::size_t desde, std::size_t hasta) {
        QStringList valores;
        Parametros p{{"c", IdCompania}};
        for (std::size_t i = desde; i < hasta; ++i) {
            // Numbering restarts at 1 in each piece, so the placeholder names and the parameters
            // bound to them stay paired within one statement.
            const QString k = QString::number(i - desde + 1);
            valores << QStringLiteral("(%1, :p%1)").arg(k);
            p.emplace_back(u'p' + k, productos[i]);
        }
        // Rows are locked in the order of the vector, carried as v.n, and nothing sorts it here.
        // Callers must pass products in one common order: one document holding A and waiting for B
        // while another holds B and waits for A would deadlock. The rows returned are not needed,
        // only their locks.
        c.recorrer(QStringLiteral("SELECT 1 FROM Productos P JOIN (VALUES %1) v(n, p) ON P.IdProducto = v.p WHERE "
                                  "P.IdCompania = :c ORDER BY v.n FOR UPDATE OF P")
                       .arg(valores.join(QStringLiteral(", "))),
                   p, [](const QSqlQuery &) {});
    });
}

std::optional<Dinero> costoGuardado(std::vector<EntradaGuardada> &guardadas, const EntradaGuardada &linea) {
    // The cost is left out of the key because it is the answer looked for, not part of what
    // identifies the line.
    const auto clave = [](const EntradaGuardada &e) {
        return std::tie(e.IdProducto, e.cantidad, e.unidad, e.fob, e.valor, e.gastos);
    };
    const auto it = std::find_if(guardadas.begin(), guardadas.end(),
                                 [&](const EntradaGuardada &g) { return clave(g) == clave(linea); });
    if (it == guardadas.end()) return std::nullopt;
    const Dinero costo = it->costo;
    // Each stored line answers once: with two equal stored lines, a third equal line finds none
    // and is treated as new. The cost is copied first because erasing invalidates the iterator.
    guardadas.erase(it);
    return costo;
}

std::optional<Dinero> promedioTrasDocumento(Cantidad existencia, Dinero promedio, Cantidad fuera, Dinero valorFuera,
                                            Cantidad dentro, Dinero valorDentro) {
    if (fuera.esCero() && dentro.esCero()) return std::nullopt;
    // The same goods out and in (an edit that changed nothing here): not a ten-thousandth moves.
    if (fuera == dentro && valorFuera == valorDentro) return std::nullopt;
    // Example: 10 units at 5.00, 4 out worth 16.00 and 6 in worth 36.00 leave 6 units worth 34.00,
    // and (34 + 36) / 12 gives about 5.83.
    Cantidad quedan = existencia - fuera;
    Dinero valor;
    // An emptied or oversold stock counts as zero units of zero value, so a shortage does not
    // distort the cost of what comes in.
    if (quedan <= Cantidad()) {
        quedan = Cantidad();
    } else {
        valor = fuera.esCero() ? existencia * promedio : existencia * promedio - valorFuera;
        // Example: 10 units at 5.00 with 8 out worth 64.00 would leave -14.00, so the 2 units left
        // are valued at 10.00 instead.
        if (valor < Dinero()) valor = quedan * promedio;
    }
    const Cantidad total = quedan + dentro;
    // With nothing coming in, the remaining value is spread over the remaining units; the test for
    // zero units comes before the division.
    if (dentro.esCero()) return quedan.esCero() ? std::nullopt : std::optional<Dinero>(valor / quedan);
    if (total <= Cantidad()) return std::nullopt;
    return (valor + valorDentro) / total;
}

void spActualizaCosto(Conexion &c, int IdCompania, const std::vector<CostoDeLinea> &lineas,
                      const std::vector<SalidaDelPromedio> &salidas) {
    std::vector<QString> productos;
    {
        // The set removes duplicates and leaves the products in ascending order, the common order
        // that bloquearProductos needs from its callers.
        std::set<QString> vistos;
        for (const CostoDeLinea &l : lineas)
            vistos.insert(l.IdProducto);
        for (const SalidaDelPromedio &s : salidas)
            vistos.insert(s.IdProducto);
        productos.assign(vistos.begin(), vistos.end());
    }
    if (productos.empty()) return;
    // False when there are no exits and every line receives zero. The stock and average are then
    // not read, and promedioTrasDocumento returns nothing because both quantities are zero.
    const bool mueve = !salidas.empty() || std::any_of(lineas.begin(), lineas.end(),
                                                       [](const CostoDeLinea &l) { return !l.recibidas.esCero(); });
    // Locked before the read, so the stock read is the one the documents before this one left; a
    // lone product with nothing to average is locked by its write.
    if (mueve || productos.size() > 1) bloquearProductos(c, IdCompania, productos);
    // What one product accumulates over the whole document. ultima points into the caller's lines
    // and stays null when none sets the latest costs; nuevo stays empty when the average is to be
    // kept.
    struct Estado {
        Dinero promedio;
        Cantidad existencia, fuera, dentro;
        Dinero valorFuera, valorDentro;
        const CostoDeLinea *ultima = nullptr;
        std::optional<Dinero> nuevo;
    };
    std::map<QString, Estado> estados;
    for (const QString &p : productos)
        estados[p];
    if (mueve)
        porPartes(productos.size(), [&](std::size_t desde, std::size_t hasta) {
            QStringList marcas;
            Parametros p{{"c", IdCompania}};
            for (std::size_t i = desde; i < hasta; ++i) {
                const QString k = QString::number(i - desde + 1);
                marcas << QStringLiteral(":p") + k;
                p.emplace_back(u'p' + k, productos[i]);
            }
            // The stock is summed in a subquery so that a product kept in several warehouses still
            // gives one row, and one with no stock rows still appears.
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
    for (const SalidaDelPromedio &f : salidas) {
        Estado &s = estados[f.IdProducto];
        s.fuera += f.unidades;
        s.valorFuera += f.unidades * f.costo;
    }
    for (const CostoDeLinea &l : lineas) {
        Estado &s = estados[l.IdProducto];
        if (l.ultimos) s.ultima = &l;
        // Quantity and value count even for a line that leaves the latest costs alone. Summing
        // before dividing makes the average independent of the order of the lines.
        s.dentro += l.recibidas;
        s.valorDentro += l.recibidas * l.CostoDelPromedio;
    }
    for (auto &[producto, s] : estados)
        s.nuevo = promedioTrasDocumento(s.existencia, s.promedio, s.fuera, s.valorFuera, s.dentro, s.valorDentro);
    std::vector<std::pair<QString, const Estado *>> escribir;
    // Products with neither latest costs nor a new average are skipped, such as a line saved again
    // unchanged. The pointers stay valid because map nodes do not move and nothing is inserted
    // from here on.
    for (const auto &e : estados)
        if (e.second.ultima || e.second.nuevo) escribir.emplace_back(e.first, &e.second);
    if (escribir.empty()) return;
    // The values of a product's row: FOB, CostoUltimo, GastoUltimo (unset: kept, for a product only
    // taken out) and the average (unset: kept).
    const auto valores = [](const Estado &s) {
        const auto o = [&s](Dinero CostoDeLinea::*campo) {
            return s.ultima ? QVariant::fromValue(s.ultima->*campo) : QVariant();
        };
        return std::array<QVariant, 4>{o(&CostoDeLinea::FOB), o(&CostoDeLinea::CostoUltimo),
                                       o(&CostoDeLinea::GastoUltimo),
                                       s.nuevo ? QVariant::fromValue(*s.nuevo) : QVariant()};
    };
    // An engine limited to one row per statement gets one UPDATE per product, with the same rule
    // that null keeps the column.
    if (filasPorSentencia(c.motor()) == 1) {
        const QString sql = QStringLiteral("UPDATE Productos SET FOB = COALESCE(:f, FOB), CostoUltimo = COALESCE(:u, "
                                           "CostoUltimo), GastoUltimo = COALESCE(:g, GastoUltimo), CostoPromedio = "
                                           "COALESCE(:m, CostoPromedio) WHERE IdCompania = :c AND IdProducto = :p");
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
            // Each row binds five parameters, so a full piece of 400 products binds 2001 with the
            // company. The four amounts go through the dialect because a VALUES list offers no
            // target column to give a placeholder its type.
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
        c.modificar(QStringLiteral("WITH v(p, f, u, g, m) AS (VALUES %1) UPDATE Productos SET FOB = COALESCE(v.f, "
                                   "FOB), CostoUltimo = COALESCE(v.u, CostoUltimo), GastoUltimo = COALESCE(v.g, "
                                   "GastoUltimo), CostoPromedio = COALESCE(v.m, CostoPromedio) FROM v WHERE "
                                   "IdCompania = :c AND IdProducto = v.p")
                        .arg(filas.join(QStringLiteral(", "))),
                    p);
    });
}

} // namespace velmar::db
