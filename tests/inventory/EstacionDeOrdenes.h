/*
 * Drives one order engine through a repeatable series of saves, edits and voids on a connection
 * the caller has already opened. trabajar draws an action per step, pedido builds the header and
 * lines, and vivas holds the ids of the orders that can still be edited or voided. An action
 * reaches the callback only after the engine has accepted it. A refusal throws runtime_error and
 * ends the run.
 */
#pragma once
// A purchasing workstation for the concurrency tests: a fixed random sequence of saves (credit, or
// cash with part paid), modifications and voids of its own orders of supplier S1 over the same
// products P1 to P3 in warehouse 01, each through the order's engine. Run as a thread with its own
// connection, or as a process of its own (estacion_de_ordenes).
#include "Conexion.h"
#include "GrabacionDeOrden.h"
#include "Sesion.h"

#include <QDate>
#include <functional>
#include <random>
#include <stdexcept>
#include <vector>

namespace velmar::pruebas::estacionDeOrdenes {

// Both currency fields are RD, the currency pedido puts in the header beside a Tasa of 1.
inline Sesion sesion() {
    Sesion s;
    s.Usuario = QStringLiteral("Admin");
    s.IdCompania = 1;
    s.IdSucursal = 1;
    s.IdCMoneda = s.IdSMoneda = QStringLiteral("RD");
    s.OrdenDeCompraEnCxc = true;
    s.SinCxpAuto = false;
    return s;
}

// `pasos` actions of the workstation; `anotar` hears each one ("G <id>", "M <id>", "A <id>").
inline void trabajar(db::Conexion &c, int estacion, int pasos, const std::function<void(const QString &)> &anotar) {
    // The station number alone picks the sequence: station 1 seeds with 20261213 + 7919 =
    // 20269132, and the same number repeats its draws under the same standard library.
    std::mt19937 azar(20261213u + unsigned(estacion) * 7919u);
    const auto entre = [&azar](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    GrabacionDeOrden orden(c, sesion());
    std::vector<int> vivas;
    const auto pedido = [&](GrabacionDeOrden::Fila &cabecera) {
        std::vector<GrabacionDeOrden::Fila> lineas;
        Dinero total;
        // Products are drawn independently, so two lines of one order may name the same product.
        for (int n = entre(1, 3); n > 0; --n) {
            const int cantidad = entre(1, 5);
            lineas.push_back({{QStringLiteral("IdAlmacen"), QStringLiteral("01")},
                              {QStringLiteral("IdProducto"), QStringLiteral("P%1").arg(entre(1, 3))},
                              {QStringLiteral("Cantidad"), QVariant::fromValue(Dinero(cantidad))},
                              {QStringLiteral("Unidad"), QVariant::fromValue(Dinero(1))},
                              {QStringLiteral("FOB"), QVariant::fromValue(Dinero(10))},
                              {QStringLiteral("Valor"), QVariant::fromValue(Dinero(10))},
                              {QStringLiteral("Total"), QVariant::fromValue(Dinero(10 * cantidad))}});
            total += Dinero(10 * cantidad);
        }
        const bool contado = entre(0, 1) == 1;
        cabecera = {{QStringLiteral("IdContacto"), QStringLiteral("S1")},
                    {QStringLiteral("ContactoNombre"), QStringLiteral("Ferreteria Local")},
                    {QStringLiteral("IdMoneda"), QStringLiteral("RD")},
                    {QStringLiteral("IdTermino"), contado ? QStringLiteral("CO") : QStringLiteral("CREDITO")},
                    {QStringLiteral("Tasa"), QVariant::fromValue(Dinero(1))},
                    {QStringLiteral("TotalGeneral"), QVariant::fromValue(total)},
                    {QStringLiteral("Fecha"), QDate(2026, 3, 1)}};
        if (contado) {
            // The upper bound cannot fall below the lower: the smallest order is one unit at 10. A
            // draw equal to the total pays the order in full.
            cabecera.insert(QStringLiteral("MontoAPagar"), QVariant::fromValue(Dinero(entre(1, int(total.aDouble())))));
            cabecera.insert(QStringLiteral("FormaDePago"), QStringLiteral("Efectivo"));
        }
        return lineas;
    };
    for (int paso = 0; paso < pasos; ++paso) {
        // With no live order the step must be a save. Otherwise 0 and 1 save, 2 edits and 3 voids,
        // so about half the steps add an order.
        const int accion = vivas.empty() ? 0 : entre(0, 3);
        GrabacionDeOrden::Fila cabecera;
        if (accion <= 1) {
            const auto lineas = pedido(cabecera);
            const auto r = orden.grabar(cabecera, lineas, std::nullopt);
            if (!std::holds_alternative<GrabacionDeOrden::Grabada>(r)) throw std::runtime_error("grabación rechazada");
            vivas.push_back(std::get<GrabacionDeOrden::Grabada>(r).IdOrden);
            anotar(QStringLiteral("G %1").arg(vivas.back()));
        } else {
            // vivas is not empty here, since an empty list forces accion to 0.
            const size_t i = size_t(entre(0, int(vivas.size()) - 1));
            const int id = vivas[i];
            if (accion == 2) {
                const auto lineas = pedido(cabecera);
                if (!std::holds_alternative<GrabacionDeOrden::Grabada>(orden.grabar(cabecera, lineas, id)))
                    throw std::runtime_error("modificación rechazada");
                anotar(QStringLiteral("M %1").arg(id));
            } else {
                // anular gives back a value when it refuses, so a true result is the failure.
                if (orden.anular(id)) throw std::runtime_error("anulación rechazada");
                // Dropped once the void is accepted, so no later step picks a voided order.
                vivas.erase(vivas.begin() + std::ptrdiff_t(i));
                anotar(QStringLiteral("A %1").arg(id));
            }
        }
    }
}

} // namespace velmar::pruebas::estacionDeOrdenes
