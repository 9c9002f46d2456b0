#pragma once
// The numbered shifts of a cash box and its daily receipt sequence, in the session's company
// and branch.
#include "Conexion.h"
#include "Sesion.h"

#include <QDate>
#include <optional>

namespace velmar {

class TurnosDeCaja {
public:
    TurnosDeCaja(db::Conexion &c, const Sesion &s) : cx_(c), sesion_(s) {}

    // The open shift of the box with the highest number.
    std::optional<int> turnoAbierto(const QString &idCaja);
    // Opens the box's next shift with its opening cash ("Inicial" in "RD" and "US"); its number.
    int abrirTurno(const QString &idCaja, Dinero inicialRD, Dinero inicialUS);
    // The next receipt sequence of the box on the server's date `hoy`; 0 with UsarSecuenciaEnCaja
    // off. Inside the caller's transaction the value stays reserved until it ends.
    int proximaSecuencia(const QString &idCaja, const QDate &hoy);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
