#pragma once
// The task list: tasks in process and in the history, grouped by author and priority.
#include <QTimer>
#include <QWidget>

class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmar {

class TDM;

class TfmListaDeTareas : public QWidget {
    Q_OBJECT
public:
    explicit TfmListaDeTareas(TDM &tdm, QWidget *parent = nullptr);

    QTabWidget *pcTareas;
    QTreeWidget *grProceso, *grHistorico;
    // The grouping panels above the grids ("Panel" shows or hides the one of the page in front).
    QWidget *pnAgrupacionProceso, *pnAgrupacionHistorico;
    QTimer tRefrescar;

    // The id of the task of the grid's current row; 0 on a group row or none.
    static int IdActual(const QTreeWidget *grid);

public slots:
    void qrEnProcesoAbrir();
    void qrHistoricoAbrir();
    void tRefrescarTimer();
    void acEnviarAHistoricoClick();
    void acPanelClick();

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void llenar(QTreeWidget *grid, bool historico);
    // Ctrl+Del (or Del) in a grid: deletes its current task after the question.
    void borrar(QTreeWidget *grid);
    void editar(bool nueva, int idTarea);
    void realizadaCambiada(QTreeWidgetItem *fila, int columna);

    TDM &tdm_;
    bool llenando_ = false;
};

} // namespace velmar
