#pragma once
// The print data of a quotation: one row per line with the branch letterhead, the header's
// contact, the customer and the columns computed for printing; the consumption study as a data
// set of its own ("plRConsumo"); and the built-in layout. The order and the delivery note print
// the same data under their own title; the delivery note also without values ("ppROrden2").
#include "Conexion.h"
#include "SalidaDeDocumento.h"
#include "Sesion.h"

namespace velmar {

class ImpresionDeCotizacion : public DatosDeImpresion {
public:
    ImpresionDeCotizacion(db::Conexion &c, const Sesion &sesion);
    // `conValores` false hides price, tax and total columns, the totals block and the customer code.
    ImpresionDeCotizacion(db::Conexion &c, const Sesion &sesion, QString titulo, bool conValores);

    QString informe() const override { return conValores_ ? QStringLiteral("ppROrden") : QStringLiteral("ppROrden2"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdOrden) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Cotizacion; }
    QString correoDe(TDM &tdm, const QString &contacto) const override;
    std::vector<std::pair<QString, std::unique_ptr<FilasEnMemoria>>> otros(int IdDocumento, int IdOrden) override;

    // The columns a layout file may bind, in their order.
    static const QStringList &columnas();
    static const QStringList &columnasConsumo();

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
    QString titulo_ = QStringLiteral("COTIZACION");
    bool conValores_ = true;
};

} // namespace velmar
