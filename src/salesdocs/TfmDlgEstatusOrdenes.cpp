/*
 * Binds the shared status dialog to purchase orders. The constructor hands the base its captions
 * and the query for a company's statuses; Mostrar fixes which order is meant, shows its header,
 * prepares the page for the mode and runs the dialog. The branch and order ids that Mostrar stores
 * are what grabar later writes the entry against, so Mostrar has to run before anything is posted.
 */
#include "TfmDlgEstatusOrdenes.h"

#include "Dialogos.h"
#include "EstatusDeOrdenes.h"
#include "Mensajes.h"
#include "TDM.h"

namespace velmar {

TfmDlgEstatusOrdenes::TfmDlgEstatusOrdenes(TDM &tdm, QWidget *padre)
    : TfmDlgEstatus(tdm,
                    {QStringLiteral("Orden No.:"), QStringLiteral("Fecha:"), QStringLiteral("Suplidor:"), QString(),
                     QStringLiteral("Tel.:"), QStringLiteral("Fecha Estatus:"),
                     QStringLiteral("SELECT IdStatus, Descripcion FROM OrdenesStatus WHERE IdCompania = :c ORDER BY "
                                    "Descripcion"),
                     50},
                    padre) {
    setObjectName(QStringLiteral("fmDlgEstatusOrdenes"));
    setWindowTitle(QStringLiteral("Dialogo"));
    pintarFondo(*this, tdm.ColorMantenimientos);
}

void TfmDlgEstatusOrdenes::Mostrar(int IdOrden, const QString &Modo, int IdSucursal) {
    idOrden_ = IdOrden;
    // Branch 0 stands for the session's own: with 0 given and a session in branch 3, the header,
    // the history and the new entry are all for branch 3.
    idSucursal_ = IdSucursal ? IdSucursal : tdm_.Sesion.IdSucursal;
    mostrarCabecera(EstatusDeOrdenes(tdm_.Velmar(), tdm_.Sesion).orden(idSucursal_, idOrden_));
    preparar(
        Modo, tdm_.Sesion.EstatusCieOrden, 395, 630,
        QStringLiteral("SELECT s.Descripcion, h.Fecha, h.FechaGarantia, h.Nota, h.entregadopor, h.RecibidoPor "
                       "FROM OrdenesHis h INNER JOIN OrdenesStatus s ON s.IdCompania = h.IdCompania AND "
                       "s.IdStatus = h.IdStatus WHERE h.IdCompania = :c AND h.IdSucursal = :s AND h.IdDocumento "
                       "= :d AND h.IdOrden = :o ORDER BY h.IdOrdenHis DESC"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", idSucursal_}, {"d", EstatusDeOrdenes::IdDocumento}, {"o", idOrden_}});
    Mensajes::ejecutar(*this);
}

void TfmDlgEstatusOrdenes::grabar(const CambioEstatus &c) {
    EstatusDeOrdenes(tdm_.Velmar(), tdm_.Sesion).agregar(idSucursal_, idOrden_, c);
}

} // namespace velmar
