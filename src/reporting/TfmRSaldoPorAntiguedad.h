#pragma once
// The balance of the receivables or of the payables by age, one line per account and currency or
// one per open document, for all accounts or a range of codes. One window on two ledgers: what
// differs between them is its profile.
#include "VentanaDeReporte.h"

class QCheckBox;

namespace velmar {

struct PerfilAntiguedad {
    QString componente, titulo;
    int IdVentana = 0;
    QSize tamano;
    QString vista;            // the ledger view in the company's currency
    QString cuenta;           // "Cliente": the detail's label column and the layouts' column title
    QString codigo, nombre;   // "IdCliente", "ClienteNombre"
    int avance = 0, nota = 0; // document types of the payment and of the credit note
    QString prefijo;          // "CXC" in the layout titles
    bool disenosDeArchivo = true;
    bool vistaNoModal = false;
    bool suplidores = false; // the range pick searches suppliers
};

const PerfilAntiguedad &perfilAntiguedadCxc();
const PerfilAntiguedad &perfilAntiguedadCxp();

class TfmRSaldoPorAntiguedad : public VentanaDeReporte {
    Q_OBJECT
public:
    TfmRSaldoPorAntiguedad(TDM &tdm, const PerfilAntiguedad &perfil, QWidget *padre = nullptr);

    CajaCodigo *cmbDesde, *cmbHasta;
    QCheckBox *ckDetalle;
    QComboBox *cmbAntiguedad, *cmbAvanceE, *cmbNC;

    // An account into one end of the range (1 "Desde", 2 "Hasta"); nothing picked empties both.
    void BuscarEnRango(int Tipo);

protected:
    ConsultaReporte armarConsulta() override;
    QString elegirDiseno() const override;

private:
    const PerfilAntiguedad &perfil_;
};

class TfmRSaldoPorAntiguedadCxc : public TfmRSaldoPorAntiguedad {
    Q_OBJECT
public:
    explicit TfmRSaldoPorAntiguedadCxc(TDM &tdm, QWidget *padre = nullptr)
        : TfmRSaldoPorAntiguedad(tdm, perfilAntiguedadCxc(), padre) {}
};

class TfmRSaldoPorAntiguedadCxp : public TfmRSaldoPorAntiguedad {
    Q_OBJECT
public:
    explicit TfmRSaldoPorAntiguedadCxp(TDM &tdm, QWidget *padre = nullptr)
        : TfmRSaldoPorAntiguedad(tdm, perfilAntiguedadCxp(), padre) {}
};

} // namespace velmar
