/*
 * Offers one action, "Nuevo" or the Insert key, that opens a blank mail message through the
 * replaceable abrirUrl function.
 */
#include "TfmInbox.h"

#include "Colocacion.h"

#include <QAction>
#include <QDesktopServices>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmar {

TfmInbox::TfmInbox(QWidget *parent) : QWidget(parent) {
    setObjectName(QStringLiteral("fmInbox"));
    setWindowTitle(QStringLiteral("Inbox"));
    // Closing the window deletes it, so it must be created with new and not on the stack.
    setAttribute(Qt::WA_DeleteOnClose);
    new Colocacion(*this);
    abrirUrl = [](const QUrl &url) { return QDesktopServices::openUrl(url); };
    auto *raiz = new QVBoxLayout(this);
    auto *barra = new QToolBar(this);
    QAction *nuevo = barra->addAction(QStringLiteral("Nuevo"));
    nuevo->setObjectName(QStringLiteral("acNuevo"));
    nuevo->setShortcut(Qt::Key_Insert);
    connect(nuevo, &QAction::triggered, this, &TfmInbox::acNuevoClick);
    raiz->addWidget(barra);
    raiz->addStretch();
}

// The address names no recipient. Calling an empty std::function throws, so abrirUrl must hold a
// target.
void TfmInbox::acNuevoClick() { abrirUrl(QUrl(QStringLiteral("mailto:"))); }

} // namespace velmar
