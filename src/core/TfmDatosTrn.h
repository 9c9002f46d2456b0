#pragma once
// The base of every document window: the fixed bar and keys, the first new document, the mode of
// the document (new, loaded for change, shown) with its colours and what its bar allows, the busy
// and close guards, the search for a saved document and the branch letterhead. The document's own
// rules live in its engine; a descendant binds its header to dsDatos and overrides the bar's
// handlers, calling the base last.
#include "BuscadorDocumentos.h"
#include "ControlDocumento.h"
#include "Disenadores.h"
#include "ImpresionDocumento.h"
#include "VentanaConCierre.h"

#include <QList>
#include <QPointer>
#include <QSqlRecord>
#include <QWidget>
#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QAction;
class QLabel;
class QToolBar;

namespace velmar {

class CajaCodigo;
class EnlaceDatos;
class TDM;

// What a window looks for before it modifies, voids, reprints or imports a saved document.
struct PeticionBusqueda {
    BuscadorDocumentos::Tipo Tipo = BuscadorDocumentos::Tipo::Transacciones;
    int IdDocumento = 0;
    // The finder's extra text: a contact prefix for stock documents, "RecMerc" for orders to receive.
    QString Texto;
    // The parameters dialog offers "Documento:" (invoice or point of sale); the chosen one is searched.
    bool MostrarDocumento = false;
    // The documents of a typed number (document type, number); empty: every saved one of the type
    // with that number. Several orders of one number (a quotation's versions) go to the finder.
    std::function<std::vector<FilaDocumento>(int idDocumento, int numero)> PorNumero;
    // With no number typed, a finder of the search's own, freed after it, lists the documents
    // afresh ("Usar último filtro" included); the shared finder is left as it is.
    bool FiltroPropio = false;
};
struct DocumentoHallado {
    int ID = 0;
    int Numero = 0;
    int IdDocumento = 0;
    bool operator==(const DocumentoHallado &) const = default;
};

class TfmDatosTrn : public QWidget, public VentanaConCierre {
    Q_OBJECT
public:
    explicit TfmDatosTrn(TDM &tdm, QWidget *padre = nullptr);
    ~TfmDatosTrn() override;

    QToolBar *dxBarMenu;
    QAction *dxGrabar, *dxCancelar, *dxEditar, *dxAnular, *dxImprimir, *dxInfoTr;
    // dxDesigner ("Documento") is on the bar, #2 and #3 for descendants; each is enabled once a
    // report is linked to it. dxMisFavoritos' "Tag" property is the window id.
    QAction *dxDesigner, *dxDesigner2, *dxDesigner3, *dxMisFavoritos;
    // Items off the bar, with their keys dead, until the window that uses one calls PonerEnBarra.
    QAction *dxImprimirPorLote, *dxPagares, *dxCotizacion, *dxOrden, *dxSaldar, *dxAuto, *dxFactura, *dxRecMerc,
        *dxTLiquidacion, *dxDescuento, *dxAsegurador, *dxCrearVesion, *dxEmail, *dxDuplicar, *dxGuia;
    // The older speed buttons, hidden; they share the bar's handlers.
    QWidget *pnToolBar;
    QLabel *lblTitulo;
    EnlaceDatos *dsDatos = nullptr;
    QString sh_InfoTr;
    QString CodigoSeleccionado;
    // Enter moves to the next control (never inside a memo or a grid); a window turns it off
    // while it has to use Enter itself.
    bool EnterComoTab = true;
    int ColorConsulta, ColorModifica, ColorAgrega;

    ControlDocumento control;
    bool EnProceso() const { return control.EnProceso(); }

    // The branch letterhead of printed documents; nullopt when the branch is not found.
    static std::optional<QSqlRecord> Sucursal(TDM &tdm) { return ImpresionDocumento::Membrete(tdm); }

    // The branch's layout file of one of this window's reports (it may not exist: the built-in
    // layout is used then); `informe` is the report's name, e.g. "ppRTrans".
    QString rutaDocumento(const QString &informe, bool paraEmail = false) const;

    // Prints a saved document of this window with the branch's layout file of the report.
    ResultadoSalida ImprimirDocumento(DocumentoAImprimir documento);
    // A save or void that failed inside its transaction: "El proceso no terminó satisfactoriamente.
    // Ver error?", and the server's error when the user asks for it.
    static void FalloDelProceso(const std::exception &e);
    // Links designer `n` (1 to 3) to one of the window's reports.
    void VincularDisenador(int n, DisenoVinculado diseno);

    // Puts one of the items off the bar at the bar's end, with its key; once per item.
    void PonerEnBarra(QAction *item);
    // A window's own action (its buttons' click or Alt letter): what the focus holds is taken
    // first, as the bar's items take it, and a refusal stops it; with `tomar` false an open cell
    // is dropped instead (the action drops its line). Once it has run, a focus it left on the
    // window's frame goes back inside.
    void accionPropia(const std::function<void()> &accion, bool tomar = true);
    // The button's click and Alt letter run `accion` through accionPropia of the document window
    // that holds the button.
    static void conectarBoton(QAbstractButton *boton, std::function<void()> accion, bool tomar = true);

    void ColorearControles(int color);
    // Paints the mode's colour (a shown document's editors become read-only) and switches off the
    // bar's actions the mode does not allow; what the window switched off itself stays off.
    void PonerModo(ModoDocumento modo);
    ModoDocumento Modo() const { return control.modo(); }

    // At every activation of the window in the area, not only the first. The base part opens the
    // first new document, once; a descendant calls it first.
    virtual void FormActivate();

    // Parameters dialog, then a typed number looked up directly, the last list again, or a new list
    // in the shared finder. Nothing when the user cancels or no single document has the number.
    std::optional<DocumentoHallado> BuscarDocumentoGuardado(const PeticionBusqueda &peticion);
    // Before an action on a saved document: the right at `posicion` of the role's string
    // `derechos` ("Acceso negado." without it), "Cancelar cambios?" while the window `hayLineas`
    // (Yes runs `nuevo`), then the search.
    std::optional<DocumentoHallado> BuscarParaAccion(const QString &derechos, int posicion, bool hayLineas,
                                                     const std::function<void()> &nuevo,
                                                     const PeticionBusqueda &peticion);

    virtual void sbGrabaryNuevoClick();
    // False when the document stays (the user answered No): the window then does not close.
    virtual bool sbCancelarClick();
    virtual void sbModificarClick();
    virtual void sbAnularClick();
    virtual void sbImprimirClick();
    void dxInfoTrClick();
    void dxDesignerClick(int n);
    void dxMisFavoritosClick();
    // The items off the bar do nothing here; the window that shows one overrides its handler.
    virtual void dxImprimirPorLoteClick() {}
    virtual void dxPagaresClick() {}
    virtual void dxCotizacionClick() {}
    virtual void dxOrdenClick() {}
    virtual void dxSaldarClick() {}
    virtual void dxAutoClick() {}
    virtual void dxFacturaClick() {}
    virtual void dxRecMercClick() {}
    virtual void dxTLiquidacionClick() {}
    virtual void dxDescuentoClick() {}
    virtual void dxAseguradorClick() {}
    virtual void dxCrearVesionClick() {}
    virtual void dxEmailClick() {}
    virtual void dxDuplicarClick() {}
    virtual void dxGuiaClick() {}
    bool FormCloseQuery() override;
    void CierreAbandonado() override;

protected:
    void showEvent(QShowEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;
    // The window's keys, seen before the control they are for (`destino`) sees them; true when
    // taken. A descendant adds its own keys and calls this for the rest.
    virtual bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods);
    // Puts the mode and moves the focus to the first entry control.
    void terminar(ModoDocumento modo);
    // A code box named `nombre` bound to the header's `campo` (dsDatos), whose search answer is
    // kept in CodigoSeleccionado. It takes no more than `columna` of `tabla` (by default the
    // column named as the field) holds.
    CajaCodigo *cajaDeCodigo(const char *nombre, const QString &campo, const QString &tabla,
                             const QString &columna = {});
    // The event is the user leaving a box: losing the focus to a dialog, a list that drops down
    // or another window is not leaving it.
    static bool cajaDejada(const QEvent *evento);
    TDM &tdm_;

private:
    void primeraActivacion();
    int colorDe(ModoDocumento modo) const;
    // Back inside to where it last was (the grid of a cell), when it is on the window's frame.
    void devolverFoco();

    DisenoVinculado ppDesigner[3];
    QList<QAction *> apagadasPorModo_;
    QPointer<QWidget> ultimoFoco_;
    QMetaObject::Connection enfoque_;
};

} // namespace velmar
