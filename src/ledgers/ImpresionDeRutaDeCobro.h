#pragma once
// The print data of a collection route: one row per line with the route's header, its collector
// and the line customer's commercial address, grouped by customer and currency in the built-in
// layout.
#include "SalidaDeDocumento.h"

namespace velmar {

class ImpresionDeRutaDeCobro : public DatosDeImpresion {
public:
    explicit ImpresionDeRutaDeCobro(TDM &tdm) : tdm_(tdm) {}

    QString informe() const override { return QStringLiteral("ppRRutaDeCobro"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdRutaDeCobro) override;
    // A route goes to no one.
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Factura; }
    QString columnaNumero() const override { return QStringLiteral("strNumero"); }
    QString correoDe(TDM &, const QString &) const override { return {}; }
    bool conBitacora() const override { return false; }

    // The columns a layout file may bind, in their order.
    static QStringList columnas();

private:
    TDM &tdm_;
};

} // namespace velmar
