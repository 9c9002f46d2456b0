#pragma once
// The count of a dispatch check: units scanned for a product spread over that product's invoice
// lines, in the order the check shows them (priced lines first, then offers).
#include "Dinero.h"

#include <QString>
#include <vector>

namespace velmar {

struct LineaAVerificar {
    QString UPCCode;                // the code the clerk scans: the bar code, or the product code without one
    Cantidad Facturado, Verificado; // base units
};

class ConteoDeDespacho {
public:
    enum class Resultado { SinProducto, NoEncontrado, Excede, Contado };
    struct Conteo {
        Resultado resultado = Resultado::SinProducto;
        // The product's lines [primera, fin) and, when counted, their new verified units.
        int primera = -1, fin = -1;
        std::vector<Cantidad> Verificado;
    };
    // The scan of `texto` (trimmed) with `unidades` more: the product's lines are those whose code
    // equals the text exactly, letter case included, wherever they stand.
    static Conteo contar(const std::vector<LineaAVerificar> &lineas, const QString &texto, Cantidad unidades);
};

} // namespace velmar
