#pragma once
// "Diarios de Venta": invoices, point-of-sale sales and returns, receivables documents and
// orders of a date or number range, signed so that what lowers the customer's balance counts
// negative; in the company currency on request, with the tax base, or as collection sheets of the
// documents still owed, a customer per page.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

namespace db {
class Dialecto;
}

// The tax of a sales line (header H, line D): worked out of the price when it is included.
QString impuestoDeLineaDeVenta(db::Motor motor);
// An amount of the document `doc` in the company currency (company row `Co`), at the rate the
// document was saved with, rounded to the cent.
QString enMonedaDeCompania(const db::Dialecto &d, const QString &monto, const QString &doc);
// The salesperson and customer criteria of the sales journals.
std::vector<CriterioReporte> criteriosDeVenta(const VentanaDeReporte &ventana);

class TfmRDocumentosVta : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRDocumentosVta(TDM &tdm, QWidget *padre = nullptr);

    QCheckBox *ckSoloImpuesto, *ckSoloBalPendiente, *ckConvM, *ckBaseImp;

    // The journal's union in document currency, or converted to the company currency.
    static QString shDocumentosOriginal(db::Motor motor);
    static QString shDocumentosConvM(db::Motor motor);
    // In document currency with the tax base of the header and each salesperson's commission.
    static QString shDocumentosVendedor(db::Motor motor);
    static const QString OrdenFechas;

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;
};

} // namespace velmar
