#pragma once
// The print data of a purchase order: one row per line with the branch letterhead, the supplier and
// the shipper as the order and their records have them, the company-wide stock of the line's product
// and the columns computed for printing; and the built-in layouts of its three prints (by product,
// by the customer of each line, and the count sheet).
#include "Conexion.h"
#include "SalidaDeDocumento.h"
#include "Sesion.h"

namespace velmar {

class ImpresionDeOrden : public DatosDeImpresion {
public:
    // ppROrden, ppROrden2 and the landscape count sheet ppROrden3.
    enum class Formato { PorProducto, PorCliente, Conteo };

    ImpresionDeOrden(db::Conexion &c, const Sesion &sesion, Formato formato);

    QString informe() const override;
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdOrden) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::OrdenDeCompra; }
    QString correoDe(TDM &tdm, const QString &contacto) const override;

    // The stock of the line's warehouse instead of the company's (the purchase order queue's print).
    bool existenciaDelAlmacen = false;

    // The columns a layout file may bind, in their order.
    static const QStringList &columnas();
    // The sort the print appends to its text for the layout and the company's setting.
    static QString orden(Formato formato, bool costoPorFactor);
    // Pounds of `cantidad` units weighing `peso` in `unidad` ("LBS", "KG"); 0 in any other unit.
    static Dinero libras(Dinero cantidad, double peso, const QString &unidad);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
    Formato formato_;
};

} // namespace velmar
