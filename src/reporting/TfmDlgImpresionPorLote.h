#pragma once
// "Impresion por lote": every saved document of one kind in a date, number and user range, sent to
// the chosen printer without a dialog, or shown together in one preview.
#include "CajaGiro.h"
#include "ImpresionPorLote.h"

#include <QDate>
#include <QDialog>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;

namespace velmar {

class CajaFecha;
class SalidaDeImpresion;
class TDM;

class TfmDlgImpresionPorLote : public QDialog, public DialogoPorLote {
    Q_OBJECT
public:
    // `destino` replaces the preview and the printers (tests).
    explicit TfmDlgImpresionPorLote(TDM &tdm, QWidget *padre = nullptr, SalidaDeImpresion *destino = nullptr);

    // The installed printers with the workstation's document printer chosen; shown modally.
    int Mostrar(int IdDocumento) override;
    std::vector<DocumentoDeLote> BuscarDocumentos() const;
    void CalcularRango();
    PlantillaDeLote PrepararPlantilla() const;
    CriteriosDeLote criterios() const;

    QComboBox *cmbImpresora, *cmbUsuario;
    CajaFecha *cmbFDesde, *cmbFHasta;
    CajaGiro *seNDesde, *seNHasta;
    QRadioButton *rbFactura, *rbEtiqueta;
    QCheckBox *chkNulos;
    QPushButton *sbImprimir, *sbVista, *sbCancelar;
    // The print job's name; the dialog's caption when empty.
    QString titulo;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    // One routine for both buttons: on the printer, or on screen.
    void imprimir(bool enPantalla);

    TDM &tdm_;
    ImpresionPorLote lote_;
    SalidaDeImpresion *destino_;
    int idDocumento_ = 0;
    bool activado_ = false;
};

} // namespace velmar
