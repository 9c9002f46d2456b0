#pragma once
// A serial port written as a file (the cash drawer): "com1" is /dev/ttyS0, "com2" /dev/ttyS1 ...
// unless the workstation names another device in the environment (VELMAR_COM1=/dev/ttyUSB0).
#include <QByteArray>
#include <QString>
#include <stdexcept>
#include <vector>

namespace velmar::plataforma {

// The port cannot be opened or written.
class ErrorEntradaSalida : public std::runtime_error {
public:
    explicit ErrorEntradaSalida(const QString &mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

// The device path of a port name.
QString rutaPuerto(const QString &puerto);

// Opens the port, writes each sequence and flushes it before the next, then closes the port.
// Nothing is read back. Throws ErrorEntradaSalida.
void escribirPuerto(const QString &puerto, const std::vector<QByteArray> &secuencias);

} // namespace velmar::plataforma
