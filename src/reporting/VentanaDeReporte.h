#pragma once
// What every report window does alike, on the report base form: its layouts by name (a branch's
// file read once, at creation, in place of a built-in one), the default dates and the role's limit
// on the start date, the document types to tick, the customer and supplier picks, the caption
// labels, and the two output commands: "Filtro" reads the rows, the window picks a layout, and the
// pages go to the print dialog (printer or file) or to the preview. A window gives only its
// criteria, its SQL (armarConsulta, or leerFilas for a routine of its own), its layouts and their
// choice, and its captions.
#include "ArmadoDeConsulta.h"
#include "Diseno.h"
#include "DocumentoPaginado.h"
#include "FuenteDatos.h"
#include "ResultadoSalida.h"
#include "TfmDatosR.h"

#include <QHash>
#include <functional>
#include <map>
#include <memory>
#include <optional>

class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QStandardItemModel;
class QTableView;
class QToolButton;

namespace velmar {

class CajaCodigo;
class Informe;

class VentanaDeReporte : public TfmDatosR {
    Q_OBJECT
public:
    // `componente`: the class name without its leading "T" ("fmRDocumentosVta"), which also names
    // the branch's layout files.
    VentanaDeReporte(TDM &tdm, QWidget *padre, const QString &componente, const QString &titulo, int IdVentana,
                     QSize tamano);
    ~VentanaDeReporte() override;

    // Criteria controls, created by the window that uses them.
    QDateEdit *cmbFechaDesde = nullptr, *cmbFechaHasta = nullptr;
    QLineEdit *txtDesde = nullptr, *txtHasta = nullptr;
    QComboBox *cmbVendedor = nullptr;
    CajaCodigo *cmbClienteCodigo = nullptr, *cmbClienteNombre = nullptr;
    CajaCodigo *cmbSuplidorCodigo = nullptr, *cmbSuplidorNombre = nullptr;
    QStandardItemModel *dxDocumentos = nullptr; // IdDocumento, DocumentoNombre; column 0 checked: Usar
    QTableView *gridDocumento = nullptr;
    QToolButton *SpeedButton1 = nullptr; // "Invertir"

    // The main data set of the last run: its rows, read whole.
    const FilasEnMemoria *qrRTrans() const { return datos_.get(); }
    // The SQL and values of the last run (empty for a routine of the window's own).
    const ConsultaReporte &ultimaConsulta() const { return consulta_; }
    // Text of a caption label as the last run left it.
    QString etiqueta(const QString &nombre) const { return etiquetas_.value(nombre); }
    // The layout `nombre` as it prints: the branch's file when one was read, else the built-in one.
    Diseno diseno(const QString &nombre) const;
    bool disenoDeArchivo(const QString &nombre) const;

    // The role's limit on the start date, with its warning.
    void cmbFechaDesdeExit();
    // Ticked types as "(4, 27)", or "(0)"; their names into pplblFiltro.
    QString DocumentosSeleccionados();
    QList<int> documentosMarcados() const;
    void SpeedButton1Click();
    void BuscarCliente(int Modo);
    void BuscarSuplidor(int Modo);
    // An account picked into one end of a code range: Tipo 1 searches the "Desde" box's text by
    // code, Tipo 2 the "Hasta" box's text by name. Nothing chosen empties both boxes.
    void elegirEnRango(int Tipo, CajaCodigo *desde, CajaCodigo *hasta, bool suplidores);
    // The customer (or supplier) key a code box names: a searched key as handed, a typed code as the
    // shared look-up reads it (claveDeContacto); empty with a blank box.
    QString claveDeCaja(const CajaCodigo *caja, bool suplidores) const;
    // Reads the rows of the criteria into the main data set and fills the caption labels; false,
    // after telling the user, when the database refused.
    bool Filtro();
    void dxImprimirClick();
    void dxVistaPreliminarClick();
    // The last run's pages in a file by its extension: PDF, PNG (one file per page beyond the first,
    // "_2", "_3" ...), or the rows as .xlsx or HTML.
    ResultadoSalida GuardarEnArchivo(const QString &ruta);
    // The pages of a layout over the last run's rows; `alVuelo`, laid out as they are first drawn,
    // which needs those rows kept as they are while the document lives.
    std::unique_ptr<DocumentoPaginado> paginarReporte(const QString &nombre, bool alVuelo = false);

    // The preview in a window of its own, not modal.
    bool vistaNoModal = false;

protected:
    // A layout of the window: `conArchivo` looks for the branch's file now, once.
    void agregarDiseno(const QString &nombre, std::function<Diseno()> incorporado, bool conArchivo = true);
    // Designer button n (1 to 4) on layout `nombre`, shown on the bar.
    void vincularDiseno(int n, const QString &nombre);
    // The window's one layout "ppRRep" (branch file looked up) on the first designer button.
    void disenoUnico(std::function<Diseno()> incorporado);

    // Date boxes, set on the first showing to the first of the server date's month and the server
    // date; `restringida` passes the start date through the role's limit.
    void crearFechas(bool restringida);
    // "Desde" and "Hasta" number boxes, digits only.
    void crearNumeros();
    // The document types offered, in the order of `qrDocumentos` ("order by DocumentoNombre"
    // unless `porNombre` is false); types the branch lacks are not offered.
    void crearDocumentos(const QList<int> &ids, bool porNombre = true);
    void crearVendedor();
    void crearCliente();
    // The sales journals' criteria: document types, role-limited dates, numbers, salesperson and
    // customer.
    void crearCriteriosDeVenta(const QList<int> &documentos);
    // A labelled editable list: an empty entry, then the rows of `sql` (the text, and a value when
    // it reads a second column); the session's company bound as :pCompania.
    QComboBox *crearLista(const char *nombre, const QString &titulo, const QString &sql);
    // A check box of the criteria panel.
    QCheckBox *crearCasilla(const char *nombre, const QString &texto, bool marcada = false);
    void crearSuplidor();
    // A labelled criterion control in the criteria panel.
    void agregarCriterio(const QString &texto, QWidget *control);
    // A product picked in the product boxes: the search by code (Modo 0) or by sale name, or the
    // typed code looked up when its box is left (not found: the search by code). Nothing chosen
    // empties both boxes.
    void buscarProducto(CajaCodigo *codigo, CajaCodigo *nombre, int Modo);
    // The criterion "Producto:" with its code and name boxes, their searches wired; the window's
    // event filter sees the code box.
    void crearProducto(CajaCodigo *&codigo, CajaCodigo *&nombre);
    void salirDeProducto(CajaCodigo *codigo, CajaCodigo *nombre);

    // Caption labels: `gemelas` repeat a label in the other layouts.
    void fijarEtiqueta(const QString &nombre, const QString &texto);
    void gemelas(const QString &nombre, const QStringList &otras);

    // The window's SQL for the criteria (clause assembly or stored text).
    virtual ConsultaReporte armarConsulta() { return {}; }
    // The rows; by default those of armarConsulta. A window with a routine of its own replaces it.
    virtual std::unique_ptr<FilasEnMemoria> leerFilas();
    virtual QString elegirDiseno() const { return QStringLiteral("ppRRep"); }
    // The layout's other data sets and named calculations, added to each print.
    virtual void prepararInforme(Informe &) {}
    // The clause-assembly input with the session, the ticks, the ranges and the dates filled in.
    FiltroPorClausulas filtroBase(const QString &texto);

    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

    QString componente_;
    bool restringida_ = false;

private:
    struct DisenoDeVentana {
        std::function<Diseno()> incorporado;
        std::optional<Diseno> delArchivo;
        QString ruta;
    };
    void marcar(int fila, bool usar);
    // A code box and a name box with their search buttons (Modo 0 and 1).
    void crearPar(const QString &titulo, const QString &contacto, CajaCodigo *&codigo, CajaCodigo *&nombre,
                  void (VentanaDeReporte::*buscar)(int));
    void enviarAImpresora(const DocumentoPaginado &paginas);

    std::map<QString, DisenoDeVentana> disenos_;
    QHash<QString, QString> etiquetas_;
    QHash<QString, QStringList> gemelas_;
    std::unique_ptr<FilasEnMemoria> datos_;
    ConsultaReporte consulta_;
    QWidget *criterios_ = nullptr;
    bool activada_ = false;
};

} // namespace velmar
