#pragma once
// The purchase order's writes: the save of a new or modified order in one transaction (ids, then
// the number, header, history, lines and TrasOrden through the stock ledger), the load of a saved
// order for modification and the void. No window: refusals come back as values.
#include "Conexion.h"
#include "Dinero.h"
#include "EstadoDeDocumento.h"
#include "Sesion.h"

#include <QDateTime>
#include <QHash>
#include <QStringList>
#include <QVariant>
#include <algorithm>
#include <map>
#include <optional>
#include <variant>
#include <vector>

namespace velmar {

class GrabacionDeOrden {
public:
    static constexpr int IdDocumento = 11;
    // Position of the order in the purchasing rights strings (eCompras, bCompras).
    static constexpr int PosicionDerechos = 3;

    // A buffer row: field name to value, with the window's buffer names.
    using Fila = QHash<QString, QVariant>;
    struct Grabada {
        int IdOrden = 0;
        int Numero = 0;
        QString strNumero;
    };

    // A modification that leaves a line below what was received of it, or drops a received line.
    static const QString MensajeMenorQueRecibido;
    // A modification that gives a received line another product.
    static const QString MensajeProductoRecibido;

    GrabacionDeOrden(db::Conexion &c, Sesion sesion) : cx_(c), sesion_(std::move(sesion)) {}

    // The checks of the save in their order on the header and the lines with a product; the first
    // refusal's text.
    static std::optional<QString> validar(const Fila &cabecera, const std::vector<Fila> &lineas);
    // Writes the order in one transaction; `idGuardado` is the order loaded for modification. A
    // modification re-checks the saved status, and the change mark `marca` its load read (the
    // header's MarcaDeCambio), under the row's lock and gives its refusal without writing.
    // Database errors are thrown and everything is rolled back.
    std::variant<Grabada, RechazoDeEstado> grabar(const Fila &cabecera, const std::vector<Fila> &lineas,
                                                  std::optional<int> idGuardado,
                                                  const std::optional<QString> &marca = std::nullopt);
    // Whether the save asks for the automatic payment: the order's payable is written and the
    // header's term is cash. No payment is asked for that nothing would record.
    bool pidePago(const Fila &cabecera);
    // The supplier's credit limit (the header's LimiteCredito) exceeded by TotalGeneral plus the
    // supplier's open payables balance less what is paid now.
    bool excedeLimite(const Fila &cabecera);
    // Whether the save writes the order's payable and payment.
    bool conCxp() const { return sesion_.OrdenDeCompraEnCxc && !sesion_.SinCxpAuto; }
    // The refusal of the action on the saved order as it is now.
    std::optional<RechazoDeEstado> verificar(Operacion operacion, int idOrden);
    // The saved order's header and lines in buffer names, the header with its change mark as
    // MarcaDeCambio; nothing when it is not there.
    std::optional<std::pair<Fila, std::vector<Fila>>> cargar(int idOrden);
    // Voids the saved order in one transaction: status "N", reference "Nulo", totals and line
    // amounts 0, TrasOrden given back; the refusal when it is void already or, given the mark it
    // had when found, changed since.
    std::optional<RechazoDeEstado> anular(int idOrden, const std::optional<QString> &marca = std::nullopt);

    // Header columns a save writes and the buffer field each takes (the purchasing documents share
    // the buffer names of the supplier's contact data).
    using Par = std::pair<const char *, const char *>;
    static const std::vector<Par> &columnasComunes();
    // "INSERT INTO tabla (columnas) VALUES (:columnas)".
    static QString insercion(const QString &tabla, const QStringList &columnas);
    // The same for `filas` rows in one statement, each row's parameters named with its number after
    // the column (":IdProducto_1", ":IdProducto_2" ...).
    static QString insercion(const QString &tabla, const QStringList &columnas, int filas);
    // The buffer field's value for a parameter: an empty text is no value, as an unset field.
    static QVariant valorDe(const Fila &f, const char *campo);
    // A rate field as the float it is stored as: never cut to four decimals like an amount.
    static double tasaDe(const Fila &f, const char *campo);

private:
    ClaveDocumento clave(int idOrden) const;
    int diasVencimiento(const QVariant &idTermino);
    // A stored line in base units: ordered and received.
    struct LineaGuardada {
        QString IdAlmacen, IdProducto;
        Cantidad pedido, recibido, Unidad;
        bool enBuffer = false;
    };
    std::map<int, LineaGuardada> lineasGuardadas(int idOrden);

    db::Conexion &cx_;
    Sesion sesion_;
};

} // namespace velmar
