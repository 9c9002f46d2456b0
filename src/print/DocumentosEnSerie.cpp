/*
 * Joins documents into one run of pages: adding one appends a (document, page) pair per page to a
 * flat index, and each page call looks its number up there and hands the work to that document.
 */
#include "DocumentosEnSerie.h"

namespace velmar {

void DocumentosEnSerie::agregar(std::unique_ptr<DocumentoPaginado> documento) {
    const int indice = int(documentos_.size());
    for (int p = 0; p < documento->cantidadPaginas(); ++p)
        inicio_.emplace_back(indice, p);
    // Moved last: the loop still reads it.
    documentos_.push_back(std::move(documento));
}

QSizeF DocumentosEnSerie::tamanoMm(int pagina) const {
    const auto [d, p] = inicio_.at(size_t(pagina));
    return documentos_[size_t(d)]->tamanoMm(p);
}

void DocumentosEnSerie::dibujar(int pagina, QPainter &pintor) const {
    const auto [d, p] = inicio_.at(size_t(pagina));
    documentos_[size_t(d)]->dibujar(p, pintor);
}

QString DocumentosEnSerie::textoPagina(int pagina) const {
    const auto [d, p] = inicio_.at(size_t(pagina));
    return documentos_[size_t(d)]->textoPagina(p);
}

} // namespace velmar
