#include "TfmDlgEstatusTickets.h"

#include "ComboConsulta.h"
#include "Mensajes.h"
#include "TDM.h"
#include "Tickets.h"

#include <QDateEdit>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSqlQuery>
#include <QStackedWidget>
#include <QTableWidget>

namespace velmar {

namespace {
QLineEdit *soloLectura(QWidget *padre) {
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    return e;
}
} // namespace

TfmDlgEstatusTickets::TfmDlgEstatusTickets(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgEstatusTickets"));
    setWindowTitle(QStringLiteral("Estatus del Ticket"));
    txtNumero = soloLectura(this);
    txtFecha = soloLectura(this);
    txtCliente = soloLectura(this);
    txtNombre = soloLectura(this);
    txtTelefono = soloLectura(this);
    auto *cabecera = new QFormLayout;
    cabecera->addRow(QStringLiteral("Ticket No.:"), txtNumero);
    cabecera->addRow(QStringLiteral("Fecha:"), txtFecha);
    cabecera->addRow(QStringLiteral("Cliente:"), txtCliente);
    cabecera->addRow(QStringLiteral("Nombre:"), txtNombre);
    cabecera->addRow(QStringLiteral("Telefono:"), txtTelefono);

    paginas = new QStackedWidget(this);
    auto *defecto = new QWidget(paginas);
    defecto->setObjectName(QStringLiteral("Default"));
    txtFechaHis = soloLectura(defecto);
    cbEstatus = new ComboConsulta(tdm.Velmar(),
                                  QStringLiteral("SELECT IdStatus, Descripcion FROM taStatus WHERE IdCompania = :c "
                                                 "ORDER BY Descripcion"),
                                  {{"c", tdm.Sesion.IdCompania}}, defecto);
    mmNota = new QPlainTextEdit(defecto);
    txtEntregadoPor = new QLineEdit(defecto);
    txtEntregadoPor->setMaxLength(20);
    txtRecibidoPor = new QLineEdit(defecto);
    txtRecibidoPor->setMaxLength(20);
    deGarantia = new QDateEdit(defecto);
    deGarantia->setDisplayFormat(QStringLiteral("dd/MM/yyyy"));
    deGarantia->setCalendarPopup(true);
    deGarantia->setSpecialValueText(QStringLiteral(" "));
    deGarantia->setMinimumDate(QDate(1900, 1, 1));
    deGarantia->setDate(deGarantia->minimumDate());
    auto *forma = new QFormLayout(defecto);
    forma->addRow(QStringLiteral("Fecha:"), txtFechaHis);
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
    tvHistoria->horizontalHeader()->setStretchLastSection(true);
    (new QVBoxLayout(historia))->addWidget(tvHistoria);
    paginas->addWidget(defecto);
    paginas->addWidget(historia);

    btAceptar = new QPushButton(QStringLiteral("Aceptar"), this);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    connect(btAceptar, &QPushButton::clicked, this, [this] { AceptarClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btAceptar);
    botones->addWidget(btCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(cabecera);
    todo->addWidget(paginas);
    todo->addLayout(botones);
}

void TfmDlgEstatusTickets::Mostrar(int IdTicket, const QString &Modo) {
    idTicket_ = IdTicket;
    leerTicket();
    insertando_ = Modo == QStringLiteral("A");
    if (insertando_) {
        paginas->setCurrentIndex(0);
        resize(420, height());
        txtFechaHis->setText(QDate::currentDate().toString(QStringLiteral("dd/MM/yyyy")));
        cbEstatus->fijarClave(tdm_.Sesion.EstatusCie);
    } else {
        paginas->setCurrentIndex(1);
        resize(820, height());
        leerHistoria();
    }
    Mensajes::ejecutar(*this);
}

void TfmDlgEstatusTickets::leerTicket() {
    const auto fila = tdm_.Velmar().primeraFila(
        QStringLiteral("SELECT Numero, Fecha, IdCliente, Nombre, Telefono1 FROM taTickets WHERE IdCompania = :c AND "
                       "IdTicket = :t"),
        {{"c", tdm_.Sesion.IdCompania}, {"t", idTicket_}});
    if (!fila) return;
    txtNumero->setText(QString::number(fila->value(0).toLongLong()));
    txtFecha->setText(fila->value(1).toDate().toString(QStringLiteral("dd/MM/yyyy")));
    txtCliente->setText(fila->value(2).toString());
    txtNombre->setText(fila->value(3).toString());
    txtTelefono->setText(fila->value(4).toString());
}

void TfmDlgEstatusTickets::leerHistoria() {
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("SELECT s.Descripcion, h.Fecha, h.FechaGarantia, h.Nota, h.EntregadoPor, h.RecibidoPor FROM "
                       "taTicketsHis h LEFT JOIN taStatus s ON s.IdCompania = h.IdCompania AND s.IdStatus = "
                       "h.IdStatus WHERE h.IdCompania = :c AND h.IdTicket = :t ORDER BY h.IdTicketHis DESC"),
        {{"c", tdm_.Sesion.IdCompania}, {"t", idTicket_}});
    tvHistoria->setRowCount(0);
    while (q.next()) {
        const int r = tvHistoria->rowCount();
        tvHistoria->insertRow(r);
        for (int c = 0; c < 6; ++c) {
            const QVariant v = q.value(c);
            const bool fecha = c == 1 || c == 2;
            tvHistoria->setItem(r, c,
                                new QTableWidgetItem(fecha && !v.isNull()
                                                         ? v.toDate().toString(QStringLiteral("dd/MM/yyyy"))
                                                         : v.toString()));
        }
    }
}

void TfmDlgEstatusTickets::AceptarClick() {
    if (!insertando_) return accept();
    CambioEstatus c;
    c.Fecha = QDate::fromString(txtFechaHis->text(), QStringLiteral("dd/MM/yyyy"));
    c.IdStatus = cbEstatus->clave();
    c.Nota = mmNota->toPlainText();
    c.EntregadoPor = txtEntregadoPor->text();
    c.RecibidoPor = txtRecibidoPor->text();
    if (deGarantia->date() != deGarantia->minimumDate()) c.FechaGarantia = deGarantia->date();
    if (!c.Fecha.isValid()) return Mensajes::informacion(QStringLiteral("La fecha no puede estar en blanco"));
    if (c.IdStatus.isEmpty()) return Mensajes::informacion(QStringLiteral("El estatus no puede estar en blanco"));
    try {
        ServicioTickets(tdm_.Velmar(), tdm_.Sesion).cambiarEstatus(idTicket_, c);
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::informacion(e.mensaje()); }
    insertando_ = false;
    enviarAvisoTicket(tdm_, idTicket_, c.IdStatus, c.Nota);
    accept();
}

void TfmDlgEstatusTickets::CancelarClick() {
    insertando_ = false;
    QDialog::reject();
}

void TfmDlgEstatusTickets::reject() {
    if (insertando_ && !Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
    insertando_ = false;
    QDialog::reject();
}

} // namespace velmar
