/*
 * Draws the document's pages into a PDF through a QSaveFile and turns a failure to open, draw or
 * commit into a message with the path and the cause.
 */
#include "Pdf.h"

#include "DibujoPaginas.h"
#include "DocumentoImpreso.h"

#include <QDir>
#include <QPdfWriter>
#include <QSaveFile>

namespace velmar {

ResultadoSalida escribirPdf(const DocumentoImpreso &documento, const QString &ruta) {
    if (documento.cantidadPaginas() < 1)
        return ResultadoSalida::fallo(QStringLiteral("El documento no tiene páginas."));
    const auto falloArchivo = [&](const QString &causa) {
        return ResultadoSalida::fallo(
            QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(QDir::toNativeSeparators(ruta), causa));
    };
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return falloArchivo(archivo.errorString());
    {
        // The writer is gone before `commit` closes the device it writes to; the return inside
        // skips `commit`, so the unfinished file is dropped and one already at `ruta` stays.
        QPdfWriter escritor(&archivo);
        escritor.setTitle(documento.titulo());
        escritor.setCreator(QStringLiteral("Velmar"));
        if (!dibujarPaginas(documento, escritor, 1, documento.cantidadPaginas()))
            return falloArchivo(QStringLiteral("no se pudo generar el PDF."));
    }
    if (!archivo.commit()) return falloArchivo(archivo.errorString());
    return ResultadoSalida::exito();
}

} // namespace velmar
