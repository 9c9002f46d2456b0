/*
 * Builds a form with a status list and a pair of dates, and turns the matching tickets into a
 * document for preview or print. Both actions end in emitir, which reads the controls at that
 * moment, so a changed choice counts from the next click. Only the flag handed on to enviar tells
 * the two apart.
 */
#include "TfmRTicketPorEstatus.h"

#include "ComboConsulta.h"
#include "FiltroBorrable.h"
#include "ImpresionTickets.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QAction>
#include <QDateEdit>
#include <QFormLayout>

namespace velmar {

TfmRTicketPorEstatus::TfmRTicketPorEstatus(TDM &tdm, QWidget *padre) : TfmDatosR(tdm, padre) {
    // emitir passes this object name to ticketsPorEstatus, so a change here also changes what the
    // report builder receives.
    setObjectName(QStringLiteral("fmRTicketPorEstatus"));
    setWindowTitle(QStringLiteral("Lista de ticket por estatus"));
    cbEstatus = new ComboConsulta(tdm.Velmar(),
                                  QStringLiteral("SELECT IdStatus, Descripcion FROM taStatus WHERE IdCompania = :c "
                                                 "ORDER BY Descripcion"),
                                  {{"c", tdm.Sesion.IdCompania}}, pnParametros);
    cbEstatus->setCurrentIndex(-1);
    // No status chosen lists every status: the choice can be taken back.
    hacerBorrable(*cbEstatus);
    // Both dates start as today, so an untouched form asks for a single day.
    deDesde = new QDateEdit(QDate::currentDate(), pnParametros);
    deHasta = new QDateEdit(QDate::currentDate(), pnParametros);
    for (QDateEdit *d : {deDesde, deHasta}) {
        d->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
        d->setCalendarPopup(true);
    }
    auto *forma = new QFormLayout(pnParametros);
    forma->addRow(QStringLiteral("Estatus:"), cbEstatus);
    forma->addRow(QStringLiteral("Desde:"), deDesde);
    forma->addRow(QStringLiteral("Hasta:"), deHasta);
    connect(dxVistaPreliminar, &QAction::triggered, this, [this] { VistaPreliminarClick(); });
    connect(dxImprimir, &QAction::triggered, this, [this] { ImprimirClick(); });
    FormCreate();
    dxMisFavoritos->setProperty("Tag", 1300);
    VincularDisenador(1, {QStringLiteral("ppRRep"), disenoTicketsPorEstatus});
}

void TfmRTicketPorEstatus::VistaPreliminarClick() { emitir(false); }

void TfmRTicketPorEstatus::ImprimirClick() { emitir(true); }

void TfmRTicketPorEstatus::emitir(bool imprimir) {
    ImpresoTicket impreso;
    try {
        // A database error shows its message and returns, so documento is dereferenced below only
        // after the builder has returned a result.
        impreso = ticketsPorEstatus(tdm_.Velmar(), tdm_.Sesion, tdm_.CarpetaPrograma, objectName(), cbEstatus->clave(),
                                    deDesde->date(), deHasta->date());
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::error(e.mensaje()); }
    // A message does not stop the report: the warning is shown first and the document is sent all
    // the same.
    if (!impreso.mensaje.isEmpty()) Mensajes::advertencia(impreso.mensaje);
    enviar(*impreso.documento, imprimir);
}

} // namespace velmar
