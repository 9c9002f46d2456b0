#pragma once
// "Enviar A": the ship-to destination and box data of a document. The caller passes the
// document's contact, ADestino and ADatosBox, and writes cmbDestino's text and txtDatosBox back
// into them however the dialog closed. It lives with the base forms because the sales windows and
// the purchase order both use it.
#include <QDialog>

class QComboBox;
class QPlainTextEdit;
class QKeyEvent;
class QPushButton;

namespace velmar {

class TDM;

class TfmDlgDatosBox : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgDatosBox(TDM &tdm, QWidget *padre = nullptr);
    // Lists the contact's destinations of the session company by name, shows the values given
    // and waits until it closes.
    int Mostrar(const QString &IdContacto, const QString &Destino, const QString &DatosBox);
    QString Destino() const;
    QString DatosBox() const;

    QComboBox *cmbDestino;
    QPlainTextEdit *txtDatosBox;
    QPushButton *btnAceptar;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    TDM &tdm_;
};

} // namespace velmar
