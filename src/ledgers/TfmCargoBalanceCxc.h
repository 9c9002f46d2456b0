#pragma once
// "Cargo a balance CXC": an amount put on a customer's account without goods (document 26).
#include "TfmCargoBalance.h"

namespace velmar {

class TfmCargoBalanceCxc : public TfmCargoBalance {
    Q_OBJECT
public:
    static constexpr int IdVentana = 204;

    explicit TfmCargoBalanceCxc(TDM &tdm, QWidget *padre = nullptr);

    void BuscarCliente(int Modo) { BuscarContacto(Modo); }
    // A point-of-sale workstation without an open shift closes the window.
    void FormActivate() override;

protected:
    std::optional<QString> buscar(int modo, const QString &texto) override;
};

} // namespace velmar
