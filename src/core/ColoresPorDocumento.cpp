/*
 * Holds the built-in colour presets and reads and writes the rows of DocumentosColor. A caller
 * reads all the rows or a single one and, to save, hands `grabarColorDeDocumento` both the row as
 * read and the row as it should be, which go column by column to `actualizarFilaLeida` inside a
 * transaction. Colours are carried as text throughout, while `Activo` is a bool in memory and goes
 * to the database as 1 or 0.
 */
#include "ColoresPorDocumento.h"
#include "CambioDeFila.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

const std::vector<EstiloColores> &estilosDeColores() {
    // Buscar, Consultar, Agregar, Editar, Borrar, Dialogos, Pantallas.
    static const std::vector<EstiloColores> e{
        {QStringLiteral("Office 2003"),
         {"$00FAF0EB", "16311512", "16776701", "13041663", "1842431", "14215660", "16311512"}},
        {QStringLiteral("Windows XP"),
         {"14215660", "16311512", "16776701", "13041663", "1842431", "14215660", "16768443"}},
        {QStringLiteral("Windows 2000"),
         {"16311512", "14215660", "16776701", "13041663", "1842431", "14215660", "14215660"}},
        {QStringLiteral("Windows 98"),
         {"14215660", "16311512", "16776701", "13041663", "1842431", "14215660", "14215660"}},
        {QStringLiteral("Windows 95"),
         {"16311512", "$00E2E2E2", "16776701", "13041663", "1842431", "$00E2E2E2", "$00E2E2E2"}},
    };
    // Built on the first call and kept until the program ends, so callers may hold the reference.
    return e;
}

std::vector<ColorDeDocumento> leerColoresDeDocumentos(db::Conexion &cx) {
    QSqlQuery q = cx.ejecutar(
        QStringLiteral("SELECT IdDocumento, DocumentoNombre, Color, Activo FROM DocumentosColor ORDER BY IdDocumento"));
    std::vector<ColorDeDocumento> filas;
    // Taken by position, so the order must match the SELECT; a non-zero Activo counts as active.
    while (q.next())
        filas.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0});
    return filas;
}

// The row is found by `fila.IdDocumento`, so `leida` must be the same document. A refused update
// returns before `confirmar`.
bool grabarColorDeDocumento(db::Conexion &cx, const ColorDeDocumento &leida, const ColorDeDocumento &fila) {
    db::Transaccion t(cx);
    if (!actualizarFilaLeida(cx, QStringLiteral("DocumentosColor"), {{"IdDocumento", fila.IdDocumento}},
                             {{QStringLiteral("DocumentoNombre"), leida.DocumentoNombre, fila.DocumentoNombre},
                              {QStringLiteral("Color"), leida.Color, fila.Color},
                              {QStringLiteral("Activo"), leida.Activo ? 1 : 0, fila.Activo ? 1 : 0}}))
        return false;
    t.confirmar();
    return true;
}

std::optional<ColorDeDocumento> leerColorDeDocumento(db::Conexion &cx, int idDocumento) {
    const auto f = cx.primeraFila(QStringLiteral("SELECT IdDocumento, DocumentoNombre, Color, Activo FROM "
                                                 "DocumentosColor WHERE IdDocumento = :d"),
                                  {{"d", idDocumento}});
    if (!f) return std::nullopt;
    return ColorDeDocumento{f->value(0).toInt(), f->value(1).toString(), f->value(2).toString(),
                            f->value(3).toInt() != 0};
}

} // namespace velmar
