#pragma once
// "Explorador de Reportes": the report catalogue (`Reportes`) as a tree of groups and the list of
// the chosen group's sub-folders and reports, filtered by the modules whose report actions the
// role enables. Groups 1 to 5 are the modules' own and cannot be renamed or deleted.
#include <QWidget>

class QComboBox;
class QMenu;
class QTableWidget;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace velmar {

class TDM;

class TfmRepExplorer : public QWidget {
    Q_OBJECT
public:
    explicit TfmRepExplorer(TDM &tdm, QWidget *padre = nullptr);

    QComboBox *cmbFiltro;
    QTreeWidget *tvGrupos;
    QTableWidget *dgReportes;
    QToolButton *sbAgregarSubGrupo, *sbBorrarSubGrupo, *sbNuevoReporte, *sbEditReporte, *sbBorraReporte, *sbAbrir;
    QMenu *pmGrupos;
    QAction *AgregarSubGrupo1, *Renombrar1, *BorrarGrupo1;

    // The group chosen in the tree; 0 when none.
    int grupoActual() const;
    // The id of the row chosen in the list; 0 when none.
    int filaActual() const;

public slots:
    void cmbFiltroChange();
    void AgregarSubGrupo1Click();
    void BorrarGrupo1Click();
    void Renombrar1Click();
    void sbNuevoReporteClick();
    void sbEditReporteClick();
    void sbBorraReporteClick();
    void sbAbrirClick();

protected:
    bool event(QEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    // A "0" at that position of the role string refuses with "Acceso negado.".
    bool permitido(const QString &derechos, int posicion) const;
    QString derechos(bool borrar) const;
    void llenarArbol(int elegir = 0);
    void taReporteAfterScroll();
    void irAGrupo(int id);
    void nombreEditado(QTreeWidgetItem *item);

    TDM &tdm_;
    QString filtro_;
    QStringList excluidos_;
    bool llenando_ = false;
};

} // namespace velmar
