#pragma once
// Pieces every settings dialog shares: the window colour and the OK / "Cancel" row.
#include <QHBoxLayout>
#include <QPushButton>

namespace velmar {

// Paints the widget's background with a Windows colour value.
void pintarFondo(QWidget &ventana, int colorWindows);
// The right-aligned OK and "Cancel" buttons ("bbOK", "bbCancel"), not yet connected.
QHBoxLayout *botonesOkCancel(QWidget *padre, QPushButton *&ok, QPushButton *&cancelar);
// From now on Enter without a modifier, in any control of the window that exists now (memos too),
// moves to the next control as Tab does; with a modifier a memo still takes its line break.
void enterPasaAlSiguiente(QWidget &ventana);
// The file the user picks to open, from the box "Abrir" with the name filter given; empty when
// cancelled.
QString archivoParaAbrir(QWidget *padre, const QString &filtro);
// An import that could not read its file: "Ha ocurrido un error en la importación. Ver error?",
// and on Yes the error itself.
void falloDeImportacion(const QString &error);

} // namespace velmar
