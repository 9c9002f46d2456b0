#pragma once
// The posting dialog: the document types of a branch marked as accounting documents, each ticked
// one posted over a range of dates in a transaction of its own, the run stopping at the first
// failure. And the chart of accounts with the balances the accounting keeps.
#include <QDate>
#include <QDialog>
#include <QWidget>
#include <functional>

class QComboBox;
class QDateEdit;
class QPushButton;
class QStandardItemModel;
class QTableView;

namespace velmar {

namespace db {
class Conexion;
}
class TDM;

class TfmDlgContabilizar : public QDialog {
    Q_OBJECT
public:
    static constexpr int IdVentana = 17;
    explicit TfmDlgContabilizar(TDM &tdm, QWidget *padre = nullptr);

    // Columns of the list: the type's name ("Contabilizar") and its tick.
    enum Columna { cNombre, cContabilizar };
    static constexpr int RolDocumento = Qt::UserRole + 1;

    QDateEdit *cmbDesde, *cmbHasta;
    QComboBox *cmbSucursal;
    QTableView *gridDocumentos;
    QStandardItemModel *dxDocumentos;
    QPushButton *sbInvertir, *sbProcesar;

    // The posting of one type, inside the transaction the run opened; an exception fails it.
    using Contabilizar = std::function<void(db::Conexion &c, int IdCompania, int IdSucursal, int IdDocumento,
                                            const QDate &Desde, const QDate &Hasta, const QString &Usuario)>;
    Contabilizar contabilizar;

    int Mostrar();
    // A branch chosen: its accounting document types, none ticked.
    void cmbSucursalCloseUp(int indice);
    void sbInvertirClick();
    void sbProcesarClick();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    TDM &tdm_;
    bool activada_ = false;
};

class TfmConsultaContable : public QWidget {
    Q_OBJECT
public:
    static constexpr int IdVentana = 603;
    explicit TfmConsultaContable(TDM &tdm, QWidget *padre = nullptr);
    QTableView *gridCuentas;
    QStandardItemModel *dxCuentas;
    static constexpr int RolDinero = Qt::UserRole + 1;
};

} // namespace velmar
