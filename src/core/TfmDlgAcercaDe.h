#pragma once
// The about box: who ships the program and how to reach them.
#include <QDialog>

namespace velmar {

class TfmDlgAcercaDe : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgAcercaDe(QWidget *parent = nullptr);
};

} // namespace velmar
