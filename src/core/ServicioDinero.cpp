/*
 * Reads prices, rates, limits and tariff figures of a company and does the arithmetic on them.
 * Queries go through `cx()`, which asks the stored function for the connection at each use, and
 * amounts leave as `Dinero`. Conversions take their rates from `tasaUtil` or from the caller,
 * compute in double and end in `resultado`; a rate or result that cannot be used becomes an
 * `ErrorTasa`. While `lotes_` is above zero the rates come from `tasas_`, otherwise from a query
 * each time. The tariff is split into `datosTarifa`, which reads, and `tarifa`, which only
 * computes, so one read can price several lines.
 */
#include "ServicioDinero.h"

#include <QSqlQuery>
#include <cmath>

namespace velmar {

namespace {
// Beyond this an amount's ten-thousandths no longer fit 64 bits.
constexpr double MontoMaximo = 922337203685477.0;

// Last step of the conversions. The check comes before `desdeDouble` because a double can hold
// what a `Dinero` cannot: NaN, infinity or a magnitude from `MontoMaximo` up, of either sign.
// `idMoneda` is only carried into the error.
Dinero resultado(double v, const QString &idMoneda) {
    if (!std::isfinite(v) || std::fabs(v) >= MontoMaximo) throw ErrorTasa(idMoneda);
    return Dinero::desdeDouble(v);
}

// Accepts a date, a date with time or text. Of a text only the first ten characters count, so
// "2024-03-05 14:30:00" gives 2024-03-05. A null or a text that is no ISO date gives an invalid
// QDate, not an error.
QDate aFecha(const QVariant &v) {
    if (v.typeId() == QMetaType::QDate) return v.toDate();
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime().date();
    return QDate::fromString(v.toString().left(10), Qt::ISODate);
}

// A text gets a T in place of the space, "2024-03-05 14:30:00" becoming "2024-03-05T14:30:00", and
// is read as ISO with milliseconds first. Plain ISO is tried only if that fails; when both fail
// the result is an invalid QDateTime.
QDateTime aFechaHora(const QVariant &v) {
    if (v.typeId() == QMetaType::QDateTime) return v.toDateTime();
    QString t = v.toString();
    t.replace(u' ', u'T');
    QDateTime d = QDateTime::fromString(t, Qt::ISODateWithMs);
    return d.isValid() ? d : QDateTime::fromString(t, Qt::ISODate);
}

// Flags are read as integers: null, and text that is not a number, count as false.
bool logico(const QVariant &v) { return v.toInt() != 0; }

// Ancho x Largo x Profundidad / 166 rounded half away from zero to four decimals, computed exactly.
Dinero pesoVolumetrico(Dinero ancho, Dinero largo, Dinero profundidad) {
    __int128 n;
    // The product of two 64-bit figures fits in 128 bits, so only the multiplication by the third
    // one can overflow and needs the check.
    if (__builtin_mul_overflow(__int128(ancho.crudo()) * largo.crudo(), __int128(profundidad.crudo()), &n))
        throw std::overflow_error("peso volumétrico fuera de rango");
    // Each raw figure carries one factor `Escala`, so the product carries three; dividing by two
    // of them leaves a raw figure again. With a scale of 10000, 10 x 10 x 10 gives n = 10^15 and d
    // = 1.66 x 10^10, hence q = 60240 and a remainder of 1.6 x 10^10. That is over half of d, so q
    // becomes 60241, that is 6.0241.
    const __int128 d = __int128(166) * Dinero::Escala * Dinero::Escala;
    __int128 q = n / d;
    const __int128 r = n % d;
    // Integer division truncates toward zero and the remainder takes the sign of n, so its
    // magnitude is compared. The direction comes from n because q may be 0 and have no sign.
    if (2 * (r < 0 ? -r : r) >= d) q += n < 0 ? -1 : 1;
    return Dinero::desdeCrudo(int64_t(q));
}

// Pairs of product and unit (or plan) of the company without a row yet; Unidad 1 for the base unit.
const QString insertarConversiones = QStringLiteral(
    "INSERT INTO ProductosConversiones (IdCompania, IdProducto, IdProductoUnidad, Unidad) "
    "SELECT P.IdCompania, P.IdProducto, U.IdProductoUnidad, "
    "CASE WHEN U.IdProductoUnidad = P.IdProductoUnidadBase THEN 1 ELSE 0 END "
    "FROM Productos P JOIN ProductosUnidades U ON U.IdCompania = P.IdCompania "
    "WHERE P.IdCompania = :pCompania%1 AND NOT EXISTS (SELECT 1 FROM ProductosConversiones C "
    "WHERE C.IdCompania = P.IdCompania AND C.IdProducto = P.IdProducto AND C.IdProductoUnidad = U.IdProductoUnidad) "
    "ON CONFLICT DO NOTHING");
// `%1` receives either nothing or the condition on one product. The NOT EXISTS skips the rows
// already there; ON CONFLICT covers a row that another session inserts in the meantime. New rows
// start at price 0.00.
const QString insertarPlanes =
    QStringLiteral("INSERT INTO ProductosPlanes (IdCompania, IdProducto, IdPlan, Precio) "
                   "SELECT P.IdCompania, P.IdProducto, L.IdPlan, 0.00 "
                   "FROM Productos P JOIN Planes L ON L.IdCompania = P.IdCompania "
                   "WHERE P.IdCompania = :pCompania%1 AND NOT EXISTS (SELECT 1 FROM ProductosPlanes R "
                   "WHERE R.IdCompania = P.IdCompania AND R.IdProducto = P.IdProducto AND R.IdPlan = L.IdPlan) "
                   "ON CONFLICT DO NOTHING");
} // namespace

// `what()` is the same fixed text for all currencies; the currency travels apart so that `mensaje`
// can name it.
ErrorTasa::ErrorTasa(QString idMoneda)
    : std::runtime_error("tasa de cambio no disponible"), idMoneda_(std::move(idMoneda)) {}

// The id is empty when the unusable rate came from the caller and belongs to no known currency, as
// in `convertirDeMoneda`.
QString ErrorTasa::mensaje() const {
    if (idMoneda_.isEmpty()) return QStringLiteral("La tasa de cambio no es válida.");
    return QStringLiteral("La moneda %1 no tiene tasa de cambio.").arg(idMoneda_);
}

// The session is kept by reference: it must outlive this object, and a change of company in it
// counts from the next query on.
ServicioDinero::ServicioDinero(std::function<db::Conexion &()> conexion, const Sesion &sesion)
    : conexion_(std::move(conexion)), sesion_(sesion) {}

QDate ServicioDinero::fechaServidor() {
    return aFecha(cx().valor(QStringLiteral("SELECT Fecha FROM VW_ServidorFecha")));
}

QDateTime ServicioDinero::fechaHoraServidor() {
    return aFechaHora(cx().valor(QStringLiteral("SELECT FechaConHora FROM VW_ServidorFecha")));
}

// The cached rates belong to one company, so a change of `IdCompania` in the session forces a new
// read even inside a batch.
void ServicioDinero::cargarTasas() {
    if (tasasCargadas_ && tasasCompania_ == sesion_.IdCompania) return;
    QHash<QString, double> tasas;
    QSqlQuery q =
        cx().ejecutar(QStringLiteral("SELECT IdMoneda, TasaActual FROM Monedas WHERE IdCompania = :pCompania"),
                      {{"pCompania", sesion_.IdCompania}});
    while (q.next())
        tasas.insert(q.value(0).toString(), q.value(1).toDouble());
    // The members change only after the whole read, so a query that throws leaves the previous
    // rates and their flag as they were.
    tasas_ = std::move(tasas);
    tasasCompania_ = sesion_.IdCompania;
    tasasCargadas_ = true;
}

// Only the flag falls; the old map stays until `cargarTasas` replaces it. Inside an open batch the
// next rate asked for triggers that read.
void ServicioDinero::olvidarTasas() { tasasCargadas_ = false; }

void ServicioDinero::cerrarLote() {
    // Batches nest: with two open, the first close leaves the count at 1 and the rates in place,
    // and the second drops them. The test for > 0 keeps an extra close from making the count
    // negative, which would spoil the next batch.
    if (lotes_ > 0 && --lotes_ == 0) tasasCargadas_ = false;
}

// Both paths report a currency without a row as 0 and do not throw; `tasaUtil` turns that into an
// error for the conversions.
double ServicioDinero::obtenerTasa(const QString &idMoneda) {
    if (lotes_ > 0) {
        cargarTasas();
        return tasas_.value(idMoneda, 0.0);
    }
    return cx()
        .valor(QStringLiteral("SELECT TasaActual FROM Monedas WHERE IdCompania = :pCompania AND IdMoneda = :pMoneda"),
               {{"pCompania", sesion_.IdCompania}, {"pMoneda", idMoneda}})
        .toDouble();
}

double ServicioDinero::tasaUtil(const QString &idMoneda) {
    const double t = obtenerTasa(idMoneda);
    if (t == 0 || !std::isfinite(t)) throw ErrorTasa(idMoneda);
    return t;
}

// The origin is looked up first, so when both currencies lack a rate the error names the origin.
// The same currency on both sides still needs a usable rate.
Dinero ServicioDinero::convertirMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto) {
    const double origen = tasaUtil(idMonedaOrigen);
    const double destino = tasaUtil(idMonedaDestino);
    return convertirConTasas(idMonedaOrigen, idMonedaDestino, monto, origen, destino);
}

// Checks the rates itself because they arrive from the caller and have not passed through
// `tasaUtil`. An amount of 500 with rates 50 and 1 gives 500 / 50 x 1 = 10.
Dinero ServicioDinero::convertirConTasas(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto,
                                         double tasaOrigen, double tasaDestino) {
    if (tasaOrigen == 0 || !std::isfinite(tasaOrigen)) throw ErrorTasa(idMonedaOrigen);
    if (tasaDestino == 0 || !std::isfinite(tasaDestino)) throw ErrorTasa(idMonedaDestino);
    return resultado(monto.aDouble() / tasaOrigen * tasaDestino, idMonedaOrigen);
}

Dinero ServicioDinero::convertirDeMoneda(const QString &idMoneda, Dinero monto, double tasa) {
    const double origen = tasaUtil(idMoneda);
    // Here `tasa` multiplies, so 0 is accepted and gives a zero amount; only NaN and infinity are
    // refused. No currency is known for it, hence the empty id.
    if (!std::isfinite(tasa)) throw ErrorTasa(QString());
    return resultado(monto.aDouble() / origen * tasa, idMoneda);
}

Dinero ServicioDinero::convertirAMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto,
                                        double tasa) {
    // Here `tasa` divides, so 0 is refused too, and before the target's rate is looked up.
    if (tasa == 0 || !std::isfinite(tasa)) throw ErrorTasa(idMonedaOrigen);
    const double destino = tasaUtil(idMonedaDestino);
    return resultado(monto.aDouble() / tasa * destino, idMonedaOrigen);
}

// Rows that `actualizaConversiones` adds for units other than the base one hold 0, so the factor
// can be 0: test it before dividing by it.
Dinero ServicioDinero::factorConversion(const QString &idProducto, const QString &idProductoUnidad) {
    return Dinero::desdeVariant(
        cx().valor(QStringLiteral("SELECT Unidad FROM ProductosConversiones WHERE IdCompania = "
                                  ":pCompania AND IdProducto = :pProducto AND "
                                  "IdProductoUnidad = :pUnidad"),
                   {{"pCompania", sesion_.IdCompania}, {"pProducto", idProducto}, {"pUnidad", idProductoUnidad}}));
}

// A kind of document without a price field returns before any query. The join needs the conversion
// row of the unit, so a product without that row also gives an empty amount, the same as a product
// that does not exist.
Dinero ServicioDinero::precioPorUnidad(int idDocumento, const QString &idProducto, const QString &idProductoUnidad) {
    if (!campoDePrecio(idDocumento)) return Dinero();
    const auto q = cx().primeraFila(
        QStringLiteral("SELECT P.Precio, P.FOB, P.CostoUltimo, P.CostoPromedio, C.Unidad FROM Productos P JOIN "
                       "ProductosConversiones C ON C.IdCompania = P.IdCompania AND C.IdProducto = P.IdProducto AND "
                       "C.IdProductoUnidad = :pUnidad WHERE P.IdCompania = :pCompania AND P.IdProducto = :pProducto"),
        {{"pUnidad", idProductoUnidad}, {"pCompania", sesion_.IdCompania}, {"pProducto", idProducto}});
    if (!q) return Dinero();
    const PreciosDeProducto precios{Dinero::desdeVariant(q->value(0)), Dinero::desdeVariant(q->value(1)),
                                    Dinero::desdeVariant(q->value(2)), Dinero::desdeVariant(q->value(3))};
    // The member pointer picks one of the four values just read, and the unit factor scales it: a
    // price of 12.50 and a `Unidad` of 24 give 300. The null case was ruled out by the first line
    // of the method.
    return precios.*campoDePrecio(idDocumento) * Dinero::desdeVariant(q->value(4));
}

// Returns a pointer to a member, so the choice of field is separate from the product it is applied
// to. Test it for null before using it with `.*`, which is undefined on a null pointer. A new kind
// of document gets no price until it has a case here.
Dinero PreciosDeProducto::*ServicioDinero::campoDePrecio(int idDocumento) {
    switch (idDocumento) {
    case 4:
    case 12:
    case 15:
    case 16:
    case 19:
    case 20:
    case 27:
        return &PreciosDeProducto::Precio;
    case 9:
    case 11:
        return &PreciosDeProducto::FOB;
    case 17:
    case 18:
        return &PreciosDeProducto::CostoUltimo;
    case 22:
        return &PreciosDeProducto::CostoPromedio;
    default:
        return nullptr;
    }
}

Dinero ServicioDinero::precioPlan(const QString &idProducto, const QString &idPlan) {
    return Dinero::desdeVariant(
        cx().valor(QStringLiteral("SELECT Precio FROM ProductosPlanes WHERE IdCompania = :pCompania AND "
                                  "IdProducto = :pProducto AND IdPlan = :pPlan"),
                   {{"pCompania", sesion_.IdCompania}, {"pProducto", idProducto}, {"pPlan", idPlan}}));
}

// Takes the company as a parameter and does not look at the session's. The empty optional tells a
// missing row from a row whose amounts are all 0.
std::optional<ProductoPlan> ServicioDinero::productoPlan(int idCompania, const QString &idProducto,
                                                         const QString &idPlan) {
    const auto q = cx().primeraFila(
        QStringLiteral("SELECT Precio, UpFront, Incentivo, BonoRet1, BonoRet2, BonoRet3, DiasChargeBackUpFront, "
                       "Comision FROM ProductosPlanes WHERE IdCompania = :pCompania AND IdProducto = :pProducto AND "
                       "IdPlan = :pPlan"),
        {{"pCompania", idCompania}, {"pProducto", idProducto}, {"pPlan", idPlan}});
    if (!q) return std::nullopt;
    ProductoPlan p;
    // The order must match the first six columns of the SELECT, since the loop pairs them by
    // position. Columns 6 and 7 are read apart because the days are an integer standing between
    // the amounts.
    Dinero *montos[] = {&p.Precio, &p.UpFront, &p.Incentivo, &p.BonoRet1, &p.BonoRet2, &p.BonoRet3};
    for (int i = 0; i < 6; ++i)
        *montos[i] = Dinero::desdeVariant(q->value(i));
    p.DiasChargeBackUpFront = q->value(6).toInt();
    p.Comision = Dinero::desdeVariant(q->value(7));
    return p;
}

// BETWEEN includes both ends, so an amount of 100 lies in the bands 0 to 100 and 100 to 200; the
// order by `Desde` makes the lower one win. A customer without an increment table drops out in the
// joins and gives none.
std::optional<Dinero> ServicioDinero::pctIncremento(const QString &idCliente, Dinero monto) {
    const auto q = cx().primeraFila(
        QStringLiteral("SELECT D.Pct FROM Clientes C JOIN ClientesFIncrementos H ON H.IdCompania = C.IdCompania AND "
                       "H.IdClienteFIncremento = C.IdClienteFIncremento JOIN ClientesFIncrementosDetalle D ON "
                       "D.IdCompania = H.IdCompania AND D.IdClienteFIncremento = H.IdClienteFIncremento "
                       "WHERE C.IdCompania = :pCompania AND C.IdCliente = :pCliente AND :pMonto BETWEEN D.Desde AND "
                       "D.Hasta ORDER BY D.Desde"),
        {{"pCompania", sesion_.IdCompania}, {"pCliente", idCliente}, {"pMonto", monto}});
    if (!q) return std::nullopt;
    return Dinero::desdeVariant(q->value(0));
}

Dinero ServicioDinero::limiteDeCredito(const QString &idCliente) {
    QSqlQuery q = cx().ejecutar(
        QStringLiteral("SELECT LimiteCredito FROM Clientes WHERE IdCompania = :pCompania AND IdCliente = :pCliente"),
        {{"pCompania", sesion_.IdCompania}, {"pCliente", idCliente}});
    if (!q.next()) return Dinero();
    const Dinero limite = Dinero::desdeVariant(q.value(0));
    // A second row means the customer is not unique, and then no limit is taken from either row.
    return q.next() ? Dinero() : limite;
}

Dinero ServicioDinero::calcularTarifa(const QString &idProducto, Dinero peso, Dinero ancho, Dinero largo,
                                      Dinero profundidad, Dinero valorDeclarado, double cantidad) {
    return tarifa(datosTarifa(idProducto), peso, ancho, largo, profundidad, valorDeclarado, cantidad);
}

DatosTarifa ServicioDinero::datosTarifa(const QString &idProducto) {
    DatosTarifa d;
    const auto q =
        cx().primeraFila(QStringLiteral("SELECT Precio, MultiplicarValorPorCalculo, EnPorciento, Calculo FROM "
                                        "Productos WHERE IdCompania = :pCompania AND IdProducto = :pProducto"),
                         {{"pCompania", sesion_.IdCompania}, {"pProducto", idProducto}});
    // An unknown product keeps the defaults: no calculation, no bands, both flags off.
    if (!q) return d;
    d.Precio = Dinero::desdeVariant(q->value(0));
    d.MultiplicarValorPorCalculo = logico(q->value(1));
    d.EnPorciento = logico(q->value(2));
    d.Calculo = q->value(3).toString();
    // The order matters: `tarifa` takes the first band that fits. A null `Hasta` stays an empty
    // optional, so it is not confused with an upper end of 0.
    cx().recorrer(QStringLiteral("SELECT Desde, Hasta, Precio FROM ProductosTarifa WHERE IdCompania = :pCompania AND "
                                 "IdProducto = :pProducto ORDER BY Desde"),
                  {{"pCompania", sesion_.IdCompania}, {"pProducto", idProducto}}, [&d](const QSqlQuery &b) {
                      d.Bandas.push_back(
                          {Dinero::desdeVariant(b.value(0)),
                           b.value(1).isNull() ? std::nullopt : std::optional(Dinero::desdeVariant(b.value(1))),
                           Dinero::desdeVariant(b.value(2))});
                  });
    return d;
}

// Works in three steps: `Calculo` chooses the base, the base chooses the price, and the flags
// combine the two. For "Libras" with a weight of 5 and sides of 10, 10 and 10, the base is the
// larger of 5 and 6.0241.
Dinero ServicioDinero::tarifa(const DatosTarifa &datos, Dinero peso, Dinero ancho, Dinero largo, Dinero profundidad,
                              Dinero valorDeclarado, double cantidad) {
    // Spaces around the name are ignored but case counts. A name that matches none leaves the base
    // as an empty amount.
    const QString calculo = datos.Calculo.trimmed();
    // Computed before the choice of base, so dimensions that overflow throw whatever the
    // calculation is.
    const Dinero volumen = pesoVolumetrico(ancho, largo, profundidad);
    Dinero base;
    if (calculo == u"Libras")
        base = peso >= volumen ? peso : volumen;
    else if (calculo == u"Peso")
        base = peso;
    else if (calculo == u"Volumen")
        base = volumen;
    else if (calculo == u"Valor Declarado")
        base = valorDeclarado;
    else if (calculo == u"Cantidad")
        base = Dinero::desdeDouble(cantidad);

    // The product's own price holds when no band fits, also for a base in a gap: with bands 0 to
    // 10 and 10.01 to 20, a base of 10.005 is in neither.
    Dinero precio = datos.Precio;
    for (const BandaTarifa &banda : datos.Bandas)
        if (banda.Desde <= base && banda.Hasta && base <= *banda.Hasta) {
            precio = banda.Precio;
            break;
        }
    if (datos.MultiplicarValorPorCalculo) precio = base * precio;
    // With only `EnPorciento` set, the price is a percentage of the base: a declared value of 200
    // at 3 gives 200 x 3 / 100 = 6. With neither flag the price is charged as it is.
    return datos.EnPorciento ? base * precio / Dinero(100) : precio;
}

// A missing or inactive row gives the caller's colour; an active row with a blank colour gives the
// fixed default instead. The result is the number as text.
QString ServicioDinero::colorDocumento(int idDocumento, int colorMantenimientos) {
    const auto q =
        cx().primeraFila(QStringLiteral("SELECT Color, Activo FROM DocumentosColor WHERE IdDocumento = :pDocumento"),
                         {{"pDocumento", idDocumento}});
    if (!q || !logico(q->value(1))) return QString::number(colorMantenimientos);
    const QString color = q->value(0).toString().trimmed();
    return color.isEmpty() ? QStringLiteral("14215660") : color;
}

// Units other than the base one are added with `Unidad` 0, so their factor still has to be
// entered.
void ServicioDinero::actualizaConversiones(const QString &idProducto) {
    const bool uno = !idProducto.isEmpty();
    db::Parametros p{{"pCompania", sesion_.IdCompania}};
    // The parameter is bound only when the condition naming it goes into the SQL; the two must
    // change together.
    if (uno) p.emplace_back("pProducto", idProducto);
    cx().ejecutar(insertarConversiones.arg(uno ? QStringLiteral(" AND P.IdProducto = :pProducto") : QString()), p);
}

// Follows the same pattern as `actualizaConversiones`: the product condition and its parameter are
// added together or not at all.
void ServicioDinero::actualizaPlanes(const QString &idProducto) {
    const bool uno = !idProducto.isEmpty();
    db::Parametros p{{"pCompania", sesion_.IdCompania}};
    if (uno) p.emplace_back("pProducto", idProducto);
    cx().ejecutar(insertarPlanes.arg(uno ? QStringLiteral(" AND P.IdProducto = :pProducto") : QString()), p);
}

// Uses the same 1 to 10 range as `formatoEdicion`, so an amount is rounded to the decimals its
// format shows.
Dinero ServicioDinero::redondearValor(Dinero monto, int decimales) {
    // Outside 1 to 10 the edit format has no decimals: a whole number.
    return monto.redondear(decimales >= 1 && decimales <= 10 ? decimales : 0);
}

// Relies on the text having a decimal point: it stops the loop, so "100.0000" becomes "100." and
// then "100" without losing the zeros of the hundred. "7.5000" becomes "7.5".
QString ServicioDinero::textoBreve(Dinero d) {
    QString t = d.aTexto(4);
    while (t.endsWith(u'0'))
        t.chop(1);
    if (t.endsWith(u'.')) t.chop(1);
    return t;
}

// Two decimals give "0.00"; outside 1 to 10 the format is empty.
QString ServicioDinero::formatoEdicion(int decimales) {
    if (decimales < 1 || decimales > 10) return QString();
    return QStringLiteral("0.") + QString(decimales, u'0');
}

// Two decimals give "#,##0.00". Unlike `formatoEdicion`, a count out of range still gives a
// format, the whole number one.
QString ServicioDinero::formatoConMiles(int decimales) {
    if (decimales < 1 || decimales > 10) return QStringLiteral("#,##0");
    return QStringLiteral("#,##0.") + QString(decimales, u'0');
}

// For "RD" the rate is inverted, 50 becoming 0.02; a rate of 0 is returned as it is, which avoids
// the division. For other currencies the rate passes unchanged.
double ServicioDinero::factorDeTasa(double tasa, const QString &idCMoneda) {
    return idCMoneda == u"RD" && tasa != 0 ? 1 / tasa : tasa;
}

} // namespace velmar
