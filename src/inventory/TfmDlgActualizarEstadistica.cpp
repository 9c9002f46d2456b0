/*
 * Asks for a year and month and runs the statistics procedure for the session's company. The
 * dialog has two pages, the input and a busy notice, and Procesar switches between them around one
 * blocking call. On failure it goes back to the input page before asking about the error, so the
 * user can try again if the dialog stays open.
 */
#include "TfmDlgActualizarEstadistica.h"

#include "CajaNumero.h"
#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TomaDelFoco.h"

#include <QApplication>
#include <QDate>
#include <QFormLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace velmar {

TfmDlgActualizarEstadistica::TfmDlgActualizarEstadistica(TDM &tdm, QWidget *padre) : QDialog(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmDlgActualizarEstadistica"));
    setWindowTitle(QStringLiteral("Estadística"));
    pintarFondo(*this, tdm.ColorMantenimientos);
    paginas = new QStackedWidget(this);

    auto *inicio = new QWidget;
    inicio->setObjectName(QStringLiteral("Inicio"));
    auto *formulario = new QFormLayout(inicio);
    formulario->addRow(new QLabel(QStringLiteral("Especifique el ano y mes para calcular la estadística.")));
    txtAno = new CajaGiro;
    txtAno->setObjectName(QStringLiteral("txtAno"));
    txtAno->setTitulo(QStringLiteral("Ano"));
    txtAno->setRange(1900, 9999);
    txtMes = new CajaGiro;
    txtMes->setObjectName(QStringLiteral("txtMes"));
    txtMes->setTitulo(QStringLiteral("Mes"));
    txtMes->setRange(1, 12);
    formulario->addRow(QStringLiteral("Ano:"), txtAno);
    formulario->addRow(QStringLiteral("Mes:"), txtMes);
    paginas->addWidget(inicio);

    auto *proceso = new QWidget;
    proceso->setObjectName(QStringLiteral("Proceso"));
    auto *enProceso = new QVBoxLayout(proceso);
    enProceso->addWidget(new QLabel(QStringLiteral("CALCULANDO ESTADISTICA . . .")));
    animacion = new QProgressBar;
    // A range of 0 to 1 keeps the bar still; Procesar sets 0 to 0, which Qt draws as a moving busy
    // indicator.
    animacion->setRange(0, 1);
    animacion->setTextVisible(false);
    enProceso->addWidget(animacion);
    paginas->addWidget(proceso);

    btnProcesar = new QPushButton(QStringLiteral("Procesar"));
    btnProcesar->setObjectName(QStringLiteral("btnProcesar"));
    connect(btnProcesar, &QPushButton::clicked, this, &TfmDlgActualizarEstadistica::Procesar);
    auto *raiz = new QVBoxLayout(this);
    raiz->addWidget(paginas);
    raiz->addWidget(btnProcesar, 0, Qt::AlignRight);
}

void TfmDlgActualizarEstadistica::Mostrar(QWidget *padre) {
    TfmDlgActualizarEstadistica d(TDM::instance(), padre);
    Mensajes::ejecutar(d);
}

// A dialog can be shown more than once. The flag limits the defaults to the first time, so hiding
// and showing it again keeps the period the user typed.
void TfmDlgActualizarEstadistica::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    if (activada_) return;
    activada_ = true;
    // The workstation's clock, not the server's.
    const QDate hoy = QDate::currentDate();
    paginas->setCurrentIndex(0);
    txtAno->setValue(hoy.year());
    txtMes->setValue(hoy.month());
}

void TfmDlgActualizarEstadistica::Procesar() {
    // A value still being typed counts when it reads; one that does not is said, and nothing runs.
    if (!tomarLoEnfocado(*this)) return;
    paginas->setCurrentIndex(1);
    animacion->setRange(0, 0);
    // Disabled before events are processed below; otherwise a second click waiting in the queue
    // could start the procedure again inside this call.
    btnProcesar->setEnabled(false);
    // The procedure runs on the interface thread, so the busy page has to be painted now or it
    // would not appear until the work is over.
    QApplication::processEvents();
    try {
        procedimiento(tdm_.Velmar(), txtAno->entero(), txtMes->entero(), tdm_.Sesion.IdCompania);
    } catch (const std::exception &e) {
        // The dialog is made usable again before the question, because after showing the error it
        // stays open.
        animacion->setRange(0, 1);
        btnProcesar->setEnabled(true);
        paginas->setCurrentIndex(0);
        if (Mensajes::preguntar(TipoMensaje::Advertencia,
                                QStringLiteral("El proceso no terminó satisfactoriamente. Ver error?"),
                                QMessageBox::Yes | QMessageBox::No) == QMessageBox::Yes) {
            Mensajes::error(QString::fromUtf8(e.what()));
            return;
        }
        // Declining to see the error closes the dialog with a rejected result, distinct from the
        // accept of a successful run.
        reject();
        return;
    }
    animacion->setRange(0, 1);
    Mensajes::informacion(QStringLiteral("El proceso terminó satisfactoriamente!"));
    accept();
}

} // namespace velmar
