// Registry lines as the reload reads them: every record the "|" reader gives is either refused
// with a reason or becomes ten trimmed fields that fit their columns, with a number, and reads
// back the same.
#include "ApoyoFuzz.h"
#include "Caracteres.h"
#include "LectorCsv.h"
#include "RecargaRNC.h"

#include <QBuffer>

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    QBuffer b;
    b.setData(velmar::fuzz::bytesDe(datos, tamano));
    b.open(QIODevice::ReadOnly);
    velmar::plataforma::LectorCsv lector(b, '|', velmar::plataforma::Comillas::SonLetras);
    QStringList campos;
    try {
        while (lector.siguiente(campos)) {
            QString razon;
            const auto fila = velmar::interpretarFilaRNC(campos, &razon);
            exigir(fila.has_value() == razon.isEmpty());
            if (!fila) continue;
            exigir(!(*fila)[0].isEmpty());
            QStringList otra;
            for (const QString &campo : *fila) {
                exigir(velmar::db::cabeEn(campo, 255) && campo == campo.trimmed());
                otra << campo;
            }
            const auto again = velmar::interpretarFilaRNC(otra);
            exigir(again.has_value() && *again == *fila);
        }
    } catch (const velmar::plataforma::ErrorCsv &) {}
    return 0;
}
