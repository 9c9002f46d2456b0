#pragma once
// "Explorador de Reportes" of the report-windows menu: the layouts kept in the database, by
// folder; a double click previews one with its data, a folder can be removed.
#include <QDialog>

class QTreeWidget;
class QTreeWidgetItem;
class QPushButton;

namespace velmar {

class TDM;

class TfmExploradorDeReportes : public QDialog {
    Q_OBJECT
public:
    TfmExploradorDeReportes(TDM &tdm, QWidget *duenio = nullptr);

    QTreeWidget *tvReportes;
    QPushButton *btnEliminar;

    void Cargar();
    // Double click: an item opens in the preview; a folder opens or closes.
    void tvReportesDblClick(QTreeWidgetItem *item);
    // Removes the selected folder after the question.
    void btnEliminarClick();

protected:
    void showEvent(QShowEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    TDM &tdm_;
};

} // namespace velmar
