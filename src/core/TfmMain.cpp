#include "TfmMain.h"

#include <QMdiArea>

namespace velmar {

TfmMain::TfmMain(QWidget *parent) : QMainWindow(parent), area_(new QMdiArea(this)) {
    setWindowTitle(QStringLiteral("Velmar"));
    setCentralWidget(area_);
}

} // namespace velmar
