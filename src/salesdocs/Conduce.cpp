/*
 * Carries a delivery note through its work rows, OrdenesTemp for the header and OrdenesDetalleTemp
 * for the lines, both found by company, branch and the document's current IdOrden. The general
 * order steps are left to the DocumentoDeOrden it wraps, which it either owns or borrows; what is
 * added here is the credit question, the status check handed to the save and the copy of a source
 * document. The parts do not call one another: the caller runs verificarOrigen before importar,
 * and excesoDeCredito before grabar, and acts on what they return.
 */
#include "Conduce.h"
#include "OrdenDeVenta.h"

#include <QSqlRecord>

namespace velmar {

// Builds and owns its engine, while the constructor in the header borrows one. The reference doc_
// is bound to *propio_, which works because propio_ is declared first in the class and members are
// initialised in declaration order; swapping the two declarations would bind it before the engine
// exists.
Conduce::Conduce(db::Conexion &c, Sesion sesion, std::optional<QDateTime> fechaDocumento)
    : propio_(std::make_unique<DocumentoDeOrden>(c, std::move(sesion), perfilConduce, fechaDocumento)), doc_(*propio_) {
    doc_.sinIdHastaGrabar();
}

ResultadoNuevaOrden Conduce::nuevoDocumento() { return nuevoConTerminoDeCompra(doc_); }

QString Conduce::preguntaDeCredito() {
    return QStringLiteral("El límite de crédito a sido excedido!\r\nIgnorar este aviso?");
}

// Reads the customer and total from the work header, so both must have been written there before
// the call. With a limit of 10,000 and an open balance of 7,000, a note of 3,000 reaches the limit
// exactly and raises no question, while 3,000.01 does.
std::optional<QString> Conduce::excesoDeCredito() {
    db::Conexion &cx = doc_.conexion();
    const Sesion &s = doc_.sesion();
    const db::Parametros p{{"c", s.IdCompania}, {"s", s.IdSucursal}, {"t", doc_.IdOrden()}};
    const auto h = cx.primeraFila(QStringLiteral("SELECT IdContacto, TotalGeneral FROM OrdenesTemp WHERE IdCompania = "
                                                 ":c AND IdSucursal = :s AND IdOrden = :t"),
                                  p);
    if (!h) return std::nullopt;
    const QString cliente = h->value(0).toString();
    // Read at the save, so an imported or modified note is weighed against the limit as it is now.
    const Dinero limite = Dinero::desdeVariant(
        cx.valor(QStringLiteral("SELECT LimiteCredito FROM Clientes WHERE IdCompania = :c AND IdCliente = :cliente"),
                 {{"c", s.IdCompania}, {"cliente", cliente}}));
    // An aggregate without GROUP BY gives one row even when nothing matches, so the count, not a
    // missing row, shows that there are no open items. The sum covers this branch, and negative
    // balances lower it.
    const auto balance = cx.primeraFila(QStringLiteral("SELECT COUNT(*), SUM(Balance) FROM VW_CxcBalance WHERE "
                                                       "IdCompania = :c AND IdSucursal = :s AND IdCliente = :cliente "
                                                       "AND Balance <> 0"),
                                        {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"cliente", cliente}});
    // With no open items the note passes whatever its total: 5,000 against a limit of 1,000 raises
    // nothing. Items that cancel out, such as +500 and -500, still count, and then the note's
    // total alone is weighed.
    if (!balance || balance->value(0).toInt() == 0 || !(limite > Dinero())) return std::nullopt;
    if (Dinero::desdeVariant(h->value(1)) + Dinero::desdeVariant(balance->value(1)) > limite)
        return preguntaDeCredito();
    return std::nullopt;
}

// The lambda gives grabarOrden the status check for an already saved note: it stamps ModificadoPor
// through the check itself, and a refusal comes back as the other alternative of the result. The
// credit limit is not looked at here.
std::variant<OrdenGuardada, RechazoDeEstado> Conduce::grabar() {
    return doc_.grabarOrden([this](const ClaveDocumento &k) {
        return EstadoDeDocumento(doc_.conexion(), TablaConEstado::ordenes())
            .actualizarSiPermite(Operacion::Modificar, k, {{QStringLiteral("ModificadoPor"), doc_.sesion().Usuario}});
    });
}

bool Conduce::cargarDocumento(int idOrden) { return doc_.cargarParaModificar(idOrden); }

std::optional<RechazoDeEstado> Conduce::verificarOrigen(int idDocumento, int idTransaccion) {
    const Sesion &s = doc_.sesion();
    return rechazoAlImportar(doc_.conexion(), TablaConEstado::transacciones(),
                             {s.IdCompania, s.IdSucursal, idDocumento, idTransaccion});
}

// Returns false before anything is written when the source is not found. It does not look at the
// source's status; that is verificarOrigen's part.
bool Conduce::importar(int idDocumento, int idTransaccion) {
    db::Conexion &cx = doc_.conexion();
    const Sesion &s = doc_.sesion();
    // IdMoneda must stay first, since the lines take their currency from h->value(0). Each name is
    // used both to read Transacciones and to write the work header, so it has to exist in both.
    QStringList columnas{"IdMoneda",      "Tasa",         "TasaL",      "TotalDescuento", "pctImpuesto",
                         "TotalImpuesto", "TotalGeneral", "Referencia", "Comentario"};
    // An exit adjustment names no customer: it is left to be entered.
    if (idDocumento != IdAjusteDeSalida)
        columnas << QStringList{"IdContacto",     "ContactoNombre",   "ContactoTelefono1",    "ContactoTelefono2",
                                "ContactoBeeper", "ContactoCelular",  "ContactoFax",          "ContactoDireccion",
                                "ContactoIdPais", "ContactoIdEstado", "ContactoIdCiudad",     "ContactoIdZip",
                                "IdVendedor",     "IdTermino",        "PctRetencionImpuesto", "ContactoConImpuesto",
                                "ContactoAtt"};
    const db::Parametros origen{{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", idDocumento}, {"id", idTransaccion}};
    const auto h = cx.primeraFila(QStringLiteral("SELECT %1 FROM Transacciones WHERE IdCompania = :c AND IdSucursal = "
                                                 ":s AND IdDocumento = :d AND IdTransaccion = :id")
                                      .arg(columnas.join(QStringLiteral(", "))),
                                  origen);
    if (!h) return false;
    CambiosEncabezado cambios;
    for (int i = 0; i < columnas.size(); ++i)
        cambios.emplace_back(columnas[i], h->value(i));
    // A note filled from an invoice keeps that invoice as its source: its goods are sold already,
    // so no invoice may import the note again.
    const bool deFactura = idDocumento == IdFactura;
    // The links are written for an adjustment too, as empty values, so that one left by an earlier
    // import of an invoice does not remain. Invoice 120 gives this branch, 4 and 120.
    cambios.emplace_back(QStringLiteral("IdSucursalLink"), deFactura ? QVariant(s.IdSucursal) : QVariant());
    cambios.emplace_back(QStringLiteral("IdDocumentoLink"), deFactura ? QVariant(idDocumento) : QVariant());
    cambios.emplace_back(QStringLiteral("IdOrdenLink"), deFactura ? QVariant(idTransaccion) : QVariant());
    db::Transaccion t(cx);
    doc_.grabarEncabezado(cambios);
    // A new import replaces the lines. The insert numbers each line by counting source lines up to
    // its own, so ids 3, 7 and 9 become 1, 2 and 3 and would clash with rows left behind.
    cx.modificar(QStringLiteral("DELETE FROM OrdenesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden "
                                "= :t"),
                 {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"t", doc_.IdOrden()}});
    // Serves as the target list and, split at each comma and space and rejoined with "T.", as the
    // source list. Keep that exact separator, also where one literal ends and the next begins.
    const QString lineas = QStringLiteral(
        "IdAlmacen, IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, PctDescuento, Descuento, Valor, "
        "ConImpuesto, ConImpuestoIncluido, Impuesto, Total, Comentario, ConLote, ConSerial, ConFormula, Formula, Peso, "
        "Ancho, Largo, Profundidad, ValorDeclarado");
    db::Parametros p = origen;
    p.emplace_back("t", doc_.IdOrden());
    p.emplace_back("conduce", IdDocumento);
    p.emplace_back("moneda", h->value(0));
    // Numbered from 1 in the source's order.
    cx.modificar(
        QStringLiteral("INSERT INTO OrdenesDetalleTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                       "IdOrdenDetalle, IdMoneda, %1) SELECT T.IdCompania, T.IdSucursal, :conduce, :t, (SELECT "
                       "COUNT(*) FROM TransaccionesDetalle X WHERE X.IdCompania = T.IdCompania AND "
                       "X.IdSucursal = T.IdSucursal AND X.IdDocumento = T.IdDocumento AND X.IdTransaccion = "
                       "T.IdTransaccion AND X.IdTransaccionDetalle <= T.IdTransaccionDetalle), :moneda, %2 "
                       "FROM TransaccionesDetalle T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND "
                       "T.IdDocumento = :d AND T.IdTransaccion = :id")
            .arg(lineas, QStringLiteral("T.") + lineas.split(QStringLiteral(", ")).join(QStringLiteral(", T."))),
        p);
    t.confirmar();
    return true;
}

} // namespace velmar
