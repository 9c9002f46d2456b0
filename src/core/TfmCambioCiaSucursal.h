#pragma once
// The company and branch chooser: the user's companies and, for the current one, the user's
// branches; "Iniciar" sets the session's company and branch, the caller reloads the session.
#include <QDialog>

class QLabel;
class QListWidget;
class QPushButton;

namespace velmar {

class TDM;

class TfmCambioCiaSucursal : public QDialog {
    Q_OBJECT
public:
    explicit TfmCambioCiaSucursal(TDM &dm, QWidget *parent = nullptr);

public slots:
    void btnIniciarClick();
    void btnCancelarClick();

protected:
    void changeEvent(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // The branches of the current company (the detail of the company list).
    void AbrirSucursales();

    TDM &dm_;
    QLabel *lblUsuario_;
    QListWidget *lstCompanias_;
    QListWidget *lstSucursales_;
    QPushButton *btnIniciar_;
    QPushButton *btnCancelar_;
};

} // namespace velmar
