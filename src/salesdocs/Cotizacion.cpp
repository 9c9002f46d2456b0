#include "Cotizacion.h"
#include "Contadores.h"
#include "CopiaDeFilas.h"
#include "Numeracion.h"

namespace velmar {

Cotizacion::Cotizacion(db::Conexion &c, Sesion sesion, std::optional<QDateTime> fechaDocumento)
    : propio_(std::make_unique<DocumentoDeOrden>(c, std::move(sesion), perfilCotizacion, fechaDocumento)),
      doc_(*propio_) {}

ResultadoNuevaOrden Cotizacion::nuevoDocumento() {
    esVersion_ = false;
    return doc_.nuevoDocumento();
}

ClaveDocumento Cotizacion::clave(int idOrden) const {
    return {doc_.sesion().IdCompania, doc_.sesion().IdSucursal, IdDocumento, idOrden};
}

std::optional<QString> Cotizacion::validar() {
    db::Conexion &cx = doc_.conexion();
    const db::Parametros p{{"c", doc_.sesion().IdCompania}, {"s", doc_.sesion().IdSucursal}, {"t", doc_.IdOrden()}};
    const auto h = cx.primeraFila(QStringLiteral("SELECT IdContacto, IdMoneda, IdTermino FROM OrdenesTemp WHERE "
                                                 "IdCompania = :c AND IdSucursal = :s AND IdOrden = :t"),
                                  p);
    auto vacio = [&](int i) { return !h || h->value(i).toString().trimmed().isEmpty(); };
    if (vacio(0)) return QStringLiteral("Debe especificar el Cliente.");
    if (vacio(1)) return QStringLiteral("Debe especificar la moneda.");
    if (vacio(2)) return QStringLiteral("Debe especificar el término.");
    doc_.quitarLineasVacias();
    if (cx.valor(QStringLiteral("SELECT COUNT(*) FROM OrdenesDetalleTemp WHERE IdCompania = :c AND IdSucursal = :s "
                                "AND IdOrden = :t"),
                 p)
            .toInt() == 0)
        return QStringLiteral("Debe especificar los o el producto.");
    return std::nullopt;
}

std::variant<CotizacionGrabada, RechazoDeEstado> Cotizacion::grabar() {
    db::Conexion &cx = doc_.conexion();
    const Sesion &s = doc_.sesion();
    Numeracion numeracion(cx, s);
    db::Parametros p{{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", IdDocumento}, {"t", doc_.IdOrden()}};
    const QString delDocumento = QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                                "IdOrden = :g");

    db::Transaccion t(cx);
    const QDateTime ahora = doc_.dinero().fechaHoraServidor();
    const auto trabajo = cx.primeraFila(QStringLiteral("SELECT Numero, Fecha FROM OrdenesTemp WHERE IdCompania = :c "
                                                       "AND IdSucursal = :s AND IdOrden = :t"),
                                        p);
    CotizacionGrabada r;
    r.IdOrden = doc_.IdOrden();
    r.Fecha = trabajo ? trabajo->value(1).toDateTime() : QDateTime();
    QVariant agregadoPor = s.Usuario, agregadoEn = ahora;
    if (const std::optional<int> guardado = doc_.idGuardado()) {
        // The status is weighed again under the row's lock: a quotation voided meanwhile stays so.
        if (auto rechazo = EstadoDeDocumento(cx, TablaConEstado::ordenes())
                               .actualizarSiPermite(Operacion::Modificar, clave(*guardado),
                                                    {{QStringLiteral("ModificadoPor"), s.Usuario},
                                                     {QStringLiteral("ModificadoEn"), ahora}}))
            return *rechazo;
        p.emplace_back("g", *guardado);
        const auto previo = cx.primeraFila(
            QStringLiteral("SELECT Numero, strNumero, Version, AgregadoPor, AgregadoEn FROM Ordenes") + delDocumento,
            p);
        r.IdOrden = *guardado;
        r.Numero = previo->value(0).toInt();
        r.strNumero = previo->value(1).toString();
        r.Version = previo->value(2).toInt();
        agregadoPor = previo->value(3);
        agregadoEn = previo->value(4);
        // Rewritten whole from the work rows; the kept columns go back as they were.
        cx.modificar(QStringLiteral("DELETE FROM OrdenesDetalle") + delDocumento, p);
        cx.modificar(QStringLiteral("DELETE FROM Ordenes") + delDocumento, p);
    } else if (esVersion_) {
        r.Numero = trabajo->value(0).toInt();
        // Max + 1 under a lock held to the commit; the unique index on the number and version
        // refuses what would slip through.
        db::Contadores(cx).bloquear(QStringLiteral("Ordenes.Version.%1.%2.%3.%4")
                                        .arg(s.IdCompania)
                                        .arg(s.IdSucursal)
                                        .arg(IdDocumento)
                                        .arg(r.Numero));
        r.Version = cx.valor(QStringLiteral("SELECT COALESCE(MAX(Version), 0) + 1 FROM Ordenes WHERE IdCompania = :c "
                                            "AND IdSucursal = :s AND IdDocumento = :d AND Numero = :n"),
                             {{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", IdDocumento}, {"n", r.Numero}})
                        .toInt();
        r.strNumero =
            numeracion.aplicarMascarilla(IdDocumento, r.Numero) + QStringLiteral("-") + QString::number(r.Version);
    } else {
        r.Numero = numeracion.proximoNumero(IdDocumento, true);
        r.strNumero = numeracion.aplicarMascarilla(IdDocumento, r.Numero);
    }
    p.emplace_back("id", r.IdOrden);
    p.emplace_back("numero", r.Numero);
    p.emplace_back("strNumero", r.strNumero);
    p.emplace_back("version", r.Version);
    p.emplace_back("no", false);
    p.emplace_back("agregadoPor", agregadoPor);
    p.emplace_back("agregadoEn", agregadoEn);
    p.emplace_back("usuario", s.Usuario);
    p.emplace_back("ahora", ahora);
    const QString delTrabajo = QStringLiteral(" T WHERE T.IdCompania = :c AND T.IdSucursal = :s AND T.IdOrden = :t");
    cx.modificar(db::copiaDeFilas(QStringLiteral("Ordenes"), QStringLiteral("OrdenesTemp"),
                                  {{"IdOrden", ":id"},
                                   {"IdDocumento", ":d"},
                                   {"Numero", ":numero"},
                                   {"strNumero", ":strNumero"},
                                   {"Version", ":version"},
                                   {"Status", "'A'"},
                                   {"EnviadoPorEmail", ":no"},
                                   {"EnviadoPorFax", ":no"},
                                   {"AgregadoPor", ":agregadoPor"},
                                   {"AgregadoEn", ":agregadoEn"},
                                   {"ModificadoPor", ":usuario"},
                                   {"ModificadoEn", ":ahora"}},
                                  QStringLiteral("OrdenesTemp") + delTrabajo),
                 p);
    std::vector<int> lineas;
    cx.recorrer(QStringLiteral("SELECT IdOrdenDetalle FROM OrdenesDetalleTemp WHERE IdCompania = :c AND IdSucursal = "
                               ":s AND IdOrden = :t AND TRIM(COALESCE(IdProducto, '')) <> '' ORDER BY IdOrdenDetalle"),
                p, [&lineas](const QSqlQuery &q) { lineas.push_back(q.value(0).toInt()); });
    const QString insertarLinea = db::copiaDeFilas(
        QStringLiteral("OrdenesDetalle"), QStringLiteral("OrdenesDetalleTemp"),
        {{"IdOrdenDetalle", ":nueva"}, {"IdOrden", ":id"}, {"IdDocumento", ":d"}},
        QStringLiteral("OrdenesDetalleTemp") + delTrabajo + QStringLiteral(" AND T.IdOrdenDetalle = :linea"));
    for (const int linea : lineas) {
        db::Parametros pl = p;
        pl.emplace_back("linea", linea);
        pl.emplace_back("nueva", numeracion.proximoId(db::IdInterno::IdOrdenDetalle));
        cx.modificar(insertarLinea, pl);
    }
    t.confirmar();
    doc_.documentoGuardado(r.Fecha);
    return r;
}

std::optional<RechazoDeEstado> Cotizacion::verificar(Operacion operacion, int idOrden) {
    return EstadoDeDocumento(doc_.conexion(), TablaConEstado::ordenes()).verificar(operacion, clave(idOrden));
}

QString Cotizacion::strNumero(int idOrden) {
    const ClaveDocumento k = clave(idOrden);
    return doc_.conexion()
        .valor(QStringLiteral("SELECT strNumero FROM Ordenes WHERE IdCompania = :c AND IdSucursal = :s AND "
                              "IdDocumento = :d AND IdOrden = :g"),
               {{"c", k.IdCompania}, {"s", k.IdSucursal}, {"d", k.IdDocumento}, {"g", idOrden}})
        .toString();
}

namespace {
// The line currency is the header's.
const QString monedaDelEncabezado = QStringLiteral(
    "(SELECT H.IdMoneda FROM Ordenes H WHERE H.IdCompania = T.IdCompania AND H.IdSucursal = T.IdSucursal AND "
    "H.IdDocumento = T.IdDocumento AND H.IdOrden = T.IdOrden)");
} // namespace

bool Cotizacion::cargarDocumento(int idOrden) {
    if (!doc_.copiarGuardado(idOrden, {}, {{QStringLiteral("IdMoneda"), monedaDelEncabezado}})) return false;
    doc_.setIdGuardado(idOrden);
    return true;
}

bool Cotizacion::copiar(int idOrden, bool conNumero) {
    // The header of the new document as it started: its id, date and (for a duplicate) number.
    const auto nuevo = doc_.conexion().primeraFila(
        QStringLiteral("SELECT Fecha, Numero, strNumero FROM OrdenesTemp WHERE IdCompania = :c AND IdSucursal = :s AND "
                       "IdOrden = :t"),
        {{"c", doc_.sesion().IdCompania}, {"s", doc_.sesion().IdSucursal}, {"t", doc_.IdOrden()}});
    QHash<QString, QString> encabezado{{QStringLiteral("Fecha"), QStringLiteral(":fecha")},
                                       {QStringLiteral("Status"), QStringLiteral("NULL")},
                                       {QStringLiteral("Posteado"), QStringLiteral(":no")}};
    if (conNumero) {
        // A preview; the save takes the version again under its lock.
        encabezado.insert(QStringLiteral("Version"),
                          QStringLiteral("(SELECT MAX(V.Version) + 1 FROM Ordenes V WHERE V.IdCompania = T.IdCompania "
                                         "AND V.IdSucursal = T.IdSucursal AND V.IdDocumento = T.IdDocumento AND "
                                         "V.Numero = T.Numero)"));
    } else {
        encabezado.insert(QStringLiteral("Numero"), QStringLiteral(":numero"));
        encabezado.insert(QStringLiteral("strNumero"), QStringLiteral(":strNumero"));
        encabezado.insert(QStringLiteral("Version"), QStringLiteral("1"));
    }
    // The lines keep product, quantity, unit and amounts; tariff, formula, dimensions and the line
    // reference start empty, as in a new line.
    QHash<QString, QString> lineas{{QStringLiteral("IdMoneda"), monedaDelEncabezado}};
    for (const char *campo : {"ConTarifa", "ConFormula"})
        lineas.insert(QString::fromLatin1(campo), QStringLiteral(":no"));
    for (const char *campo : {"Formula", "Peso", "Ancho", "Largo", "Profundidad", "ValorDeclarado", "Referencia"})
        lineas.insert(QString::fromLatin1(campo), QStringLiteral("NULL"));
    return doc_.copiarGuardado(idOrden, encabezado, lineas,
                               {{"fecha", nuevo ? nuevo->value(0) : QVariant()},
                                {"numero", nuevo ? nuevo->value(1) : QVariant()},
                                {"strNumero", nuevo ? nuevo->value(2) : QVariant()},
                                {"no", false}});
}

bool Cotizacion::crearVersion(int idOrden) {
    if (!copiar(idOrden, true)) return false;
    esVersion_ = true;
    return true;
}

bool Cotizacion::duplicarDocumento(int idOrden) { return copiar(idOrden, false); }

std::optional<RechazoDeEstado> Cotizacion::anular(int idOrden) {
    db::Conexion &cx = doc_.conexion();
    const Sesion &s = doc_.sesion();
    db::Transaccion t(cx);
    if (auto rechazo = anularOrdenGuardada(cx, clave(idOrden), s.Usuario, doc_.dinero().fechaHoraServidor()))
        return rechazo;
    t.confirmar();
    return std::nullopt;
}

} // namespace velmar
