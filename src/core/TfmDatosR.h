#pragma once
// The base of report windows: a parameter area under a banner with the window's caption, and a
// bar whose "Imprimir" and "Vista Preliminar" the descendant wires to its report.
#include <QWidget>

class QAction;
class QLabel;
class QToolBar;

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
    bool EnterComoTab = true;

    // Descendants call it once their caption is set.
    void FormCreate();

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    TDM &tdm_;
};

} // namespace velmar
