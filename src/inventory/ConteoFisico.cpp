#include "ConteoFisico.h"
#include "ConjuntoDatos.h"
#include "Dialecto.h"
#include "Dinero.h"
#include "LibroInventario.h"
#include "PiezasDeDiseno.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace velmar {

void ConteoFisico::iniciar(const std::optional<QString> &idAlmacen) {
    db::Transaccion t(cx_);
    db::Parametros p{{"c", sesion_.IdCompania}};
    const db::Dialecto &dialecto = cx_.dialecto();
    // One start at a time. Its rows take numbers no earlier start gave (the identity goes on): a
    // saved adjustment's line names its row by that number, and a row of a later count must not
    // answer for it.
    if (const QString bloqueo = dialecto.bloquearTabla(QStringLiteral("ConteoFisicoDetalle")); !bloqueo.isEmpty())
        cx_.ejecutar(bloqueo);
    cx_.modificar(QStringLiteral("DELETE FROM ConteoFisicoDetalle WHERE IdCompania = :c"), p);
    QString almacen;
    if (idAlmacen) {
        almacen = QStringLiteral(" AND I.IdAlmacen = :a");
        p.emplace_back("a", *idAlmacen);
    }
    cx_.modificar(QStringLiteral("INSERT INTO ConteoFisicoDetalle (IdCompania, IdAlmacen, IdProducto, ProductoNombre, "
                                 "IdProductoUnidad, sCantidad, rCantidad) SELECT I.IdCompania, I.IdAlmacen, "
                                 "I.IdProducto, P.NombreDeVenta, P.IdProductoUnidadBase, I.Existencia, 0 FROM "
                                 "InventarioExistencias I JOIN Productos P ON P.IdCompania = I.IdCompania AND "
                                 "P.IdProducto = I.IdProducto WHERE I.IdCompania = :c%1")
                      .arg(almacen),
                  p);
    t.confirmar();
}

std::optional<QString> ConteoFisico::registrar(const QString &idAlmacen, const QString &idProducto,
                                               const QString &idUnidad, const QString &cantidad, Modo modo) {
    const auto numero = leerImporte(cantidad);
    if (!numero) return QStringLiteral("La cantidad especificada no es válida.");
    const auto factor = cx_.primeraFila(QStringLiteral("SELECT Unidad FROM ProductosConversiones WHERE IdCompania = "
                                                       ":c AND IdProducto = :p AND IdProductoUnidad = :u"),
                                        {{"c", sesion_.IdCompania}, {"p", idProducto}, {"u", idUnidad}});
    const Cantidad base = factor ? unidadesBase(*numero, Dinero::desdeVariant(factor->value(0))) : Cantidad();
    if (!factor || (base.esCero() && !numero->esCero()))
        return QStringLiteral("La unidad especificada no tiene conversión para este producto.");
    const QString asignar =
        modo == Modo::Sumar ? QStringLiteral("rCantidad = rCantidad + :q") : QStringLiteral("rCantidad = :q");
    // The book quantity is taken when the shelf is counted: what moved since the start is in it,
    // so a sale made in between is not taken again as a shortage. A row counted again after its
    // adjustment is a new count, to be adjusted in its turn: its book is the stock as it would be
    // without what the standing adjustments took, which stays theirs to give back.
    if (cx_.modificar(
            QStringLiteral("UPDATE ConteoFisicoDetalle SET %1, sCantidad = COALESCE((%2) + Tomado, sCantidad), "
                           "Ajustado = 0 WHERE IdCompania = :c AND IdAlmacen = :a AND IdProducto = :p")
                .arg(asignar, existenciaActual()),
            {{"q", QVariant::fromValue(base)}, {"c", sesion_.IdCompania}, {"a", idAlmacen}, {"p", idProducto}}) == 0)
        return QStringLiteral("El producto no está en el conteo de este almacén.");
    return std::nullopt;
}

QString ConteoFisico::existenciaActual() {
    return QStringLiteral("SELECT I.Existencia FROM InventarioExistencias I WHERE I.IdCompania = "
                          "ConteoFisicoDetalle.IdCompania AND I.IdAlmacen = ConteoFisicoDetalle.IdAlmacen AND "
                          "I.IdProducto = ConteoFisicoDetalle.IdProducto");
}

const QString ConteoFisico::MensajeYaAjustado = QStringLiteral("Las diferencias de este conteo ya fueron ajustadas.");

int ConteoFisico::cargarEnSalida(int idTrabajo, const QString &idMoneda) {
    db::Parametros p{{"c", sesion_.IdCompania}, {"s", sesion_.IdSucursal},  {"t", idTrabajo},
                     {"m", idMoneda},           {"suc", sesion_.IdSMoneda}, {"us", sesion_.IdCMoneda == u"US" ? 1 : 0}};
    // The last cost in the branch currency, from the currency it is kept in (the company's with
    // CostoEnMonedaBase, else the purchase currency): that currency's rate multiplies for a dollar
    // company and divides otherwise.
    const bool enMonedaBase = sesion_.CostoEnMonedaBase;
    if (enMonedaBase) p.emplace_back("cm", sesion_.IdCMoneda);
    const QString moneda = enMonedaBase ? QStringLiteral(":cm") : QStringLiteral("P.IdMonedaDeCompra");
    const QString tasa = enMonedaBase ? QStringLiteral("(SELECT B.TasaActual FROM Monedas B WHERE B.IdCompania = "
                                                       "P.IdCompania AND B.IdMoneda = :cm)")
                                      : QStringLiteral("M.TasaActual");
    const QString valor = QStringLiteral("CASE WHEN %1 = :suc THEN P.CostoUltimo WHEN :us = 1 THEN P.CostoUltimo * "
                                         "CAST(%2 AS NUMERIC(19, 6)) ELSE P.CostoUltimo / CAST(%2 AS NUMERIC(19, 6)) "
                                         "END")
                              .arg(moneda, tasa);
    db::Transaccion t(cx_);
    // A row nothing was counted for has none on the shelf now: its book quantity is today's. A row
    // a standing adjustment took from keeps the book that adjustment was measured against, whatever
    // came in since; once everything taken is given back it is refreshed again.
    cx_.modificar(QStringLiteral("UPDATE ConteoFisicoDetalle SET sCantidad = COALESCE((%1), sCantidad) WHERE "
                                 "IdCompania = :c AND rCantidad = 0 AND Ajustado = 0 AND Tomado = 0")
                      .arg(existenciaActual()),
                  {{"c", sesion_.IdCompania}});
    cx_.modificar(
        QStringLiteral(
            "INSERT INTO TransaccionesDetalleTemp (IdCompania, IdSucursal, IdDocumento, IdTransaccion, "
            "IdTransaccionDetalle, IdTransaccionLink, IdTransaccionDetalleLink, IdAlmacen, IdProducto, ProductoNombre, "
            "IdProductoUnidad, "
            "Cantidad, Unidad, Valor, Total, Comentario, IdMoneda, ConInventario, ConSerial) SELECT C.IdCompania, :s, "
            "%1, :t, C.IdRegistro, C.IdRegistro, C.IdRegistro, C.IdAlmacen, C.IdProducto, C.ProductoNombre, "
            "C.IdProductoUnidad, C.sCantidad - C.rCantidad - C.Tomado, V.Unidad, "
            "%2, (C.sCantidad - C.rCantidad - C.Tomado) * (%2), '', :m, P.ConInventario, P.ConSerial FROM "
            "ConteoFisicoDetalle C "
            "JOIN Productos P ON P.IdCompania = C.IdCompania AND P.IdProducto = C.IdProducto JOIN "
            "ProductosConversiones V ON V.IdCompania = C.IdCompania AND V.IdProducto = C.IdProducto AND "
            "V.IdProductoUnidad = C.IdProductoUnidad JOIN Monedas M ON M.IdCompania = C.IdCompania AND M.IdMoneda = "
            "P.IdMonedaDeCompra WHERE C.IdCompania = :c AND C.sCantidad - C.rCantidad - C.Tomado <> 0")
            .arg(documentoDeInventario::AjusteDeSalida)
            .arg(valor),
        p);
    const int ultimo = cx_.valor(QStringLiteral("SELECT MAX(IdTransaccionDetalle) FROM TransaccionesDetalleTemp WHERE "
                                                "IdCompania = :c AND IdSucursal = :s AND IdDocumento = :d AND "
                                                "IdTransaccion = :t"),
                                 {{"c", sesion_.IdCompania},
                                  {"s", sesion_.IdSucursal},
                                  {"d", documentoDeInventario::AjusteDeSalida},
                                  {"t", idTrabajo}})
                           .toInt();
    t.confirmar();
    return ultimo;
}

namespace {
// What the lines of `lineas` (aliased T) named by one count row take from it, in base units, as
// the stock ledger moves them. A line names its row in both IdTransaccionLink and
// IdTransaccionDetalleLink (IdDocumentoLink empty); a line typed by hand names none, and one
// imported before both were written reaches no row.
QString tomadoPorLasLineas(const db::Dialecto &d, const QString &lineas) {
    return QStringLiteral("(SELECT SUM(%1) FROM %2 AND T.IdDocumentoLink IS NULL AND T.IdTransaccionLink = "
                          "ConteoFisicoDetalle.IdRegistro AND T.IdTransaccionDetalleLink = "
                          "ConteoFisicoDetalle.IdRegistro)")
        .arg(d.redondear(QStringLiteral("COALESCE(T.Cantidad, 0) * COALESCE(T.Unidad, 0)")), lineas);
}

QString filasNombradas(const QString &lineas) {
    return QStringLiteral("IdCompania = :cc AND IdRegistro IN (SELECT T.IdTransaccionLink FROM %1 AND "
                          "T.IdDocumentoLink IS NULL AND T.IdTransaccionLink = T.IdTransaccionDetalleLink)")
        .arg(lineas);
}
} // namespace

void ConteoFisico::devolver(db::Conexion &c, int idCompania, const QString &lineas, const db::Parametros &p) {
    db::Parametros q = p;
    q.emplace_back("cc", idCompania);
    c.modificar(QStringLiteral("UPDATE ConteoFisicoDetalle SET Tomado = %1 WHERE %2")
                    .arg(c.dialecto().redondear(
                             QStringLiteral("Tomado - COALESCE(%1, 0)").arg(tomadoPorLasLineas(c.dialecto(), lineas))),
                         filasNombradas(lineas)),
                q);
}

std::optional<QString> ConteoFisico::tomar(db::Conexion &c, int idCompania, const QString &lineas,
                                           const db::Parametros &p) {
    db::Parametros q = p;
    q.emplace_back("cc", idCompania);
    const db::Dialecto &d = c.dialecto();
    const QString filas = filasNombradas(lineas);
    const QString nuevo = d.redondear(QStringLiteral("Tomado + COALESCE(%1, 0)").arg(tomadoPorLasLineas(d, lineas)));
    const QString diferencia = d.redondear(QStringLiteral("sCantidad - rCantidad"));
    // Taken by a conditional update, which waits for a save that holds the row and then reads it
    // anew: a row nothing was taken from gives its line whatever it holds; otherwise what the
    // adjustments take together stays within the row's difference and on its side. Of two imports
    // of one count the second to save finds the first's take and is refused, even when the first
    // left some of the rows out or lowered them.
    const int tomadas = c.modificar(
        QStringLiteral("UPDATE ConteoFisicoDetalle SET Tomado = %1 WHERE %2 AND (Tomado = 0 OR (ABS(%1) <= ABS(%3) "
                       "AND (%1) * (%3) >= 0))")
            .arg(nuevo, filas, diferencia),
        q);
    if (tomadas < c.valor(QStringLiteral("SELECT COUNT(*) FROM ConteoFisicoDetalle WHERE ") + filas, q).toInt())
        return MensajeYaAjustado;
    return std::nullopt;
}

QString ConteoFisico::referencia(QDate dia) {
    return QStringLiteral("Reg. Conteo ") + dia.toString(QStringLiteral("yyyyMMdd"));
}

QString ConteoFisico::comentario(QDate dia) {
    return QStringLiteral("Ajuste / Registro de Contego Físico / ") + dia.toString(QStringLiteral("yyyyMMdd"));
}

FilasEnMemoria ConteoFisico::listado(bool soloDiferencias) {
    const QStringList campos{QStringLiteral("IdAlmacen"),      QStringLiteral("IdProducto"),
                             QStringLiteral("ProductoNombre"), QStringLiteral("IdProductoUnidad"),
                             QStringLiteral("sCantidad"),      QStringLiteral("rCantidad"),
                             QStringLiteral("Ajuste"),         QStringLiteral("Ubicacion")};
    FilasEnMemoria filas(campos);
    // The book quantity as the standing adjustments left it, so that it less the counted one is
    // what is still open.
    QSqlQuery q = cx_.ejecutar(
        QStringLiteral("SELECT C.IdAlmacen, C.IdProducto, C.ProductoNombre, C.IdProductoUnidad, C.sCantidad - "
                       "C.Tomado, C.rCantidad, C.sCantidad - C.rCantidad - C.Tomado AS Ajuste, P.Ubicacion FROM "
                       "ConteoFisicoDetalle C "
                       "JOIN Productos P ON P.IdCompania = C.IdCompania AND P.IdProducto = C.IdProducto WHERE "
                       "C.IdCompania = :c%1 ORDER BY C.IdAlmacen, P.Ubicacion, C.IdProducto")
            .arg(soloDiferencias ? QStringLiteral(" AND C.sCantidad - C.rCantidad - C.Tomado <> 0") : QString()),
        {{"c", sesion_.IdCompania}});
    while (q.next()) {
        QVariantList fila;
        for (int i = 0; i < campos.size(); ++i)
            fila << (i >= 4 && i <= 6 ? QVariant::fromValue(Dinero::desdeVariant(q.value(i))) : q.value(i));
        filas.agregar(std::move(fila));
    }
    return filas;
}

Diseno ConteoFisico::disenoListado() {
    const auto n = [](const char *t) { return QString::fromUtf8(t); };
    constexpr double ancho = 203.2; // letter less the margins
    ConstructorDiseno c(n("ppDatos"));
    c.papel(215.9, 279.4).margenes(6.35).encabezado(48);
    piezasDeDiseno::membrete(c, 11);
    c.etiqueta(n("REGISTRO DE CONTEO FISICO"), {0, 30, ancho, 6}).negrita().centro().puntos(11);
    c.sistema(ValorSistema::Fecha, {0, 37, 80, 5}).formato(n("mmmm d, yyyy"));
    c.sistema(ValorSistema::PaginaDeTotal, {ancho - 40, 37, 40, 5}).derecha();
    const struct {
        const char *titulo, *campo;
        double x, ancho;
        bool cantidad;
    } columnas[] = {{"Producto", "IdProducto", 0, 30, false},   {"Descripción", "ProductoNombre", 31, 70, false},
                    {"Existencia", "sCantidad", 102, 22, true}, {"Registrado", "rCantidad", 125, 22, true},
                    {"Ajuste", "Ajuste", 148, 22, true},        {"Ubicación", "Ubicacion", 172, 31, false}};
    c.linea({0, 47, ancho, 0});
    for (const auto &col : columnas) {
        c.etiqueta(n(col.titulo), {col.x, 42, col.ancho, 5}).negrita();
        if (col.cantidad) c.derecha();
    }
    c.detalle(5);
    for (const auto &col : columnas) {
        c.campo(QLatin1String(col.campo), {col.x, 0, col.ancho, 4.5});
        if (col.cantidad) c.formato(n("#,0;-#,0")).derecha();
    }
    c.resumen(30);
    for (const auto &[x, titulo] : {std::pair<double, const char *>{10, "REVISADO POR"}, {120, "APROBADO POR"}})
        c.linea({x, 20, 70, 0}).etiqueta(n(titulo), {x, 21, 70, 5}).centro();
    return c.construir();
}

} // namespace velmar
