#pragma once
// The balance of the receivables or of the payables by age, one line per account and currency or
// one per open document, for all accounts or a range of codes, in the company's currency or in
// each document's own. One window on two ledgers and two currencies: what differs is its profile.
#include "DisenoDeReporte.h"
#include "VentanaDeReporte.h"

#include <QDate>
#include <optional>
#include <utility>

class QCheckBox;
class QRadioButton;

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
    // In each document's currency: the currency box, the due-date range, the titles' words.
    bool monedaOriginal = false;
    // Salesperson, zone, city, grouping and the document amount (receivables in document currency).
    bool ampliado = false;
    // The detail's label: the card account without a range, the code with one.
    bool tarjeta = true, codigoConRango = true;
    QString ordenDetalle; // the detail's order after the currency and the grouping
};

// What the criteria of the window ask.
struct CriteriosAntiguedad {
    int IdCompania = 0, IdSucursal = 0;
    bool detalle = true;
    QString desde, hasta;           // the range, used when both hold text after trimming
    QString antiguedad, avance, nc; // the texts of the three lists
    QString familia;                // grouping: "", "_Z" or "_C"
    QString moneda, vendedor, zona, ciudad;
    std::optional<std::pair<QDate, QDate>> vencimiento; // the due-date range when on
};

// The SQL of the criteria with its bound values, and the caption text in `leyenda`.
ConsultaReporte consultaDeAntiguedad(const PerfilAntiguedad &p, const CriteriosAntiguedad &c, db::Motor motor);

// The amount column `primera`, then the six aging buckets as the layouts head them.
std::vector<ColumnaReporte> columnasDeAntiguedad(const ColumnaReporte &primera);
// A document's columns in the detail layouts: number, date, due date, reference and type.
std::vector<ColumnaReporte> columnasDeDocumentoVencido();

const PerfilAntiguedad &perfilAntiguedadCxc();
const PerfilAntiguedad &perfilAntiguedadCxp();
const PerfilAntiguedad &perfilAntiguedadEnMonedaOriginal();
const PerfilAntiguedad &perfilAntiguedadEnMonedaOriginalP();

class TfmRSaldoPorAntiguedad : public VentanaDeReporte {
    Q_OBJECT
public:
    TfmRSaldoPorAntiguedad(TDM &tdm, const PerfilAntiguedad &perfil, QWidget *padre = nullptr);

    CajaCodigo *cmbDesde, *cmbHasta;
    QCheckBox *ckDetalle;
    QComboBox *cmbAntiguedad, *cmbAvanceE, *cmbNC;
    // In document currency only (else null); the salesperson box is the base's cmbVendedor.
    QComboBox *cmbMoneda = nullptr, *cmbZona = nullptr, *cmbCiudad = nullptr;
    QCheckBox *ckMonto = nullptr, *ckFecha = nullptr;
    QRadioButton *ckMoneda = nullptr, *ckZona = nullptr, *ckCiudad = nullptr;

    // An account into one end of the range (1 "Desde", 2 "Hasta"); nothing picked empties both.
    void BuscarEnRango(int Tipo);
    // The layout the criteria choose for print and preview.
    QString elegido() const { return elegirDiseno(); }

protected:
    ConsultaReporte armarConsulta() override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    QString elegirDiseno() const override;

private:
    void crearCriteriosDeMoneda();
    // "", "_Z" or "_C" by the grouping chosen.
    QString familia() const;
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

class TfmRSaldoPorAntiguedadEnMonedaOriginal : public TfmRSaldoPorAntiguedad {
    Q_OBJECT
public:
    explicit TfmRSaldoPorAntiguedadEnMonedaOriginal(TDM &tdm, QWidget *padre = nullptr)
        : TfmRSaldoPorAntiguedad(tdm, perfilAntiguedadEnMonedaOriginal(), padre) {}
};

class TfmRSaldoPorAntiguedadEnMonedaOriginalP : public TfmRSaldoPorAntiguedad {
    Q_OBJECT
public:
    explicit TfmRSaldoPorAntiguedadEnMonedaOriginalP(TDM &tdm, QWidget *padre = nullptr)
        : TfmRSaldoPorAntiguedad(tdm, perfilAntiguedadEnMonedaOriginalP(), padre) {}
};

} // namespace velmar
