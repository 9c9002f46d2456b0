#pragma once
// "Despacho verificación": a saved invoice or point-of-sale sale checked against the goods picked
// for it. Each scan spreads the units over the product's lines and stores them on the invoice;
// "Grabar" marks the invoice as verified and releases what it reserved.
#include "CajaGiro.h"
#include "ConteoDeDespacho.h"
#include "EntregasEntreVentanas.h"
#include "MarcaDeVerificacion.h"
#include "TfmDatosTrn.h"

#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableWidget;

namespace velmar {

class ComboConsulta;

class TfmDespachoVerificacion : public TfmDatosTrn, public VerificacionDeDespacho {
    Q_OBJECT
public:
    explicit TfmDespachoVerificacion(TDM &tdm, QWidget *padre = nullptr);

    void VerificarDocumento(int IdDocumento, const QString &Numero) override;
    // Empties the window for the next invoice.
    void Cancelar();

    void sbFiltroClick();
    void sbVerificadoClick();
    void sbSerialClick();
    void dxPendienteClick();
    void sbGrabaryNuevoClick() override;
    bool sbCancelarClick() override;
    void FormActivate() override;

    ComboConsulta *cmbSucursal;
    QComboBox *cmbDocumento;
    QLineEdit *txtNumero, *txtIdProducto;
    CajaGiro *seUnidades;
    QPushButton *sbFiltro, *sbVerificado, *sbSerial, *sbPrimero, *sbAnterior, *sbSiguiente, *sbUltimo;
    QLabel *lblFecha, *lblCliente, *lblDireccion, *lblVendedor;
    QLabel *lblArticulos, *lblFacturado, *lblVerificado;
    QTableWidget *grdDetalle;
    QAction *dxPendiente;

protected:
    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Linea {
        int IdTransaccionDetalle = 0;
        QString IdProducto, ProductoNombre;
        bool EsOferta = false, ConSerial = false;
        LineaAVerificar conteo;
    };
    std::vector<Linea> leerLineas(bool soloPendientes) const;
    void mostrarLineas();
    void irALinea(int fila);
    void pasoDeSerial();

    std::optional<FacturaAVerificar> factura_;
    std::vector<Linea> lineas_; // every line of the loaded invoice, as last written here
    std::vector<Linea> vistas_; // what the grid shows: every line or the pending ones
    bool pendientes_ = false;
    bool cerrarDespues_ = false;
};

} // namespace velmar
