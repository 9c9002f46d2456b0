/*
 * Hands out document numbers, fiscal receipts (NCF) and internal ids for the session's company and
 * branch, and marks paid invoices as settled. The counters themselves are kept by the db helpers;
 * this class supplies the session's keys and keeps each document's mask and NCF switch in
 * formatos_. Taking a number refreshes that entry, so the aplicarMascarilla and documentoEmiteNCF
 * calls that follow need no query. marcarFacturasSaldadas is independent of the numbering and
 * works on the whole company.
 */
#include "Numeracion.h"
#include "ContadoresJuntos.h"

#include "sp_GeneraNCF.h"

#include <QSqlQuery>

namespace velmar {

// The text before the first '#' is the prefix, and the mask's full length sets the width.
// "FAC-####" with 27 leaves 8 - 4 - 2 = 2 zeros: "FAC-0027". A number too long for the mask is
// never cut: 12345 gives "FAC-12345". Without a '#' the whole mask is prefix and no zeros are
// added.
QString aplicarMascarilla(const QString &mascarilla, qint64 numero) {
    const QString cifras = QString::number(numero);
    if (mascarilla.isEmpty()) return cifras;
    const qsizetype almohadilla = mascarilla.indexOf(u'#');
    const QString prefijo = almohadilla < 0 ? mascarilla : mascarilla.left(almohadilla);
    // Beyond 20 missing digits the padding is dropped altogether, not shortened to 20.
    const qsizetype ceros = mascarilla.size() - prefijo.size() - cifras.size();
    return prefijo + (ceros >= 1 && ceros <= 20 ? QString(ceros, u'0') : QString()) + cifras;
}

namespace {
// Binds the placeholders of dondeDocumento; the two must change together.
db::Parametros claveSesion(const Sesion &s, int idDocumento) {
    return {{"pCompania", s.IdCompania}, {"pSucursal", s.IdSucursal}, {"IdDocumento", idDocumento}};
}

const QString dondeDocumento = QStringLiteral(
    " FROM Documentos WHERE IdCompania = :pCompania AND IdSucursal = :pSucursal AND IdDocumento = :IdDocumento");
} // namespace

int Numeracion::proximoNumero(int idDocumento, bool grabar) {
    db::Contadores contadores(cx_);
    if (!grabar) return contadores.verNumero(sesion_.IdCompania, sesion_.IdSucursal, idDocumento);
    // The mask and the NCF switch come with the number: a save asks for both right after.
    db::NumeroTomado n = db::tomarNumeroConFormato(cx_, sesion_.IdCompania, sesion_.IdSucursal, idDocumento);
    // Overwrites an earlier entry, so a mask changed in the meantime takes effect with the next
    // number taken.
    formatos_.insert_or_assign(idDocumento, Formato{std::move(n.Mascarilla), std::move(n.NoEmiteNCF)});
    return n.Numero;
}

// A document without a row is cached too, with empty values: its numbers show as plain digits and
// it counts as emitting NCF.
const Numeracion::Formato &Numeracion::formato(int idDocumento) {
    auto f = formatos_.find(idDocumento);
    if (f != formatos_.end()) return f->second;
    Formato r;
    if (const auto q = cx_.primeraFila(QStringLiteral("SELECT Mascarilla, NoEmiteNCF") + dondeDocumento,
                                       claveSesion(sesion_, idDocumento))) {
        r.Mascarilla = q->value(0).toString();
        r.NoEmiteNCF = q->value(1);
    }
    return formatos_.emplace(idDocumento, r).first->second;
}

QString Numeracion::aplicarMascarilla(int idDocumento, qint64 numero) {
    return velmar::aplicarMascarilla(formato(idDocumento).Mascarilla, numero);
}

// Read from the table on each call, unlike formato, so Numero is the stored value at that moment.
std::optional<DatosDocumento> Numeracion::qrDocumento(int idDocumento) {
    const auto q = cx_.primeraFila(
        QStringLiteral(
            "SELECT IdDocumento, DocumentoNombre, DocumentoNC, BloquearContado, BloquearCredito, Inc, Numero") +
            dondeDocumento,
        claveSesion(sesion_, idDocumento));
    if (!q) return std::nullopt;
    DatosDocumento d;
    d.IdDocumento = q->value(0).toInt();
    d.DocumentoNombre = q->value(1).toString();
    d.DocumentoNC = q->value(2).toString();
    d.BloquearContado = q->value(3).toInt() != 0;
    d.BloquearCredito = q->value(4).toInt() != 0;
    d.Inc = q->value(5).toInt();
    d.Numero = q->value(6).toInt();
    return d;
}

bool Numeracion::documentoEmiteNCF(int idDocumento) {
    const QVariant &no = formato(idDocumento).NoEmiteNCF;
    // The switch is negative: a missing row, NULL or 0 all mean that the document does emit.
    return !no.isValid() || no.toInt() == 0;
}

ComprobanteFiscal Numeracion::generarNCF(const QString &tipoCF) {
    // An empty result means that no receipt applies, either for type "00" or because the session
    // has receipts switched off.
    if (tipoCF == u"00" || !sesion_.ncf_Activo || !sesion_.EmiteNCF) return {};
    const auto r = db::sp_GeneraNCF(cx_, sesion_.IdCompania, sesion_.ncf_Serie, sesion_.ncf_DN, sesion_.ncf_PECF,
                                    sesion_.ncf_AICF, tipoCF);
    // A missing sequence throws, so it cannot be mistaken for the empty result above.
    if (!r) {
        const QString texto =
            QStringLiteral("No existe una secuencia de comprobantes del tipo %1 para la serie %2.")
                .arg(tipoCF, sesion_.ncf_Serie + sesion_.ncf_DN + sesion_.ncf_PECF + sesion_.ncf_AICF);
        throw db::ErrorBaseDatos(db::ErrorBaseDatos::Clase::Otro, texto, texto);
    }
    return {r->NCF, r->MsgMinimo};
}

int Numeracion::proximoId(db::IdInterno tipo) {
    return db::Contadores(cx_).proximoId(tipo, sesion_.IdCompania, sesion_.IdSucursal);
}

void Numeracion::tomarTurno() { db::Contadores(cx_).tomarTurno(sesion_.IdCompania, sesion_.IdSucursal); }

int Numeracion::proximosIds(db::IdInterno tipo, int cantidad) {
    return db::Contadores(cx_).proximosIds(tipo, cantidad, sesion_.IdCompania, sesion_.IdSucursal);
}

void Numeracion::marcarFacturasSaldadas() {
    if (!sesion_.BloquearFacturasSaldadas) return;
    // The balance of a receivable row, with its columns under `fila`.
    const auto saldoCero = [this](const QString &fila) {
        // NULL amounts count as 0. With Monto 1000, TotalDebito 50, TotalCredito 200 and
        // TotalPagado 850 the balance is 1050 - 200 - 850 = 0, so the row is settled. Rounding
        // keeps a tiny remainder from holding an invoice open.
        return cx_.dialecto().redondear(QStringLiteral("(COALESCE(%1Monto, 0) + COALESCE(%1TotalDebito, 0) - "
                                                       "COALESCE(%1TotalCredito, 0)) - COALESCE(%1TotalPagado, 0)")
                                            .arg(fila)) +
               QStringLiteral(" = 0");
    };
    // Open rows only: a void ("N") has a zero balance too and must stay void, and a sale paid
    // at the counter ("E") keeps its mark. The documents go first, while their receivable
    // rows are still open.
    db::Transaccion t(cx_);
    // Only IdCompania is bound, so the invoices of every branch are covered. The sale is reached
    // from its receivable row through IdTransaccionLink.
    cx_.modificar(
        QStringLiteral("UPDATE Transacciones SET Status = 'S' WHERE IdCompania = :pCompania AND Status = 'A' "
                       "AND EXISTS (SELECT 1 FROM CxcTransacciones C JOIN Documentos D ON D.IdCompania = "
                       "C.IdCompania AND D.IdSucursal = C.IdSucursal AND D.IdDocumento = C.IdDocumento "
                       "WHERE C.IdCompania = Transacciones.IdCompania AND C.IdSucursal = Transacciones.IdSucursal "
                       "AND C.IdDocumento = Transacciones.IdDocumento "
                       "AND C.IdTransaccionLink = Transacciones.IdTransaccion "
                       "AND D.EsFactura = 1 AND C.Status = 'A' AND ") +
            saldoCero(QStringLiteral("C.")) + u')',
        {{"pCompania", sesion_.IdCompania}});
    // The linked document only has to exist, whatever its Status, so the receivable of a sale that
    // was not marked above can still be settled. The prefix for saldoCero is empty because the
    // columns belong to the updated table itself.
    cx_.modificar(
        QStringLiteral("UPDATE CxcTransacciones SET Status = 'S' WHERE IdCompania = :pCompania AND Status = 'A' "
                       "AND EXISTS (SELECT 1 FROM Documentos D WHERE D.IdCompania = CxcTransacciones.IdCompania "
                       "AND D.IdSucursal = CxcTransacciones.IdSucursal "
                       "AND D.IdDocumento = CxcTransacciones.IdDocumento AND D.EsFactura = 1) "
                       "AND EXISTS (SELECT 1 FROM Transacciones T WHERE T.IdCompania = CxcTransacciones.IdCompania "
                       "AND T.IdSucursal = CxcTransacciones.IdSucursal "
                       "AND T.IdDocumento = CxcTransacciones.IdDocumento "
                       "AND T.IdTransaccion = CxcTransacciones.IdTransaccionLink) AND ") +
            saldoCero(QString()),
        {{"pCompania", sesion_.IdCompania}});
    t.confirmar();
}

} // namespace velmar
