#pragma once
// The sales document window of the order family: header, customer, lines priced by the one line
// calculator, totals, currency and rate, and the small dialogs. The quotation binds it with its
// profile and save steps; the sales order and the delivery note will bind it with theirs. The
// window only binds: the rules live in the order engine and the document engines.
#include "CalculadoraDeLineas.h"
#include "ConjuntoDatos.h"
#include "DocumentoDeOrden.h"
#include "EstadoDeDocumento.h"
#include "LineasDeVentana.h"
#include "RejillaDeDocumento.h"
#include "TfmDatosTrn.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "EnlaceDatos.h"
#include "GrillaLineas.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>
#include <variant>

namespace velmar {

class TfmDocumentoVenta : public TfmDatosTrn {
    Q_OBJECT
public:
    TfmDocumentoVenta(TDM &tdm, const PerfilDocumento &perfil, QWidget *padre = nullptr);
    const PerfilDocumento &perfil() const { return motor_.perfil(); }
    DocumentoDeOrden &motor() { return motor_; }
    int IdOrden() const { return motor_.IdOrden(); }

    // Empties the lines and starts a new document (none while the window is closing).
    void NuevoDocumento();
    void AbrirLineas();
    // Line arithmetic and header totals, while the header is being entered or edited.
    void CalcularTotales();
    // A header change that feeds the line arithmetic: every work line recomputed, then the totals.
    void RecalcularLineas(std::optional<Dinero> pctDescuento = std::nullopt);
    void CambiarMoneda();
    void QuitarLineasVacias();
    // Modo 0 by code, 1 by name.
    void BuscarCliente(int Modo);
    void cmbContactoCodigoExit();
    // Modo 0 by code, 1 by name.
    void BuscarProducto(int Modo);
    // Fills the current line from its product code.
    void CargarProducto();
    // Appends a line with its defaults and puts the focus on its code.
    void NuevaLinea();

    void FormActivate() override;
    bool sbCancelarClick() override;

    // Saves the document in the window; a new document follows. False when refused or failed: the
    // window keeps the document.
    bool Grabar();
    void sbGrabaryNuevoClick() override;
    // Prints after saving the document in the window, or finds a saved one and prints it.
    void sbImprimirClick() override;
    // Set by "Imprimir" (the save prints afterwards), cleared by "Grabar".
    bool ImprimirAlGrabar = false;

    // Buttons beside the totals and the customer.
    void sbBorrarClick();
    void sbNotaClick();
    void sbDescuentoClick();
    void sbDimClick();
    void sbFactorClick();
    void sbHistorialClick();
    void sbEnviarAClick();
    void sbDCClick();
    void dxImportacionClick();

    ConjuntoDatos *qrDatos, *qrDetalle;
    CajaCodigo *cmbContactoCodigo, *txtContactoNombre;
    CajaFecha *dxFecha;
    CajaNumero *dxPctImpuesto, *dxDescuentoLineas;
    QLineEdit *dxNumero, *dxReferencia;
    ComboConsulta *cmbMoneda, *cmbTermino, *cmbVendedor, *cmbTiempoDeEntrega, *cmbCola;
    QComboBox *cmbContactoAtt;
    QTabWidget *pcContacto;
    QLabel *lblTasa, *lblSubTotal, *lblExistencia, *lblContenido, *lblTotalDescuento, *lblTotalImpuesto,
        *lblTotalGeneral;
    QPlainTextEdit *dxComentario;
    QToolButton *sbHistorial, *sbDC, *sbEnviarA, *sbBorrar, *sbNota, *sbDescuento, *sbDim, *sbFactor, *sbEquivalente;
    GrillaLineas *gridDetalle;
    QWidget *pnTotales;
    QAction *dxImportacion;

    // The warehouse of a new line: the session's at each new document, then the last one picked.
    QString AlmacenPorDefecto;
    int FUltimaLinea = 0;

protected:
    // Starts the engine's new document; a binding with its own marks clears them here.
    virtual ResultadoNuevaOrden empezarDocumento() { return motor_.nuevoDocumento(); }
    // The kind's own save steps: the transaction-log screen; questions before anything is written
    // (false stops quietly); the save of the work rows, giving the saved IdOrden or a status refusal.
    virtual QString pantalla() const = 0;
    virtual bool antesDeGrabar() { return true; }
    virtual std::variant<int, RechazoDeEstado> grabarTrabajo() = 0;
    // One saved document printed: after its save, or found by "Imprimir" on an empty window.
    virtual void imprimirGuardado(int IdOrden) = 0;
    // The refusal of the action on a saved document of the kind.
    virtual std::optional<RechazoDeEstado> verificarGuardado(Operacion operacion, int idOrden) {
        return motor_.verificarGuardado(operacion, idOrden);
    }
    // Whether the line tax is rounded to the branch's decimals.
    virtual bool redondeaImpuesto() const { return true; }
    // Whether an activation closes the window when the main window's action is off.
    virtual bool revisaAccesoAlActivar() const { return true; }
    // The saved document the action goes on with: the right at the profile's position (of bVentas
    // for a void, else eVentas), the question about the document in the window, the parameters
    // dialog and the finder of `idDocumento` (the profile's kind by default), then the status refusal;
    // the document with the mark it carries now.
    std::optional<DocumentoParaAccion> buscarGuardado(Operacion operacion);
    // The finder of a saved document of the order family of the kind, without rights or checks.
    std::optional<int> buscarDeTipo(int idDocumento);
    // The loaded work rows shown; the totals recomputed when asked.
    void mostrarCargado(bool calcular);
    // After the user confirmed: voids the saved document in its transaction, shows a refusal or
    // failure, else the base's void.
    void anularGuardado(const DocumentoParaAccion &d);
    // The header changes into the edited header, posted.
    void aplicar(const CambiosEncabezado &cambios);
    // Opens the header of the work rows as they stand and edits it.
    void abrirCabecera();
    // The lines are posted; false when there are none left.
    bool hayLineas() const;
    // A new document filled from the inventory query's selection, which is then emptied.
    void productosDeLaConsulta();
    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // The comment dialog titled "Nota" on `texto`: the text as the user left it.
    QString pedirNota(const QString &texto);
    // A button of the kind's own among the line buttons under the grid.
    void agregarBotonDeLinea(QToolButton *boton);
    // Controls the kind does not have, hidden with their captions.
    void ocultar(std::initializer_list<QWidget *> controles);

    DocumentoDeOrden motor_;
    RejillaDeDocumento *rejilla_ = nullptr;

private:
    QHBoxLayout *botonesDeLinea_ = nullptr;
    void nuevoRegistro();
    void armarCabecera();
    void armarLineas();
    void armarTotales();
    void leerAtencion();
    ContextoDePrecio contextoDePrecio() const;
    TotalesDeDocumento totales() const;
    bool cargarEnLinea(int fila);
    // A line the Dim or Factor button re-priced, posted; its notice, if any, shown.
    void ponerResultado(const ResultadoDeLinea &r);
    void cerrarLuego();

    EnlaceDatos *enlace_;
    CascadaListas *listas_;
    CalculadoraDeLineas calculadora_;
    bool cargaArmada_ = false;
    bool cerrando_ = false;
    std::unique_ptr<LineasDeVentana> lineasDeVenta_;
    QPointer<QWidget> ultimoFoco_;
};

} // namespace velmar
