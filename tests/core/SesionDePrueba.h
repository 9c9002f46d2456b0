#pragma once
// A data module connected to a complete database with a second company (2, "Comercial Dos") and
// branch (3, "Santiago"), and the login dialog answered from a script.
#include "ConDataModule.h"
#include "MensajesDePrueba.h"

#include <deque>
#include <functional>
#include <optional>
#include <utility>

namespace velmar {
class TfmDlgLogin;
}

namespace velmar::pruebas {

class PruebaDeSesion : public ConDataModule {
protected:
    void SetUp() override;

    // A company with its currency "RD" at rate 1.
    void crearCompania(int compania, const QString &nombre);
    void crearSucursal(int compania, int sucursal, const QString &nombre, const QString &moneda = QStringLiteral("RD"));
    // A user of role 1 whose own company and branch are those given (and linked to them).
    void crearUsuario(const QString &usuario, const QString &contrasena, int compania, int sucursal,
                      bool vinculado = true);
    void vincular(const QString &usuario, int compania, int sucursal);
    // Removes the newest recorded version, so the schema upgrade asks its first question after
    // every login dialog (answered No: nothing runs).
    void dejarPasoPendiente();
    // Logs in as "Admin" (every right) through the login dialog; true when the session opened.
    bool entrarComoAdmin();

    // One answer to the login dialog: user and password typed, then "Iniciar"; none presses "Cancelar".
    using Respuesta = std::optional<std::pair<QString, QString>>;
    std::deque<Respuesta> respuestas;
    // Replaces the scripted answers (the real dialog: d.exec()).
    std::function<int(TfmDlgLogin &)> alLogin;
    // Other modal dialogs.
    std::function<int(QDialog &)> alDialogo;
    int dialogosDeLogin = 0;

    QTemporaryDir trabajo;
    MensajesDePrueba mensajes;
};

} // namespace velmar::pruebas
