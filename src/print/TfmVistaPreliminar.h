#pragma once
// "Vista Preliminar": the modal preview of a laid-out document, with paging, zoom and print.
#include <QDialog>

class QLabel;
class QLineEdit;
class QStatusBar;
class QToolBar;
class QToolButton;

namespace velmar {

class DocumentoImpreso;
class VisorDocumento;

class TfmVistaPreliminar : public QDialog {
    Q_OBJECT
public:
    explicit TfmVistaPreliminar(QWidget *padre = nullptr);

    // The caller attaches the document, puts its caption into the status bar and shows the
    // window modally through the message seam.
    void asignarDocumento(const DocumentoImpreso *documento);
    void fijarTextoEstado(const QString &texto);
    int mostrar();

    VisorDocumento *ppViewer;
    QStatusBar *StatusBar;
    QLabel *panelEstado;
    QToolBar *barra;
    QToolButton *spbPreviewPrint;
    QToolButton *spbPreviewWhole;
    QToolButton *spbPreviewWidth;
    QToolButton *spbPreview100Percent;
    QToolButton *spbPreviewFirst;
    QToolButton *spbPreviewPrior;
    QLineEdit *mskPreviewPage;
    QToolButton *spbPreviewNext;
    QToolButton *spbPreviewLast;
    QLineEdit *mskPreviewPercentage;
    QToolButton *sbCerrar;

    void spbPreviewPrintClick();
    void spbPreviewWholeClick();
    void spbPreviewWidthClick();
    void spbPreview100PercentClick();
    void spbPreviewFirstClick();
    void spbPreviewPriorClick();
    void mskPreviewPageKeyPress();
    void spbPreviewNextClick();
    void spbPreviewLastClick();
    void mskPreviewPercentageKeyPress();
    void sbCerrarClick();
    void FormActivate();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    QToolButton *boton(const QString &pista, const QIcon &icono, void (TfmVistaPreliminar::*manejador)());
    void dejarAbajo(QToolButton *zoom);
    void mostrarEstado();

    bool activada = false;
};

} // namespace velmar
