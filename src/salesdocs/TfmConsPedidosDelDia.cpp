#include "TfmConsPedidosDelDia.h"

#include "ArbolDeGrupos.h"
#include "CajaFecha.h"
#include "ConjuntoDatos.h"
#include "Formato.h"
#include "LineasDeDocumento.h"
#include "TDM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QTableWidget>
#include <QToolButton>

namespace velmar {

TfmConsPedidosDelDia::TfmConsPedidosDelDia(TDM &tdm, QWidget *padre) : TfmDatosG(tdm, padre) {
    setObjectName(QStringLiteral("fmConsPedidosDelDia"));
    setWindowTitle(QStringLiteral("Pedidos del día"));
    lblTitulo->setText(QStringLiteral("Pedidos del día"));
    // The session company's branches only.
    cmbSucursal->clear();
    cmbSucursal->addItem(QStringLiteral("Todas ..."), 0);
    tdm.Velmar().recorrer(QStringLiteral("SELECT IdSucursal, SucursalNombre FROM Sucursales WHERE IdCompania = :c "
                                         "ORDER BY SucursalNombre"),
                          {{"c", tdm.Sesion.IdCompania}},
                          [this](const QSqlQuery &q) { cmbSucursal->addItem(q.value(1).toString(), q.value(0)); });
    todasLasSucursales();
    // The workstation's day, as the desk counts its own orders.
    dxDesde = new CajaFecha(QDate::currentDate(), this);
    dxHasta = new CajaFecha(QDate::currentDate(), this);
    dxDesde->setFecha(QDate::currentDate());
    dxHasta->setFecha(QDate::currentDate());
    auto *fechas = new QHBoxLayout;
    fechas->addWidget(new QLabel(QStringLiteral("Desde:"), this));
    fechas->addWidget(dxDesde);
    fechas->addWidget(new QLabel(QStringLiteral("Hasta:"), this));
    fechas->addWidget(dxHasta);
    fechas->addStretch();
    grid = new QTableWidget(0, 8, this);
    grid->setHorizontalHeaderLabels({QStringLiteral("Numero"), QStringLiteral("Cliente"), QStringLiteral("Total"),
                                     QStringLiteral("FechaFactura"), QStringLiteral("FechaVerificado"),
                                     QStringLiteral("FechaDespachado"), QStringLiteral("Moneda"),
                                     QStringLiteral("Documento")});
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setColumnHidden(6, true);
    grid->setColumnHidden(7, true);
    connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int fila) { gridDblClick(fila); });
    arbol = new ArbolDeGrupos(this);
    arbol->sumar(2, QStringLiteral("#,##0.00"));
    arbol->hide();
    connect(arbol, &QTreeView::doubleClicked, this, [this](const QModelIndex &i) {
        if (const int fila = arbol->fila(i); fila >= 0) gridDblClick(fila);
    });
    cmbGrupo = new QComboBox(this);
    ArbolDeGrupos::llenarColumnas(*cmbGrupo, *grid->model());
    connect(cmbGrupo, &QComboBox::activated, this, [this] { agrupar(); });
    auto *grupo = new QHBoxLayout;
    grupo->addWidget(cmbGrupo);
    grupo->addStretch();
    lblEmitidos = new QLabel(QStringLiteral("0"), this);
    lblVerificados = new QLabel(QStringLiteral("0"), this);
    lblDespachados = new QLabel(QStringLiteral("0"), this);
    auto *cuentas = new QHBoxLayout;
    for (const auto &[texto, etiqueta] : {std::pair{"Emitidos", lblEmitidos}, std::pair{"Verificados", lblVerificados},
                                          std::pair{"Despachados", lblDespachados}}) {
        cuentas->addWidget(new QLabel(QString::fromLatin1(texto), this));
        cuentas->addWidget(etiqueta);
    }
    cuentas->addStretch();
    auto *caja = qobject_cast<QVBoxLayout *>(layout());
    caja->addLayout(fechas);
    caja->addLayout(grupo);
    caja->addWidget(grid);
    caja->addWidget(arbol);
    caja->addLayout(cuentas);
    connect(sbRefresh, &QToolButton::clicked, this, [this] { sbRefreshClick(); });
}

void TfmConsPedidosDelDia::sbRefreshClick() {
    // The branch by its id (0 = every branch), never by the beginning of its name.
    QString sql = QStringLiteral(
        "SELECT Numero, ContactoNombre, TotalGeneral, Fecha, VerificadoEn, DespachadoEn, IdMoneda, DocumentoNC, "
        "IdCompania, IdSucursal, IdDocumento, IdTransaccion FROM "
        "VW_Transacciones WHERE IdCompania = :c AND IdDocumento IN (4, 27) AND Fecha >= :desde AND Fecha < :hasta "
        "AND COALESCE(Status, '') <> 'N'");
    db::Parametros p{{"c", tdm_.Sesion.IdCompania},
                     {"desde", QDateTime(dxDesde->fecha(), QTime(0, 0))},
                     {"hasta", QDateTime(dxHasta->fecha().addDays(1), QTime(0, 0))}};
    if (sucursal() != 0) {
        sql += QStringLiteral(" AND IdSucursal = :s");
        p.emplace_back("s", sucursal());
    }
    sql += QStringLiteral(" ORDER BY ContactoNombre, IdSucursal, IdDocumento, IdTransaccion");
    grid->setRowCount(0);
    int emitidos = 0, verificados = 0, despachados = 0;
    tdm_.Velmar().recorrer(sql, p, [&](const QSqlQuery &q) {
        const int r = grid->rowCount();
        grid->insertRow(r);
        for (int c = 0; c < 8; ++c) {
            const QVariant v = q.value(c);
            grid->setItem(
                r, c, new QTableWidgetItem(c == 2 ? formatear(v, QStringLiteral("#,##0.00")) : textoParaMostrar(v)));
        }
        // The document's key, for its lines.
        grid->item(r, 0)->setData(Qt::UserRole, QVariantList{q.value(8), q.value(9), q.value(10), q.value(11)});
        emitidos += !q.value(3).isNull();
        verificados += !q.value(4).isNull();
        despachados += !q.value(5).isNull();
    });
    lblEmitidos->setText(QString::number(emitidos));
    lblVerificados->setText(QString::number(verificados));
    lblDespachados->setText(QString::number(despachados));
    if (grid->rowCount() > 0) grid->setCurrentCell(0, 0);
    agrupar();
}

void TfmConsPedidosDelDia::agrupar() {
    const int columna = cmbGrupo->currentData().toInt();
    grid->setVisible(columna < 0);
    arbol->setVisible(columna >= 0);
    if (columna < 0) return;
    arbol->agrupar(*grid, columna);
}

void TfmConsPedidosDelDia::gridDblClick(int fila) {
    const QTableWidgetItem *celda = grid->item(fila, 0);
    if (!celda) return;
    const QVariantList k = celda->data(Qt::UserRole).toList();
    if (k.size() != 4) return;
    if (const MostrarLineas &mostrar = mostrarLineasDeDocumento())
        mostrar(k[0].toInt(), k[1].toInt(), k[2].toInt(), k[3].toInt(), this);
}

} // namespace velmar
