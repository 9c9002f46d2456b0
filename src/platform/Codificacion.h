#pragma once
// Text from files written by Windows or DOS programs as well as by newer ones.
#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>

namespace velmar::plataforma {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), Windows-1252 otherwise.
QString decodificarUtf8OWindows1252(const QByteArray &bytes);

// How a whole text file was written, to write it back the same way. A file without a UTF-16 mark is
// read line by line: Windows-1252 when at least one of its lines is (a UTF-8 file into which an ANSI
// writer put its own lines is one), UTF-8 otherwise; "ConBom", with a UTF-8 mark before it.
enum class Codificacion { Utf8, Utf8ConBom, Windows1252, Windows1252ConBom, Utf16LE, Utf16BE };

// One line (up to and with its '\n') of a file without a UTF-16 mark: UTF-8 where its bytes are valid
// UTF-8, Windows-1252 where they are not (*ansi tells which). Tools of both kinds write into the
// same workstation file, each its own lines.
QString decodificarLinea(QByteArrayView bytes, bool *ansi = nullptr);
// The line's bytes: Windows-1252 when `ansi` and those bytes read back as the same text, UTF-8
// otherwise.
QByteArray codificarLinea(const QString &linea, bool ansi);
// A file's lines: each up to and with its '\n' (the last one may have none).
QList<QByteArrayView> lineasDe(QByteArrayView bytes);

// A whole file's text: UTF-16 by its byte-order mark, else each line as decodificarLinea reads it
// (a UTF-8 mark is never text: it is dropped, and kept on writing back). False when a UTF-16 file is
// broken (odd length, unpaired surrogate) or a file without that mark holds NUL bytes (UTF-16
// without its mark): not text the program can read.
bool decodificarArchivo(const QByteArray &bytes, QString *texto, Codificacion *codificacion);
// The text in that encoding, its byte-order mark first where it had one; Windows-1252 line by line,
// a line it cannot hold (or would read back as UTF-8) in UTF-8. *codificacion becomes what
// decodificarArchivo reads the bytes as.
QByteArray codificarArchivo(const QString &texto, Codificacion *codificacion);
// Whether bytes written without a UTF-8 mark would not read back as they were meant: they begin as
// a UTF-16 mark or as the UTF-8 one.
bool necesitaMarca(QByteArrayView bytes);

} // namespace velmar::plataforma
