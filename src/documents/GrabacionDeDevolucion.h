#pragma once
// The save, modify and void of a sales return (and of a return of unsaleable goods, its other
// profile) from its work rows, without windows. One transaction holds the number, the NCF, the
// header and lines, the stock given back and the customer credit the return creates; a failure
// rolls all of it back and leaves the work rows as they were.
#include "Conexion.h"
#include "Dinero.h"
#include "Sesion.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <functional>
#include <optional>

namespace velmar {

namespace documentoDeDevolucion {
constexpr int Devolucion = 19, DevolucionInvendible = 20, Credito = 8;
}

// What the sales and the purchase returns share around their saves and voids.
namespace devolucion {
// The work lines without a product dropped; none left: "Debe especificar los o el producto."
// shown and returned; a line of quantity 0 or less: its refusal shown and returned.
std::optional<QString> quitarLineasVacias(db::Conexion &c, const Sesion &s, int idTrabajo);
// "El proceso no terminó satisfactoriamente. Ver error?"; true when the user wants the error.
bool verError();
// "Se ha generado el crédito no. N ... Desea aplicar el mismo."; true on Yes.
bool aplicarCredito(int numero);
// A return's void in one transaction: the header "Nulo" with zero totals, written while its status
// allows it and, given the mark it had when found, it is unchanged since; then `resto` with the
// contact read from the header under that lock and the server's time, giving its own refusal's
// text (a warning). On a refusal nothing is kept and it is shown once the transaction is over; a
// failure asks "Ver error?" (Yes throws). True when voided.
bool anularDevolucion(
    db::Conexion &c, const Sesion &s, int idDocumento, int idTransaccion, const std::optional<QString> &marca,
    const std::function<std::optional<QString>(const QString &idContacto, const QDateTime &ahora)> &resto);
// The lock of the returns of one sale or goods receipt, held to the commit: a return's save takes
// it before it weighs its source, and the source's void before it looks for live returns, so the
// two never pass each other.
void bloquearDevoluciones(db::Conexion &c, int idCompania, int idSucursal, int idDocumento, int idTransaccion);
// Under that lock, the refusal of voiding a sale or receipt that a return not void links to: "No es
// posible anular este documento, debido que el mismo tiene la devolución N; anule primero la
// devolución."; nothing when none does.
std::optional<QString> devolucionViva(db::Conexion &c, int idCompania, int idSucursal, int idDocumento,
                                      int idTransaccion);
// The lines of a voided document kept with zero quantity and amounts.
void anularLineas(db::Conexion &c, const Sesion &s, int idDocumento, int idTransaccion);
// The work rows of `idTrabajo` replaced, in one transaction, by a copy of a saved transaction of
// the session branch (:d, :t in `p`, with :c, :s, :w and the work's document :dd): the header
// linked to its source with the columns `propias` sets (expressions over the source "T" or bound
// names in `p`), then every line.
void copiarAlTrabajo(db::Conexion &c, const QHash<QString, QString> &propias, const db::Parametros &p);
} // namespace devolucion

// The refusal of a return line beyond what its sale has left to return (`disponibles` units).
QString devolucionExcedida(const QString &idProducto, Dinero disponibles);

struct SolicitudDeDevolucion {
    int IdDocumento = documentoDeDevolucion::Devolucion;
    int IdTrabajo = 0; // the work id of the Transacciones*Temp rows
    // The saved return being modified; empty for a new one.
    std::optional<int> IdGuardado;
    // What the header boxes show; an empty text refuses like an empty code.
    QString textoMoneda, textoTermino, textoVendedor;
};

struct ResultadoDeDevolucion {
    bool grabado = false;
    QString rechazo; // the refusal or failure shown; empty when saved
    int IdTransaccion = 0, Numero = 0;
    QString strNumero, NCF;
    QDateTime Fecha; // the next new document starts with it
    int IdCredito = 0, NumeroCredito = 0;
    bool creditoNuevo = false, efectivo = false;
};

class GrabacionDeDevolucion {
public:
    static QString pantalla() { return QStringLiteral("DevolucionDeVenta"); }

    GrabacionDeDevolucion(db::Conexion &c, Sesion sesion);

    // The checks in their order, then the save. Refusals and the failure question go through the
    // message seam.
    ResultadoDeDevolucion grabar(const SolicitudDeDevolucion &s);
    // After a save: a new non-cash credit, with the session's notice on, asks whether to apply it
    // and on Yes hands its number to `abrirCredito`.
    void ofrecerCredito(const ResultadoDeDevolucion &r, const std::function<void(int numero)> &abrirCredito) const;

    // Whether a saved return may be modified or voided: the refusal shown, or nothing. A return
    // whose credit already settles other documents is refused, so those never keep a credit that
    // no longer exists.
    std::optional<QString> rechazoDeCambio(int idDocumento, int idTransaccion, bool anular);
    // Voids a saved return: header and lines zeroed, stock taken back out, the credit voided, the
    // serial numbers removed (refused when one went out again since). The customer is the
    // header's as it is when the void locks it. Given the mark the return had when found, one
    // changed since is refused. False when refused or failed (already shown or asked about).
    bool AnularDocumento(int idDocumento, int idTransaccion, const std::optional<QString> &marca = std::nullopt);
    // The same without the mark; the customer the caller found is not used.
    bool AnularDocumento(int idDocumento, const QString &idContacto, int idTransaccion) {
        (void)idContacto;
        return AnularDocumento(idDocumento, idTransaccion);
    }
    // The credit of a saved return for that customer; 0 when none.
    int BuscarIdCredito(int idDocumento, const QString &idCliente, int idTransaccion);

    // A saved invoice or point-of-sale sale brought into the new return under the work id: its
    // header (linked to it, no payment form, the credit-note fiscal type) and its lines. Only a
    // new return takes an import; false when refused or not found.
    bool importarVenta(int idTrabajo, bool esNuevo, int idDocumentoOrigen, int idTransaccionOrigen);

private:
    std::optional<QString> verificar(const SolicitudDeDevolucion &s);
    ResultadoDeDevolucion escribir(const SolicitudDeDevolucion &s);
    // Queues the stock effect of the return's stored lines: +1 when saved, -1 when withdrawn.
    void moverGuardadas(class LibroInventario &libro, int idDocumento, int idTransaccion, int signo);
    bool fallo();
    // Refuses, inside the save's transaction, a return linked to a sale that would take back more
    // of a product than the sale sold less what its other returns took back.
    void verificarLoVendido(const class QSqlRecord &trabajo);

    db::Conexion &cx_;
    Sesion sesion_;
};

} // namespace velmar
