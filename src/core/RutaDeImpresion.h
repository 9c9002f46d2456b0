#pragma once
// Where a printed document goes: the preview with the print dialog when its type has no copy
// rows, else each copy row on the workstation printer of its slot; then the print log.
#include "ResultadoSalida.h"

#include <QString>
#include <functional>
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

    // The copy rows one copy at a time, each on its slot's printer and followed by `trasCadaCopia`
    // with that printer's name; with no copy rows the preview, followed by it with an empty name. A
    // false from it stops what is left. No print log.
    ResultadoSalida ImprimirCopiaPorCopia(int IdDocumento, const DocumentoImpreso &documento, const QString &titulo,
                                          const std::function<bool(const QString &impresora)> &trasCadaCopia);
    // One copy on `impresora`, without a dialog; the default printer when it is empty or gone.
    ResultadoSalida ImprimirEn(const DocumentoImpreso &documento, const QString &impresora);

    // The printer name of a slot ("Documentos", "Reportes", "Impresora 1" to "Impresora 3");
    // empty for any other text.
    static QString impresoraDeRanura(const TDM &tdm, const QString &ranura);
    static const QStringList &ranuras();

private:
    // The installed printer of a slot: the default one for an empty, unknown or vanished slot.
    static QString instalada(const QString &impresora);

    TDM &tdm_;
    SalidaReal real_;
    SalidaDeImpresion &salida_;
};

} // namespace velmar
