#pragma once
// "Manifiesto": the consignee picker over a cargo manifest's consignee table (MANIFCON).
#include <QDialog>

class QTableWidget;

namespace velmar {

namespace plataforma {
class TablaDbf;
}

class TfmDlgManifiesto : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgManifiesto(QWidget *padre = nullptr);
    // Lists the table's consignees (CONSIG) modally; a double click closes it.
    int Mostrar(const plataforma::TablaDbf &consignatarios);
    // The record current when it closed, whatever way: the one double-clicked or last selected, the
    // first when none was; -1 for a table without records.
    qsizetype Registro() const;

    QTableWidget *dxConsignatarios;
};

} // namespace velmar
