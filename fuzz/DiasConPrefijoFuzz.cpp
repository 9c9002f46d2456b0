// The date prefix typed into the batch search ("2026", "202603", "20260309"). Every date of the
// range it gives has a YYYYMMDD text that begins with the prefix, and so do the days just inside it.
#include "ApoyoFuzz.h"
#include "TfmDlgBuscarTLote.h"

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    const QString prefijo = QString::fromUtf8(velmar::fuzz::bytesDe(datos, tamano));
    const auto r = velmar::diasConPrefijo(prefijo);
    if (!r) return 0;
    exigir(r->first.isValid() && r->second.isValid() && r->first <= r->second);
    for (const QDate &d : {r->first, r->second})
        exigir(d.toString(QStringLiteral("yyyyMMdd")).startsWith(prefijo));
    // The day before the range and the day after it do not match (among four-digit years).
    for (const QDate &d : {r->first.addDays(-1), r->second.addDays(1)})
        exigir(!d.isValid() || d.year() < 1 || d.year() > 9999 ||
               !d.toString(QStringLiteral("yyyyMMdd")).startsWith(prefijo));
    return 0;
}
