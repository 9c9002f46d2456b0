/*
 * Creates or edits a task in a modal dialog. Mostrar loads the record into tarea_, keeps an
 * untouched copy in leida_ and fills the controls; btGrabarClick reads the controls back into
 * tarea_ and passes both records to ListaDeTareas::grabar. The copy is what lets a change made
 * elsewhere be noticed, so it must stay as it was read.
 */
#include "TfmDlgTarea.h"
#include "CambioDeFila.h"

#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSqlQuery>

namespace velmar {

TfmDlgTarea::TfmDlgTarea(TDM &tdm, QWidget *parent) : QDialog(parent), tdm_(tdm) {
    setWindowTitle(QStringLiteral("Tarea"));
    auto *formulario = new QFormLayout(this);
    edTarea = new QPlainTextEdit(this);
    edFechaComprometida = new QDateEdit(this);
    edFechaComprometida->setCalendarPopup(true);
    cbAsignadaA = new QComboBox(this);
    QSqlQuery q = tdm_.Velmar().ejecutar(
        QStringLiteral("select '<Todos>' as Usuario\r\nunion all\r\nselect Usuario from Usuarios\r\norder by Usuario"));
    while (q.next())
        cbAsignadaA->addItem(q.value(0).toString());
    cbPrioridad = new QComboBox(this);
    cbPrioridad->addItems({QStringLiteral("Baja"), QStringLiteral("Normal"), QStringLiteral("Alta")});
    formulario->addRow(QStringLiteral("Texto:"), edTarea);
    formulario->addRow(QStringLiteral("Fecha comprometida:"), edFechaComprometida);
    formulario->addRow(QStringLiteral("Asignar a:"), cbAsignadaA);
    formulario->addRow(QStringLiteral("Prioridad:"), cbPrioridad);
    btGrabar = new QPushButton(QStringLiteral("Grabar"), this);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    formulario->addRow(btGrabar, btCancelar);
    connect(btGrabar, &QPushButton::clicked, this, &TfmDlgTarea::btGrabarClick);
    connect(new QShortcut(Qt::Key_Insert, this), &QShortcut::activated, this, &TfmDlgTarea::btGrabarClick);
    connect(btCancelar, &QPushButton::clicked, this, &QDialog::reject);
}

void TfmDlgTarea::Mostrar(bool Nueva, int IdTarea) {
    ListaDeTareas lista(tdm_.Velmar());
    // A new task ignores IdTarea. An id for which leerTarea finds nothing also ends up as a new
    // task, since both cases leave guardada empty.
    const auto guardada = Nueva ? std::nullopt : lista.leerTarea(IdTarea);
    tarea_ =
        guardada ? *guardada : ListaDeTareas::nueva(tdm_.Sesion.Usuario, QDateTime(tdm_.FechaServidor(), QTime(0, 0)));
    // Taken before the controls are touched; btGrabarClick changes tarea_ but not this copy.
    leida_ = tarea_;
    edTarea->setPlainText(tarea_.Texto);
    edFechaComprometida->setDate(tarea_.FechaComprometida.date());
    // A name no longer among the users stays as it is rather than silently becoming another.
    if (cbAsignadaA->findText(tarea_.AsignadaA) < 0) cbAsignadaA->addItem(tarea_.AsignadaA);
    // The box is not editable, so setCurrentText can only select an entry that exists. The missing
    // name therefore has to be added first.
    cbAsignadaA->setCurrentText(tarea_.AsignadaA);
    cbPrioridad->setCurrentText(tarea_.Prioridad);
    Mensajes::ejecutar(*this);
}

void TfmDlgTarea::btGrabarClick() {
    tarea_.Texto = edTarea->toPlainText();
    // The control holds a date alone, so the time is fixed at midnight, as Mostrar does for a new
    // task.
    tarea_.FechaComprometida = QDateTime(edFechaComprometida->date(), QTime(0, 0));
    tarea_.AsignadaA = cbAsignadaA->currentText();
    tarea_.Prioridad = cbPrioridad->currentText();
    // After a refusal leida_ is unchanged, so pressing the button again compares against the same
    // original record.
    const std::optional<int> id = ListaDeTareas(tdm_.Velmar()).grabar(tarea_, leida_);
    // Changed or deleted at another workstation: the dialog stays open with what was typed.
    if (!id) return Mensajes::advertencia(MensajeRegistroCambiado);
    tarea_.IdTarea = *id;
    accept();
}

} // namespace velmar
