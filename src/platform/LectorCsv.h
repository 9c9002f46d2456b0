#pragma once
// Comma-separated text as spreadsheets write it (RFC 4180): quoted fields with "" for a quote,
// separators and line breaks inside quotes, CRLF, LF or CR line ends. The separator is "," or
// ";" (whichever the first line uses more outside quotes) unless the caller names one. Each
// field is UTF-8 when its bytes are valid UTF-8 and Windows-1252 otherwise, so files saved by
// either kind of program read the same. Read as a stream: a file of any size is never held
// whole in memory. A plain delimited file (the tax authority's registry) is read with
// `Comillas::SonLetras`: no field is quoted and a quotation mark is a letter like any other.
#include <QList>
#include <QStringList>
#include <stdexcept>

class QIODevice;

namespace velmar::plataforma {

class ErrorCsv : public std::runtime_error {
public:
    ErrorCsv(QString mensaje, int linea)
        : std::runtime_error(mensaje.toStdString()), mensaje_(std::move(mensaje)), linea_(linea) {}
    const QString &mensaje() const { return mensaje_; }
    int linea() const { return linea_; }

private:
    QString mensaje_;
    int linea_;
};

enum class Comillas { Citan, SonLetras };

class LectorCsv {
public:
    // `separador` 0: detected from the first line. `bloque`: bytes read at a time.
    explicit LectorCsv(QIODevice &origen, char separador = 0, Comillas comillas = Comillas::Citan,
                       qsizetype bloque = 1 << 16);

    // The next record; false at the end. Empty lines are skipped. Throws ErrorCsv when the
    // data ends inside quotes (never with `Comillas::SonLetras`).
    bool siguiente(QStringList &campos);
    // The line of the file where the last record began, counting from 1.
    int linea() const { return lineaRegistro_; }
    char separador();

private:
    // Keeps at least n unread bytes in the buffer; false when the data ends first.
    bool asegurar(qsizetype n);
    int mirar() { return asegurar(1) ? uchar(buf_[pos_]) : -1; }
    void avanzar() { ++pos_; }
    void detectarSeparador();

    QIODevice &origen_;
    bool citan_;
    qsizetype bloque_;
    QByteArray buf_;
    qsizetype pos_ = 0;
    bool fin_ = false;
    bool inicio_ = true;
    char sep_;
    int lineaActual_ = 1;
    int lineaRegistro_ = 0;
};

// A file with a first line of column names.
struct TablaCsv {
    QStringList columnas;
    QList<QStringList> filas;
    QList<int> lineas; // the file line of each row

    // Index of a column by name, without regard to case; -1 when missing.
    int columna(const QString &nombre) const;
    // The value, "" when the row is shorter or the column missing.
    QString valor(int fila, int columna) const;
    QString valor(int fila, const QString &columna) const { return valor(fila, this->columna(columna)); }
};

TablaCsv leerTablaCsv(QIODevice &origen, char separador = 0);
// Throws ErrorCsv ("No se pudo abrir el archivo ...") when the file cannot be read.
TablaCsv leerTablaCsv(const QString &ruta, char separador = 0);

} // namespace velmar::plataforma
