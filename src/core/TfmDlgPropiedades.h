#pragma once
// "Propiedades": the workstation's five printer slots and its cash box, kept in the
// configuration file.
#include <QDialog>

class QComboBox;
class QPushButton;
class QTabWidget;

namespace velmar {

class TDM;

class TfmDlgPropiedades : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgPropiedades(TDM &tdm, QWidget *parent = nullptr);
    // Shows the dialog modally; OK stores the settings. True when accepted.
    bool Editar();

    QTabWidget *pcPropiedades;
    QComboBox *cmbDocumentos;
    QComboBox *cmbReportes;
    QComboBox *cmbImpresora1;
    QComboBox *cmbImpresora2;
    QComboBox *cmbImpresora3;
    QComboBox *cmbCaja;
    QPushButton *bbOK;
    QPushButton *bbCancel;

    void bbOKClick();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    TDM &tdm_;
};

} // namespace velmar
