#pragma once
// Text from files written by Windows or DOS programs as well as by newer ones.
#include <QByteArray>
#include <QString>

namespace velmar::plataforma {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), Windows-1252 otherwise.
QString decodificarUtf8OWindows1252(const QByteArray &bytes);

// How a whole text file was written, to write it back the same way.
// Windows-1252 after a UTF-8 mark: a UTF-8 file into which an ANSI writer put its own bytes.
enum class Codificacion { Utf8, Utf8ConBom, Windows1252, Windows1252ConBom, Utf16LE, Utf16BE };

// A whole file's text: UTF-16 by its byte-order mark, UTF-8 (with or without one) when valid,
// Windows-1252 otherwise (a UTF-8 mark is never text: it is dropped, and kept on writing back). False when a UTF-16
// file is broken (odd length, unpaired surrogate) or a file without that mark holds NUL bytes (UTF-16 without its
// mark): not text the program can read.
bool decodificarArchivo(const QByteArray &bytes, QString *texto, Codificacion *codificacion);
// The text in that encoding, its byte-order mark first where it had one. A text Windows-1252
// cannot hold is written as UTF-8 with its mark, which decodificarArchivo reads back.
QByteArray codificarArchivo(const QString &texto, Codificacion *codificacion);

} // namespace velmar::plataforma
