/*
 * Loads a dBase file into memory as rows of trimmed text. leer first checks the sizes in the raw
 * header against the file, then lets shapelib open it, collects the fields, picks a decoder from
 * the code page and stores the records not marked as deleted. Each row holds one text per field,
 * in the order of campos_, and texto and fecha rely on that when they use the index from campo.
 */
#include "TablaDbf.h"

#include "Codificacion.h"

#include <QFile>
#include <QLocale>
#include <QStringDecoder>
#include <climits>
#include <memory>
#include <shapefil.h>

namespace velmar::plataforma {

namespace {

// shapelib reports through a plain function: its last message is kept for the error shown.
thread_local QString ultimoError;
void anotarError(const char *mensaje) { ultimoError = QString::fromLocal8Bit(mensaje).trimmed(); }

// Lets the unique_ptr in leer close the table on every way out, exceptions included.
struct CerrarDbf {
    void operator()(DBFInfo *h) const { DBFClose(h); }
};

// Reads an unsigned number stored low byte first, starting from its last byte: 41 01 gives 0x01,
// then 0x0141. The uchar cast keeps bytes from 0x80 up from turning negative. The caller makes
// sure the range lies inside b.
quint32 entero(const QByteArray &b, int desde, int bytes) {
    quint32 v = 0;
    for (int i = bytes - 1; i >= 0; --i)
        v = v << 8 | uchar(b[desde + i]);
    return v;
}

// The code page a language driver id or a .cpg file names; empty when unknown.
QByteArray codigoDePagina(const char *declarado) {
    const QByteArray cp = QByteArray(declarado ? declarado : "").trimmed().toUpper();
    if (cp.startsWith("LDID/")) {
        // The number after LDID/ is decimal and the cases are hexadecimal: LDID/87 is 0x57,
        // windows-1252.
        switch (cp.mid(5).toInt()) {
        case 0x01:
            return "IBM437";
        case 0x02:
            return "IBM850";
        case 0x03:
        case 0x57:
            return "windows-1252";
        case 0x64:
            return "IBM852";
        case 0x65:
            return "IBM866";
        case 0xC8:
            return "windows-1250";
        case 0xC9:
            return "windows-1251";
        default:
            return {};
        }
    }
    if (cp == "UTF-8" || cp == "UTF8" || cp == "65001") return "UTF-8";
    if (cp == "437" || cp == "850" || cp == "852" || cp == "866") return "IBM" + cp;
    if (cp.size() == 4 && cp.startsWith("125")) return "windows-" + cp;
    return {};
}

// With an empty name, or one Qt has no converter for, the decoder stays invalid and each value
// goes to decodificarUtf8OWindows1252. Stateless keeps a character cut off at the end of one field
// from leaking into the next.
class Decodificador {
public:
    explicit Decodificador(const QByteArray &nombre) {
        if (!nombre.isEmpty()) decodificador_ = QStringDecoder(nombre.constData(), QStringConverter::Flag::Stateless);
    }
    QString operator()(const QByteArray &bytes) {
        return decodificador_.isValid() ? decodificador_.decode(bytes) : decodificarUtf8OWindows1252(bytes);
    }

private:
    QStringDecoder decodificador_;
};

// Null characters count as padding too, which trimmed() would leave in place. Text that is all
// padding becomes empty.
QString sinRelleno(QString t) {
    qsizetype i = 0, f = t.size();
    while (i < f && (t[i].isSpace() || t[i].isNull()))
        ++i;
    while (f > i && (t[f - 1].isSpace() || t[f - 1].isNull()))
        --f;
    return t.mid(i, f - i);
}

} // namespace

TablaDbf TablaDbf::leer(const QString &ruta) {
    const auto danado = [&ruta](const QString &por) {
        return ErrorDbf(QStringLiteral("El archivo %1 no es una tabla dBase completa: %2.").arg(ruta, por));
    };
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorDbf(QStringLiteral("No se pudo abrir el archivo %1: %2").arg(ruta, archivo.errorString()));
    // What shapelib takes on trust is checked against the file first.
    const qint64 tamano = archivo.size();
    const QByteArray cabecera = archivo.read(32);
    archivo.close();
    if (cabecera.size() < 32) throw danado(QStringLiteral("falta la cabecera"));
    const quint32 registros = entero(cabecera, 4, 4);
    const quint32 largoCabecera = entero(cabecera, 8, 2);
    const quint32 largoRegistro = entero(cabecera, 10, 2);
    if (largoCabecera < 33 || largoRegistro < 1) throw danado(QStringLiteral("la cabecera no es válida"));
    // The sum is done in 64 bits so that it cannot wrap. A header of 97 bytes with 10 records of
    // 50 needs 597 bytes; a longer file passes. The INT_MAX limit keeps the casts to int below
    // exact.
    if (registros > quint32(INT_MAX) || qint64(largoCabecera) + qint64(registros) * largoRegistro > tamano)
        throw danado(QStringLiteral("faltan registros"));

    SAHooks ganchos;
    SASetupDefaultHooks(&ganchos);
    ganchos.Error = anotarError;
    // Cleared so that a message left from an earlier file is not shown for this one.
    ultimoError.clear();
    std::unique_ptr<DBFInfo, CerrarDbf> h(DBFOpenLL(QFile::encodeName(ruta).constData(), "rb", &ganchos));
    if (!h) throw danado(ultimoError.isEmpty() ? QStringLiteral("la cabecera no es válida") : ultimoError);
    if (h->nRecords != int(registros) || h->nRecordLength != int(largoRegistro) || h->nFields < 0)
        throw danado(QStringLiteral("la cabecera no es válida"));

    TablaDbf tabla;
    for (int i = 0; i < h->nFields; ++i) {
        char nombre[XBASE_FLDNAME_LEN_READ + 1] = {};
        CampoDbf c;
        DBFGetFieldInfo(h.get(), i, nombre, &c.ancho, &c.decimales);
        const int desde = h->panFieldOffset[i], ancho = h->panFieldSize[i];
        // Byte 0 of a record is the deletion mark, so fields start at 1. In a record of 50 bytes,
        // a field of 10 at offset 45 is refused, as copying it would read past the record.
        if (desde < 1 || ancho < 0 || desde + ancho > h->nRecordLength)
            throw danado(QStringLiteral("el campo %1 no cabe en el registro").arg(i + 1));
        c.nombre = QString::fromLatin1(nombre).trimmed();
        c.tipo = DBFGetNativeFieldType(h.get(), i);
        c.ancho = ancho;
        tabla.campos_ << c;
    }
    Decodificador decodificar(codigoDePagina(DBFGetCodePage(h.get())));
    for (int r = 0; r < int(registros); ++r) {
        const char *crudo = DBFReadTuple(h.get(), r);
        if (!crudo) throw danado(QStringLiteral("no se pudo leer el registro %1").arg(r + 1));
        // Skipped records leave no gap, so a row index can be lower than the record's position in
        // the file.
        if (crudo[0] == '*') continue;
        QStringList fila;
        for (int i = 0; i < h->nFields; ++i)
            fila << sinRelleno(decodificar(QByteArray(crudo + h->panFieldOffset[i], h->panFieldSize[i])));
        tabla.filas_ << fila;
    }
    return tabla;
}

// With duplicate names the first field wins.
int TablaDbf::campo(const QString &nombre) const {
    for (int i = 0; i < campos_.size(); ++i)
        if (campos_[i].nombre.compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TablaDbf::texto(qsizetype registro, const QString &nombre) const {
    const int i = campo(nombre);
    if (i < 0 || registro < 0 || registro >= filas_.size()) return {};
    return filas_[registro][i];
}

QDate TablaDbf::fecha(qsizetype registro, const QString &nombre) const {
    const QString t = texto(registro, nombre);
    if (t.isEmpty()) return {};
    // Text that is not empty proves the field exists, so campo cannot return -1 here.
    if (campos_[campo(nombre)].tipo == 'D') return QDate::fromString(t, QStringLiteral("yyyyMMdd"));
    return QLocale().toDate(t, QLocale::ShortFormat);
}

} // namespace velmar::plataforma
