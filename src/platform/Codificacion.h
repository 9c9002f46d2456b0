#pragma once
// Text from files written by Windows or DOS programs as well as by newer ones.
#include <QByteArray>
#include <QString>

namespace velmar::plataforma {

// UTF-8 when the bytes are valid UTF-8 (a leading byte-order mark dropped), Windows-1252 otherwise.
QString decodificarUtf8OWindows1252(const QByteArray &bytes);

} // namespace velmar::plataforma
