#pragma once
// The footer row under a grid: a text under a column, kept under it as the columns are resized,
// moved or scrolled. A count footer shows the grid's rows in a mask ("Reg = #,##0") and follows
// every change of the rows; a sum footer adds the column's values (the model's value role) in a mask.
#include <QWidget>
#include <map>

class QLabel;
class QTableView;

namespace velmar {

class PieDeGrilla : public QWidget {
    Q_OBJECT
public:
    explicit PieDeGrilla(QTableView &grilla, QWidget *padre = nullptr);

    // The count of the grid's rows under `columna`: `prefijo` then the count in `formato`.
    void contar(int columna, const QString &prefijo, const QString &formato);
    // The sum of `columna` over the grid's rows, in `formato`; `rolValor` is the model's role that
    // gives each cell's value.
    void sumar(int columna, const QString &formato, int rolValor);
    // The text shown under `columna`; empty when none.
    QString texto(int columna) const;

protected:
    void resizeEvent(QResizeEvent *evento) override;

private:
    struct Cuenta {
        QLabel *etiqueta;
        QString prefijo, formato;
        int rolSuma = -1; // a sum when set, a count otherwise
    };
    void actualizar();
    void colocar();

    QTableView &grilla_;
    std::map<int, Cuenta> cuentas_;
};

} // namespace velmar
