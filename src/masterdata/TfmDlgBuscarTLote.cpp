/*
 * Lists the company's sales batches by number, reference or date. Buscar turns Modo into a column
 * and filtrar builds one kind of condition for each; a typed date prefix goes through
 * diasConPrefijo, so that the date column is compared with real dates instead of text.
 */
#include "TfmDlgBuscarTLote.h"

#include "BusquedaProductos.h"
#include "TDM.h"

namespace velmar {

// Pads the prefix with zeros and with nines, then limits month and day to the calendar. "20241"
// becomes 20241000 and 20241999, giving 1 October to 31 December 2024; an empty prefix covers
// years 1 to 9999.
std::optional<std::pair<QDate, QDate>> diasConPrefijo(const QString &prefijo) {
    if (prefijo.size() > 8) return std::nullopt;
    for (QChar c : prefijo)
        if (!c.isDigit()) return std::nullopt;
    // The least and the greatest YYYYMMDD text with that prefix, brought into real dates.
    const QString bajo = prefijo + QStringLiteral("00000000").mid(prefijo.size());
    const QString alto = prefijo + QStringLiteral("99999999").mid(prefijo.size());
    const int a0 = std::max(bajo.left(4).toInt(), 1), a1 = alto.left(4).toInt();
    const int m0 = std::max(bajo.mid(4, 2).toInt(), 1), m1 = std::min(alto.mid(4, 2).toInt(), 12);
    // Rejects "202413" (month 13) and "202400" (month 0). It must come before the day limits,
    // which need a valid month to ask for its length.
    if (a1 < 1 || m0 > 12 || m1 < 1 || (a0 == a1 && m0 > m1)) return std::nullopt;
    const int d0 = std::max(bajo.mid(6, 2).toInt(), 1);
    // "202402" ends at day 99, cut here to 29; "20240230" starts at day 30 and is rejected below.
    const int d1 = std::min(alto.mid(6, 2).toInt(), QDate(a1, m1, 1).daysInMonth());
    if (d0 > QDate(a0, m0, 1).daysInMonth() || d1 < 1) return std::nullopt;
    const QDate desde(a0, m0, d0), hasta(a1, m1, d1);
    if (desde > hasta) return std::nullopt;
    return std::make_pair(desde, hasta);
}

TfmDlgBuscarTLote::TfmDlgBuscarTLote(TDM &tdm, QWidget *padre)
    : DialogoBusqueda(tdm, QStringLiteral("Buscando Lote"),
                      {{QStringLiteral("TLote"), QStringLiteral("Lote")},
                       {QStringLiteral("Referencia"), QStringLiteral("Referencia")},
                       {QStringLiteral("Fecha"), QStringLiteral("Fecha  (YYYYMMDD)"), QStringLiteral("yyyymmdd")}},
                      padre) {
    setColumnasLocalizables({QStringLiteral("TLote"), QStringLiteral("Referencia"), QStringLiteral("Fecha")});
}

int TfmDlgBuscarTLote::Buscar(int Modo, const QString &Texto, bool BuscarYa) {
    TLote.clear();
    Referencia.clear();
    // Any Modo other than 1 or 2 searches by number.
    const QString columna = Modo == 1   ? QStringLiteral("Referencia")
                            : Modo == 2 ? QStringLiteral("Fecha")
                                        : QStringLiteral("TLote");
    return mostrar(columna, Texto, BuscarYa);
}

void TfmDlgBuscarTLote::filtrar(const QString &columna, const QString &texto) {
    const auto &d = tdm_.Velmar().dialecto();
    db::Parametros p{{"pCompania", tdm_.Sesion.IdCompania}};
    QString sql = QStringLiteral("SELECT TLote, Referencia, Fecha FROM TLotes WHERE IdCompania = :pCompania");
    if (!texto.isEmpty()) {
        if (columna == QLatin1String("Fecha")) {
            // The date's YYYYMMDD text begins with the box: a range of days.
            const auto dias = diasConPrefijo(texto);
            if (!dias) {
                // A text that fits no date must give an empty list; leaving the condition out
                // would show every batch.
                sql += QStringLiteral(" AND 1 = 0");
            } else {
                sql += QStringLiteral(" AND Fecha >= :pDesde AND Fecha <= :pHasta");
                p.emplace_back("pDesde", dias->first);
                p.emplace_back("pHasta", dias->second);
            }
        } else if (columna == QLatin1String("Referencia")) {
            sql += QStringLiteral(" AND ") +
                   condicionPrefijo(d, QStringLiteral("TLotes"), columna, texto, QStringLiteral("pTexto"), p);
        } else {
            // The number is compared as text, so "12" finds 12, 120 and 1234. Blanks around the
            // typed text are dropped because the cast number has none to match.
            sql += QStringLiteral(" AND ") +
                   d.comienzaCon(QStringLiteral("CAST(TLote AS VARCHAR(20))"), QStringLiteral(":pTexto"));
            p.emplace_back("pTexto", db::patronPrefijo(texto.trimmed()));
        }
    }
    lista->consultar(sql, p, QStringLiteral("TLote DESC"));
}

void TfmDlgBuscarTLote::tomarResultado(int fila) {
    TLote = lista->valor(fila, QStringLiteral("TLote")).toString();
    Referencia = lista->valor(fila, QStringLiteral("Referencia")).toString();
}

} // namespace velmar
