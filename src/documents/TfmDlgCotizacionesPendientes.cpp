/*
 * Shows a customer's pending quotations in a modal list and gives back the id of the one chosen.
 * Mostrar fills the grid from filas_, and aceptar uses the grid's current row as an index into
 * that same vector, so the two must keep the same order. Elegir wraps the whole exchange for
 * callers that just want the id, and takes an empty Numero as no choice.
 */
#include "TfmDlgCotizacionesPendientes.h"

#include "Dialogos.h"
#include "Formato.h"
#include "Mensajes.h"
#include "PiezasDeVentana.h"
#include "TDM.h"

#include <QHeaderView>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

TfmDlgCotizacionesPendientes::TfmDlgCotizacionesPendientes(TDM &tdm, QWidget *padre)
    : QDialog(padre), lblTitulo(new QLabel(QStringLiteral("Cotizaciones Pendientes"), this)),
      gridCotizaciones(new QTableWidget(0, 6, this)),
      botones(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this)), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgCotizacionesPendientes"));
    setWindowTitle(QStringLiteral("Cotizaciones Pendientes"));
    pintarFondo(*this, tdm.ColorMantenimientos);
    lblTitulo->setObjectName(QStringLiteral("lblTitulo"));
    QFont f = lblTitulo->font();
    f.setBold(true);
    f.setPointSize(f.pointSize() + 4);
    lblTitulo->setFont(f);
    gridCotizaciones->setObjectName(QStringLiteral("gridCotizaciones"));
    // The order of these captions is repeated by the texts built in Mostrar, by the stretched
    // section 3 (the name) and by the right-aligned column 5 (the total). Moving a column means
    // changing all of them.
    gridCotizaciones->setHorizontalHeaderLabels({QStringLiteral("Número"), QStringLiteral("Fecha"),
                                                 QStringLiteral("Código"), QStringLiteral("Nombre"),
                                                 QStringLiteral("Referencia"), QStringLiteral("Total")});
    gridCotizaciones->verticalHeader()->hide();
    gridCotizaciones->setEditTriggers(QAbstractItemView::NoEditTriggers);
    gridCotizaciones->setSelectionBehavior(QAbstractItemView::SelectRows);
    gridCotizaciones->setSelectionMode(QAbstractItemView::SingleSelection);
    gridCotizaciones->horizontalHeader()->setSectionResizeMode(3, QHeaderView::Stretch);
    botones->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancel"));
    connect(botones, &QDialogButtonBox::accepted, this, &TfmDlgCotizacionesPendientes::aceptar);
    connect(botones, &QDialogButtonBox::rejected, this, [this] {
        ID = 0;
        reject();
    });
    // The signal's row and column are dropped; the double click has already made its row the
    // current one, which is what aceptar reads.
    connect(gridCotizaciones, &QTableWidget::cellDoubleClicked, this, &TfmDlgCotizacionesPendientes::aceptar);
    auto *todo = new QVBoxLayout(this);
    todo->addWidget(lblTitulo);
    todo->addWidget(gridCotizaciones, 1);
    todo->addWidget(botones);
    resize(640, 360);
}

int TfmDlgCotizacionesPendientes::Mostrar(const QString &IdContacto, int IdDocumento) {
    filas_ = CotizacionesPendientes(tdm_.Velmar(), tdm_.Sesion).leer(IdContacto, IdDocumento);
    // Sets the row count before the cells are placed, since setItem needs an existing row. A
    // shorter list than the last one drops the surplus rows.
    gridCotizaciones->setRowCount(int(filas_.size()));
    for (int i = 0; i < int(filas_.size()); ++i) {
        const CotizacionPendiente &c = filas_[size_t(i)];
        const QStringList textos{QString::number(c.Numero),
                                 formatear(c.Fecha, QStringLiteral("dd/mm/yyyy")),
                                 c.IdContacto,
                                 c.ContactoNombre,
                                 c.Referencia,
                                 formatear(QVariant::fromValue(c.Total), QStringLiteral("#,##0.00"))};
        for (int col = 0; col < textos.size(); ++col) {
            auto *celda = new QTableWidgetItem(textos[col]);
            if (col == 5) celda->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            // The table takes ownership of the item and deletes any item it replaces.
            gridCotizaciones->setItem(i, col, celda);
        }
    }
    // Makes the first row current, so OK pressed straight away picks it. An empty list leaves no
    // current row.
    if (!filas_.empty()) gridCotizaciones->selectRow(0);
    return Mensajes::ejecutar(*this);
}

void TfmDlgCotizacionesPendientes::aceptar() {
    // OK on an empty list chooses nothing.
    const int fila = gridCotizaciones->currentRow();
    if (fila >= 0 && fila < int(filas_.size())) {
        Numero = QString::number(filas_[size_t(fila)].Numero);
        ID = filas_[size_t(fila)].ID;
    }
    accept();
}

std::optional<int> TfmDlgCotizacionesPendientes::Elegir(TDM &tdm, QWidget *padre, const QString &IdContacto,
                                                        int IdDocumento) {
    TfmDlgCotizacionesPendientes dialogo(tdm, padre);
    dialogo.Mostrar(IdContacto, IdDocumento);
    // Numero tells a choice from none, because OK on an empty list also closes the dialog as
    // accepted.
    if (dialogo.Numero.isEmpty()) return std::nullopt;
    return dialogo.ID;
}

std::optional<int> piezasDeVentana::cotizacionPendiente(TDM &tdm, QWidget *padre, const QString &idContacto) {
    return TfmDlgCotizacionesPendientes::Elegir(tdm, padre, idContacto);
}

} // namespace velmar
