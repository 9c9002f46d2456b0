#pragma once
// Account reports: the supplier documents still open that carry a prompt-payment discount, and
// the applications of customer receipts by the salesperson of the settled document or of supplier
// payments by supplier, each with the debit and credit notes on request.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

class TfmRDescuentosProntoPago : public VentanaDeReporte {
    Q_OBJECT
public:
    explicit TfmRDescuentosProntoPago(TDM &tdm, QWidget *padre = nullptr);

    CajaCodigo *cmbDesde, *cmbHasta; // supplier code range
    // A supplier into one end of the range (1 "Desde", 2 "Hasta"); nothing picked empties both.
    void BuscarEnRango(int Tipo);

protected:
    ConsultaReporte armarConsulta() override;
};

// What the two ledgers' application reports differ in.
struct PerfilAplicaciones {
    QString componente, titulo;
    int IdVentana = 0;
    bool restringida = false;
    QString tabla, detalle, id; // "CxcTransacciones", "CxcTransaccionesDetalle", "IdCxcTransaccion"
    int ingreso = 0, debito = 0, credito = 0;
    QString textoIngreso; // "Incluir documentos de Ingreso"
    bool porVendedor = false;
};

// The applied lines of the ticked kinds in a date range, by salesperson or by supplier.
class VentanaDeAplicaciones : public VentanaDeReporte {
    Q_OBJECT
public:
    VentanaDeAplicaciones(TDM &tdm, const PerfilAplicaciones &perfil, QWidget *padre);

    QComboBox *cmbSuplidor = nullptr; // payables; receivables use the base's cmbVendedor
    QCheckBox *ckIngreso, *ckND, *ckNC;

    // The SQL of the profile, with the ledger's header as H and the settled document as F.
    static QString consulta(const PerfilAplicaciones &perfil, db::Motor motor);

protected:
    ConsultaReporte armarConsulta() override;

private:
    const PerfilAplicaciones &perfil_;
};

class TfmRIngresosPorVendedor : public VentanaDeAplicaciones {
    Q_OBJECT
public:
    explicit TfmRIngresosPorVendedor(TDM &tdm, QWidget *padre = nullptr);
};

class TfmRPagosPorSuplidor : public VentanaDeAplicaciones {
    Q_OBJECT
public:
    explicit TfmRPagosPorSuplidor(TDM &tdm, QWidget *padre = nullptr);
};

} // namespace velmar
