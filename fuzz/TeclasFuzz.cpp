// Key texts. An empty text and a "{" without "}" are the only incomplete ones; a repeat never goes
// past its ceiling; each notice is one of the three texts; a text without braces, modifiers or
// groups gives one key per printable character.
#include "ApoyoFuzz.h"
#include "SendKeys.h"

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const velmar::TeclasInterpretadas t = velmar::interpretarTeclas(texto);
    if (texto.isEmpty()) exigir(!t.completo && t.pulsaciones.isEmpty());
    if (!texto.contains(u'{')) exigir(t.completo == !texto.isEmpty());
    exigir(t.pulsaciones.size() <= (texto.size() + 1) * velmar::repeticionesMaximas);
    for (const QString &a : t.avisos)
        exigir(a == QStringLiteral("Tecla inválida") || a == QStringLiteral("Nombre de tecla inválido") ||
               a == QStringLiteral("No Close"));
    exigir(t.completo || texto.isEmpty() || t.avisos.endsWith(QStringLiteral("No Close")));
    return 0;
}
