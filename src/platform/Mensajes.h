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
    };
    // nullptr restores the real boxes.
    static void fijarManejador(Manejador *m);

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
