#pragma once
// "Seriales": captures the serial numbers of one document line into the document's work rows
// (`MovimientosSerialesTemp`); an outgoing line takes only serials in stock.
//
// Entry point:
//     TfmDlgSeriales dlg(tdm, this);
//     dlg.Mostrar(2, cia, sucursal, idTransaccion, idDocumento, idProducto, nombre, cantidad);
//     line Serial = dlg.ListaDeSeriales();
// Serials are written as they are captured, whatever button closes the dialog.
#include "spSerialesDisponibles.h"

#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmar {

class TDM;

class TfmDlgSeriales : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgSeriales(TDM &tdm, QWidget *padre = nullptr);

    // Modo 1 incoming, 2 outgoing. `IdGuardado`: the saved document loaded for modification under
    // the work id `IdTransaccion`, whose stored serials the work rows stand for.
    int Mostrar(int Modo, int IdCompania, int IdSucursal, int IdTransaccion, int IdDocumento, const QString &IdProducto,
                const QString &Nombre, int Cantidad, std::optional<int> IdGuardado = std::nullopt);
    // The captured serials, in list order, joined with ", ".
    QString ListaDeSeriales() const;

    // Enter in the serial or reference box.
    void Capturar();
    // "<--": the available row's reference and serial into the boxes, then capture.
    void Agregar();
    // "-->": removes the current captured serial (outgoing).
    void Eliminar();

    QLineEdit *txtProducto, *txtPrefijo, *txtSerial, *txtReferencia;
    QLabel *lblReferencia;
    QTableWidget *dxCapturados, *dxDisponibles;
    QPushButton *btnAgregar, *btnEliminar, *bbAceptar, *bbCancelar;
    QWidget *pnlDisponibles;

private:
    void cargarCapturados();
    void cargarDisponibles();
    std::vector<db::SerialDisponible> disponibles();
    void llenar(QTableWidget *grilla, const std::vector<std::pair<QString, QString>> &filas);
    void borrar(const QString &serial);
    void limpiarSerial();

    TDM &tdm_;
    int modo_ = 1, cia_ = 0, sucursal_ = 0, transaccion_ = 0, documento_ = 0, cantidad_ = 0;
    std::optional<int> guardado_;
    QString producto_;
    std::vector<std::pair<QString, QString>> capturados_; // serial, reference
    std::vector<db::SerialDisponible> disponibles_;
};

} // namespace velmar
