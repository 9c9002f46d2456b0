#pragma once
// "Despacho transportista" (219): verified invoices handed to one carrier, with their packages. The
// list lives in the window's memory until the save marks every listed invoice dispatched; the sheet
// for the carrier and, on request, one delivery form per invoice are printed after it.
#include "CajaGiro.h"
#include "DespachoTransportista.h"
#include "ImpresionDeDespacho.h"
#include "TfmDatosTrn.h"

class QComboBox;
class QLineEdit;
class QTableWidget;
class QToolButton;

namespace velmar {

class CajaFecha;
class ComboConsulta;

class TfmDespachoTransportista : public TfmDatosTrn {
    Q_OBJECT
public:
    static constexpr int IdDocumento = DespachoTransportista::IdDocumento;

    explicit TfmDespachoTransportista(TDM &tdm, QWidget *padre = nullptr);

    int ProximoNumero(bool Grabar);
    // True once saved (printed or not).
    bool Grabar();
    void CargarDocumento(int IdTransporte);
    // False when printing stopped: at "Prepare la impresora.", at "Imprimir conduces?" or failed
    // (`error` then holds why).
    bool ImprimirDocumento(int IdTransporte, QString *error = nullptr);
    bool ImprimirConduces(int IdTransporte);
    void NuevoDocumento();

    void sbAgregarClick();
    void sbBorraFacturaClick();
    void sbComentarioClick();
    void sbGrabaryNuevoClick() override;
    bool sbCancelarClick() override;
    void sbModificarClick() override;
    void sbImprimirClick() override;

    const CabeceraDeDespacho &cabecera() const { return cabecera_; }
    const std::vector<LineaDeDespacho> &lineas() const { return lineas_; }

    ComboConsulta *cmbTransportista, *cmbSucursal;
    QComboBox *cmbDocumento;
    QLineEdit *txtReferencia, *txtNumero, *lblNumero;
    CajaFecha *cmbFecha;
    CajaGiro *txtBultos;
    QToolButton *sbAgregar, *sbBorraFactura, *sbComentario;
    QTableWidget *dxDetalle;
    // Replaces the preview and the printers in tests.
    SalidaDeImpresion *salidaDePrueba = nullptr;

protected:
    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;

private:
    DespachoTransportista motor();
    void mostrarLineas();
    // The header boxes in or out of the Tab order.
    void cabeceraEnTab(bool enTab);
    void enfocarNumero();

    CabeceraDeDespacho cabecera_;
    std::vector<LineaDeDespacho> lineas_;
    QString comentarioPendiente_;
    QString ultimaImpresora_;
    bool imprimirTrasGrabar_ = false;
    ImpresionDeDespacho datosDespacho_, datosConduce_;
};

} // namespace velmar
