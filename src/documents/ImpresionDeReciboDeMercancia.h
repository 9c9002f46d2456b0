#pragma once
// The print data of a goods receipt: one row per line with the branch letterhead, the supplier,
// the line's customer and the columns computed for printing, in the order the chosen layout
// wants; the three built-in layouts; and the label of one product.
#include "Conexion.h"
#include "SalidaDeDocumento.h"
#include "Sesion.h"

namespace velmar {

class ImpresionDeReciboDeMercancia : public DatosDeImpresion {
public:
    // By product (ppRTrans), by the line's customer (ppRTrans2), or with the expense lines
    // (ppRLTrans).
    enum class Hoja { Producto, Cliente, Liquidacion };
    ImpresionDeReciboDeMercancia(db::Conexion &c, const Sesion &sesion);

    // The layout and the line order of the next print: the customer's order with `porCliente`,
    // the expense layout whenever the receipt has expense lines.
    void elegir(int IdTransaccion, bool porCliente);
    Hoja hoja() const { return hoja_; }

    QString informe() const override;
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Factura; }
    QString correoDe(TDM &tdm, const QString &contacto) const override;

    static const QStringList &columnas();
    // The legend of the fiscal receipt's type; empty for the others.
    static QString leyendaNCF(const QString &TipoCF);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
    Hoja hoja_ = Hoja::Producto;
    bool porCliente_ = false;
};

// The label of one product: its sale name, its code as Code 39 and the supplier's code, from the
// product view; printed through the copy rows of document 100.
class EtiquetaDeProducto : public DatosDeImpresion {
public:
    static constexpr int IdDocumento = 100;
    EtiquetaDeProducto(db::Conexion &c, const Sesion &sesion) : cx_(c), sesion_(sesion) {}

    // The product of the next print.
    QString IdProducto;

    QString informe() const override { return QStringLiteral("ppEtiqueta"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Factura; }
    QString correoDe(TDM &, const QString &) const override { return {}; }
    bool conBitacora() const override { return false; }

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
};

} // namespace velmar
