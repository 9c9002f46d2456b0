/*
 * Turns the rows of a tax listing into fixed-width ISO-8859-1 records and joins them under a
 * header record. camposFiscales sets the order, width and form of the fields for each code, and
 * the writing, the checking and the record lengths all draw on it. Values pass through anexar,
 * which checks the form and writes, and then through faltante, which applies what is required;
 * motivoFiscal runs the same pair for validation, so both routes give the same verdict.
 * EscritorFiscal takes rows one at a time and puts the header on at the end, when the count and
 * the total are known.
 */
#include "RegistrosFiscales.h"

#include "DineroTexto.h"

#include <QSaveFile>
#include <algorithm>
#include <charconv>

namespace velmar {

namespace {

using F = FormaCampo;

// Row 0 stands for the header, so detail rows have to be numbered from 1.
QString lugar(int fila, const QString &columna) {
    return fila == 0 ? QStringLiteral("El encabezado, columna %1").arg(columna)
                     : QStringLiteral("La fila %1, columna %2").arg(fila).arg(columna);
}

RegistroFiscal rechazo(int fila, const QString &columna, const QString &motivo) {
    RegistroFiscal r;
    r.fila = fila;
    r.columna = columna;
    // Reasons start with a comma and end with a full stop, so they attach directly to the place:
    // "La fila 3, columna Monto, está vacío."
    r.error = lugar(fila, columna) + motivo;
    return r;
}

bool soloDigitos(const QString &t, bool conSigno) {
    if (t.isEmpty()) return false;
    // isDigit also accepts digits of other scripts, which the upper bound shuts out. With conSigno
    // a minus may stand first if something follows it: "-5" passes and "-" does not.
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() || t[i].unicode() > u'9') {
            if (!(conSigno && i == 0 && t[i] == u'-' && t.size() > 1)) return false;
        }
    return true;
}

// Printable ISO-8859-1, which leaves out both ranges of control characters: "ñ" passes, while a
// tab, a line break or "€" does not. A line break inside a field would split the record.
bool admitido(char16_t c) { return c >= 0x20 && c <= 0xFF && !(c >= 0x7F && c < 0xA0); }

const QString noCabe = QStringLiteral(", no cabe en %1 caracteres.");
QString noTiene(int ancho) {
    return ancho == 1 ? QStringLiteral(", no tiene 1 carácter.")
                      : QStringLiteral(", no tiene %1 caracteres.").arg(ancho);
}

// Appends a field in its form to `destino` (ISO-8859-1), or returns the reason it cannot be
// written, leaving `destino` as it was. Appending into one buffer keeps a long listing free of a
// text per field.
QString anexar(QByteArray &destino, const QVariant &v, int ancho, FormaCampo forma, bool quitarGuiones = false) {
    switch (forma) {
    case F::Monto: {
        char t[24];
        // The amount is written with two decimals and filled with zeros on the left: one of 7
        // characters in a field of 12 gets five zeros before it.
        const int n = escribirDinero(t, Dinero::desdeVariant(v), 2);
        if (n > ancho) return noCabe.arg(ancho);
        destino.append(ancho - n, '0').append(t, n);
        return {};
    }
    case F::Fecha: {
        // 0 (no date) is written as zeros; any other date has exactly its 8 digits, so a short one
        // is never padded into another day.
        char t[24];
        // The digits lie between t and fin with no terminating null, so what follows must go by
        // the length.
        char *fin = t;
        switch (v.typeId()) {
        case QMetaType::Int:
        case QMetaType::LongLong:
        case QMetaType::UInt:
        case QMetaType::ULongLong:
            // An unsigned value too large for a signed 64-bit number turns negative in this
            // conversion and is refused here as well.
            if (v.toLongLong() < 0) return QStringLiteral(", no es un número.");
            fin = std::to_chars(t, t + sizeof t, v.toLongLong()).ptr;
            break;
        default: {
            // Null counts as no date and becomes "0", but an empty text does not: it holds no
            // digits and is refused.
            const QString s = v.isNull() ? QStringLiteral("0") : v.toString().trimmed();
            if (!soloDigitos(s, false)) return QStringLiteral(", no es un número.");
            // Checked before copying, since the loop below writes into t without looking at its
            // size.
            if (s.size() > ancho || s.size() > qsizetype(sizeof t)) return noCabe.arg(ancho);
            for (QChar c : s)
                *fin++ = char(c.unicode());
        }
        }
        const int n = int(fin - t);
        if (n > ancho) return noCabe.arg(ancho);
        // "0" and "00000000" both count as no date and come out as eight zeros. For the rest,
        // 20070301 fits as it is and the seven digits of 2007031 are refused.
        const bool cero = std::all_of(t, fin, [](char c) { return c == '0'; });
        if (!cero && n != ancho) return noTiene(ancho);
        if (cero)
            destino.append(ancho, '0');
        else
            destino.append(t, n);
        return {};
    }
    case F::Relleno:
    case F::TalCual:
    case F::VacioOExacto: {
        QString t = v.isNull() ? QString() : v.toString();
        // The dashes go before the length is measured, so 13 characters with two dashes among them
        // fit a field of 11.
        if (quitarGuiones) t.remove(u'-');
        if (t.size() > ancho) return noCabe.arg(ancho);
        // A code or an NCF one character short would shift every later field of the record.
        if (t.size() < ancho && (forma == F::TalCual || (forma == F::VacioOExacto && !t.isEmpty())))
            return noTiene(ancho);
        // The last check before `destino` is touched. Past this point each character fits in one
        // byte, which the narrowing copy below relies on.
        for (QChar c : t)
            if (!admitido(c.unicode())) return QStringLiteral(", tiene un carácter que el archivo no admite.");
        // The old length is kept as an offset because resize may move the buffer; a pointer taken
        // before it could be left dangling.
        const qsizetype inicio = destino.size();
        destino.resize(inicio + t.size());
        char *p = destino.data() + inicio;
        for (QChar c : t)
            *p++ = char(c.unicode());
        // Text is filled on the right: 9 characters in a field of 11 get two blanks, and an empty
        // VacioOExacto field becomes blanks across its whole width. TalCual already has its exact
        // width.
        if (forma != F::TalCual) destino.append(ancho - t.size(), ' ');
        return {};
    }
    }
    return {};
}

bool esRncDeContacto(const CampoFiscal &c) { return qstrcmp(c.columna, "Rnc_Cedula_Contacto") == 0; }

// What "Validar" requires of a field that must hold something.
QString faltante(const CampoFiscal &c, const QVariant &v) {
    // anexar lets some empty values through, such as a null amount, a date of 0 or a blank text.
    // They are refused here when the field is required.
    if (!c.requerido) return {};
    // An amount of zero counts as present; null alone is missing.
    if (c.forma == F::Monto) return v.isNull() ? QStringLiteral(", está vacío.") : QString();
    const QString t = v.isNull() ? QString() : v.toString().trimmed();
    if (c.forma == F::Relleno) return t.isEmpty() ? QStringLiteral(", está vacío.") : QString();
    // Codes and dates are measured again after trimming. A required date of 0 has one character
    // instead of 8, and a two-character code made of a blank and a digit shrinks to one, so both
    // are refused.
    return t.size() == c.ancho ? QString() : noTiene(c.ancho);
}

// The detail record of one row, its values in the order of the listing's fields, appended to
// `destino`; on a refusal `destino` keeps only what it had. The refusal names the field by its
// caption in the grid.
RegistroFiscal anexarDetalle(QByteArray &destino, int codigo, const QVariant *valores, int numeroFila) {
    // Marks where this record starts, so that a refusal at a later field can take back the fields
    // already appended and leave the earlier records whole.
    const qsizetype inicio = destino.size();
    const QList<CampoFiscal> &campos = camposFiscales(codigo);
    for (qsizetype i = 0; i < campos.size(); ++i) {
        const CampoFiscal &c = campos[i];
        // The form is judged before the requirement, in the same order as in motivoFiscal.
        // `valores` must hold at least as many values as the listing has fields.
        QString motivo = anexar(destino, valores[i], c.ancho, c.forma, esRncDeContacto(c));
        if (motivo.isEmpty()) motivo = faltante(c, valores[i]);
        if (!motivo.isEmpty()) {
            destino.truncate(inicio);
            RegistroFiscal r = rechazo(numeroFila, tituloFiscal(c.columna), motivo);
            // The message shows the caption, while the result's columna goes back to the table's
            // name so that code can find the field.
            r.columna = QString::fromLatin1(c.columna);
            return r;
        }
    }
    RegistroFiscal r;
    r.fila = numeroFila;
    return r;
}

// Puts a row keyed by name into the order of the listing's fields, as anexarDetalle expects. A
// column the row lacks becomes a null value.
QList<QVariant> valoresDe(int codigo, const QVariantHash &fila) {
    QList<QVariant> v;
    for (const CampoFiscal &c : camposFiscales(codigo))
        v << fila.value(QString::fromLatin1(c.columna));
    return v;
}

} // namespace

// Writes into a scratch buffer that is thrown away; just the reason matters. An empty result means
// the value can go into the file.
QString motivoFiscal(const CampoFiscal &campo, const QVariant &valor) {
    QByteArray prueba;
    const QString motivo = anexar(prueba, valor, campo.ancho, campo.forma, esRncDeContacto(campo));
    return motivo.isEmpty() ? faltante(campo, valor) : motivo;
}

// The captions hold accented letters in UTF-8, hence fromUtf8 here. A column without a caption is
// shown by its own name.
QString tituloFiscal(const char *columna) {
    static const std::pair<const char *, const char *> titulos[] = {
        {"Razon_Social", "Razón Social"},
        {"Rnc_Cedula_Contacto", "RNC-Cédula"},
        {"Tipo_Identificacion_Contacto", "Tipo de Identificación"},
        {"Tipo_Bienes_Servicios_Comprados", "Tipo de Bienes y Servicios Comprados"},
        {"Tipo_Anulacion", "Tipo de Anulación"},
        {"Numero_Comprobante_Fiscal", "No.Comprobante Fiscal"},
        {"Numero_Comprobante_Modificado", "No.Comprobante Modificado"},
        {"Fecha_Comprobante", "Fecha del Comprobante"},
        {"Fecha_Pago", "Fecha de Pago"},
        {"Itbis_Facturado", "ITBIS Facturado"},
        {"Itbis_Retenido", "ITBIS Retenido"},
        {"Monto_Facturado", "Monto"},
        {"Fecha_Factura", "Fecha de Factura"},
        {"Fecha_Retencion_ISR", "Fecha de Retención ISR"},
        {"ISR_Retenido", "ISR Retenido"}};
    for (const auto &[c, t] : titulos)
        if (qstrcmp(c, columna) == 0) return QString::fromUtf8(t);
    return QString::fromLatin1(columna);
}

// The order here is the order in the record, and the widths add up to its length: 104 characters
// for 606, 82 for 607, 29 for 608 and 72 for 609. The lists are static, so the returned reference
// stays valid. An unknown code gives an empty list, which encabezadoFiscal takes as the sign to
// refuse.
const QList<CampoFiscal> &camposFiscales(int codigo) {
    static const QList<CampoFiscal> c606{{"Rnc_Cedula_Contacto", 11, F::Relleno, true},
                                         {"Tipo_Identificacion_Contacto", 1, F::TalCual, true},
                                         {"Tipo_Bienes_Servicios_Comprados", 2, F::TalCual, true},
                                         {"Numero_Comprobante_Fiscal", 19, F::TalCual, true},
                                         {"Numero_Comprobante_Modificado", 19, F::VacioOExacto, false},
                                         {"Fecha_Comprobante", 8, F::Fecha, true},
                                         {"Fecha_Pago", 8, F::Fecha, false},
                                         {"Itbis_Facturado", 12, F::Monto, false},
                                         {"Itbis_Retenido", 12, F::Monto, false},
                                         {"Monto_Facturado", 12, F::Monto, true}};
    static const QList<CampoFiscal> c607{{"Rnc_Cedula_Contacto", 11, F::Relleno, true},
                                         {"Tipo_Identificacion_Contacto", 1, F::TalCual, true},
                                         {"Numero_Comprobante_Fiscal", 19, F::TalCual, true},
                                         {"Numero_Comprobante_Modificado", 19, F::VacioOExacto, false},
                                         {"Fecha_Comprobante", 8, F::Fecha, true},
                                         {"Itbis_Facturado", 12, F::Monto, false},
                                         {"Monto_Facturado", 12, F::Monto, true}};
    static const QList<CampoFiscal> c608{{"Numero_Comprobante_Fiscal", 19, F::TalCual, true},
                                         {"Fecha_Comprobante", 8, F::Fecha, true},
                                         {"Tipo_Anulacion", 2, F::TalCual, true}};
    static const QList<CampoFiscal> c609{
        {"Razon_Social", 30, F::Relleno, true}, {"Tipo_Bienes_Servicios_Comprados", 2, F::TalCual, true},
        {"Fecha_Factura", 8, F::Fecha, true},   {"Fecha_Retencion_ISR", 8, F::Fecha, false},
        {"ISR_Retenido", 12, F::Monto, false},  {"Monto_Facturado", 12, F::Monto, true}};
    static const QList<CampoFiscal> ninguno;
    switch (codigo) {
    case 606:
        return c606;
    case 607:
        return c607;
    case 608:
        return c608;
    case 609:
        return c609;
    default:
        return ninguno;
    }
}

// The length leaves out the line end, and an unknown code gives 0.
int largoDetalleFiscal(int codigo) {
    int n = 0;
    for (const CampoFiscal &c : camposFiscales(codigo))
        n += c.ancho;
    return n;
}

bool listadoMensual(int codigo) { return codigo == 606 || codigo == 609; }

int largoEncabezadoFiscal(int codigo) {
    // Code, RNC, period, record count and total, in that order. This gives 48 for 606 and 609, 46
    // for 607, and 30 for 608, which carries no total. encabezadoFiscal writes the same widths, so
    // the two must change together.
    return 3 + 11 + (listadoMensual(codigo) ? 6 : 4) + 12 + (codigo == 608 ? 0 : 16);
}

RegistroFiscal encabezadoFiscal(const CabeceraFiscal &c) {
    RegistroFiscal r;
    if (camposFiscales(c.codigo).isEmpty())
        return rechazo(0, QStringLiteral("Codigo_Informacion"), QStringLiteral(", no es un listado."));
    const int anchoPeriodo = listadoMensual(c.codigo) ? 6 : 4;
    // The period is copied into the header without padding, so its length has to be exact: six
    // digits for a monthly listing and four for a yearly one.
    if (c.periodo.size() != anchoPeriodo || !soloDigitos(c.periodo, false))
        return rechazo(0, QStringLiteral("Periodo"), QStringLiteral(", no tiene %1 dígitos.").arg(anchoPeriodo));
    QByteArray t = QByteArray::number(c.codigo);
    QString motivo = anexar(t, c.rnc, 11, F::Relleno, true);
    if (!motivo.isEmpty()) return rechazo(0, QStringLiteral("Rnc_Cedula_Empresa"), motivo);
    t += c.periodo.toLatin1();
    const QByteArray cantidad = QByteArray::number(c.registros);
    // The count is filled with zeros to 12 places, so 25 becomes "000000000025". The check comes
    // first because the padding length below must not be negative.
    if (c.registros < 0 || cantidad.size() > 12)
        return rechazo(0, QStringLiteral("Cantidad_Registros"), noCabe.arg(12));
    t.append(12 - cantidad.size(), '0').append(cantidad);
    if (c.codigo != 608) {
        motivo = anexar(t, QVariant::fromValue(c.total), 16, F::Monto);
        if (!motivo.isEmpty()) return rechazo(0, QStringLiteral("Total_Monto_Facturado"), motivo);
    }
    // Latin-1 maps bytes to characters one to one, so terminar gets the same bytes back when it
    // converts this text again.
    r.texto = QString::fromLatin1(t);
    return r;
}

RegistroFiscal detalleFiscal(int codigo, const QVariantHash &fila, int numeroFila) {
    QByteArray t;
    // The list from valoresDe is a temporary that lives until this statement ends, so the pointer
    // is good during the call and must not be kept. The record's text comes without a line end.
    RegistroFiscal r = anexarDetalle(t, codigo, valoresDe(codigo, fila).constData(), numeroFila);
    if (r.ok()) r.texto = QString::fromLatin1(t);
    return r;
}

// The code fixes the fields agregar reads. The header given to terminar must carry the same code,
// as the two are not compared.
EscritorFiscal::EscritorFiscal(int codigo) : codigo_(codigo) {}

void EscritorFiscal::agregar(const QVariant *valores) {
    // Counted before use, because row number 0 means the header. Rows after the first error are
    // still counted but no longer written, so the error kept is that of the first failing row.
    ++filas_;
    if (!error_.isEmpty()) return;
    const RegistroFiscal r = anexarDetalle(cuerpo_, codigo_, valores, filas_);
    if (r.ok())
        cuerpo_.append("\r\n", 2);
    else
        error_ = r.error;
}

// A fault in the header is reported before one in the rows, and in both cases no bytes are
// returned. The record count and total come from the caller and are not checked against the rows
// added. With no rows the result is the header line alone.
ArchivoFiscal EscritorFiscal::terminar(const CabeceraFiscal &c) {
    ArchivoFiscal a;
    const RegistroFiscal e = encabezadoFiscal(c);
    if (!e.ok())
        a.error = e.error;
    else if (!error_.isEmpty())
        a.error = error_;
    else
        a.bytes = e.texto.toLatin1() + "\r\n" + cuerpo_; // every character was checked to fit
    // The body is emptied but a stored error and the row count stay, so a writer serves for one
    // file.
    cuerpo_.clear();
    return a;
}

// The route for rows already in memory. The header is used as given, so its count and total have
// to be worked out beforehand.
ArchivoFiscal armarArchivoFiscal(const CabeceraFiscal &c, const QList<QVariantHash> &filas) {
    EscritorFiscal e(c.codigo);
    for (const QVariantHash &f : filas)
        e.agregar(valoresDe(c.codigo, f).constData());
    return e.terminar(c);
}

// Any code other than 606, 607 and 608 takes the last prefix; the code is not validated here. The
// RNC goes into the name as it comes, dashes included.
QString nombreArchivoFiscal(int codigo, const QString &rnc, const QString &periodo) {
    const char *prefijo = codigo == 606   ? "ComprasYGastos_"
                          : codigo == 607 ? "Ventas_"
                          : codigo == 608 ? "Anulados_"
                                          : "PagosAlExterior_";
    return QString::fromLatin1(prefijo) + rnc + u'_' + periodo + QStringLiteral(".txt");
}

bool guardarArchivoFiscal(const QString &ruta, const QByteArray &bytes, QString *error) {
    QSaveFile f(ruta);
    // QSaveFile writes to a temporary file and replaces `ruta` on commit, so a failure on the way
    // leaves an earlier file there as it was. A short write counts as a failure, and the commit
    // has to come last.
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        // The reason is read before the cancel, while it still describes the step that failed.
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace velmar
