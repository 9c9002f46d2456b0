#pragma once
// "CONDUCE": the sales document window with the delivery note's profile and its own steps: the
// credit-limit question, save, modify and void of saved notes, the import of a saved invoice or
// exit adjustment into a new note, and printing with or without values.
#include "Conduce.h"
#include "ImpresionDeCotizacion.h"
#include "TfmDocumentoVenta.h"

#include <memory>

namespace velmar {

class TfmConduce : public TfmDocumentoVenta {
    Q_OBJECT
public:
    explicit TfmConduce(TDM &tdm, QWidget *padre = nullptr);
    Conduce &conduce() { return conduce_; }
    bool EsNuevo() const { return !motor_.idGuardado(); }

    void sbModificarClick() override;
    void sbAnularClick() override;
    // "Factura" and "Ajuste": a saved invoice or exit adjustment into the new note.
    void dxFacturaClick() override;
    void dxAjusteClick();
    // "Imprimir documento con valores.": the layout with or without values; no print log.
    ResultadoSalida ImprimirDocumento(int IdOrden);
    SalidaDeDocumento &Salida(bool conValores) { return conValores ? *salida_ : *salidaSinValores_; }
    QAction *dxAjuste;
    // "Lote": the document's comment in the "Nota" dialog, while the header is edited.
    void sbLoteClick();
    QToolButton *sbLote;

protected:
    ResultadoNuevaOrden empezarDocumento() override { return conduce_.nuevoDocumento(); }
    QString pantalla() const override { return QStringLiteral("Conduce"); }
    // The credit limit, asked before anything is written.
    bool antesDeGrabar() override;
    std::variant<int, RechazoDeEstado> grabarTrabajo() override;
    void imprimirGuardado(int IdOrden) override { ImprimirDocumento(IdOrden); }
    bool revisaAccesoAlActivar() const override { return false; }
    bool redondeaImpuesto() const override { return false; }

private:
    void importar(int idDocumento);

    Conduce conduce_;
    std::unique_ptr<ImpresionDeCotizacion> impresion_, impresionSinValores_;
    std::unique_ptr<SalidaDeDocumento> salida_, salidaSinValores_;
};

} // namespace velmar
