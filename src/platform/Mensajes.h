#pragma once
// The one seam through which the program shows message boxes and runs modal dialogs, so that
// tests can read every text and answer it.
#include <QMessageBox>
#include <QString>

class QDialog;

namespace velmar {

enum class TipoMensaje { Informacion, Advertencia, Confirmacion, Error };

class Mensajes {
public:
    class Manejador {
    public:
        virtual ~Manejador() = default;
        virtual QMessageBox::StandardButton mostrar(TipoMensaje tipo, const QString &texto,
                                                    QMessageBox::StandardButtons botones) = 0;
        virtual int ejecutar(QDialog &dialogo) = 0;
        // A message or dialog was asked for while a transaction was open (a programming error);
        // called before it goes to mostrar or ejecutar. A handler that does not look at it itself
        // passes it to the watcher.
        virtual void pedidoEnTransaccion(const QString &texto);
    };
    // nullptr restores the real boxes. Returns the one set before.
    static Manejador *fijarManejador(Manejador *m);
    // Told of every message or dialog asked for with a transaction open that no handler looks at
    // itself, whatever handler is set: the tests fail the running test there.
    // Returns the one set before.
    using Vigilante = void (*)(const QString &texto);
    static Vigilante fijarVigilante(Vigilante vigilante);
    // Asked before anything is shown: whether a database transaction is open on this thread. While
    // one is, the box would keep its locks, and every other workstation behind them, waiting for a
    // person. Then nothing is shown: the error is logged, a notice waits until the event loop runs
    // again (the transaction is over by then), a question gets its No (Cancel, Abort) and a dialog
    // is rejected. With a handler the message still goes to it, after pedidoEnTransaccion.
    static void fijarGuardia(bool (*transaccionAbierta)());
    // Before a wait on the network (a mail send): a transaction still open is the same error,
    // reported as for a message; the send itself goes on.
    static void antesDeEsperarLaRed(const QString &que);

    // The answer a question nobody is shown gets: the one that stops the action (No, Cancel,
    // Abort), or a notice's only button.
    static QMessageBox::StandardButton respuestaSinMostrar(QMessageBox::StandardButtons botones);

    // Notice: information with OK.
    static void informacion(const QString &texto);
    // Fatal notice: information with one Abort button.
    static void informacionAbortar(const QString &texto);
    // Refusal that stops an action: warning with one Abort button.
    static void advertencia(const QString &texto);
    static void error(const QString &texto);
    // Question with Yes and No; true for Yes.
    static bool confirmar(const QString &texto);
    static QMessageBox::StandardButton preguntar(TipoMensaje tipo, const QString &texto,
                                                 QMessageBox::StandardButtons botones);
    // Runs a modal dialog; returns its result code.
    static int ejecutar(QDialog &dialogo);
};

} // namespace velmar
