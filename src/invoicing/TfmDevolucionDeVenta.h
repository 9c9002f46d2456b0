#pragma once
// "Devolución" and "Devolución Invendible": the sale window over the work rows of a return, with
// the return's own save, modify, void, invoice import and credit hand-off. The window only binds:
// the rules live in GrabacionDeDevolucion and the sale window it is built on.
#include "GrabacionDeDevolucion.h"
#include "TfmFacturacion.h"

namespace velmar {

inline constexpr PerfilDocumento perfilDevolucion{
    documentoDeDevolucion::Devolucion, 208, 8, 8,
    // A return never locks its customer, an exempt customer keeps the branch's tax percentage, and
    // every new line starts on the session's warehouse.
    "BloquearCliente", nullptr, "IdCliente", &Sesion::IdCliente, "fmDevolucionDeVenta", "acVentDevolucionDeVenta",
    "Devolución", "DEVOLUCION", true, EfectoInventario::Ninguno, EfectoCxc::Ninguno, "04", false, false};

inline constexpr PerfilDocumento perfilDevolucionInvendible{documentoDeDevolucion::DevolucionInvendible,
                                                            213,
                                                            8,
                                                            8,
                                                            "BloquearCliente",
                                                            nullptr,
                                                            "IdCliente",
                                                            &Sesion::IdCliente,
                                                            "fmDevolucionDeVentaInvendible",
                                                            "acVentDevolucionDeVentaInvendible",
                                                            "Devolución Invendible",
                                                            "DEVOLUCION INVENDIBLE",
                                                            true,
                                                            EfectoInventario::Ninguno,
                                                            EfectoCxc::Ninguno,
                                                            "04",
                                                            false,
                                                            false};

class TfmDevolucionDeVenta : public TfmFacturacion {
    Q_OBJECT
public:
    explicit TfmDevolucionDeVenta(TDM &tdm, QWidget *padre = nullptr)
        : TfmDevolucionDeVenta(tdm, perfilDevolucion, QStringLiteral("DEVOLUCION VENDIBLE"), padre) {}

    // The save of the work document; then the credit offer, the print asked for and a new document.
    void Grabar() override;
    void sbModificarClick() override;
    void sbAnularClick() override;
    void dxImprimirPorLoteClick() override;
    // "Factura": a saved invoice or point-of-sale sale imported into the new return.
    void dxFacturaClick() override;

    ComboConsulta *cmbFormaDePago;

    // Hands the new credit's number to the credit note window; a test may put its own.
    std::function<void(int numero)> AbrirCredito;

protected:
    TfmDevolucionDeVenta(TDM &tdm, const PerfilDocumento &perfil, const QString &titulo, QWidget *padre);
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // A return's line tax is kept to the cent as computed, whatever the value decimals shown.
    bool redondeaImpuesto() const override { return false; }
    // The serials come back into stock and are listed in the line's comment; unsaleable goods
    // take none.
    bool capturaSeriales() const override;
    int modoDeSeriales() const override { return 1; }
    QString columnaDeSeriales() const override { return QStringLiteral("Comentario"); }

private:
    GrabacionDeDevolucion grabacion();
    // The right, the question about the lines in the window and the finder; then the refusals of a
    // change of the return found. Nothing when the action ends there.
    std::optional<DocumentoBuscado> buscarDevolucion(QChar derecho);
    // The fiscal type of every return.
    void tipoCF();
};

class TfmDevolucionDeVentaInvendible : public TfmDevolucionDeVenta {
    Q_OBJECT
public:
    explicit TfmDevolucionDeVentaInvendible(TDM &tdm, QWidget *padre = nullptr)
        : TfmDevolucionDeVenta(tdm, perfilDevolucionInvendible, QStringLiteral("DEVOLUCION INVENDIBLE"), padre) {}
};

} // namespace velmar
