#pragma once
// "Ventas Perdidas": who asked for which product, how much, when and why it was not sold. A
// catalogue of the session branch that opens on a new record; customer and product are picked
// with the search dialogs, and a customer typed into its boxes is kept as typed.
#include "TfmCatalogo.h"

class QLineEdit;
class QPlainTextEdit;
class QToolButton;

namespace velmar {

class CajaFecha;
class CajaNumero;

class TfmVentasPerdidas : public TfmCatalogo {
    Q_OBJECT
public:
    static constexpr int IdVentana = 225;
    explicit TfmVentasPerdidas(TDM &tdm, QWidget *padre = nullptr);

    CajaFecha *dbFecha;
    // Null until built: the catalogue base filters events while the window is still being made.
    QLineEdit *dbClienteCodigo = nullptr, *dbClienteNombre = nullptr, *dbProductoCodigo = nullptr,
              *dbProductoNombre = nullptr;
    CajaNumero *dbCantidad;
    QPlainTextEdit *dbComentario;
    QToolButton *sbClienteCodigo, *sbClienteNombre, *sbProductoCodigo, *sbProductoNombre;

    // The search buttons: 0 by code, 1 by name.
    void BuscarCliente(int Modo);
    void BuscarProducto(int Modo);
    void dbProductoCodigoExit();

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Code and sale name of the product of that code, else the product search.
    void leerProducto(const QString &codigo);
    void ponerProducto(const QString &codigo, const QString &nombre);

    bool primeraVez_ = true;
    // Leaving the code box unchanged looks nothing up.
    QString codigoAlEntrar_;
};

} // namespace velmar
