#pragma once
// "Diarios de Venta por Producto": the product lines of the sales documents with quantity, price,
// cost and profit, margin columns over a typed cost factor, and a sales lote's picking list.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRDocumentosVtaPorProducto : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRDocumentosVtaPorProducto(TDM &tdm, QWidget *padre = nullptr);

    CajaCodigo *cmbIdProducto, *cmbProductoNombre;
    QComboBox *cmbMoneda; // purchase currency of the product
    QLineEdit *txtFactor; // "0.00" at start
    QLineEdit *txtTLote;  // a sales lote selects alone
    QToolButton *sbTLote;
    QCheckBox *ckSoloImpuesto, *ckProducto;
    QAction *dxLote;

    // The outer columns and the inner union of product lines, with the factor bound as :pFactor.
    static QString shDocumentos(db::Motor motor);

    void sbTLoteClick();
    // "Lote": the picking list of the lote in the preview.
    void dxLoteClick();
    void BuscarProducto(int Modo);
    void cmbIdProductoExit();

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    bool OrdenLote = false;
};

} // namespace velmar
