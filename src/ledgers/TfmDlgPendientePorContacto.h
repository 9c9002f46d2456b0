#pragma once
// "Pendiente por contacto": the open receivables of one customer over every branch of the
// company, oldest date first, several of which can be chosen for a collection route.
#include "RutaDeCobro.h"

#include <QDialog>

class QDialogButtonBox;
class QLabel;
class QStandardItemModel;
class QTableView;

namespace velmar {

class TDM;

class TfmDlgPendientePorContacto : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgPendientePorContacto(TDM &tdm, QWidget *padre = nullptr);

    // Fills the label and the list and shows the dialog modally; QDialog::Accepted after OK.
    int Mostrar(const QString &IdContacto, const QString &Nombre);
    // The chosen receivables as route lines, in the order they were chosen.
    std::vector<LineaDeRuta> Seleccionados() const;

    QLabel *lblContacto;
    QTableView *gridPendientes;
    QStandardItemModel *dxPendientes;
    QDialogButtonBox *botones;

private:
    TDM &tdm_;
    std::vector<LineaDeRuta> lineas_;
};

} // namespace velmar
