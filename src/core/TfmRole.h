#pragma once
// "Rol": the role editor; each rights string is a check list of the windows it governs.
#include "TfmDatos.h"

#include <QHash>

class QLineEdit;

namespace velmar {

class TDbRxCheckListBox;

class TfmRole : public TfmDatos {
    Q_OBJECT
public:
    explicit TfmRole(TDM &tdm, QWidget *padre = nullptr);

    bool dxGrabarClick() override;

    QLineEdit *dxRolNombre;
    // The check list of each rights string, by column name.
    QHash<QString, TDbRxCheckListBox *> listas;

private:
    void qrDatosNewRecord();
    void qrDatosBeforePost();
    void qrDatosBeforeDelete();
};

} // namespace velmar
