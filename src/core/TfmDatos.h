#pragma once
// The base of every catalogue window: one table edited a row at a time in four modes (browse,
// edit, add, search by example) shown in the caption, the banner and the colours, with the list
// tab, the rights check of edit and delete and the Spanish refusals of the server.
#include "ConjuntoDatos.h"
#include "EnlaceDatos.h"
#include "TBrlDbWhere.h"
#include "VentanaConCierre.h"

#include <QWidget>
#include <functional>

class QAction;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTableView;
class QToolBar;
class QToolButton;

namespace velmar {

class TDM;
class TNetGradient;

class TfmDatos : public QWidget, public VentanaConCierre {
    Q_OBJECT
public:
    enum class Modo { Consulta, Modifica, Agrega, Busca };

    explicit TfmDatos(TDM &tdm, QWidget *padre = nullptr);
    Modo modo() const { return modo_; }

    // The sort chosen last in any master-data list ("Campo ASC" or "Campo DESC").
    static QString OrdenActual;

    TNetGradient *ngInfo;
    QTabWidget *pcDatos;
    QWidget *tsDatos, *tsListado;
    QWidget *pnGridTop;
    QToolButton *sbExportar, *sbImrimeLista;
    QLineEdit *txtBuscar;
    QTableView *dxGrid;
    QToolBar *BrowseMode, *EditMode, *SearchMode;
    QAction *dxBarBuscar, *dxNuevo, *dxEditar, *dxBorrar, *dxPrimero, *dxAnterior, *dxSiguiente, *dxUltimo,
        *dxMisFavoritos;
    QAction *dxBarBuscarEdicion, *dxGrabar, *dxCancelar, *dxGrabaryNuevo, *dxBarButton1, *dxInfo;
    QAction *dxBarApplyWhere, *dxBarClear, *dxNuevoBusqueda, *dxBarCount;

    ConjuntoDatos *qrDatos = nullptr;
    EnlaceDatos *dsDatos = nullptr;
    TBrlDbWhere BrlDbWhere;
    QString sh_Info;
    // Module whose role strings the rights check reads: 1 Sistema ... 6 Nomina; others: no check.
    int Modulo = 0;
    QString Titulo;
    bool EnterComoTab = true;
    int ColorConsulta, ColorModifica, ColorAgrega, ColorBusca, ColorBorra;

    // Rights positions of "Editar" and "Borrar" (0: no check, unless Description is "P").
    static void fijarTag(QObject *objeto, int tag, const QString &descripcion = {});
    static int tag(const QObject *objeto);

    // For descendants, once `qrDatos` is set and Modulo and BrlDbWhere are set.
    void FormCreate(ConjuntoDatos *conjunto);

    void ColorearControles(int color);
    void HabilitarControles();
    void DesHabilitarControles();
    void VerTab();
    void OcultaTab();

    virtual void dxNuevoClick();
    virtual void dxEditarClick();
    virtual void dxBorrarClick();
    virtual bool dxGrabarClick();
    virtual void dxCancelarClick();
    virtual void dxGrabaryNuevoClick();
    virtual void dxBarButton1Click();
    virtual void dxBarBuscarClick();
    virtual void dxBarApplyWhereClick();
    virtual void dxBarClearClick();
    virtual void dxBarCountClick();
    virtual void sbExportarClick();
    virtual void sbImrimeListaClick();
    virtual void dxInfoClick();
    // The child rows a record carries (destinations, tariff bands, plans...): one typed and not yet
    // stored is never dropped without a word. A data set counts while it edits a row; `pendiente`
    // and `descartar` serve boxes that add a row only on a button. Rows that follow the displayed
    // record are asked about before its save, a move, a delete and a close; rows of the session
    // (`DeLaSesion`), which no record owns, only before a close.
    enum class Alcance { DelRegistro, DeLaSesion };
    void vigilarHijo(ConjuntoDatos *hijo, Alcance alcance = Alcance::DelRegistro);
    void vigilarHijo(std::function<bool()> pendiente, std::function<void()> descartar,
                     Alcance alcance = Alcance::DelRegistro);
    // True when no child row is pending, or the user answered Yes to "Cancelar cambios?" and the
    // pending child rows were dropped; asked before a save begins, a move to another record and
    // (`alCerrar`, the session's rows too) a close.
    bool soltarHijos(bool alCerrar = false);
    // Asked by the main window before it closes: a pending child row asks first.
    bool FormCloseQuery() override { return soltarHijos(true); }
    void qrDatosPostError(const QString &mensaje);
    void qrDatosDeleteError(const QString &mensaje);
    void txtBuscarKeyUp();
    void dxGridColumnClick(int columna);
    // Ctrl+C in the grid: which columns the list shows (the quick list and the export follow).
    void dxGridPersonalizar();

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // The role string "e" or "b" of the module.
    virtual QString cadenaDeRol(QChar tipo) const;
    TDM &tdm_;

private:
    void FormActivate();
    bool FormKeyDown(QObject *destino, int tecla, Qt::KeyboardModifiers mods);
    void dsDatosStateChange();
    void ponerModo(Modo m);
    bool concedido(const QAction *boton, QChar tipo);
    QAction *item(QToolBar *barra, const char *nombre, const QString &titulo, const QKeySequence &tecla,
                  std::function<void()> manejador, const QString &pista = {});
    void seleccionarFilaActual();
    // The current row's key, and the row of that key again once the rows are read anew.
    std::vector<int> camposClave() const;
    std::vector<QVariant> claveActual() const;
    void volverA(const std::vector<QVariant> &clave);

    struct Hijo {
        std::function<bool()> pendiente;
        std::function<void()> descartar;
        Alcance alcance;
    };
    std::vector<Hijo> hijos_;
    // soltarHijos over the rows of the record, of the session or both.
    bool soltar(bool delRegistro, bool deLaSesion);
    // Moves to another record once no child row is left pending.
    void moverA(const std::function<void()> &mover);

    Modo modo_ = Modo::Consulta;
    bool estadoEnlazado_ = true;
    bool primeraActivacion_ = true;
    int pcDatosTag_ = 1;
    QString ordenDatos_; // this list's sort
};

} // namespace velmar
