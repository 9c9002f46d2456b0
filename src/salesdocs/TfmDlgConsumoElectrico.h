#pragma once
// "Calculo Consumo Eléctrico": the study rows of a quotation (current appliances and their
// replacements), the distributor's tariff, and "Calcular", which rebuilds the quotation's lines
// from the replacements and writes the study's results into its header.
#include "ConjuntoDatos.h"
#include "ConsumoElectrico.h"
#include "DialogoConCeldas.h"
#include "GrillaLineas.h"

#include <QComboBox>
#include <QHash>
#include <QLabel>
#include <QPushButton>

namespace velmar {

class TDM;
class TfmDocumentoVenta;

class TfmDlgConsumoElectrico : public DialogoConCeldas {
    Q_OBJECT
public:
    TfmDlgConsumoElectrico(TDM &tdm, TfmDocumentoVenta &documento, QWidget *padre = nullptr);

    // Reads the study rows of the quotation and shows the dialog modally.
    int Mostrar(int IdDocumento, int IdOrden);
    // Deletes the quotation's lines, adds one per replacement product, recomputes its totals and
    // the study.
    void sbCalcularClick();
    void sbBorrarClick();
    void sbTarifasClick();
    // Modo 0 current, 3 replacement: the row's product by code or bar code.
    void CargarProducto(int Modo);
    // Modo 0/1 current by code/name, 3/4 replacement by code/name.
    void BuscarProducto(int Modo);
    // The study's results into the quotation's header.
    void Calcular();

    QComboBox *cmbDistribuidor, *cmbTarifa;
    ConjuntoDatos *qrConsumo;
    GrillaLineas *gridConsumo;
    QPushButton *sbCalcular, *sbBorrar, *sbTarifas;
    // Results by header column ("TotalPotenciaActual" ...).
    QHash<QString, QLabel *> resultados;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    void leerDistribuidores();
    void leerTarifas();
    void mostrarResultados();
    void antesDeGrabar();

    TDM &tdm_;
    TfmDocumentoVenta &documento_;
    int IdDocumento_ = 16, IdOrden_ = 0;
};

} // namespace velmar
