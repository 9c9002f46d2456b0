#include "ColoresPorDocumento.h"

#include <QSqlQuery>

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
    return e;
}

std::vector<ColorDeDocumento> leerColoresDeDocumentos(db::Conexion &cx) {
    QSqlQuery q = cx.ejecutar(
        QStringLiteral("SELECT IdDocumento, DocumentoNombre, Color, Activo FROM DocumentosColor ORDER BY IdDocumento"));
    std::vector<ColorDeDocumento> filas;
    while (q.next())
        filas.push_back({q.value(0).toInt(), q.value(1).toString(), q.value(2).toString(), q.value(3).toInt() != 0});
    return filas;
}

void grabarColorDeDocumento(db::Conexion &cx, const ColorDeDocumento &fila) {
    db::Transaccion t(cx);
    cx.modificar(QStringLiteral("UPDATE DocumentosColor SET DocumentoNombre = :DocumentoNombre, Color = :Color, "
                                "Activo = :Activo WHERE IdDocumento = :IdDocumento"),
                 {{"DocumentoNombre", fila.DocumentoNombre},
                  {"Color", fila.Color},
                  {"Activo", fila.Activo ? 1 : 0},
                  {"IdDocumento", fila.IdDocumento}});
    t.confirmar();
}

} // namespace velmar
