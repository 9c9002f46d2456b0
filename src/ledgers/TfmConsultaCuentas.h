#pragma once
// The account inquiry of one customer (receivables) or supplier (payables): its statement in each
// mode grouped by currency, the movements of its invoices, its aging with a pie chart and the
// credit-limit warning, the aging of the whole company and its chart; the statement printed or
// e-mailed as PDF. It writes nothing to the database.
#include "ConsultaDeCuentas.h"
#include "EstadoDeCuenta.h"

#include <QWidget>
#include <functional>
#include <map>
#include <memory>

class QAction;
class QCheckBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QStandardItemModel;
class QTabWidget;
class QTableView;
class QTimer;
class QToolBar;
class QTreeView;
class QChartView;
class QPieSeries;

namespace velmar {

class CajaCodigo;
class SalidaDeDocumento;
class SalidaDeImpresion;
class TDM;

class TfmConsultaCuentas : public QWidget {
    Q_OBJECT
public:
    TfmConsultaCuentas(TDM &tdm, const PerfilConsulta &perfil, QWidget *padre = nullptr);
    ~TfmConsultaCuentas() override;

    // Statement grid columns.
    enum Columna { cDocumento, cNumero, cReferencia, cFecha, cVencimiento, cDias, cMonto, cDebito, cCredito, cBalance };
    // Role of a money cell holding its exact amount (Dinero).
    static constexpr int RolDinero = Qt::UserRole + 1;
    // Role of a statement row holding its IdDocumento; of a footer row holding true.
    static constexpr int RolDocumento = Qt::UserRole + 2;
    static constexpr int RolPie = Qt::UserRole + 3;
    // Role of a statement row holding its place among the rows read.
    static constexpr int RolFila = Qt::UserRole + 4;

    CajaCodigo *cmbContactoCodigo, *cmbContactoNombre;
    // "Cliente:" or "Suplidor:", drawn as a link to the customers' or suppliers' window.
    QLabel *lblContacto;
    // The layout designer of the statement ("Documento"), the group panel and the favourites.
    QToolBar *dxBarra;
    QAction *dxDesigner, *dxPanel, *dxMisFavoritos;
    // The group panels of the statement and of the movements, hidden until "Panel".
    QLabel *pnGrupoEstado, *pnGrupoMovimiento;
    QLabel *lblComunicacion, *lblDireccion, *lblLimite, *lblComentario, *lblTasa, *lblMoneda, *lblValores,
        *lblBalanceGeneral, *lblValoresAntiguedad;
    QRadioButton *rbPendientes, *rbBalances, *rbTodos, *rbMovimientos, *rbMovMO = nullptr;
    QPushButton *sbRefrescar, *sbEstado, *sbEmail, *sbRefrescarAntiguedad, *sbRefrescarGrafico;
    QCheckBox *chkVerGrafica;
    QTabWidget *pcPaginas, *pcEstado;
    QTreeView *gridEstado, *gridMovimiento;
    QStandardItemModel *dxEstado, *dxMovimiento, *dxAntiguedad;
    QTableView *gridAntiguedad;
    QChartView *chartContacto, *chartCompania;
    QPieSeries *serieContacto, *serieCompania;
    // Aging panel values by bucket name ("Balance", "Actual" ... "De121aMas").
    std::map<QString, QLabel *> lblResumen;
    QTimer *tmLimite;

    const PerfilConsulta &perfil() const { return perfil_; }
    ModoEstado modo() const;
    // The contact shown (its code) and the first aging row read for it.
    const QString &codigo() const { return codigo_; }
    const FilaAntiguedad &resumen() const { return resumen_; }
    bool limiteParpadea() const;

    // Looks up the code typed in the code box and refreshes; an unknown code opens the search.
    void cmbClienteCodigoExit();
    // The customers' (suppliers') window on the code in the box, when the role may open it; else
    // "Acceso negado.".
    void lblContactoClick();
    // Shows or hides the group panel of the grid on view (the payables: always the statement's).
    void PanelClick();
    void Refrescar();
    void RefrescarAntiguedad();
    void RefrescarGrafico();
    // "Estado": the statement previewed (or sent to the layout's device).
    void sbEstadoClick();
    // E-mail: the statement's PDF and the e-mail dialog.
    void sbEmailClick();
    // The print and PDF service of the statement; tests replace its output.
    SalidaDeDocumento &Salida() { return *salida_; }
    void usarSalida(SalidaDeImpresion *salida);
    // Double click on a statement row: its invoice, receipt, payment, goods receipt or credit note
    // previewed with the layout of its own window (a credit note's is built in); nothing in the
    // modes without documents of their own, nor for other types.
    void Reimprimir(const QModelIndex &indice);
    // The statement's next page into the grid; false when every row is in already.
    bool leerMasEstado();
    static constexpr int FilasPorPagina = 200;

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // Each activation: the rate read again, and a code the main window holds for this window taken
    // and looked up.
    void activar();
    void buscar(int modo, const QString &texto);
    void limpiarContacto();
    // The currency groups with their footers, then the rows read so far.
    void mostrarEstado();
    // The rows of filas_ from `desde` into their currency groups.
    void agregarAlEstado(size_t desde);
    void mostrarMovimientos(const std::vector<Movimiento> &filas);
    void mostrarResumen();
    void mostrarLimite();
    void leerTasa();
    void llenarTorta(QPieSeries *serie, const FilaAntiguedad &fila);
    QString dinero(const Dinero &d) const;

    TDM &tdm_;
    const PerfilConsulta &perfil_;
    ConsultaDeCuentas consulta_;
    EstadoDeCuenta estadoImpreso_;
    std::unique_ptr<SalidaDeDocumento> salida_;
    SalidaDeImpresion *salidaDePrueba_ = nullptr;
    std::vector<QSqlRecord> filas_;
    std::vector<TotalesDeEstado> totales_;
    std::optional<QSqlRecord> contacto_;
    QString codigo_;
    FilaAntiguedad resumen_;
    Dinero limite_;
    double tasa_ = 0;
    bool activada_ = false;
    // "Mov.MO" converts row by row: its rows are read whole, never a page at a time.
    bool leidoEntero_ = false;
};

class TfmConsultaCxc : public TfmConsultaCuentas {
    Q_OBJECT
public:
    static constexpr int IdVentana = 601;
    explicit TfmConsultaCxc(TDM &tdm, QWidget *padre = nullptr);
};

class TfmConsultaCxp : public TfmConsultaCuentas {
    Q_OBJECT
public:
    static constexpr int IdVentana = 600;
    explicit TfmConsultaCxp(TDM &tdm, QWidget *padre = nullptr);
};

} // namespace velmar
