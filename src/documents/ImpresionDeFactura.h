#pragma once
// The print data of a sale (invoice and point of sale): one row per line with the branch
// letterhead, the customer, the header's contact and the columns computed for printing, read by
// one of three texts chosen by the company and the role; and the built-in layout.
#include "Conexion.h"
#include "ConstructorDiseno.h"
#include "SalidaDeDocumento.h"
#include "Sesion.h"

#include <optional>

namespace velmar {

class ImpresionDeFactura : public DatosDeImpresion {
public:
    // shRTransI: never a copy marker; shRTrans: "COPIA" once printed; shRTransOIdP: the one
    // company's text, lines by product code, no marker and no TasaL.
    enum class Texto { shRTrans, shRTransI, shRTransOIdP };
    static Texto textoDe(const Sesion &sesion);
    static QString companiaPorProducto() { return QStringLiteral("Halvern & Co. C. por A."); }

    // `titulo` is the built-in layout's title ("FACTURA", "PUNTO DE VENTA").
    ImpresionDeFactura(db::Conexion &c, const Sesion &sesion, QString titulo);

    QString informe() const override { return QStringLiteral("ppRTrans"); }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Factura; }
    QString correoDe(TDM &tdm, const QString &contacto) const override;

    // The columns a layout file may bind, in their order.
    static const QStringList &columnas();
    static QString leyendaNCF(const QString &tipoCF);
    // "CEDULA: " for an 11-character RNC without hyphens, or an identification without RNC.
    static QString rncConTitulo(const QString &rnc, const QString &identificacion);
    // The totals the built-in layouts print at the right of the band chosen last: discount, tax,
    // withholding, subtotal, total, currency and rate.
    static ConstructorDiseno &totalesImpresos(ConstructorDiseno &c);
    // Reads with that text whatever the session (batch printing always marks copies).
    void usarTexto(Texto t) { forzado_ = t; }

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
    QString titulo_;
    std::optional<Texto> forzado_;
};

} // namespace velmar
