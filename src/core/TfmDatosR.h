#pragma once
// The base of report windows: a parameter area under a banner with the window's caption, and a
// bar whose "Imprimir" and "Vista Preliminar" the descendant wires to its report.
#include "Disenadores.h"
#include "ImpresionDocumento.h"

#include <QWidget>

class QAction;
class QLabel;
class QToolBar;

namespace velmar {
class SalidaDeImpresion;
}

namespace velmar {

class TDM;
class TNetGradient;

class TfmDatosR : public QWidget {
    Q_OBJECT
public:
    explicit TfmDatosR(TDM &tdm, QWidget *padre = nullptr);

    TNetGradient *ngInfo;
    QLabel *Label6;
    QWidget *pnParametros; // the descendant's parameter editors
    QToolBar *dxBar;
    QAction *dxImprimir, *dxVistaPreliminar, *dxCancelar;
    // dxDesigner ("Documento") is on the bar, #2 to #4 for descendants; each is enabled once a
    // report is linked to it. dxMisFavoritos' "Tag" property is the window id.
    QAction *dxDesigner, *dxDesigner2, *dxDesigner3, *dxDesigner4, *dxMisFavoritos;
    QWidget *Panel1; // hidden: the older buttons
    bool EnterComoTab = true;
    // The preview and CUPS unless a test gives its own.
    SalidaDeImpresion *salida = nullptr;

    // Descendants call it once their caption is set.
    void FormCreate();
    // The pages of one of the window's reports, with the branch's layout file when it has one.
    std::unique_ptr<DocumentoPaginado> paginar(DocumentoAImprimir informe);
    // Links designer `n` (1 to 4) to one of the window's reports.
    void VincularDisenador(int n, DisenoVinculado diseno);
    void dxDesignerClick(int n);
    void dxMisFavoritosClick();
    // Shows the pages in the preview, or prints them on the default printer.
    void enviar(const DocumentoPaginado &paginas, bool imprimir);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    TDM &tdm_;

private:
    DisenoVinculado ppDesigner[4];
};

} // namespace velmar
