#pragma once
// "Otros Contacto": contacts with the commercial data of a customer, kept apart from the customers.
#include "TfmContacto.h"

namespace velmar {

class TfmOtrosContacto : public TfmContacto {
    Q_OBJECT
public:
    explicit TfmOtrosContacto(TDM &tdm, QWidget *padre = nullptr);
};

} // namespace velmar
