#pragma once
// "Comentario": a text shown, and optionally edited, in a modal dialog.
#include <QDialog>

class QPlainTextEdit;

namespace velmar {

class TfmDlgComentario : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgComentario(QWidget *padre = nullptr);
    // Shows `Texto` modally; the caller reads dxComentairo back for an edited text.
    int Mostrar(const QString &Texto);

    QPlainTextEdit *dxComentairo;
};

} // namespace velmar
