/*
 * Keeps the payables ledger in step with a goods receipt by writing, rewriting and voiding rows of
 * CxpTransacciones and the applications that tie payments to them. The supplier's payable is
 * delegated to CxpDeOrden, while escribirGrupos writes the expense groups itself with the ledger
 * methods of the base class; marcar then sets the tax columns and EsLiquidacion. No ids are kept
 * between calls: BuscarCxp and delRecibo find the rows again through the receipt's id, its branch
 * and EsLiquidacion, so a payable missing one of these would be lost to later edits and voids. On
 * an edit the expense payments are voided before their payables change.
 */
#include "CxpDeRecibo.h"

#include "Conexion.h"
#include "Numeracion.h"

#include <QSqlQuery>
#include <algorithm>
#include <cmath>

namespace velmar {

namespace {
// An empty text becomes NULL, which marcar's COALESCE takes as "keep what is stored" for NCF and
// TipoCF.
QVariant textoONulo(const QString &t) { return t.isEmpty() ? QVariant() : QVariant(t); }

// The counter payment's fields as documentoDePago reads them.
struct PagoDeGrupo {
    // The order of the fields counts: escribirGrupos fills this struct by position, and a swap of
    // two texts would still compile.
    QDateTime Fecha;
    QString IdContacto, IdMoneda;
    double Tasa = 1, TasaL = 1;
    Dinero MontoAPagar;
    QString ReferenciaDePago, FormaDePago, Banco;
};
} // namespace

// As the order's: MIN takes the first id without sorting the rows found.
int CxpDeRecibo::BuscarCxp(const QString &IdSuplidor, int IdTransaccion, bool EsLiquidacion,
                           const GrupoDeGastos &grupo) {
    // The supplier's payable is looked up by CxpDeOrden under document 9, and `grupo` plays no
    // part in it.
    if (!EsLiquidacion) return CxpDeOrden(cx_, sesion_).BuscarCxp(IdSuplidor, IdTransaccion, IdDocumento);
    // The term is not read from a column but worked out as the days from Fecha to
    // FechaVencimiento, so a payable dated 1 March and due 31 March matches a group of 30 days. A
    // NULL NCF and an empty one count as equal, since marcar stores an empty one as NULL. Status
    // is not tested, so a void payable is found too. With no match MIN gives NULL, which toInt
    // turns into 0.
    return cx_
        .valor(QStringLiteral("SELECT MIN(IdCxpTransaccion) FROM CxpTransacciones WHERE IdCompania = :c AND "
                              "IdSucursal = :s AND IdSucursalLink = :s2 AND IdTransaccionLink = :t AND IdDocumento = 9 "
                              "AND IdSuplidor = :p AND EsLiquidacion = 1 AND %1 = :dias AND IdMoneda = :m AND "
                              "COALESCE(NCF, '') = COALESCE(:n, '')")
                   .arg(cx_.dialecto().diasEntre(QStringLiteral("Fecha"), QStringLiteral("FechaVencimiento"))),
               {{"c", sesion_.IdCompania},
                {"s", sesion_.IdSucursal},
                {"s2", sesion_.IdSucursal},
                {"t", IdTransaccion},
                {"p", IdSuplidor},
                {"dias", grupo.DiasVencimiento},
                {"m", grupo.IdMoneda},
                {"n", grupo.NCF}})
        .toInt();
}

int CxpDeRecibo::BuscarPago(const QString &IdSuplidor, int IdTransaccion, bool EsLiquidacion,
                            const GrupoDeGastos &grupo) {
    if (!EsLiquidacion) return CxpDeOrden(cx_, sesion_).BuscarPago(IdSuplidor, IdTransaccion, IdDocumento);
    // A payment does not carry its group's term or NCF as search keys here, so the group's payable
    // is found first and the payment is reached through the application row that names it.
    const int idCxp = BuscarCxp(IdSuplidor, IdTransaccion, true, grupo);
    if (idCxp == 0) return 0;
    return cx_
        .valor(QStringLiteral("SELECT MIN(P.IdCxpTransaccion) FROM CxpTransaccionesDetalle A JOIN CxpTransacciones P "
                              "ON P.IdCompania = A.IdCompania AND P.IdSucursal = A.IdSucursal AND P.IdCxpTransaccion = "
                              "A.IdCxpTransaccion WHERE A.IdCompania = :c AND A.IdSucursalLink = :s AND "
                              "A.IdCxpTransaccionLink = :i AND P.IdDocumento = 10 AND P.IdSuplidor = :p AND "
                              "P.PagoDinamico = 1 AND P.EsLiquidacion = 1"),
               {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", idCxp}, {"p", IdSuplidor}})
        .toInt();
}

// Lets an unchanged expense group keep the rate it was first saved with. The payable is found by
// the group's keys, and its rate is given back when the amount is the same as well.
std::optional<double> CxpDeRecibo::tasaGuardada(int IdTransaccion, const GrupoDeGastos &grupo) {
    const int id = BuscarCxp(grupo.IdSuplidor, IdTransaccion, true, grupo);
    if (id == 0) return std::nullopt;
    const auto f = cx_.primeraFila(QStringLiteral("SELECT Monto, Tasa, Status FROM CxpTransacciones WHERE IdCompania "
                                                  "= :c AND IdSucursal = :s AND IdCxpTransaccion = :i"),
                                   {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"i", id}});
    // Status is tested here because BuscarCxp also returns void payables.
    if (!f || f->value(2).toString() == u"N" || f->value(1).isNull()) return std::nullopt;
    const double tasa = f->value(1).toDouble();
    // The stored amount was rounded to 2 decimals when written, so the group's is rounded before
    // comparing: 117.996 against a stored 118.00 still counts as unchanged. A rate of zero or one
    // that is not finite is treated as no rate.
    if (tasa == 0 || !std::isfinite(tasa) || Dinero::desdeVariant(f->value(0)) != grupo.Monto.redondear(2))
        return std::nullopt;
    return tasa;
}

// F is the receipt's payable, A an application to it and P the document that applied it. Void
// documents and applications of zero do not count, and a NULL Status is read as active. The
// receipt's own payments are told apart by PagoDinamico and by their link back to document 9 and
// this receipt, which escribirGrupos passes to documentoDePago.
bool CxpDeRecibo::conAplicacionesAjenas(int IdTransaccion) {
    return cx_.valor(QStringLiteral(
                         "SELECT COUNT(*) FROM CxpTransaccionesDetalle A JOIN CxpTransacciones F ON F.IdCompania = "
                         "A.IdCompania AND F.IdSucursal = A.IdSucursalLink AND F.IdCxpTransaccion = "
                         "A.IdCxpTransaccionLink JOIN CxpTransacciones P ON P.IdCompania = A.IdCompania AND "
                         "P.IdSucursal = A.IdSucursal AND P.IdCxpTransaccion = A.IdCxpTransaccion WHERE F.IdCompania "
                         "= :c AND F.IdSucursal = :s AND F.IdSucursalLink = :s2 AND F.IdDocumentoLink = 9 AND "
                         "F.IdTransaccionLink = :t AND F.IdDocumento = 9 AND COALESCE(P.Status, 'A') <> 'N' AND "
                         "COALESCE(A.Aplicado, 0) <> 0 AND NOT (P.IdDocumento = 10 AND P.PagoDinamico = 1 AND "
                         "P.IdDocumentoLink = 9 AND P.IdTransaccionLink = :t2)"),
                     {{"c", sesion_.IdCompania},
                      {"s", sesion_.IdSucursal},
                      {"s2", sesion_.IdSucursal},
                      {"t", IdTransaccion},
                      {"t2", IdTransaccion}})
               .toInt() > 0;
}

// Recasts the receipt as the order structure CxpDeOrden works on, with document 9 in place of the
// order's and the invoice date as its date. Both the first save and the edit go through here, so a
// field added to the supplier's payable has to be copied here to reach either.
CxpOrden CxpDeRecibo::delSuplidor(const CxpRecibo &r) const {
    CxpOrden o;
    o.IdDocumento = IdDocumento;
    o.IdTransaccion = r.IdTransaccion;
    o.Numero = r.Numero;
    o.strNumero = r.strNumero;
    o.Fecha = r.FechaFactura;
    o.IdContacto = r.IdSuplidor;
    o.IdMoneda = r.IdMoneda;
    o.Tasa = r.Tasa;
    o.TasaL = r.TasaL;
    o.Referencia = r.Referencia;
    o.Monto = r.MontoDelSuplidor;
    o.DiasVencimiento = r.DiasVencimiento;
    // A credit term pays nothing now, whatever the buffer kept from before.
    if (r.DiasVencimiento == 0) {
        o.MontoAPagar = r.pago.MontoAPagar;
        o.ReferenciaDePago = r.pago.ReferenciaDePago;
        o.FormaDePago = r.pago.FormaDePago;
        o.Banco = r.pago.Banco;
    }
    return o;
}

// NCF and TipoCF are treated differently from TipoCG: a null in the first two leaves the stored
// value, while an empty TipoCG overwrites it with NULL. A caller that wants TipoCG kept has to
// pass it again.
void CxpDeRecibo::marcar(int id, const QVariant &NCF, const QVariant &TipoCF, const QString &TipoCG,
                         bool esLiquidacion) {
    cx_.modificar(QStringLiteral("UPDATE CxpTransacciones SET NCF = COALESCE(:n, NCF), TipoCF = COALESCE(:tc, "
                                 "TipoCF), TipoCG = :cg, EsLiquidacion = :e WHERE IdCompania = :c AND IdSucursal = :s "
                                 "AND IdCxpTransaccion = :i"),
                  {{"n", NCF},
                   {"tc", TipoCF},
                   {"cg", textoONulo(TipoCG)},
                   {"e", esLiquidacion},
                   {"c", sesion_.IdCompania},
                   {"s", sesion_.IdSucursal},
                   {"i", id}});
}

// On a first save there is nothing to search for or void, hence the false given to escribirGrupos.
// The supplier's payable is marked EsLiquidacion false, which keeps it out of the searches for
// expense groups.
void CxpDeRecibo::escribir(const CxpRecibo &r) {
    if (r.delSuplidor) {
        const int id = CxpDeOrden(cx_, sesion_).escribir(delSuplidor(r));
        marcar(id, textoONulo(r.NCF), textoONulo(r.TipoCF), r.TipoCG, false);
    }
    escribirGrupos(r, false);
}

void CxpDeRecibo::modificar(const CxpRecibo &r) {
    if (r.delSuplidor) {
        CxpDeOrden orden(cx_, sesion_);
        // An edit that finds no payable of the supplier writes none.
        orden.modificar(delSuplidor(r), r.IdSuplidor, false);
        // The receipt's own type and NCF never change after the first save.
        if (const int id = orden.BuscarCxp(r.IdSuplidor, r.IdTransaccion, IdDocumento); id != 0)
            marcar(id, {}, {}, r.TipoCG, false);
    }
    // The expense payments are taken back while their payables still hold the amounts they were
    // applied to; escribirGrupos then writes new payments from the answers in `r`. The supplier's
    // payment is not touched here, as orden.modificar has dealt with it.
    for (int pago : delRecibo(r.IdTransaccion, true, true))
        anular(pago);
    escribirGrupos(r, true);
}

// Each group reuses the payable its keys find or gets a new one, then its cash payment. `vigentes`
// gathers the ids in use, and on an edit the expense payables outside it are voided at the end. A
// group whose term went from 30 to 15 days finds no match, so it gets a new payable and the old
// one is voided.
void CxpDeRecibo::escribirGrupos(const CxpRecibo &r, bool edicion) {
    Numeracion numeracion(cx_, sesion_);
    std::vector<int> vigentes;
    for (std::size_t i = 0; i < r.grupos.size(); ++i) {
        const GrupoDeGastos &g = r.grupos[i];
        // Today's rate of the group's currency, or the one its payable kept when the group is as it was.
        const double tasa = g.Tasa;
        // Has to agree with the day count in BuscarCxp: 10 March plus 30 days is due 9 April, and
        // the next edit finds the group again by those 30 days.
        const QDateTime vence = r.FechaFactura.addDays(g.DiasVencimiento);
        int id = edicion ? BuscarCxp(g.IdSuplidor, r.IdTransaccion, true, g) : 0;
        // Two groups never share one payable.
        if (std::find(vigentes.begin(), vigentes.end(), id) != vigentes.end()) id = 0;
        if (id != 0) {
            // Setting Status to 'A' brings back a void payable that the search returned. NCF is
            // left out because it is one of the keys that found the row.
            cx_.modificar(QStringLiteral("UPDATE CxpTransacciones SET IdMoneda = :m, Tasa = :t, TasaL = :tl, "
                                         "Referencia = :r, Fecha = :f, FechaVencimiento = :v, Monto = :mo, Status = "
                                         "'A', TipoCG = :cg, ModificadoPor = :u, ModificadoEn = %1 WHERE IdCompania = "
                                         ":c AND IdSucursal = :s AND IdCxpTransaccion = :i")
                              .arg(cx_.dialecto().ahora()),
                          {{"m", g.IdMoneda},
                           {"t", tasa},
                           {"tl", r.TasaL},
                           {"r", textoONulo(r.Referencia)},
                           {"f", r.FechaFactura},
                           {"v", vence},
                           {"mo", QVariant::fromValue(g.Monto.redondear(2))},
                           {"cg", textoONulo(r.TipoCG)},
                           {"u", sesion_.Usuario},
                           {"c", sesion_.IdCompania},
                           {"s", sesion_.IdSucursal},
                           {"i", id}});
        } else {
            // The payable carries the receipt's own number, so no number is taken from the counter
            // for it. The three link fields lead back to the receipt, and the searches in this
            // class depend on them.
            DocumentoLibro d;
            d.IdDocumento = IdDocumento;
            d.Numero = r.Numero;
            d.strNumero = r.strNumero;
            d.Fecha = r.FechaFactura;
            d.FechaVencimiento = vence;
            d.IdContacto = g.IdSuplidor;
            d.IdMoneda = g.IdMoneda;
            d.Tasa = tasa;
            d.TasaL = r.TasaL;
            d.Monto = g.Monto.redondear(2);
            d.Referencia = r.Referencia;
            d.IdSucursalLink = sesion_.IdSucursal;
            d.IdDocumentoLink = IdDocumento;
            d.IdTransaccionLink = r.IdTransaccion;
            id = insertarDocumento(d);
            marcar(id, textoONulo(g.NCF),
                   textoONulo(!r.NCF.isEmpty() && g.NCF.size() >= 11 ? g.NCF.mid(9, 2) : QString()), r.TipoCG, true);
        }
        vigentes.push_back(id);
        const PagoDeContado pagado = i < r.pagosDeGrupos.size() ? r.pagosDeGrupos[i] : PagoDeContado{};
        // A credit term or an amount of zero or less writes no payment, and the payable stays
        // open.
        if (g.DiasVencimiento != 0 || pagado.MontoAPagar <= Dinero()) continue;
        PagoDeGrupo p{r.FechaFactura,          g.IdSuplidor,       g.IdMoneda,  tasa, r.TasaL, pagado.MontoAPagar,
                      pagado.ReferenciaDePago, pagado.FormaDePago, pagado.Banco};
        DocumentoLibro pago = documentoDePago(p, IdPago, sesion_.IdSucursal, IdDocumento, r.IdTransaccion);
        pago.Id = tomarId();
        pago.Numero = numeracion.proximoNumero(IdPago, true);
        pago.strNumero = numeracion.aplicarMascarilla(IdPago, pago.Numero);
        const int idPago = insertarDocumento(pago);
        // EsLiquidacion on the payment is what BuscarPago tests to tell an expense payment from
        // others.
        marcar(idPago, {}, {}, QString(), true);
        // This row is the sole tie from payment to payable that delRecibo follows; without it a
        // later edit or void would not find the payment. The balance is the group's whole amount,
        // since on an edit modificar has already taken the earlier payments back.
        Aplicacion a;
        a.IdSucursalLink = sesion_.IdSucursal;
        a.IdLink = id;
        a.Balance = a.BalanceConv = g.Monto.redondear(2);
        a.Aplicado = pago.Monto;
        aplicar(idPago, a);
    }
    // The groups that are gone, every one when no expense line is left.
    if (edicion)
        for (int id : delRecibo(r.IdTransaccion, false, true))
            if (std::find(vigentes.begin(), vigentes.end(), id) == vigentes.end()) anular(id);
}

// Both queries end in %1 and take the same parameters, and in both the expense filter falls on F,
// the payable. A payment is reached through its applications, so DISTINCT keeps one applied to
// several payables from being listed, and voided, twice.
std::vector<int> CxpDeRecibo::delRecibo(int IdTransaccion, bool pagos, bool soloGastos) {
    const QString gastos = soloGastos ? QStringLiteral(" AND F.EsLiquidacion = 1") : QString();
    const QString sql =
        pagos ? QStringLiteral("SELECT DISTINCT P.IdCxpTransaccion FROM CxpTransaccionesDetalle A JOIN "
                               "CxpTransacciones F ON F.IdCompania = A.IdCompania AND F.IdSucursal = A.IdSucursalLink "
                               "AND F.IdCxpTransaccion = A.IdCxpTransaccionLink JOIN CxpTransacciones P ON "
                               "P.IdCompania = A.IdCompania AND P.IdSucursal = A.IdSucursal AND P.IdCxpTransaccion = "
                               "A.IdCxpTransaccion WHERE F.IdCompania = :c AND F.IdSucursal = :s AND F.IdSucursalLink "
                               "= :s2 AND F.IdDocumento = 9 AND F.IdTransaccionLink = :t AND P.IdDocumento = 10 AND "
                               "P.PagoDinamico = 1 AND COALESCE(P.Status, 'A') <> 'N'%1 ORDER BY P.IdCxpTransaccion")
              : QStringLiteral("SELECT F.IdCxpTransaccion FROM CxpTransacciones F WHERE F.IdCompania = :c AND "
                               "F.IdSucursal = :s AND F.IdSucursalLink = :s2 AND F.IdDocumento = 9 AND "
                               "F.IdTransaccionLink = :t AND COALESCE(F.Status, 'A') <> 'N'%1 ORDER BY "
                               "F.IdCxpTransaccion");
    // The ids are gathered before returning, so callers change the rows after the reading is done.
    std::vector<int> ids;
    cx_.recorrer(
        sql.arg(gastos),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"s2", sesion_.IdSucursal}, {"t", IdTransaccion}},
        [&ids](const QSqlQuery &q) { ids.push_back(q.value(0).toInt()); });
    return ids;
}

void CxpDeRecibo::anularRecibo(int IdTransaccion) {
    // The payments first: taking them back needs the payables' totals as they left them.
    for (int pago : delRecibo(IdTransaccion, true, false))
        anular(pago);
    // With both flags false this takes the supplier's payable and those of the expense groups
    // alike.
    for (int cxp : delRecibo(IdTransaccion, false, false))
        anular(cxp);
}

} // namespace velmar
