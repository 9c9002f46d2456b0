#include "EnlacesDeLoRecibido.h"
#include "Dinero.h"

#include <QSqlQuery>
#include <algorithm>
#include <functional>
#include <map>
#include <set>
#include <tuple>
#include <vector>

namespace velmar::db {

namespace {

using LineaDeOrigenClave = std::tuple<int, int, int, int, int>;   // company, branch, kind, order, line
using ProductoDeOrigen = std::tuple<int, int, int, int, QString>; // company, branch, kind, order, product
using LineaFacturadaClave = std::tuple<int, int, int, int, int>;  // company, branch, kind, invoice, line

struct LineaConLugar {
    int id = 0;
    Dinero capacidad; // base units
    Dinero carga;     // base units the invoices placed on it
};

struct LineaFacturada {
    LineaFacturadaClave clave;
    int enlace = 0;
    Dinero unidades; // base units; nothing for a void invoice
    bool vigente = false;
};

Dinero enUnidadesBase(const QVariant &cantidad, const QVariant &unidad) {
    return Dinero::desdeVariant(cantidad) * (unidad.isNull() ? Dinero(1) : Dinero::desdeVariant(unidad));
}

struct Origenes {
    // Each source's lines of one product, in line order.
    std::map<ProductoDeOrigen, std::vector<LineaConLugar>> porProducto;
    // Where each line is among them.
    std::map<LineaDeOrigenClave, std::pair<ProductoDeOrigen, size_t>> donde;
    std::set<LineaDeOrigenClave> todas;
};

Origenes leerOrigenes(Conexion &c) {
    Origenes r;
    c.recorrer(QStringLiteral("SELECT IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle, IdProducto, "
                              "Cantidad, Unidad FROM OrdenesDetalle WHERE IdDocumento IN (12, 15, 16) ORDER BY "
                              "IdCompania, IdSucursal, IdDocumento, IdOrden, IdOrdenDetalle"),
               {}, [&r](const QSqlQuery &q) {
                   const LineaDeOrigenClave k{q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(),
                                              q.value(3).toInt(), q.value(4).toInt()};
                   r.todas.insert(k);
                   const QString producto = q.value(5).toString();
                   if (producto.isEmpty()) return;
                   const ProductoDeOrigen p{std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), producto};
                   std::vector<LineaConLugar> &lineas = r.porProducto[p];
                   r.donde.emplace(k, std::make_pair(p, lineas.size()));
                   lineas.push_back({std::get<4>(k), enUnidadesBase(q.value(6), q.value(7)), Dinero()});
               });
    return r;
}

// Every invoice line linked to a line of a quotation, order or delivery note, with the source line
// it names; in the invoices' order.
void leerFacturadas(
    Conexion &c,
    const std::function<void(const LineaDeOrigenClave &, const QString &producto, const LineaFacturada &)> &cada) {
    c.recorrer(QStringLiteral("SELECT d.IdCompania, d.IdSucursal, d.IdDocumento, d.IdTransaccion, "
                              "d.IdTransaccionDetalle, d.IdSucursalLink, d.IdDocumentoLink, d.IdTransaccionLink, "
                              "d.IdTransaccionDetalleLink, d.IdProducto, d.Cantidad, d.Unidad, h.Status, "
                              "h.IdTransaccion FROM TransaccionesDetalle d LEFT JOIN Transacciones h ON h.IdCompania "
                              "= d.IdCompania AND h.IdSucursal = d.IdSucursal AND h.IdDocumento = d.IdDocumento AND "
                              "h.IdTransaccion = d.IdTransaccion WHERE d.IdDocumentoLink IN (12, 15, 16) AND "
                              "d.IdSucursalLink IS NOT NULL AND d.IdTransaccionLink IS NOT NULL AND "
                              "d.IdTransaccionDetalleLink IS NOT NULL ORDER BY d.IdCompania, d.IdSucursal, "
                              "d.IdDocumento, d.IdTransaccion, d.IdTransaccionDetalle"),
               {}, [&cada](const QSqlQuery &q) {
                   LineaFacturada f;
                   f.clave = {q.value(0).toInt(), q.value(1).toInt(), q.value(2).toInt(), q.value(3).toInt(),
                              q.value(4).toInt()};
                   f.enlace = q.value(8).toInt();
                   // Counted as the recount counts it: only an invoice that is there and not void.
                   f.vigente = !q.value(13).isNull() && q.value(12).toString() != u"N";
                   if (f.vigente) f.unidades = enUnidadesBase(q.value(10), q.value(11));
                   cada({q.value(0).toInt(), q.value(5).toInt(), q.value(6).toInt(), q.value(7).toInt(), f.enlace},
                        q.value(9).toString(), f);
               });
}

// The first line in line order with room for `unidades`, else the one with the most room.
size_t lineaConLugarPara(const std::vector<LineaConLugar> &lineas, Dinero unidades) {
    size_t mejor = 0;
    for (size_t i = 0; i < lineas.size(); ++i) {
        const Dinero lugar = lineas[i].capacidad - lineas[i].carga;
        if (lugar >= unidades) return i;
        if (lugar > lineas[mejor].capacidad - lineas[mejor].carga) mejor = i;
    }
    return mejor;
}

// Largest first; among equals, the order they came in.
void deMayorAMenor(std::vector<LineaFacturada> &facturadas) {
    std::stable_sort(facturadas.begin(), facturadas.end(),
                     [](const LineaFacturada &a, const LineaFacturada &b) { return a.unidades > b.unidades; });
}

void enlazar(Conexion &c, const LineaFacturada &f, int linea) {
    if (f.enlace == linea) return;
    c.modificar(QStringLiteral("UPDATE TransaccionesDetalle SET IdTransaccionDetalleLink = :n WHERE IdCompania = :c "
                               "AND IdSucursal = :s AND IdDocumento = :d AND IdTransaccion = :t AND "
                               "IdTransaccionDetalle = :l"),
                {{"n", linea},
                 {"c", std::get<0>(f.clave)},
                 {"s", std::get<1>(f.clave)},
                 {"d", std::get<2>(f.clave)},
                 {"t", std::get<3>(f.clave)},
                 {"l", std::get<4>(f.clave)}});
}

} // namespace

void enlazarLoRecibidoSinLinea(Conexion &c) {
    Origenes origenes = leerOrigenes(c);
    std::map<ProductoDeOrigen, std::vector<LineaFacturada>> sinLinea;
    leerFacturadas(c, [&](const LineaDeOrigenClave &k, const QString &producto, const LineaFacturada &f) {
        if (origenes.todas.count(k)) {
            // Named lines keep what they hold; the rest is placed around it.
            if (const auto d = origenes.donde.find(k); d != origenes.donde.end())
                origenes.porProducto[d->second.first][d->second.second].carga += f.unidades;
            return;
        }
        const ProductoDeOrigen p{std::get<0>(k), std::get<1>(k), std::get<2>(k), std::get<3>(k), producto};
        if (origenes.porProducto.count(p)) sinLinea[p].push_back(f);
    });
    for (auto &[p, facturadas] : sinLinea) {
        std::vector<LineaConLugar> &lineas = origenes.porProducto[p];
        // A rewrite gave new ids in line order: the k-th id named is the k-th line, when each line
        // of the product is named once and what was taken of it fits.
        std::map<int, Dinero> porEnlace;
        for (const LineaFacturada &f : facturadas)
            porEnlace[f.enlace] += f.unidades;
        bool enOrden = porEnlace.size() == lineas.size();
        size_t i = 0;
        for (auto e = porEnlace.begin(); enOrden && e != porEnlace.end(); ++e, ++i)
            enOrden = lineas[i].capacidad - lineas[i].carga >= e->second;
        if (enOrden) {
            std::map<int, int> destino;
            i = 0;
            for (const auto &[enlace, unidades] : porEnlace)
                destino[enlace] = lineas[i++].id;
            for (const LineaFacturada &f : facturadas)
                enlazar(c, f, destino[f.enlace]);
            continue;
        }
        // Largest first; among equals, by the line they named.
        std::stable_sort(facturadas.begin(), facturadas.end(), [](const LineaFacturada &a, const LineaFacturada &b) {
            return a.unidades != b.unidades ? a.unidades > b.unidades : a.enlace < b.enlace;
        });
        for (const LineaFacturada &f : facturadas) {
            LineaConLugar &l = lineas[lineaConLugarPara(lineas, f.unidades)];
            l.carga += f.unidades;
            enlazar(c, f, l.id);
        }
    }
}

void repartirLoDeMasDeLaPrimeraLinea(Conexion &c) {
    Origenes origenes = leerOrigenes(c);
    std::map<ProductoDeOrigen, std::vector<LineaFacturada>> enLaPrimera;
    leerFacturadas(c, [&](const LineaDeOrigenClave &k, const QString &, const LineaFacturada &f) {
        const auto d = origenes.donde.find(k);
        if (d == origenes.donde.end() || !f.vigente) return;
        const auto &[producto, lugar] = d->second;
        origenes.porProducto[producto][lugar].carga += f.unidades;
        if (lugar == 0) enLaPrimera[producto].push_back(f);
    });
    for (auto &[p, facturadas] : enLaPrimera) {
        std::vector<LineaConLugar> &lineas = origenes.porProducto[p];
        LineaConLugar &primera = lineas.front();
        const bool otraConLugar =
            std::any_of(lineas.begin() + 1, lineas.end(), [](const LineaConLugar &l) { return l.carga < l.capacidad; });
        if (primera.carga <= primera.capacidad || !otraConLugar) continue;
        // The other lines keep what they hold; only what names the first is placed again.
        primera.carga = Dinero();
        deMayorAMenor(facturadas);
        for (const LineaFacturada &f : facturadas) {
            LineaConLugar &l = primera.capacidad - primera.carga >= f.unidades
                                   ? primera
                                   : lineas[lineaConLugarPara(lineas, f.unidades)];
            l.carga += f.unidades;
            enlazar(c, f, l.id);
        }
    }
}

} // namespace velmar::db
