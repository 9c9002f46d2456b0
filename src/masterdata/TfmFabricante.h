#pragma once
// "Fabricante": the makers of the company's products, with the branch's automatic code.
#include "TfmDatos.h"

class QComboBox;
class QLineEdit;

namespace velmar {

class CascadaListas;

class TfmFabricante : public TfmDatos {
    Q_OBJECT
public:
    explicit TfmFabricante(TDM &tdm, QWidget *padre = nullptr);

    bool dxGrabarClick() override;
    // Provinces of the chosen country, cities of the province, sectors of the city; relinked after
    // every toolbar action.
    void EnlazarGeografia();

    QLineEdit *dbIdFabricante, *dbFabricanteNombre, *dbFabricanteNC, *dbContactoNombre, *dbTelefono1, *dbTelefono2,
        *dbBeeper, *dbCelular, *dbFax, *dbEmail, *dbSitioWeb, *dbDireccion, *dbMesesDeAbastecimiento;
    QComboBox *cmbPais, *cmbEstado, *cmbCiudad, *cmbZip, *cmbSucursal;

private:
    void qrDatosBeforePost();

    QString codigoAsignado_;
    CascadaListas *cascada_;
};

} // namespace velmar
