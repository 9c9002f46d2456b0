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

std::optional<QString> Cotizacion::validar() { return doc_.validarGrabacion(); }

std::variant<CotizacionGrabada, RechazoDeEstado> Cotizacion::grabar() {
    db::Conexion &cx = doc_.conexion();
    const Sesion &s = doc_.sesion();
    Numeracion numeracion(cx, s);
    db::Parametros p{{"c", s.IdCompania}, {"s", s.IdSucursal}, {"d", IdDocumento}, {"t", doc_.IdOrden()}};
    const QString delDocumento = QStringLiteral(" WHERE IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                                "IdOrden = :g");

    db::Transaccion t(cx);
    // The branch's turn before the header, as the order family's other saves and every invoice
    // take it: an invoice that imported this quotation holds the turn while it waits for the
    // header, and the line ids taken below would otherwise wait for it while holding the header.
    numeracion.tomarTurno();
    const QDateTime ahora = doc_.dinero().fechaHoraServidor();
    const auto trabajo = cx.primeraFila(QStringLiteral("SELECT Numero, Fecha FROM OrdenesTemp WHERE IdCompania = :c "
                                                       "AND IdSucursal = :s AND IdOrden = :t"),
                                        p);
    CotizacionGrabada r;
    r.IdOrden = doc_.IdOrden();
    r.Fecha = trabajo ? trabajo->value(1).toDateTime() : QDateTime();
    QVariant agregadoPor = s.Usuario, agregadoEn = ahora;
    LineasDeOrdenGuardadas guardadas;
    std::optional<QString> marca; // of the load, for a modification
    if (const std::optional<int> guardado = doc_.idGuardado()) {
        // The status and the change mark are weighed again under the row's lock: a quotation
        // voided or changed meanwhile stays so.
        marca = doc_.marcaCargada();
        if (auto rechazo =
                EstadoDeDocumento(cx, TablaConEstado::ordenes())
                    .actualizarSiPermite(
                        Operacion::Modificar, clave(*guardado),
                        {{QStringLiteral("ModificadoPor"), s.Usuario}, {QStringLiteral("ModificadoEn"), ahora}}, marca))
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
        // Rewritten from the work rows; the kept columns go back as they were, the stored lines
        // under their ids.
        guardadas = quitarOrdenGuardada(cx, clave(*guardado));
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
    insertarOrdenGuardada(doc_, {r.IdOrden, r.Numero, r.strNumero, r.Fecha}, r.Version, agregadoPor, agregadoEn, ahora,
                          guardadas);
    // Written anew with the clock's stamp: the mark still moves.
    if (marca) EstadoDeDocumento(cx, TablaConEstado::ordenes()).moverMarca(clave(r.IdOrden), *marca);
    t.confirmar();
    doc_.documentoGuardado(r.Fecha);
    return r;
}

std::optional<RechazoDeEstado> Cotizacion::verificar(Operacion operacion, int idOrden) {
    return doc_.verificarGuardado(operacion, idOrden);
}

QString Cotizacion::strNumero(int idOrden) {
    const ClaveDocumento k = clave(idOrden);
    return doc_.conexion()
        .valor(QStringLiteral("SELECT strNumero FROM Ordenes WHERE IdCompania = :c AND IdSucursal = :s AND "
                              "IdDocumento = :d AND IdOrden = :g"),
               {{"c", k.IdCompania}, {"s", k.IdSucursal}, {"d", k.IdDocumento}, {"g", idOrden}})
        .toString();
}

bool Cotizacion::cargarDocumento(int idOrden) { return doc_.cargarParaModificar(idOrden); }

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
    QHash<QString, QString> lineas{{QStringLiteral("IdMoneda"), DocumentoDeOrden::monedaDelEncabezado()}};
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

std::optional<RechazoDeEstado> Cotizacion::anular(int idOrden, const std::optional<QString> &marca) {
    return doc_.anularGuardado(idOrden, marca);
}

} // namespace velmar
