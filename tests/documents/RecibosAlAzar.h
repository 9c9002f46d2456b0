#pragma once
// A workstation that saves customer receipts applied at random to customer C1's open documents,
// each in one transaction of its own, and now and then voids one of its own: the body of the
// threads and of the child processes of the concurrency tests.
#include "DocumentoDeAplicacion.h"
#include "SesionDeVentas.h"

#include <random>
#include <stdexcept>

namespace velmar::pruebas {

inline Sesion sesionDeRecibos() {
    Sesion s = sesionDeVentas();
    s.CompartirCxc = s.CompartirCxp = true;
    return s;
}

struct ResumenDeRecibos {
    int grabados = 0, rechazados = 0, anulados = 0;
};

// `recibos` attempts. A refusal must be the line's own message; any other error is thrown.
inline ResumenDeRecibos aplicarRecibosAlAzar(db::Conexion &c, unsigned semilla, int recibos) {
    const Sesion s = sesionDeRecibos();
    const QDateTime fecha(QDate(2026, 3, 2), QTime(9, 30));
    std::mt19937 azar(semilla);
    const auto hasta = [&azar](unsigned n) { return unsigned(azar() % n); };
    std::vector<int> propios;
    ResumenDeRecibos r;
    for (int i = 0; i < recibos; ++i) {
        DocumentoDeAplicacion doc(c, s, perfilReciboDeIngreso(false));
        if (!propios.empty() && hasta(8) == 0) {
            const size_t cual = hasta(unsigned(propios.size()));
            if (!doc.anularTodo(propios[cual])) throw std::runtime_error("un recibo propio no se anuló");
            propios.erase(propios.begin() + std::ptrdiff_t(cual));
            ++r.anulados;
            continue;
        }
        doc.nuevo(fecha);
        const int abiertas = doc.listarAbiertos(QStringLiteral("C1"));
        if (abiertas == 0) continue;
        doc.fijarMontoAPagar(Dinero(1000000));
        // One to three documents: the whole balance listed, or a part of it; now and then a
        // discount.
        for (unsigned k = 0, lineas = 1 + hasta(3); k < lineas; ++k) {
            const size_t l = hasta(unsigned(abiertas));
            const Dinero balance = doc.lineas()[l].BalanceConv;
            const Dinero aplicado =
                hasta(2) == 0 ? balance : (balance * Dinero(int(1 + hasta(99))) / Dinero(100)).redondear(2);
            doc.fijarAplicado(l, aplicado);
            if (aplicado >= Dinero(1) && hasta(4) == 0) doc.fijarDescuento(l, Dinero(1));
        }
        doc.fijarMontoAPagar(doc.cabecera().SumAplicado);
        doc.cabecera().FormaDePago = QStringLiteral("Efectivo");
        try {
            propios.push_back(doc.grabarTodo());
            ++r.grabados;
        } catch (const BalanceInsuficiente &e) {
            if (e.mensaje() != DocumentoDeAplicacion::MensajeMayorAlBalance) throw;
            ++r.rechazados;
        }
    }
    return r;
}

} // namespace velmar::pruebas
