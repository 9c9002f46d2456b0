// One random sequence per seed drives the save, modify and void engines off the default path:
// sales and point-of-sale sales, sales returns, customer receipts and credit notes, a collection
// route's receipt, goods receipts, purchase returns, entry and exit adjustments, warehouse issues of
// an invoice, and the posting of one type for one day. Each seed sets the branch's value decimals
// (0 to 4), the customer's currency (pesos, or dollars at an uneven rate) and the company's reserve
// switch; a serial product and one sold by the box sit beside a plain one. A refusal is a valid
// outcome that writes nothing; after every step the invariant checker finds nothing. A failure
// names its seed and the steps before it, one line each.
#include "AnulacionYModificacion.h"
#include "BaseDePrueba.h"
#include "CalculadoraDeLineas.h"
#include "ComprobarInvariantes.h"
#include "DevolucionDePrueba.h"
#include "DocumentoDeAplicacion.h"
#include "FacturaDePrueba.h"
#include "FilasDeTrabajo.h"
#include "GrabacionDeAjuste.h"
#include "GrabacionDeDevolucion.h"
#include "GrabacionDeDevolucionDeCompra.h"
#include "GrabacionDeFactura.h"
#include "GrabacionDeRecibo.h"
#include "LibroCuentas.h"
#include "LineaDePrueba.h"
#include "MensajesDeEstaciones.h"
#include "MensajesDePrueba.h"
#include "ProductosDeCompra.h"
#include "RutaDeCobro.h"
#include "ServicioDinero.h"
#include "TotalesDeDocumento.h"
#include "sp_Contabilizar.h"

#include <QDate>
#include <QSqlQuery>
#include <gtest/gtest.h>
#include <map>
#include <random>
#include <set>
#include <sstream>
#include <tuple>

using namespace velmar;

namespace {

// Each seed is a case of its own on each backend; VELMAR_SEMILLA replays one in every case.
constexpr unsigned semillasAlAzar[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
// With i / 8 choosing the day in correr, 80 steps cover ten days, from 1 to 10 December 2026.
// Raising this number lengthens the calendar too, and lets the shared counter trabajos_ climb
// towards the next range of work ids.
constexpr int pasosPorSemilla = 80;

// The day of the first step; the day moves on every few steps, so a posted day leaves later
// documents open.
const QDate primerDia(2026, 12, 1);

// Nothing is drawn here: the text is parsed and the result dereferenced without a test, so callers
// pass literals that are well-formed amounts, such as "0.0173".
Dinero alAzarDinero(const char *t) { return *Dinero::desdeTexto(QString::fromLatin1(t)); }

// The key of a saved document: type first, then id, because an id alone does not tell an invoice
// from a return. The ordering exists for std::set in posteados_. For receipts and notes the id is
// that of the receivable ledger row, for the other types IdTransaccion.
struct Guardado {
    int doc, id;
    bool operator<(const Guardado &o) const { return std::tie(doc, id) < std::tie(o.doc, o.id); }
};

// The fixture of both kinds of test here. GoogleTest builds a new object for each case, so the
// settings, the posted set and the counters start afresh with each seed and nothing carries over
// between cases.
class PasosAlAzar : public pruebas::PruebaConBase {
protected:
    pruebas::Contenido contenido() const override { return pruebas::Contenido::Completa; }

    // A seed's settings, then the rows every step needs.
    void preparar(std::mt19937 &azar) {
        // Both bounds are included. Settings and steps draw from the same generator, so adding,
        // removing or reordering a draw changes everything that follows it for a seed. The
        // distribution's algorithm is left to the standard library, so one seed can give another
        // sequence under a different library.
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        decimales_ = entre(0, 4);
        moneda_ = entre(0, 1) ? QStringLiteral("US") : QStringLiteral("RD");
        reserva_ = entre(0, 1) == 1;
        sesion_ = pruebas::facturas::sesion();
        // The same three choices go to two places: the session handed to the engines, and the
        // branch and company rows written below. They have to agree, or code that reads the one
        // would work by other rules than code that reads the other.
        sesion_.DecimalesEnValores = decimales_;
        sesion_.ConReservaEnInventario = reserva_;
        sesion_.IdAlmacen = QStringLiteral("A1");
        db::Conexion &c = cx();
        c.ejecutar(QStringLiteral("UPDATE Sucursales SET DecimalesEnValores = :d WHERE IdCompania = 1"),
                   {{"d", decimales_}});
        c.ejecutar(QStringLiteral("UPDATE Companias SET ConReservaEnInventario = :r WHERE IdCompania = 1"),
                   {{"r", reserva_ ? 1 : 0}});
        // The dollar at a rate no amount divides evenly.
        c.ejecutar(QStringLiteral("INSERT INTO Monedas (IdCompania, IdMoneda, MonedaNombre, TasaActual) VALUES (1, "
                                  "'US', 'Dólar', 0.0173)"));
        // P2 keeps serial numbers.
        pruebas::agregarProductosDeCompra(c, {{"P1", "Nevera", "Unidad", 1, "10", "10", "10", true},
                                              {"P2", "Teléfono", "Unidad", 1, "10", "10", "10", true},
                                              {"P3", "Tornillo", "Caja", 12, "9", "3", "3", true}});
        pruebas::prepararDevoluciones(c); // the cash term T0 and the stock row of P1 in A1
        // Order matters in this list. The stock UPDATE reaches rows that already exist, so it
        // follows prepararDevoluciones, and P2 and P3 get their rows after it. ConSerial is set
        // last, once P2 exists. Stock of 100000 outlasts any sequence: two exit lines of 4 boxes
        // of 12 in each of 80 steps take 7,680. The text is read as UTF-8 because of the accented
        // names.
        for (const char *sql :
             {"INSERT INTO Clientes (IdCompania, IdCliente, ClienteNombre, LimiteCredito, TipoCF) VALUES (1, 'C1', "
              "'Colmado Ñandú', 0, '01')",
              "INSERT INTO Vendedores (IdCompania, IdVendedor, VendedorNombre) VALUES (1, 'V1', 'Vendedor uno')",
              "INSERT INTO Terminos (IdCompania, IdTermino, TerminoNombre, DiasVencimiento, Cuotas) VALUES (1, 'T30', "
              "'Crédito', 30, 0)",
              "UPDATE Documentos SET Numero = 100, Inc = 1, NoEmiteNCF = 0 WHERE IdDocumento IN (4, 27)",
              "UPDATE Documentos SET Numero = 0, Inc = 1 WHERE IdDocumento IN (6, 7, 25)",
              "INSERT INTO Cobradores (IdCompania, IdCobrador, CobradorNombre) VALUES (1, 'K1', 'Cobrador Uno')",
              "UPDATE Documentos SET Numero = 40, Inc = 1 WHERE IdDocumento IN (9, 14, 17, 18, 22, 32)",
              "INSERT INTO Suplidores (IdCompania, IdSuplidor, SuplidorNombre, IdSuplidorTipo, TipoCF, prNCF, TipoCG) "
              "VALUES (1, 'S1', 'Ferreteria Local', 'LOCAL', '01', 'A0100100101', '02')",
              "INSERT INTO ncf_Secuencias (IdCompania, Serie, DN, PECF, AICF, TipoCF, Desde, Hasta, Numero, Minimo, "
              "ProximoDesde, ProximoHasta) VALUES (1, 'A', '01', '001', '001', '01', 1, 90000000, 0, 0, 0, 0)",
              "UPDATE InventarioExistencias SET Existencia = 100000 WHERE IdAlmacen = 'A1'",
              "INSERT INTO InventarioExistencias (IdCompania, IdAlmacen, IdProducto, Existencia, Reserva, TrasOrden) "
              "VALUES (1, 'A1', 'P3', 100000, 0, 0), (1, 'A1', 'P2', 100000, 0, 0)",
              "UPDATE Productos SET ConSerial = 1 WHERE IdCompania = 1 AND IdProducto = 'P2'"})
            c.ejecutar(QString::fromUtf8(sql));
        // The line calculation is built once from the branch's decimals, so this has to come after
        // decimales_ is drawn. The sales engine and sumar then share it and round by the same
        // setting.
        ContextoDePrecio contexto;
        contexto.DecimalesEnValores = decimales_;
        calculo_ = CalculadoraDeLineas::calculo(contexto);
    }

    // A moment of the current step's day. The hour differs by kind of document (9 for sales, 10
    // for receipts, 11 for returns, 12 for routes, 13 for purchase returns), which is why the
    // posting step compares dates by range and not by equality.
    QDateTime momento(int hora) const { return QDateTime(dia_, QTime(hora, 0)); }
    // Has to stay equal to the TasaActual inserted for 'US' in preparar; pesos are the base at 1.
    Dinero tasa() const { return moneda_ == u"US" ? alAzarDinero("0.0173") : Dinero(1); }

    // The header of a work sale or return in the customer's currency.
    void enMoneda(int trabajo) {
        // Tasa keeps the exact decimal while TasaL is derived from it as a double against the
        // session's own currency. Both are set together so that the header never holds the rate of
        // one currency and the factor of another.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdMoneda = :m, Tasa = :t, TasaL = :l WHERE "
                                     "IdTransaccion = :w"),
                      {{"m", moneda_},
                       {"t", tasa()},
                       {"l", ServicioDinero::factorDeTasa(tasa().aDouble(), sesion_.IdCMoneda)},
                       {"w", trabajo}});
    }
    // The value is drawn first, then the kind of line, then the quantity. The pointer kept in the
    // line is to a string literal, so it outlives this call. Values such as 12.35 or 0.55 do not
    // fit a branch with 0 or 1 decimals, which makes rounding take part.
    pruebas::facturas::Linea lineaAlAzar(std::mt19937 &azar) {
        static const char *const valores[] = {"12.35", "7.10", "99.99", "150", "0.55"};
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        const char *valor = valores[entre(0, 4)];
        switch (entre(0, 2)) {
        case 0:
            return {QStringLiteral("P1"), entre(1, 3), 1, valor};
        // Quantity counts boxes and the third member is the units in each, so 2 here means 24
        // pieces of P3. The default case sells the same product loose, with a unit of 1.
        case 1:
            return {QStringLiteral("P3"), entre(1, 2), 12, valor}; // by the box
        default:
            return {QStringLiteral("P3"), entre(1, 5), 1, valor};
        }
    }
    // The form used in the step log: two boxes of P3 at 7.10 read "P3 2x12 a 7.10", and several
    // lines are joined by commas.
    static QString texto(const std::vector<pruebas::facturas::Linea> &lineas) {
        QStringList r;
        for (const auto &l : lineas)
            r << QStringLiteral("%1 %2x%3 a %4")
                     .arg(l.producto)
                     .arg(l.cantidad)
                     .arg(l.unidad)
                     .arg(QString::fromLatin1(l.valor));
        return r.join(QStringLiteral(", "));
    }
    // The work lines sold by the box take the box as their unit.
    void porCaja(int trabajo) {
        // The helper that writes work lines is given the size of the unit but not its name, so the
        // name is corrected afterwards. Selecting by Unidad = 12 is enough, since P3 by the box is
        // the one line sold here with that size. It runs after the lines are in.
        cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET IdProductoUnidad = 'Caja' WHERE "
                                     "IdTransaccion = :w AND Unidad = 12"),
                      {{"w", trabajo}});
    }
    // An empty `guardado` asks for a new sale, and the id of a saved one asks for its
    // modification. The currency text follows moneda_, the same choice that enMoneda writes to the
    // header.
    SolicitudDeGrabacion solicitudDeVenta(int doc, int trabajo, std::optional<int> guardado) const {
        SolicitudDeGrabacion s = pruebas::facturas::solicitud(trabajo, guardado);
        s.IdDocumentoActual = doc;
        s.textoMoneda = moneda_ == u"US" ? QStringLiteral("Dólar") : QStringLiteral("Pesos");
        return s;
    }
    // Recalculates a work document's totals after its quantities were changed by plain SQL. Sales
    // returns need it before they are saved; the sales steps instead hand calculo_ to their own
    // engine, and purchase returns add up their header total in SQL.
    void sumar(int doc, int trabajo, std::optional<int> guardado) {
        TotalesDeDocumento(cx(), sesion_, {&TablasDeTrabajo::transacciones(), doc, trabajo, guardado}, calculo_)
            .calcularTotales();
    }
    // The set is filled by the posting step and nothing is taken out of it, so a document posted
    // once counts as posted for the rest of the sequence, even if it is voided later.
    bool posteado(Guardado g) const { return posteados_.count(g) > 0; }
    // What the saved documents, ledgers, serials and stock hold, in a few sums: a step refused
    // leaves them as they were.
    std::vector<QString> huella() {
        // One text per query, so two prints are equal when every count and sum reads the same.
        // Work tables are left out on purpose, as the steps fill them before the engine decides. A
        // kind of step that writes to some other saved table needs a query here, or a refusal that
        // wrote there would pass unnoticed.
        std::vector<QString> r;
        for (const char *sql :
             {"SELECT COUNT(*), SUM(CASE WHEN Status = 'N' THEN 1 ELSE 0 END), SUM(TotalGeneral) FROM Transacciones",
              "SELECT COUNT(*), SUM(Cantidad), SUM(Total) FROM TransaccionesDetalle",
              "SELECT COUNT(*), SUM(Monto), SUM(TotalPagado), SUM(TotalCredito) FROM CxcTransacciones",
              "SELECT COUNT(*), SUM(Aplicado) FROM CxcTransaccionesDetalle",
              "SELECT COUNT(*), SUM(Monto), SUM(TotalPagado), SUM(TotalCredito) FROM CxpTransacciones",
              "SELECT COUNT(*) FROM MovimientosSeriales",
              "SELECT SUM(Existencia), SUM(Reserva), SUM(TrasOrden) FROM InventarioExistencias"}) {
            // Values go through Dinero before they become text, so the column type a backend gives
            // to a count or sum does not shape the print. A query without a row gives an empty
            // text.
            const auto f = cx().primeraFila(QString::fromLatin1(sql));
            QStringList v;
            for (int i = 0; f && i < f->count(); ++i)
                v << Dinero::desdeVariant(f->value(i)).aTexto();
            r.push_back(v.join(u' '));
        }
        return r;
    }
    // What the receivable row `id` still owes, to four decimals.
    Dinero debe(int id) {
        // Charges and debits add, credits and payments subtract, and a total still NULL counts as
        // 0. With Monto 100, debits 5, credits 20 and payments 30, the row owes 55. The route step
        // selects its open rows by the same sum.
        return Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT Monto + COALESCE(TotalDebito, 0) - "
                                                              "COALESCE(TotalCredito, 0) - COALESCE(TotalPagado, 0) "
                                                              "FROM CxcTransacciones WHERE IdCxcTransaccion = :i"),
                                               {{"i", id}}));
    }

    // Each serial of P2 by the checker's count: 1 in stock, 0 out.
    std::map<QString, int> seriales() {
        // Asked of the database each time instead of being tracked here, so that a refused or
        // voided step cannot leave a stale count. The key's second part is the product and its
        // third the serial. A serial that is not in the map has no count yet; capturar treats that
        // as 0.
        std::map<QString, int> r;
        for (const auto &[serial, cuenta] : pruebas::ComprobarInvariantes::cuentaDeSeriales(cx()))
            if (std::get<1>(serial) == u"P2") r[std::get<2>(serial)] = cuenta;
        return r;
    }
    // The serials of P2 a saved document holds.
    std::vector<QString> serialesDe(Guardado g) {
        // Ordering by serial decides which ones capturar takes first when a return brings back
        // fewer units than the document held.
        std::vector<QString> r;
        cx().recorrer(QStringLiteral("SELECT Serial FROM MovimientosSeriales WHERE IdCompania = 1 AND IdDocumento = :d "
                                     "AND IdTransaccion = :t AND IdProducto = 'P2' ORDER BY Serial"),
                      {{"d", g.doc}, {"t", g.id}}, [&r](const QSqlQuery &q) { r.push_back(q.value(0).toString()); });
        return r;
    }
    // Up to `cuantos` of `candidatos` that count `cuenta` now, captured for the work document.
    QStringList capturar(int doc, int trabajo, const std::vector<QString> &candidatos, int cuenta, int cuantos) {
        // Counts are read once, before the loop. Callers pass 1 for goods leaving (a sale or a
        // purchase return needs serials in stock) and 0 for goods coming back from a customer. The
        // result may hold fewer than `cuantos`, or none, when the candidates do not have that
        // count.
        const std::map<QString, int> ahora = seriales();
        QStringList r;
        for (const QString &n : candidatos) {
            if (r.size() >= cuantos) break;
            const auto e = ahora.find(n);
            // An unknown serial counts as out. With `cuenta` 0 it would be taken, with `cuenta` 1
            // it is skipped.
            if ((e == ahora.end() ? 0 : e->second) != cuenta) continue;
            cx().ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, IdTransaccion, "
                                         "IdDocumento, IdProducto, Serial) VALUES (1, 1, :w, :d, 'P2', :n)"),
                          {{"w", trabajo}, {"d", doc}, {"n", n}});
            r << n;
        }
        return r;
    }
    // Keeps a part of each line a return imported (a line may go, a lone line keeps one unit at
    // least); "kept of imported" for each.
    QStringList parteDeCadaLinea(int trabajo, std::mt19937 &azar) {
        const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
        // The lines are read into memory first and changed afterwards, so no row is updated or
        // deleted while the query over the same table is still being read.
        std::vector<std::pair<int, int>> lineas; // line, quantity
        cx().recorrer(QStringLiteral("SELECT IdTransaccionDetalle, Cantidad FROM TransaccionesDetalleTemp WHERE "
                                     "IdTransaccion = :w ORDER BY IdTransaccionDetalle"),
                      {{"w", trabajo}}, [&](const QSqlQuery &q) {
                          lineas.push_back({q.value(0).toInt(), int(Dinero::desdeVariant(q.value(1)).aDouble())});
                      });
        QStringList r;
        for (const auto &[linea, cantidad] : lineas) {
            // std::max keeps the range valid when a lone line was imported with quantity 0,
            // because a distribution from 1 to 0 is undefined. With two or more lines each one may
            // draw 0, so a document can also reach the engine with no lines at all.
            const int q = lineas.size() == 1 ? entre(1, std::max(1, cantidad)) : entre(0, cantidad);
            const db::Parametros p{{"w", trabajo}, {"l", linea}, {"q", q}};
            // A line that keeps nothing is deleted rather than left at 0. Otherwise the total is
            // worked out from the new quantity in the same statement: 2 kept of 3 at 7.10 gives
            // 14.20, logged as "2 de 3".
            if (q == 0)
                cx().ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp WHERE IdTransaccion = :w AND "
                                             "IdTransaccionDetalle = :l"),
                              p);
            else
                cx().ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = :q, Total = :q * Valor "
                                             "WHERE IdTransaccion = :w AND IdTransaccionDetalle = :l"),
                              p);
            r << QStringLiteral("%1 de %2").arg(q).arg(cantidad);
        }
        return r;
    }
    // A P2 line of `cantidad` still in the work document.
    int cantidadDeSerial(int trabajo) {
        // Called after parteDeCadaLinea, so it reflects what the return still keeps: 0 when the P2
        // line was dropped. The callers use it both to decide whether serials are needed and as
        // the most that capturar may take.
        return int(Dinero::desdeVariant(cx().valor(QStringLiteral("SELECT COALESCE(SUM(Cantidad), 0) FROM "
                                                                  "TransaccionesDetalleTemp WHERE IdTransaccion = :w "
                                                                  "AND IdProducto = 'P2'"),
                                                   {{"w", trabajo}}))
                       .aDouble());
    }

    void correr(unsigned deLaTabla);

    // The values given here hold until preparar draws the seed's own; the test of the checker's
    // rule does not call preparar and uses none of them.
    int decimales_ = 2;
    QString moneda_;
    bool reserva_ = false;
    Sesion sesion_;
    CalculoDeLinea calculo_;
    QDate dia_ = primerDia;
    std::set<Guardado> posteados_;
    // Shared by three kinds of step, each of which raises it at most once per step: adjustments
    // save under 700 plus it, warehouse issues under 800 and goods receipts under 900. With 80
    // steps it cannot pass 80, so the three ranges stay apart.
    int trabajos_ = 0;
    // Numbers the serials S-1, S-2 and so on. It does not go back when a goods receipt is refused,
    // so a later receipt brings in fresh serials instead of repeating some.
    int serialesNuevos_ = 0;
};

// Each step notes the state, draws a kind, prepares its work rows, runs one engine, writes a log
// line and then meets the common checks at the foot of the loop. The first failure ends the
// sequence, since later steps would run on data already known to be broken.
void PasosAlAzar::correr(unsigned deLaTabla) {
    const unsigned semilla = qEnvironmentVariableIsEmpty("VELMAR_SEMILLA") ? deLaTabla : pruebas::semillaDePrueba();
    std::mt19937 azar(semilla);
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(azar); };
    preparar(azar);
    pruebas::MensajesDePrueba mensajes;
    db::Conexion &c = cx();
    // Built after preparar because the checker takes what it finds at construction as its starting
    // point. The stock written there by hand has no document behind it and is not to be counted
    // against the first step.
    const pruebas::ComprobarInvariantes invariantes(c);
    std::vector<std::string> pasos;
    // The settings head the log, so a failure shows the decimals, currency and reserve switch
    // without the need to replay the draws.
    pasos.push_back(QStringLiteral("ajustes: DecimalesEnValores %1, moneda %2, ConReservaEnInventario %3")
                        .arg(decimales_)
                        .arg(moneda_)
                        .arg(reserva_ ? 1 : 0)
                        .toStdString());
    // Documents stay in these lists after they are voided or posted. Later steps can therefore
    // pick one again and try to modify, return or void it, which is how many of the refusals come
    // about.
    std::vector<Guardado> ventas, devoluciones, ajustes, recibos, devolucionesDeCompra, salidas;
    std::vector<std::pair<Guardado, bool>> aplicaciones; // receipt 6 or note 8, its ledger id; a note?
    // One line a step: a message's own line breaks become spaces.
    const auto anota = [&](QString linea) {
        // The pair of carriage return and line feed is replaced before the lone line feed; in the
        // other order the carriage returns would remain in the text.
        pasos.push_back(linea.replace(QStringLiteral("\r\n"), QStringLiteral(" ")).replace(u'\n', u' ').toStdString());
    };
    // ADD_FAILURE records the failure without leaving the function, so callers write `return
    // falla(...)` to stop the sequence. The lambda returns nothing, which lets that form stand in
    // a void method.
    const auto falla = [&](const std::string &que) {
        std::ostringstream o;
        o << que << "\nVELMAR_SEMILLA=" << semilla << " (" << pruebas::nombreMotor(GetParam()).toStdString()
          << "), pasos:";
        // Steps write their log line before a check can fail on them, so the last line listed is
        // the step that broke the rule.
        for (const std::string &p : pasos)
            o << "\n  " << p;
        ADD_FAILURE() << o.str();
    };
    // An empty list gives no value and uses no draw. The steps on sales dereference the result
    // directly, which holds because they are not reached while `ventas` is empty; the others test
    // it and skip.
    const auto elegir = [&](const std::vector<Guardado> &v) {
        return v.empty() ? std::optional<Guardado>() : std::optional<Guardado>(v[size_t(entre(0, int(v.size()) - 1))]);
    };
    // For the engines that answer with a plain bool and show their reason as a message. The list
    // is emptied at the start of each step, so the text belongs to the current one.
    const auto ultimoMensaje = [&] { return mensajes.mostrados.empty() ? QString() : mensajes.mostrados.back().texto; };

    for (int i = 0; i < pasosPorSemilla; ++i) {
        // Integer division: steps 0 to 7 fall on the first day, 8 to 15 on the second, and step 79
        // on the tenth.
        dia_ = primerDia.addDays(i / 8);
        mensajes.mostrados.clear();
        // A refused step writes nothing.
        bool rechazado = false;
        // Taken before any branch touches the database, to be compared at the end if the step says
        // it was refused. Branches that find nothing to act on leave by `continue`, before that
        // comparison.
        const std::vector<QString> antes = huella();
        // Each kind of step by its number below; the goods receipts and purchase returns, which
        // bring the serials in and take them back, twice.
        static const int mezcla[] = {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  10, 11, 12,
                                     13, 14, 15, 16, 17, 17, 18, 19, 19, 20, 21, 22, 23};
        // The table has 26 entries, so a kind listed once comes up 1 time in 26 and kinds 17 and
        // 19 come up 2 in 26. Numbers 0 to 2 are sales; 13 and 14 have no branch of their own and
        // end in the last one, the posting. The tests with `<=` below rely on smaller numbers
        // having been taken by the branches above.
        const int tirada = mezcla[entre(0, int(std::size(mezcla)) - 1)];
        FilasDeTrabajo filas(c, sesion_);
        // Until a first sale is saved every roll becomes a sale, which is what lets the later
        // branches pick from `ventas` without testing for an empty list.
        if (tirada <= 2 || ventas.empty()) {
            // A sale: an invoice on credit or cash, or a point-of-sale sale in cash.
            const int doc = entre(0, 2) ? 4 : 27;
            // The second draw is made for an invoice alone, so two sales in three are invoices and
            // half of those go on credit. A point-of-sale sale keeps the cash term.
            const char *termino = doc == 4 && entre(0, 1) ? "T30" : "T0";
            std::vector<pruebas::facturas::Linea> lineas;
            // The count is drawn once, when the loop starts, and gives one to three lines.
            for (int n = entre(1, 3); n > 0; --n)
                lineas.push_back(lineaAlAzar(azar));
            const int trabajo = filas.nuevoDocumento(doc, momento(9));
            c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET IdContacto = 'C1', ContactoNombre = 'Colmado "
                                      "Ñandú', IdVendedor = 'V1', IdTermino = :t, TipoCF = '01' WHERE "
                                      "IdTransaccion = :w"),
                       {{"t", QString::fromLatin1(termino)}, {"w", trabajo}});
            enMoneda(trabajo);
            int n = 0;
            for (const auto &l : lineas)
                pruebas::facturas::lineaDeTrabajo(c, doc, trabajo, ++n, l.producto, l.cantidad, l.unidad,
                                                  pruebas::facturas::d(l.valor));
            porCaja(trabajo);
            // Now and then a serial in stock sold with its line.
            std::vector<QString> enExistencia;
            // Stock of P2 was set up without serials, so this list stays empty until a goods
            // receipt has brought some in.
            for (const auto &[n, cuenta] : seriales())
                if (cuenta == 1) enExistencia.push_back(n);
            QStringList vendidos;
            // The draw is skipped when no serial is in stock. Otherwise one sale in three gets a
            // P2 line of quantity 1 together with exactly one captured serial, so that quantity
            // and serials agree.
            if (!enExistencia.empty() && entre(0, 2) == 0) {
                pruebas::facturas::lineaDeTrabajo(c, doc, trabajo, ++n, QStringLiteral("P2"), 1, 1,
                                                  pruebas::facturas::d("250.50"));
                vendidos = capturar(doc, trabajo, {enExistencia[size_t(entre(0, int(enExistencia.size()) - 1))]}, 1, 1);
                lineas.push_back({QStringLiteral("P2"), 1, 1, "250.50"});
            }
            const auto r = GrabacionDeFactura(c, sesion_, calculo_).grabar(solicitudDeVenta(doc, trabajo, {}));
            // The work rows go whatever the engine answered, so a refused document leaves nothing
            // behind in the work tables for a later step.
            filas.borrar(trabajo);
            rechazado = !r.grabado;
            // The texts are passed in one call to arg, which fills its markers in a single pass. A
            // percent sign followed by a digit inside a refusal message is then not taken for a
            // marker.
            anota(QStringLiteral("venta %1 %2 %3 [%4]%5: %6")
                      .arg(doc)
                      .arg(QString::fromLatin1(termino), dia_.toString(Qt::ISODate), texto(lineas),
                           vendidos.isEmpty() ? QString() : QStringLiteral(" seriales ") + vendidos.join(u' '),
                           r.grabado ? QStringLiteral("grabada %1").arg(r.IdTransaccion) : r.rechazo));
            if (r.grabado) ventas.push_back({doc, r.IdTransaccion});
        } else if (tirada == 3) {
            // A sale modified: one line raised, lowered or removed.
            const Guardado v = *elegir(ventas);
            // Copies the saved sale into work rows. The change is made to the copy, and the saved
            // document is altered only if the engine accepts it below.
            const int trabajo = filas.cargarDocumento(v.doc, v.id);
            std::vector<int> lineas;
            c.recorrer(QStringLiteral("SELECT IdTransaccionDetalle FROM TransaccionesDetalleTemp WHERE "
                                      "IdTransaccion = :w ORDER BY IdTransaccionDetalle"),
                       {{"w", trabajo}}, [&](const QSqlQuery &q) { lineas.push_back(q.value(0).toInt()); });
            QString cambio = QStringLiteral("sin líneas");
            if (!lineas.empty()) {
                const int linea = lineas[size_t(entre(0, int(lineas.size()) - 1))];
                // Removal, value 2, is offered only when the sale has more than one line, so this
                // step does not empty a document.
                const int como = lineas.size() > 1 ? entre(0, 2) : entre(0, 1);
                const db::Parametros p{{"w", trabajo}, {"l", linea}};
                if (como == 2) {
                    c.ejecutar(QStringLiteral("DELETE FROM TransaccionesDetalleTemp WHERE IdTransaccion = :w AND "
                                              "IdTransaccionDetalle = :l"),
                               p);
                    cambio = QStringLiteral("línea %1 quitada").arg(linea);
                } else {
                    // Lowering applies above 1, so the quantity cannot reach 0: a line of 3 goes
                    // to 2, while a line of 1 goes to 2 whichever way was drawn. The choice enters
                    // as the comparison 1 = 1 or 1 = 0, which is a valid condition without needing
                    // a boolean literal.
                    c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = CASE WHEN Cantidad > 1 "
                                              "AND %1 THEN Cantidad - 1 ELSE Cantidad + 1 END WHERE IdTransaccion "
                                              "= :w AND IdTransaccionDetalle = :l")
                                   .arg(como == 1 ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0")),
                               p);
                    // A separate statement, because in standard SQL the right-hand sides of an
                    // UPDATE see the old row: a Total set along with Cantidad would be computed
                    // from the quantity before the change.
                    c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Total = Cantidad * Valor WHERE "
                                              "IdTransaccion = :w AND IdTransaccionDetalle = :l"),
                               p);
                    cambio = QStringLiteral("línea %1 %2")
                                 .arg(linea)
                                 .arg(como == 1 ? QStringLiteral("bajada") : QStringLiteral("subida"));
                }
            }
            // The saved id turns the same call that creates a sale into a modification of it.
            const auto r = GrabacionDeFactura(c, sesion_, calculo_).grabar(solicitudDeVenta(v.doc, trabajo, v.id));
            filas.borrar(trabajo);
            rechazado = !r.grabado;
            anota(QStringLiteral("modificar venta %1/%2 (%3): %4")
                      .arg(v.doc)
                      .arg(v.id)
                      .arg(cambio, r.grabado ? QStringLiteral("grabada") : r.rechazo));
            // A refusal is the expected end for a posted sale; a save means that posting no longer
            // closes the document to changes.
            if (r.grabado && posteado(v)) return falla("Una venta contabilizada se modificó");
        } else if (tirada == 4) {
            const Guardado v = *elegir(ventas);
            // The answer is the refusal, if there was one, so an empty result means voided. There
            // is no check against the posted set, since a void of a posted document is allowed.
            const auto r = AnulacionYModificacion(c, sesion_, v.doc).AnularDocumento(v.id, std::nullopt);
            rechazado = r.has_value();
            anota(QStringLiteral("anular venta %1/%2: %3")
                      .arg(v.doc)
                      .arg(v.id)
                      .arg(r ? r->mensaje : QStringLiteral("anulada")));
        } else if (tirada <= 6) {
            // A return of part of a sale.
            const Guardado v = *elegir(ventas);
            // Three returns in four are of type 19, the others of type 20. Serials are captured
            // further down for type 19 alone.
            const int doc = entre(0, 3) ? 19 : 20;
            const char *forma = entre(0, 1) ? "EFECTIVO" : "CREDITO";
            const int trabajo = filas.nuevoDocumento(doc, momento(11));
            GrabacionDeDevolucion g(c, sesion_);
            // When the sale cannot be imported there is no document to save, so the work rows are
            // removed, the message shown is logged as the reason and the step ends.
            if (!g.importarVenta(trabajo, true, v.doc, v.id)) {
                filas.borrar(trabajo);
                anota(
                    QStringLiteral("devolución de %1/%2: no importada (%3)").arg(v.doc).arg(v.id).arg(ultimoMensaje()));
                continue;
            }
            c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET FormaDePago = :f WHERE IdTransaccion = :w"),
                       {{"f", QString::fromLatin1(forma)}, {"w", trabajo}});
            // The order from here on is fixed: cut the lines, capture serials for the quantity
            // that remains, add up the totals, save. Capturing earlier could bring back more
            // serials than units, and adding up earlier would save the totals of the full import.
            QStringList devuelto = parteDeCadaLinea(trabajo, azar);
            // The serials sold and still out come back with the line, as the serial dialog takes them.
            QStringList traidos;
            // Count 0 means the serial is out at this moment. One that an earlier return already
            // brought back counts 1 and is passed over, so a second return of the same sale may
            // find fewer serials than units.
            if (doc == 19 && cantidadDeSerial(trabajo) > 0)
                traidos = capturar(doc, trabajo, serialesDe(v), 0, cantidadDeSerial(trabajo));
            if (!traidos.isEmpty()) devuelto << QStringLiteral("seriales ") + traidos.join(u' ');
            sumar(doc, trabajo, std::nullopt);
            // IdGuardado is left unset, which makes this a new return; the step that modifies one
            // fills it. The same engine object that imported the sale saves the return.
            SolicitudDeDevolucion s;
            s.IdDocumento = doc;
            s.IdTrabajo = trabajo;
            s.textoMoneda = moneda_ == u"US" ? QStringLiteral("Dólar") : QStringLiteral("Pesos");
            s.textoTermino = QStringLiteral("Contado");
            s.textoVendedor = QStringLiteral("Vendedor uno");
            const auto r = g.grabar(s);
            filas.borrar(trabajo);
            rechazado = !r.grabado;
            anota(QStringLiteral("devolución %1 %2 de %3/%4 [%5]: %6")
                      .arg(doc)
                      .arg(QString::fromLatin1(forma))
                      .arg(v.doc)
                      .arg(v.id)
                      .arg(devuelto.join(QStringLiteral(", ")),
                           r.grabado ? QStringLiteral("grabada %1").arg(r.IdTransaccion) : r.rechazo));
            if (r.grabado) devoluciones.push_back({doc, r.IdTransaccion});
        } else if (tirada == 7) {
            const std::optional<Guardado> d = elegir(devoluciones);
            if (!d) continue;
            // The engine answers with a bool, so the reason for a refusal is read from the message
            // it showed.
            const bool anulada = GrabacionDeDevolucion(c, sesion_).AnularDocumento(d->doc, d->id);
            rechazado = !anulada;
            anota(QStringLiteral("anular devolución %1/%2: %3")
                      .arg(d->doc)
                      .arg(d->id)
                      .arg(anulada ? QStringLiteral("anulada") : ultimoMensaje()));
        } else if (tirada <= 9) {
            // A receipt or a credit note of one open row: the balance by "Saldar", or an amount.
            const bool nota = tirada == 9;
            DocumentoDeAplicacion doc(c, sesion_, nota ? perfilNotaDeCredito() : perfilReciboDeIngreso(false));
            doc.nuevo(momento(10), moneda_);
            const int abiertas = doc.listarAbiertos(QStringLiteral("C1"));
            if (abiertas == 0) continue;
            const size_t l = size_t(entre(0, abiertas - 1));
            // A copy, not a reference: settling or applying changes the document's own line, while
            // the log and the check on the ledger need the balance and the id as they were before.
            const LineaDeAplicacion fila = doc.lineas()[l];
            const bool saldar = entre(0, 1) == 1;
            QString como;
            if (saldar) {
                // The amount to pay is put above the balance, 42.13 for a balance of 41.13, so it
                // is not what limits the settlement. Further down it is brought back to the sum
                // really applied.
                doc.fijarMontoAPagar(fila.BalanceConv + Dinero(1));
                doc.saldar(l);
                como = QStringLiteral("saldar %1 (balance %2)")
                           .arg(doc.lineas()[l].Aplicado.aTexto(), fila.BalanceConv.aTexto());
            } else {
                // An amount to the cent; a note may keep a third decimal.
                const int fraccion = entre(1, 99);
                // With a balance of 100.10 and a draw of 33 the amount is 33.033: a note applies
                // it whole and a receipt applies 33.03. A very small balance can round to 0, which
                // the test for nothing applied takes care of.
                const Dinero monto = (fila.BalanceConv * Dinero(fraccion) / Dinero(100)).redondear(nota ? 3 : 2);
                doc.fijarMontoAPagar(monto);
                // The answer is not used. Whether there is anything to save is read from the
                // document's applied sum just below, which covers a refused amount as well as one
                // rounded to 0.
                const auto rechazo = doc.fijarAplicado(l, monto);
                como = QStringLiteral("aplicar %1 de %2").arg(monto.aTexto(), fila.BalanceConv.aTexto());
                (void)rechazo;
            }
            // Makes the amount paid equal to the amount applied, so the document is saved with no
            // part left unassigned.
            doc.fijarMontoAPagar(doc.cabecera().SumAplicado);
            doc.cabecera().FormaDePago = QStringLiteral("Efectivo");
            if (doc.cabecera().SumAplicado <= Dinero()) {
                anota(QStringLiteral("%1 a la fila %2: %3, nada aplicado")
                          .arg(nota ? QStringLiteral("nota") : QStringLiteral("recibo"))
                          .arg(fila.Id)
                          .arg(como));
                continue;
            }
            QString resultado;
            // Only an insufficient balance counts as a refusal here. Any other exception leaves
            // correr and is reported by GoogleTest as a failed case.
            try {
                const int id = doc.grabarTodo();
                // Reached only after the save returned, so a refused receipt never enters the
                // list. The flag is kept with the key because voiding and modifying need the
                // profile that matches the document.
                aplicaciones.push_back({{nota ? 8 : 6, id}, nota});
                resultado = QStringLiteral("grabado %1").arg(id);
            } catch (const BalanceInsuficiente &e) { resultado = e.mensaje(); }
            // The outcome is told from its text: a saved document reads "grabado" and its id,
            // anything else is the refusal's message.
            rechazado = !resultado.startsWith(u"grabado");
            anota(QStringLiteral("%1 a la fila %2: %3: %4")
                      .arg(nota ? QStringLiteral("nota") : QStringLiteral("recibo"))
                      .arg(fila.Id)
                      .arg(como, resultado));
            // Settling has to leave the ledger row at exactly 0, whatever the branch's decimals or
            // the currency. The balance is read again from the database and not from the document,
            // since the saved row is what counts.
            if (saldar && resultado.startsWith(u"grabado") && !debe(fila.Id).esCero())
                return falla(QStringLiteral("Saldar dejó la fila %1 en %2")
                                 .arg(fila.Id)
                                 .arg(debe(fila.Id).aTexto())
                                 .toStdString());
            // A settlement proposes the row's own balance, so unlike a free amount it has no valid
            // reason to be refused.
            if (saldar && !resultado.startsWith(u"grabado"))
                return falla("Saldar fue rechazado: " + resultado.toStdString());
        } else if (tirada == 10) {
            if (aplicaciones.empty()) continue;
            const auto [a, nota] = aplicaciones[size_t(entre(0, int(aplicaciones.size()) - 1))];
            // The document is built with the profile of its kind and needs no loading first;
            // anularTodo takes the id. One voided before stays in the list, so the same id may be
            // tried again.
            const bool anulado =
                DocumentoDeAplicacion(c, sesion_, nota ? perfilNotaDeCredito() : perfilReciboDeIngreso(false))
                    .anularTodo(a.id);
            rechazado = !anulado;
            anota(QStringLiteral("anular %1 %2: %3")
                      .arg(nota ? QStringLiteral("nota") : QStringLiteral("recibo"))
                      .arg(a.id)
                      .arg(anulado ? QStringLiteral("anulado") : ultimoMensaje()));
        } else if (tirada == 11) {
            // An entry or exit adjustment, new or modified, or voided.
            const bool entra = entre(0, 1) == 1;
            const PoliticaDeAjuste &politica = entra ? PoliticaDeAjuste::entrada() : PoliticaDeAjuste::salida();
            std::vector<GrabacionDeAjuste::Fila> lineas;
            QStringList t;
            for (int n = entre(1, 2); n > 0; --n) {
                const bool caja = entre(0, 1) == 1;
                const int q = entre(1, 4);
                // The quantity is in the line's unit: 4 with the box is 48 pieces of P3. Only P1
                // and P3 are used, so the lines are marked as having no serials.
                GrabacionDeAjuste::Fila f =
                    pruebas::lineaDePrueba(caja ? "P3" : "P1", q, caja ? "Caja" : "Unidad", caja ? 12 : 1, "3.35");
                f.insert(QStringLiteral("IdAlmacen"), QStringLiteral("A1"));
                f.insert(QStringLiteral("ConSerial"), false);
                lineas.push_back(f);
                t << QStringLiteral("%1 %2x%3")
                         .arg(caja ? QStringLiteral("P3") : QStringLiteral("P1"))
                         .arg(q)
                         .arg(caja ? 12 : 1);
            }
            // The purchasing windows hand the header's date as a QDate.
            const GrabacionDeAjuste::Fila cabecera{{"IdMoneda", "RD"},
                                                   {"Tasa", pruebas::v(Dinero(1))},
                                                   {"TasaL", pruebas::v(Dinero(1))},
                                                   {"Fecha", dia_},
                                                   {"Referencia", "Al azar"},
                                                   {"Comentario", ""},
                                                   {"TotalGeneral", pruebas::v(Dinero(10))}};
            // Narrowed to the adjustments of the policy drawn, because the engine is built for one
            // type and receives only an id. An entry's id handed to the exit policy would name
            // some other document.
            std::vector<Guardado> suyos;
            for (const Guardado &a : ajustes)
                if (a.doc == politica.IdDocumento) suyos.push_back(a);
            const std::optional<Guardado> previo = elegir(suyos);
            // Without an earlier adjustment of this type the step creates one and makes no draw.
            // Otherwise creating, modifying and voiding are equally likely.
            const int como = previo ? entre(0, 2) : 0;
            if (como == 2) {
                const auto r = GrabacionDeAjuste(c, sesion_, politica).anular(previo->id);
                rechazado = r.has_value();
                anota(QStringLiteral("anular ajuste %1/%2: %3")
                          .arg(previo->doc)
                          .arg(previo->id)
                          .arg(r ? r->mensaje : QStringLiteral("anulado")));
            } else {
                const bool modificado = como == 1;
                // A new adjustment takes a work id from the 700 range, while a modification passes
                // the saved document's own id; the last argument of grabar tells the engine which
                // of the two it is.
                const int id = modificado ? previo->id : 700 + ++trabajos_;
                const auto r = GrabacionDeAjuste(c, sesion_, politica).grabar(cabecera, lineas, id, modificado);
                // The result holds one of three things: the saved id, a plain text, or a refusal
                // by state. The alternatives are tested in turn, because std::get throws when
                // asked for one that is not held.
                const auto *g = std::get_if<GrabacionDeAjuste::Grabado>(&r);
                QString resultado = g ? QStringLiteral("grabado %1").arg(g->IdTransaccion)
                                    : std::holds_alternative<QString>(r) ? std::get<QString>(r)
                                                                         : std::get<RechazoDeEstado>(r).mensaje;
                rechazado = !g;
                anota(QStringLiteral("%1 ajuste %2%3 %4 [%5]: %6")
                          .arg(modificado ? QStringLiteral("modificar") : QStringLiteral("nuevo"))
                          .arg(politica.IdDocumento)
                          .arg(modificado ? QStringLiteral("/%1").arg(previo->id) : QString())
                          .arg(dia_.toString(Qt::ISODate), t.join(QStringLiteral(", ")), resultado));
                // Only a new document is added; a modified one is in the list already, and adding
                // it again would make it likelier to be drawn.
                if (g && !modificado) ajustes.push_back({politica.IdDocumento, g->IdTransaccion});
                if (g && modificado && posteado(*previo)) return falla("Un ajuste contabilizado se modificó");
            }
        } else if (tirada == 15) {
            // A return modified: one line raised or lowered by one.
            const std::optional<Guardado> d = elegir(devoluciones);
            if (!d) continue;
            const int trabajo = filas.cargarDocumento(d->doc, d->id);
            const bool sube = entre(0, 1) == 1;
            // The first line is the one with the lowest id. A quantity of 1 or less is raised
            // whatever was drawn, so the return keeps at least one unit. Raising may ask for more
            // than was sold, and a refusal is then a good outcome.
            c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = CASE WHEN %1 OR Cantidad <= 1 "
                                      "THEN Cantidad + 1 ELSE Cantidad - 1 END WHERE IdTransaccion = :w AND "
                                      "IdTransaccionDetalle = (SELECT MIN(IdTransaccionDetalle) FROM "
                                      "TransaccionesDetalleTemp WHERE IdTransaccion = :w)")
                           .arg(sube ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0")),
                       {{"w", trabajo}});
            c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Total = Cantidad * Valor WHERE "
                                      "IdTransaccion = :w"),
                       {{"w", trabajo}});
            // The saved id is given both here and in the request, so the totals and the save treat
            // the work rows as the same existing return.
            sumar(d->doc, trabajo, d->id);
            SolicitudDeDevolucion s;
            s.IdDocumento = d->doc;
            s.IdTrabajo = trabajo;
            s.IdGuardado = d->id;
            s.textoMoneda = moneda_ == u"US" ? QStringLiteral("Dólar") : QStringLiteral("Pesos");
            s.textoTermino = QStringLiteral("Contado");
            s.textoVendedor = QStringLiteral("Vendedor uno");
            const auto r = GrabacionDeDevolucion(c, sesion_).grabar(s);
            filas.borrar(trabajo);
            rechazado = !r.grabado;
            anota(QStringLiteral("modificar devolución %1/%2 (primera línea %3): %4")
                      .arg(d->doc)
                      .arg(d->id)
                      .arg(sube ? QStringLiteral("subida") : QStringLiteral("bajada"),
                           r.grabado ? QStringLiteral("grabada") : r.rechazo));
            if (r.grabado && posteado(*d)) return falla("Una devolución contabilizada se modificó");
        } else if (tirada == 16) {
            // A receipt or note modified: its first line settled, or half of what it applied.
            if (aplicaciones.empty()) continue;
            const auto [a, nota] = aplicaciones[size_t(entre(0, int(aplicaciones.size()) - 1))];
            DocumentoDeAplicacion doc(c, sesion_, nota ? perfilNotaDeCredito() : perfilReciboDeIngreso(false));
            if (!doc.cargar(a.id) || doc.lineas().empty()) continue;
            const bool saldar = entre(0, 1) == 1;
            if (saldar) {
                // The amount has to cover what the line still owes, what this document already
                // applied to it, and 1 more: a balance of 30 with 20 applied gives 51.
                doc.fijarMontoAPagar(doc.lineas()[0].BalanceConv + doc.lineas()[0].Aplicado + Dinero(1));
                doc.saldar(0);
            } else {
                // Halved and rounded to the cent, so 20.50 becomes 10.25. This frees part of the
                // balance that the document had covered.
                const Dinero mitad = (doc.lineas()[0].Aplicado / Dinero(2)).redondear(2);
                doc.fijarAplicado(0, mitad);
            }
            doc.fijarMontoAPagar(doc.cabecera().SumAplicado);
            QString resultado = QStringLiteral("grabado");
            // Two kinds of refusal are caught, one more than for a new document, because a
            // modification can also meet a document whose state no longer admits changes.
            try {
                doc.grabarTodo();
            } catch (const BalanceInsuficiente &e) { resultado = e.mensaje(); } catch (const DocumentoRechazado &e) {
                resultado = e.rechazo.mensaje;
            }
            rechazado = resultado != u"grabado";
            anota(QStringLiteral("modificar %1 %2 (%3 %4): %5")
                      .arg(nota ? QStringLiteral("nota") : QStringLiteral("recibo"))
                      .arg(a.id)
                      .arg(saldar ? QStringLiteral("saldar") : QStringLiteral("aplicar"),
                           doc.lineas()[0].Aplicado.aTexto(), resultado));
            if (resultado == u"grabado" && posteado(a)) return falla("Un recibo o nota contabilizado se modificó");
        } else if (tirada == 17) {
            // A goods receipt of supplier S1 on credit, its dates as the purchasing window hands them.
            std::vector<GrabacionDeRecibo::Fila> lineas;
            QStringList t;
            for (int n = entre(1, 2); n > 0; --n) {
                const bool caja = entre(0, 1) == 1;
                const int q = entre(1, 6);
                GrabacionDeRecibo::Fila f =
                    pruebas::lineaDePrueba(caja ? "P3" : "P1", q, caja ? "Caja" : "Unidad", caja ? 12 : 1, "4.15");
                f.insert(QStringLiteral("IdAlmacen"), QStringLiteral("A1"));
                f.insert(QStringLiteral("ConSerial"), false);
                // The unit value and the FOB value are the same 4.15, and discount, tax and
                // expenses are all 0, so nothing is spread over the lines.
                f.insert(QStringLiteral("FOB"), pruebas::v(alAzarDinero("4.15")));
                for (const char *k : {"PctDescuento", "Descuento", "Impuesto", "Gastos"})
                    f.insert(QLatin1String(k), pruebas::v(Dinero()));
                lineas.push_back(f);
                t << QStringLiteral("%1 %2x%3")
                         .arg(caja ? QStringLiteral("P3") : QStringLiteral("P1"))
                         .arg(q)
                         .arg(caja ? 12 : 1);
            }
            // Raised before the serials are captured, because the same number ties three things
            // together: the serials' work id, the work id passed to grabar, and the tax number in
            // the header. Raising it in between would separate the serials from their receipt.
            ++trabajos_;
            // Half of the goods receipts also bring in one or two units of P2, with exactly one
            // new serial for each unit. This is the only step that creates serials.
            if (entre(0, 1) == 0) {
                const int q = entre(1, 2);
                GrabacionDeRecibo::Fila f = pruebas::lineaDePrueba("P2", q, "Unidad", 1, "80.25");
                f.insert(QStringLiteral("IdAlmacen"), QStringLiteral("A1"));
                f.insert(QStringLiteral("ConSerial"), true);
                f.insert(QStringLiteral("FOB"), pruebas::v(alAzarDinero("80.25")));
                for (const char *k : {"PctDescuento", "Descuento", "Impuesto", "Gastos"})
                    f.insert(QLatin1String(k), pruebas::v(Dinero()));
                lineas.push_back(f);
                QStringList nuevos;
                for (int k = 0; k < q; ++k) {
                    const QString n = QStringLiteral("S-%1").arg(++serialesNuevos_);
                    // The capture is filed under document type 9 and work id 900 plus the counter,
                    // which is where the save below is told to look for it.
                    c.ejecutar(QStringLiteral("INSERT INTO MovimientosSerialesTemp (IdCompania, IdSucursal, "
                                              "IdTransaccion, IdDocumento, IdProducto, Serial) VALUES (1, 1, :w, 9, "
                                              "'P2', :n)"),
                               {{"w", 900 + trabajos_}, {"n", n}});
                    nuevos << n;
                }
                t << QStringLiteral("P2 %1x1 seriales %2").arg(q).arg(nuevos.join(u' '));
            }
            // The tax number ends in the counter, padded to nine digits: counter 7 gives
            // A010010010000000007. Each receipt of a sequence thus has its own number. Purchases
            // are in pesos at a rate of 1, whatever the customer's currency.
            const GrabacionDeRecibo::Fila cabecera{
                {"IdContacto", "S1"},
                {"ContactoNombre", "Ferreteria Local"},
                {"IdMoneda", "RD"},
                {"Tasa", pruebas::v(Dinero(1))},
                {"TasaL", pruebas::v(Dinero(1))},
                {"IdTermino", "T30"},
                {"Fecha", dia_},
                {"FechaFactura", dia_},
                {"TipoCF", "01"},
                {"NCF", QStringLiteral("A010010010%1").arg(trabajos_, 9, 10, QLatin1Char('0'))},
                {"TipoCG", "02"},
                {"pctImpuesto", pruebas::v(Dinero())},
                {"TotalGeneral", pruebas::v(Dinero(100))}};
            // An empty `rechazo` means the receipt was saved, and the id is used only in that
            // case.
            const auto r =
                GrabacionDeRecibo(c, sesion_).grabar(cabecera, lineas, {}, 900 + trabajos_, std::nullopt, {});
            rechazado = !r.rechazo.isEmpty();
            anota(QStringLiteral("recibo de mercancía %1 [%2]: %3")
                      .arg(dia_.toString(Qt::ISODate), t.join(QStringLiteral(", ")),
                           r.rechazo.isEmpty() ? QStringLiteral("grabado %1").arg(r.IdTransaccion) : r.rechazo));
            if (r.rechazo.isEmpty()) recibos.push_back({9, r.IdTransaccion});
        } else if (tirada == 18) {
            const std::optional<Guardado> g = elegir(recibos);
            if (!g) continue;
            // Here the refusal comes back as a plain text, not as a structure with a message as it
            // does for sales and adjustments.
            const auto r = GrabacionDeRecibo(c, sesion_).anular(g->id);
            rechazado = r.has_value();
            anota(
                QStringLiteral("anular recibo de mercancía %1: %2").arg(g->id).arg(r ? *r : QStringLiteral("anulado")));
        } else if (tirada == 19) {
            // A purchase return of part of a goods receipt.
            const std::optional<Guardado> g = elegir(recibos);
            if (!g) continue;
            const int trabajo = filas.nuevoDocumento(22, momento(13));
            GrabacionDeDevolucionDeCompra grabacion(c, sesion_);
            // As with sales returns, a receipt that cannot be imported ends the step after its
            // work rows are removed.
            if (!grabacion.importarRecibo(trabajo, true, g->id)) {
                filas.borrar(trabajo);
                anota(QStringLiteral("devolución de compra de %1: no importada (%2)").arg(g->id).arg(ultimoMensaje()));
                continue;
            }
            QStringList devuelto = parteDeCadaLinea(trabajo, azar);
            // The receipt's serials still in stock go back with the line.
            if (cantidadDeSerial(trabajo) > 0) {
                // Count 1 picks the serials of this receipt that are still in stock. One sold
                // since then counts 0 and is left out, so fewer serials than units may be
                // captured, and the engine decides on that.
                const QStringList llevados = capturar(22, trabajo, serialesDe(*g), 1, cantidadDeSerial(trabajo));
                if (!llevados.isEmpty()) devuelto << QStringLiteral("seriales ") + llevados.join(u' ');
            }
            // The header total is added up from the lines after they were cut, so it has to follow
            // parteDeCadaLinea. If no line remained, SUM over no rows gives NULL.
            c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET TotalGeneral = (SELECT SUM(Total) FROM "
                                      "TransaccionesDetalleTemp WHERE IdTransaccion = :w) WHERE IdTransaccion = :w"),
                       {{"w", trabajo}});
            // No saved id makes this a new purchase return. Its currency is pesos because the
            // goods receipts of this test are.
            const auto r = grabacion.grabar({trabajo, std::nullopt, QStringLiteral("RD"), QStringLiteral("Crédito")});
            filas.borrar(trabajo);
            rechazado = !r.grabado;
            anota(QStringLiteral("devolución de compra de %1 [%2]: %3")
                      .arg(g->id)
                      .arg(devuelto.join(QStringLiteral(", ")),
                           r.grabado ? QStringLiteral("grabada %1").arg(r.IdTransaccion) : r.rechazo));
            if (r.grabado) devolucionesDeCompra.push_back({22, r.IdTransaccion});
        } else if (tirada == 20) {
            const std::optional<Guardado> g = elegir(devolucionesDeCompra);
            if (!g) continue;
            const bool anulada = GrabacionDeDevolucionDeCompra(c, sesion_).AnularDocumento(g->id);
            rechazado = !anulada;
            anota(QStringLiteral("anular devolución de compra %1: %2")
                      .arg(g->id)
                      .arg(anulada ? QStringLiteral("anulada") : ultimoMensaje()));
        } else if (tirada == 23) {
            // A purchase return modified: its first line lowered or raised by one.
            const std::optional<Guardado> g = elegir(devolucionesDeCompra);
            if (!g) continue;
            const int trabajo = filas.cargarDocumento(22, g->id);
            const bool sube = entre(0, 1) == 1;
            // The same change as for a sales return: the lowest line moves by one, and a quantity
            // of 1 or less goes up.
            c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Cantidad = CASE WHEN %1 OR Cantidad <= 1 "
                                      "THEN Cantidad + 1 ELSE Cantidad - 1 END WHERE IdTransaccion = :w AND "
                                      "IdTransaccionDetalle = (SELECT MIN(IdTransaccionDetalle) FROM "
                                      "TransaccionesDetalleTemp WHERE IdTransaccion = :w)")
                           .arg(sube ? QStringLiteral("1 = 1") : QStringLiteral("1 = 0")),
                       {{"w", trabajo}});
            c.ejecutar(QStringLiteral("UPDATE TransaccionesDetalleTemp SET Total = Cantidad * Valor WHERE "
                                      "IdTransaccion = :w"),
                       {{"w", trabajo}});
            // Three statements in a fixed order: quantity, then the line totals that depend on it,
            // then the header total that adds those up. Swapping any two would save a total from
            // before the change.
            c.ejecutar(QStringLiteral("UPDATE TransaccionesTemp SET TotalGeneral = (SELECT SUM(Total) FROM "
                                      "TransaccionesDetalleTemp WHERE IdTransaccion = :w) WHERE IdTransaccion = :w"),
                       {{"w", trabajo}});
            const auto r = GrabacionDeDevolucionDeCompra(c, sesion_)
                               .grabar({trabajo, g->id, QStringLiteral("RD"), QStringLiteral("Crédito")});
            filas.borrar(trabajo);
            rechazado = !r.grabado;
            anota(QStringLiteral("modificar devolución de compra %1 (primera línea %2): %3")
                      .arg(g->id)
                      .arg(sube ? QStringLiteral("subida") : QStringLiteral("bajada"),
                           r.grabado ? QStringLiteral("grabada") : r.rechazo));
            if (r.grabado && posteado(*g)) return falla("Una devolución de compra contabilizada se modificó");
        } else if (tirada == 21) {
            // A warehouse issue of an invoice: its saved lines as the issue window copies them,
            // linked to it, some of them issued in part.
            std::vector<Guardado> facturas;
            // Point-of-sale sales are left out, since the query and the links below are written
            // for document type 4.
            for (const Guardado &v : ventas)
                if (v.doc == 4) facturas.push_back(v);
            const std::optional<Guardado> v = elegir(facturas);
            if (!v) continue;
            std::vector<GrabacionDeAjuste::Fila> lineas;
            QStringList t;
            c.recorrer(
                QStringLiteral("SELECT IdAlmacen, IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, "
                               "Valor, ConImpuesto FROM TransaccionesDetalle WHERE IdCompania = 1 AND "
                               "IdSucursal = 1 AND IdDocumento = 4 AND IdTransaccion = :t AND Cantidad > 0 "
                               "ORDER BY IdTransaccionDetalle"),
                {{"t", v->id}}, [&](const QSqlQuery &q) {
                    const int vendida = int(Dinero::desdeVariant(q.value(3)).aDouble());
                    // Drawn against the full quantity on the invoice, without taking off what
                    // earlier issues carried out. Two issues of one invoice may then ask for more
                    // than it sold, and whether to accept that is left to the engine.
                    const int cantidad = entre(1, std::max(1, vendida));
                    // Values from the query are passed on as they were read, except for the
                    // quantity. The three link fields on each line tie the issue to its invoice.
                    lineas.push_back({{"IdAlmacen", q.value(0)},
                                      {"IdProducto", q.value(1)},
                                      {"ProductoNombre", q.value(2)},
                                      {"Cantidad", pruebas::v(Dinero(cantidad))},
                                      {"IdProductoUnidad", q.value(4)},
                                      {"Unidad", q.value(5)},
                                      {"Valor", q.value(6)},
                                      {"ConImpuesto", q.value(7)},
                                      {"ConSerial", false},
                                      {"IdDocumento", 4},
                                      {"IdSucursalLink", 1},
                                      {"IdDocumentoLink", 4},
                                      {"IdTransaccionLink", v->id}});
                    t << QStringLiteral("%1 %2 de %3").arg(q.value(1).toString()).arg(cantidad).arg(vendida);
                });
            if (lineas.empty()) continue;
            const GrabacionDeAjuste::Fila cabecera{
                {"IdMoneda", moneda_}, {"Tasa", pruebas::v(tasa())}, {"Fecha", dia_}};
            // The same engine as for the adjustments, under the warehouse issue policy and with
            // work ids from the 800 range.
            const auto r = GrabacionDeAjuste(c, sesion_, PoliticaDeAjuste::salidaDeAlmacen())
                               .grabar(cabecera, lineas, 800 + ++trabajos_, false);
            const auto *g = std::get_if<GrabacionDeAjuste::Grabado>(&r);
            rechazado = !g;
            anota(QStringLiteral("salida de almacén de 4/%1 %2 [%3]: %4")
                      .arg(v->id)
                      .arg(dia_.toString(Qt::ISODate), t.join(QStringLiteral(", ")),
                           g                                    ? QStringLiteral("grabada %1").arg(g->IdTransaccion)
                           : std::holds_alternative<QString>(r) ? std::get<QString>(r)
                                                                : std::get<RechazoDeEstado>(r).mensaje));
            if (g) salidas.push_back({32, g->IdTransaccion});
        } else if (tirada == 22) {
            const std::optional<Guardado> g = elegir(salidas);
            if (!g) continue;
            const auto r = GrabacionDeAjuste(c, sesion_, PoliticaDeAjuste::salidaDeAlmacen()).anular(g->id);
            rechazado = r.has_value();
            anota(QStringLiteral("anular salida de almacén %1: %2")
                      .arg(g->id)
                      .arg(r ? r->mensaje : QStringLiteral("anulada")));
        } else if (tirada == 12) {
            // A route naming one open sale's receivable, and the receipt of what the route
            // proposes: a cent more is refused, the proposal is taken and leaves the row at 0.
            struct Abierta {
                int id, numero;
                QString moneda;
                Dinero debe;
                QDate fecha;
            };
            std::vector<Abierta> abiertas;
            // The threshold is half a unit of the fourth decimal, so a remainder that would read
            // as 0 to four decimals does not count as open. Ordering by id makes the draw below
            // choose the same row when a seed is replayed.
            c.recorrer(QStringLiteral("SELECT IdCxcTransaccion, Numero, IdMoneda, Monto + COALESCE(TotalDebito, 0) - "
                                      "COALESCE(TotalCredito, 0) - COALESCE(TotalPagado, 0), Fecha FROM "
                                      "CxcTransacciones WHERE IdDocumento = 4 AND IdCliente = 'C1' AND "
                                      "COALESCE(Status, 'A') <> 'N' AND Monto + COALESCE(TotalDebito, 0) - "
                                      "COALESCE(TotalCredito, 0) - COALESCE(TotalPagado, 0) >= 0.00005 ORDER BY 1"),
                       {}, [&](const QSqlQuery &q) {
                           abiertas.push_back({q.value(0).toInt(), q.value(1).toInt(), q.value(2).toString(),
                                               Dinero::desdeVariant(q.value(3)), q.value(4).toDate()});
                       });
            if (abiertas.empty()) continue;
            const Abierta a = abiertas[size_t(entre(0, int(abiertas.size()) - 1))];
            // The route line repeats what the ledger row says, with its full debt as the pending
            // amount and in the row's own currency.
            LineaDeRuta linea;
            linea.IdSucursalLink = 1;
            linea.IdDocumentoLink = 4;
            linea.IdCxcTransaccionLink = a.id;
            linea.Fecha = a.fecha;
            linea.Numero = a.numero;
            linea.IdCliente = QStringLiteral("C1");
            linea.ClienteNombre = QStringLiteral("Colmado Ñandú");
            linea.IdMoneda = a.moneda;
            linea.Pendiente = a.debe;
            CabeceraDeRuta cabecera;
            cabecera.Fecha = dia_;
            cabecera.IdCobrador = QStringLiteral("K1");
            RutaDeCobro ruta(c, sesion_);
            const int idRuta = ruta.grabar(cabecera, {linea}, momento(12));
            const Dinero propuesto = ruta.montoPropuesto(linea);
            PagoDeMostrador pago;
            pago.FormaDePago = QStringLiteral("Efectivo");
            // No value means the payment was taken, a text is the refusal. A refusal thrown by the
            // receipt leaves the block before t.confirmar(), so the transaction of that attempt is
            // not confirmed and the next attempt begins its own.
            const auto cobrar = [&](Dinero monto) -> std::optional<QString> {
                try {
                    db::Transaccion t(c);
                    ruta.recibo(idRuta, linea, monto, pago, tasa().aDouble(), 0, momento(12));
                    t.confirmar();
                    return std::nullopt;
                } catch (const ReciboRechazado &e) { return e.mensaje(); }
            };
            // The dialog shows the proposal to the cent, and its OK hands it so.
            const Dinero monto = propuesto.redondear(2);
            if (monto <= Dinero()) continue;
            // The excess is tried first, while the row is still open. After the correct payment
            // the row would owe nothing, and a refusal would no longer show that the extra cent
            // was the cause.
            const std::optional<QString> deMas = cobrar(monto + alAzarDinero("0.01"));
            const std::optional<QString> rechazo = cobrar(monto);
            anota(QStringLiteral("ruta %1 de la fila %2 (debe %3, propone %4): %5 + 0.01 %6; %5 %7")
                      .arg(idRuta)
                      .arg(a.id)
                      .arg(a.debe.aTexto(), propuesto.aTexto(), monto.aTexto(),
                           deMas ? *deMas : QStringLiteral("tomado"), rechazo ? *rechazo : QStringLiteral("tomado")));
            if (!deMas) return falla("La ruta tomó un centavo más de lo que propuso");
            if (rechazo) return falla("La ruta rechazó lo que propuso: " + rechazo->toStdString());
            // Applies when the route proposed the whole debt. The row must then end at exactly 0,
            // even though the payment was handed over rounded to the cent.
            if (propuesto == a.debe && !debe(a.id).esCero())
                return falla(QStringLiteral("Lo propuesto dejó la fila %1 en %2")
                                 .arg(a.id)
                                 .arg(debe(a.id).aTexto())
                                 .toStdString());
        } else {
            // One type posted for the day, as the posting dialog runs it: every document of that
            // type dated that day is marked, and a later modification of one is refused (a void
            // is not: a posted document may be voided).
            // The day is one a document of that type is dated, when there is one.
            static const int tipos[] = {4, 27, 19, 20, 6, 8, 17, 18, 9, 22, 32};
            const int tipo = tipos[entre(0, int(std::size(tipos)) - 1)];
            // A day is added once for each document found, so days with more documents are
            // likelier to be drawn. All three tables are searched because receipts and notes are
            // looked up in the receivable ledger, not among the transactions.
            std::vector<QDate> dias;
            for (const char *tabla : {"Transacciones", "CxcTransacciones", "CxpTransacciones"})
                c.recorrer(
                    QStringLiteral("SELECT Fecha FROM %1 WHERE IdDocumento = :d ORDER BY 1").arg(QLatin1String(tabla)),
                    {{"d", tipo}}, [&](const QSqlQuery &q) { dias.push_back(q.value(0).toDateTime().date()); });
            // For a type without documents yet the step's own day is used, and the posting runs
            // over an empty day.
            const QDate dia = dias.empty() ? dia_ : dias[size_t(entre(0, int(dias.size()) - 1))];
            db::Contabilizados hechos;
            {
                db::Transaccion t(c);
                hechos = db::sp_Contabilizar(c, 1, 1, tipo, dia, dia, QStringLiteral("Admin"));
                t.confirmar();
            }
            anota(QStringLiteral("contabilizar %1 del %2: %3 cxc, %4 documentos")
                      .arg(tipo)
                      .arg(dia.toString(Qt::ISODate))
                      .arg(hechos.cxc)
                      .arg(hechos.transacciones));
            // The range takes in the start of the day and leaves out the start of the next, so
            // documents stamped at 9:00 or 13:00 are included. Comparing for equality with the
            // date would miss them.
            const db::Parametros p{{"d", tipo}, {"desde", dia}, {"hasta", dia.addDays(1)}};
            for (const char *tabla : {"Transacciones", "CxcTransacciones", "CxpTransacciones"}) {
                // A NULL mark counts as not posted. Status is not part of the condition, so void
                // documents of that day have to be marked as well.
                const int abiertos =
                    c.valor(QStringLiteral("SELECT COUNT(*) FROM %1 WHERE IdCompania = 1 AND IdSucursal = 1 AND "
                                           "IdDocumento = :d AND Fecha >= :desde AND Fecha < :hasta AND "
                                           "COALESCE(Posteado, 0) = 0")
                                .arg(QLatin1String(tabla)),
                            p)
                        .toInt();
                if (abiertos != 0)
                    return falla(QStringLiteral("%1 documentos %2 del día sin marcar en %3")
                                     .arg(abiertos)
                                     .arg(tipo)
                                     .arg(QLatin1String(tabla))
                                     .toStdString());
            }
            // Remembered only once the marks have been checked. Sales, returns, adjustments and
            // purchase documents are known to the other steps by IdTransaccion, which is the id
            // stored here.
            c.recorrer(QStringLiteral("SELECT IdTransaccion FROM Transacciones WHERE IdDocumento = :d AND Fecha >= "
                                      ":desde AND Fecha < :hasta"),
                       p, [&](const QSqlQuery &q) {
                           posteados_.insert({tipo, q.value(0).toInt()});
                       });
            // Receipts and notes are kept in `aplicaciones` by their ledger id, so the posted
            // ledger rows are stored under that id too.
            c.recorrer(
                QStringLiteral("SELECT IdCxcTransaccion FROM CxcTransacciones WHERE IdDocumento = :d AND Fecha >= "
                               ":desde AND Fecha < :hasta"),
                p, [&](const QSqlQuery &q) {
                    posteados_.insert({tipo, q.value(0).toInt()});
                });
        }
        // A failure is no refusal: the engines ask "Ver error?" only for one.
        for (const auto &m : mensajes.mostrados)
            if (m.texto.contains(QStringLiteral("Ver error")))
                return falla("Falló en vez de grabar o rechazar: " + m.texto.toStdString());
        // The flag comes from each branch's reading of the engine's answer. This compares it with
        // the data: an engine that refuses has to leave every count and sum of the print as it
        // was.
        if (rechazado && huella() != antes) return falla("Un paso rechazado escribió");
        // Runs after accepted and refused steps alike, and all the differences go into one
        // failure, as a single fault often shows up in several rules.
        const std::vector<std::string> d = invariantes.diferencias(c);
        if (!d.empty()) {
            std::string todas;
            for (const std::string &x : d)
                todas += "\n  " + x;
            return falla("Tras el último paso:" + todas);
        }
    }
}

} // namespace

// The checker's rule on returns: a live sales return of a void invoice and a live purchase return
// of a void goods receipt, written by hand, are each named; written before the checker starts they
// are its starting point; voided, they are named no more.
TEST_P(PasosAlAzar, LaReglaNombraLaDevolucionVivaDeUnDocumentoNulo) {
    db::Conexion &c = cx();
    // Writes a bare header straight into the table, without lines or ledger rows, so a state can
    // be set up without going through an engine. The id also serves as the number, and a document
    // without a link gets NULL in the three link columns.
    const auto cabecera = [&c](int doc, int id, const char *status, std::optional<std::pair<int, int>> link) {
        c.ejecutar(QStringLiteral("INSERT INTO Transacciones (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
                                  "Numero, Status, Fecha, IdContacto, IdSucursalLink, IdDocumentoLink, "
                                  "IdTransaccionLink) VALUES (1, 1, :d, :t, :t, :s, :f, 'C1', :ls, :ld, :lt)"),
                   {{"d", doc},
                    {"t", id},
                    {"s", QString::fromLatin1(status)},
                    {"f", QDateTime(primerDia, QTime(0, 0))},
                    {"ls", link ? QVariant(1) : QVariant()},
                    {"ld", link ? QVariant(link->first) : QVariant()},
                    {"lt", link ? QVariant(link->second) : QVariant()}});
    };
    // Started on the clean base, before the rows below, so that whatever they break counts as new.
    const pruebas::ComprobarInvariantes antes(c);
    // Two broken pairs: return 501 of void invoice 500, and purchase return 601 of void goods
    // receipt 600. The returns are live, which is what makes them faults.
    cabecera(4, 500, "N", std::nullopt);
    cabecera(19, 501, "A", std::pair{4, 500});
    cabecera(9, 600, "N", std::nullopt);
    cabecera(22, 601, "A", std::pair{9, 600});
    // A live return of a live sale is no fault.
    cabecera(4, 502, "A", std::nullopt);
    cabecera(20, 503, "A", std::pair{4, 502});
    // The whole list is compared, so text and order both matter. Each message names the return by
    // company, branch, type and id, then the void document by type and id. The sound pair 502 and
    // 503 must not appear.
    EXPECT_EQ(antes.diferencias(c), (std::vector<std::string>{"Devolución 1/1/19/501 de un documento nulo 4/500",
                                                              "Devolución 1/1/22/601 de un documento nulo 9/600"}));
    // This second checker starts with both faults already present and so reports nothing, while
    // `antes` still measures from the earlier state.
    const pruebas::ComprobarInvariantes despues(c);
    EXPECT_EQ(despues.diferencias(c), std::vector<std::string>{});
    // Voiding the returns puts the base right without touching the void originals. The ids used in
    // this test are all different, so selecting by id alone is enough.
    c.ejecutar(QStringLiteral("UPDATE Transacciones SET Status = 'N' WHERE IdTransaccion IN (501, 601)"));
    EXPECT_EQ(antes.diferencias(c), std::vector<std::string>{});
}

// One case per seed of the table on each backend.
#define VELMAR_SEMILLA_AL_AZAR(n)                                                                                      \
    TEST_P(PasosAlAzar, Semilla##n) { correr(semillasAlAzar[n]); }
// The argument is an index into semillasAlAzar and not the seed: Semilla0 runs seed 1 and Semilla9
// runs seed 10. A seed added to the table runs only once it has a line of its own here.
VELMAR_SEMILLA_AL_AZAR(0)
VELMAR_SEMILLA_AL_AZAR(1)
VELMAR_SEMILLA_AL_AZAR(2)
VELMAR_SEMILLA_AL_AZAR(3)
VELMAR_SEMILLA_AL_AZAR(4)
VELMAR_SEMILLA_AL_AZAR(5)
VELMAR_SEMILLA_AL_AZAR(6)
VELMAR_SEMILLA_AL_AZAR(7)
VELMAR_SEMILLA_AL_AZAR(8)
VELMAR_SEMILLA_AL_AZAR(9)

VELMAR_EN_AMBOS_MOTORES(PasosAlAzar);
