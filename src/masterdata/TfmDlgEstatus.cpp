/*
 * Builds the status dialog shared by the document windows and runs its two modes. A derived window
 * fills the read-only header with mostrarCabecera, then calls preparar, which picks the entry page
 * or loads the history. In entry mode AceptarClick gathers the boxes into a CambioEstatus, checks
 * it and hands it to the derived grabar. The flag insertando_ marks an entry in progress and
 * decides whether Aceptar stores anything and whether closing asks for confirmation.
 */
#include "TfmDlgEstatus.h"

#include "ComboConsulta.h"
#include "LimiteDeCaracteres.h"
#include "Mensajes.h"
#include "TDM.h"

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
// Used both to write the entry's date into its box and to parse it back in AceptarClick, so the
// two must share it.
const QString formatoFecha = QStringLiteral("dd/MM/yyyy");

QLineEdit *soloLectura(QWidget *padre) {
    auto *e = new QLineEdit(padre);
    e->setReadOnly(true);
    return e;
}
} // namespace

TfmDlgEstatus::TfmDlgEstatus(TDM &tdm, const Textos &t, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    txtNumero = soloLectura(this);
    txtFecha = soloLectura(this);
    txtCliente = soloLectura(this);
    txtNombre = soloLectura(this);
    txtTelefono = soloLectura(this);
    auto *cabecera = new QFormLayout;
    cabecera->addRow(t.numero, txtNumero);
    cabecera->addRow(t.fecha, txtFecha);
    // With no caption for the name, contact and name share one row in a 1 to 3 width ratio;
    // otherwise each gets its own row.
    if (t.nombre.isEmpty()) {
        auto *contacto = new QHBoxLayout;
        contacto->addWidget(txtCliente, 1);
        contacto->addWidget(txtNombre, 3);
        cabecera->addRow(t.contacto, contacto);
    } else {
        cabecera->addRow(t.contacto, txtCliente);
        cabecera->addRow(t.nombre, txtNombre);
    }
    cabecera->addRow(t.telefono, txtTelefono);

    paginas = new QStackedWidget(this);
    auto *defecto = new QWidget(paginas);
    defecto->setObjectName(QStringLiteral("Default"));
    txtFechaHis = soloLectura(defecto);
    cbEstatus = new ComboConsulta(tdm.Velmar(), t.estatus, {{"c", tdm.Sesion.IdCompania}}, defecto);
    mmNota = new QPlainTextEdit(defecto);
    txtEntregadoPor = new QLineEdit(defecto);
    txtRecibidoPor = new QLineEdit(defecto);
    for (QLineEdit *e : {txtEntregadoPor, txtRecibidoPor})
        limitarCaracteres(e, t.largoPersonas);
    deGarantia = new QDateEdit(defecto);
    deGarantia->setDisplayFormat(formatoFecha);
    deGarantia->setCalendarPopup(true);
    // QDateEdit cannot be empty, so the minimum date stands for "no warranty": at 01/01/1900 it
    // shows a single blank instead of a date. AceptarClick tests for that same minimum.
    deGarantia->setSpecialValueText(QStringLiteral(" "));
    deGarantia->setMinimumDate(QDate(1900, 1, 1));
    deGarantia->setDate(deGarantia->minimumDate());
    auto *forma = new QFormLayout(defecto);
    forma->addRow(t.fechaEstatus, txtFechaHis);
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
    // The order of these two calls fixes the page numbers preparar uses: 0 for the entry, 1 for
    // the history.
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

// Reads the fields by position, so the caller's SELECT must return them in this order. Without a
// row the header stays as it was.
void TfmDlgEstatus::mostrarCabecera(const std::optional<QSqlRecord> &fila) {
    if (!fila) return;
    txtNumero->setText(QString::number(fila->value(0).toLongLong()));
    txtFecha->setText(fila->value(1).toDate().toString(formatoFecha));
    txtCliente->setText(fila->value(2).toString());
    txtNombre->setText(fila->value(3).toString());
    txtTelefono->setText(fila->value(4).toString());
}

void TfmDlgEstatus::preparar(const QString &Modo, const QString &cierre, int anchoAgregar, int anchoHistoria,
                             const QString &sql, const db::Parametros &parametros) {
    // Set for both modes, so a history view neither stores on Aceptar nor asks on closing.
    insertando_ = Modo == u"A";
    if (insertando_) {
        paginas->setCurrentIndex(0);
        resize(anchoAgregar, height());
        // The workstation's date: the entry is written at the desk.
        txtFechaHis->setText(QDate::currentDate().toString(formatoFecha));
        cbEstatus->fijarClave(cierre);
        return;
    }
    // A mode other than "A" or "H" changes neither the page nor the width.
    if (Modo != u"H") return;
    paginas->setCurrentIndex(1);
    resize(anchoHistoria, height());
    // Rows are appended below, so an earlier history must be emptied first.
    tvHistoria->setRowCount(0);
    tdm_.Velmar().recorrer(sql, parametros, [this](const QSqlQuery &q) {
        const int r = tvHistoria->rowCount();
        tvHistoria->insertRow(r);
        for (int c = 0; c < 6; ++c) {
            const QVariant v = q.value(c);
            // Columns 1 and 2 are the entry and warranty dates and get the display format; a null
            // one goes through toString and leaves an empty cell.
            const bool fecha = (c == 1 || c == 2) && !v.isNull();
            tvHistoria->setItem(r, c, new QTableWidgetItem(fecha ? v.toDate().toString(formatoFecha) : v.toString()));
        }
    });
}

void TfmDlgEstatus::AceptarClick() {
    // In history mode there is nothing to store and the button just closes the dialog.
    if (!insertando_) return accept();
    CambioEstatus c;
    c.Fecha = QDate::fromString(txtFechaHis->text(), formatoFecha);
    c.IdStatus = cbEstatus->clave();
    c.Nota = mmNota->toPlainText();
    c.EntregadoPor = txtEntregadoPor->text();
    c.RecibidoPor = txtRecibidoPor->text();
    // FechaGarantia is left as constructed when the box still shows its blank minimum date.
    if (deGarantia->date() != deGarantia->minimumDate()) c.FechaGarantia = deGarantia->date();
    if (!c.Fecha.isValid()) return Mensajes::informacion(QStringLiteral("La fecha no puede estar en blanco"));
    if (c.IdStatus.isEmpty()) return Mensajes::informacion(QStringLiteral("El estatus no puede estar en blanco"));
    // If grabar throws, the message is shown and the dialog stays open with insertando_ still
    // true, so what was typed remains and can be sent again.
    try {
        grabar(c);
    } catch (const db::ErrorBaseDatos &e) { return Mensajes::informacion(e.mensaje()); }
    insertando_ = false;
    accept();
}

// The button is itself the decision to drop the entry, so it calls the base reject and skips the
// question asked by the override below.
void TfmDlgEstatus::CancelarClick() {
    insertando_ = false;
    QDialog::reject();
}

// Answering no to the question returns without closing, and the entry goes on.
void TfmDlgEstatus::reject() {
    if (insertando_ && !Mensajes::confirmar(QStringLiteral("Cancelar cambios?"))) return;
    insertando_ = false;
    QDialog::reject();
}

} // namespace velmar
