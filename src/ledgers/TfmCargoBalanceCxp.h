#pragma once
// "Cargo a balance CXP": a supplier's invoice of costs or expenses without goods (document 31),
// with its fiscal data, the split of its total into base and taxes, its accounts, and for a cash
// term the counter payment (document 10) made with it.
#include "CajaGiro.h"
#include "TfmCargoBalance.h"

#include <QStandardItemModel>

class QComboBox;
class QLineEdit;

namespace velmar {

class TfmCargoBalanceCxp : public TfmCargoBalance {
    Q_OBJECT
public:
    static constexpr int IdVentana = 102;

    explicit TfmCargoBalanceCxp(TDM &tdm, QWidget *padre = nullptr);

    void BuscarSuplidor(int Modo) { BuscarContacto(Modo); }
    // The NCF box for "00" and "01" only; the other taxes' box for "11" only.
    void HabilitarCamposFiscales();
    // Base and tax out of the amount, for a supplier whose amounts include tax.
    void CalcularImpuestos();
    // Term of 0 days: the counter payment dialog; false when it was cancelled.
    bool PagoDeContado();
    // "01" needs a number of the credit type.
    bool ValidarNCF();
    // "Infomación": what the fields mean.
    void dxInfoClick();

    CajaNumero *txtImpuesto, *txtOtrosImpuestos;
    // "Ret. %": the retention percentage, by its arrows or typed.
    CajaGiro *spPctRetencion;
    QLineEdit *dxNCF;
    ComboConsulta *cmbTipoCG, *cmbCuentaImp, *cmbCuentaRet;
    QComboBox *cmbCuenta;
    QAction *dxInfo;

protected:
    std::optional<QString> buscar(int modo, const QString &texto) override;
    bool antesDeGrabar() override;
    void nuevoRegistro() override;
    void contactoLeido(const QSqlRecord &f) override;
    void cargoLeido(const QSqlRecord &f) override;
    void montoDejado() override { CalcularImpuestos(); }
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void tipoCFElegido();
    // The accounts of the amount for the chosen cost or expense type.
    void leerCuentas();
    QStandardItemModel cuentas_;
    std::optional<QString> cuentasDe_;
    // The supplier whose ConImpuesto the window holds.
    QString suplidorLeido_;
    bool conImpuesto_ = false;
};

} // namespace velmar
