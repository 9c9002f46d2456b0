#include "TfmDlgEstatusOrdenes.h"

#include "ComboConsulta.h"
#include "Dialogos.h"
#include "EstatusDeOrdenes.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QTableWidget>

namespace velmar {

namespace {
const QString formatoFecha = QStringLiteral("dd/MM/yyyy");

QLineEdit *fijo(QWidget *padre) {
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    return e;
}
} // namespace

TfmDlgEstatusOrdenes::TfmDlgEstatusOrdenes(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgEstatusOrdenes"));
    setWindowTitle(QStringLiteral("Dialogo"));
    pintarFondo(*this, tdm.ColorMantenimientos);
    txtNumero = fijo(this);
    txtFecha = fijo(this);
    txtSuplidor = fijo(this);
    txtNombre = fijo(this);
    txtTelefono = fijo(this);
    auto *suplidor = new QHBoxLayout;
    suplidor->addWidget(txtSuplidor, 1);
    suplidor->addWidget(txtNombre, 3);
    auto *cabecera = new QFormLayout;
    cabecera->addRow(QStringLiteral("Orden No.:"), txtNumero);
    cabecera->addRow(QStringLiteral("Fecha:"), txtFecha);
    cabecera->addRow(QStringLiteral("Suplidor:"), suplidor);
    cabecera->addRow(QStringLiteral("Tel.:"), txtTelefono);

    paginas = new QStackedWidget(this);
    auto *defecto = new QWidget(paginas);
    defecto->setObjectName(QStringLiteral("Default"));
    txtFechaEstatus = fijo(defecto);
    cbEstatus = new ComboConsulta(tdm.Velmar(),
                                  QStringLiteral("SELECT IdStatus, Descripcion FROM OrdenesStatus WHERE IdCompania = "
                                                 ":c ORDER BY Descripcion"),
                                  {{"c", tdm.Sesion.IdCompania}}, defecto);
    mmNota = new QPlainTextEdit(defecto);
    txtEntregadoPor = new QLineEdit(defecto);
    txtRecibidoPor = new QLineEdit(defecto);
    for (QLineEdit *e : {txtEntregadoPor, txtRecibidoPor})
        e->setMaxLength(50);
    deGarantia = new QDateEdit(defecto);
    deGarantia->setDisplayFormat(formatoFecha);
    deGarantia->setSpecialValueText(QStringLiteral(" "));
    deGarantia->setMinimumDate(QDate(1900, 1, 1));
    deGarantia->setDate(deGarantia->minimumDate());
    auto *forma = new QFormLayout(defecto);
    forma->addRow(QStringLiteral("Fecha Estatus:"), txtFechaEstatus);
    forma->addRow(QStringLiteral("Estatus:"), cbEstatus);
    forma->addRow(QStringLiteral("Nota:"), mmNota);
    forma->addRow(QStringLiteral("Entregado por:"), txtEntregadoPor);
    forma->addRow(QStringLiteral("Recibido por:"), txtRecibidoPor);
    forma->addRow(QStringLiteral("Garantía:"), deGarantia);
    auto *historia = new QWidget(paginas);
    historia->setObjectName(QStringLiteral("Historia"));
    tvHistoria = new QTableWidget(0, 6, historia);
    tvHistoria->setHorizontalHeaderLabels({QStringLiteral("Estatus"), QStringLiteral("Fecha"),
                                           QStringLiteral("Garantía"), QStringLiteral("Nota"),
                                           QStringLiteral("Entregado por"), QStringLiteral("Recibido Por")});
    tvHistoria->setEditTriggers(QAbstractItemView::NoEditTriggers);
    (new QVBoxLayout(historia))->addWidget(tvHistoria);
    paginas->addWidget(defecto);
    paginas->addWidget(historia);

    btAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(btAceptar, &QPushButton::clicked, this, [this] { AceptarClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] {
        agregando_ = false;
        QDialog::reject();
    });
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btAceptar);
    botones->addWidget(btCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addWidget(paginas);
    todo->addLayout(botones);
}

void TfmDlgEstatusOrdenes::Mostrar(int IdOrden, const QString &Modo, int IdSucursal) {
    idOrden_ = IdOrden;
    idSucursal_ = IdSucursal ? IdSucursal : tdm_.Sesion.IdSucursal;
    if (const auto o = EstatusDeOrdenes(tdm_.Velmar(), tdm_.Sesion).orden(idSucursal_, idOrden_)) {
        txtNumero->setText(o->value(0).toString());
        txtFecha->setText(o->value(1).toDate().toString(formatoFecha));
        txtSuplidor->setText(o->value(2).toString());
        txtNombre->setText(o->value(3).toString());
        txtTelefono->setText(o->value(4).toString());
    }
    agregando_ = Modo == u"A";
    if (agregando_) {
        resize(395, height());
        paginas->setCurrentIndex(0);
        // The workstation's date, as the entry is written by hand at the desk.
        txtFechaEstatus->setText(QDate::currentDate().toString(formatoFecha));
        cbEstatus->fijarClave(tdm_.Sesion.EstatusCieOrden);
    } else if (Modo == u"H") {
        resize(630, height());
        paginas->setCurrentIndex(1);
        leerHistoria();
    }
    Mensajes::ejecutar(*this);
}

void TfmDlgEstatusOrdenes::leerHistoria() {
    tvHistoria->setRowCount(0);
    tdm_.Velmar().recorrer(
        QStringLiteral("SELECT s.Descripcion, h.Fecha, h.FechaGarantia, h.Nota, h.entregadopor, h.RecibidoPor FROM "
                       "OrdenesHis h INNER JOIN OrdenesStatus s ON s.IdCompania = h.IdCompania AND s.IdStatus = "
                       "h.IdStatus WHERE h.IdCompania = :c AND h.IdSucursal = :s AND h.IdDocumento = :d AND "
                       "h.IdOrden = :o ORDER BY h.IdOrdenHis DESC"),
        {{"c", tdm_.Sesion.IdCompania}, {"s", idSucursal_}, {"d", EstatusDeOrdenes::IdDocumento}, {"o", idOrden_}},
        [this](const QSqlQuery &q) {
            const int r = tvHistoria->rowCount();
            tvHistoria->insertRow(r);
            for (int c = 0; c < 6; ++c) {
                const QVariant v = q.value(c);
                const bool fecha = (c == 1 || c == 2) && !v.isNull();
                tvHistoria->setItem(r, c,
                                    new QTableWidgetItem(fecha ? v.toDate().toString(formatoFecha) : v.toString()));
            }
        });
}

void TfmDlgEstatusOrdenes::AceptarClick() {
    if (!agregando_) return accept();
    CambioEstatus c;
    c.Fecha = QDate::fromString(txtFechaEstatus->text(), formatoFecha);
    c.IdStatus = cbEstatus->clave();
    c.Nota = mmNota->toPlainText();
    c.EntregadoPor = txtEntregadoPor->text();
    c.RecibidoPor = txtRecibidoPor->text();
    if (deGarantia->date() != deGarantia->minimumDate()) c.FechaGarantia = deGarantia->date();
    if (!c.Fecha.isValid()) return Mensajes::informacion(QStringLiteral("La fecha no puede estar en blanco"));
    if (c.IdStatus.isEmpty()) return Mensajes::informacion(QStringLiteral("El estatus no puede estar en blanco"));
    try {
        EstatusDeOrdenes(tdm_.Velmar(), tdm_.Sesion).agregar(idSucursal_, idOrden_, c);
    } catch (const db::ErrorBaseDatos &e) {
        return Mensajes::informacion(e.mensajeServidor().isEmpty() ? e.mensaje() : e.mensajeServidor());
    }
    agregando_ = false;
    accept();
}

void TfmDlgEstatusOrdenes::reject() {
    if (agregando_ && !Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
    agregando_ = false;
    QDialog::reject();
}

} // namespace velmar
