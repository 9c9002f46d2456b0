#pragma once
// "Lote" ("Registro de Vencimientos"): the batch number, batch date and expiry of one line.
//
// Entry point (goods receipt, invoice, point of sale):
//     TfmDlgLote dlg(tdm, this);
//     if (dlg.Mostrar(id, nombre, numero, fechaLote, vencimiento) == QDialog::Accepted) {
//         LoteNumero = dlg.txtNumero->text();
//         if (auto f = dlg.FechaLote()) LoteFecha = *f;          // blank boxes keep the line's dates
//         if (auto v = dlg.FechaVencimiento()) LoteVencimiento = *v;
//     }
#include <QDate>
#include <QDialog>
#include <optional>

class QDateEdit;
class QLineEdit;

namespace velmar {

class TDM;

class TfmDlgLote : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgLote(TDM &tdm, QWidget *padre = nullptr);
    // A null date leaves its box empty.
    int Mostrar(const QString &IdProducto, const QString &Nombre, const QString &Numero, const QDate &FechaLote,
                const QDate &Vencimiento);
    // Null when the box is empty.
    std::optional<QDate> FechaLote() const;
    std::optional<QDate> FechaVencimiento() const;

    QLineEdit *txtProducto, *txtNombre, *txtNumero;
    QDateEdit *cmbFecha, *cmbVencimiento;
};

} // namespace velmar
