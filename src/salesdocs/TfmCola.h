#pragma once
// A queue of documents waiting for someone: each entry of the filter menu swaps the list's query,
// a timer brings the list back to the first filter, and "Nuevo registro ..." blinks every second
// while the first filter's list has rows. The list is read a page at a time as the grid scrolls.
#include "ListaPaginada.h"

#include <QWidget>
#include <functional>

class QAction;
class QComboBox;
class QLabel;
class QMenu;
class QTableView;
class QTimer;
class QToolBar;

namespace velmar {

class ArbolDeGrupos;
class TDM;

class TfmCola : public QWidget {
    Q_OBJECT
public:
    struct Filtro {
        QString boton;    // the menu entry
        QString etiqueta; // the label while its list is shown
        // A SELECT of the list's columns, in their order, ending in its WHERE.
        QString select;
        db::Parametros parametros;
    };

    // `clave`: columns of the list that order it and, the last one, identify a row.
    TfmCola(TDM &tdm, int idVentana, const QString &titulo, std::vector<ColumnaLista> columnas, QStringList clave,
            QWidget *padre = nullptr);

    QToolBar *dxBarra;
    QAction *dxFiltro, *dxPanel, *dxMisFavoritos;
    QMenu *mnFiltro;
    QLabel *lblFiltro, *lblNuevo;
    QWidget *pnGrupo;
    QComboBox *cmbGrupo;
    QTableView *grid;
    // The list grouped by the column chosen in the group panel; the grid shows while none is.
    ArbolDeGrupos *arbol;
    ListaPaginada *lista;
    QTimer *Timer, *Notificacion;

    // The first page of `filtro` in `lista`, in the order of `clave`.
    static void abrir(ListaPaginada &lista, const Filtro &filtro, const QStringList &clave);

    // A filter button: its label, its query, the list read again from the top.
    void Filtrar(int filtro);
    int filtroActual() const { return filtro_; }
    // The selected row; -1 when the list is empty or a group's heading is selected.
    int filaActual() const;
    QVariant valorActual(const QString &columna) const;
    // What the timers run.
    void TimerTimer() { Filtrar(0); }
    void NotificacionTimer();
    void PanelClick();

protected:
    void definirFiltros(const QString &tituloMenu, std::vector<Filtro> filtros);
    QAction *boton(const QString &texto, const std::function<void()> &accion);
    // The first filter's list, the refresh every `intervalo` ms and, `conAviso`, the blinking notice.
    void iniciar(int intervalo, bool conAviso);
    // Puts a column out of sight; the group panel may still order by it.
    void ocultar(const QString &columna);
    // An UPDATE of the selected document and, when it changed a row, `enLaMisma` in its transaction;
    // when it changed nothing the user is told so. False then.
    bool actualizar(const QString &sql, const db::Parametros &parametros, const std::function<void()> &enLaMisma = {});

    // The queues of the `Ordenes` family: their columns, and a filter of one document and status in
    // branches that ask for approval (the session branch's alone when `soloSucursal`).
    static std::vector<ColumnaLista> columnasDeOrdenes();
    Filtro filtroDeOrdenes(const QString &boton, const QString &etiqueta, int idDocumento, const QString &status,
                           bool soloSucursal) const;
    // Status, user and server time on the selected order where its status meets `condicion`.
    bool marcarOrden(const QString &status, const QString &condicion);

    TDM &tdm_;

private:
    void consultar();
    // Draws the list's groups by that column, or the plain grid for none.
    void agrupar(const QString &columna);

    int idVentana_;
    QStringList clave_;
    std::vector<Filtro> filtros_;
    int filtro_ = -1;
};

} // namespace velmar
