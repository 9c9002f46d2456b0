#pragma once
// "Impresion por lote": every saved document of one kind in a date, number and user range, printed
// on the chosen printer or previewed one after another through the window's document output.
#include <QDate>
#include <QDialog>
#include <vector>

class QCheckBox;
class QComboBox;
class QPushButton;
class QRadioButton;
class QSpinBox;

namespace velmar {

class CajaFecha;
class SalidaDeDocumento;
class SalidaDeImpresion;
class TDM;

class TfmDlgImpresionPorLote : public QDialog {
    Q_OBJECT
public:
    // `salida` lays out one document of the window's kinds; `destino` replaces the preview and the
    // printers (tests).
    TfmDlgImpresionPorLote(TDM &tdm, SalidaDeDocumento &salida, QWidget *padre = nullptr,
                           SalidaDeImpresion *destino = nullptr);

    // The installed printers with the workstation's document printer chosen; shown modally.
    int Mostrar(int IdDocumento);
    // The saved documents of the kind in the ranges, by number; void ones only when asked.
    std::vector<int> BuscarDocumentos() const;
    // Proposes the number range of the dates and the user (void documents counted too).
    void CalcularRango();

    QComboBox *cmbImpresora, *cmbUsuario;
    CajaFecha *cmbFDesde, *cmbFHasta;
    QSpinBox *seNDesde, *seNHasta;
    QRadioButton *rbFactura, *rbEtiqueta;
    QCheckBox *chkNulos;
    QPushButton *sbImprimir, *sbVista, *sbCancelar;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    // One routine for both buttons: on the printer, or on screen.
    void imprimir(bool enPantalla);
    QString usuario() const;

    TDM &tdm_;
    SalidaDeDocumento &salida_;
    SalidaDeImpresion *destino_;
    int idDocumento_ = 0;
    bool activado_ = false;
};

} // namespace velmar
