#pragma once
// "Facturación" and the point of sale: one document window over the work rows of a sale, given
// the few values in which the two differ. The window only binds: the document's rules live in
// the document engines and the base.
#include "AnulacionYModificacion.h"
#include "CalculadoraDeLineas.h"
#include "CargaDeDocumento.h"
#include "ConjuntoDatos.h"
#include "DocumentoVenta.h"
#include "EntregasEntreVentanas.h"
#include "GrabacionDeFactura.h"
#include "ImpresionDeFactura.h"
#include "LineasDeVentana.h"
#include "PasoDePago.h"
#include "RejillaDeDocumento.h"
#include "TfmDatosTrn.h"

#include <QDateTime>
#include <QPointer>
#include <memory>
#include <optional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QTimer;
class QToolButton;

namespace velmar {

class CascadaListas;
class ComboConsulta;
class CajaCodigo;
class CajaFecha;
class CajaNumero;
class GrillaLineas;
struct ResultadoDeGrabacion;

class TfmFacturacion : public TfmDatosTrn, public RecepcionDeOrden {
    Q_OBJECT
public:
    TfmFacturacion(TDM &tdm, const PerfilDocumento &perfil, QWidget *padre = nullptr);
    explicit TfmFacturacion(TDM &tdm, QWidget *padre = nullptr) : TfmFacturacion(tdm, perfilFactura, padre) {}
    const PerfilDocumento &perfil() const { return motor_.perfil(); }
    DocumentoVenta &motor() { return motor_; }

    // Deletes the work rows of `IdTransaccion` and, unless `SoloBorrar`, starts a new document
    // (none while the window is closing).
    void NuevoDocumento(int IdTransaccion, bool SoloBorrar);
    // Reads the lines of the work document again.
    void AbrirLineas();
    void CalcularTotales();
    // A header change that feeds the line arithmetic: every work line recomputed, then the totals.
    void RecalcularLineas(std::optional<Dinero> pctDescuento = std::nullopt);
    // "Desc.": every line takes the percentage of the box beside it.
    void sbDescuentoClick();
    // The product searches (Modo 0 by code, 1 by name) and the equivalents search; they end in
    // the lines grid.
    void BuscarProducto(int Modo);
    void BuscarEquivalente();
    void ActualizarMoneda();
    // Modo 0 searches by the code box's text, 1 by the name box's.
    void BuscarCliente(int Modo);
    // Lines of the products an inventory query picked (see EnlacesFacturacion).
    void CargarProducto();
    // Leaving the code box: loads the customer whose code it holds.
    void cmbContactoCodigoExit();
    // The branch's layout file of the document; empty when the branch has none.
    QString CargarPlantilla(bool ParaEmail);

    void FormActivate() override;
    bool sbCancelarClick() override;
    void sbGrabaryNuevoClick() override;
    void sbModificarClick() override;
    void dxImprimirPorLoteClick() override;

    // Header actions.
    void lblClienteClick();
    void sbDireccionClick();
    void sbHistorialClick();
    void sbTLoteClick();
    void cmbTipoCFCloseUp();

    ConjuntoDatos *qrDatos, *qrDetalle;
    QLineEdit *dxNumero, *dxReferencia, *dxDireccion, *dxTelefono1, *dxTelefono2, *dxCelular, *dxBeeper, *dxFax,
        *dxEmail, *dxTLote;
    CajaFecha *dxFecha;
    CajaNumero *dxPctImpuesto, *dxPctRetencion, *dxDescuentoLineas;
    QToolButton *sbDescuento;
    CajaCodigo *cmbContactoCodigo, *txtContactoNombre;
    QToolButton *sbBuscarCodigo, *sbBuscarNombre, *sbDireccion, *sbHistorial, *sbTLote;
    ComboConsulta *cmbMoneda, *cmbTermino, *cmbVendedor, *cmbCaja, *cmbTiempoDeEntrega, *cmbTipoCF, *cmbPais,
        *cmbEstado, *cmbCiudad, *cmbZip;
    QComboBox *cmbContactoAtt;
    QTabWidget *pcContacto;
    QLabel *lblTasa, *lblComentarioCxc, *lblSubTotal, *lblOferta, *lblExistencia, *lblContenido, *lblTotalDescuento,
        *lblTotalImpuesto, *lblTotalGeneral;
    QPlainTextEdit *dxComentario;
    GrillaLineas *gridLineas;
    QWidget *pnTotales;

    int FIdDocumentoActual;
    int FIdTransaccion = 0;
    int FUltimaLinea = 0;
    bool FNuevo = true;
    bool FProductoCambiado = false;
    bool FEnviarPorEmail = false;
    QString FAlmacen;
    // The layout file CargarPlantilla found.
    QString FPlantilla;

protected:
    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;
    // What the windows built on this one (the sales returns) bind besides the public parts.
    EnlaceDatos &enlace() { return *enlace_; }
    CascadaListas &listas() { return *listas_; }
    void mostrarCarga(const std::function<ResultadoCarga(CargaDeDocumento &)> &carga) { cargar(carga); }
    std::optional<DocumentoBuscado> buscarDocumento(QChar derecho) { return buscarGuardado(derecho); }
    // The window's documents print with this data from now on.
    void usarImpresion(std::unique_ptr<ImpresionDeFactura> impresion);
    // Yes to `pregunta` shows the error; true when it was shown.
    static bool VerError(const QString &pregunta, const std::exception &e);
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // Before a save: the lines without a product dropped; false (told) when a line's quantity is
    // 0 or less, with the lines and header read again. With `ceroSeOmite` (the sale, whose stock
    // trim writes 0) only a negative one refuses and a line of 0 is left out of the save.
    bool lineasAGrabar(bool ceroSeOmite = true);

private:
    // The header's new record: the work rows of a new document, then edited.
    void nuevoRegistro();
    void abrirCabecera();
    // The header and lines of the work id, edited, with the header's lists and contact persons.
    void abrirTrabajo();
    bool bloqueado() const;
    void armarCabecera();
    void armarLineas();
    void armarTotales();
    void aplicarRol();
    void cerrarLuego();
    // "Pagares" enabled exactly when the header's term has two instalments or more.
    void seguirTermino();

    // The engine's header changes into the edited header, posted.
    void aplicar(const CambiosEncabezado &cambios);
    void clienteCargado(const ResultadoCliente &r);
    void notaCxc(const QString &nota);
    void leerContactos();
    void productosDeLaConsulta();
    // The line pricing of the header as it stands.
    ContextoDePrecio contextoDePrecio() const;
    LineaDePrecio lineaActual() const;
    std::vector<LineaDePrecio> otrasLineas(int fila) const;
    void ponerLinea(const LineaDePrecio &linea);
    // A committed cell of the line being edited, before it is posted.
    void celdaCambiada(int fila, const QString &campo);
    // Prices the line being edited from its product code; false when the product search follows.
    bool cargarEnLinea(int fila);
    TotalesDeDocumento totales() const;
    bool cancelar(bool porLaConsulta);

    DocumentoVenta motor_;
    EnlaceDatos *enlace_;
    CascadaListas *listas_;
    // Any key but Enter in the code box arms the customer load; leaving the box then runs it.
    bool cargaArmada_ = false;
    bool cerrandoPorAcceso_ = false;
    // The term "Pagares" was decided for; none at each new or loaded document.
    std::optional<QString> terminoLeido_;
    QPointer<QWidget> ultimoFoco_;
    CalculadoraDeLineas calculadora_;

public:
    // "Importación": the shipping and customs data of the header.
    void dxImportacionClick();
    // "Enviar A": the ship-to destination and box data of the header.
    void sbEnviarAClick();
    void dxPagaresClick() override;
    // True when the user accepted instalments: the down payment goes to MontoAPagar and the
    // dialog's rows replace FCuotas.
    bool GenerarPagares();

    QAction *dxImportacion;
    QToolButton *sbEnviarA;
    // The document's instalments, emptied at each new document.
    std::vector<Cuota> FCuotas;

    // The save of the work document (new, or the saved one loaded for modification): the checks,
    // the one transaction, then the next document and the cash drawer.
    virtual void Grabar();
    // The offer of the current line in the information label, blinking while there is one.
    void CalcularOferta();
    QTimer *tmOferta;

    // "Anular" (F6): the saved document found with the finder is voided after a question.
    void sbAnularClick() override;
    // A saved document of the window's kind loaded for change, or a quotation, order or delivery
    // note (16, 12, 15) imported into a new document.
    void CargarDocumento(int IdTransaccion, int IdDocumentoOrigen);
    void AnularDocumento(const DocumentoBuscado &d);

    // The line tax rounded to the value decimals; false keeps it to the cent as computed.
    virtual bool redondeaImpuesto() const { return true; }
    // "Serial": whether the current line captures serials, the dialog's direction (1 coming in,
    // 2 going out) and the line column the captured list goes to.
    virtual bool capturaSeriales() const;
    virtual int modoDeSeriales() const { return 2; }
    virtual QString columnaDeSeriales() const { return QStringLiteral("Serial"); }

private:
    // What the payment step knows of the work header as the save left it.
    SituacionDePago situacionDePago();
    // Printing the saved document belongs to the document output.
    void imprimirAlGrabar(const ResultadoDeGrabacion &r);
    // The right at the window's position ("e" modify, "b" void), the question before the work
    // lines are dropped, and the finder: the saved document of the number found, nothing when the
    // action ends there.
    std::optional<DocumentoBuscado> buscarGuardado(QChar derecho);
    AnulacionYModificacion anulacion();

public:
    // Printing, e-mail, imports and duplicate.
    void sbImprimirClick() override;
    void dxEmailClick() override;
    void dxCotizacionClick() override;
    void dxOrdenClick() override;
    // The approval queue's hand-over: the current document dropped if the user agrees, then the
    // order loaded into an empty invoice.
    bool RecibirOrden(int numero) override;
    void dxConduceClick();
    void dxDuplicarClick() override;
    void dxGuiaClick() override;
    // Prints, previews or (FEnviarPorEmail) e-mails one saved document of kind FIdDocumentoActual;
    // a failure is shown unless `avisar` is false.
    ResultadoSalida ImprimirDocumento(int IdTransaccion, bool avisar = true);
    // After a save's commit: the print or e-mail the print action asked for. A failure is thrown,
    // for the save's own question.
    void ImprimirGrabado(const ResultadoDeGrabacion &r);
    void DuplicarDocumento(int IdTransaccion);
    // The output service of the window's documents.
    SalidaDeDocumento &Salida() { return *salida_; }

    QAction *dxConduce;
    bool FImprimir = false;
    bool FOrdenAprobada = false;
    int FNumeroOrden = 0;

private:
    void armarSalida();
    // Imports a quotation, sales order or delivery note into a new document.
    void importar(int idDocumentoOrigen);
    // The window after the engine filled the work rows in `carga`.
    void cargar(const std::function<ResultadoCarga(CargaDeDocumento &)> &carga);
    std::unique_ptr<ImpresionDeFactura> impresion_;
    std::unique_ptr<SalidaDeDocumento> salida_;

public:
    // The line buttons under the grid.
    void sbBorrarClick();
    void sbNotaClick();
    void sbLoteClick();
    void sbSerialClick();
    void sbDimClick();
    void sbFactorClick();
    QToolButton *sbBorrar, *sbNota, *sbLote, *sbSerial, *sbDim, *sbEquivalente, *sbFactor;

private:
    void armarLineasEditables();
    // The new line of the grid: the document's keys and a blank line.
    LineaNueva nuevaLinea();
    // The discount cell of a line with a product was left: its totals, offer and serials.
    bool terminarLinea(int fila);
    RejillaDeDocumento *rejilla_ = nullptr;
    // The calculator's answer on the line being edited, with the labels and its notice.
    void mostrarLinea(const ResultadoDeLinea &r);
    // The line being edited (the current one put into edit); false when there is none.
    bool editarLinea();
    Dimensiones pedirDimensiones(const Dimensiones &iniciales, bool conTarifa);
    std::unique_ptr<LineasDeVentana> lineasDeVenta_;
};

// The point of sale: the same window with the other parameters.
class TfmPuntoDeVenta : public TfmFacturacion {
    Q_OBJECT
public:
    explicit TfmPuntoDeVenta(TDM &tdm, QWidget *padre = nullptr) : TfmFacturacion(tdm, perfilPuntoDeVenta, padre) {}
};

} // namespace velmar
