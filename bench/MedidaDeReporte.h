#pragma once
// A report's rows read whole, as its window reads them, and the milliseconds it took.
#include "ArmadoDeConsulta.h"

#include <QElapsedTimer>

namespace velmar::pruebas {

inline double medirConsulta(db::Conexion &cx, const ConsultaReporte &consulta, size_t *filas) {
    QElapsedTimer reloj;
    reloj.start();
    auto leidas = filasDeConsulta(cx, consulta);
    const double ms = reloj.nsecsElapsed() / 1e6;
    *filas = 0;
    for (bool hay = leidas->primero(); hay; hay = leidas->siguiente())
        ++*filas;
    return ms;
}

} // namespace velmar::pruebas
