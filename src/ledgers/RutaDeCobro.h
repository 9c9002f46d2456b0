#pragma once
// The collection route (document 25): a collector's list of open receivables, saved with its lines
// keyed 1..n, modified, voided; and the receipts (document 6) the collector brings back, one per
// line, each settling the line's receivable in the line's currency. Every writer runs inside the
// caller's transaction. Route and receipt numbers advance by one whatever the type's step says.
#include "Conexion.h"
#include "Dinero.h"
#include "EstadoDeDocumento.h"
#include "PagoDeMostrador.h"
#include "Sesion.h"

#include <QDate>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmar {

struct LineaDeRuta {
    int IdSucursalLink = 0, IdDocumentoLink = 0, IdCxcTransaccionLink = 0;
    QDate Fecha;
    int Numero = 0;
    QString IdCliente, ClienteNombre, IdMoneda;
    Dinero Pendiente;
};

struct CabeceraDeRuta {
    int IdRutaDeCobro = 0; // 0 while the route is new
    int Numero = 0;
    QString strNumero;
    QDate Fecha;
    QString IdCobrador;
    QString Status = QStringLiteral("A");
    // A loaded route: its change mark when it was read.
    std::optional<QString> Marca;
};

// A receipt the route refuses; the message is for the user.
class ReciboRechazado : public std::runtime_error {
public:
    explicit ReciboRechazado(const QString &mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// What one receipt of a line wrote.
struct ReciboDeRuta {
    int IdCxcTransaccion = 0, Numero = 0;
    Dinero Monto;
};

class RutaDeCobro {
public:
    static constexpr int IdDocumento = 25;
    static constexpr int IdDocumentoRecibo = 6;

    RutaDeCobro(db::Conexion &c, const Sesion &sesion) : cx_(c), sesion_(sesion) {}

    // The number a new route shows: the type's last number plus one, not stored.
    int numeroPropuesto();
    // A new route takes its id, number and mask; a loaded one is updated and its lines replaced,
    // only while it is not void and still carries its mark (else DocumentoRechazado, nothing
    // written). Lines are written in order with keys 1..n. Returns the route's id.
    int grabar(CabeceraDeRuta &cabecera, const std::vector<LineaDeRuta> &lineas, const QDateTime &ahora);
    // The route of the session's branch by id, with its lines in key order; nullopt when missing.
    std::optional<std::pair<CabeceraDeRuta, std::vector<LineaDeRuta>>> cargar(int IdRutaDeCobro);
    // Status "N", "Nulo" texts, and every line emptied; receipts already written stay. A route
    // void already, or changed since `marca` was read, throws DocumentoRechazado, nothing written.
    void anular(int IdRutaDeCobro, const QDateTime &ahora, const std::optional<QString> &marca = std::nullopt);

    // The receivable's balance now (its own currency); nullopt when the line names none.
    std::optional<Dinero> balanceActual(const LineaDeRuta &linea);
    // What the counter-payment dialog proposes: the line's amount, but never more than the
    // receivable still owes.
    Dinero montoPropuesto(const LineaDeRuta &linea);
    // The receipt of `monto` for the line of route `IdRutaDeCobro`: its header, its one
    // application and the receivable's TotalPagado raised. A line without a receivable, an amount
    // not above 0 or above the receivable's balance (rounded to the branch's value decimals, as
    // shown) are refused; nothing is written unless exactly one receivable row took the amount.
    ReciboDeRuta recibo(int IdRutaDeCobro, const LineaDeRuta &linea, Dinero monto, const PagoDeMostrador &pago,
                        double tasa, int secuenciaCaja, const QDateTime &ahora);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
