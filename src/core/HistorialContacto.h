#pragma once
// A contact's history: every line of its documents and orders in the session company (all its
// branches), voided ones left out, with the sums the history dialog shows per group.
#include "Conexion.h"
#include "Dinero.h"

#include <QDateTime>
#include <vector>

namespace velmar {

struct LineaHistorial {
    QString DocumentoNC, IdMoneda;
    QDateTime Fecha;
    int Numero = 0;
    QString Referencia, IdProducto, ProductoNombre;
    Dinero Cantidad, Valor, Descuento, Impuesto, Total;
};

struct SumaHistorial {
    Dinero Total, Impuesto, Descuento;
    int Cuenta = 0; // lines counted by their number
    void sumar(const LineaHistorial &l);
};

class HistorialContacto {
public:
    explicit HistorialContacto(db::Conexion &c) : cx_(c) {}
    // By currency, then newest first.
    std::vector<LineaHistorial> leer(int idCompania, const QString &idContacto);

private:
    db::Conexion &cx_;
};

} // namespace velmar
