/*
 * Lists the company's purchase orders and opens the status dialog on the selected one, either for
 * its history or to change its status. The constructor hands the base list its columns, its row
 * key and a single query; the base then runs and refreshes it. Both menu actions read the order
 * and its branch from the current row, and a change of status is followed by a fresh read.
 */
#include "TfmDlgConOrdenes.h"

#include "Dialogos.h"
#include "EstatusDeOrdenes.h"
#include "TDM.h"
#include "TfmDlgEstatusOrdenes.h"

#include <QAction>
#include <QTableView>
#include <QTimer>
#include <QToolBar>

namespace velmar {

// Each pair is a field of the query and its column title. The names must match what the SELECT
// below returns, including its aliases Tipo and Estatus, and IdSucursal with IdOrden identifies a
// row.
TfmDlgConOrdenes::TfmDlgConOrdenes(TDM &tdm, QWidget *padre)
    : TfmCola(tdm, IdVentana, QStringLiteral("Dialogo de consulta de Ordenes"),
              {{QStringLiteral("IdSucursal"), {}},
               {QStringLiteral("Numero"), QStringLiteral("Numero")},
               {QStringLiteral("IdContacto"), QStringLiteral("Suplidor")},
               {QStringLiteral("ContactoNombre"), QStringLiteral("Nombre")},
               {QStringLiteral("Fecha"), QStringLiteral("Fecha")},
               {QStringLiteral("Tipo"), QStringLiteral("Tipo")},
               {QStringLiteral("Estatus"), QStringLiteral("Estatus")},
               {QStringLiteral("IdOrden"), QStringLiteral("IdOrden")},
               {QStringLiteral("ContactoTelefono1"), {}},
               {QStringLiteral("ContactoTelefono2"), {}},
               {QStringLiteral("Referencia"), {}}},
              {QStringLiteral("IdSucursal"), QStringLiteral("IdOrden")}, padre) {
    setObjectName(QStringLiteral("fmDlgConOrdenes"));
    dxRefrescar = boton(QStringLiteral("Refrescar"), [this] { Filtrar(0); });
    dxBarra->addAction(dxRefrescar);
    // One list only: the purchase orders whose status is in the catalogue.
    definirFiltros(QString(), {{QString(),
                                QStringLiteral("CONSULTA DE ORDENES"),
                                QStringLiteral("SELECT o.IdSucursal, o.Numero, o.IdContacto, o.ContactoNombre, "
                                               "o.Fecha, 'Orden de compra' AS Tipo, s.Descripcion AS Estatus, "
                                               "o.IdOrden, o.ContactoTelefono1, o.ContactoTelefono2, o.Referencia "
                                               "FROM Ordenes o INNER JOIN OrdenesStatus s ON s.IdCompania = "
                                               "o.IdCompania AND s.IdStatus = o.IdStatus WHERE o.IdCompania = :c "
                                               "AND o.IdDocumento = :d"),
                                {{"c", tdm.Sesion.IdCompania}, {"d", EstatusDeOrdenes::IdDocumento}}}});
    // With a single list there is nothing to choose, so the filter selector is hidden.
    dxFiltro->setVisible(false);
    // IdSucursal is hidden but must stay in the query: both menu actions read it from the current
    // row.
    for (const char *c : {"IdSucursal", "Estatus"})
        ocultar(QLatin1String(c));
    dxVerHistorial = boton(QStringLiteral("Ver Historial"), [this] { VerHistorialClick(); });
    dxCambiarEstatus = boton(QStringLiteral("Cambiar Estatus"), [this] { CambiarEstatusClick(); });
    grid->setContextMenuPolicy(Qt::ActionsContextMenu);
    grid->addAction(dxVerHistorial);
    grid->addAction(dxCambiarEstatus);
    // The interval is in milliseconds: 60000 is one minute.
    iniciar(60000, false);
}

void TfmDlgConOrdenes::VerHistorialClick() {
    // A negative row means nothing is selected, for instance in an empty list.
    if (filaActual() < 0) return;
    TfmDlgEstatusOrdenes dlg(tdm_, this);
    dlg.Mostrar(valorActual(QStringLiteral("IdOrden")).toInt(), QStringLiteral("H"),
                valorActual(QStringLiteral("IdSucursal")).toInt());
}

void TfmDlgConOrdenes::CambiarEstatusClick() {
    if (filaActual() < 0) return;
    {
        // The inner block destroys the dialog before the list is read again.
        TfmDlgEstatusOrdenes dlg(tdm_, this);
        dlg.Mostrar(valorActual(QStringLiteral("IdOrden")).toInt(), QStringLiteral("A"),
                    valorActual(QStringLiteral("IdSucursal")).toInt());
    }
    Filtrar(0);
}

} // namespace velmar
