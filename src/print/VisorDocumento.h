#pragma once
// The preview's page viewer: one page of a laid-out document at a zoom, scrolled when larger
// than the window.
#include <QScrollArea>

namespace velmar {

class DocumentoImpreso;

class VisorDocumento : public QScrollArea {
    Q_OBJECT
public:
    enum class Ajuste { Porcentaje, PaginaCompleta, AnchoPagina };

    explicit VisorDocumento(QWidget *padre = nullptr);

    void fijarDocumento(const DocumentoImpreso *documento);
    const DocumentoImpreso *documento() const { return doc; }
    int cantidadPaginas() const;
    // 1-based; 0 without a document.
    int paginaActual() const { return pagina; }
    // Goes to the page, kept between the first and the last.
    void irAPagina(int numero);

    void fijarPorcentaje(int valor);
    void fijarAjuste(Ajuste nuevo);
    Ajuste ajuste() const { return modo; }
    // Zoom in use, also when it follows the window (whole page, page width).
    int porcentaje() const { return zoom; }

signals:
    void cambioVista();

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    class Lienzo;
    double pixelesPorMm() const;
    void recalcular();

    const DocumentoImpreso *doc = nullptr;
    Lienzo *lienzo;
    int pagina = 0;
    int zoom = 100;
    Ajuste modo = Ajuste::Porcentaje;
};

} // namespace velmar
