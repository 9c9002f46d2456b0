#pragma once
// "Lote" ("Registro de Vencimientos"): the batch number, batch date and expiry of one line.
//
// Entry point (goods receipt, invoice, point of sale):
//     TfmDlgLote dlg(tdm, this);
//     if (dlg.Mostrar(id, nombre, numero, fechaLote, vencimiento) == QDialog::Accepted) {
//         LoteNumero = dlg.txtNumero->text();
//         LoteFecha = dlg.FechaLote().value_or(QDate());         // an empty box writes NULL
//         LoteVencimiento = dlg.FechaVencimiento().value_or(QDate());
//     }
#include "CajaFecha.h"

#include <QDate>
#include <QDialog>
#include <optional>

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
    // None when the box is empty, also when the user emptied it: the line then has no date.
    std::optional<QDate> FechaLote() const;
    std::optional<QDate> FechaVencimiento() const;

    QLineEdit *txtProducto, *txtNombre, *txtNumero;
    CajaFecha *cmbFecha, *cmbVencimiento; // empty: no date
};

} // namespace velmar
