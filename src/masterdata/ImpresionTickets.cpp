/*
 * Prints workshop tickets in two ways, as the label of one ticket and as a list grouped by status.
 * `etiquetaTicket` and `ticketsPorEstatus` put together the SQL, its parameters and a design path,
 * and `paginar` does the rest: it runs the query, loads the design, feeds the rows to the report
 * and returns the pages with any message from loading. The two `diseno...` functions build the
 * designs handed over as the built-in ones. Their field names must match the columns and aliases
 * of the queries, so a change to one side needs the same change on the other.
 */
#include "ImpresionTickets.h"

#include "ArchivoDiseno.h"
#include "ConstructorDiseno.h"
#include "FuenteDatos.h"
#include "Informe.h"

#include <QDir>

namespace velmar {

namespace {

// The brand is kept as text holding the brand's number.
const QString UnionMarca = QStringLiteral(
    "INNER JOIN ProductosMarcas m ON m.IdCompania = t.IdCompania AND CAST(m.IdProductoMarca AS VARCHAR(20)) = "
    "t.IdMarca ");

// A label of no ticket prints nothing; a report with no rows still shows its empty pages.
ImpresoTicket paginar(bool sinFilasNada, db::Conexion &cx, const QString &sql, const db::Parametros &p,
                      const QString &ruta, const Diseno &incorporado, const QString &titulo,
                      const QHash<QString, QString> &textos = {}) {
    // Filled in two steps: the message as soon as the design is loaded, the document only after
    // paging. A caller can therefore get a message with no document.
    ImpresoTicket r;
    QSqlQuery q = cx.ejecutar(sql, p);
    FuenteConsulta datos(q);
    // The query has to run before this, because the design is loaded against the fields it
    // returned.
    const DisenoCargado cargado = cargarDiseno(ruta, incorporado, {{QString(), datos.campos()}});
    r.mensaje = cargado.mensaje;
    // `primero()` stands first in the condition so that it runs for both kinds of print; swapping
    // the operands would skip it for the list.
    if (!datos.primero() && sinFilasNada) return r;
    Informe informe(cargado.diseno);
    informe.fijarPrincipal(datos);
    informe.fijarTitulo(titulo);
    // Each key is the name given to a label in the design, such as `lbRango` in the list.
    for (auto i = textos.begin(); i != textos.end(); ++i)
        informe.fijarTexto(i.key(), i.value());
    r.documento = informe.paginar();
    return r;
}

} // namespace

Diseno disenoEtiquetaTicket() {
    ConstructorDiseno c(QStringLiteral("Ticket_Label"));
    // Margins of 4 leave 131.7 by 80.9 of the paper, so the detail band of 80 fits on one page and
    // the contents may reach 128 across.
    c.papel(139.7, 88.9).margenes(4).detalle(80);
    double y = 0;
    // Puts a bold caption 20 wide at `x` and the field right after it: `x` 64 puts the field at
    // 84, and a width of 40 ends it at 124. `y` is captured by reference, so raising it between
    // calls moves the next row down.
    const auto fila = [&](const char *titulo, const QString &campo, double x, double ancho) {
        c.etiqueta(QString::fromUtf8(titulo), {x, y, 20, 4}).negrita().campo(campo, {x + 20, y, ancho, 4});
    };
    fila("Cliente:", QStringLiteral("IdCliente"), 0, 40);
    fila("Fecha:", QStringLiteral("Fecha"), 64, 30);
    // A format applies to the element added last, here the date, so it must follow its own `fila`
    // before another one is added.
    c.formato(QStringLiteral("dd/mm/yyyy"));
    y += 5;
    fila("Nombre:", QStringLiteral("Nombre"), 0, 40);
    fila("No.:", QStringLiteral("Numero"), 64, 30);
    c.formato(QStringLiteral("000000"));
    y += 5;
    fila("Telefono:", QStringLiteral("Telefono1"), 0, 40);
    fila("Artículo:", QStringLiteral("Tipo"), 64, 40);
    y += 5;
    fila("Marca:", QStringLiteral("Marca"), 0, 40);
    fila("Modelo:", QStringLiteral("IdModelo"), 64, 40);
    y += 5;
    fila("Serie:", QStringLiteral("Serie"), 0, 100);
    y += 5;
    // The memo is 8 high, more than a normal row, which is why `y` grows by 9 here and not by 5.
    c.etiqueta(QStringLiteral("Síntomas:"), {0, y, 20, 4}).negrita().memo(QStringLiteral("Sintomas"), {20, y, 108, 8});
    y += 9;
    c.etiqueta(QStringLiteral("Obs.:"), {0, y, 20, 4}).negrita().memo(QStringLiteral("Observacion"), {20, y, 108, 8});
    y += 10;
    for (const char *linea : {"1- Nuestras reparaciones son al CONTADO solamente.",
                              "2- La presentación de este ticket es imprescindible para", "la entrega de su equipo",
                              "3- El plazo para retirar y pagar la reparación es de 30",
                              "días a partir de esta fecha y pasado el mismo, la",
                              "compañia se reserva el derecho de disponer del mismo."}) {
        c.etiqueta(QString::fromUtf8(linea), {0, y, 128, 3.5}).puntos(7);
        y += 3.5;
    }
    // By now `y` is 65: five rows of 5, the memos' 9 and 10, and six lines of 3.5. The signature
    // lines fall at 71 and their captions end at 76, inside the 80 of the band. One or two more
    // condition lines would use up what is left.
    y += 6;
    c.linea({0, y, 50, 0}).linea({78, y, 50, 0});
    c.etiqueta(QStringLiteral("FIRMA CLIENTE"), {0, y + 1, 50, 4}).centro();
    c.etiqueta(QStringLiteral("ATENDIDO POR"), {78, y + 1, 50, 4}).centro();
    return c.construir();
}

Diseno disenoTicketsPorEstatus() {
    ConstructorDiseno c(QStringLiteral("ppRRep"));
    // The contents take up a width of 259: the titles span it, and the last column starts at 227
    // and is 32 wide.
    c.horizontal().margenes(10);
    c.titulo(16)
        .etiqueta(QStringLiteral("Listado de Tickets"), {0, 0, 259, 7})
        .nombre(QStringLiteral("lbTitulo"))
        .puntos(12)
        .negrita()
        .centro()
        .etiqueta(QString(), {0, 8, 259, 5})
        .nombre(QStringLiteral("lbRango"))
        .centro();
    // A new group starts when `Descripcion` changes from one row to the next, so the rows must
    // come sorted by it, as `ticketsPorEstatus` does.
    c.grupo(QStringLiteral("Estatus"), QStringLiteral("Descripcion")).encabezadoGrupo(12);
    c.etiqueta(QStringLiteral("Estatus:"), {0, 0, 20, 5})
        .negrita()
        .campo(QStringLiteral("Descripcion"), {20, 0, 80, 5});
    // These positions and widths are repeated for the fields of the detail band below. Change both
    // together, or the headings no longer stand over their data.
    const struct {
        const char *titulo;
        double x, ancho;
    } columnas[] = {{"Ticket No.", 0, 20}, {"Fecha", 22, 22},  {"Cliente", 46, 70}, {"Telefono", 118, 28},
                    {"Serie", 148, 40},    {"Marca", 190, 35}, {"Modelo", 227, 32}};
    for (const auto &col : columnas)
        c.etiqueta(QString::fromUtf8(col.titulo), {col.x, 6, col.ancho, 5}).negrita();
    // This count names the group and covers one status; the one in the summary names none and
    // covers the whole list.
    c.pieGrupo(7)
        .etiqueta(QStringLiteral("Cantidad Estatus:"), {0, 1, 30, 5})
        .negrita()
        .cuenta({32, 1, 20, 5}, QStringLiteral("Estatus"))
        .formato(QStringLiteral("#,###"));
    // `Descripcion_2` is the brand's name under the alias that the list's query gives it.
    c.detalle(5)
        .campo(QStringLiteral("Numero"), {0, 0, 20, 5})
        .formato(QStringLiteral("000000"))
        .campo(QStringLiteral("Fecha"), {22, 0, 22, 5})
        .formato(QStringLiteral("dd/mm/yyyy"))
        .campo(QStringLiteral("Nombre"), {46, 0, 70, 5})
        .campo(QStringLiteral("Telefono1"), {118, 0, 28, 5})
        .campo(QStringLiteral("Serie"), {148, 0, 40, 5})
        .campo(QStringLiteral("Descripcion_2"), {190, 0, 35, 5})
        .campo(QStringLiteral("IdModelo"), {227, 0, 32, 5});
    c.resumen(8)
        .etiqueta(QStringLiteral("Total Impreso:"), {0, 2, 30, 5})
        .negrita()
        .cuenta({32, 2, 20, 5})
        .formato(QStringLiteral("#,###"));
    return c.construir();
}

// The inner joins require an article type and a brand that match the ticket. If either is missing
// the query gives no row, and with the first argument true nothing is printed.
ImpresoTicket etiquetaTicket(db::Conexion &cx, const Sesion &sesion, const QString &carpetaPrograma, int idTicket) {
    return paginar(true, cx,
                   QStringLiteral("SELECT t.*, a.Descripcion AS Tipo, m.ProductoMarcaNombre AS Marca FROM taTickets t "
                                  "INNER JOIN taTipoArticulo a ON a.IdCompania = t.IdCompania AND a.IdTipoArticulo = "
                                  "t.IdTipoArticulo ") +
                       UnionMarca + QStringLiteral("WHERE t.IdCompania = :c AND t.IdTicket = :t"),
                   {{"c", sesion.IdCompania}, {"t", idTicket}},
                   QDir(carpetaPrograma).filePath(QStringLiteral("Documentos/Ticket_Label.rtm")),
                   disenoEtiquetaTicket(), QStringLiteral("Ticket"));
}

ImpresoTicket ticketsPorEstatus(db::Conexion &cx, const Sesion &sesion, const QString &carpetaPrograma,
                                const QString &ventana, const QString &idStatus, const QDate &desde,
                                const QDate &hasta) {
    // The upper limit is the start of the following day, compared with "<". For 01/03 to 31/03 the
    // query takes dates before 01/04, so a ticket of 31/03 at 17:30 is included.
    db::Parametros p{{"c", sesion.IdCompania}, {"d", desde}, {"h", hasta.addDays(1)}};
    QString sql = QStringLiteral("SELECT t.Numero, t.Fecha, t.Nombre, t.Telefono1, t.Serie, t.IdModelo, "
                                 "s.Descripcion, m.ProductoMarcaNombre AS Descripcion_2 FROM taTickets t "
                                 "INNER JOIN taStatus s ON s.IdCompania = t.IdCompania AND s.IdStatus = t.IdStatus ") +
                  UnionMarca + QStringLiteral("WHERE t.IdCompania = :c AND t.Fecha >= :d AND t.Fecha < :h");
    // An empty status means all of them. Condition and parameter are added together, so the SQL
    // has no placeholder without a value.
    if (!idStatus.isEmpty()) {
        sql += QStringLiteral(" AND t.IdStatus = :s");
        p.emplace_back("s", idStatus);
    }
    // The description comes first to keep each status in one group; within it the tickets go by
    // number.
    sql += QStringLiteral(" ORDER BY s.Descripcion, t.Numero");
    // Shows `hasta` as it was asked for, not the day after that the query uses.
    const QString rango =
        QStringLiteral("Desde: %1  Hasta: %2")
            .arg(desde.toString(QStringLiteral("dd/MM/yyyy")), hasta.toString(QStringLiteral("dd/MM/yyyy")));
    // With false, a range without tickets still gives a document, showing the title and the range.
    return paginar(false, cx, sql, p, rutaDiseno(carpetaPrograma, sesion.SucursalNC, ventana, QStringLiteral("ppRRep")),
                   disenoTicketsPorEstatus(), QStringLiteral("Listado de Tickets"),
                   {{QStringLiteral("lbRango"), rango}});
}

} // namespace velmar
