#pragma once
// The main window: an MDI area where every business window opens.
#include <QMainWindow>

class QMdiArea;

namespace velmar {

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(QWidget *parent = nullptr);
    QMdiArea *Area() const { return area_; }

private:
    QMdiArea *area_;
};

} // namespace velmar
