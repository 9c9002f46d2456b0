#pragma once
// "Ajuste de Entrada" and "Ajuste de Salida": one window on the purchasing pieces for both kinds of
// stock adjustment. The kind's policy says where the lines live (the window's memory, or the work
// rows, whose total the server sums) and the adjustments' engine writes them.
#include "FilasDeTrabajo.h"
#include "GrabacionDeAjuste.h"
#include "TfmOrdenDeCompra.h"

namespace velmar {

class TfmAjuste : public TfmOrdenDeCompra {
    Q_OBJECT
public:
    ~TfmAjuste() override;

    // Each line's total from its cost and quantity through the purchase rules, then the document's.
    void CalcularTotales() override;
    // Drops the empty lines, then the adjustment written; false when refused or failed.
    bool Grabar() override;
    // A saved adjustment for modification, its rows copied under a fresh work id.
    void CargarDocumento(int IdTransaccion);
    // Voids a saved adjustment; false when refused or failed.
    bool AnularDocumento(int IdTransaccion, const std::optional<QString> &marca = std::nullopt);
    void sbModificarClick() override;
    void sbAnularClick() override;
    void sbImprimirClick() override;
    // Batch printing of the saved adjustments of this kind.
    void dxImprimirPorLoteClick() override;
    // Prints a saved adjustment of this kind on its printers, or previews it.
    void ImprimirDocumento(int IdTransaccion);
    // "Serial": the current line's serial numbers captured under the work id, listed in its note.
    void sbSerialClick();

    int IdTrabajo() const { return filas_.idTrabajo(); }
    bool Nuevo() const { return !filas_.idGuardado(); }
    const PoliticaDeAjuste &politica() const { return politica_; }

protected:
    TfmAjuste(TDM &tdm, const PoliticaDeAjuste &politica, QWidget *padre);
    // A document on the same work-row pieces with a profile of its own; `conSuplidor` keeps the
    // supplier, term, tax and discount boxes in view.
    TfmAjuste(TDM &tdm, const PoliticaDeAjuste &politica, const PerfilDeCompra &perfil, bool conSuplidor,
              QWidget *padre);
    // The header and lines of the current work rows into the buffers; `idTransaccion` is the id
    // the header shows (the saved one, or the work id of a new document).
    void leerTrabajo(int idTransaccion);
    // The current line's amounts: its cost times its quantity.
    virtual precioDeCompra::LineaDeCompra importesDeLinea() const;
    // What a saved document of this kind prints: the adjustment's rows unless the kind has its own.
    virtual std::unique_ptr<DatosDeImpresion> datosDeImpresion();
    // 1 incoming, 2 outgoing, 0 none: goods in take new serials, goods out those in stock, and an
    // exit takes none where the stock is reserved by the sales.
    virtual int modoDeSeriales() const;
    void lineaTerminada() override { sbSerialClick(); }
    std::vector<std::pair<QString, QVariant>> claveDeLinea() const override;
    bool imprimirAlGrabar_ = false;
    void nuevoRegistro() override;
    // The exit's lines are the work rows of the current work id.
    bool lineasEnTrabajo() const { return !perfil_.tablaLineas.isEmpty(); }
    void leerLineasDeTrabajo();

private:
    static PerfilDeCompra perfil(const PoliticaDeAjuste &politica);
    std::vector<Fila> lineas();

    const PoliticaDeAjuste &politica_;
    FilasDeTrabajo filas_;
};

} // namespace velmar
