#pragma once
// "Ruta de cobro": a collector's list of open receivables, picked customer by customer, saved,
// modified, voided and printed; loaded again with "Recibir Ingresos" to turn what the collector
// brought back into customer receipts, line by line, through the route's engine.
#include "RutaDeCobro.h"
#include "TfmDatosTrn.h"

class QPushButton;

namespace velmar {

class CajaCodigo;
class CajaFecha;
class ComboConsulta;
class CascadaListas;
class ConjuntoDatos;
class GrillaLineas;
class SalidaDeImpresion;

class TfmRutaDeCobro : public TfmDatosTrn {
    Q_OBJECT
public:
    static constexpr int IdVentana = 215;

    explicit TfmRutaDeCobro(TDM &tdm, QWidget *padre = nullptr);

    // The date of a new route: the server's, then that of the last route whose save passed its checks.
    QDate FechaNuevoDocumento;
    bool ImprimirAlGrabar = false;
    int UltimoIdDetalle = 0;

    ConjuntoDatos *dxDatos, *dxDetalle;
    GrillaLineas *gridDetalle;
    CajaFecha *dxFecha;
    ComboConsulta *cmbCobrador;
    CajaCodigo *cmbClienteCodigo, *txtClienteNombre;
    QPushButton *sbInsertaFactura, *sbBorraFactura, *sbIngreso;
    QAction *dxRecibirIngresos;
    // Replaces the preview and the printers in tests.
    SalidaDeImpresion *salidaDePrueba = nullptr;

    void NuevoDocumento();
    // Checks, then the route written in one transaction; true once saved (and printed when asked).
    bool Grabar();
    void CargarDocumento(int IdRutaDeCobro, bool paraRecibos);
    bool AnularDocumento(int IdRutaDeCobro);
    // Printed on the route's printers, or previewed; false when it failed.
    bool ImprimirDocumento(int IdRutaDeCobro);
    // Drops every line whose number is blank.
    void QuitarLineasVacias();
    // Modo 0 by code, 1 by name.
    void BuscarCliente(int Modo);
    bool ParaRecibos() const { return paraRecibos_; }

    void sbInsertaFacturaClick();
    void sbBorraFacturaClick();
    // The receipt of the current line; false when nothing was written.
    bool sbIngresoClick();
    void dxRecibirIngresosClick();
    void sbGrabaryNuevoClick() override;
    bool sbCancelarClick() override;
    void sbModificarClick() override;
    void sbAnularClick() override;
    void sbImprimirClick() override;
    void FormActivate() override;

private:
    std::optional<QString> marcaCargada_; // the change mark of the route loaded for modification
    void dxDatosNewRecord();
    void cmbClienteCodigoExit();
    void mostrarBotones(bool paraRecibos);
    std::vector<LineaDeRuta> lineas() const;
    void agregarLinea(const LineaDeRuta &l);
    // "Editar", "Recibir Ingresos" and "Anular": the route asked for, refused when void.
    std::optional<int> buscarRuta();
    // "Editar" and "Recibir Ingresos": the route found, loaded for change or for receipts.
    void cargarRuta(bool paraRecibos);

    RutaDeCobro motor_;
    CascadaListas *listas_;
    bool paraRecibos_ = false;
    bool clienteArmado_ = false;
};

} // namespace velmar
