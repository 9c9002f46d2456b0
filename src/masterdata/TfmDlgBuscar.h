#pragma once
// What every search dialog shares (customers, products, suppliers, batches): a search box over a
// read-only list whose first column, which the user may change by dragging, decides what the box
// searches; typing locates the first row starting with the text, Up and Down walk the list, OK
// (also Enter and a double-click) takes the current row, "Cancel" and Esc take nothing. The caller
// creates the dialog, calls its entry, reads the result and frees it.
#include <QAbstractTableModel>
#include <QDialog>
#include <QStringList>
#include <vector>

class QLineEdit;
class QPushButton;
class QTableView;

namespace velmar {

class TDM;

// Rows of texts for a read-only grid; fast enough for a whole table of customers.
class ModeloFilas : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloFilas(QStringList cabeceras, QObject *padre = nullptr);
    void poner(std::vector<QStringList> filas);
    const QString &valor(int fila, int columna) const { return filas_[size_t(fila)][columna]; }
    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;

private:
    QStringList cabeceras_;
    std::vector<QStringList> filas_;
};

// The search box's colour (a Windows colour value).
void colorDeBusqueda(QLineEdit &caja, int colorWindows);
// A read-only grid of whole rows, one row current.
QTableView *grillaDeBusqueda(QWidget *padre, ModeloFilas &modelo, const char *nombre);

class TfmDlgBuscar : public QDialog {
    Q_OBJECT
public:
    TfmDlgBuscar(TDM &tdm, QWidget *padre, const QString &titulo, const QStringList &cabeceras);

    QLineEdit *txtBuscar;
    QPushButton *sbFiltro, *bbOK, *bbCancel;
    QTableView *gridBuscar;

    // The column shown first (a logical column of the list).
    int primeraColumna() const;
    void ponerPrimera(int columna);
    int filas() const { return modelo_.rowCount(); }
    int filaActual() const;
    QString valor(int fila, int columna) const { return modelo_.valor(fila, columna); }
    // The first row whose first-column value starts with the trimmed text (case and accents
    // ignored) becomes current; no new query.
    void txtBuscarKeyUp();

protected:
    void mostrarFilas(std::vector<QStringList> filas);
    // "Filtrar": query again by the first column with the box text as typed.
    virtual void sbFiltroClick() = 0;
    // OK: read the current row (when there is one) into the results.
    virtual void bbOKClick() = 0;
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    TDM &tdm_;

private:
    ModeloFilas modelo_;
};

} // namespace velmar
