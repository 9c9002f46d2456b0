#pragma once
// The sales document window of the order family: header, customer, lines priced by the one line
// calculator, totals, currency and rate, and the small dialogs. The quotation binds it with its
// profile and save steps; the sales order and the delivery note will bind it with theirs. The
// window only binds: the rules live in the order engine and the document engines.
#include "CalculadoraDeLineas.h"
#include "ConjuntoDatos.h"
#include "DocumentoDeOrden.h"
#include "TfmDatosTrn.h"

#include "CajaCodigo.h"
#include "CajaFecha.h"
#include "CajaNumero.h"
#include "CascadaListas.h"
#include "ComboConsulta.h"
#include "EnlaceDatos.h"
#include "GrillaLineas.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTabWidget>
#include <QToolButton>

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
    QToolButton *sbHistorial, *sbDC, *sbEnviarA, *sbBorrar, *sbNota, *sbDescuento, *sbDim, *sbFactor;
    GrillaLineas *gridDetalle;
    QWidget *pnTotales;
    QAction *dxImportacion;

    // The warehouse of a new line: the session's at each new document, then the last one picked.
    QString AlmacenPorDefecto;
    int FUltimaLinea = 0;

protected:
    // Starts the engine's new document; a binding with its own marks clears them here.
    virtual ResultadoNuevaOrden empezarDocumento() { return motor_.nuevoDocumento(); }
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

    DocumentoDeOrden motor_;

private:
    void nuevoRegistro();
    void armarCabecera();
    void armarLineas();
    void armarTotales();
    void leerAtencion();
    ContextoDePrecio contextoDePrecio() const;
    void celdaCambiada(int fila, const QString &campo);
    void lineaGrabada();
    bool cargarEnLinea(int fila);
    // A line the Dim or Factor button re-priced, posted; its notice, if any, shown.
    void ponerResultado(const ResultadoDeLinea &r);
    void cerrarLuego();

    EnlaceDatos *enlace_;
    CascadaListas *listas_;
    CalculadoraDeLineas calculadora_;
    bool cargaArmada_ = false;
    bool cerrando_ = false;
    std::optional<int> buscarAlGrabar_; // the search mode to open once the line is posted
    bool factorAlGrabar_ = false;       // a product with a price factor: its dialog once posted
    QPointer<QWidget> ultimoFoco_;
};

} // namespace velmar
