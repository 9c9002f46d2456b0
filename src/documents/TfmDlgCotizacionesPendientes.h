#pragma once
// "Cotizaciones Pendientes": the pick-list of a customer's pending quotations for the sale being
// entered.
#include "CotizacionesPendientes.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTableWidget>
#include <optional>

namespace velmar {

class TDM;

class TfmDlgCotizacionesPendientes : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgCotizacionesPendientes(TDM &tdm, QWidget *padre = nullptr);

    // Lists the customer's pending quotations of the document type and shows the dialog modally.
    int Mostrar(const QString &IdContacto, int IdDocumento);
    // The chosen quotation's id when one was chosen (the dialog shown and freed).
    static std::optional<int> Elegir(TDM &tdm, QWidget *padre, const QString &IdContacto, int IdDocumento = 16);

    // Empty until OK is pressed on a row.
    QString Numero;
    // The chosen IdOrden; 0 after "Cancel".
    int ID = 0;

    QLabel *lblTitulo;
    QTableWidget *gridCotizaciones;
    QDialogButtonBox *botones;

private:
    void aceptar();

    TDM &tdm_;
    std::vector<CotizacionPendiente> filas_;
};

} // namespace velmar
