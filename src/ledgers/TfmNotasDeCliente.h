#pragma once
// "Nota de Crédito" and "Nota de Débito": an amount credited to or charged on a customer, applied
// to the customer's open receivables on the settling window, with the fiscal receipt (TipoCF and
// the NCF taken at save) the note carries.
#include "EntregasEntreVentanas.h"
#include "TfmVentanaDeAplicacion.h"

namespace velmar {

// What both notes add to the settling window: the fiscal receipt type and number in the header, no
// cash box, payment form, discount or prompt payment, and a save that wants a customer and refuses
// a line applied beyond its document's balance.
class TfmNotaDeCliente : public TfmVentanaDeAplicacion {
    Q_OBJECT
public:
    // The rights position of "Editar" (eVentas) and "Anular" (bVentas) of both notes.
    static constexpr int PosicionDerechos = 10;

    CajaCodigo *const &cmbClienteCodigo = cmbContactoCodigo;
    CajaCodigo *const &txtClienteNombre = txtContactoNombre;
    QLabel *const &lblBalanceCliente = lblBalanceContacto;
    ComboConsulta *cmbTipoCF;
    QLineEdit *dxNCF;

    void BuscarCliente(int Modo) { BuscarContacto(Modo); }
    void sbModificarClick() override;
    std::unique_ptr<ImpresionDeRecibo> datosDeImpresion() override;

protected:
    TfmNotaDeCliente(TDM &tdm, const PerfilDeAplicacion &motor, const PerfilDeVentana &ventana, QWidget *padre);
    std::optional<QString> buscarContacto(int Modo, const QString &texto) override;
    void valoresNuevos() override;
    bool comprobarGrabacion() override;
};

class TfmNotaDeCredito : public TfmNotaDeCliente, public EdicionDeCredito {
    Q_OBJECT
public:
    static constexpr int IdVentana = 210;

    explicit TfmNotaDeCredito(TDM &tdm, QWidget *padre = nullptr);

    // Set by the sales return: the next "Editar" loads the note numbered CodigoSeleccionado
    // without the finder.
    bool AbiertoDesdeDevolucion = false;

    // The sales return's hand-off of the credit it has just created: the window opened (or brought
    // forward) through the main window's acVentClienteNC, then the credit numbered `numero` loaded
    // as "Editar" loads it. "Acceso negado." and none when the role may not open the window.
    static TfmNotaDeCredito *AbrirCreditoDeDevolucion(int numero);
    void EditarCreditoNumero(int numero) override;

protected:
    std::optional<DocumentoHallado> elegirGuardado(const PeticionBusqueda &peticion) override;
};

class TfmNotaDeDebito : public TfmNotaDeCliente {
    Q_OBJECT
public:
    static constexpr int IdVentana = 211;

    explicit TfmNotaDeDebito(TDM &tdm, QWidget *padre = nullptr);
};

} // namespace velmar
