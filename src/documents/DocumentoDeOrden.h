#pragma once
// The sales-document engine over the order family's work rows (OrdenesTemp, OrdenesDetalleTemp):
// the quotation now, the sales order and the delivery note as further profiles. A document's work
// id is its own IdOrden, taken from UltimosId when the document starts, outside any transaction,
// so an id of a document never saved is never reused (a kind that takes none before its save keys
// its work rows below 0). The customer and currency rules are those
// of DocumentoVenta, applied to this family's header; header operations return the changes the
// window applies to its edited header, as DocumentoVenta's do.
#include "Conexion.h"
#include "DocumentoVenta.h"
#include "EstadoDeDocumento.h"
#include "PerfilDocumento.h"
#include "ServicioDinero.h"
#include "Sesion.h"

#include <QDateTime>
#include <QHash>
#include <functional>
#include <map>
#include <optional>
#include <variant>

namespace velmar {

struct ResultadoNuevaOrden {
    int IdOrden = 0;
    QString textoTasa;
    // The branch's default customer, when it has one and it was found.
    std::optional<ResultadoCliente> cliente;
};

// The void of a saved order-family document, inside the caller's transaction: status "N", reference
// "Nulo", totals and line amounts 0 (and `lineas`, more "Columna = valor" assignments of the lines),
// modified by `usuario` at `ahora`, `antesDeLasLineas` run between the header and the lines; the refusal, and nothing
// written, when it is void already or, given the mark it had when found, changed since.
std::optional<RechazoDeEstado> anularOrdenGuardada(db::Conexion &c, const ClaveDocumento &clave, const QString &usuario,
                                                   const QDateTime &ahora, const std::optional<QString> &marca,
                                                   const QString &lineas = {},
                                                   const std::function<void()> &antesDeLasLineas = {});

class DocumentoDeOrden;

// A saved order-family document as its save left it.
struct OrdenGuardada {
    int IdOrden = 0;
    int Numero = 0;
    QString strNumero;
    QDateTime Fecha;
};

// A stored line of a document being rewritten: its product and what the documents made from it
// received (base units).
struct LineaDeOrdenGuardada {
    QString IdProducto;
    Dinero recibido;
};
using LineasDeOrdenGuardadas = std::map<int, LineaDeOrdenGuardada>; // by IdOrdenDetalle

// The saved document's lines as stored, read under its header's lock, then its lines and header
// deleted for the rewrite; inside the caller's transaction.
LineasDeOrdenGuardadas quitarOrdenGuardada(db::Conexion &c, const ClaveDocumento &clave);

// The work lines with a product written as lines of the saved document `idOrden`, in line order,
// inside the caller's transaction, each with its place (Posicion, from 1). A line that is still one
// of the stored `guardadas` (the IdOrdenDetalle its work row was loaded from, its product) keeps
// its id and what it received, so what an invoice took from it stays linked and counted; any other
// line, one whose product was changed included, takes a new IdOrdenDetalle and starts with nothing
// received, and keeps its place all the same.
void copiarLineasDeOrden(db::Conexion &c, const Sesion &sesion, int idDocumento, int idTrabajo, int idOrden,
                         const LineasDeOrdenGuardadas &guardadas);

// The work header inserted as the saved header of `orden` (its id, number and text) and `version`,
// status "A", with its creation stamp and the save's; `columnas` give other expressions over the
// work header "T", with `p` bound. Then its lines (copiarLineasDeOrden, over the stored
// `guardadas` of a rewrite). Inside the caller's transaction.
void insertarOrdenGuardada(DocumentoDeOrden &doc, const OrdenGuardada &orden, int version, const QVariant &agregadoPor,
                           const QVariant &agregadoEn, const QDateTime &ahora, const LineasDeOrdenGuardadas &guardadas,
                           QHash<QString, QString> columnas = {}, db::Parametros p = {});

// The work rows written as the saved document, inside the caller's transaction, with status "A":
// a new one under a fresh IdOrden (not the work id) and the number taken now; a loaded one
// rewritten under its own id, keeping its number, its creation stamp and its links. The caller
// weighs the saved row's status first.
OrdenGuardada escribirOrdenGuardada(DocumentoDeOrden &doc, const QDateTime &ahora);

class DocumentoDeOrden {
public:
    DocumentoDeOrden(db::Conexion &c, Sesion sesion, const PerfilDocumento &perfil,
                     std::optional<QDateTime> fechaDocumento = std::nullopt);

    const PerfilDocumento &perfil() const { return perfil_; }
    const Sesion &sesion() const { return sesion_; }
    db::Conexion &conexion() { return cx_; }
    ServicioDinero &dinero() { return dinero_; }
    // The document in the work rows; 0 before the first.
    int IdOrden() const { return idOrden_; }
    // The saved IdOrden the work rows were loaded from for modification; none for a new document.
    std::optional<int> idGuardado() const { return idGuardado_; }
    void setIdGuardado(std::optional<int> id) { idGuardado_ = id; }
    // The date of a new document: the server date at creation, then that of the last save.
    QDateTime fechaDocumento() const { return fechaDocumento_; }
    void documentoGuardado(const QDateTime &fecha) { fechaDocumento_ = fecha; }

    // Clears the current work rows and starts a new document with its defaults: the next
    // UltimosId.IdOrden, the number previewed, the branch's currency, tax and term; the default
    // customer loaded; then the branch's term and the session's salesperson over the customer's.
    ResultadoNuevaOrden nuevoDocumento();
    // Deletes the current work rows (the window closing).
    void borrar();
    // A kind that takes no IdOrden before its save: its work rows are keyed below 0 instead.
    void sinIdHastaGrabar() { idAlEmpezar_ = false; }

    // The customer of the code (cmbContactoCodigoExit): currency, term and salesperson only when
    // the customer has them.
    ResultadoCliente cargarCliente(const QString &codigo);
    // Converts the lines to the currency and gives the header its rate.
    ResultadoMoneda cambiarMoneda(const QString &idMoneda);
    // Writes the changes into the work header row.
    void grabarEncabezado(const CambiosEncabezado &cambios);
    // Deletes the lines without a product code; returns how many.
    int quitarLineasVacias();
    // Appends a line with the defaults of a new line (quantity and unit 1, "Unidad", the header's
    // currency, amounts 0) in the warehouse; returns its line number.
    int nuevaLinea(const QString &idAlmacen);
    // The highest line number of the work rows (the window's line counter goes on from it).
    int ultimaLinea();

    // Replaces the work rows by the saved document `idOrden` of the profile's type, keeping the
    // current IdOrden, the lines numbered from 1 in the saved order: `encabezado` and `lineas` give
    // the columns that take other values than the saved ones (expressions over the saved row "T",
    // with `p` bound). False when it is not there.
    bool copiarGuardado(int idOrden, QHash<QString, QString> encabezado, QHash<QString, QString> lineas,
                        db::Parametros p = {});
    // The same from a saved document of another kind of the family (a quotation into an order).
    bool copiarDe(int idDocumento, int idOrden, QHash<QString, QString> encabezado, QHash<QString, QString> lineas,
                  db::Parametros p = {});

    // Expressions over a saved line "T" for copiarGuardado and copiarDe: the line's place among the
    // lines of its document (so copied lines are numbered from 1), and its header's currency.
    static QString lineaEnOrden();
    static QString monedaDelEncabezado();

    // The checks of a save on the work rows as they stand, in their order: customer, currency,
    // term, then the lines, those without a product removed first. The first refusal's text.
    std::optional<QString> validarGrabacion();
    // The saved document `idOrden` of the profile's kind.
    ClaveDocumento claveGuardada(int idOrden) const;
    // The refusal of the action on that saved document as it is now.
    std::optional<RechazoDeEstado> verificarGuardado(Operacion operacion, int idOrden);
    // A saved document of the profile's kind into the work rows (under the current work id, each
    // line numbered in its place and carrying its stored IdOrdenDetalle, in the header's currency)
    // for modification; false when not there.
    bool cargarParaModificar(int idOrden);
    // The change mark the work header carries from the load of the saved document.
    std::optional<QString> marcaCargada();
    // The save in one transaction: for a loaded document `guardia` first weighs the saved row's
    // status under its lock, then the change mark of the load is compared (a refusal ends the
    // save with nothing written); then escribirOrdenGuardada. The next new document takes the
    // saved one's date.
    std::variant<OrdenGuardada, RechazoDeEstado>
    grabarOrden(const std::function<std::optional<RechazoDeEstado>(const ClaveDocumento &)> &guardia);
    // Voids that saved document in one transaction; the refusal when it is void already or,
    // given the mark it had when found, changed since.
    std::optional<RechazoDeEstado> anularGuardado(int idOrden, const std::optional<QString> &marca = std::nullopt);

private:
    db::Parametros clave() const;

    db::Conexion &cx_;
    Sesion sesion_;
    PerfilDocumento perfil_;
    ServicioDinero dinero_;
    // The customer reading of the one sales-document engine; it owns no work rows here.
    DocumentoVenta clientes_;
    QDateTime fechaDocumento_;
    int idOrden_ = 0;
    bool idAlEmpezar_ = true;
    std::optional<int> idGuardado_;
};

} // namespace velmar
