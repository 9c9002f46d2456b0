// Catalogue report files come from the company's report folder: reading any text must end, in
// bounded memory, with a report or a reason; a report read writes back to a text that reads the
// same, and preparing its statements binds every placeholder the prepared text holds. The text is
// also an editor's value: each type converts it or gives a reason, and a date read is a real day
// that reads back the same from its own "DD/MM/YYYY".
#include "ApoyoFuzz.h"
#include "ArchivoReporte.h"

using velmar::fuzz::exigir;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size) {
    const QByteArray texto = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    QString razon;
    const QString tecleado = QString::fromUtf8(texto);
    for (auto tipo : {velmar::TipoValor::Texto, velmar::TipoValor::Entero, velmar::TipoValor::Decimal,
                      velmar::TipoValor::Fecha, velmar::TipoValor::Logico}) {
        QString porQue;
        const auto v = velmar::convertirValor(tipo, tecleado, &porQue);
        exigir(v.has_value() || !porQue.isEmpty());
        if (!v || tipo != velmar::TipoValor::Fecha) continue;
        const QDateTime fecha = v->toDateTime();
        exigir(fecha.isValid() && fecha.time() == QTime(0, 0));
        const auto otra = velmar::convertirValor(tipo, fecha.date().toString(QStringLiteral("dd/MM/yyyy")));
        exigir(otra && otra->toDateTime() == fecha);
    }
    const auto r = velmar::leerReporte(texto, &razon);
    if (!r) {
        exigir(!razon.isEmpty());
        // The text as a statement: the scan of its names must end and find names only.
        for (const QString &n : velmar::parametrosDe(QString::fromUtf8(texto)))
            exigir(!n.isEmpty());
        return 0;
    }
    const auto otra = velmar::leerReporte(velmar::escribirReporte(*r));
    exigir(otra && *otra == *r);
    QHash<QString, QVariantList> valores;
    for (const auto &p : r->parametros)
        valores.insert(p.nombre, p.multiple ? QVariantList{1, 2, 3} : QVariantList{1});
    for (const auto &d : r->datos) {
        const auto c = velmar::prepararConsulta(d.consulta, *r, valores);
        QStringList ligados;
        for (const auto &p : c.parametros)
            ligados << p.nombre;
        for (const QString &n : velmar::parametrosDe(c.sql))
            exigir(ligados.contains(n, Qt::CaseInsensitive));
    }
    return 0;
}
