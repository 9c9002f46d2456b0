#pragma once
// "Parámetros del Reporte", for now a stand-in: it shows the catalogued report's layout stored in
// the database (`rb_item` named as the report file, without its folder and extension) in the
// preview, without asking for parameters.
#include "EjecutorDeReporte.h"

#include <QDialog>

namespace velmar {

class TDM;

class TfmRepParam : public QDialog, public EjecutorDeReporte {
    Q_OBJECT
public:
    explicit TfmRepParam(TDM &tdm, QWidget *duenio = nullptr);
    // Shows the report, or says why it cannot; the dialog then frees itself.
    void EjecutarReporte(const QString &IdReporte) override;

private:
    void mostrar(const QString &IdReporte);
    TDM &tdm_;
};

} // namespace velmar
