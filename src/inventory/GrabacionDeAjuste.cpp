#include "GrabacionDeAjuste.h"
#include "GrabacionDeOrden.h"
#include "LibroInventario.h"
#include "Numeracion.h"
#include "PrecioDeCompra.h"
#include "ServicioDinero.h"
#include "spActualizaCosto.h"

#include <QSqlQuery>

namespace velmar {

namespace {

using Fila = GrabacionDeAjuste::Fila;

QString texto(const Fila &f, const char *campo) { return f.value(QLatin1String(campo)).toString(); }
Dinero importe(const Fila &f, const char *campo) { return Dinero::desdeVariant(f.value(QLatin1String(campo))); }

// Line columns, the same names in the buffer.
const char *const columnasLinea[] = {"IdAlmacen", "IdProducto", "ProductoNombre", "Cantidad", "IdProductoUnidad",
                                     "Unidad",    "Valor",      "ConImpuesto",    "Total",    "Comentario",
                                     "ConSerial"};

const QString delDocumento = QStringLiteral("IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                            "IdTransaccion = :t");

} // namespace

const PoliticaDeAjuste &PoliticaDeAjuste::entrada() {
    static const PoliticaDeAjuste p{
        documentoDeInventario::AjusteDeEntrada, "AjusteDeEntrada", true, db::PasoNumero::Inc, true, true};
    return p;
}

const PoliticaDeAjuste &PoliticaDeAjuste::salidaDeAlmacen() {
    static const PoliticaDeAjuste p{
        documentoDeInventario::SalidaDeAlmacen, "SalidaDeAlmacén", false, db::PasoNumero::Uno, false, false};
    return p;
}

const PoliticaDeAjuste &PoliticaDeAjuste::salida() {
    static const PoliticaDeAjuste p{
        documentoDeInventario::AjusteDeSalida, "AjusteDeSalida", false, db::PasoNumero::Inc, true, true};
    return p;
}

std::variant<std::vector<Fila>, QString> GrabacionDeAjuste::quitarLineasVacias(const std::vector<Fila> &lineas) {
    std::vector<Fila> r;
    for (const Fila &l : lineas)
        if (!texto(l, "IdProducto").trimmed().isEmpty()) r.push_back(l);
    if (r.empty()) return QStringLiteral("Debe especificar los o el producto.");
    return r;
}

GrabacionDeAjuste::Resultado GrabacionDeAjuste::grabar(const Fila &cabecera, const std::vector<Fila> &todas,
                                                       int idTransaccion, bool modificado,
                                                       std::optional<int> idTrabajo) {
    auto filtradas = quitarLineasVacias(todas);
    if (auto *aviso = std::get_if<QString>(&filtradas)) return *aviso;
    const std::vector<Fila> lineas = std::move(std::get<std::vector<Fila>>(filtradas));
    const int doc = politica_.IdDocumento;
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    Numeracion numeracion(cx_, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    db::Transaccion t(cx_);
    Numeracion(cx_, sesion_).tomarTurno();
    const QDateTime ahora = dinero.fechaHoraServidor();
    Grabado r;
    r.IdTransaccion = idTransaccion;
    const db::Parametros clave{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", doc}, {"t", idTransaccion}};
    // Ids before the number: every save locks the counter rows in the same order.
    const int primerId = numeracion.proximosIds(db::IdInterno::IdTransaccionDetalle, int(lineas.size()));
    Asignaciones cab{{QStringLiteral("IdMoneda"), cabecera.value(QStringLiteral("IdMoneda"))},
                     {QStringLiteral("Tasa"), GrabacionDeOrden::valorDe(cabecera, "Tasa")},
                     {QStringLiteral("TasaL"), GrabacionDeOrden::valorDe(cabecera, "TasaL")},
                     {QStringLiteral("Fecha"), cabecera.value(QStringLiteral("Fecha"))},
                     {QStringLiteral("IdContacto"), texto(cabecera, "IdContacto")},
                     {QStringLiteral("ContactoNombre"), texto(cabecera, "ContactoNombre")},
                     {QStringLiteral("IdVendedor"), QString()},
                     {QStringLiteral("IdTermino"), QString()},
                     {QStringLiteral("Referencia"), texto(cabecera, "Referencia")},
                     {QStringLiteral("Comentario"), texto(cabecera, "Comentario")},
                     {QStringLiteral("TotalDescuento"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("pctImpuesto"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("TotalImpuesto"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("TotalGastos"), QVariant::fromValue(Dinero())},
                     {QStringLiteral("TotalGeneral"), GrabacionDeOrden::valorDe(cabecera, "TotalGeneral")},
                     {QStringLiteral("Status"), QStringLiteral("A")},
                     {QStringLiteral("EnviadoPorEmail"), false},
                     {QStringLiteral("EnviadoPorFax"), false},
                     {QStringLiteral("ModificadoPor"), sesion_.Usuario},
                     {QStringLiteral("ModificadoEn"), ahora}};
    // A document without amounts keeps no currency, rate or total either.
    const bool importes = politica_.conImportes;
    for (auto &[campo, valor] : cab) {
        if (importes) break;
        if (campo == u"IdMoneda") valor = QString();
        if (campo == u"Tasa" || campo == u"TasaL" || campo == u"TotalGeneral") valor = QVariant::fromValue(Dinero());
    }
    // What an edit of an entry already brought in, per product and warehouse: the average cost
    // moves only by the difference.
    std::vector<std::pair<std::pair<QString, QString>, Cantidad>> guardadas;
    if (modificado) {
        if (auto rechazo = EstadoDeDocumento(cx_, TablaConEstado::transacciones())
                               .actualizarSiPermite(Operacion::Modificar, this->clave(idTransaccion), cab))
            return *rechazo;
        const auto previo = cx_.primeraFila(
            QStringLiteral("SELECT Numero, strNumero FROM Transacciones WHERE %1").arg(delDocumento), clave);
        r.Numero = previo->value(0).toInt();
        r.strNumero = previo->value(1).toString();
        cx_.recorrer(QStringLiteral("SELECT IdProducto, IdAlmacen, Cantidad, Unidad FROM TransaccionesDetalle WHERE %1")
                         .arg(delDocumento),
                     clave, [&guardadas](const QSqlQuery &q) {
                         guardadas.push_back(
                             {{q.value(0).toString(), q.value(1).toString()},
                              unidadesBase(Dinero::desdeVariant(q.value(2)), Dinero::desdeVariant(q.value(3)))});
                     });
        libro.revertirLineas(doc, sesion_.IdSucursal, idTransaccion, Reversion::Modificacion);
        cx_.modificar(QStringLiteral("DELETE FROM TransaccionesDetalle WHERE %1").arg(delDocumento), clave);
    } else {
        r.Numero = politica_.paso == db::PasoNumero::Inc
                       ? numeracion.proximoNumero(doc, true)
                       : db::Contadores(cx_).tomarNumero(sesion_.IdCompania, sesion_.IdSucursal, doc, politica_.paso);
        r.strNumero = numeracion.aplicarMascarilla(doc, r.Numero);
        QStringList nombres{QStringLiteral("IdCompania"),    QStringLiteral("IdSucursal"),
                            QStringLiteral("IdTransaccion"), QStringLiteral("IdDocumento"),
                            QStringLiteral("Numero"),        QStringLiteral("strNumero"),
                            QStringLiteral("AgregadoPor"),   QStringLiteral("AgregadoEn")};
        db::Parametros p{{"IdCompania", sesion_.IdCompania},
                         {"IdSucursal", sesion_.IdSucursal},
                         {"IdTransaccion", idTransaccion},
                         {"IdDocumento", doc},
                         {"Numero", r.Numero},
                         {"strNumero", r.strNumero},
                         {"AgregadoPor", sesion_.Usuario},
                         {"AgregadoEn", ahora}};
        for (const auto &[n, valor] : cab) {
            nombres << n;
            p.emplace_back(n, valor);
        }
        cx_.modificar(GrabacionDeOrden::insercion(QStringLiteral("Transacciones"), nombres), p);
    }

    QStringList columnas{QStringLiteral("IdCompania"),    QStringLiteral("IdSucursal"),
                         QStringLiteral("IdTransaccion"), QStringLiteral("IdTransaccionDetalle"),
                         QStringLiteral("IdDocumento"),   QStringLiteral("FOB"),
                         QStringLiteral("Descuento"),     QStringLiteral("Impuesto"),
                         QStringLiteral("Gastos")};
    for (const char *c : columnasLinea)
        columnas << QLatin1String(c);
    const QString insertarLinea = GrabacionDeOrden::insercion(QStringLiteral("TransaccionesDetalle"), columnas);
    const QString moneda = texto(cabecera, "IdMoneda");
    auto convertir = [&dinero](const QString &origen, const QString &destino, Dinero monto) {
        return origen == destino || destino.isEmpty() ? monto : dinero.convertirMoneda(origen, destino, monto);
    };
    for (std::size_t i = 0; i < lineas.size(); ++i) {
        const Fila &l = lineas[i];
        const QVariant cero = QVariant::fromValue(Dinero());
        db::Parametros p{{"IdCompania", sesion_.IdCompania},
                         {"IdSucursal", sesion_.IdSucursal},
                         {"IdTransaccion", idTransaccion},
                         {"IdTransaccionDetalle", primerId + int(i)},
                         {"IdDocumento", doc},
                         {"FOB", cero},
                         {"Descuento", cero},
                         {"Impuesto", cero},
                         {"Gastos", cero}};
        for (const char *c : columnasLinea) {
            const bool esImporte = qstrcmp(c, "Valor") == 0 || qstrcmp(c, "Total") == 0;
            p.emplace_back(QLatin1String(c), esImporte && !importes ? cero : GrabacionDeOrden::valorDe(l, c));
        }
        cx_.modificar(insertarLinea, p);
        const QString producto = texto(l, "IdProducto"), almacen = texto(l, "IdAlmacen");
        const Cantidad base = unidadesBase(importe(l, "Cantidad"), importe(l, "Unidad"));
        libro.grabarLinea(doc, almacen, producto, importe(l, "Cantidad"), importe(l, "Unidad"));

        // The cost of one base unit, into the product's purchase currency; FOB stays the product's.
        precioDeCompra::LineaDeCompra compra;
        compra.Valor = importe(l, "Valor");
        const auto porUnidad = precioDeCompra::costoPorUnidadBase(compra, importe(l, "Unidad"));
        if (compra.Valor <= Dinero() || !porUnidad) continue;
        // A line brought from a sale carries its price, which is no cost.
        const QVariant origen = l.value(QStringLiteral("IdDocumento"));
        if (!origen.isNull() && origen.toInt() != doc) continue;
        const auto prod = cx_.primeraFila(QStringLiteral("SELECT FOB, IdMonedaDeCompra FROM Productos WHERE "
                                                         "IdCompania = :c AND IdProducto = :p"),
                                          {{"c", sesion_.IdCompania}, {"p", producto}});
        if (!prod) continue;
        Cantidad entran;
        if (politica_.entra) {
            entran = base;
            for (auto g = guardadas.begin(); g != guardadas.end(); ++g)
                if (g->first == std::pair(producto, almacen)) {
                    entran = base - g->second;
                    guardadas.erase(g);
                    break;
                }
        }
        const QString compania = sesion_.IdCMoneda;
        db::spActualizaCosto(
            cx_, sesion_.IdCompania, producto, Dinero::desdeVariant(prod->value(0)),
            convertir(compania, prod->value(1).toString(), convertir(moneda, compania, porUnidad->CostoUltimo)),
            Dinero(), entran);
    }
    libro.aplicar(Negativos::Permitir);
    libro.grabarSeriales(sesion_.IdSucursal, doc, idTransaccion, idTrabajo.value_or(idTransaccion));
    t.confirmar();
    return r;
}

std::optional<RechazoDeEstado> GrabacionDeAjuste::anular(int idTransaccion) {
    ServicioDinero dinero([this]() -> db::Conexion & { return cx_; }, sesion_);
    LibroInventario libro(cx_, sesion_.IdCompania);
    db::Transaccion t(cx_);
    Numeracion(cx_, sesion_).tomarTurno();
    const QVariant cero = QVariant::fromValue(Dinero());
    const Asignaciones a{{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                         {QStringLiteral("TotalDescuento"), cero},
                         {QStringLiteral("TotalImpuesto"), cero},
                         {QStringLiteral("TotalGastos"), cero},
                         {QStringLiteral("TotalGeneral"), cero},
                         {QStringLiteral("ModificadoPor"), sesion_.Usuario},
                         {QStringLiteral("ModificadoEn"), dinero.fechaHoraServidor()}};
    if (auto rechazo = EstadoDeDocumento(cx_, TablaConEstado::transacciones())
                           .actualizarSiPermite(Operacion::Anular, clave(idTransaccion), a))
        return rechazo;
    libro.revertirLineas(politica_.IdDocumento, sesion_.IdSucursal, idTransaccion, Reversion::Anulacion);
    libro.aplicar(Negativos::Permitir);
    cx_.modificar(
        QStringLiteral("UPDATE TransaccionesDetalle SET Cantidad = 0, FOB = 0, Descuento = 0, Valor = 0, "
                       "Impuesto = 0, Gastos = 0, Total = 0 WHERE %1")
            .arg(delDocumento),
        {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"d", politica_.IdDocumento}, {"t", idTransaccion}});
    if (politica_.borraSerialesAlAnular) libro.borrarSeriales(sesion_.IdSucursal, politica_.IdDocumento, idTransaccion);
    t.confirmar();
    return std::nullopt;
}

} // namespace velmar
