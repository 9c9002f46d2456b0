#pragma once
// What the account inquiries read: the statement of one customer or supplier in each mode, its
// aging per currency, the movements of its invoices, the aging of the whole company, and the
// contact's header. The receivables and the payables differ only by the profile.
#include "Conexion.h"
#include "Dinero.h"

#include <QDate>
#include <QSqlRecord>
#include <array>
#include <optional>
#include <vector>

namespace velmar {

struct PerfilConsulta {
    bool cxc = true;
    int IdVentana = 0;
    QString caption, titulo, componente, grafica, etiquetaContacto;
    // A receivables name in this profile's ledger ("IdCxcTransaccion" -> "IdCxpTransaccion").
    QString nombre(const QString &deCxc) const;
    static const PerfilConsulta &Cxc();
    static const PerfilConsulta &Cxp();
};

enum class ModoEstado { Pendientes, Balances, Todos, Movimientos, MovMO };

// The six aging buckets, as the views name them.
inline constexpr std::array<const char *, 6> columnasDeTramos{"Actual",  "De1a30",   "De31a60",
                                                              "De61a90", "De91a120", "De121aMas"};

struct FilaAntiguedad {
    QString IdMoneda, IdContacto, Nombre;
    Dinero Balance;
    std::array<Dinero, 6> tramos{};
};

struct Movimiento {
    QString Tipo;
    QDate FechaOrden;
    QString Aplicado, Texto;
    QDate Fecha;
    QString Termino, IdMoneda;
    Dinero Monto;
    int Id = 0;
};

// One currency's statement footer: the sums of Monto, TotalDebito, TotalCredito and Balance, and
// how many rows the currency has.
struct TotalesDeEstado {
    QString IdMoneda;
    std::array<Dinero, 4> sumas{};
    int filas = 0;
};

class ConsultaDeCuentas {
public:
    ConsultaDeCuentas(db::Conexion &c, const PerfilConsulta &perfil, int IdCompania);

    // The contact's header (code, name, Comunicacion, DireccionComercial, LimiteCredito and, for a
    // customer, ComentarioCxc) of the code received (leerContacto); nullopt when none or several answer.
    std::optional<QSqlRecord> contacto(const QString &codigo);
    // Statement rows in the order the mode lists them; `monedaCompania` is the currency that mode
    // "Mov.MO" expresses every amount in.
    std::vector<QSqlRecord> estado(ModoEstado modo, const QString &codigo, const QString &monedaCompania);
    // `cantidad` statement rows from row `desde`, by currency, date and document, as the window
    // shows them; not for "Mov.MO" nor "Movimientos".
    std::vector<QSqlRecord> paginaDeEstado(ModoEstado modo, const QString &codigo, int desde, int cantidad);
    // The footer of each currency of the statement, with its row count.
    std::vector<TotalesDeEstado> totalesDeEstado(ModoEstado modo, const QString &codigo);
    // The contact's aging: one row per currency for a customer, one row for a supplier.
    std::vector<FilaAntiguedad> resumen(const QString &codigo);
    // One row per contact of the company.
    std::vector<FilaAntiguedad> antiguedadDeCompania();
    // The company's aging per currency (one row for the payables).
    std::vector<FilaAntiguedad> antiguedadPorMoneda();
    // The invoices (goods receipts) and the applications that settled them, grouped by the
    // settled document, newest group first; every amount in `monedaCompania`.
    std::vector<Movimiento> movimientos(const QString &codigo, bool descuentoPorPct, const QString &monedaCompania);

    // Whether the limit label warns: a limit above zero that the balance passes.
    static bool limiteExcedido(Dinero limite, Dinero balance) { return limite > Dinero() && limite < balance; }

private:
    // "FROM ... WHERE ..." of the mode's statement rows; empty for "Movimientos".
    static QString fuenteDeEstado(ModoEstado modo);
    // The aging by `agrupar` ("IdCliente", "IdMoneda" or nothing, for one row), in receivables names.
    std::vector<FilaAntiguedad> antiguedad(const QString &agrupar);
    db::Conexion &cx_;
    const PerfilConsulta &perfil_;
    int IdCompania_;
};

} // namespace velmar
