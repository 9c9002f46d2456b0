#pragma once
// "Rastreo de paquetes" (607): the courier packages of the company by customer and dates, or of the
// one waybill a document handed over, with each package's status history; "BL" and "AWB" write the
// waybill's bill of lading or air waybill as RTF and open it.
#include "EntregasEntreVentanas.h"

#include <QUrl>
#include <QWidget>
#include <functional>

class QAction;
class QLineEdit;
class QTableWidget;
class QToolBar;

namespace velmar {

class CajaFecha;
class TDM;

class TfmConsPaquetes : public QWidget, public RastreoDeGuia {
    Q_OBJECT
public:
    explicit TfmConsPaquetes(TDM &tdm, QWidget *padre = nullptr);

    // Set by a document: every refresh then shows that waybill only.
    QString Guia;
    void MostrarGuia(const QString &guia) override;

    void Refrescar();
    void BLClick();
    void AWBClick();
    // Opens a written file with the desktop's program for it; tests put a recorder in its place.
    std::function<bool(const QUrl &)> abrirArchivo;

    QToolBar *dxBarMenu;
    QAction *dxRefrescar, *dxBL, *dxAWB;
    QWidget *pnFiltro;
    QLineEdit *cmbClienteCodigo, *cmbClienteNombre;
    CajaFecha *deDesde, *deHasta;
    QTableWidget *qrPaquetes, *qrEstatus;

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void leerEstatus();
    void cmbClienteCodigoExit();
    void buscarCliente(int modo);
    void escribirGuia(bool conocimiento);

    TDM &tdm_;
    QObject *lblCliente_ = nullptr;
};

} // namespace velmar
