#pragma once
// The tax listing window: one listing (606, 607, 608 or 609) of a branch RNC and period rebuilt
// from the saved documents, corrected in a grid, validated and written to the file the tax
// authority receives.
#include "CajaGiro.h"
#include "ListadoFiscal.h"

#include <QHash>
#include <QList>
#include <QWidget>
#include <functional>
#include <utility>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QStandardItem;
class QStandardItemModel;
class QTableView;
class QToolBar;
class QUrl;

namespace velmar {

class SalidaDeImpresion;
class TDM;

class TfmDlgDatosNCF : public QWidget {
    Q_OBJECT
public:
    explicit TfmDlgDatosNCF(TDM &tdm, QWidget *padre = nullptr);

    QComboBox *cmbTipo, *cmbRnc, *cmbMes;
    CajaGiro *seAno;
    QLabel *lblMes;
    QToolBar *dxBar;
    QAction *dxProcesar, *dxValidar, *dxCrearArchivo, *dxOficinaVirtual, *dxFAQ, *dxImprimir;
    QAction *dxBarButton1, *dxBarButton2; // menu "Reportes"
    QTableView *gridDatos;
    QStandardItemModel *qrDatos;
    QLineEdit *txtRegistros, *txtMonto, *txtItbis;
    QPushButton *bbRecalcular;
    QLabel *lblPie; // the grid's footer: row count and sums

    // The selection as the listing's key.
    ClaveListado clave() const;
    // The grid column of a table column (-1 when not in the grid).
    int columnaDe(const QString &columna) const;
    // Opens addresses and files; the desktop's handler unless a test gives its own.
    std::function<bool(const QUrl &)> abrirUrl;
    // The preview unless a test gives its own.
    SalidaDeImpresion *salida = nullptr;

    void cmbTipoChange();
    void dxProcesarClick();
    void dxValidarClick();
    void dxCrearArchivoClick();
    void bbRecalcularClick();
    void dxBarButton1Click();
    void dxBarButton2Click();
    // The rows of the grid in a listing layout with the listing's columns and their totals.
    void dxImprimirClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void leer();
    void mostrarResumen(const ResumenListado &r);
    void celdaCambiada(QStandardItem *celda);
    void agregarFila();
    void borrarFila();
    int codigo() const;
    // What the focus holds taken as Enter takes it (a cell stored, the year read); false when
    // something refused, said once.
    bool tomado();

    TDM &tdm_;
    // The code cells' lists by grid column: code and name.
    QHash<int, QList<std::pair<QString, QString>>> codigos_;
    bool activada_ = false;
    bool leyendo_ = false;
    bool rehusada_ = false; // a cell's text was refused since the last take
};

} // namespace velmar
