#pragma once
// "Historial": the lines of one product in the documents of one or two types dated one day, in the
// session branch, grouped by product, document and currency. "Productos": every line of one
// transaction. The inventory query's movement tab opens the first; a line of it opens the second.
#include <QDate>
#include <QDialog>

class QLabel;
class QTableWidget;
class QTreeWidget;

namespace velmar {

class TDM;

class TfmDlgTrans : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgTrans(TDM &tdm, QWidget *padre = nullptr);
    // `IdDocumentoA` -1 for none.
    static void Mostrar(const QString &IdProducto, int IdDocumento, const QDate &Fecha, int IdDocumentoA,
                        QWidget *padre = nullptr);
    void cargar(const QString &IdProducto, int IdDocumento, const QDate &Fecha, int IdDocumentoA);

    enum Columna { Fecha, Numero, Referencia, Contacto, Cantidad, Valor, Descuento, Impuesto, Total };
    QTreeWidget *gridDatos;
    QLabel *lblTotal;

private:
    TDM &tdm_;
};

class TfmDlgTransDet : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgTransDet(TDM &tdm, QWidget *padre = nullptr);
    static void Mostrar(int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion, QWidget *padre = nullptr);
    void cargar(int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion);

    QTableWidget *gridDatos;

private:
    TDM &tdm_;
};

} // namespace velmar
