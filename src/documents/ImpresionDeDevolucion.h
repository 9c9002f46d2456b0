#pragma once
// The print data of a sales return: the sale's rows with the number of the credit the return
// created and its subtotal under the return's own name.
#include "ImpresionDeFactura.h"

namespace velmar {

class ImpresionDeDevolucion : public ImpresionDeFactura {
public:
    ImpresionDeDevolucion(db::Conexion &c, const Sesion &sesion, QString titulo);
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
