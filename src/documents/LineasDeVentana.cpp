/*
 * Keeps the header, the current line and the labels of a sales window in step while lines are
 * typed, searched, loaded and posted. Every price goes through contexto(), which reads the header
 * afresh, so a header change has to be posted before the lines are recomputed. A cell edit or a
 * product load can't open a dialog at once: it leaves a request in buscarAlGrabar_ or
 * factorAlGrabar, and the post that follows takes it up and clears it. Methods that change amounts
 * end by posting the header, computing the totals and reading the header back in edit.
 */
#include "LineasDeVentana.h"

#include "AlSalir.h"
#include "ConjuntoDatos.h"
#include "ConsultaInventario.h"
#include "Formato.h"
#include "Mensajes.h"
#include "PiezasDeVentana.h"
#include "PrecioDeLinea.h"
#include "PrecioEnConjunto.h"
#include "RejillaDeDocumento.h"
#include "ServicioDinero.h"
#include "TDM.h"

#include <QLabel>
#include <cmath>

namespace velmar {

// The binding holds references and bare pointers, so the window's data sets, grid, calculator,
// labels and default warehouse must outlive this object.
LineasDeVentana::LineasDeVentana(Enlace enlace) : e_(std::move(enlace)) {}

TotalesDeDocumento LineasDeVentana::totales() const {
    // The pricing context is taken at this moment, so build the object after the header is posted
    // and don't keep it across a header change.
    return TotalesDeDocumento(e_.tdm.Velmar(), e_.tdm.Sesion,
                              DocumentoDeTrabajo{&e_.tablas, e_.idDocumento(), e_.idTrabajo(), std::nullopt},
                              CalculadoraDeLineas::calculo(contexto()));
}

ContextoDePrecio LineasDeVentana::contexto() const {
    ContextoDePrecio c =
        e_.calculadora.contexto(e_.idDocumento(), e_.cabecera.valor(QStringLiteral("IdMoneda")).toString(),
                                Dinero::desdeVariant(e_.cabecera.valor(QStringLiteral("pctImpuesto"))),
                                e_.cabecera.valor(QStringLiteral("IdContacto")).toString());
    // Turned on by productosDeLaConsulta around each load, so that the line keeps the price chosen
    // in the query.
    c.ProductosSeleccionados = cargandoConsulta_;
    c.RedondearImpuesto = e_.redondeaImpuesto();
    return c;
}

void LineasDeVentana::calcularTotales() {
    // Posting first puts what was typed in the header where the totals can read it. A header that
    // is not being edited, or that fails to post, leaves everything as it was.
    if (!e_.cabecera.editando() || !e_.cabecera.grabar()) return;
    const std::optional<Totales> t = totales().calcularTotales();
    // The post ended the edit and the totals changed the work header, so it is read again before
    // the user goes on typing.
    e_.releerCabecera();
    e_.subTotal->setText(t ? formatear(QVariant::fromValue(t->SubTotal), e_.tdm.FormatoValores())
                           : e_.tdm.FormatoEdicionValores());
}

void LineasDeVentana::recalcularLineas(std::optional<Dinero> pctDescuento) {
    if (!e_.cabecera.editando() || !e_.cabecera.grabar()) return;
    // Built after the post, so every line is priced with the currency, tax and customer just
    // posted.
    TotalesDeDocumento t = totales();
    const std::optional<Totales> r = e_.rejilla.recalcular(t, pctDescuento);
    e_.releerCabecera();
    e_.subTotal->setText(r ? formatear(QVariant::fromValue(r->SubTotal), e_.tdm.FormatoValores())
                           : e_.tdm.FormatoEdicionValores());
}

bool LineasDeVentana::cargarEnLinea(const std::vector<LineaDePrecio> &otras) {
    LineaDePrecio linea = precioEnConjunto::lineaActual(e_.lineas);
    if (linea.IdAlmacen.isEmpty()) linea.IdAlmacen = e_.almacen;
    // Only a copy of the line has the default warehouse at this point; the data set gets it
    // through ponerLinea below, when there is a result to write.
    const ResultadoDeLinea r = e_.calculadora.cargarProducto(
        linea, contexto(),
        [this](const Dimensiones &d, bool t) { return piezasDeVentana::pedirDimensiones(e_.tdm, &e_.ventana, d, t); },
        otras);
    // Assigned on every load, so a request left by an earlier product does not survive into this
    // one.
    factorAlGrabar = r.abrirFactor && r.estado == EstadoDeLinea::Listo;
    // A line with no product counts as handled: returning true keeps the caller from opening the
    // search. Only NoEncontrado returns false, and neither case touches the line or the labels.
    if (r.estado == EstadoDeLinea::SinProducto) return true;
    if (r.estado == EstadoDeLinea::NoEncontrado) return false;
    // After an error the line keeps its values, while the labels below fall to 0 and the notice,
    // if there is one, is still shown.
    if (r.estado != EstadoDeLinea::Error) precioEnConjunto::ponerLinea(e_.lineas, r.linea);
    const bool listo = r.estado == EstadoDeLinea::Listo;
    e_.existencia->setText(listo ? ServicioDinero::textoBreve(r.existencia) : QStringLiteral("0"));
    e_.contenido->setText(listo ? ServicioDinero::textoBreve(r.linea.Unidad) : QStringLiteral("0"));
    if (r.aviso) Mensajes::preguntar(r.aviso->tipo, r.aviso->texto, e_.botonDeAviso);
    return true;
}

void LineasDeVentana::cargarProducto(const std::function<bool()> &cargar, const std::function<void(int)> &buscar,
                                     const std::function<void()> &factor) {
    if (e_.lineas.filasLeidas() == 0) return;
    if (!e_.lineas.editando()) e_.lineas.editar();
    const bool hallado = cargar();
    // The line is posted even when the code found nothing, so the search starts from a posted
    // line.
    const bool grabada = e_.lineas.grabar();
    if (!hallado) return buscar(0);
    // The exchange clears the request, so the factor opens once whether this method or
    // lineaGrabada gets to it first. A failed post leaves the request standing.
    if (grabada && std::exchange(factorAlGrabar, false)) factor();
}

void LineasDeVentana::buscarProducto(int modo, const std::function<void()> &cargar) {
    // A pending edit is posted before the dialog opens; the line is put in edit again only once
    // there is an answer.
    if (e_.lineas.editando()) e_.lineas.grabar();
    GrillaLineas &grilla = e_.rejilla.grilla();
    if (e_.lineas.filasLeidas() == 0) return grilla.setFocus();
    const auto [producto, almacen] = piezasDeVentana::buscarProducto(e_.tdm, &e_.ventana, modo, e_.cabecera, e_.lineas);
    e_.lineas.editar();
    e_.lineas.setValor(QStringLiteral("IdProducto"), producto);
    e_.lineas.setValor(QStringLiteral("IdAlmacen"), almacen);
    // With no product there is nothing to load, so the emptied line is posted here directly.
    if (producto.isEmpty())
        e_.lineas.grabar();
    else
        cargar();
    calcularTotales();
    grilla.setFocus();
}

void LineasDeVentana::celdaCambiada(const QString &campo, const std::function<bool()> &cargar) {
    if (campo == u"IdProducto" || campo == u"ProductoNombre") {
        // The line is posted with what was typed; the search follows.
        buscarAlGrabar_ = piezasDeVentana::busquedaTrasCelda(campo, e_.lineas, cargar);
        return;
    }
    const QString valor = e_.lineas.valor(campo).toString();
    if (campo == u"IdAlmacen") {
        // This is the default that cargarEnLinea gives to a line without a warehouse. When the
        // flag is off the typed warehouse stays in its own line.
        if (e_.almacenElegidoSigue) e_.almacen = valor;
        return;
    }
    if (campo == u"IdProductoUnidad" || campo == u"IdPlan") return cambiarUnidad(valor, campo == u"IdPlan");
    // The discount column is spelled either way by the work tables.
    if (campo == u"Cantidad" || campo == u"Valor" || campo.compare(u"pctDescuento", Qt::CaseInsensitive) == 0)
        precioEnConjunto::ponerLinea(e_.lineas,
                                     precioDeLinea::calcular(precioEnConjunto::lineaActual(e_.lineas), contexto()));
}

void LineasDeVentana::lineaGrabada(const std::function<void(int)> &buscar, const std::function<void()> &factor) {
    // Cleared before the search opens, so a line posted during the search does not open it again.
    // The totals are skipped here because buscarProducto computes them when it ends.
    if (const auto modo = std::exchange(buscarAlGrabar_, std::nullopt)) return buscar(*modo);
    calcularTotales();
    if (std::exchange(factorAlGrabar, false)) factor();
}

void LineasDeVentana::productosDeLaConsulta(const std::function<void(const QString &)> &cliente,
                                            const std::function<void()> &cargar) {
    // The shared pointer keeps the query alive to the end of the method, whatever happens to its
    // window meanwhile.
    const std::shared_ptr<ConsultaInventario> consulta = consultaInventarioAbierta();
    // Cleared before the checks, so the selection mark goes off even when there is nothing to
    // take.
    e_.tdm.ProductosSeleccionados = false;
    if (!consulta || !e_.cabecera.editando()) return;
    // The customer goes before the currency is read, because loading a customer can change the
    // header's currency and the prices below are converted to it.
    if (const QString c = consulta->cliente(); !c.isEmpty()) cliente(c);
    const QString moneda = e_.cabecera.valor(QStringLiteral("IdMoneda")).toString();
    for (const ProductoElegido &p : consulta->elegidos()) {
        e_.lineas.agregar();
        // The quantity is cut towards zero, so 2.75 becomes 2, and the price goes from the
        // session's IdCMoneda to the header's currency.
        const std::pair<const char *, QVariant> valores[] = {
            {"IdProducto", p.IdProducto},
            {"Cantidad", QVariant::fromValue(Dinero::desdeDouble(std::trunc(p.Cantidad)))},
            {"Valor", QVariant::fromValue(e_.tdm.ConvertirMoneda(e_.tdm.Sesion.IdCMoneda, moneda, p.Precio))}};
        for (const auto &[campo, valor] : valores)
            e_.lineas.setValor(QLatin1String(campo), valor);
        // A line that cannot be posted ends the loop; emptying the query, rereading the grid and
        // the totals still follow.
        if (!e_.lineas.grabar()) break;
        // The query's price is the line's: no factor dialog while the selection is taken.
        const auto cargando = mientras(cargandoConsulta_, true);
        cargar();
    }
    consulta->limpiar();
    e_.rejilla.releer();
    calcularTotales();
}

std::optional<std::pair<Dinero, Dinero>> LineasDeVentana::pedirFactor() const {
    const QString producto = e_.lineas.valor(QStringLiteral("IdProducto")).toString();
    // A code made only of blanks counts as no product.
    if (producto.trimmed().isEmpty()) return std::nullopt;
    return piezasDeVentana::pedirFactor(e_.tdm, &e_.ventana, e_.cabecera.valor(QStringLiteral("IdContacto")).toString(),
                                        producto);
}

void LineasDeVentana::cambiarUnidad(const QString &valor, bool plan) {
    const LineaDePrecio linea = precioEnConjunto::lineaActual(e_.lineas);
    const ResultadoDeLinea r = plan ? e_.calculadora.cambiarPlan(linea, valor, contexto())
                                    : e_.calculadora.cambiarUnidad(linea, valor, contexto());
    // Only a ready result is written to the line; otherwise the old unit and price stay and just
    // the notice, if any, is shown. The totals wait for lineaGrabada.
    if (r.estado == EstadoDeLinea::Listo) {
        precioEnConjunto::ponerLinea(e_.lineas, r.linea);
        e_.contenido->setText(ServicioDinero::textoBreve(r.linea.Unidad));
    }
    if (r.aviso) Mensajes::preguntar(r.aviso->tipo, r.aviso->texto, e_.botonDeAviso);
}

void LineasDeVentana::aplicar(const CambiosEncabezado &cambios) {
    for (const auto &[campo, valor] : cambios)
        e_.cabecera.setValor(campo, valor);
    // Posting ends the edit, so it is reopened at once: recalcularLineas does nothing on a header
    // that is not being edited.
    if (e_.cabecera.grabar()) e_.cabecera.editar();
}

void LineasDeVentana::cambiarCabecera(const CambiosEncabezado &cambios, const std::optional<QString> &textoTasa,
                                      QLabel *tasa) {
    // The header must come first, since the recompute prices each line from its currency, tax and
    // customer.
    aplicar(cambios);
    // Without a text the label keeps the rate it already shows.
    if (textoTasa) tasa->setText(*textoTasa);
    recalcularLineas();
}

void LineasDeVentana::cambiarMoneda(const std::function<ResultadoMoneda(const QString &)> &convertir, QLabel *tasa) {
    if (!e_.cabecera.editando()) return;
    // The header already holds the new currency here; the fields that come back with it are
    // applied afterwards.
    const ResultadoMoneda r = convertir(e_.cabecera.valor(QStringLiteral("IdMoneda")).toString());
    cambiarCabecera(r.cambios, r.textoTasa, tasa);
}

std::optional<ResultadoCliente>
LineasDeVentana::cargarCliente(bool &armada, const QString &codigo,
                               const std::function<ResultadoCliente(const QString &)> &cargar,
                               const std::function<void()> &buscar, QLabel *tasa) {
    // The order of the tests matters: outside an edit `armada` keeps its value, but during one it
    // is disarmed even if the code turns out empty.
    if (!e_.cabecera.editando() || !std::exchange(armada, false) || codigo.isEmpty()) return std::nullopt;
    const ResultadoCliente r = cargar(codigo);
    // The header and lines stay untouched while the search is open, and the caller gets no
    // customer.
    if (r.buscar) {
        buscar();
        return std::nullopt;
    }
    // The customer's currency and tax decide every line's.
    cambiarCabecera(r.cambios, r.textoTasa, tasa);
    return r;
}

void LineasDeVentana::seguirFoco(bool &enterComoTab, std::function<void()> alSalir, std::function<bool()> activa) {
    // The callbacks keep `this` and a reference to enterComoTab, so both must live as long as the
    // grid can call them. On leaving, alSalir runs before Enter acts as Tab again.
    e_.rejilla.seguirFoco(
        [this, &enterComoTab] {
            enterComoTab = false;
            return e_.cabecera.editando();
        },
        [&enterComoTab, alSalir = std::move(alSalir)] {
            alSalir();
            enterComoTab = true;
        },
        std::move(activa));
}

} // namespace velmar
