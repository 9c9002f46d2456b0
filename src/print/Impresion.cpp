/*
 * Prints a laid-out document on a named, default or user-chosen printer and returns the outcome as
 * a result value. The default-printer path ends in the named one. The named and dialog paths check
 * their input, set up a high-resolution QPrinter and hand it with a page range to one common
 * routine that draws.
 */
#include "Impresion.h"

#include "DibujoPaginas.h"
#include "DocumentoImpreso.h"
#include "Impresoras.h"
#include "Mensajes.h"

#include <QPrintDialog>
#include <QPrinter>
#include <algorithm>

namespace velmar {

namespace {

const QString sinImpresoras = QStringLiteral("No hay impresoras instaladas.");

ResultadoSalida imprimir(const DocumentoImpreso &documento, QPrinter &impresora, int desde, int hasta) {
    // Full page puts the origin at the paper's corner, so positions that already include the
    // margins are not shifted by the printer's own.
    impresora.setFullPage(true);
    impresora.setDocName(documento.titulo());
    // The printer may end in error although the drawing reported success, so both are checked.
    if (!dibujarPaginas(documento, impresora, desde, hasta) || impresora.printerState() == QPrinter::Error)
        return ResultadoSalida::fallo(
            impresora.outputFormat() == QPrinter::PdfFormat
                ? QStringLiteral("No se pudo imprimir en el archivo \"%1\".").arg(impresora.outputFileName())
                : QStringLiteral("No se pudo imprimir en la impresora \"%1\".").arg(impresora.printerName()));
    return ResultadoSalida::exito();
}

} // namespace

ResultadoSalida imprimirEnImpresora(const DocumentoImpreso &documento, const QString &nombre, int copias) {
    const auto instaladas = plataforma::impresorasInstaladas();
    if (instaladas.nombres.isEmpty()) return ResultadoSalida::fallo(sinImpresoras);
    if (!instaladas.nombres.contains(nombre))
        return ResultadoSalida::fallo(QStringLiteral("La impresora \"%1\" no está instalada.").arg(nombre));
    // Nothing to print counts as success here, while the dialog path reports a document without
    // pages as a failure.
    if (documento.cantidadPaginas() < 1 || copias < 1) return ResultadoSalida::exito();
    QPrinter impresora(QPrinter::HighResolution);
    impresora.setPrinterName(nombre);
    if (!impresora.isValid())
        return ResultadoSalida::fallo(QStringLiteral("La impresora \"%1\" no está instalada.").arg(nombre));
    impresora.setCopyCount(copias);
    return imprimir(documento, impresora, 1, documento.cantidadPaginas());
}

ResultadoSalida imprimirEnPredeterminada(const DocumentoImpreso &documento, int copias) {
    const auto predeterminada = plataforma::impresorasInstaladas().predeterminada;
    if (predeterminada.isEmpty()) return ResultadoSalida::fallo(sinImpresoras);
    return imprimirEnImpresora(documento, predeterminada, copias);
}

ResultadoSalida imprimirConDialogo(const DocumentoImpreso &documento, QWidget *padre) {
    const int paginas = documento.cantidadPaginas();
    if (paginas < 1) return ResultadoSalida::fallo(QStringLiteral("El documento no tiene páginas."));
    QPrinter impresora(QPrinter::HighResolution);
    QPrintDialog dialogo(&impresora, padre);
    dialogo.setMinMax(1, paginas);
    dialogo.setOption(QAbstractPrintDialog::PrintToFile);
    dialogo.setOption(QAbstractPrintDialog::PrintPageRange);
    if (Mensajes::ejecutar(dialogo) != QDialog::Accepted) return ResultadoSalida::cancelacion();
    int desde = 1, hasta = paginas;
    // fromPage() is 0 when no range was set. The end is clamped from the start upwards: with 5
    // pages, a range of 4 to 9 becomes 4 to 5.
    if (impresora.printRange() == QPrinter::PageRange && impresora.fromPage() > 0) {
        desde = std::clamp(impresora.fromPage(), 1, paginas);
        hasta = std::clamp(impresora.toPage(), desde, paginas);
    }
    return imprimir(documento, impresora, desde, hasta);
}

} // namespace velmar
