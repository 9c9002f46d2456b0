/*
 * Decides whether a document is previewed or printed, and on which printer. The copy rows of the
 * document type drive it: without rows the preview opens, otherwise each row's slot is turned into
 * a workstation printer and then into an installed one. Output goes through salida_, so the
 * routing does not depend on the real window or printer. Only Imprimir writes to the print log.
 */
#include "RutaDeImpresion.h"

#include "Impresion.h"
#include "Impresoras.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmVistaPreliminar.h"

namespace velmar {

void SalidaReal::vistaPreliminar(const DocumentoImpreso &documento, const QString &textoEstado) {
    TfmVistaPreliminar vista;
    // The view is local and gets the document's address, so the preview has to be over when
    // mostrar returns.
    vista.asignarDocumento(&documento);
    vista.fijarTextoEstado(textoEstado);
    vista.mostrar();
}

ResultadoSalida SalidaReal::imprimir(const DocumentoImpreso &documento, const QString &impresora, int copias) {
    return imprimirEnImpresora(documento, impresora, copias);
}

// salida_ refers either to the caller's object, which must outlive this one, or to the member
// real_, which is declared before it and so already exists here.
RutaDeImpresion::RutaDeImpresion(TDM &tdm, SalidaDeImpresion *salida) : tdm_(tdm), salida_(salida ? *salida : real_) {}

const QStringList &RutaDeImpresion::ranuras() {
    static const QStringList r{QStringLiteral("Documentos"), QStringLiteral("Reportes"), QStringLiteral("Impresora 1"),
                               QStringLiteral("Impresora 2"), QStringLiteral("Impresora 3")};
    return r;
}

QString RutaDeImpresion::impresoraDeRanura(const TDM &tdm, const QString &ranura) {
    // Same order as ranuras(), because the index found there is used here: "Impresora 1" is at 2
    // and gives ImpresoraImpresora1. A new slot has to go into both lists at the same place.
    const QString *impresoras[] = {&tdm.ImpresoraDocumentos, &tdm.ImpresoraReportes, &tdm.ImpresoraImpresora1,
                                   &tdm.ImpresoraImpresora2, &tdm.ImpresoraImpresora3};
    const qsizetype i = ranuras().indexOf(ranura);
    return i < 0 ? QString() : *impresoras[i];
}

ResultadoSalida RutaDeImpresion::Imprimir(int IdDocumento, const DocumentoImpreso &documento, const QString &titulo,
                                          std::optional<int> idTransaccion, bool avisar) {
    const auto copias = tdm_.qrDImpresiones(IdDocumento);
    bool salio = false;
    ResultadoSalida resultado;
    if (copias.empty()) {
        salida_.vistaPreliminar(documento, titulo);
        salio = true;
    } else {
        for (const CopiaImpresion &c : copias) {
            // Skipped before the printer is looked up, so a row that asks for no copies cannot
            // fail for want of a printer.
            if (c.Cantidad < 1) continue;
            const QString impresora = instalada(impresoraDeRanura(tdm_, c.Impresora));
            if (impresora.isEmpty()) {
                resultado = ResultadoSalida::fallo(QStringLiteral("No hay impresoras instaladas."));
                break;
            }
            resultado = salida_.imprimir(documento, impresora, c.Cantidad);
            // A failure stops the rows that are left, but salio keeps what went before: if the
            // first row prints and the second fails, the print is logged and the failure is still
            // returned.
            if (!resultado) break;
            salio = true;
        }
    }
    if (!resultado && avisar) Mensajes::error(resultado.mensaje);
    // One log row per call, however many copies or printers were used.
    if (salio && idTransaccion)
        tdm_.AgregarImpreso(tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, IdDocumento, *idTransaccion,
                            tdm_.Sesion.Usuario, tdm_.FechaHoraServidor());
    return resultado;
}

QString RutaDeImpresion::instalada(const QString &impresora) {
    // An empty slot, an unknown slot or a printer gone from the system: the default one.
    const auto instaladas = plataforma::impresorasInstaladas();
    // Empty when there is no default printer either; Imprimir and ImprimirEn turn that into an
    // error.
    return instaladas.nombres.contains(impresora) ? impresora : instaladas.predeterminada;
}

ResultadoSalida RutaDeImpresion::ImprimirEn(const DocumentoImpreso &documento, const QString &impresora) {
    const QString nombre = instalada(impresora);
    if (nombre.isEmpty()) return ResultadoSalida::fallo(QStringLiteral("No hay impresoras instaladas."));
    return salida_.imprimir(documento, nombre, 1);
}

ResultadoSalida RutaDeImpresion::ImprimirCopiaPorCopia(int IdDocumento, const DocumentoImpreso &documento,
                                                       const QString &titulo,
                                                       const std::function<bool(const QString &)> &trasCadaCopia) {
    const auto copias = tdm_.qrDImpresiones(IdDocumento);
    if (copias.empty()) {
        salida_.vistaPreliminar(documento, titulo);
        // The answer is not needed here, as nothing is left to stop.
        trasCadaCopia(QString());
        return {};
    }
    for (const CopiaImpresion &c : copias) {
        const QString impresora = instalada(impresoraDeRanura(tdm_, c.Impresora));
        // A quantity of 3 makes three separate prints with the callback after each, where Imprimir
        // asks for all three at once. Zero or less prints nothing.
        for (int i = 0; i < c.Cantidad; ++i) {
            const ResultadoSalida r = ImprimirEn(documento, impresora);
            if (!r) return r;
            // Stopping at the callback's wish is not a failure, so the result is the same as after
            // a full run.
            if (!trasCadaCopia(impresora)) return {};
        }
    }
    return {};
}

} // namespace velmar
