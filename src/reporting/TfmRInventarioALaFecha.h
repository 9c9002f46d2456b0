#pragma once
// "Inventario a la Fecha": the company's stock as it stood at the end of a day, over the one
// stock-at-date service, optionally for a warehouse, manufacturer or product text; valued at the
// average cost in the company's currency, in detail or summed by manufacturer, and as a physical
// count sheet.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRInventarioALaFecha : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRInventarioALaFecha(TDM &tdm, QWidget *padre = nullptr);

    QDateEdit *deDia;
    QComboBox *cmbAlmacen, *cmbFabricante, *cmbProducto;
    QCheckBox *ckConExistencia, *ckResumido, *ckPorMonedaDeCompra;
    QAction *dxConteoFisico;

    // The rows at the day: `orden` 0 and 1 by currency (1 the purchase currency), 2 by code, 3 by
    // name.
    struct Criterios {
        int IdCompania = 0;
        QDate dia;
        QString almacen, fabricante, producto, sucursal;
        bool soloConExistencia = false;
        int orden = 0;
    };
    static ConsultaReporte consulta(db::Motor motor, const Criterios &c);

    // "Conteo Físico": asks the order, then previews the count sheet.
    void dxConteoFisicoClick();

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;

private:
    bool conteo_ = false;
};

} // namespace velmar
