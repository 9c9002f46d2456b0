#pragma once
// Where a printed document goes: the preview with the print dialog when its type has no copy
// rows, else each copy row on the workstation printer of its slot; then the print log.
#include "ResultadoSalida.h"

#include <QString>
#include <optional>

namespace velmar {

class DocumentoImpreso;
class TDM;

// The outputs the routing uses; tests put a recorder in their place.
class SalidaDeImpresion {
public:
    virtual ~SalidaDeImpresion() = default;
    // The modal preview, its status bar showing `textoEstado`; the user prints from it.
    virtual void vistaPreliminar(const DocumentoImpreso &documento, const QString &textoEstado) = 0;
    // `copias` prints on that installed printer, without a dialog.
    virtual ResultadoSalida imprimir(const DocumentoImpreso &documento, const QString &impresora, int copias) = 0;
};

// The preview window and CUPS.
class SalidaReal : public SalidaDeImpresion {
public:
    void vistaPreliminar(const DocumentoImpreso &documento, const QString &textoEstado) override;
    ResultadoSalida imprimir(const DocumentoImpreso &documento, const QString &impresora, int copias) override;
};

class RutaDeImpresion {
public:
    explicit RutaDeImpresion(TDM &tdm, SalidaDeImpresion *salida = nullptr);

    // Prints or previews a document of the type. A failure is returned, and shown to the user
    // unless the caller reports it itself (`avisar` false); with `idTransaccion` an `Impresos` row
    // is written once the document went out.
    ResultadoSalida Imprimir(int IdDocumento, const DocumentoImpreso &documento, const QString &titulo,
                             std::optional<int> idTransaccion = std::nullopt, bool avisar = true);

    // The printer name of a slot ("Documentos", "Reportes", "Impresora 1" to "Impresora 3");
    // empty for any other text.
    static QString impresoraDeRanura(const TDM &tdm, const QString &ranura);
    static const QStringList &ranuras();

private:
    TDM &tdm_;
    SalidaReal real_;
    SalidaDeImpresion &salida_;
};

} // namespace velmar
