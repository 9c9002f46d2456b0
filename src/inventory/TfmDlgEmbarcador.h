#pragma once
// "Embarcador": the shipper of a purchasing document, a supplier flagged as shipper, with its street,
// geography and phones. The caller passes the document's shipper data to Mostrar and reads the boxes
// back however the dialog closed.
#include <QDialog>

class QKeyEvent;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace velmar {

class CajaCodigo;
class CascadaListas;
class ComboConsulta;
class ConjuntoDatos;
class EnlaceDatos;
class TDM;

class TfmDlgEmbarcador : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgEmbarcador(TDM &tdm, QWidget *padre = nullptr);
    ~TfmDlgEmbarcador() override;

    // Puts the values into the boxes, the geography on the given keys, and waits until it closes.
    int Mostrar(int IdDocumento, const QString &IdEmbarcador, const QString &Nombre, const QString &Calle, int IdPais,
                int IdEstado, int IdCiudad, int IdZip, const QString &Telefono1, const QString &Telefono2,
                const QString &Beeper, const QString &Celular, const QString &Fax);
    // The shipper search: by code among shippers (0) or by name among all suppliers (1).
    void BuscarEmbarcador(int Modo);
    // The code box's shipper into every box; the code search when it is not exactly one shipper.
    void CargarEmbarcador();
    // The key of a geography look-up (0 country ... 3 sector); 0 when it shows no text.
    int clave(int nivel) const;

    CajaCodigo *cmbEnviarACodigo, *cmbEnviarANombre;
    QLineEdit *txtCalle, *txtTelefono1, *txtTelefono2, *txtBeeper, *txtCelular, *txtFax;
    ComboConsulta *cmbPais, *cmbEstado, *cmbCiudad, *cmbZip;
    QTabWidget *pcDatos;
    QToolButton *sbCambio;
    QPushButton *btnAceptar;

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void limpiar();
    void ponerGeografia(int IdPais, int IdEstado, int IdCiudad, int IdZip);

    TDM &tdm_;
    ConjuntoDatos *datos_;
    EnlaceDatos *enlace_;
    CascadaListas *listas_;
    bool codigoArmado_ = false;
};

} // namespace velmar
