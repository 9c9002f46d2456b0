// Amounts and whole numbers as a clerk types them (the one reader of every number box and cell).
// Any text is read or refused without harm; what reads has the typed form (digits, one point,
// thousands commas, no exponent) and is the amount that form names; an amount read, shown as the
// boxes show it (with thousands commas) or plainly, reads back to itself.
#include "ApoyoFuzz.h"
#include "ConjuntoDatos.h"
#include "Formato.h"

using velmar::Dinero;
using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const std::optional<Dinero> leido = velmar::leerImporte(texto);
    const std::optional<QString> forma = velmar::textoDeNumero(texto);
    // A whole number has the same form, and its plain digits read back to it.
    if (const std::optional<qlonglong> entero = velmar::leerEntero(texto)) {
        exigir(forma.has_value());
        exigir(velmar::leerEntero(QString::number(*entero)) == entero);
    }
    if (!leido) return 0;
    exigir(forma.has_value());
    exigir(!texto.contains(u'e', Qt::CaseInsensitive));
    exigir(Dinero::desdeTexto(*forma) == leido);
    const Dinero d = *leido;
    exigir(velmar::leerImporte(d.aTexto()) == d);
    exigir(velmar::leerImporte(velmar::formatear(QVariant::fromValue(d), QStringLiteral("#,##0.0000"))) == d);
    return 0;
}
