#pragma once
// The caption beside a look-up ("Clase:", "Zona:" ...): a click opens the catalogue that feeds
// the look-up through the main window's action for it, so the role decides; a denied action
// answers "Acceso negado.".
#include <QLabel>

namespace velmar {

// Opens the window of that id as its main-window action does; false when denied or no main window.
bool abrirVentanaVecina(int idVentana);

class EtiquetaVecina : public QLabel {
    Q_OBJECT
public:
    EtiquetaVecina(const QString &texto, int idVentana, QWidget *padre = nullptr);
    int idVentana() const { return idVentana_; }

protected:
    void mouseReleaseEvent(QMouseEvent *evento) override;

private:
    int idVentana_;
};

} // namespace velmar
