#pragma once
// The numbered shifts of a cash box and its daily receipt sequence, in the session's company
// and branch.
#include "Conexion.h"
#include "Sesion.h"

#include <QDate>
#include <optional>

namespace velmar {

// The shift an opening ended with: the new one, or the one another workstation opened meanwhile
// (`yaAbierto`, nothing written).
struct TurnoTomado {
    int Turno = 0;
    bool yaAbierto = false;
};

class TurnosDeCaja {
public:
    TurnosDeCaja(db::Conexion &c, const Sesion &s) : cx_(c), sesion_(s) {}

    // The open shift of the box with the highest number.
    std::optional<int> turnoAbierto(const QString &idCaja);
    // Opens the box's next shift with its opening cash ("Inicial" in "RD" and "US"), unless the box
    // has an open shift by then: one box never has two open shifts.
    TurnoTomado abrirTurno(const QString &idCaja, Dinero inicialRD, Dinero inicialUS);
    // The next receipt sequence of the box on the server's date `hoy`; 0 with UsarSecuenciaEnCaja
    // off. Inside the caller's transaction the value stays reserved until it ends.
    int proximaSecuencia(const QString &idCaja, const QDate &hoy);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
