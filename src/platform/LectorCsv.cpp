/*
 * Reads delimited text record by record from a device, and optionally gathers it into a table with
 * named columns. siguiente drops a leading byte-order mark, settles the separator, then takes one
 * byte at a time through mirar and avanzar, which asegurar feeds from the device in blocks. Bytes
 * are split first and decoded afterwards, field by field; this works because separators, quotes
 * and line ends are ASCII and never occur inside a multi-byte UTF-8 character.
 */
#include "LectorCsv.h"

#include "Codificacion.h"

#include <QFile>

namespace velmar::plataforma {

LectorCsv::LectorCsv(QIODevice &origen, char separador, Comillas comillas, qsizetype bloque)
    : origen_(origen), citan_(comillas == Comillas::Citan), bloque_(bloque > 0 ? bloque : 1), sep_(separador) {}

bool LectorCsv::asegurar(qsizetype n) {
    while (buf_.size() - pos_ < n) {
        if (fin_) return false;
        const QByteArray mas = origen_.read(bloque_);
        if (mas.isEmpty()) {
            fin_ = true;
            return false;
        }
        // Bytes already read are dropped and the unread tail moves to the front, so positions in
        // buf_ change here; callers must count from pos_, as detectarSeparador does.
        buf_ = pos_ >= buf_.size() ? mas : buf_.mid(pos_) + mas;
        pos_ = 0;
    }
    return true;
}

void LectorCsv::detectarSeparador() {
    // Counted over the first line (its first megabyte), outside quotes.
    qsizetype comas = 0, puntoYComas = 0;
    bool comillas = false;
    // Looks ahead without moving pos_, so the line is still there for siguiente to read.
    for (qsizetype k = 0; k < (1 << 20) && asegurar(k + 1); ++k) {
        const char c = buf_[pos_ + k];
        if (c == '"' && citan_)
            comillas = !comillas;
        else if (!comillas && (c == '\n' || c == '\r'))
            break;
        else if (!comillas && c == ',')
            ++comas;
        else if (!comillas && c == ';')
            ++puntoYComas;
    }
    // A tie, or a line with neither, gives the comma: "a;b,c;d" has two semicolons against one
    // comma and gives ";".
    sep_ = puntoYComas > comas ? ';' : ',';
}

char LectorCsv::separador() {
    if (sep_ == 0) detectarSeparador();
    return sep_;
}

bool LectorCsv::siguiente(QStringList &campos) {
    if (inicio_) {
        inicio_ = false;
        // A UTF-8 byte-order mark is not part of the first name.
        if (asegurar(3) && buf_.mid(pos_, 3) == QByteArrayLiteral("\xEF\xBB\xBF")) pos_ += 3;
    }
    const char sep = separador();
    campos.clear();
    QByteArray campo;
    // citado: the field had an opening quote, even if it is empty. algo: the record already has a
    // separator. They tell a line holding only "" (one empty field) from an empty line, which is
    // skipped.
    bool citado = false, comillas = false, algo = false;
    lineaRegistro_ = lineaActual_;
    auto cerrarCampo = [&] {
        campos << decodificarUtf8OWindows1252(campo);
        campo.clear();
        citado = false;
    };
    while (true) {
        const int c = mirar();
        if (c < 0) {
            if (comillas)
                throw ErrorCsv(QStringLiteral("Línea %1: faltan las comillas de cierre.").arg(lineaRegistro_),
                               lineaRegistro_);
            if (!algo && campo.isEmpty() && !citado) return false;
            cerrarCampo();
            return true;
        }
        avanzar();
        if (comillas) {
            if (c == '"') {
                if (mirar() == '"') {
                    avanzar();
                    campo += '"';
                } else {
                    comillas = false;
                }
            } else {
                // A CRLF inside quotes counts once, at its LF; both bytes stay in the field.
                if (c == '\n' || (c == '\r' && mirar() != '\n')) ++lineaActual_;
                campo += char(c);
            }
            continue;
        }
        // A quote opens a quoted field only at its start; in ab"c it is kept as a letter.
        if (c == '"' && citan_ && campo.isEmpty() && !citado) {
            comillas = citado = true;
        } else if (c == sep) {
            algo = true;
            cerrarCampo();
        } else if (c == '\r' || c == '\n') {
            if (c == '\r' && mirar() == '\n') avanzar();
            ++lineaActual_;
            if (!algo && campo.isEmpty() && !citado) {
                lineaRegistro_ = lineaActual_; // an empty line
                continue;
            }
            cerrarCampo();
            return true;
        } else {
            campo += char(c);
        }
    }
}

int TablaCsv::columna(const QString &nombre) const {
    for (int i = 0; i < columnas.size(); ++i)
        if (columnas[i].compare(nombre, Qt::CaseInsensitive) == 0) return i;
    return -1;
}

QString TablaCsv::valor(int fila, int columna) const {
    // A columna of -1, as given for an unknown name, ends here as an empty value.
    if (fila < 0 || fila >= filas.size() || columna < 0) return {};
    const QStringList &f = filas[fila];
    return columna < f.size() ? f[columna] : QString();
}

TablaCsv leerTablaCsv(QIODevice &origen, char separador) {
    TablaCsv tabla;
    LectorCsv lector(origen, separador);
    QStringList campos;
    if (!lector.siguiente(campos)) return tabla;
    // Only column names are trimmed; the values keep their blanks.
    for (const QString &nombre : std::as_const(campos))
        tabla.columnas << nombre.trimmed();
    while (lector.siguiente(campos)) {
        tabla.filas << campos;
        tabla.lineas << lector.linea();
    }
    return tabla;
}

TablaCsv leerTablaCsv(const QString &ruta, char separador) {
    QFile archivo(ruta);
    if (!archivo.open(QIODevice::ReadOnly))
        throw ErrorCsv(QStringLiteral("No se pudo abrir el archivo %1.").arg(ruta), 0);
    return leerTablaCsv(archivo, separador);
}

} // namespace velmar::plataforma
