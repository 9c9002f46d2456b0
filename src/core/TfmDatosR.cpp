/*
 * Builds the frame of a report window and carries its reports to the preview or the printer. A
 * descendant fills pnParametros, calls FormCreate, links its reports to the designer actions and
 * then passes pages from paginar() to enviar(). The window's object name goes with its layouts and
 * designers, so it has to be set before either is used.
 */
#include "TfmDatosR.h"

#include "Colocacion.h"
#include "Dialogos.h"
#include "Impresoras.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"
#include "TNetGradient.h"
#include "TfmDlgMisFavoritos.h"
#include "VentanaEnArea.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>
#include <tuple>

namespace velmar {

TfmDatosR::TfmDatosR(TDM &tdm, QWidget *padre)
    : QWidget(padre), ngInfo(new TNetGradient(this)), Label6(new QLabel(QStringLiteral("PARAMETROS"), this)),
      pnParametros(new QWidget(this)), dxBar(new QToolBar(QStringLiteral("Panel"), this)), tdm_(tdm) {
    // Closing deletes the window, so it has to be created with new and not used after it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    cerrarConSuMarco(*this);
    new Colocacion(*this);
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
    dxBar->addSeparator();
    dxDesigner = dxBar->addAction(QStringLiteral("Documento"));
    dxBar->addSeparator();
    dxMisFavoritos = dxBar->addAction(QStringLiteral("Mis Favoritos"));
    dxMisFavoritos->setObjectName(QStringLiteral("dxMisFavoritos"));
    connect(dxMisFavoritos, &QAction::triggered, this, &TfmDatosR::dxMisFavoritosClick);
    // These three belong to the window but are not put on the bar; only dxDesigner is there from
    // the start.
    dxDesigner2 = new QAction(QStringLiteral("Documento #2"), this);
    dxDesigner3 = new QAction(QStringLiteral("Documento #3"), this);
    dxDesigner4 = new QAction(QStringLiteral("Documento #4"), this);
    int n = 0;
    for (QAction *a : {dxDesigner, dxDesigner2, dxDesigner3, dxDesigner4}) {
        ++n;
        a->setObjectName(n == 1 ? QStringLiteral("dxDesigner") : QStringLiteral("dxDesigner%1").arg(n));
        a->setEnabled(false);
        // The number is copied into each connection, so dxDesigner3 keeps passing 3 after the loop
        // has moved on to 4.
        connect(a, &QAction::triggered, this, [this, n] { dxDesignerClick(n); });
    }

    Panel1 = new QWidget(this);
    Panel1->setObjectName(QStringLiteral("Panel1"));
    auto *viejos = new QHBoxLayout(Panel1);
    for (auto [nombre, titulo, accion] :
         {std::tuple{"sbImprimir", "Imprimir", dxImprimir}, std::tuple{"sbVista", "Vista", dxVistaPreliminar},
          std::tuple{"sbCancelar", "Cancelar", dxCancelar}}) {
        auto *b = new QToolButton(Panel1);
        b->setObjectName(QLatin1String(nombre));
        b->setText(QLatin1String(titulo));
        // The old buttons trigger the bar's actions instead of calling handlers, so a disabled
        // action also stops its button.
        connect(b, &QToolButton::clicked, accion, &QAction::trigger);
        viejos->addWidget(b);
    }
    Panel1->setVisible(false);

    auto *caja = new QVBoxLayout(this);
    caja->addWidget(dxBar);
    caja->addWidget(Panel1);
    caja->addWidget(ngInfo);
    caja->addWidget(Label6);
    caja->addWidget(pnParametros, 1);
}

void TfmDatosR::FormCreate() {
    pintarFondo(*this, tdm_.ColorMantenimientos);
    // The caption is copied once; a title changed later reaches the banner only if this is called
    // again.
    ngInfo->setCaption(windowTitle());
}

std::unique_ptr<DocumentoPaginado> TfmDatosR::paginar(DocumentoAImprimir informe) {
    // Whatever window name the caller put in is replaced by this window's own.
    informe.ventana = objectName();
    return ImpresionDocumento(tdm_).paginar(informe);
}

// Links a report to a slot, with n from 1 to 4 stored at index n - 1; any other number is ignored.
// Linking one with an empty report name turns its action off again.
void TfmDatosR::VincularDisenador(int n, DisenoVinculado diseno) {
    if (n < 1 || n > 4) return;
    ppDesigner[n - 1] = std::move(diseno);
    QAction *botones[] = {dxDesigner, dxDesigner2, dxDesigner3, dxDesigner4};
    // Read from the slot, because the parameter has just been moved from.
    botones[n - 1]->setEnabled(!ppDesigner[n - 1].informe.isEmpty());
}

void TfmDatosR::dxDesignerClick(int n) {
    if (n >= 1 && n <= 4) Disenadores::Disenar(tdm_, objectName(), ppDesigner[n - 1]);
}

void TfmDatosR::dxMisFavoritosClick() {
    // A "Tag" that was never set reads as 0.
    TfmDlgMisFavoritos::Marcar(tdm_, this, QStringLiteral("Reportes"), dxMisFavoritos->property("Tag").toInt(),
                               windowTitle());
}

void TfmDatosR::enviar(const DocumentoPaginado &paginas, bool imprimir) {
    // Declared at this level because destino may refer to it until the method ends.
    SalidaReal real;
    SalidaDeImpresion &destino = salida ? *salida : real;
    // The preview is settled before any printer is looked for, so it works on a machine that has
    // none.
    if (!imprimir) return destino.vistaPreliminar(paginas, windowTitle());
    // The default printer is asked for on each print, so a change made while the window is open
    // takes effect.
    const QString impresora = plataforma::impresorasInstaladas().predeterminada;
    if (impresora.isEmpty()) return Mensajes::error(QStringLiteral("No hay impresoras instaladas."));
    if (const ResultadoSalida r = destino.imprimir(paginas, impresora, 1); !r) Mensajes::error(r.mensaje);
}

void TfmDatosR::keyPressEvent(QKeyEvent *evento) {
    if (evento->modifiers() == Qt::NoModifier) {
        if (evento->key() == Qt::Key_Escape) {
            close();
            return;
        }
        // Escape closes the window whatever EnterComoTab says; only Enter depends on it. Keys not
        // used here go on to QWidget.
        if (EnterComoTab && (evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter)) {
            focusNextChild();
            return;
        }
    }
    QWidget::keyPressEvent(evento);
}

} // namespace velmar
