#pragma once
// Adds a window or a link to the user's favourites.
#include <QDialog>

class QLabel;
class QLineEdit;
class QPushButton;

namespace velmar {

class TDM;

class TfmDlgMisFavoritos : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgMisFavoritos(TDM &tdm, QWidget *parent = nullptr);

    // Fills the entry and shows the dialog modally; the id "0" shows and stores nothing.
    void Mostrar(const QString &Grupo, const QString &IdVentana, const QString &Descripcion);
    // The "Mis Favoritos" button of a window: creates the dialog, shows it and frees it.
    static void Marcar(TDM &tdm, QWidget *ventana, const QString &Grupo, int IdVentana, const QString &Descripcion);

    QLineEdit *edIdVentana, *edDescripcion;
    QLabel *lbDescripcion;
    QPushButton *btGrabar, *btCancelar;

public slots:
    void btGrabarClick();

private:
    TDM &tdm_;
    QString grupo_;
};

} // namespace velmar
