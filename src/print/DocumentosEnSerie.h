#pragma once
// Several documents already laid out shown or printed as one: their pages one after another, each
// keeping its own paper and its own page count.
#include "DocumentoPaginado.h"

#include <memory>
#include <vector>

namespace velmar {

class DocumentosEnSerie : public DocumentoImpreso {
public:
    explicit DocumentosEnSerie(QString titulo) : titulo_(std::move(titulo)) {}

    void agregar(std::unique_ptr<DocumentoPaginado> documento);
    int cantidadDocumentos() const { return int(documentos_.size()); }
    const DocumentoPaginado &documento(int i) const { return *documentos_[size_t(i)]; }

    int cantidadPaginas() const override { return int(inicio_.size()); }
    QSizeF tamanoMm(int pagina) const override;
    void dibujar(int pagina, QPainter &pintor) const override;
    QString titulo() const override { return titulo_; }
    QString textoPagina(int pagina) const;

private:
    QString titulo_;
    std::vector<std::unique_ptr<DocumentoPaginado>> documentos_;
    // Per page of the series: its document and its page there.
    std::vector<std::pair<int, int>> inicio_;
};

} // namespace velmar
