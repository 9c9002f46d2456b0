/*
 * Loads a text file the user picks through RecargaRNC, on the thread that draws the window, and
 * lets events in from the progress callback so the window keeps painting. Those events can
 * re-enter this code, so procesando_ bars a second run and turns a close into a cancel. cancelado_
 * carries the request to the load: CancelarClick or closeEvent sets it, and the next progress call
 * answers false.
 */
#include "TfmActualizarRNC.h"
#include "AlSalir.h"

#include "Mensajes.h"
#include "RecargaRNC.h"
#include "TDM.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace velmar {

TfmActualizarRNC::TfmActualizarRNC(TDM &tdm, QWidget *padre) : QWidget(padre), tdm_(tdm) {
    setObjectName(QStringLiteral("fmActualizarRNC"));
    setWindowTitle(QStringLiteral("Actualización RNC"));
    setAttribute(Qt::WA_DeleteOnClose);
    txtArchivo = new QLineEdit(this);
    sbArchivo = new QPushButton(QStringLiteral("..."), this);
    btProcesar = new QPushButton(QStringLiteral("Procesar"), this);
    btProcesar->setShortcut(Qt::Key_Insert);
    btCancelar = new QPushButton(QStringLiteral("Cancelar"), this);
    btCancelar->setEnabled(false);
    pbProgreso = new QProgressBar(this);
    pbProgreso->setRange(0, 1000);
    pbProgreso->setValue(0);
    pbProgreso->setVisible(false);

    auto *archivo = new QHBoxLayout;
    archivo->addWidget(new QLabel(QStringLiteral("Archivo:"), this));
    archivo->addWidget(txtArchivo);
    archivo->addWidget(sbArchivo);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(btProcesar);
    botones->addWidget(btCancelar);
    auto *todo = new QVBoxLayout(this);
    todo->addLayout(archivo);
    todo->addWidget(new QLabel(QStringLiteral("Este proceso puede demorar de 5 a 10 minutos."), this));
    todo->addWidget(pbProgreso);
    todo->addLayout(botones);

    connect(sbArchivo, &QPushButton::clicked, this, [this] { sbArchivoClick(); });
    connect(btProcesar, &QPushButton::clicked, this, [this] { ProcesarClick(); });
    connect(btCancelar, &QPushButton::clicked, this, [this] { CancelarClick(); });
}

void TfmActualizarRNC::sbArchivoClick() {
    QFileDialog dialogo(this, QStringLiteral("Archivo RNC"));
    dialogo.setFileMode(QFileDialog::ExistingFile);
    dialogo.setOptions(QFileDialog::DontUseNativeDialog);
    dialogo.setNameFilters({QStringLiteral("Texto (*.txt *.TXT)"), QStringLiteral("Todos (*)")});
    if (Mensajes::ejecutar(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty()) return;
    txtArchivo->setText(dialogo.selectedFiles().first());
}

void TfmActualizarRNC::ProcesarClick() {
    // A call that arrives through the events of a running load stops here, before it could reset
    // cancelado_ or start a second load on the same connection.
    if (procesando_) return;
    const QString ruta = txtArchivo->text().trimmed();
    // isFile is false for a missing path and for a folder, so both get the same warning as an
    // empty box.
    if (ruta.isEmpty() || !QFileInfo(ruta).isFile())
        return Mensajes::advertencia(QStringLiteral("Seleccione el archivo RNC de la DGII."));
    // Declared outside the block so that the block's guards have run before the result is shown:
    // close() below would be refused while procesando_ is still true.
    ResultadoRecargaRNC r;
    {
        // A cancel left over from an earlier run would otherwise stop this one at its first
        // progress call.
        cancelado_ = false;
        btProcesar->setEnabled(false);
        sbArchivo->setEnabled(false);
        btCancelar->setEnabled(true);
        pbProgreso->setValue(0);
        pbProgreso->setVisible(true);
        qApp->installEventFilter(this);
        // A load that throws gives the window and the rest of the program their input back.
        const auto terminado = qScopeGuard([this] {
            qApp->removeEventFilter(this);
            btProcesar->setEnabled(true);
            sbArchivo->setEnabled(true);
            btCancelar->setEnabled(false);
            pbProgreso->setVisible(false);
        });
        const auto procesando = mientras(procesando_, true);
        RecargaRNC recarga(tdm_.Velmar());
        // The load runs on the one connection; the window stays alive through the events let in here.
        recarga.progreso = [this](qint64 leidos, qint64 total) {
            // The bar counts thousandths: 3,000,000 read of 12,000,000 gives 250. Multiplying in
            // 64 bits before dividing keeps the fraction, and a total of 0 shows an empty bar
            // instead of dividing by zero.
            pbProgreso->setValue(total > 0 ? int(leidos * 1000 / total) : 0);
            QApplication::processEvents();
            // Read after the events have run, so a cancel set by one of them counts in this same
            // call.
            return !cancelado_;
        };
        r = recarga.recargar(ruta);
    }
    switch (r.estado) {
    case ResultadoRecargaRNC::Estado::Hecho:
        Mensajes::informacion(r.mensaje);
        close();
        break;
    case ResultadoRecargaRNC::Estado::Cancelado:
        Mensajes::informacion(r.mensaje);
        break;
    case ResultadoRecargaRNC::Estado::Rechazado:
        Mensajes::advertencia(r.mensaje);
        break;
    }
}

bool TfmActualizarRNC::eventFilter(QObject *objeto, QEvent *evento) {
    switch (evento->type()) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::Shortcut:
    case QEvent::Wheel:
    case QEvent::Close: {
        auto *w = qobject_cast<QWidget *>(objeto);
        return !(w && (w == this || isAncestorOf(w)));
    }
    // Types not listed, such as paint and timer events, pass for every object, so the other
    // windows still redraw during the load.
    default:
        return false;
    }
}

void TfmActualizarRNC::closeEvent(QCloseEvent *evento) {
    // Closing mid-load would free the window under the load; cancel it instead.
    if (procesando_) {
        // The close is not remembered: when the load ends as Cancelado the window stays open and
        // has to be closed again.
        cancelado_ = true;
        return evento->ignore();
    }
    QWidget::closeEvent(evento);
}

} // namespace velmar
