#pragma once
// The print data of a purchase return: one row per line with the branch letterhead, the supplier's
// address and contacts, the salesperson and the columns computed for printing; and its built-in
// layout. A return is not written to the print log.
#include "Conexion.h"
#include "SalidaDeDocumento.h"
#include "Sesion.h"

namespace velmar {

class ImpresionDeDevolucionDeCompra : public DatosDeImpresion {
public:
    static constexpr int IdDocumento = 22;
    ImpresionDeDevolucionDeCompra(db::Conexion &c, const Sesion &sesion) : cx_(c), sesion_(sesion) {}

    QString informe() const override { return QStringLiteral("ppRTrans"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Factura; }
    QString correoDe(TDM &, const QString &) const override { return {}; }
    bool conBitacora() const override { return false; }

    static const QStringList &columnas();

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
