#pragma once
// "Colores": the seven mode colours of the workstation, with style presets, and the background
// colour of each document type.
#include "ColoresPorDocumento.h"

#include <QDialog>

class QCheckBox;
class QColorDialog;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;

namespace velmar {

class TDM;

class TfmDlgColoresPorDocumento : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgColoresPorDocumento(TDM &tdm, QWidget *parent = nullptr);
    void Mostrar();

    QTabWidget *pcColores;
    QComboBox *cmbEstilo;
    QLineEdit *cmbConsultar;
    QLineEdit *cmbEditar;
    QLineEdit *cmbAgregar;
    QLineEdit *cmbBuscar;
    QLineEdit *cmbBorrar;
    QLineEdit *cmbDialogos;
    QLineEdit *cmbPantallas;
    QLineEdit *cmbDocumento;
    QLineEdit *cmbColor;
    QCheckBox *ckActivo;
    QToolButton *sbPrimero;
    QToolButton *sbAnterior;
    QToolButton *sbSiguiente;
    QToolButton *sbUltimo;
    QColorDialog *ColorDlg;
    QPushButton *bbOK;
    QPushButton *bbCancel;

    // The colour button beside a box (the document colour's is "cmbColor").
    QToolButton *botonDe(QLineEdit *caja) const;
    void cmbEstiloChange();
    void bbOKClick();
    // The document colour row shown (-1 when there is none).
    int filaActual() const { return fila_; }

private:
    QLineEdit *cajaDe(CajaColor caja) const;
    QLineEdit *cajaColor(const char *nombre, int valor);
    // Runs the colour dialog from the box's colour; the chosen colour's text, or empty on cancel.
    QString elegirColor(const QString &actual);
    void irA(int fila);
    void mostrarFila();
    // Stores the shown row when it was changed; false (message shown) when refused.
    bool grabarFila();

    TDM &tdm_;
    std::vector<ColorDeDocumento> filas_;
    std::vector<ColorDeDocumento> leidas_; // as last read or saved, for the change check
    int fila_ = -1;
    bool filaCambiada_ = false;
    bool mostrando_ = false;
};

} // namespace velmar
