#pragma once
// "Dimensiones": weight, width, length, depth and declared value of a document line, as whole
// numbers. The caller writes the line's values into the boxes (hiding weight and declared value
// for a line without tariff), shows it, and reads the five boxes back however it was closed.
#include <QDialog>

class QKeyEvent;
class QLabel;
class QPushButton;
class QSpinBox;

namespace velmar {

class TDM;
class TNetGradient;

class TfmDlgDimensiones : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgDimensiones(TDM &tdm, QWidget *padre = nullptr);
    int Mostrar();
    // A box shows the nearest whole number, halves to even.
    static int entero(double valor);

    QSpinBox *sePeso, *seAncho, *seLargo, *seProfundidad, *seDeclarado;
    QLabel *lblPeso, *lblDeclarado;
    QPushButton *btnCalcular;
    TNetGradient *grTitulo;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
};

} // namespace velmar
