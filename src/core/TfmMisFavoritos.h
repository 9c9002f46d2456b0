#pragma once
// The user's favourites as a tree of groups; a click opens the window or the link.
#include <QUrl>
#include <QWidget>
#include <functional>

class QTreeWidget;
class QTreeWidgetItem;

namespace velmar {

class TDM;

class TfmMisFavoritos : public QWidget {
    Q_OBJECT
public:
    explicit TfmMisFavoritos(TDM &tdm, QWidget *parent = nullptr);

    QTreeWidget *tvMF;
    // The dispatcher and the desktop's "open"; tests replace them.
    std::function<void(int)> abrirVentana;
    std::function<bool(const QUrl &)> abrirUrl;

public slots:
    void acRefreshClick();
    void acEjecutarClick();
    void acEliminarClick();
    void acLinksClick();

protected:
    void showEvent(QShowEvent *evento) override;

private:
    TDM &tdm_;
};

} // namespace velmar
