/*
 * Turns the stock-adjustment window into the warehouse issue: a profile and a policy go to the
 * base class, and the constructor then hides the money widgets and adds the carrier combo and its
 * toolbar items. A new record only shows the next number; the counter is moved by a separate call.
 * An import passes through the guards, the finder and the status refusal, and only then is the
 * source read. Header values land in dxDatos and lines in dxDetalle, the same buffers that typing
 * fills, so an imported document can be edited like a typed one.
 */
#include "TfmSalidaDeAlmacen.h"
#include "RejillaDeDocumento.h"

#include "ComboConsulta.h"
#include "ConjuntoDatos.h"
#include "Contadores.h"
#include "EstadoDeDocumento.h"
#include "ImpresionDeAjuste.h"
#include "Mensajes.h"
#include "SalidaDeDocumento.h"
#include "TDM.h"

#include <QAction>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

// Static because the constructor calls it while initialising the base class, when no member of
// this window exists yet; it may use constants only.
TfmOrdenDeCompra::PerfilDeCompra TfmSalidaDeAlmacen::perfil() {
    PerfilDeCompra p;
    p.IdDocumento = IdDocumento;
    p.IdVentana = 311;
    p.nombre = QStringLiteral("TfmSalidaDeAlmacen");
    p.caption = QStringLiteral("Salida de Almacén");
    p.titulo = QStringLiteral("SALIDA DE ALMACEN");
    p.campoLinea = QStringLiteral("IdTransaccionDetalle");
    p.cabeceraExtra = {Campo(QStringLiteral("IdTransaccion"), Campo::Tipo::Entero)};
    for (const char *n : {"IdCompania", "IdSucursal", "IdDocumento", "IdTransaccion"})
        p.lineasExtra.emplace_back(QLatin1String(n), Campo::Tipo::Entero, QString(), true);
    // The invoice a line was brought from: the save takes out what that invoice holds reserved.
    for (const char *n : {"IdSucursalLink", "IdDocumentoLink", "IdTransaccionLink"})
        p.lineasExtra.emplace_back(QLatin1String(n), Campo::Tipo::Entero);
    p.columnas = {"IdProducto", "ProductoNombre", "IdAlmacen", "Cantidad", "IdProductoUnidad"};
    p.titulos = {{QStringLiteral("ProductoNombre"), QStringLiteral("Nombre")}};
    // The last cost per line unit: what a typed line passes to the cost update.
    p.precioDelProducto = QStringLiteral("CostoUltimo");
    p.campoPrecio = QStringLiteral("Valor");
    p.precioEnMonedaBase = true;
    p.tipoGuardado = BuscadorDocumentos::Tipo::Transacciones;
    p.tablaGuardada = &TablaConEstado::transacciones();
    p.posicionDerechos = GrabacionDeAjuste::PosicionDerechos;
    // The issue carries no amounts, and its grid no footer.
    p.conPie = false;
    return p;
}

TfmSalidaDeAlmacen::TfmSalidaDeAlmacen(TDM &tdm, QWidget *padre)
    : TfmAjuste(tdm, PoliticaDeAjuste::salidaDeAlmacen(), perfil(), false, padre) {
    rejilla_->agregarDesde(QStringLiteral("IdProductoUnidad"));
    for (QLabel *l : findChildren<QLabel *>())
        if (l->buddy() == dxComentario) l->setText(QStringLiteral("Nota:"));
    // What a stock document without amounts shows none of.
    for (QWidget *w : std::initializer_list<QWidget *>{cmbMoneda, lblTasa, lblTotalGeneral})
        w->setVisible(false);
    // Hiding a widget leaves its buddy label on screen, so the labels of the currency and the
    // total need a pass of their own.
    for (QLabel *l : findChildren<QLabel *>())
        if (l->buddy() == cmbMoneda || l->buddy() == lblTotalGeneral) l->setVisible(false);

    cmbTransportista = new ComboConsulta(tdm_.Velmar(),
                                         QStringLiteral("SELECT IdTransportista, TransportistaNombre FROM "
                                                        "Transportistas WHERE IdCompania = :c ORDER BY "
                                                        "TransportistaNombre"),
                                         {{"c", tdm_.Sesion.IdCompania}}, this);
    cmbTransportista->setObjectName(QStringLiteral("cmbTransportista"));
    auto *etiqueta = new QLabel(QStringLiteral("Transportista:"), this);
    etiqueta->setBuddy(cmbTransportista);
    // Beside the reference, in the header's grid.
    for (QGridLayout *rejilla : findChildren<QGridLayout *>())
        if (rejilla->indexOf(dxReferencia) >= 0) {
            // rowCount() is one past the last row index: a grid using rows 0 to 3 returns 4, and
            // the label and combo open row 4 without covering anything.
            const int fila = rejilla->rowCount();
            rejilla->addWidget(etiqueta, fila, 0);
            rejilla->addWidget(cmbTransportista, fila, 1);
            break;
        }
    // activated fires for a choice made by the user, not for setCurrentIndex, so clearing the
    // combo for a new record does not write back into the header. The carrier is kept in the
    // contact's fields, id and name together, and a choice made while the header is not being
    // edited is dropped.
    connect(cmbTransportista, &QComboBox::activated, this, [this] {
        if (!dxDatos->editando()) return;
        dxDatos->setValor(QStringLiteral("IdContacto"), cmbTransportista->clave());
        dxDatos->setValor(QStringLiteral("ContactoNombre"), cmbTransportista->currentText());
    });

    dxFactura->setText(QStringLiteral("Factura"));
    dxConduce = nuevoItem("dxConduce", QStringLiteral("Conduce"), [this] { dxConduceClick(); });
    PonerEnBarra(dxFactura);
    PonerEnBarra(dxConduce);
    PonerEnBarra(dxImprimirPorLote);
}

// Looking does not reserve: two windows open at once can show the same number, and only the call
// with Grabar true takes one.
int TfmSalidaDeAlmacen::ProximoNumero(bool Grabar) {
    db::Contadores contadores(tdm_.Velmar());
    const int s = tdm_.Sesion.IdSucursal, c = tdm_.Sesion.IdCompania;
    return Grabar ? contadores.tomarNumero(c, s, IdDocumento, db::PasoNumero::Uno)
                  : contadores.verNumero(c, s, IdDocumento, db::PasoNumero::Uno);
}

// The base goes first because the number and its masked text set here must replace whatever it
// left in those fields. The combo is tested because it is null until the constructor has created
// it.
void TfmSalidaDeAlmacen::nuevoRegistro() {
    TfmAjuste::nuevoRegistro();
    const int numero = ProximoNumero(false);
    dxDatos->setValor(QStringLiteral("Numero"), numero);
    dxDatos->setValor(QStringLiteral("strNumero"), tdm_.AplicarMascarilla(IdDocumento, numero));
    if (cmbTransportista) cmbTransportista->setCurrentIndex(-1);
}

// Two jobs by document type: 32 is loaded by the base for editing, anything else is copied into
// the document now in the window. The parameter is called Documento here so that IdDocumento still
// means the class constant 32.
void TfmSalidaDeAlmacen::CargarDocumento(int IdTransaccion, int Documento) {
    if (Documento == IdDocumento) {
        TfmAjuste::CargarDocumento(IdTransaccion);
        cmbTransportista->fijarClave(texto("IdContacto"));
        return;
    }
    db::Conexion &cx = tdm_.Velmar();
    // Type 15 reads Ordenes and OrdenesDetalle by IdOrden; otherwise it is Transacciones and
    // TransaccionesDetalle by IdTransaccion. The header and line queries share one WHERE text and
    // one parameter list, so the names must keep this pattern.
    const bool orden = Documento == IdConduce;
    const QString tabla = orden ? QStringLiteral("Ordenes") : QStringLiteral("Transacciones");
    const QString id = orden ? QStringLiteral("IdOrden") : QStringLiteral("IdTransaccion");
    const db::Parametros p{
        {"c", tdm_.Sesion.IdCompania}, {"s", tdm_.Sesion.IdSucursal}, {"d", Documento}, {"t", IdTransaccion}};
    // Table and column names come from the two fixed families above, never from typed text.
    const QString donde =
        QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND %1 = :t").arg(id);
    const auto h =
        cx.primeraFila(QStringLiteral("SELECT IdMoneda, Tasa, Referencia, Comentario FROM ") + tabla + donde, p);
    // Without a source header nothing has been touched yet, and the lines are not read.
    if (!h) return;
    // The source's currency, rate, reference and note; the issue's own number, date and carrier stay.
    dxDatos->setValor(QStringLiteral("IdMoneda"), h->value(0).toString());
    dxDatos->setValor(QStringLiteral("Tasa"), h->value(1).toDouble());
    dxDatos->setValor(QStringLiteral("Referencia"), h->value(2).toString());
    dxDatos->setValor(QStringLiteral("Comentario"), h->value(3).toString());
    cx.recorrer(QStringLiteral("SELECT IdAlmacen, IdProducto, ProductoNombre, Cantidad, IdProductoUnidad, Unidad, "
                               "Valor, ConImpuesto, Comentario, ConSerial, ConLote FROM ") +
                    tabla + QStringLiteral("Detalle") + donde + QStringLiteral(" ORDER BY ") + id +
                    QStringLiteral("Detalle"),
                p, [this, Documento, IdTransaccion](const QSqlQuery &q) {
                    const QSqlRecord r = q.record();
                    Fila f;
                    // Only columns that dxDetalle also has are taken, stored under the buffer's
                    // own spelling; the comparison ignores case because drivers may report names
                    // in another case.
                    for (int i = 0; i < r.count(); ++i)
                        for (const Campo &c : dxDetalle->campos())
                            if (c.nombre.compare(r.fieldName(i), Qt::CaseInsensitive) == 0)
                                f.insert(c.nombre, r.value(i));
                    // The line remembers where it came from: its price is no cost.
                    f.insert(QStringLiteral("IdDocumento"), Documento);
                    // Invoice lines alone carry the link: invoice transaction 120 of branch 1
                    // gives 1, 4 and 120. A delivery note's line keeps just its document type, 15.
                    if (Documento == IdFactura) {
                        f.insert(QStringLiteral("IdSucursalLink"), tdm_.Sesion.IdSucursal);
                        f.insert(QStringLiteral("IdDocumentoLink"), Documento);
                        f.insert(QStringLiteral("IdTransaccionLink"), IdTransaccion);
                    }
                    // The source's line key is not selected; each line gets the window's next
                    // number, so with ultimaLinea_ at 0 three lines become 1, 2 and 3.
                    f.insert(perfil_.campoLinea, ++ultimaLinea_);
                    dxDetalle->agregar();
                    ponerFila(*dxDetalle, f);
                    dxDetalle->grabar();
                });
}

// The guards run from cheapest to most intrusive: a running operation, an issue loaded for
// editing, then unsaved lines. Only after them does the finder open.
void TfmSalidaDeAlmacen::importar(int Documento) {
    if (EnProceso()) return;
    if (!Nuevo()) {
        Mensajes::informacion(
            Documento == IdFactura
                ? QStringLiteral("Para importar una Factura debe realizarse en una nueva devolución.")
                : QStringLiteral("Para importar una Orden debe realizarse en una nueva transacción."));
        return;
    }
    // editando() covers a line still being typed when the grid is otherwise empty. Once confirmed,
    // the old document is gone before the finder opens, so cancelling the search leaves a fresh
    // one.
    if (!dxDetalle->vacio() || dxDetalle->editando()) {
        if (!Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
        NuevoDocumento();
    }
    PeticionBusqueda peticion;
    peticion.IdDocumento = Documento;
    if (Documento == IdConduce) {
        peticion.Tipo = BuscadorDocumentos::Tipo::Ordenes;
    } else {
        peticion.FiltroPropio = true;
    }
    const auto hallado = BuscarDocumentoGuardado(peticion);
    if (!hallado) return;
    const TablaConEstado &tabla = Documento == IdConduce ? TablaConEstado::ordenes() : TablaConEstado::transacciones();
    // The status is checked on the chosen document before loading, so a refusal leaves the buffers
    // as they were.
    if (const auto rechazo = rechazoAlImportar(
            tdm_.Velmar(), tabla, {tdm_.Sesion.IdCompania, tdm_.Sesion.IdSucursal, Documento, hallado->ID})) {
        rechazo->mostrar();
        return;
    }
    CargarDocumento(hallado->ID, Documento);
}

} // namespace velmar
