#pragma once
// "Buscando Producto": the pick-list every document line, count, inquiry and product report uses
// to choose a product (and, per warehouse, its stock row).
//
// Entry point for document windows:
//     TfmDlgBuscarProducto dlg(tdm, this);
//     dlg.Buscar(0, codigo, true, tdm.Sesion.IdAlmacen, false, "V", idCliente);
//     if (!dlg.IdProducto.isEmpty()) { ...dlg.IdProducto, dlg.IdAlmacen... } else { clear the line }
// Modo 0 code, 1 purchase name, 2 sale name; Tipo "C" purchase side, "V" sale side, "VE" the
// equivalents of the product found. Both results are empty unless closed with OK on a row.
#include "BusquedaProductos.h"
#include "DialogoBusqueda.h"

class QPlainTextEdit;
class QStandardItemModel;
class QTreeView;
class QWidget;

namespace velmar {

class TfmDlgBuscarProducto : public DialogoBusqueda {
    Q_OBJECT
public:
    explicit TfmDlgBuscarProducto(TDM &tdm, QWidget *padre = nullptr);

    // Fills the list and shows the dialog modally; returns the modal result.
    int Buscar(int Modo, const QString &Texto, bool BuscarYa, const QString &IdAlmacen, bool SinExistencia,
               const QString &Tipo, const QString &IdCliente);

    QString IdProducto, IdAlmacen;

    // "Equi." (Ctrl+E): the equivalents of the current row's product.
    void Equivalentes();
    // "Factor" (Ctrl+F): the price factors of the current row's product for the customer.
    void Factor();
    // "Clasificar" and "Categorizar": group the list by class, or by class and category.
    void Clasificar();
    void Categorizar();

    QPlainTextEdit *memDescripcion, *memPeso;
    QPushButton *btnClasificar, *btnCategorizar, *btnExpandir, *btnColapsar, *btnAgrupar, *btnEqui, *btnFactor;
    QTreeView *dxArbol; // tree mode and grouped list
    QWidget *pnlArbol;

protected:
    void filtrar(const QString &columna, const QString &texto) override;
    void tomarResultado(int fila) override;
    void showEvent(QShowEvent *evento) override;
    bool tecla(const QKeyEvent &evento) override;

private:
    void cargar(const ConsultaLista &consulta);
    void mostrarDetalle(int fila);
    // Shows the list's rows (all of them) in the tree, grouped by class (1) or class and category (2).
    void agrupar(int niveles);
    // The list row the user has chosen, in the grid or the tree; -1 for none.
    int filaElegida() const;
    QString codigoActual() const;
    QString codigoDeFila(int fila) const;

    bool sinExistencia_ = false;
    bool enArbol_ = false;
    int niveles_ = 0;
    QString idCliente_;
    QStandardItemModel *arbol_;
};

} // namespace velmar
