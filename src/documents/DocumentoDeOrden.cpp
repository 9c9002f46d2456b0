#include "DocumentoDeOrden.h"
#include "CopiaDeFilas.h"
#include "Diccionario.h"
#include "Numeracion.h"
#include "TotalesDeDocumento.h"

#include <stdexcept>

namespace velmar {

namespace {
QVariant textoONulo(const QString &v) { return v.isEmpty() ? QVariant() : QVariant(v); }
} // namespace

DocumentoDeOrden::DocumentoDeOrden(db::Conexion &c, Sesion sesion, const PerfilDocumento &perfil,
                                   std::optional<QDateTime> fechaDocumento)
    : cx_(c), sesion_(std::move(sesion)), perfil_(perfil), dinero_([&c]() -> db::Conexion & { return c; }, sesion_),
      clientes_(c, sesion_, perfil, fechaDocumento) {
    fechaDocumento_ = clientes_.fechaDocumento();
}

db::Parametros DocumentoDeOrden::clave() const {
    return {{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal}, {"t", idOrden_}};
}

void DocumentoDeOrden::borrar() {
    if (idOrden_ == 0) return;
    db::Transaccion t(cx_);
    for (const char *tabla : {"OrdenesDetalleTemp", "OrdenesTemp"})
        cx_.modificar(QStringLiteral("DELETE FROM %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t")
                          .arg(QLatin1String(tabla)),
                      clave());
    t.confirmar();
}

ResultadoNuevaOrden DocumentoDeOrden::nuevoDocumento() {
    borrar();
    idGuardado_.reset();
    Numeracion numeracion(cx_, sesion_);
    // Taken and committed at once: a document started and never saved leaves its id unused.
    idOrden_ = numeracion.proximoId(db::IdInterno::IdOrden);
    const int idDocumento = perfil_.IdDocumento;
    const int numero = numeracion.proximoNumero(idDocumento, false);
    cx_.ejecutar(QStringLiteral("INSERT INTO OrdenesTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, Fecha, Numero, "
                                "strNumero, Version, IdMoneda, pctImpuesto, IdTermino, TotalDescuento, TotalImpuesto, "
                                "TotalGeneral) VALUES (:c, :s, :d, :t, :fecha, :numero, :strNumero, 1, :moneda, "
                                ":pct, :termino, 0, 0, 0)"),
                 {{"c", sesion_.IdCompania},
                  {"s", sesion_.IdSucursal},
                  {"d", idDocumento},
                  {"t", idOrden_},
                  {"fecha", fechaDocumento_},
                  {"numero", numero},
                  {"strNumero", numeracion.aplicarMascarilla(idDocumento, numero)},
                  {"moneda", textoONulo(sesion_.IdSMoneda)},
                  {"pct", QVariant::fromValue(sesion_.pctImpuestoDeVenta)},
                  {"termino", textoONulo(sesion_.IdTerminoDeVenta)}});
    ResultadoNuevaOrden r;
    r.IdOrden = idOrden_;
    QString moneda = sesion_.IdSMoneda;
    if (const QString &predeterminado = perfil_.clienteDe(sesion_); !predeterminado.isEmpty()) {
        ResultadoCliente cliente = cargarCliente(predeterminado);
        // A default customer that no longer exists leaves the code for the user to search.
        grabarEncabezado(cliente.buscar ? CambiosEncabezado{{QStringLiteral("IdContacto"), predeterminado}}
                                        : cliente.cambios);
        for (const auto &[campo, valor] : cliente.cambios)
            if (campo == u"IdMoneda") moneda = valor.toString();
        r.cliente = std::move(cliente);
    }
    // The branch's term and the session's salesperson win over the customer's.
    CambiosEncabezado sesion;
    if (!sesion_.IdTerminoDeVenta.isEmpty()) sesion.emplace_back(QStringLiteral("IdTermino"), sesion_.IdTerminoDeVenta);
    if (!sesion_.IdVendedor.isEmpty()) sesion.emplace_back(QStringLiteral("IdVendedor"), sesion_.IdVendedor);
    grabarEncabezado(sesion);
    ResultadoMoneda m = cambiarMoneda(moneda);
    grabarEncabezado(m.cambios);
    r.textoTasa = m.textoTasa;
    return r;
}

ResultadoCliente DocumentoDeOrden::cargarCliente(const QString &codigo) {
    ResultadoCliente r;
    if (codigo.trimmed().isEmpty()) return r;
    const std::optional<QSqlRecord> fila = clientes_.leerCliente(codigo);
    if (!fila) {
        r.buscar = true;
        return r;
    }
    const QSqlRecord &f = *fila;
    auto texto = [&](const char *c) { return f.value(QLatin1String(c)).toString(); };
    CambiosEncabezado &c = r.cambios;
    c.emplace_back(QStringLiteral("IdContacto"), texto("IdCliente"));
    c.emplace_back(QStringLiteral("ContactoNombre"), f.value(QStringLiteral("ClienteNombre")));
    if (const QString moneda = texto("IdMoneda"); !moneda.isEmpty()) {
        c.emplace_back(QStringLiteral("IdMoneda"), moneda);
        ResultadoMoneda m = cambiarMoneda(moneda);
        c.insert(c.end(), m.cambios.begin(), m.cambios.end());
        r.textoTasa = m.textoTasa;
    }
    // A customer without a term or salesperson keeps the document's.
    for (const char *campo : {"IdTermino", "IdVendedor"})
        if (const QString v = texto(campo); !v.isEmpty()) c.emplace_back(QString::fromLatin1(campo), v);
    const CambiosEncabezado contacto = DocumentoVenta::datosDeContacto(f, sesion_);
    c.insert(c.end(), contacto.begin(), contacto.end());
    return r;
}

ResultadoMoneda DocumentoDeOrden::cambiarMoneda(const QString &idMoneda) {
    ResultadoMoneda r = DocumentoVenta::tasaDe(dinero_, sesion_, idMoneda);
    r.lineasConvertidas = convertirLineas(cx_, dinero_, sesion_, TablasDeTrabajo::ordenes(), idOrden_, idMoneda);
    return r;
}

void DocumentoDeOrden::grabarEncabezado(const CambiosEncabezado &cambios) {
    if (cambios.empty() || idOrden_ == 0) return;
    const db::Tabla &encabezado = *db::Diccionario::sistema().tabla(QStringLiteral("OrdenesTemp"));
    QStringList asignaciones;
    db::Parametros p = clave();
    for (size_t i = 0; i < cambios.size(); ++i) {
        const QString &campo = cambios[i].first;
        // Field names come from the engines; anything else is refused before it reaches SQL.
        if (!encabezado.columna(campo)) throw std::invalid_argument("OrdenesTemp sin " + campo.toStdString());
        const QString nombre = QStringLiteral("v%1").arg(i);
        asignaciones << campo + QStringLiteral(" = :") + nombre;
        p.emplace_back(nombre, cambios[i].second);
    }
    cx_.modificar(QStringLiteral("UPDATE OrdenesTemp SET %1 WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t")
                      .arg(asignaciones.join(QStringLiteral(", "))),
                  p);
}

int DocumentoDeOrden::quitarLineasVacias() {
    return cx_.modificar(QStringLiteral("DELETE FROM OrdenesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                                        "IdOrden = :t AND TRIM(COALESCE(IdProducto, '')) = ''"),
                         clave());
}

int DocumentoDeOrden::nuevaLinea(const QString &idAlmacen) {
    db::Parametros p = clave();
    const int linea = ultimaLinea() + 1;
    p.emplace_back("l", linea);
    p.emplace_back("a", textoONulo(idAlmacen));
    cx_.modificar(QStringLiteral("INSERT INTO OrdenesDetalleTemp (IdCompania, IdSucursal, IdDocumento, IdOrden, "
                                 "IdOrdenDetalle, IdAlmacen, IdMoneda, Cantidad, Unidad, IdProductoUnidad, Valor, "
                                 "PctDescuento, Descuento, Impuesto, Total) SELECT IdCompania, IdSucursal, "
                                 "IdDocumento, IdOrden, :l, :a, IdMoneda, 1, 1, 'Unidad', 0, 0, 0, 0, 0 FROM "
                                 "OrdenesTemp WHERE IdCompania = :c AND IdSucursal = :s AND IdOrden = :t"),
                  p);
    return linea;
}

int DocumentoDeOrden::ultimaLinea() {
    return cx_
        .valor(QStringLiteral("SELECT MAX(IdOrdenDetalle) FROM OrdenesDetalleTemp WHERE IdCompania = :c AND "
                              "IdSucursal = :s AND IdOrden = :t"),
               clave())
        .toInt();
}

bool DocumentoDeOrden::copiarGuardado(int idOrden, QHash<QString, QString> encabezado, QHash<QString, QString> lineas,
                                      db::Parametros p) {
    for (const db::Parametro &e : clave())
        p.push_back(e);
    p.emplace_back("d", perfil_.IdDocumento);
    p.emplace_back("guardado", idOrden);
    const QString delGuardado = QStringLiteral(" T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdDocumento = "
                                               ":d AND T.IdOrden = :guardado");
    encabezado.insert(QStringLiteral("IdOrden"), QStringLiteral(":t"));
    lineas.insert(QStringLiteral("IdOrden"), QStringLiteral(":t"));
    db::Transaccion t(cx_);
    borrar();
    if (cx_.modificar(db::copiaDeFilas(QStringLiteral("OrdenesTemp"), QStringLiteral("Ordenes"), encabezado,
                                       QStringLiteral("Ordenes") + delGuardado),
                      p) == 0)
        return false;
    cx_.modificar(db::copiaDeFilas(QStringLiteral("OrdenesDetalleTemp"), QStringLiteral("OrdenesDetalle"), lineas,
                                   QStringLiteral("OrdenesDetalle") + delGuardado),
                  p);
    t.confirmar();
    return true;
}

} // namespace velmar

namespace velmar {

std::optional<RechazoDeEstado> anularOrdenGuardada(db::Conexion &c, const ClaveDocumento &clave, const QString &usuario,
                                                   const QDateTime &ahora, const QString &lineas,
                                                   const std::function<void()> &antesDeLasLineas) {
    const Dinero cero;
    if (auto rechazo = EstadoDeDocumento(c, TablaConEstado::ordenes())
                           .actualizarSiPermite(Operacion::Anular, clave,
                                                {{QStringLiteral("Referencia"), QStringLiteral("Nulo")},
                                                 {QStringLiteral("TotalDescuento"), QVariant::fromValue(cero)},
                                                 {QStringLiteral("TotalImpuesto"), QVariant::fromValue(cero)},
                                                 {QStringLiteral("TotalGeneral"), QVariant::fromValue(cero)},
                                                 {QStringLiteral("ModificadoPor"), usuario},
                                                 {QStringLiteral("ModificadoEn"), ahora}}))
        return rechazo;
    if (antesDeLasLineas) antesDeLasLineas();
    c.modificar(QStringLiteral("UPDATE OrdenesDetalle SET Cantidad = 0, FOB = 0, Descuento = 0, Valor = 0, Impuesto = "
                               "0, Gastos = 0, Total = 0%1 WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = "
                               ":d AND IdOrden = :g")
                    .arg(lineas.isEmpty() ? QString() : QStringLiteral(", ") + lineas),
                {{"c", clave.IdCompania}, {"s", clave.IdSucursal}, {"d", clave.IdDocumento}, {"g", clave.id}});
    return std::nullopt;
}

} // namespace velmar
