#pragma once
// "Orden de Compra": a purchase order typed into two in-memory buffers, the header and its lines,
// priced by the purchase rules of the line pricing; saved, loaded for modification and voided
// through the order's engine.
#include "ConjuntoDatos.h"
#include "EstadoDeDocumento.h"
#include "ImpresionDeOrden.h"
#include "PrecioDeCompra.h"
#include "TfmDatosTrn.h"

#include <QHash>
#include <QPointer>
#include <QSqlRecord>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTabWidget;
class QToolButton;

namespace velmar {

class CajaCodigo;
class CajaFecha;
class CajaNumero;
class CascadaListas;
class ComboConsulta;
class EnlaceDatos;
class GrillaLineas;

class RejillaDeDocumento;

class TfmOrdenDeCompra : public TfmDatosTrn {
    Q_OBJECT
public:
    explicit TfmOrdenDeCompra(TDM &tdm, QWidget *padre = nullptr);
    // A buffer row: field name to value.
    using Fila = QHash<QString, QVariant>;

    void NuevoDocumento();
    // The lines into the header's currency, the rate read again, the totals.
    void CambiarMoneda();
    virtual void CalcularTotales();
    void CargarProducto();
    void BuscarProducto(int Modo);
    void BuscarSuplidor(int Modo);
    void CargarSuplidor();
    void CargarCliente();
    void BuscarCliente(int Modo);
    bool ProductoDuplicado(const QString &IdProducto);
    void QuitarLineasVacias();

    // The checks, then the order written; false when refused or failed (the order stays).
    virtual bool Grabar();
    // "Pago Automático" on a cash order whose payable the company keeps; false when cancelled.
    bool ValidarPago(QHash<QString, QVariant> &cabecera);
    // The credit-limit question; false when the user says No.
    bool VerificarLimiteDeCredito(const QHash<QString, QVariant> &cabecera);
    // A saved order into the buffers for modification.
    void CargarDocumento(int IdOrden);
    // Voids a saved order; false when refused or failed.
    bool AnularDocumento(int IdOrden, const std::optional<QString> &marca = std::nullopt);

    // The saved order printed, e-mailed or previewed as its count sheet, as the window's choices say.
    ResultadoSalida ImprimirDocumento(int IdOrden);
    SalidaDeDocumento &Salida(ImpresionDeOrden::Formato formato) { return *salidas_[size_t(formato)]; }
    // Set by "Imprimir" and "Conteo Físico" (the save prints afterwards), cleared by "Grabar".
    bool ImprimirAlGrabar = false;
    // The e-mail and count-sheet choices: for the output their command starts.
    bool EnviarPorEmail = false;
    bool ConteoFisico = false;
    QAction *dxConteo;
    void sbImprimirClick() override;
    void dxEmailClick() override;
    void dxConteoClick();
    // The shipper dialog over the header's shipper fields.
    void sbEmbarcadorClick();

    void sbGrabaryNuevoClick() override;
    void sbModificarClick() override;
    void sbAnularClick() override;
    bool sbCancelarClick() override;
    void FormActivate() override;

    ConjuntoDatos *dxDatos, *dxDetalle;
    CajaCodigo *cmbContactoCodigo, *txtContactoNombre;
    CajaFecha *dxFecha, *dxFechaFactura, *dxFechaComprometida;
    CajaNumero *dxPctImpuesto;
    ComboConsulta *cmbMoneda, *cmbTermino, *cmbFormaDeEnvio;
    QLineEdit *dxNumero, *dxReferencia, *dxDireccion, *dxTelefono1, *dxTelefono2, *dxCelular, *dxBeeper, *dxFax,
        *txtDescuento;
    QTabWidget *pcSuplidor;
    QPlainTextEdit *dxComentario;
    QLabel *lblTasa, *lblSubTotal, *lblExistencia, *lblContenido, *lblTotalDescuento, *lblTotalImpuesto,
        *lblTotalGeneral;
    QToolButton *sbEnviarA, *sbEmbarcador, *sbCambioSuplidor, *sbCambioCliente, *sbBorrar, *sbNota, *sbDescuento,
        *sbLote, *sbSerial, *sbDim;
    GrillaLineas *gridLineas;
    QString FAlmacen; // warehouse of the lines added next

protected:
    // What tells the purchasing windows apart: the document, the window, its captions, the field
    // that numbers the lines and the fields the buffers carry besides the order's.
    struct PerfilDeCompra {
        int IdDocumento = 11;
        int IdVentana = 103;
        QString nombre, caption, titulo;
        QString campoLinea;
        std::vector<Campo> cabeceraExtra, lineasExtra;
        QStringList columnas;                // visible line columns, in the buffer's order
        QHash<QString, QString> titulos;     // line captions other than the order's, by field
        bool precioPorCostoPromedio = false; // a product's price is its average cost, not its FOB
        // The product's price a new line takes (a column of Productos), the line field that holds
        // it, and whether the company's CostoEnMonedaBase says it is kept in the company currency.
        QString precioDelProducto = QStringLiteral("FOB"), campoPrecio = QStringLiteral("FOB");
        bool precioEnMonedaBase = false;
        // Where the lines live: the window's memory, or these work rows (filtered by the window).
        QString tablaLineas;
        // The saved documents "Editar" and "Anular" look for, and the rights position they need.
        BuscadorDocumentos::Tipo tipoGuardado = BuscadorDocumentos::Tipo::Ordenes;
        const TablaConEstado *tablaGuardada = &TablaConEstado::ordenes();
        int posicionDerechos = 3;
        // A warehouse picked on a line becomes the next lines' default; without it they keep the session's.
        bool almacenElegidoSigue = true;
        // A line takes the product's sale name, and is searched by it, instead of its purchase name.
        bool nombreDeVenta = false;
        // The grid's footer: the count of lines under the first column and these sums (field and
        // mask); without `conPie` no footer at all.
        bool conPie = true;
        std::vector<std::pair<QString, QString>> sumasDelPie{};
    };
    TfmOrdenDeCompra(TDM &tdm, const PerfilDeCompra &perfil, QWidget *padre);
    // A new header row: the defaults of a new document.
    virtual void nuevoRegistro();
    // The supplier's row was loaded into the header (its fiscal data follow the shared columns).
    virtual void suplidorCargado(const QSqlRecord &) {}
    // Tab or Enter left the adding column of a line with a product, just before the next line.
    virtual void lineaTerminada() {}
    static Fila filaDe(const ConjuntoDatos &d, int fila);
    // The buffer's fields that the row has, each in the field's type.
    static void ponerFila(ConjuntoDatos &d, const Fila &f);
    // The current line as the purchase rules read it.
    precioDeCompra::LineaDeCompra lineaActual() const;
    // The line's computed amounts, posted when they changed.
    void escribirImportes(int fila, const precioDeCompra::LineaDeCompra &l);
    void ponerTotales(const precioDeCompra::TotalesDeCompra &t, Dinero totalGastos);
    // Every line takes the number typed in `caja` (an empty box does nothing); a text that is no
    // number is refused naming `titulo`.
    void ponerEnCadaLinea(const QString &campo, const QLineEdit &caja, const QString &titulo);
    QString texto(const char *campo) const;
    // Writes the document (false: refused, already told); a failure is reported and rolled back.
    // Once written, a new document starts on the saved one's date.
    bool grabarYEmpezarOtro(const QString &pantalla, const std::function<bool()> &escribir);
    const PerfilDeCompra perfil_;
    // The line grid: Tab or Enter leaving its adding column ("Desc. %" unless a kind says other)
    // on a line with a product appends a new line.
    RejillaDeDocumento *rejilla_ = nullptr;
    // The document's key fields a new line takes; the kinds kept in memory have none.
    virtual std::vector<std::pair<QString, QVariant>> claveDeLinea() const { return {}; }
    int ultimaLinea_ = 0;
    QDate fechaPorDefecto_;

    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;

private:
    void armarCabecera();
    void armarLineas();
    void armarTotales();
    void celdaCambiada(const QString &campo);
    void monedaElegida();
    void sbEnviarAClick();
    void sbNotaClick();
    void sbDescuentoClick();
    // Every line's amounts from its FOB, quantity and discount.
    void recalcularLineas();

protected:
    // Rights, the cancel question and the finder before "Editar" and "Anular", then the status
    // refusal; the document's id and the mark it carries now.
    std::optional<DocumentoParaAccion> buscarGuardada(Operacion operacion);
    EnlaceDatos *enlace_;
    CascadaListas *listas_;

private:
    // A saved order found as "Editar" finds one, for printing whatever its status.
    std::optional<int> buscarParaImprimir();
    std::unique_ptr<ImpresionDeOrden> impresiones_[3];
    std::unique_ptr<SalidaDeDocumento> salidas_[3];
    bool suplidorArmado_ = false;
    bool buscarAlGrabar_ = false;
    bool borrarAlGrabar_ = false;
    QString monedaAnterior_;
    // The saved order in the buffers, loaded for modification.
    std::optional<int> idGuardado_;
    QString marcaGuardada_; // the change mark the loaded order had
};

} // namespace velmar
