#pragma once
// "Vendedor": the company's salespeople, whose code every customer and sales document carries.
#include "TfmContacto.h"

namespace velmar {

class TfmVendedor : public TfmContacto {
    Q_OBJECT
public:
    explicit TfmVendedor(TDM &tdm, QWidget *padre = nullptr);
};

} // namespace velmar
