#pragma once
// The inbox: starts a new message in the desktop's mail program.
#include <QUrl>
#include <QWidget>
#include <functional>

namespace velmar {

class TfmInbox : public QWidget {
    Q_OBJECT
public:
    explicit TfmInbox(QWidget *parent = nullptr);
    // Opens an address with the desktop; tests replace it.
    std::function<bool(const QUrl &)> abrirUrl;

public slots:
    void acNuevoClick();
};

} // namespace velmar
