#include "Dialogos.h"

#include "TfmDlgProcesando.h"

namespace velmar {

void pintarFondo(QWidget &ventana, int valor) {
    QPalette p = ventana.palette();
    p.setColor(QPalette::Window, colorWindows(valor));
    ventana.setPalette(p);
    ventana.setAutoFillBackground(true);
}

QHBoxLayout *botonesOkCancel(QWidget *padre, QPushButton *&ok, QPushButton *&cancelar) {
    ok = new QPushButton(QStringLiteral("OK"), padre);
    ok->setObjectName(QStringLiteral("bbOK"));
    cancelar = new QPushButton(QStringLiteral("Cancel"), padre);
    cancelar->setObjectName(QStringLiteral("bbCancel"));
    auto *fila = new QHBoxLayout;
    fila->addStretch();
    fila->addWidget(ok);
    fila->addWidget(cancelar);
    return fila;
}

} // namespace velmar
