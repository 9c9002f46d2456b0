#pragma once
// The settling-document engine: a document that applies amounts to open ledger rows (customer
// receipts, supplier payments, customer credit and debit notes, returned cheques, supplier credit
// notes). It holds the document being edited in memory, a header and one line per open row,
// lists the counterpart's open rows, keeps every line and total consistent as amounts, discounts,
// currency and rate change, and writes the document through the ledger in the caller's
// transaction. No widgets: a window moves values between its controls and this class.
#include "ConversionDeAplicacion.h"
#include "LibroCuentas.h"
#include "ServicioDinero.h"

#include <QDateTime>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

namespace velmar {

// What tells one settling document from another.
struct PerfilDeAplicacion {
    int IdDocumento = 6;  // the kind written
    bool cxc = true;      // receivables (IdCliente) or payables (IdSuplidor)
    const char *abiertos; // condition on IdDocumento of the open rows it lists: "IN (4, 26, 27, 7)"
    enum class Sucursales {
        Compartidas, // the session's branch, and others when both it and they share the ledger
        Todas,       // every branch of the company
    } sucursales = Sucursales::Compartidas;
    bool conDescuento = true;     // lines may carry a discount
    bool replicar = true;         // header and settled rows are marked Replicar/Publicar
    bool limitarAlBalance = true; // a typed Aplicado may not exceed the line's balance
    bool debito = false;          // its applications raise the settled row's balance (TotalDebito)
    // The open balance the list reads, when it is not the ledger's rule (SQL over the row T).
    const char *balance = nullptr;
    // The cash-box reference's text before the number ("Recibo no."); with it a new document also
    // takes the cash box's sequence.
    const char *refDeCaja = nullptr;
    // The fiscal receipt type a new document starts with ("04"); with it a new document takes its
    // NCF of the header's TipoCF when it is saved.
    const char *tipoCF = nullptr;
    // A typed Aplicado is taken as it is and checked against the row's balance when saving.
    bool topeAlGrabar = false;
    // A posted document may still be modified.
    bool modificaPosteado = false;
    // A credit created by a sales return (IdDocumentoLink 19 or 20) is voided with its return only.
    bool anulaCreditoDeDevolucion = true;
    // Its lines are the invoices the user names one by one (agregarPorNumero), not the
    // counterpart's open rows; a loaded document shows only what it applied.
    bool porNumero = false;
    // A modify takes back and deletes every stored application and writes the lines anew.
    bool recrearAlModificar = false;
    // The header carries the fiscal receipt type and number and the purchase type.
    bool conDatosFiscales = false;
    // A modification stores the currency again; without it the document keeps the one it was
    // saved with, and its amounts are written in that currency.
    bool monedaAlModificar = true;
    // A new document carries the session's cash box.
    bool conCaja = true;
    // A modification rewrites only currency, rate, amount, reference (and the purchase type); the
    // date, comment, form of payment and bank keep what was saved.
    bool modificaSoloMontos = false;
};

// The customer receipt: 66 with the branch's IndependizarDocumentoPagoDinamico, else 6.
PerfilDeAplicacion perfilReciboDeIngreso(bool independizarPagoDinamico);
PerfilDeAplicacion perfilPagoASuplidor();         // 10
PerfilDeAplicacion perfilNotaDeCredito();         // 8
PerfilDeAplicacion perfilNotaDeDebito();          // 7
PerfilDeAplicacion perfilChequeDevuelto();        // 21
PerfilDeAplicacion perfilNotaDeCreditoSuplidor(); // 14

// One line: an open row of the counterpart and what this document applies to it.
struct LineaDeAplicacion {
    int IdSucursal = 0; // the open row's branch and ledger id
    int Id = 0;
    QString DocumentoNC;
    int Numero = 0;
    QString Referencia;
    QDateTime Fecha, FechaVencimiento;
    QString IdMoneda; // the open row's currency
    // In the open row's currency ("Balance MO").
    Dinero Balance, BalanceSI;
    // In the document's currency.
    Dinero BalanceConv, BalanceConvSI;
    Dinero Aplicado, PctDescuento, Descuento, Saldo, Pendiente;
    // A loaded document: its stored application row (0: none), what it applied then in the row's
    // currency, and what it applied in the document's currency.
    int IdDetalle = 0;
    Dinero AplicadoAnt, DescuentoAnt;
    Dinero AplicadoGuardado;
    // Also as stored: the discount, the converted balances and the row's rate; no rate when the row
    // is in another currency by now. Left as it was, the line puts back on its row what it put there.
    Dinero DescuentoGuardado, BalanceConvGuardado, BalanceConvSIGuardado;
    std::optional<double> TasaGuardada;
    // The most this line may apply in the document's currency: BalanceConv, and for a loaded
    // document the row's current balance plus what this document applied before.
    Dinero Limite;
};

// The document's header as edited.
struct CabeceraDeAplicacion {
    int Id = 0; // ledger id of a loaded document; 0 for a new one
    int Numero = 0;
    QString strNumero;
    QDateTime Fecha;
    QString IdContacto, ContactoNombre;
    QString IdMoneda;       // the document's currency
    QString IdMonedaActual; // the currency the amounts are expressed in right now
    double Tasa = 1, TasaL = 1;
    Dinero MontoAPagar;
    Dinero BalanceCliente; // sum of the lines' BalanceConv
    Dinero SumAplicado, SumPorAplicar, TotalDescuento, TotalSaldo;
    QString Referencia, FormaDePago, Banco, Comentario, IdCaja;
    // Receivables only: the cash box's sequence and reference, the shift.
    std::optional<int> SecDeCaja;
    QString RefDeCaja;
    int Turno = 0;
    QString Status = QStringLiteral("A");
    bool Posteado = false;
    // Fiscal receipt: the type chosen and the number a new document took at its save, with the
    // warning of numbers left to show once the transaction is over; with conDatosFiscales also the
    // purchase type TipoCG.
    QString TipoCF, NCF, AvisoNCF, TipoCG;
};

// Why a line's edit was refused; the line's Aplicado and Descuento are back at 0.
enum class RechazoDeLinea {
    Ninguno,
    MayorAlBalance, // "El saldo no puede ser mayor al balance."
    Negativo,       // a negative amount or discount
};

// What naming an invoice for a line found (agregarPorNumero).
enum class FacturaNombrada {
    Agregada,  // a new line at the end, nothing applied yet
    Nula,      // "No es posible importar este documento, debido que el estado del mismo \r\nes nulo!."
    Repetida,  // "Esta factura ya fue agregada."
    NoExiste,  // "Esta factura no existe para este cliente."
    SinCuenta, // the invoice has not exactly one receivable row: nothing is added, nothing said
};

// The settled row after this document's line, in that row's currency.
struct VistaDeBalance {
    Dinero antes;   // the row's balance as listed
    Dinero efecto;  // what the line takes off it (adds, for a debit)
    Dinero despues; // the balance it would be left with
};

class DocumentoDeAplicacion {
public:
    static const QString MensajeMayorAlBalance; // "El saldo no puede ser mayor al balance."
    // The void of a credit that belongs to a sales return.
    static const QString MensajeCreditoDeDevolucion;
    // A change of the amount of a credit that belongs to a sales return.
    static const QString MensajeMontoDeDevolucion;
    // A modify or void of a document another workstation changed since it was read.
    static const QString MensajeModificadoPorOtro;

    // The rows of the first chunk of a list opened with abrirAbiertos (what a grid shows first),
    // and of each chunk after it.
    static constexpr int PrimerTrozo = 50;
    static constexpr int Trozo = 1000;

    DocumentoDeAplicacion(db::Conexion &c, const Sesion &s, PerfilDeAplicacion perfil);

    const PerfilDeAplicacion &perfil() const { return perfil_; }
    // The header, the lines and the other branches' flag as of the whole list: a list still being
    // read is read to its end first.
    const CabeceraDeAplicacion &cabecera() const {
        completarLectura();
        return cab_;
    }
    // Free fields (reference, comment, payment form, date...) are written here; amounts go
    // through the functions below so the totals follow.
    CabeceraDeAplicacion &cabecera() {
        completarLectura();
        return cab_;
    }
    const std::vector<LineaDeAplicacion> &lineas() const {
        completarLectura();
        return lineas_;
    }
    bool esNuevo() const { return cab_.Id == 0; }
    // Open rows of branches whose ledger is not shared were skipped (the blinking "+").
    bool hayOtrasSucursales() const {
        completarLectura();
        return otrasSucursales_;
    }

    // The same while a list is still being read: the lines read so far, in the list's order; the
    // header's BalanceCliente counts only them.
    const std::vector<LineaDeAplicacion> &lineasLeidas() const { return lineas_; }
    const CabeceraDeAplicacion &cabeceraLeida() const { return cab_; }
    bool otrasSucursalesLeidas() const { return otrasSucursales_; }
    // Rows of the list not read yet.
    bool lecturaPendiente() const { return lectura_.has_value(); }
    // Changes with every list opened and every new document: a chunk asked for under an older
    // number belongs to a list that is gone.
    int serieDeLectura() const { return serie_; }

    // A new document: no lines, the branch currency (or `idMoneda` when given) at its current
    // rate, the number previewed without taking it, the session's cash box, the date given.
    void nuevo(const QDateTime &fecha, const QString &idMoneda = QString());

    // Lists the counterpart's open rows, due date first, converted into the document's currency;
    // on a loaded document its stored applications are merged in. Returns the number of lines.
    int listarAbiertos(const QString &idContacto);
    // The same list, only its first `lineas` lines read now: the rest follows a chunk at a time
    // through leerTrozo, or at once when anything needs every line. A loaded document is read whole,
    // its stored applications merged, before this returns. Returns the number of lines read.
    int abrirAbiertos(const QString &idContacto, int lineas = PrimerTrozo);
    // The next chunk of a list still being read; true while rows remain.
    bool leerTrozo(int lineas = Trozo);
    // Reads what is left of the list.
    void completarLectura() const;

    // With porNumero: the counterpart's invoice (document 4) of the session's branch numbered
    // `numero` becomes line `linea` (the line being named), its whole amount (paid or not) as its
    // balance. A refused number leaves the line empty.
    FacturaNombrada nombrarFactura(size_t linea, const QString &numero);
    // A line that names no invoice yet, at the end; it applies nothing until it does. Its index.
    size_t agregarLineaVacia();
    // nombrarFactura on a new line at the end, taken out again when refused.
    FacturaNombrada agregarPorNumero(const QString &numero);
    // The refusal's text for the user; empty for Agregada and SinCuenta.
    static QString mensaje(FacturaNombrada r);
    // Takes a line out of the document; the totals follow.
    void quitarLinea(size_t linea);

    // The amount received or credited; the totals follow.
    void fijarMontoAPagar(Dinero monto);
    // A line's edit, checked at once: a negative amount is refused, as is one above the line's
    // balance or limit; a refused line goes back to 0. The discount is 0 while nothing is applied
    // and never above Aplicado.
    RechazoDeLinea fijarAplicado(size_t linea, Dinero aplicado);
    RechazoDeLinea fijarDescuento(size_t linea, Dinero descuento);
    RechazoDeLinea fijarPctDescuento(size_t linea, Dinero pct);
    // The "Descuento" dialog's value v: with DescuentoPorPct an amount (pctDescuento := v x 100 /
    // Aplicado), else a percentage (Descuento := v / 100 x Aplicado), each to two decimals. False
    // when the line applies nothing ("Especifique lo aplicado.").
    bool descuentoDeDialogo(size_t linea, Dinero valor);
    // "Saldar": the line takes what is left to apply, at most its balance; a whole balance in another
    // currency as it is shown, as typed.
    void saldar(size_t linea);
    // "A&plicar": the amount is spread over the lines in order, oldest due first, each line as
    // "Saldar" would settle it; every line is overwritten, so those after the money runs out get 0.
    void aplicarTodo();
    // The lines in the order of one of their fields (the grid's column names: "Numero",
    // "FechaVencimiento", "BalanceConv", "pctDescuento"...), ties kept as they stood; "Saldar" and
    // "A&plicar" then go in that order. False, and nothing moved, for a field lines are not sorted by.
    bool ordenarPor(const QString &campo, bool descendente);
    // Sums, discounts, Saldo and Pendiente of every line; SumPorAplicar = MontoAPagar - SumAplicado.
    void calcularTotales();

    // A currency change: every amount is converted from IdMonedaActual into `idMoneda` through the
    // company currency at the current rates; Balance stays; Tasa becomes the new currency's rate.
    void cambiarMoneda(const QString &idMoneda);
    // A typed rate: the amounts and the lines in another currency than the document's are
    // converted by amount / rate(IdMonedaActual) x tasa; the lines in its own currency stay.
    void convertirPorTasa(double tasa);

    // The first line applying less than nothing or more than the row allows (its BalanceConv, and
    // for a loaded document what the row owes now plus what this document applied before); none
    // when every line fits. A save refuses such a line before it writes anything.
    std::optional<size_t> lineaFueraDeBalance() const;
    // A loaded line the clerk left as it was, in a document whose currency and rate are as loaded.
    bool sinCambios(const LineaDeAplicacion &l) const;
    // Whether `aplicado` on a line in another currency is its whole balance as shown (to the
    // branch's decimals, not its four): applied as typed, it settles the row in full.
    bool saldaComoSeMuestra(const LineaDeAplicacion &l, Dinero aplicado) const;
    // A credit created by a sales return, which only the return voids.
    bool esCreditoDeDevolucion(int id);

    // What the line would do to its settled row.
    VistaDeBalance vistaDeBalance(size_t linea) const;
    // The customer's prompt-payment percentage for the line (the bracket holding the days from its
    // date to the server date); none when no bracket holds.
    std::optional<Dinero> prontoPago(size_t linea);

    // Loads a saved document of the session's branch by its ledger id: header, open rows and its
    // stored applications. False when it is not there or not of this kind.
    bool cargar(int id);

    // Writes a new document in the caller's transaction: the number taken, the header, one
    // application per line with Aplicado above 0, each settled row moved by the ledger's rule.
    // Returns the ledger id. Throws BalanceInsuficiente when a row would go below zero.
    int grabar();
    // Writes a loaded document again: each stored application is taken back with the rates it was
    // made with, the header rewritten, and every line applied anew.
    void grabarModificacion();
    // grabar or grabarModificacion in one transaction of its own: all of it or nothing. Returns the
    // ledger id.
    int grabarTodo();
    // Voids a document of the session's branch (see LibroCuentas::anular). With `marca` (marca()
    // when the document was found) the void is refused with MensajeModificadoPorOtro when another
    // workstation changed the document since.
    bool anular(int id, const std::optional<QString> &marca = std::nullopt);
    // anular in one transaction of its own.
    bool anularTodo(int id, const std::optional<QString> &marca = std::nullopt);

    // When the document was last changed (ModificadoEn, with its amount, as text): what a modify
    // or void compares inside its transaction.
    QString marca(int id);

    // The decimals the amounts are shown with.
    int decimalesMostrados() const;

private:
    LibroCuentas libro() const;
    double tasa(const QString &idMoneda);
    double tasaCompania();
    // The rates a line's application moves money with now.
    TasasDeAplicacion tasasDe(const LineaDeAplicacion &l);
    // The application a changed or new line writes.
    Aplicacion aplicacionNueva(const LineaDeAplicacion &l);
    Dinero convertir(Dinero monto, const QString &origen, const QString &destino);
    Dinero base(const LineaDeAplicacion &l) const;
    // What "Saldar" and "A&plicar" put on a line with `porAplicar` left: at most its balance, and a
    // whole balance in another currency as it is shown (saldaComoSeMuestra) when that fits.
    Dinero saldoDeLinea(const LineaDeAplicacion &l, Dinero porAplicar) const;
    void anularLinea(LineaDeAplicacion &l);
    void sumarLineas();
    // Drops a list still being read.
    void soltarLectura();
    void fusionarGuardadas();
    // With topeAlGrabar: BalanceInsuficiente for a line out of its balance.
    void rechazarFueraDeBalance() const;
    void escribirTipoCG(int id);
    // Inside the writer's transaction, before anything else: locks the header while it is still
    // as read (`marca`) and open (and, for a modify, not posted); else throws the refusal.
    void tomarSinCambios(int id, const QString &marca, bool modificar);
    QString sql(QString texto) const;

    db::Conexion &cx_;
    // The session lives on the heap and the money service reaches the connection directly, so a
    // moved document's service never points into the object it was moved from.
    std::shared_ptr<const Sesion> sesionPropia_;
    const Sesion &sesion_;
    PerfilDeAplicacion perfil_;
    ServicioDinero dinero_;
    CabeceraDeAplicacion cab_;
    std::vector<LineaDeAplicacion> lineas_;
    bool otrasSucursales_ = false;
    // A list being read a chunk at a time, in its order (due date, branch, id), each chunk from
    // where the last row read stands; rows without a due date are their own stretch, where each
    // backend sorts them.
    struct Lectura {
        QString texto;            // the SELECT with its WHERE, every stretch's condition to be added
        std::vector<bool> tramos; // in order: true for the rows without a due date
        size_t tramo = 0;
        bool empezado = false; // a row of this stretch was read: the next starts after it
        QString vence;         // the last row's due date, as text, its branch and id
        int sucursal = 0, id = 0;
    };
    std::optional<Lectura> lectura_;
    int serie_ = 0;
    double tasaDeMontos_ = 1; // the rate the amounts are expressed at
    // A loaded document: its change mark and its currency as read.
    QString marcaCargada_, monedaCargada_;
    double tasaCargada_ = 0;
};

} // namespace velmar
