#pragma once
// The purchase return's writes from its work rows, without a window: the import of a saved goods
// receipt, the save of a new or modified return and its void. One transaction holds the ids, the
// number, the header and lines, the stock sent back through the stock ledger and the supplier
// credit the return creates in payables; a failure rolls all of it back and leaves the work rows
// as they were. Refusals and the failure question go through the message seam.
#include "Conexion.h"
#include "Sesion.h"

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>

namespace velmar {

struct SolicitudDeDevolucionDeCompra {
    int IdTrabajo = 0; // the work id of the Transacciones*Temp rows
    // The saved return being modified; empty for a new one.
    std::optional<int> IdGuardado;
    // What the currency and term boxes show; an empty text refuses.
    QString textoMoneda, textoTermino;
};

struct ResultadoDeDevolucionDeCompra {
    bool grabado = false;
    QString rechazo; // the refusal or failure shown; empty when saved
    int IdTransaccion = 0, Numero = 0;
    QString strNumero, NCF;
    QDateTime Fecha; // the next new return starts with it
    int IdCredito = 0, NumeroCredito = 0;
    bool creditoNuevo = false;
};

class GrabacionDeDevolucionDeCompra {
public:
    static constexpr int IdDocumento = 22, IdCredito = 14, IdDocumentoRecibo = 9;
    // Position of the return in the purchasing rights strings (eCompras, bCompras).
    static constexpr int PosicionDerechos = 5;
    static QString pantalla() { return QStringLiteral("DevolucionDeCompra"); }

    GrabacionDeDevolucionDeCompra(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

    // The window's header into its work row before the save, by the buffer's names (Direccion,
    // Telefono1, IdPais ... stand for the supplier's Contacto* columns); names it lacks stay.
    void escribirCabecera(int idTrabajo, const QHash<QString, QVariant> &cabecera);
    // The checks in their order, then the save. A modified return whose new total falls below what
    // was applied of its credit is refused, nothing written; so is a return of a receipt voided
    // since it was brought in.
    ResultadoDeDevolucionDeCompra grabar(const SolicitudDeDevolucionDeCompra &s);
    static QString mensajeMenorQueLoAplicado() {
        return QStringLiteral("El total de la devolución no puede ser menor a lo aplicado de su crédito.");
    }
    // After the save of a new return: the question, and on Yes the credit's number to `abrirCredito`.
    static void ofrecerCredito(const ResultadoDeDevolucionDeCompra &r,
                               const std::function<void(int numero)> &abrirCredito);

    // Voids a saved return: header "Nulo" with zero totals, lines kept at 0, the stock given back,
    // its credit void, its serials removed. A return whose credit was applied is refused, as is a
    // second void, one whose serial came back in since, and, given the mark it had when found, one
    // changed since. The supplier is the header's as it is
    // when the void locks it. False when refused or failed (already shown).
    bool AnularDocumento(int IdTransaccion, const std::optional<QString> &marca = std::nullopt);
    // The same without the mark; the supplier the caller found is not used.
    bool AnularDocumento(const QString &IdContacto, int IdTransaccion) {
        (void)IdContacto;
        return AnularDocumento(IdTransaccion);
    }
    // The return's supplier credit; 0 when none.
    int BuscarIdCxp(const QString &IdContacto, int IdTransaccion);

    // A saved goods receipt of the session's branch brought into the new return's work rows, every
    // line at its full quantity: supplier, currency, term, reference, totals and note of the
    // receipt, linked to it; the return keeps its work id, number and date. Only a new return
    // takes an import; false when refused or not there.
    bool importarRecibo(int idTrabajo, bool esNuevo, int idRecibo);

private:
    std::optional<QString> verificar(const SolicitudDeDevolucionDeCompra &s);
    ResultadoDeDevolucionDeCompra escribir(const SolicitudDeDevolucionDeCompra &s);
    bool fallo();

    db::Conexion &cx_;
    Sesion sesion_;
};

} // namespace velmar
