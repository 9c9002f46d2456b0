/*
 * Enters a customer's returned cheque as rows that each name an invoice and an amount. A number
 * typed in the grid is first remembered, then looked up once the row has been posted; the search
 * button reaches the same lookup by a queued call. The lookup and the rows live in the base's
 * engine, motor_, and the totals are recalculated after each change to them. The window tries to
 * keep at least one row, since an invoice can only be named in an existing one.
 */
#include "TfmChequeDevuelto.h"

#include "GrillaLineas.h"
#include "ImpresionDeAplicacion.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TfmDlgBuscarCliente.h"
#include "TfmDlgFiltro.h"
#include "TfmMain.h"

#include <QAction>
#include <QDateEdit>
#include <QGridLayout>
#include <QIntValidator>
#include <QLabel>
#include <QLineEdit>
#include <QPersistentModelIndex>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <limits>

namespace velmar {

namespace {

PerfilDeVentana perfilVentanaCheque() {
    PerfilDeVentana p;
    p.IdVentana = TfmChequeDevuelto::IdVentana;
    p.objeto = "fmChequeDevuelto";
    p.titulo = "Cheque Devuelto";
    p.banda = "CHEQUE DEVUELTO";
    p.pantalla = "ChequeDevuelto";
    p.nombre = "cheque devuelto";
    p.resto = "débito";
    p.campoMonedaContacto = "IdMoneda";
    p.derechosEditar = &TfmMain::eVentas;
    p.derechosAnular = &TfmMain::bVentas;
    p.posicionDerechos = TfmChequeDevuelto::PosicionDerechos;
    p.conCaja = false;
    p.conFormaDePago = false;
    p.tasaEditable = false;
    p.conProntoPago = false;
    p.tituloBalance = "MontoMO";
    p.tituloBalanceConv = "Monto";
    // "Editar" and "Imprimir" list afresh each time.
    p.filtroPropio = true;
    p.conEmail = false;
    return p;
}

// The "Número" cell's editor: the number typed, with the search button at its end. The button
// leaves the cell without posting what it holds and hands it to the window.
class DelegadoNumero : public QStyledItemDelegate {
public:
    DelegadoNumero(std::function<void(int, const QString &)> alBuscar, QObject *padre)
        : QStyledItemDelegate(padre), alBuscar_(std::move(alBuscar)) {}
    QWidget *createEditor(QWidget *padre, const QStyleOptionViewItem &, const QModelIndex &indice) const override {
        auto *editor = new QLineEdit(padre);
        editor->setObjectName(QStringLiteral("txtNumeroFactura"));
        // The upper limit is that of int, because setEditorData reads the number back as one.
        editor->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), editor));
        QAction *buscar = editor->addAction(editor->style()->standardIcon(QStyle::SP_FileDialogContentsView),
                                            QLineEdit::TrailingPosition);
        buscar->setObjectName(QStringLiteral("sbNumero"));
        buscar->setToolTip(QStringLiteral("Buscar"));
        // createEditor is const, but emitting closeEditor and queuing a call on the delegate need
        // a non-const pointer.
        auto *yo = const_cast<DelegadoNumero *>(this);
        // A persistent index follows its cell if rows move, and turns invalid if the row is
        // removed while the editor closes.
        const QPersistentModelIndex celda(indice);
        connect(buscar, &QAction::triggered, yo, [yo, editor, celda] {
            // The text is taken before closing, as the editor may not outlive that step. Closing
            // without a commit means setModelData is not called, so the half-typed number does not
            // start a lookup of its own.
            const QString tecleado = editor->text().trimmed();
            emit yo->closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
            if (!celda.isValid()) return;
            const int fila = celda.row();
            // Queued so that the window's dialogs open after the button's own signal has finished
            // and the editor has been left.
            QMetaObject::invokeMethod(
                yo, [yo, fila, tecleado] { yo->alBuscar_(fila, tecleado); }, Qt::QueuedConnection);
        });
        return editor;
    }
    void setEditorData(QWidget *editor, const QModelIndex &indice) const override {
        // Zero stands for a row with no invoice yet and is shown as an empty box, ready for
        // typing.
        const int numero = indice.data(Qt::EditRole).toInt();
        static_cast<QLineEdit *>(editor)->setText(numero > 0 ? QString::number(numero) : QString());
    }
    void setModelData(QWidget *editor, QAbstractItemModel *modelo, const QModelIndex &indice) const override {
        modelo->setData(indice, static_cast<QLineEdit *>(editor)->text().trimmed());
    }

private:
    std::function<void(int, const QString &)> alBuscar_;
};

} // namespace

TfmChequeDevuelto::TfmChequeDevuelto(TDM &tdm, QWidget *padre)
    : TfmVentanaDeAplicacion(tdm, perfilChequeDevuelto(), perfilVentanaCheque(), padre) {
    // The invoice is typed by its number; the cheque shows no balance, discount or net amount.
    gridDetalle->modelo().soloLectura.remove(dxDetalle->indiceCampo(QStringLiteral("Numero")));
    gridDetalle->setItemDelegateForColumn(
        dxDetalle->indiceCampo(QStringLiteral("Numero")),
        new DelegadoNumero([this](int fila, const QString &tecleado) { sbNumeroClick(fila, tecleado); }, this));
    columnasSinDescuento();
    for (QLabel *total : {lblBalanceContacto, lblTotalDescuento, lblTotalSaldo}) {
        total->hide();
        // The captions have no members of their own here, so each is found through the total it is
        // the buddy of.
        for (QLabel *titulo : pnTotales->findChildren<QLabel *>())
            if (titulo->buddy() == total) titulo->hide();
    }
    sbBorrar = new QToolButton(pnTotales);
    sbBorrar->setObjectName(QStringLiteral("sbBorrar"));
    sbBorrar->setText(QStringLiteral("Borrar"));
    conectarBoton(sbBorrar, [this] { sbBorrarClick(); });
    qobject_cast<QGridLayout *>(pnTotales->layout())->addWidget(sbBorrar, 1, 8);
    // After the base's own handler of the post.
    connect(gridDetalle, &GrillaLineas::lineaGrabada, this, [this] {
        // The pending lookup is taken out before it runs, because BuscarFactura may post a row
        // itself and bring this handler back; the second pass then finds nothing to do.
        if (const auto pendiente = std::exchange(facturaPendiente_, std::nullopt))
            BuscarFactura(pendiente->first, pendiente->second);
        if (std::exchange(filaNueva_, false)) agregarFila();
    });
}

std::unique_ptr<ImpresionDeRecibo> TfmChequeDevuelto::datosDeImpresion() {
    return std::make_unique<ImpresionDeAplicacion>(tdm_.Velmar(), tdm_.Sesion, ImpresionDeAplicacion::chequeDevuelto());
}

std::optional<QString> TfmChequeDevuelto::buscarContacto(int Modo, const QString &texto) {
    const std::optional<ClienteBuscado> elegido = buscarCliente(tdm_, this, Modo, texto);
    if (!elegido) return std::nullopt;
    return elegido->IdCliente;
}

// Lists no open invoices, unlike what the name suggests: it sets the customer, makes sure there is
// a row to type in and returns the number of rows. Rows already present are kept.
int TfmChequeDevuelto::listarAbiertos(const QString &contacto) {
    motor_.cabecera().IdContacto = contacto;
    if (motor_.lineas().empty()) motor_.agregarLineaVacia();
    return int(motor_.lineas().size());
}

bool TfmChequeDevuelto::imprimeAlGrabar() const {
    return !motor_.lineas().empty() || TfmVentanaDeAplicacion::imprimeAlGrabar();
}

bool TfmChequeDevuelto::celdaPropia(size_t linea, const QString &campo) {
    // An amount typed in the last named row opens the next row once it is posted.
    if (campo == u"Aplicado") {
        // With three rows, an amount in row index 2 satisfies 2 + 1 == 3 and asks for a fourth,
        // provided that row already names an invoice. The flag is assigned either way, so an
        // amount typed in an earlier row also withdraws a request still waiting.
        filaNueva_ = linea + 1 == motor_.lineas().size() && motor_.lineas()[linea].Id != 0;
        return false;
    }
    if (campo != u"Numero") return false;
    // Named once the row is posted, outside the grid's commit.
    facturaPendiente_ = {int(linea), dxDetalle->valor(campo).toString()};
    return true;
}

// The row is checked again because the call arrives after the event that asked for it, when the
// rows may have changed. An open edit is posted before the engine alters the row.
void TfmChequeDevuelto::BuscarFactura(int fila, const QString &numero) {
    if (!dxDatos->editando() || fila < 0 || size_t(fila) >= motor_.lineas().size()) return;
    if (dxDetalle->editando()) gridDetalle->grabarLinea();
    const FacturaNombrada r = motor_.nombrarFactura(size_t(fila), numero);
    const QString mensaje = DocumentoDeAplicacion::mensaje(r);
    if (!mensaje.isEmpty()) {
        Mensajes::informacion(mensaje);
        // A row whose invoice was refused is removed, except when it is the only one, which stays
        // for another try.
        if (motor_.lineas().size() > 1) motor_.quitarLinea(size_t(fila));
    }
    CalcularTotales();
}

// The number comes from the first source that has one: the text typed, the invoice the row already
// names, the number given in the parameters dialog, or a search between that dialog's dates among
// the window's customer's documents. Cancelling either dialog leaves the row as it was.
void TfmChequeDevuelto::sbNumeroClick(int fila, const QString &tecleado) {
    if (!dxDatos->editando() || fila < 0 || size_t(fila) >= motor_.lineas().size()) return;
    QString numero = tecleado;
    if (numero.isEmpty() && motor_.lineas()[size_t(fila)].Id != 0)
        numero = QString::number(motor_.lineas()[size_t(fila)].Numero);
    if (numero.isEmpty()) {
        TfmDlgEditarParam parametros(tdm_, this);
        if (parametros.Mostrar(IdDocumento) != QDialog::Accepted) return;
        numero = parametros.txtNumero->text().trimmed();
        if (numero.isEmpty()) {
            TfmDlgFiltro buscador(tdm_, this);
            if (buscador.Buscar(BuscadorDocumentos::Tipo::Transacciones, 4, parametros.cmbFechaDesde->date(),
                                parametros.cmbFechaHasta->date(), true,
                                dxDatos->valor(QStringLiteral("IdCliente")).toString()) != QDialog::Accepted ||
                buscador.Numero.isEmpty())
                return;
            numero = buscador.Numero;
        }
    }
    BuscarFactura(fila, numero);
}

void TfmChequeDevuelto::agregarFila() {
    const size_t fila = motor_.agregarLineaVacia();
    CalcularTotales();
    // Puts the cursor on the new row's number, so the next invoice can be typed straight away.
    gridDetalle->setCurrentIndex(
        gridDetalle->model()->index(int(fila), dxDetalle->indiceCampo(QStringLiteral("Numero"))));
}

void TfmChequeDevuelto::sbBorrarClick() {
    const int fila = dxDetalle->actual();
    if (motor_.lineas().empty() || fila < 0 || size_t(fila) >= motor_.lineas().size()) return;
    // The edit is dropped before the row goes, so its values cannot be posted to the row that
    // takes its place.
    if (dxDetalle->editando()) dxDetalle->cancelar();
    motor_.quitarLinea(size_t(fila));
    // The grid keeps a row to name the next invoice in.
    if (motor_.lineas().empty()) motor_.agregarLineaVacia();
    CalcularTotales();
}

} // namespace velmar
