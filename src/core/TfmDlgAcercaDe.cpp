/*
 * Builds the about box wholly in its constructor: the program's name with the application's
 * version, two links and a button that closes it, all owned by the dialog through Qt's parenting.
 */
#include "TfmDlgAcercaDe.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgAcercaDe::TfmDlgAcercaDe(QWidget *parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Acerca de ..."));
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(new QLabel(QStringLiteral("Velmar ") + QCoreApplication::applicationVersion(), this));
    // The contact lines open the mail program or the browser through the desktop.
    for (const char *enlace : {"<a href=\"mailto:soporte@velmar.do\">soporte@velmar.do</a>",
                               "<a href=\"https://velmar.do\">velmar.do</a>"}) {
        auto *l = new QLabel(QString::fromUtf8(enlace), this);
        // A QLabel only emits linkActivated by default; without this a click on the link would
        // open nothing.
        l->setOpenExternalLinks(true);
        raiz->addWidget(l);
    }
    auto *cerrar = new QPushButton(QStringLiteral("Cerrar"), this);
    connect(cerrar, &QPushButton::clicked, this, &QDialog::accept);
    raiz->addWidget(cerrar);
}

} // namespace velmar
