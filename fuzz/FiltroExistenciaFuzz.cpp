// The text typed into the inventory query's search box, filtering the column that stands first.
// Input: the first byte picks the column, the rest is the text. Whatever was typed, the condition
// is one of the fixed texts of that column on each backend and the text travels only as parameters.
#include "ApoyoFuzz.h"
#include "TfmConsultaInventario.h"

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *datos, size_t tamano) {
    if (tamano == 0) return 0;
    static const char *columnas[] = {"IdProducto", "NombreDeCompra", "NombreDeVenta", "UPCCode"};
    const QString columna = QLatin1String(columnas[datos[0] % 4]);
    const QString texto = QString::fromUtf8(velmar::fuzz::bytesDe(datos + 1, tamano - 1));
    for (const auto motor : {velmar::db::Motor::SQLite, velmar::db::Motor::PostgreSQL}) {
        const velmar::db::Dialecto &d = velmar::db::dialecto(motor);
        const velmar::FiltroExistencia f = velmar::filtroExistencia(d, columna, texto);
        // The shapes: no text, a text whose prefix bounds a range, a text that bounds none, and a
        // text whose start bounds a range and whose rest (a letter the index keeps in its case) is
        // tested by the pattern.
        const velmar::FiltroExistencia vacio = velmar::filtroExistencia(d, columna, {});
        const velmar::FiltroExistencia conRango = velmar::filtroExistencia(d, columna, QStringLiteral("a"));
        const velmar::FiltroExistencia sinRango = velmar::filtroExistencia(d, columna, QString(QChar(0xFFFF)));
        const velmar::FiltroExistencia conRangoYPatron =
            velmar::filtroExistencia(d, columna, QStringLiteral("a") + QChar(0x00F8));
        exigir(f.condicion == vacio.condicion || f.condicion == conRango.condicion ||
               f.condicion == sinRango.condicion || f.condicion == conRangoYPatron.condicion);
        exigir(f.orden == vacio.orden);
        exigir(texto.isEmpty() ? f.parametros.empty() : !f.parametros.empty());
        for (const bool conCliente : {false, true})
            exigir(velmar::selectExistencia(d, f.condicion, conCliente).endsWith(f.condicion));
    }
    return 0;
}
