#pragma once
// "Factores": the price factors (multipliers of a product's FOB) of one customer, product or
// supplier per product class. Maintenance mode edits one origin's list; select mode shows the
// factors that apply to a product for a customer with their prices and lets the user choose one.
//
// Select mode, from a document line:
//     TfmDlgFactores dlg(tdm, this);
//     dlg.Mostrar(true, idCliente, {}, idProducto, 0);
//     if (auto f = dlg.FactorElegido()) line price = FOB x *f (dlg.txtFOB holds the FOB)
// A factor is handed over only on "Aceptar": any other close leaves txtFactor and txtFOB empty.
#include "Dinero.h"

#include <QDialog>
#include <optional>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;
class QWidget;

namespace velmar {

class TDM;

class TfmDlgFactores : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgFactores(TDM &tdm, QWidget *padre = nullptr);

    int Mostrar(bool Seleccionar, const QString &IdCliente, const QString &IdSuplidor, const QString &IdProducto,
                int IdProductoClase);
    // The factor chosen with "Aceptar" in select mode.
    std::optional<Dinero> FactorElegido() const { return elegido_; }

    // "Aceptar (F5)".
    void Aceptar();
    // "Agregar" first keeps what was typed; "Grabar" writes every row typed or changed.
    void Agregar();
    bool Grabar();
    void Cancelar();
    void Borrar();

    QLabel *lblTipoOrigen, *lblOrigen, *lblClase;
    QTableWidget *dxGrid;
    QPushButton *btnAgregar, *btnGrabar, *btnCancelar, *btnBorrar, *btnAceptar;
    QWidget *pnlFactor;
    QLineEdit *txtFactor, *txtFOB, *txtPrecio;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Fila {
        int clase = 0;
        Dinero factor;
        bool guardada = false; // the row as stored, for its key
        int claseGuardada = 0;
        Dinero factorGuardado;
    };
    void cargar();
    void pintarFila(int fila);
    void calcularPrecio();
    bool leerFila(int fila, Fila &f) const;
    void confirmarCelda();
    // Added and nothing typed or chosen in it yet.
    bool sinTocar(int fila) const;
    QString nombreClase(int clase) const;

    TDM &tdm_;
    bool seleccionar_ = false;
    bool activado_ = false;
    int clase_ = 0;
    QString tipoOrigen_, idOrigen_;
    Dinero fob_;
    std::vector<Fila> filas_;
    std::vector<std::pair<int, QString>> clases_;
    std::optional<Dinero> elegido_;
};

} // namespace velmar
