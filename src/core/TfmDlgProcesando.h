#pragma once
// The progress window shown, without blocking, while the schema is brought up to date.
#include <QDialog>

namespace velmar {

class TfmDlgProcesando : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgProcesando(QWidget *parent = nullptr);
    void Mostrar();
};

// A Windows colour value (blue, green, red bytes from high to low) as a Qt colour.
QColor colorWindows(int valor);

} // namespace velmar
