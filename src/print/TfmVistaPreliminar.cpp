/*
 * Shows a document in a viewer between a toolbar and a status bar, and turns the buttons and the
 * two input fields into calls on that viewer. Page and zoom are kept by the viewer alone: the
 * handlers ask it for the current page, change it there, and its `cambioVista` signal brings the
 * new values back into the fields through `mostrarEstado`. The three zoom buttons are kept in step
 * by `dejarAbajo`. The caller assigns the document before `mostrar`, because the first show event
 * already sets the zoom and moves through the pages.
 */
#include "TfmVistaPreliminar.h"

#include "Impresion.h"
#include "Mensajes.h"
#include "VisorDocumento.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QStatusBar>
#include <QStyle>
#include <QToolBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

// Widgets join the toolbar in the order of the calls, so moving a block here moves its button.
// `barra` has to exist before the first `boton`, which adds to it.
TfmVistaPreliminar::TfmVistaPreliminar(QWidget *padre) : QDialog(padre) {
    setObjectName(QStringLiteral("TfmVistaPreliminar"));
    setWindowTitle(QStringLiteral("Vista Preliminar"));
    setModal(true);
    setWindowState(Qt::WindowMaximized);
    setWindowFlag(Qt::WindowMaximizeButtonHint);

    barra = new QToolBar(this);
    auto *s = style();
    spbPreviewPrint = boton(QStringLiteral("Print Report"), s->standardIcon(QStyle::SP_DialogSaveButton),
                            &TfmVistaPreliminar::spbPreviewPrintClick);
    barra->addSeparator();
    spbPreviewWhole = boton(QStringLiteral("Whole Page"), s->standardIcon(QStyle::SP_TitleBarNormalButton),
                            &TfmVistaPreliminar::spbPreviewWholeClick);
    spbPreviewWidth = boton(QStringLiteral("Page Width"), s->standardIcon(QStyle::SP_TitleBarMaxButton),
                            &TfmVistaPreliminar::spbPreviewWidthClick);
    spbPreview100Percent = boton(QStringLiteral("100 %"), QIcon(), &TfmVistaPreliminar::spbPreview100PercentClick);
    spbPreview100Percent->setText(QStringLiteral("100 %"));
    // Checkable so that the zoom in force stays pressed; 100 % starts pressed, matching the zoom
    // that `FormActivate` sets.
    for (auto *t : {spbPreviewWhole, spbPreviewWidth, spbPreview100Percent})
        t->setCheckable(true);
    spbPreview100Percent->setChecked(true);
    barra->addSeparator();
    spbPreviewFirst = boton(QStringLiteral("First Page"), s->standardIcon(QStyle::SP_MediaSkipBackward),
                            &TfmVistaPreliminar::spbPreviewFirstClick);
    spbPreviewPrior = boton(QStringLiteral("Prior Page"), s->standardIcon(QStyle::SP_MediaSeekBackward),
                            &TfmVistaPreliminar::spbPreviewPriorClick);
    mskPreviewPage = new QLineEdit(this);
    mskPreviewPage->setObjectName(QStringLiteral("mskPreviewPage"));
    // Up to five digits, none of them required, so the field can be empty when Enter is pressed
    // and the handler has to deal with that.
    mskPreviewPage->setInputMask(QStringLiteral("00000; "));
    mskPreviewPage->setMaximumWidth(60);
    // Enter in this field is caught by `eventFilter`, which tells the two fields apart by their
    // pointer.
    mskPreviewPage->installEventFilter(this);
    barra->addWidget(mskPreviewPage);
    spbPreviewNext = boton(QStringLiteral("Next Page"), s->standardIcon(QStyle::SP_MediaSeekForward),
                           &TfmVistaPreliminar::spbPreviewNextClick);
    spbPreviewLast = boton(QStringLiteral("Last Page"), s->standardIcon(QStyle::SP_MediaSkipForward),
                           &TfmVistaPreliminar::spbPreviewLastClick);
    barra->addSeparator();
    mskPreviewPercentage = new QLineEdit(this);
    mskPreviewPercentage->setObjectName(QStringLiteral("mskPreviewPercentage"));
    // The percent sign is a fixed part of the mask and so comes back in `text()`; the handler
    // removes it before reading the number.
    mskPreviewPercentage->setInputMask(QStringLiteral("000 %; "));
    mskPreviewPercentage->setMaximumWidth(70);
    mskPreviewPercentage->installEventFilter(this);
    barra->addWidget(mskPreviewPercentage);
    barra->addSeparator();
    sbCerrar = boton(QStringLiteral("Cerrar Ventana"), s->standardIcon(QStyle::SP_DialogCloseButton),
                     &TfmVistaPreliminar::sbCerrarClick);

    ppViewer = new VisorDocumento(this);
    ppViewer->setObjectName(QStringLiteral("ppViewer"));
    // Keeps both fields right however the view changed, whether through a button here or in the
    // viewer itself.
    connect(ppViewer, &VisorDocumento::cambioVista, this, &TfmVistaPreliminar::mostrarEstado);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    // Shown until the caller sets its own text with `fijarTextoEstado`.
    panelEstado = new QLabel(QStringLiteral("Reporte"), StatusBar);
    StatusBar->addWidget(panelEstado, 1);

    auto *capas = new QVBoxLayout(this);
    capas->setContentsMargins(0, 0, 0, 0);
    capas->setSpacing(0);
    capas->addWidget(barra);
    // The stretch factor gives the viewer all the height that the two bars leave.
    capas->addWidget(ppViewer, 1);
    capas->addWidget(StatusBar);
}

// Creates a button, connects its click to the member function given and appends it to the toolbar.
// The dialog owns the button, so callers keep the pointer only to change its state.
QToolButton *TfmVistaPreliminar::boton(const QString &pista, const QIcon &icono,
                                       void (TfmVistaPreliminar::*manejador)()) {
    auto *b = new QToolButton(this);
    b->setToolTip(pista);
    b->setIcon(icono);
    b->setAutoRaise(true);
    connect(b, &QToolButton::clicked, this, manejador);
    barra->addWidget(b);
    return b;
}

// The window keeps no pointer of its own: printing asks the viewer for the document again.
void TfmVistaPreliminar::asignarDocumento(const DocumentoImpreso *documento) { ppViewer->fijarDocumento(documento); }

void TfmVistaPreliminar::fijarTextoEstado(const QString &texto) { panelEstado->setText(texto); }

int TfmVistaPreliminar::mostrar() { return Mensajes::ejecutar(*this); }

// Overwrites whatever is being typed in the fields. This starts no jump or zoom, since their
// handlers run only on Enter.
void TfmVistaPreliminar::mostrarEstado() {
    mskPreviewPage->setText(QString::number(ppViewer->paginaActual()));
    mskPreviewPercentage->setText(QString::number(ppViewer->porcentaje()));
}

// Presses the button given and releases the other two. It sets all three explicitly because a
// click toggles a checkable button by itself: a second click on the pressed one would otherwise
// release it while its zoom is still in force. A null pointer releases all three, for a typed
// percentage, and leaves the focus in the field.
void TfmVistaPreliminar::dejarAbajo(QToolButton *zoom) {
    for (auto *t : {spbPreviewWhole, spbPreviewWidth, spbPreview100Percent})
        t->setChecked(t == zoom);
    if (zoom) barra->setFocus();
}

void TfmVistaPreliminar::spbPreviewPrintClick() {
    if (!ppViewer->documento()) return;
    const auto resultado = imprimirConDialogo(*ppViewer->documento(), this);
    // A `ResultadoSalida` for a cancelled dialog tests true, so closing the dialog without
    // printing brings up no message.
    if (!resultado) Mensajes::error(resultado.mensaje);
}

void TfmVistaPreliminar::spbPreviewWholeClick() {
    ppViewer->fijarAjuste(VisorDocumento::Ajuste::PaginaCompleta);
    dejarAbajo(spbPreviewWhole);
}

void TfmVistaPreliminar::spbPreviewWidthClick() {
    ppViewer->fijarAjuste(VisorDocumento::Ajuste::AnchoPagina);
    dejarAbajo(spbPreviewWidth);
}

void TfmVistaPreliminar::spbPreview100PercentClick() {
    ppViewer->fijarPorcentaje(100);
    dejarAbajo(spbPreview100Percent);
}

void TfmVistaPreliminar::spbPreviewFirstClick() { ppViewer->irAPagina(1); }

void TfmVistaPreliminar::spbPreviewPriorClick() {
    // On the first page the button does nothing; pages count from 1.
    if (ppViewer->paginaActual() > 1) ppViewer->irAPagina(ppViewer->paginaActual() - 1);
}

// An empty field is not a number either: it gives the message and the page stays. A number is
// passed on as typed, without comparing it with the page count; the mask's five digits keep it
// within an int.
void TfmVistaPreliminar::mskPreviewPageKeyPress() {
    const QString texto = mskPreviewPage->text().trimmed();
    bool ok = false;
    const int numero = texto.toInt(&ok);
    if (!ok) {
        Mensajes::error(QStringLiteral("\"%1\" no es un valor entero válido.").arg(texto));
        return;
    }
    ppViewer->irAPagina(numero);
}

void TfmVistaPreliminar::spbPreviewNextClick() {
    if (ppViewer->paginaActual() < ppViewer->cantidadPaginas()) ppViewer->irAPagina(ppViewer->paginaActual() + 1);
}

void TfmVistaPreliminar::spbPreviewLastClick() { ppViewer->irAPagina(ppViewer->cantidadPaginas()); }

// Here, unlike in the page field, bad input gives no message but 100 %. "150 %" loses its sign and
// blanks and is read as 150.
void TfmVistaPreliminar::mskPreviewPercentageKeyPress() {
    QString texto = mskPreviewPercentage->text();
    texto.remove(QLatin1Char('%'));
    bool ok = false;
    int valor = texto.trimmed().toInt(&ok);
    // A zoom of zero would show nothing: taken like a text that is not a number.
    if (!ok || valor < 1) valor = 100;
    ppViewer->fijarPorcentaje(valor);
    dejarAbajo(nullptr);
}

// Closing a QDialog rejects it, as Escape does.
void TfmVistaPreliminar::sbCerrarClick() { close(); }

// Runs its steps once, guarded by `activada`: a later show event, such as the one after restoring
// a minimized window, keeps the page and zoom the user chose. The first page is asked for last, so
// that is where the preview opens.
void TfmVistaPreliminar::FormActivate() {
    if (activada) return;
    activada = true;
    spbPreview100PercentClick();
    spbPreviewLastClick();
    spbPreviewFirstClick();
    ppViewer->viewport()->update();
}

void TfmVistaPreliminar::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    FormActivate();
}

// Handles Enter from the main keys and from the keypad. Returning true ends the key press here, so
// neither the field nor the dialog acts on it; other keys take the normal way.
bool TfmVistaPreliminar::eventFilter(QObject *objeto, QEvent *evento) {
    if (evento->type() == QEvent::KeyPress) {
        const int tecla = static_cast<QKeyEvent *>(evento)->key();
        if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
            if (objeto == mskPreviewPage) {
                mskPreviewPageKeyPress();
                return true;
            }
            if (objeto == mskPreviewPercentage) {
                mskPreviewPercentageKeyPress();
                return true;
            }
        }
    }
    return QDialog::eventFilter(objeto, evento);
}

} // namespace velmar
