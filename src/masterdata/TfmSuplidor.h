#pragma once
// The supplier window: local or international suppliers with their receipt data, the automatic
// code of the branch, the registry look-up of a local supplier's number, other contacts with
// their shipping destinations, and the prompt-payment bands.
#include "TfmDatos.h"

#include <memory>

class QAction;
class QCheckBox;
class QComboBox;
class QPlainTextEdit;
class QPushButton;
class QTableView;

namespace velmar {

class CascadaListas;
class ComboConsulta;

class TfmSuplidor : public TfmDatos {
    Q_OBJECT
public:
    explicit TfmSuplidor(TDM &tdm, QWidget *padre = nullptr);
    ~TfmSuplidor() override;

    QLineEdit *txtCodigo{}, *txtNombre{}, *txtRNC{}, *txtCedula{}, *txtPrNCF{}, *txtDireccion{}, *txtTelefono1{};
    ComboConsulta *cbTipoCF{}; // the fixed "00" row before the company's types
    QComboBox *cbTipo{}, *cbTipoCG{}, *cbCategoria{}, *cbMoneda{}, *cbTermino{}, *cbSucursal{}, *cbPais{}, *cbEstado{},
        *cbCiudad{}, *cbZip{};
    QWidget *tsOtros{}, *tsDescuentos{}, *tsComentario{};
    // Bands 1 to 5: from day, to day, percent.
    QLineEdit *txtDesde[5]{}, *txtHasta[5]{}, *txtPct[5]{};
    QPlainTextEdit *mmComentario{}, *mmDatosBox{};
    // Destinations of the supplier.
    ConjuntoDatos *qrDestinos{};
    QTableView *tvDestinos{};
    QLineEdit *txtDestino{};
    QPlainTextEdit *mmDestinoDatos{};
    QPushButton *btAgregarDestino{}, *btGrabarDestino{}, *btCancelarDestino{}, *btBorrarDestino{};
    QAction *dxFactores{}; // "Factor de vta."

    bool dxGrabarClick() override;
    void cbTipoCloseUp();
    void txtRNCExit();
    void AgregarDestinoClick();
    void GrabarDestinoClick();
    void dxFactoresClick();

private:
    void qrDatosNewRecord();
    void qrDatosBeforePost();
    void leerDestinos();
    QString texto(const char *campo) const;

    QString codigoAsignado_, limite_;
    std::unique_ptr<CascadaListas> cascada_;
};

} // namespace velmar
