#pragma once
// The print data of a receipt or a supplier payment: one row per application row of the settling
// document, read from the ledger's detail view, with the counterpart's name and code and the void
// mark; and the built-in layout.
#include "Conexion.h"
#include "SalidaDeDocumento.h"
#include "Sesion.h"

namespace velmar {

class ConstructorDiseno;

class ImpresionDeRecibo : public DatosDeImpresion {
public:
    // The customer receipt (receivables, "INGRESO") or the supplier payment (payables, "PAGO").
    enum class Libro { Cxc, Cxp };
    ImpresionDeRecibo(db::Conexion &c, const Sesion &sesion, Libro libro = Libro::Cxc);

    QString informe() const override;
    Diseno incorporado() const override;
    // `IdTransaccion` is the document's ledger id.
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransaccion) override;
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Ingreso; }
    // The PDF takes the masked number; the message names the plain one.
    QString columnaNumero() const override { return QStringLiteral("strNumero"); }
    QString columnaNumeroDelCuerpo() const override { return QStringLiteral("Numero"); }
    QString columnaContacto() const override;
    QString correoDe(TDM &tdm, const QString &contacto) const override;

    // The columns a layout file may bind, in their order.
    QStringList columnas() const;

protected:
    // The built-in layout's pieces every settling document shares: the paper and the branch's
    // letterhead, the two signature lines at `y` of the current band, and the page footer.
    static void membrete(ConstructorDiseno &c);
    static void firmas(ConstructorDiseno &c, double y);
    static void pie(ConstructorDiseno &c);

private:
    db::Conexion &cx_;
    const Sesion &sesion_;
    Libro libro_;
};

} // namespace velmar
