#pragma once
// "Producto": the product catalogue with its conversions, stock per warehouse, web promotion,
// equivalences and plans; a save completes the product's stock rows, conversions and plans.
#include "TfmDatos.h"

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QStandardItemModel;

namespace velmar {

class ListaPaginada;

class TfmProducto : public TfmDatos {
    Q_OBJECT
public:
    explicit TfmProducto(TDM &tdm, QWidget *padre = nullptr);

    bool dxGrabarClick() override;
    void dxEditarClick() override;
    // "Importar Productos .csv": products of a CSV file picked in a dialog, all or none.
    void dxImportarClick();
    // The price factors of this product (maintenance mode).
    void sbFactorClick();
    // Adds the equivalence typed in the two boxes.
    void btnAgregarEquivalenciaClick();
    // Adds the kit component of the boxes (unit "Unidad" when none is typed).
    void btnAgregarComponenteClick();
    // Leaving the component code: an existing product shows its name, another code opens the search.
    void txtComponenteExit();
    // The product search (Modo 0 by code, 1 by purchase name) for an equivalence or kit box pair;
    // nothing chosen clears both boxes.
    void SeleccionarProducto(int Modo, QLineEdit *codigo, QLineEdit *nombre);

    QLineEdit *dbIdProducto, *dbNombreDeCompra, *dbNombreDeVenta, *dbUPCCode, *dbIdProductoSuplidor, *dbPrecio,
        *dbPrecioMinimo, *dbPrecioAlPublico, *dbFOB, *dbCostoPromedio, *dbCostoUltimo, *dbExistenciaMinima,
        *dbUbicacion, *dbEmpaque, *dbFormula, *dbPeso, *dbVolumen, *dbPotencia, *dbPromocionPrioridad, *dbFotoRuta;
    QPlainTextEdit *dbDescripcion, *dbPromocionTexto;
    QComboBox *cmbFabricante, *cmbMarca, *cmbClase, *cmbCategoria, *cmbFamilia, *cmbSuplidor, *cmbUnidadBase,
        *cmbUnidadDeCompra, *cmbUnidadDeVenta, *cmbMoneda, *cmbMonedaDeCompra, *cmbOferta, *cmbTamano, *cmbPesoUnidad;
    QComboBox *cmbCalculo;
    QCheckBox *dbConTarifa, *dbEnPorciento, *dbMultiplicarValorPorCalculo;
    QCheckBox *dbConInventario, *dbConImpuesto, *dbConImpuestoIncluido, *dbConComision, *dbConSerial, *dbConLote,
        *dbConFactor, *dbEnsamble, *dbConEtiqueta, *dbPPC, *dbActivo, *dbConFormula, *dbEnPromocion;
    QPushButton *sbFactor, *sbFoto, *dxImportar;
    QLabel *imgFoto;

    // Conversions and plans: the current row's value edited through its box.
    ConjuntoDatos *qrConversiones, *qrPlanes, *qrEquivalencias, *qrTarifa, *qrEnsamble;
    ListaPaginada *qrExistencias; // read-only
    QLineEdit *txtUnidades, *txtPrecioPlan, *txtEquivalencia, *txtEquivalenciaNombre, *txtDesde, *txtHasta,
        *txtPrecioTarifa, *txtComponente, *txtComponenteNombre, *txtComponenteUnidad, *txtComponenteCantidad;
    QLabel *lblTotalExistencia, *lblTotalReserva;
    QWidget *tsConversiones, *tsExistencia, *tsPromocion, *tsTarifa, *tsEquivalencias, *tsPlanes, *tsEnsamble;

    // The code the last save assigned; empty when none.
    const QString &codigoAsignado() const { return codigoAsignado_; }

protected:
    void showEvent(QShowEvent *evento) override;

private:
    void qrDatosNewRecord();
    void qrDatosBeforePost();
    void qrDatosAfterPost();
    void releerHijos();
    void mostrarFoto();
    void habilitarFoto();

    QStandardItemModel *lista(const QString &sql);
    QString nombreDeVenta(const QString &idProducto) const;
    bool nuevo_ = false;
    int existenciaInicial_ = 0;
    QString codigoAsignado_;
};

} // namespace velmar
