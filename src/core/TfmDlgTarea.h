#pragma once
// Edits one task of the task list.
#include "ListaDeTareas.h"

#include <QDialog>

class QComboBox;
class QDateEdit;
class QPlainTextEdit;
class QPushButton;

namespace velmar {

class TDM;

class TfmDlgTarea : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgTarea(TDM &tdm, QWidget *parent = nullptr);

    // Opens the task for editing, or a new one, and shows the dialog modally.
    void Mostrar(bool Nueva, int IdTarea);

    QPlainTextEdit *edTarea;
    QDateEdit *edFechaComprometida;
    QComboBox *cbAsignadaA, *cbPrioridad;
    QPushButton *btGrabar, *btCancelar;

public slots:
    void btGrabarClick();

private:
    TDM &tdm_;
    Tarea tarea_;
    Tarea leida_; // as read before the edit
};

} // namespace velmar
