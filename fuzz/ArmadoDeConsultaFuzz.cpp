// The report criteria a user types (number range, salesperson, customer) go through the clause
// builder: the SQL it returns depends only on which boxes hold text, never on what they hold, and
// every typed text travels as a bound value; a lote box alone selects, and a typed factor is a
// decimal or nothing. Input: the seven texts, one per line.
#include "ArmadoDeConsulta.h"

#include <cstddef>
#include <cstdint>

using namespace velmar;

namespace {
FiltroPorClausulas filtro(const QStringList &t) {
    auto texto = [&t](int i) { return i < t.size() ? t[i] : QString(); };
    FiltroPorClausulas f;
    f.texto = QStringLiteral("SELECT * FROM (SELECT H.* FROM Transacciones H WHERE {filtro:H}) Q");
    f.IdCompania = 1;
    f.IdSucursal = 1;
    f.documentos = {4, 27};
    f.numeroDesde = texto(0);
    f.numeroHasta = texto(1);
    f.desde = QDate(2007, 3, 1);
    f.hasta = QDate(2007, 3, 20);
    using C = CriterioReporte::Comparacion;
    f.criterios = {
        {QStringLiteral("V.VendedorNombre"), QStringLiteral("pVendedor"), texto(2), QStringLiteral(", Vendedor "),
         C::Prefijo},
        {QStringLiteral("Q.IdCliente"), QStringLiteral("pCliente"), texto(3), QStringLiteral(", Cliente "), C::Igual}};
    f.unico = CriterioReporte{QStringLiteral("Q.TLote"), QStringLiteral("pLote"), texto(4),
                              QStringLiteral("Filtro: Lote "), C::Entero};
    f.siempre = {{QStringLiteral("P.IdMonedaDeCompra"), QStringLiteral("pMonedaCompra"), texto(5),
                  QStringLiteral(", Moneda "), C::Igual}};
    f.ordenUnico = QStringLiteral("ORDER BY Q.IdProducto");
    f.ordenNumeros = QStringLiteral("ORDER BY Q.Numero");
    f.ordenFechas = QStringLiteral("ORDER BY Q.Fecha");
    return f;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QStringList tecleado = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size)).split(u'\n');
    QStringList inocuo;
    for (int i = 0; i < 6; ++i)
        inocuo << (i < tecleado.size() && !tecleado[i].trimmed().isEmpty() ? QStringLiteral("1") : QString());
    for (db::Motor m : {db::Motor::SQLite, db::Motor::PostgreSQL}) {
        const ConsultaReporte a = armarPorClausulas(filtro(tecleado), m);
        const ConsultaReporte b = armarPorClausulas(filtro(inocuo), m);
        if (a.sql != b.sql || a.valores.size() != b.valores.size()) __builtin_trap();
        // A number range that is not a whole number selects nothing instead of reaching the server.
        for (const auto &v : a.valores)
            if ((((v.nombre == QLatin1String("pDesde") || v.nombre == QLatin1String("pHasta")) && a.porNumeros) ||
                 v.nombre == QLatin1String("pLote")) &&
                v.valor.typeId() != QMetaType::LongLong)
                __builtin_trap();
    }
    (void)numeroTecleado(tecleado.value(0));
    // A factor reaches the statement only as digits and one point.
    if (const auto factor = decimalTecleado(tecleado.value(6)))
        for (QChar c : *factor)
            if (!(c.isDigit() && c.unicode() < 128) && c != u'.') __builtin_trap();
    return 0;
}
