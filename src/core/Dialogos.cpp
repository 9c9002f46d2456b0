/*
 * Supplies independent helpers for windows: a background colour, a row of two buttons, an event
 * filter that turns Enter into Tab, a file picker and an error prompt.
 */
#include "Dialogos.h"

#include "Mensajes.h"
#include "TfmDlgProcesando.h"

#include <QCoreApplication>
#include <QFileDialog>
#include <QKeyEvent>

namespace velmar {

void pintarFondo(QWidget &ventana, int valor) {
    QPalette p = ventana.palette();
    p.setColor(QPalette::Window, colorWindows(valor));
    ventana.setPalette(p);
    // A child widget paints its Window colour only with this on; a top-level window fills its
    // background anyway.
    ventana.setAutoFillBackground(true);
}

QHBoxLayout *botonesOkCancel(QWidget *padre, QPushButton *&ok, QPushButton *&cancelar) {
    ok = new QPushButton(QStringLiteral("OK"), padre);
    ok->setObjectName(QStringLiteral("bbOK"));
    cancelar = new QPushButton(QStringLiteral("Cancel"), padre);
    cancelar->setObjectName(QStringLiteral("bbCancel"));
    // The row has no parent, so the caller must put it in a layout, which then owns it.
    auto *fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(ok);
    fila->addWidget(cancelar);
    return fila;
}

namespace {

// The window is the filter's parent, so the filter is deleted with it.
class EnterComoTab : public QObject {
public:
    explicit EnterComoTab(QWidget &ventana) : QObject(&ventana), ventana_(ventana) {}
    bool eventFilter(QObject *objeto, QEvent *evento) override {
        if (evento->type() != QEvent::KeyPress) return QObject::eventFilter(objeto, evento);
        const auto *tecla = static_cast<QKeyEvent *>(evento);
        const bool enter = tecla->key() == Qt::Key_Return || tecla->key() == Qt::Key_Enter;
        // The keypad's Enter carries KeypadModifier, so that bit is masked out; Shift+Enter still
        // returns false and reaches the control.
        if (!enter || (tecla->modifiers() & ~Qt::KeypadModifier) != Qt::NoModifier) return false;
        // The window moves the focus on as for Tab, whichever control had it.
        QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
        QCoreApplication::sendEvent(&ventana_, &tab);
        // Consumed, so a memo inserts no line break and a dialog's default button is not pressed.
        return true;
    }

private:
    QWidget &ventana_;
};

} // namespace

void enterPasaAlSiguiente(QWidget &ventana) {
    auto *filtro = new EnterComoTab(ventana);
    // findChildren also descends into child dialogs; the window() test leaves their controls out.
    // For the same reason ventana must be a top-level window, or no control matches.
    for (QWidget *w : ventana.findChildren<QWidget *>())
        if (w->focusPolicy() != Qt::NoFocus && w->window() == &ventana) w->installEventFilter(filtro);
}

QString archivoParaAbrir(QWidget *padre, const QString &filtro) {
    QFileDialog dialogo(padre, QStringLiteral("Abrir"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setNameFilter(filtro);
    dialogo.setOptions(QFileDialog::DontUseNativeDialog);
    if (Mensajes::ejecutar(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return {};
    return dialogo.selectedFiles().first();
}

void falloDeImportacion(const QString &error) {
    if (Mensajes::preguntar(TipoMensaje::Advertencia,
                            QStringLiteral("Ha ocurrido un error en la importación. Ver error?"),
                            QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes)
        Mensajes::error(error);
}

} // namespace velmar
