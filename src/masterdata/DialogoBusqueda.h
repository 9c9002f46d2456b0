#pragma once
// What the product, supplier and batch searches share: a search box working on the grid's first
// column (typing locates, the arrows walk the rows, "Filtrar" or F5 queries again on it), a paged
// grid whose columns the user may drag, OK on a double-click, "Cancel" on Esc.
#include "ListaPaginada.h"

#include <QDialog>
#include <QSet>

class QLineEdit;
class QPushButton;
class QTableView;
class QHBoxLayout;
class QKeyEvent;
class QVBoxLayout;

namespace velmar {

class TDM;

class DialogoBusqueda : public QDialog {
    Q_OBJECT
public:
    QLineEdit *txtBuscar;
    QPushButton *btnFiltrar, *bbOK, *bbCancel;
    QTableView *dxGrid;
    ListaPaginada *lista;
    QWidget *pnlBuscar; // the search box's row

    // The column in front (the one the search box works on); empty when none is visible.
    QString primeraColumna() const;
    void moverAlFrente(const QString &columna);
    void ocultarColumna(const QString &columna, bool ocultar = true);
    bool columnaVisible(const QString &columna) const;
    // The current row, -1 when the list is empty.
    int filaActual() const;

protected:
    DialogoBusqueda(TDM &tdm, const QString &titulo, std::vector<ColumnaLista> columnas, QWidget *padre);
    // Columns the box locates on and walks with the arrows.
    void setColumnasLocalizables(QSet<QString> columnas) { localizables_ = std::move(columnas); }
    // Runs the dialog's query anew on `columna` with the box's text; the list stays as it is for a
    // column the dialog does not filter on.
    virtual void filtrar(const QString &columna, const QString &texto) = 0;
    // Reads the results from the current row, which exists.
    virtual void tomarResultado(int fila) = 0;
    // Lists the rows of `columna` beginning with `texto` (none unless `buscarYa`), puts that column
    // in front and the text in the box, and shows the dialog modally.
    int mostrar(const QString &columna, const QString &texto, bool buscarYa);
    void showEvent(QShowEvent *evento) override;
    // The search box takes the focus on activation.
    bool focoEnBuscar_ = true;
    void irA(int fila);
    QVBoxLayout *cuerpo() const { return cuerpo_; }
    QHBoxLayout *filaBuscar() const { return filaBuscar_; }
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    // The dialog's keys wherever the focus is (F5 "Filtrar"); true when taken.
    virtual bool tecla(const QKeyEvent &evento);
    TDM &tdm_;

private:
    void aceptar();
    void localizar();
    void desplazar(int paso);

    QSet<QString> localizables_;
    QVBoxLayout *cuerpo_;
    QHBoxLayout *filaBuscar_;
};

} // namespace velmar
