#pragma once
// Sheet 1 of a .xlsx as a reader of the workbook sees it, read back from its XML with unzip.
#include "Herramientas.h"

#include <QMap>
#include <QStringList>
#include <QXmlStreamReader>
#include <algorithm>

namespace velmar::pruebas {

// What a reader of the workbook sees in one cell.
struct CeldaLeida {
    QString tipo; // "s" shared string, "b" boolean, "" number
    QString valor;
    QString formato; // number format code
};

// Reads sheet 1 of a .xlsx: cells by reference ("C2"), strings resolved, formats by code.
class LibroLeido {
public:
    explicit LibroLeido(const QString &ruta) {
        const auto parte = [&](const char *nombre) {
            return salidaDe(QStringLiteral("unzip"), {QStringLiteral("-p"), ruta, QLatin1String(nombre)});
        };
        QStringList cadenas;
        for (QXmlStreamReader x(parte("xl/sharedStrings.xml")); !x.atEnd();)
            if (x.readNext() == QXmlStreamReader::StartElement && x.name() == QLatin1String("t"))
                cadenas << x.readElementText();

        // Built-in codes the writer may use instead of declaring them.
        QMap<int, QString> codigos{{0, QStringLiteral("General")}, {4, QStringLiteral("#,##0.00")}};
        QList<int> estilos;
        bool enXf = false;
        for (QXmlStreamReader x(parte("xl/styles.xml")); !x.atEnd();) {
            const auto t = x.readNext();
            if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("numFmt"))
                codigos[x.attributes().value(QLatin1String("numFmtId")).toInt()] =
                    x.attributes().value(QLatin1String("formatCode")).toString();
            else if (t == QXmlStreamReader::StartElement && x.name() == QLatin1String("cellXfs"))
                enXf = true;
            else if (t == QXmlStreamReader::EndElement && x.name() == QLatin1String("cellXfs"))
                enXf = false;
            else if (t == QXmlStreamReader::StartElement && enXf && x.name() == QLatin1String("xf"))
                estilos << x.attributes().value(QLatin1String("numFmtId")).toInt();
        }

        QString referencia;
        CeldaLeida actual;
        for (QXmlStreamReader x(parte("xl/worksheets/sheet1.xml")); !x.atEnd();) {
            if (x.readNext() != QXmlStreamReader::StartElement) continue;
            if (x.name() == QLatin1String("c")) {
                referencia = x.attributes().value(QLatin1String("r")).toString();
                actual = {x.attributes().value(QLatin1String("t")).toString(),
                          {},
                          codigos.value(estilos.value(x.attributes().value(QLatin1String("s")).toInt()))};
            } else if (x.name() == QLatin1String("v")) {
                actual.valor = x.readElementText();
                if (actual.tipo == QLatin1String("s")) actual.valor = cadenas.value(actual.valor.toInt());
                celdas[referencia] = actual;
            }
        }
    }
    // The values of row `n`, in column order ("B" before "AA").
    QStringList fila(int n) const {
        std::vector<std::pair<QString, QString>> enFila;
        for (auto i = celdas.cbegin(); i != celdas.cend(); ++i) {
            const QString &r = i.key();
            qsizetype letras = 0;
            while (letras < r.size() && r[letras].isLetter())
                ++letras;
            if (r.mid(letras).toInt() == n) enFila.emplace_back(r.left(letras), i.value().valor);
        }
        std::sort(enFila.begin(), enFila.end(), [](const auto &a, const auto &b) {
            return std::pair(a.first.size(), a.first) < std::pair(b.first.size(), b.first);
        });
        QStringList r;
        for (const auto &c : enFila)
            r << c.second;
        return r;
    }
    QMap<QString, CeldaLeida> celdas;
};

} // namespace velmar::pruebas
