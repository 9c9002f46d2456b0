#pragma once
// The window of a settling document (customer receipt, supplier payment and their siblings): a
// counterpart, its open ledger rows in a grid, the money applied to them, the totals, currency
// and rate, and the save, modify and void of the document. The header and lines live in memory
// tables of the window until it is saved; every amount moved between them comes from the
// settling-document engine. A descendant gives the engine's profile and a window profile, and
// overrides the hooks where its document differs.
#include "BuscadorDocumentos.h"
#include "ConjuntoDatos.h"
#include "DocumentoDeAplicacion.h"
#include "ImpresionDeRecibo.h"
#include "TfmDatosTrn.h"

#include <QDateTime>
#include <QPointer>
#include <functional>

class QGridLayout;
class QLabel;
class QLineEdit;
class QTabWidget;
class QTimer;
class QToolButton;

namespace velmar {

class CajaCodigo;
class CajaComentario;
class CajaFecha;
class CajaNumero;
class CascadaListas;
class ComboConsulta;
class GrillaLineas;
class PieDeGrilla;
class TfmMain;

// What tells one settling window from another, beside the engine's profile.
struct PerfilDeVentana {
    int IdVentana = 0;
    const char *objeto = "";   // the window's object name: "fmReciboDeIngreso"
    const char *titulo = "";   // "Recibo de Ingreso"
    const char *banda = "";    // "RECIBO DE INGRESO"
    const char *pantalla = ""; // the transaction's screen text: "ReciboDeIngreso"
    // The document's own word in its messages, the Saldo column and its total: "Ingreso".
    const char *nombre = "";

    // The counterpart: its table, code, name, currency and collection-comment columns, the header's
    // balance field, the caption of its catalogue link and that window, and the word in the names
    // of its boxes ("Cliente": cmbClienteCodigo, txtClienteNombre, lblCliente, lblBalanceCliente).
    const char *tablaContacto = "Clientes";
    const char *campoContacto = "IdCliente";
    const char *campoNombre = "ClienteNombre";
    const char *campoMonedaContacto = "IdMonedaDeIngreso";
    const char *campoComentario = nullptr; // "ComentarioCxc"; none: no comment label
    const char *campoBalance = "BalanceCliente";
    const char *etiquetaContacto = "Cliente:";
    int ventanaContacto = 200;
    const char *palabraContacto = "Cliente";

    // The role's strings of "Editar" and "Anular", and the position read in both.
    QString TfmMain::*derechosEditar = nullptr;
    QString TfmMain::*derechosAnular = nullptr;
    int posicionDerechos = 9;
    BuscadorDocumentos::Tipo buscador = BuscadorDocumentos::Tipo::Cxc;

    bool conCaja = true;             // cash box, the shift checked on activation, shift and drawer on save
    bool conFormaDePago = true;      // "Forma de pago:" and "Banco:"
    bool enlaceBanco = true;         // "Banco:" opens the banks' catalogue
    bool formaDePagoAlFinal = false; // the form is checked after the remainder question
    bool formaAlModificar = true;    // a modification stores the form and bank again
    bool tasaEditable = true;        // the rate box follows acSisMoneda; else it is display-only
    bool conProntoPago = true;
    bool conEmail = true;
    bool descuentoDelRol = true;     // the discount is offered only with the role's DescuentoEnIngreso
    int teclaDescuento = 'E';        // Ctrl + this key
    bool cargarEnCadaSalida = false; // leaving the code box with a code always loads the counterpart
    bool monedaTrasListar = false;   // the currency change runs after the open rows are read
    bool verificarTurno = false;     // the shift is checked on activation also without a cash box
    // The applied sum is checked against the amount at the display decimals; else as it is.
    bool redondearAlComprobar = true;
    // The states "Editar" refuses, in this order: "N" void, "E" paid in cash, "P" posted.
    const char *noEditables = "NP";
    // The grid's captions of the open row's balance in its own currency and in the document's.
    const char *tituloBalance = "Balance MO";
    const char *tituloBalanceConv = "Balance";
    // "Editar" and "Imprimir" find a saved document with a finder of their own each time, never the
    // last list again; "Anular" keeps the shared finder.
    bool filtroPropio = false;
    // The word of the remainder question when it is not `nombre` ("débito" beside "cheque devuelto").
    const char *resto = nullptr;
    // Header fields of this document alone (fiscal numbers...), after the common ones.
    std::vector<Campo> camposExtra;
    // "Editar" asks "Cancelar cambios?" over a loaded document too, not only over a new one with a
    // counterpart.
    bool cancelarCargado = false;
    // The row count "Reg = #,##0" under "Número" (the receipt's grid).
    bool contarRegistros = false;
    // A failed save says "El proceso no terminó satisfactoriamente." before it asks to see the error.
    bool avisarFallo = false;
};

// The supplier's side of a settling window over payables (payment, supplier credit note): the
// counterpart's table and boxes, the payables' finder, no cash box, e-mail or prompt payment; the
// supplier is read on every leaving of its box and its currency taken after the rows are read.
PerfilDeVentana perfilDeSuplidor(PerfilDeVentana p);

class TfmVentanaDeAplicacion : public TfmDatosTrn {
    Q_OBJECT
public:
    TfmVentanaDeAplicacion(TDM &tdm, const PerfilDeAplicacion &motor, const PerfilDeVentana &ventana,
                           QWidget *padre = nullptr);

    const PerfilDeVentana &perfilVentana() const { return pv_; }
    const DocumentoDeAplicacion &motor() const { return motor_; }

    int IdDocumento = 0;
    bool EsNuevo = true;
    bool ImprimirAlGrabar = false;
    bool EnviarPorEmail = false;
    // The date of each new document: the server's at creation, then that of the last one saved.
    QDateTime FechaNuevoDocumento;

    // Modo 0 searches by the code typed so far, 1 by the name.
    void BuscarContacto(int Modo);
    void CalcularTotales();
    void CambiarMoneda();
    void ConvertirPorTasa();
    void MostrarProntoPago();
    void NuevoDocumento();
    void AsignarFormatos();

    void cmbContactoCodigoExit();
    void gridDetalleEnter();
    void gridDetalleExit();
    void sbSaldarClick();
    void sbAutoClick();
    void dxSaldarClick() override { sbSaldarClick(); }
    void dxAutoClick() override { sbAutoClick(); }
    void dxDescuentoClick() override;
    bool sbCancelarClick() override;
    void FormActivate() override;
    // "Grabar" (F12) and "Grabar+": not printed, then Grabar.
    void sbGrabaryNuevoClick() override;
    // "Editar" (F2): a saved document found and loaded for change.
    void sbModificarClick() override;
    // "Anular" (F6): a saved document found and voided.
    void sbAnularClick() override;
    // The checks in their order, then the document in one transaction; true once it is saved and
    // a new document has started.
    bool Grabar();
    // The void of a saved document in one transaction; false when nothing was voided.
    bool AnularDocumento(int id);
    // Prints a saved document by its ledger id through the document's copy rows (or previews it),
    // or, with EnviarPorEmail, sends its PDF; throws when it did not go out, after telling the user
    // why unless `avisar` is false (the save asks its own question).
    virtual void ImprimirDocumento(int id, bool avisar = true);
    // "Imprimir" (F9): a document being entered (an amount typed) is saved and printed after its
    // commit; otherwise a saved one is found and printed again.
    void sbImprimirClick() override;
    // "Email": the same, the PDF sent instead of printed.
    void dxEmailClick() override;
    // The output service of the window's documents (made at the first print).
    SalidaDeDocumento &Salida();
    // The print data and layout of the window's documents: the receipt's, unless the window has its own.
    virtual std::unique_ptr<ImpresionDeRecibo> datosDeImpresion();

    // The document (one row) and its application lines.
    ConjuntoDatos *dxDatos, *dxDetalle;
    CajaCodigo *cmbContactoCodigo, *txtContactoNombre;
    CajaFecha *dxFecha;
    QLineEdit *dxNumero, *dxReferencia, *dxDireccion, *dxTelefono1, *dxTelefono2, *dxBeeper, *dxCelular, *dxFax;
    CajaNumero *txtMontoAPagar;
    QLineEdit *txtTasa;
    // Boxes a window does not use are there, hidden.
    ComboConsulta *cmbMoneda, *cmbCaja, *cmbFormaDePago, *cmbBanco, *cmbPais, *cmbEstado, *cmbCiudad, *cmbZip;
    QTabWidget *pcContacto;
    QToolButton *sbDireccion, *sbSaldar, *sbAuto;
    QLabel *lblTasa, *lblComentarioCxc, *lblProntoPago, *lblMas, *lblBalanceContacto, *lblSumAplicado,
        *lblSumPorAplicar, *lblTotalDescuento, *lblTotalSaldo;
    CajaComentario *dxComentario;
    GrillaLineas *gridDetalle;
    // The footer under the grid: empty unless the window counts its rows.
    PieDeGrilla *pieDetalle;
    QWidget *pnTotales;
    // The "+" beside the balance, and the prompt-payment notice: each blinks every 500 ms.
    QTimer *tmMas, *tmProntoPago;

protected:
    bool FormKeyDown(QWidget *destino, int tecla, Qt::KeyboardModifiers mods) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    // "Imprimir" saves the document in the window and prints it when this holds (an amount typed);
    // otherwise it prints a saved one found.
    virtual bool imprimeAlGrabar() const;
    // The grid of a document that names one invoice or payable a row, without discounts: the
    // document, its number, reference, dates, both balances and what is applied, in that order;
    // nothing else shown; the row count "Reg = #,##0" under the document.
    void columnasSinDescuento();

    // The counterpart's search; the chosen code, none when nothing was chosen.
    virtual std::optional<QString> buscarContacto(int Modo, const QString &texto) = 0;
    // The supplier search of the payables' windows.
    std::optional<QString> buscarSuplidor(int Modo, const QString &texto);
    // The open rows of the counterpart as the engine's lines; their number.
    virtual int listarAbiertos(const QString &contacto);
    // The checks before a save, in their order, each with its message; true to go on.
    virtual bool comprobarGrabacion();
    // Defaults of a new document beyond the common ones.
    virtual void valoresNuevos() {}
    // A committed cell other than the amounts, of the engine's line `linea`; true when the window
    // took it (the line is then not rewritten from the engine).
    virtual bool celdaPropia(size_t linea, const QString &campo) {
        (void)linea;
        (void)campo;
        return false;
    }
    // After the commit and the new document, inside the print failure's guard (the cash drawer).
    virtual void trasNuevoDocumento() {}
    // Last of a save, outside the transaction, whether or not the print failed.
    virtual void alTerminarGrabacion() {}
    // A header row to the right of the counterpart's pages: caption, box and what stands beside it.
    void ponerEnCabecera(QLabel *titulo, QWidget *editor, QWidget *junto = nullptr);
    bool conDescuento() const;
    // The saved document an action is about: the finder by default.
    virtual std::optional<DocumentoHallado> elegirGuardado(const PeticionBusqueda &peticion);
    CascadaListas &listas() { return *listas_; }
    // A save or void's writes in their transaction; a refusal of the ledger shown as it is, any other
    // failure asked about (FalloDelProceso). False when nothing was written.
    bool escribirEnLibro(const std::function<void()> &escritura);

    DocumentoDeAplicacion motor_;
    const PerfilDeVentana pv_;
    std::unique_ptr<ImpresionDeRecibo> impresion_;
    std::unique_ptr<SalidaDeDocumento> salida_;

private:
    void armarCabecera();
    void armarLineas();
    void armarTotales();
    // dxDatosNewRecord: the defaults of every new document.
    void dxDatosNewRecord();
    // The engine's header amounts and lines into the window's rows, those before `desde` left as
    // they are.
    void mostrar(size_t desde = 0);
    // The next chunk of the list being read, while it is still the list of serie.
    void seguirLectura(int serie);
    void ponerLinea(const LineaDeAplicacion &linea);
    // The engine's line of a grid row, found by its branch and ledger id.
    std::optional<size_t> lineaDelMotor(int fila) const;
    // A committed cell of the line being edited goes to the engine, which checks it.
    void celdaCambiada(int fila, const QString &campo);
    void sincronizarMonto();
    // An amount or discount as a typed one is taken.
    Dinero comoSeTeclea(Dinero tecleado) const;
    // The rate box and its label from the engine's header.
    void mostrarTasa();
    void notaCxc(const QString &nota);
    void ponerBotones(bool conLineas);
    void detenerParpadeo(QTimer *timer, QLabel *etiqueta);
    // The rights of the action, "Cancelar cambios?" over a document under way, then the finder;
    // the saved document's ledger id and status.
    struct DocumentoGuardado {
        int id = 0;
        QString Status;
        bool Posteado = false;
        QString marca; // when it was last changed, for the void to compare
    };
    std::optional<DocumentoGuardado> buscarGuardado(QString TfmMain::*derechos, bool hayTrabajo,
                                                    bool filtroPropio = false);
    // The finder alone: the saved document chosen, when exactly one.
    std::optional<DocumentoGuardado> hallarGuardado(bool filtroPropio = false);
    QString derechos(QString TfmMain::*cadena) const;

    const DescripcionLibro &libro_;
    CascadaListas *listas_;
    QGridLayout *rejilla_ = nullptr;
    int filaCabecera_ = 1;
    // Any key but Enter typed in the code box arms the counterpart's pick; leaving the box runs it.
    bool cargaArmada_ = false;
    // The change mark of the document "Anular" found, for AnularDocumento to compare.
    std::optional<QString> marcaHallada_;
    // A choice from the currency list arms the change; leaving the box runs it.
    bool monedaArmada_ = false;
    bool cerrando_ = false;
    QPointer<QWidget> ultimoFoco_;
};

} // namespace velmar
