// Program entry: the data module first (connection, configuration, login), then the main window.
#include "TDM.h"
#include "TfmMain.h"

#include <QApplication>

int main(int argc, char *argv[]) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Velmar"));
    QApplication::setApplicationDisplayName(QStringLiteral("Velmar"));

    velmar::TDM tdm;
    if (!tdm.DataModuleCreate(app.arguments().mid(1))) return 1;
    velmar::TfmMain principal;
    if (tdm.SesionCancelada) return 0;
    principal.showMaximized();
    return app.exec();
}
