#pragma once
// The currency rules the currency windows share: reading a typed rate and the check that no other
// table uses a currency before it is deleted.
#include "ConjuntoDatos.h"

namespace velmar {

// A rate as the user typed it ("58.50", "1,234.5"); a number already read passes through.
// A current rate must be above zero, since every conversion divides by it; the buying and
// selling rates may be blank. Throws ErrorDatos "La tasa de cambio no es válida.".
QVariant leerTasa(const QVariant &valor, bool actual);

// The columns of Monedas as the currency windows edit them (rates typed as text).
std::vector<Campo> camposMoneda();
// Before a currency row is written: its rates read and checked, `Replicar` and `Publicar` set, a
// new code without the blanks around it.
void antesDeGrabarMoneda(ConjuntoDatos &moneda);

// Whether any table other than Monedas refers to the company's currency.
bool monedaConRelaciones(db::Conexion &cx, int idCompania, const QString &idMoneda);

} // namespace velmar
