#pragma once
// "Cheque Devuelto": a customer's cheque the bank returned. It debits the customer for the whole
// cheque and re-opens, by what the user applies to each, the invoices the cheque had paid; the
// invoices are named one by one by their number.
#include "TfmVentanaDeAplicacion.h"

namespace velmar {

class TfmChequeDevuelto : public TfmVentanaDeAplicacion {
    Q_OBJECT
public:
    static constexpr int IdVentana = 214;
    // The rights position of "Editar" (eVentas) and "Anular" (bVentas).
    static constexpr int PosicionDerechos = 10;

    explicit TfmChequeDevuelto(TDM &tdm, QWidget *padre = nullptr);

    CajaCodigo *const &cmbClienteCodigo = cmbContactoCodigo;
    CajaCodigo *const &txtClienteNombre = txtContactoNombre;
    // "Borrar" of the totals panel: the current row out of the cheque.
    QToolButton *sbBorrar;

    void BuscarCliente(int Modo) { BuscarContacto(Modo); }
    // The invoice `numero` typed on the grid's row `fila`: named, or refused with its message and
    // the row removed unless it is the only one.
    void BuscarFactura(int fila, const QString &numero);
    // The button of the "Número" cell on row `fila`, with what its editor held: that number, else the
    // row's invoice, else the number asked for by the parameters dialog, or with none the invoice
    // chosen in a finder of its own over the customer's invoices of the dialog's dates.
    void sbNumeroClick(int fila, const QString &tecleado);
    void sbBorrarClick();

    std::unique_ptr<ImpresionDeRecibo> datosDeImpresion() override;

protected:
    std::optional<QString> buscarContacto(int Modo, const QString &texto) override;
    // The grid starts with one row to type an invoice's number into; a loaded cheque shows its own.
    int listarAbiertos(const QString &contacto) override;
    bool celdaPropia(size_t linea, const QString &campo) override;
    // Rows in the grid, or an amount (a cheque without rows is saved with its whole amount open):
    // what is printed is always what the save wrote.
    bool imprimeAlGrabar() const override;

private:
    // A new row to name the next invoice in, current at its number.
    void agregarFila();
    bool filaNueva_ = false;
    // The row and number typed, until the row is posted.
    std::optional<std::pair<int, QString>> facturaPendiente_;
};

} // namespace velmar
