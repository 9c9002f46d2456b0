// The data module's numbering, fiscal receipt numbers, cash shift and drawer, print log and
// transaction log: thin forwards to the services.
#include "Mensajes.h"
#include "PuertoSerie.h"
#include "TDM.h"
#include "TfmDlgTurno.h"
#include "TurnosDeCaja.h"

#include <QDebug>
#include <utility>

namespace velmar {

int TDM::ProximoNumero(int IdDocumento, bool Grabar) {
    return Numeracion(Velmar(), Sesion).proximoNumero(IdDocumento, Grabar);
}

QString TDM::AplicarMascarilla(int IdDocumento, int Numero) {
    return Numeracion(Velmar(), Sesion).aplicarMascarilla(IdDocumento, Numero);
}

std::optional<DatosDocumento> TDM::qrDocumento(int IdDocumento) {
    return Numeracion(Velmar(), Sesion).qrDocumento(IdDocumento);
}

QString TDM::NombreDocumento(int IdDocumento) {
    const auto d = qrDocumento(IdDocumento);
    return d ? d->DocumentoNombre : QString();
}

bool TDM::DocumentoBloqueaContado(int IdDocumento) {
    const auto d = qrDocumento(IdDocumento);
    return d && d->BloquearContado;
}

bool TDM::DocumentoBloqueaCredito(int IdDocumento) {
    const auto d = qrDocumento(IdDocumento);
    return d && d->BloquearCredito;
}

bool TDM::DocumentoEmiteNCF(int IdDocumento) { return Numeracion(Velmar(), Sesion).documentoEmiteNCF(IdDocumento); }

QString TDM::GenerarNCF(const QString &TipoCF) {
    const ComprobanteFiscal c = Numeracion(Velmar(), Sesion).generarNCF(TipoCF);
    if (!c.MsgMinimo.isEmpty()) {
        if (Velmar().enTransaccion())
            avisosAlTerminar_ << c.MsgMinimo;
        else
            Mensajes::informacion(c.MsgMinimo);
    }
    return c.NCF;
}

void TDM::MarcarFacturasSaldadas() { Numeracion(Velmar(), Sesion).marcarFacturasSaldadas(); }

int TDM::ProximoId(db::IdInterno tipo) { return Numeracion(Velmar(), Sesion).proximoId(tipo); }

bool TDM::VerificarTurno() {
    if (!Sesion.EsPuntoDeVenta) return true;
    if (CajaF.isEmpty()) {
        Mensajes::advertencia(QStringLiteral(
            "No se ha abierto el turno.\r\n\r\nPara abrir el turno debe, antes, asociar la caja a esta PC."));
        return false;
    }
    TurnosDeCaja turnos(Velmar(), Sesion);
    if (turnos.turnoAbierto(CajaF)) return true;
    if (!Mensajes::confirmar(QStringLiteral("No se ha abierto el turno.\r\n\r\nDesea abrirlo en este momento?")))
        return false;
    TfmDlgTurno dialogo(ColorMantenimientos);
    if (!dialogo.Mostrar(CajaF)) return false;
    const TurnoTomado t = turnos.abrirTurno(CajaF, dialogo.InicialRD(), dialogo.InicialUS());
    if (t.yaAbierto)
        Mensajes::informacion(QStringLiteral("Otra estación abrió el turno %1 de la caja %2 mientras tanto. Se "
                                             "trabajará en ese turno; el efectivo inicial digitado no se registró.")
                                  .arg(t.Turno)
                                  .arg(CajaF));
    return true;
}

int TDM::TurnoActual() {
    if (!Sesion.EsPuntoDeVenta) return 0;
    return TurnosDeCaja(Velmar(), Sesion).turnoAbierto(CajaF).value_or(0);
}

int TDM::ProximaSecuenciaCaja(const QString &IdCaja) {
    if (!Sesion.UsarSecuenciaEnCaja) return 0;
    return TurnosDeCaja(Velmar(), Sesion).proximaSecuencia(IdCaja, FechaServidor());
}

void TDM::AbrirCaja() {
    if (!Sesion.PuedeAbrirCaja) return;
    plataforma::escribirPuerto(QStringLiteral("com1"), {QByteArray("\x1B\x21\x01", 3), QByteArray("\x1B\x3D\x01", 3),
                                                        QByteArray("\x1B\x70\x30", 3), QByteArray("\x1B\x21\x00", 3)});
}

QDate TDM::RestringirFechaReporte(bool Avisar, const QDate &Desde) {
    const int dias = Sesion.DiasEnReportes;
    if (dias == 0) return Desde;
    const QDate limite = FechaServidor().addDays(-dias);
    if (limite <= Desde) return Desde;
    if (Avisar)
        Mensajes::preguntar(TipoMensaje::Advertencia, QStringLiteral("Restricción %1 días en reportes.").arg(dias),
                            QMessageBox::Ok);
    return limite;
}

void TDM::AgregarImpreso(int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion, const QString &Usuario,
                         const QDateTime &Fecha) {
    Bitacora(Velmar()).agregarImpreso(IdCompania, IdSucursal, IdDocumento, IdTransaccion, Usuario, Fecha);
}

std::vector<CopiaImpresion> TDM::qrDImpresiones(int IdDocumento) {
    return Bitacora(Velmar()).copiasDeImpresion(Sesion.IdCompania, Sesion.IdSucursal, IdDocumento);
}

// Every save runs in a transaction; the company's two switches only decide whether it is logged.
void TDM::RegistrarTransLog(const QString &tipo) {
    if (!Sesion.UsarTrans || !Sesion.UsarTransLog) return;
    Bitacora(Velmar()).registrarTransaccion(tipo, Sesion.Usuario, Pantalla, Actividad);
}

void TDM::VelmarBeginTransComplete() {
    try {
        RegistrarTransLog(QStringLiteral("BeginTrans"));
    } catch (...) {
        // The caller never gets the transaction, so none may stay open.
        Velmar().deshacer();
        throw;
    }
}

void TDM::VelmarCommitTransComplete() {
    try {
        RegistrarTransLog(QStringLiteral("CommitTrans"));
    } catch (const db::ErrorBaseDatos &e) {
        // The work is already committed: reporting a failure now would have the user save the
        // same document again. The missing log row is only noted.
        qWarning() << "TransLog:" << e.mensajeServidor();
    }
    for (const QString &a : std::exchange(avisosAlTerminar_, {}))
        Mensajes::informacion(a);
}

void TDM::VelmarRollbackTransComplete() {
    // What was taken in the transaction was given back: its notices no longer apply.
    avisosAlTerminar_.clear();
    try {
        RegistrarTransLog(QStringLiteral("RollBackTrans"));
    } catch (const db::ErrorBaseDatos &e) {
        // A rollback runs while a failed save unwinds; raising a second error there would end the
        // program, and the save's own error is the one the user must see.
        qWarning() << "TransLog:" << e.mensajeServidor();
    }
}

} // namespace velmar
