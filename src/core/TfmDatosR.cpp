#include "TfmDatosR.h"

#include "Dialogos.h"
#include "TDM.h"
#include "TNetGradient.h"

#include <QAction>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QVBoxLayout>

namespace velmar {

TfmDatosR::TfmDatosR(TDM &tdm, QWidget *padre)
    : QWidget(padre), ngInfo(new TNetGradient(this)), Label6(new QLabel(QStringLiteral("PARAMETROS"), this)),
      pnParametros(new QWidget(this)), dxBar(new QToolBar(QStringLiteral("Panel"), this)), tdm_(tdm) {
    setAttribute(Qt::WA_DeleteOnClose);
    ngInfo->setBeginColor(0xFFFFFF);
    ngInfo->setEndColor(16571085);
    ngInfo->setCaption(QStringLiteral("Info"));
    dxBar->setObjectName(QStringLiteral("dxBar"));
    dxImprimir = dxBar->addAction(QStringLiteral("Imprimir"));
    dxImprimir->setObjectName(QStringLiteral("dxImprimir"));
    dxBar->addSeparator();
    dxVistaPreliminar = dxBar->addAction(QStringLiteral("Vista Preliminar"));
    dxVistaPreliminar->setObjectName(QStringLiteral("dxVistaPreliminar"));
    dxBar->addSeparator();
    dxCancelar = dxBar->addAction(QStringLiteral("Cancelar"));
    dxCancelar->setObjectName(QStringLiteral("dxCancelar"));
    connect(dxCancelar, &QAction::triggered, this, &QWidget::close);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(dxBar);
    caja->addWidget(ngInfo);
    caja->addWidget(Label6);
    caja->addWidget(pnParametros, 1);
}

void TfmDatosR::FormCreate() {
    pintarFondo(*this, tdm_.ColorMantenimientos);
    ngInfo->setCaption(windowTitle());
}

void TfmDatosR::keyPressEvent(QKeyEvent *evento) {
    if (evento->modifiers() == Qt::NoModifier) {
        if (evento->key() == Qt::Key_Escape) {
            close();
            return;
        }
        if (EnterComoTab && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
            focusNextChild();
            return;
        }
    }
    QWidget::keyPressEvent(evento);
}

} // namespace velmar
