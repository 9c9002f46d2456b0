#pragma once
// "Nota de Crédito": a credit a supplier grants, applied to the supplier's open payables (goods
// receipts and balance charges of every branch), with its fiscal receipt type and number. The
// purchase return hands its credit over: EditarCredito with the number in CodigoSeleccionado,
// then "Editar" loads it without asking.
#include "EntregasEntreVentanas.h"
#include "TfmVentanaDeAplicacion.h"

class QComboBox;

namespace velmar {

class TfmNotaDeCreditoSuplidor : public TfmVentanaDeAplicacion, public EdicionDeCredito {
    Q_OBJECT
public:
    static constexpr int IdVentana = 107;
    // The rights position of "Editar" (eCompras).
    static constexpr int PosicionDerechos = 6;
    // The position of bVentas the void command checks before it refuses to do anything.
    static constexpr int PosicionAnular = 10;

    explicit TfmNotaDeCreditoSuplidor(TDM &tdm, QWidget *padre = nullptr);

    CajaCodigo *const &cmbSuplidorCodigo = cmbContactoCodigo;
    CajaCodigo *const &txtSuplidorNombre = txtContactoNombre;
    QLabel *const &lblBalanceSuplidor = lblBalanceContacto;
    QComboBox *cmbTipoCF = nullptr, *cmbTipoCG = nullptr;
    QLineEdit *txtNCF = nullptr;

    // Set from outside: the next "Editar" loads the note numbered CodigoSeleccionado.
    bool EditarCredito = false;

    // The purchase return's hand-over of the credit it has just created: the window opened (or
    // brought forward) through the main window's acCompSuplidorNC, then the credit numbered
    // `numero` loaded for application. "Acceso negado." and none without the right.
    static TfmNotaDeCreditoSuplidor *AbrirCreditoDeDevolucion(int numero);
    void EditarCreditoNumero(int numero) override;

    void BuscarSuplidor(int Modo) { BuscarContacto(Modo); }
    void sbModificarClick() override;
    // A note is voided only with the purchase return that created it: nothing is written here.
    void sbAnularClick() override;
    std::unique_ptr<ImpresionDeRecibo> datosDeImpresion() override;

protected:
    std::optional<QString> buscarContacto(int Modo, const QString &texto) override;
    void valoresNuevos() override;
    bool comprobarGrabacion() override;
    std::optional<DocumentoHallado> elegirGuardado(const PeticionBusqueda &peticion) override;
};

} // namespace velmar
