#pragma once
// "Estadística": refreshes the sales statistics of one year and month of the session company.
// The boxes take only years 1900 to 9999 and months 1 to 12, and their values reach the
// procedure as numbers, never as text.
#include "CajaGiro.h"
#include "Conexion.h"
#include "spActualizaEstadistica.h"

#include <QDialog>
#include <functional>

class QLabel;
class QProgressBar;
class QPushButton;
class QStackedWidget;

namespace velmar {

class TDM;

class TfmDlgActualizarEstadistica : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgActualizarEstadistica(TDM &tdm, QWidget *padre = nullptr);
    // Shows the dialog modally.
    static void Mostrar(QWidget *padre = nullptr);

    // "Procesar": runs the procedure; closes on success, or on a failure whose error the user
    // does not ask to see.
    void Procesar();

    QStackedWidget *paginas;
    CajaGiro *txtAno, *txtMes;
    QProgressBar *animacion;
    QPushButton *btnProcesar;
    // The procedure run; a stand-in in the tests.
    std::function<void(db::Conexion &, int Ano, int Mes, int IdCompania)> procedimiento = db::spActualizaEstadistica;

protected:
    void showEvent(QShowEvent *evento) override;

private:
    TDM &tdm_;
    bool activada_ = false;
};

} // namespace velmar
