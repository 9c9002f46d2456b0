#pragma once
// The cash count of a box: at a point of sale the count of the current shift, stored when the
// shift closes; elsewhere what a box took in on a day, printed only.
#include "CuadreDeCaja.h"
#include "TfmDatosR.h"

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLabel;
class QTableWidget;

namespace velmar {

class ComboConsulta;
struct Diseno;

Diseno disenoCuadreDetallado();
Diseno disenoCuadreResumido();

class TfmRCuadreDeCaja : public TfmDatosR {
    Q_OBJECT
public:
    explicit TfmRCuadreDeCaja(TDM &tdm, QWidget *padre = nullptr);

    ComboConsulta *cmbCaja;
    QLabel *lblFecha, *lblTurno;
    QDateEdit *cmbFecha;
    QComboBox *cmbTurno; // the box's shifts of the date, newest first
    QCheckBox *chkResumido;
    QTableWidget *grid; // currency (hidden), "Forma de pago", "Valor"
    QAction *dxCerrarTurno;

    const std::vector<FilaCuadre> &Resumen() const { return resumen_; }
    void CargarConteo(bool SoloInicial, bool Limpiar);
    void ActualizarEstadoTurno();
    void cmbFechaChange();
    void cmbTurnoCloseUp();
    void dxCerrarTurnoClick();
    void dxImprimirClick();
    void dxVistaPreliminarClick();
    // Fills the recorded amounts and differences; returns the pages of the chosen report.
    std::unique_ptr<DocumentoPaginado> PrepararReporte();

private:
    void primeraActivacion();
    void leerTurnos();
    void mostrarResumen();
    void celdaEditada(int fila, int columna);
    int turno() const;
    const TurnoDeCaja *turnoActual() const;

    CuadreDeCaja cuadre_;
    std::vector<FilaCuadre> resumen_;
    std::vector<TurnoDeCaja> turnos_;
    bool activada_ = false, mostrando_ = false;
};

} // namespace velmar
