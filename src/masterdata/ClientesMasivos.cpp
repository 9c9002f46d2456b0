/*
 * Reads the customers offered for a mass mailing and builds the layout of the letter printed to
 * them. The two category texts narrow the query itself, while the email and fax conditions are
 * applied to each row as it is read. The letter's fields carry the same names as the members
 * filled here.
 */
#include "ClientesMasivos.h"

#include "BusquedaProductos.h"
#include "ConstructorDiseno.h"

#include <QSqlQuery>

namespace velmar {

QList<ClienteMasivo> leerClientesMasivos(db::Conexion &cx, int idCompania, const FiltroClientesMasivos &filtro) {
    // The typed texts are bound patterns, never SQL text; "%" and "_" typed stay wildcards. Folded on
    // both sides, so case does not matter on either backend.
    const db::Dialecto &d = cx.dialecto();
    // The percent sign added at the end makes the typed text a prefix: "may" also finds
    // "Mayoristas".
    const auto patron = [](const QString &texto) { return patronConComodines(db::plegar(texto)) + u'%'; };
    QSqlQuery q = cx.ejecutar(
        QStringLiteral("SELECT CategoriaNombre, SubCategoriaNombre, IdCliente, ClienteNombre, ContactoNombre, Fax, "
                       "Email FROM VW_Clientes WHERE IdCompania = :c AND %1 AND %2 ORDER BY CategoriaNombre, "
                       "SubCategoriaNombre, ClienteNombre")
            .arg(d.comoEnRecorrido(QStringLiteral("CategoriaNombre"), QStringLiteral(":cat")),
                 d.comoEnRecorrido(QStringLiteral("SubCategoriaNombre"), QStringLiteral(":sub"))),
        {{"c", idCompania}, {"cat", patron(filtro.categoria)}, {"sub", patron(filtro.subCategoria)}});
    QList<ClienteMasivo> filas;
    while (q.next()) {
        ClienteMasivo c;
        c.Seleccionado = true;
        // Values are taken by position, so the SELECT list and these indexes must change together.
        c.CategoriaNombre = q.value(0).toString();
        c.SubCategoriaNombre = q.value(1).toString();
        c.IdCliente = q.value(2).toString();
        c.ClienteNombre = q.value(3).toString();
        c.ContactoNombre = q.value(4).toString();
        c.Fax = q.value(5).toString();
        c.Email = q.value(6).toString();
        // Trimmed here so that an address or fax made only of blanks counts as missing, just like
        // NULL. With both options on, a customer needs both.
        if (filtro.soloConEmail && c.Email.trimmed().isEmpty()) continue;
        if (filtro.soloConFax && c.Fax.trimmed().isEmpty()) continue;
        filas << c;
    }
    return filas;
}

Diseno disenoCartaClientes() {
    // Grouping by IdCliente with a new page per group is what gives each customer a separate
    // sheet. Each field is placed by left, top, width and height inside the detail band, whose
    // height of 60 leaves room below the last line, which ends at 24.
    return ConstructorDiseno(QStringLiteral("ppCarta"))
        .margenes(20)
        .grupo(QStringLiteral("Cliente"), QStringLiteral("IdCliente"))
        .paginaNueva()
        .detalle(60)
        .campo(QStringLiteral("ClienteNombre"), {0, 0, 170, 6})
        .negrita()
        .campo(QStringLiteral("ContactoNombre"), {0, 7, 170, 5})
        .etiqueta(QStringLiteral("Fax:"), {0, 13, 15, 5})
        .campo(QStringLiteral("Fax"), {15, 13, 60, 5})
        .etiqueta(QStringLiteral("Email:"), {0, 19, 15, 5})
        .campo(QStringLiteral("Email"), {15, 19, 100, 5})
        .construir();
}

} // namespace velmar
