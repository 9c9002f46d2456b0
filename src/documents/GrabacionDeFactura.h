#pragma once
// The save of an invoice (and of the point of sale, its other profile) from its work rows, without
// windows: the checks in their order, each refusal shown through the message seam before anything is
// written; then one transaction, whatever the company's switches say, holding the number, the NCF,
// the ids, the header and lines, the stock, the receivables and the counter receipt; then the
// notices gathered on the way. A failure anywhere rolls the whole save back and leaves the work rows
// as they were, so the same document can be saved again.
//
// Binding it in the window's save (F12, "Grabar+"):
//     SolicitudDeGrabacion s{documento.IdDocumentoActual(), documento.IdTransaccion(),
//                            documento.filas().idGuardado(), ...};
//     s.pedirPago = [&](Dinero monto) { ... TfmDlgPagoDinamico ...; return aplicarPagoDeMostrador(pago); };
//     const ResultadoDeGrabacion r = GrabacionDeFactura(cx, sesion, calculo).grabar(s);
//     if (!r.grabado) return;             // the refusal or the failure was already shown
//     documento.documentoGuardado(r.Fecha);
//     print when asked, documento.NuevoDocumento(documento.IdTransaccion(), false), tdm.AbrirCaja().
#include "Conexion.h"
#include "LibroCuentas.h"
#include "PasoDePago.h"
#include "RechazoEnLaGrabacion.h"
#include "Sesion.h"
#include "TotalesDeDocumento.h"

#include <QDateTime>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmar {

struct SolicitudDeGrabacion {
    int IdDocumentoActual = 4; // FIdDocumentoActual: the document the sale is numbered and written under
    int IdTrabajo = 0;         // FIdTransaccion: the work id
    // The saved document being modified (its IdTransaccion); empty for a new document.
    std::optional<int> IdGuardado;
    bool OrdenAprobada = false; // an order handed over by the approval queue skips the credit check
    // What the header boxes show; an empty text refuses like an empty code.
    QString textoMoneda, textoTermino, textoVendedor;
    // The instalment list of the window.
    std::vector<CxcFactura::Cuota> cuotas;
    // The counter-payment dialog: given the amount due, the accepted payment, or nothing when the
    // user cancels it. Without one the payment step stops the save where it would ask.
    std::function<std::optional<CambiosDePago>(Dinero monto)> pedirPago;
};

struct ResultadoDeGrabacion {
    bool grabado = false;
    QString rechazo; // the refusal or failure shown, empty when saved or stopped silently
    int IdDocumento = 0, IdTransaccion = 0, Numero = 0;
    QString strNumero, NCF;
    QDateTime Fecha; // the next new document starts with it
    int IdRecibo = 0;
    QStringList avisos; // notices gathered inside the transaction, shown after the commit
};

// The refusal of a save whose source line another document invoiced after the import.
QString origenTomado(const QString &idProducto);

// The quotations, orders and delivery notes the saved lines of a document came from, and those of
// the work lines `idTrabajo` when given: each header locked in key order and its change mark moved,
// before any of their lines is written, so that a workstation that loaded one of them before
// cannot write back what it received.
void moverMarcaDeOrigenes(db::Conexion &c, int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion,
                          std::optional<int> idTrabajo = std::nullopt);

// What the saved lines of a document received of the quotation, order or delivery-note lines they
// came from, in base units: added to (`signo` +1) or taken back from (-1) each source line's
// rCantidad.
void moverRecibidoEnOrigen(db::Conexion &c, int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion,
                           int signo);

// Every column of the saved header that the work header also has, but those a modification keeps
// as saved (the key, the number, the NCF, who added it, the posting and the save's own values).
std::vector<QString> columnasModificadas();

// The saved header of a sales-family document written from its work header, inside the caller's
// transaction: a new one takes its number, its NCF (when the document issues one) and is inserted
// under the work header's id; a saved one is updated under its own id while its status allows it,
// else DocumentoRechazado is thrown, for the save to show once its transaction is rolled back.
// `ahora` stamps it; without one the server's clock does.
struct CabeceraGrabada {
    int IdTransaccion = 0, Numero = 0;
    QString strNumero, NCF, TipoCF;
    QStringList avisos;

    // The header's id, number and NCF into a save's result.
    template <typename Resultado> void pasarA(Resultado &r) const {
        r.IdTransaccion = IdTransaccion;
        r.Numero = Numero;
        r.strNumero = strNumero;
        r.NCF = NCF;
    }
};
CabeceraGrabada grabarCabecera(db::Conexion &c, const Sesion &sesion, class Numeracion &numeracion, int idDocumento,
                               int idTrabajo, std::optional<int> idGuardado, const QSqlRecord &trabajo,
                               const std::optional<QDateTime> &ahora, bool conNCF = true);
// The work lines with a product that a save copies; `extra` narrows them (an " AND T..." condition).
// tomarIdsDeLineas takes their line ids in one block (the first, 0 without lines), so a save can
// take them in its own lock order; copiarLineas then copies them under those ids.
int tomarIdsDeLineas(db::Conexion &c, const Sesion &sesion, class Numeracion &numeracion, int idTrabajo,
                     const QString &extra = {});
void copiarLineas(db::Conexion &c, const Sesion &sesion, int idDocumento, int idTrabajo, int idTransaccion, int primera,
                  const QString &extra = {});

class GrabacionDeFactura {
public:
    // The transaction-log texts the window sets before the save begins its transaction.
    static QString pantalla() { return QStringLiteral("Facturacion"); }
    static QString actividad() { return QStringLiteral("Grabando"); }

    GrabacionDeFactura(db::Conexion &c, Sesion sesion, CalculoDeLinea calcularLinea);

    // The checks, then the save. Every refusal and the failure question go through the message seam.
    ResultadoDeGrabacion grabar(const SolicitudDeGrabacion &s);

    // The checks in their order; the first refusal's text (already shown), an empty text for a
    // silent stop (a question answered No, a cancelled payment), nothing when the save may go on.
    // A payment form that names its own document switches `s.IdDocumentoActual`.
    std::optional<QString> verificar(SolicitudDeGrabacion &s);
    // The stock check: true when nothing falls short; otherwise asks whether to invoice only what is
    // available (`soloDisponibles`) or shows the first shortage.
    bool ValidarExistencia(const SolicitudDeGrabacion &s, bool &soloDisponibles);
    // The credit check of a new credit sale.
    bool ValidarCredito(const SolicitudDeGrabacion &s);

    // Runs after the lines are written, inside the transaction: lets a test make the save fail there.
    void setDespuesDeLineas(std::function<void()> f) { despuesDeLineas_ = std::move(f); }

private:
    struct Termino {
        int DiasVencimiento = 0, Cuotas = 0;
    };
    // Read once per save: the checks and the write use the same term.
    Termino termino(const QString &idTermino);
    std::optional<QString> rechazoDeCredito(const SolicitudDeGrabacion &s, const QString &idTermino);
    // The shortage shown, or an empty text when the user chose to invoice only what is available.
    std::optional<QString> rechazoDeExistencia(const SolicitudDeGrabacion &s, const QVariant &idDocumentoLink,
                                               bool &soloDisponibles);
    // Queues the document's stock movements: a modification's give-back, then the lines that move.
    // `idDocumentoLink` is the work header's: a delivery note already reserved the goods. A
    // modification leaves Reserva to the save, which moves it by what the sale holds reserved.
    void moverExistencias(class LibroInventario &libro, const SolicitudDeGrabacion &s, int idSaved,
                          const QVariant &idDocumentoLink);
    ResultadoDeGrabacion escribir(const SolicitudDeGrabacion &s);
    // Refuses the save when a source line has less pending now than when its lines were imported:
    // another document invoiced it meanwhile. Raising a line above its source is not refused.
    void verificarOrigen(const SolicitudDeGrabacion &s);
    db::Parametros trabajoP(const SolicitudDeGrabacion &s) const;
    // verificar, but the payment accepted at the counter is kept for the save's transaction (one
    // commit fewer) in pagoPendiente_; escribirPagoPendiente writes it on its own when the save
    // stops short of its commit, so the work header holds it as it did after a refused check.
    // escribirOSoloElPago runs the checks, then the writing when they let it.
    std::optional<QString> comprobar(SolicitudDeGrabacion &s);
    void escribirPagoPendiente();
    ResultadoDeGrabacion escribirOSoloElPago(SolicitudDeGrabacion &s);

    db::Conexion &cx_;
    Sesion sesion_;
    CalculoDeLinea calcularLinea_;
    std::function<void()> despuesDeLineas_;
    std::optional<std::pair<QString, Termino>> termino_;
    std::optional<std::pair<QString, db::Parametros>> pagoPendiente_;
};

} // namespace velmar
