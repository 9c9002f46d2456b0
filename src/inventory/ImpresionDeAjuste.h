#pragma once
// The print data of an entry or exit adjustment: one row per line of the saved document with its
// header's columns and the void mark, and the built-in layout of each kind (the warehouse issue,
// 32, prints the same rows on its own layout).
#include "SalidaDeDocumento.h"

namespace velmar {

class ConstructorDiseno;

class ImpresionDeAjuste : public DatosDeImpresion {
public:
    // `IdDocumento` 17 (entry), 18 (exit) or 32 (warehouse issue).
    ImpresionDeAjuste(TDM &tdm, int IdDocumento) : tdm_(tdm), IdDocumento_(IdDocumento) {}

    QString informe() const override { return QStringLiteral("ppRTrans"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    // Adjustments go to no one.
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Factura; }
    QString correoDe(TDM &, const QString &) const override { return {}; }

    // The columns a layout file may bind, in their order.
    static QStringList columnas();

private:
    static Diseno salidaDeAlmacen(ConstructorDiseno &c);

    TDM &tdm_;
    int IdDocumento_;
};

} // namespace velmar
