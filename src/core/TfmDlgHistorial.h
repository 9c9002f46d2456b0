#pragma once
// "Historial": a contact's document lines grouped by document and currency, with the sums of
// each group and of the whole list. Customer and supplier windows open it through `Mostrar`.
#include <QDialog>

class QLabel;
class QTreeWidget;

namespace velmar {

class TDM;

class TfmDlgHistorial : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgHistorial(TDM &tdm, QWidget *padre = nullptr);

    // Lists the contact's lines of the session company and shows them modally.
    static void Mostrar(const QString &IdContacto, const QString &Nombre, QWidget *padre = nullptr);
    void cargar(const QString &IdContacto, const QString &Nombre);

    QLabel *lblContactoNombre;
    QTreeWidget *gridDatos;

    enum Columna { Fecha, Numero, Referencia, Producto, Descripcion, Cantidad, Valor, Descuento, Impuesto, Total };

private:
    TDM &tdm_;
};

} // namespace velmar
