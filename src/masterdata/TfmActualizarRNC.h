#pragma once
// Reloads the tax authority's registry from the "|" file the user picks, with a progress bar and
// a cancel button; the previous registry stays whole unless the whole file was loaded.
#include <QWidget>

class QLineEdit;
class QProgressBar;
class QPushButton;

namespace velmar {

class TDM;

class TfmActualizarRNC : public QWidget {
    Q_OBJECT
public:
    explicit TfmActualizarRNC(TDM &tdm, QWidget *padre = nullptr);

    QLineEdit *txtArchivo;
    QPushButton *sbArchivo, *btProcesar, *btCancelar;
    QProgressBar *pbProgreso;

    void sbArchivoClick();
    void ProcesarClick();
    void CancelarClick() { cancelado_ = true; }
    bool procesando() const { return procesando_; }

protected:
    void closeEvent(QCloseEvent *evento) override;
    // While loading, the user reaches only this window: the load holds the connection's transaction.
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    TDM &tdm_;
    bool procesando_ = false;
    bool cancelado_ = false;
};

} // namespace velmar
