#include "LineasDeVentana.h"

#include "ConjuntoDatos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "PiezasDeVentana.h"
#include "PrecioEnConjunto.h"
#include "RejillaDeDocumento.h"
#include "ServicioDinero.h"
#include "TDM.h"

#include <QLabel>

namespace velmar {

LineasDeVentana::LineasDeVentana(Enlace enlace) : e_(std::move(enlace)) {}

TotalesDeDocumento LineasDeVentana::totales() const {
    return TotalesDeDocumento(e_.tdm.Velmar(), e_.tdm.Sesion,
                              DocumentoDeTrabajo{&e_.tablas, e_.idDocumento(), e_.idTrabajo(), std::nullopt},
                              CalculadoraDeLineas::calculo(e_.contexto()));
}

void LineasDeVentana::calcularTotales() {
    if (!e_.cabecera.editando() || !e_.cabecera.grabar()) return;
    const std::optional<Totales> t = totales().calcularTotales();
    e_.releerCabecera();
    e_.subTotal->setText(t ? formatear(QVariant::fromValue(t->SubTotal), e_.tdm.FormatoValores())
                           : e_.tdm.FormatoEdicionValores());
}

void LineasDeVentana::recalcularLineas(std::optional<Dinero> pctDescuento) {
    if (!e_.cabecera.editando() || !e_.cabecera.grabar()) return;
    TotalesDeDocumento t = totales();
    const std::optional<Totales> r = e_.rejilla.recalcular(t, pctDescuento);
    e_.releerCabecera();
    e_.subTotal->setText(r ? formatear(QVariant::fromValue(r->SubTotal), e_.tdm.FormatoValores())
                           : e_.tdm.FormatoEdicionValores());
}

bool LineasDeVentana::cargarEnLinea(const QString &almacen, const std::vector<LineaDePrecio> &otras) {
    LineaDePrecio linea = precioEnConjunto::lineaActual(e_.lineas);
    if (linea.IdAlmacen.isEmpty()) linea.IdAlmacen = almacen;
    const ResultadoDeLinea r = e_.calculadora.cargarProducto(
        linea, e_.contexto(),
        [this](const Dimensiones &d, bool t) { return piezasDeVentana::pedirDimensiones(e_.tdm, &e_.ventana, d, t); },
        otras);
    factorAlGrabar = r.abrirFactor && r.estado == EstadoDeLinea::Listo;
    if (r.estado == EstadoDeLinea::SinProducto) return true;
    if (r.estado == EstadoDeLinea::NoEncontrado) return false;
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
    const bool grabada = e_.lineas.grabar();
    if (!hallado) return buscar(0);
    if (grabada && std::exchange(factorAlGrabar, false)) factor();
}

void LineasDeVentana::buscarProducto(int modo, const std::function<void()> &cargar) {
    if (e_.lineas.editando()) e_.lineas.grabar();
    GrillaLineas &grilla = e_.rejilla.grilla();
    if (e_.lineas.filasLeidas() == 0) return grilla.setFocus();
    const auto [producto, almacen] = piezasDeVentana::buscarProducto(e_.tdm, &e_.ventana, modo, e_.cabecera, e_.lineas);
    e_.lineas.editar();
    e_.lineas.setValor(QStringLiteral("IdProducto"), producto);
    e_.lineas.setValor(QStringLiteral("IdAlmacen"), almacen);
    if (producto.isEmpty())
        e_.lineas.grabar();
    else
        cargar();
    calcularTotales();
    grilla.setFocus();
}

void LineasDeVentana::cambiarUnidad(const QString &valor, bool plan) {
    const LineaDePrecio linea = precioEnConjunto::lineaActual(e_.lineas);
    const ResultadoDeLinea r = plan ? e_.calculadora.cambiarPlan(linea, valor, e_.contexto())
                                    : e_.calculadora.cambiarUnidad(linea, valor, e_.contexto());
    if (r.estado == EstadoDeLinea::Listo) {
        precioEnConjunto::ponerLinea(e_.lineas, r.linea);
        e_.contenido->setText(ServicioDinero::textoBreve(r.linea.Unidad));
    }
    if (r.aviso) Mensajes::preguntar(r.aviso->tipo, r.aviso->texto, e_.botonDeAviso);
}

void LineasDeVentana::aplicar(const CambiosEncabezado &cambios) {
    for (const auto &[campo, valor] : cambios)
        e_.cabecera.setValor(campo, valor);
    if (e_.cabecera.grabar()) e_.cabecera.editar();
}

void LineasDeVentana::cambiarCabecera(const CambiosEncabezado &cambios, const std::optional<QString> &textoTasa,
                                      QLabel *tasa) {
    aplicar(cambios);
    if (textoTasa) tasa->setText(*textoTasa);
    recalcularLineas();
}

void LineasDeVentana::seguirFoco(bool &enterComoTab, std::function<void()> alSalir, std::function<bool()> activa) {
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
