/*
 * Checks currency rows before they are written and tells whether a currency is still in use.
 * camposMoneda declares the three rates as text, so what was typed stays in the row until
 * antesDeGrabarMoneda puts each through leerTasa and stores the number back. A rate that fails
 * throws, and the rest of the preparation is not done.
 */
#include "Monedas.h"

#include "CodigoAutomatico.h"
#include "ConjuntoDatos.h"

#include <cmath>

namespace velmar {

QVariant leerTasa(const QVariant &valor, bool actual) {
    const ErrorDatos invalida(QString::fromUtf8(TasaNoValida));
    double tasa = 0;
    if (valor.isNull() || (valor.typeId() == QMetaType::QString && valor.toString().trimmed().isEmpty())) {
        // A blank buying or selling rate becomes a null value, not zero, so "not given" stays
        // distinct from a rate of 0.
        if (actual) throw invalida;
        return {};
    }
    bool ok = false;
    if (valor.typeId() == QMetaType::QString) {
        const std::optional<double> leida = leerNumero(valor.toString());
        ok = leida.has_value();
        tasa = leida.value_or(0);
    } else {
        tasa = valor.toDouble(&ok);
    }
    // NaN is not below zero, so the isfinite test is what stops it. A rate of 0 passes for buying
    // and selling and fails for the current one.
    if (!ok || !std::isfinite(tasa) || tasa < 0 || (actual && tasa == 0)) throw invalida;
    return tasa;
}

std::vector<Campo> camposMoneda() {
    using T = Campo::Tipo;
    return {{QStringLiteral("IdCompania"), T::Entero, {}, true},
            {QStringLiteral("IdMoneda"), T::Texto, QStringLiteral("Código"), true},
            {QStringLiteral("MonedaNombre"), T::Texto, QStringLiteral("Descripción")},
            {QStringLiteral("TasaActual"), T::Texto, QStringLiteral("Tasa actual")},
            {QStringLiteral("TasaCompra"), T::Texto, QStringLiteral("Tasa compra")},
            {QStringLiteral("TasaVenta"), T::Texto, QStringLiteral("Tasa venta")},
            {QStringLiteral("Fecha"), T::Fecha, QStringLiteral("Fecha")},
            {QStringLiteral("Orden"), T::Entero, QStringLiteral("Orden")},
            {QStringLiteral("Replicar"), T::Booleano},
            {QStringLiteral("Publicar"), T::Booleano}};
}

void antesDeGrabarMoneda(ConjuntoDatos &moneda) {
    for (const char *c : {"TasaActual", "TasaCompra", "TasaVenta"}) {
        const QString campo = QString::fromLatin1(c);
        moneda.setValor(campo, leerTasa(moneda.valor(campo), campo == u"TasaActual"));
    }
    moneda.setValor(QStringLiteral("Replicar"), true);
    moneda.setValor(QStringLiteral("Publicar"), true);
    recortarCodigoNuevo(moneda, QStringLiteral("IdMoneda"));
}

bool monedaConRelaciones(db::Conexion &cx, int idCompania, const QString &idMoneda) {
    // Rows of Monedas are left out so that the currency's own record does not count as a use.
    return cx.valor(QStringLiteral("SELECT COUNT(*) FROM VW_Relaciones WHERE Tabla <> 'Monedas' AND IdCompania = "
                                   ":pCompania AND IdMoneda = :pMoneda"),
                    {{"pCompania", idCompania}, {"pMoneda", idMoneda}})
               .toInt() > 0;
}

} // namespace velmar
