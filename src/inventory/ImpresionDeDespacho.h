#pragma once
// The print data of a carrier dispatch: one row per listed invoice with its customer's destination,
// ordered by the customers' address and name, and the two built-in layouts that read it: the
// dispatch sheet for the carrier and the delivery forms, one per invoice on a paper of their own.
#include "SalidaDeDocumento.h"

namespace velmar {

class ImpresionDeDespacho : public DatosDeImpresion {
public:
    enum class Informe { Despacho, Conduce };
    ImpresionDeDespacho(TDM &tdm, Informe informe) : tdm_(tdm), informe_(informe) {}

    QString informe() const override {
        return informe_ == Informe::Despacho ? QStringLiteral("ppRDespacho") : QStringLiteral("ppRConduce");
    }
    Diseno incorporado() const override;
    std::unique_ptr<FilasEnMemoria> leer(int IdDocumento, int IdTransporte) override;
    // A dispatch goes to no one by e-mail and keeps no print log.
    DocumentoParaEmail tipoEmail() const override { return DocumentoParaEmail::Factura; }
    QString correoDe(TDM &, const QString &) const override { return {}; }
    bool conBitacora() const override { return false; }

    // The delivery form's paper: half a letter sheet, across.
    static constexpr double AnchoConduce = 215.9, AltoConduce = 139.7;

private:
    TDM &tdm_;
    Informe informe_;
};

} // namespace velmar
