#pragma once
// A refusal found inside a save's transaction (what another workstation took first): the save
// rolls back and shows `mensaje()` as its refusal.
#include <QString>
#include <stdexcept>

namespace velmar {

class RechazoEnLaGrabacion : public std::runtime_error {
public:
    explicit RechazoEnLaGrabacion(const QString &mensaje)
        : std::runtime_error(mensaje.toStdString()), mensaje_(mensaje) {}
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

} // namespace velmar
