#pragma once
// "Dimensiones": weight, size and declared value of one document line, in whole numbers. The
// caller reads the boxes back however the dialog was closed.
#include "CajaGiro.h"
#include "Dinero.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace velmar {

class TDM;
class TNetGradient;

// A line's dimensions as the document keeps them.
struct MedidasDeLinea {
    Dinero Peso, Ancho, Largo, Profundidad, ValorDeclarado;
    bool operator==(const MedidasDeLinea &) const = default;
};

class TfmDlgDimensiones : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgDimensiones(TDM &tdm, QWidget *padre = nullptr);
    // Modal until closed by "Calcular (F5)", F5 or the close box; "Calcular" with a box whose text
    // does not read says so and leaves the dialog open.
    int Mostrar();

    // The whole protocol of a line: the boxes take the line's values (each to the nearest whole
    // number, halves to even), weight and declared value only with a tariff, and the line gets
    // back what the boxes hold, however the dialog closed.
    static MedidasDeLinea Pedir(TDM &tdm, QWidget *padre, const MedidasDeLinea &linea, bool conTarifa);

    TNetGradient *ngTitulo;
    CajaGiro *sePeso, *seAncho, *seLargo, *seProfundidad, *seDeclarado;
    QLabel *lblPeso, *lblDeclarado;
    QPushButton *btnCalcular;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
};

} // namespace velmar
