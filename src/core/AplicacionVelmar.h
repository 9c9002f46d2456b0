#pragma once
// The application object. A database or I/O error that escapes an event handler is shown to the
// user here, the one place for it, instead of ending the program (Qt cannot unwind through its
// event loop).
#include <QApplication>
#include <functional>

namespace velmar {

class AplicacionVelmar : public QApplication {
    Q_OBJECT
public:
    AplicacionVelmar(int &argc, char **argv);
    bool notify(QObject *receptor, QEvent *evento) override;
};

// Runs `paso` and shows its database or I/O error as the application object shows one that escapes
// an event handler. For a step run inside Qt's own handling of an event (a window's activation in
// the area, a click on a list): an exception unwinding Qt's frames there leaves their work half done
// and their memory unfreed.
void pasoInformado(const std::function<void()> &paso);

// The program's guard on the message seam: nothing is shown while a transaction is open on the
// thread (see Mensajes::fijarGuardia). The application object installs it; so does any other
// program that runs the program's saves.
void guardarMensajesEnTransaccion();

// Installs Qt's own Spanish catalogue (standard buttons and dialogs); false when its file is
// missing, the message boxes then name their buttons themselves.
bool cargarTraduccionQt();

} // namespace velmar
