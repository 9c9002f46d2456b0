/*
 * Runs a modal dialog over one data set in four modes: adding, filtering, editing and viewing.
 * Each entry method sets up the data set, then the buttons, colours, caption and key controls, and
 * Agregar, Filtrar, Modificar and Consultar go on to show the dialog and give its result.
 * EnVentana marks an edit begun while the dialog was already open, and decides whether saving or
 * cancelling goes back to viewing or closes. Filtrando keeps both from touching the data set,
 * since a filter has no record to post.
 */
#include "TfmDatosDlg.h"

#include "ConjuntoDatos.h"
#include "ConstructorDiseno.h"
#include "EnlaceDatos.h"
#include "Impresion.h"
#include "Informe.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TNetGradient.h"
#include "TomaDelFoco.h"

#include <QBuffer>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMenuBar>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmar {

TfmDatosDlg::TfmDatosDlg(TDM &tdm, ConjuntoDatos &datos, QWidget *padre)
    : QDialog(padre), rxlCaption(new TNetGradient(this)), pcDatos(new QTabWidget(this)), tsDatos(new QWidget),
      bGrabar(new QPushButton(QStringLiteral("Grabar"), this)),
      bCancelar(new QPushButton(QStringLiteral("Cancelar"), this)), ColorConsulta(tdm.ColorConsulta),
      ColorModifica(tdm.ColorModifica), ColorAgrega(tdm.ColorAgrega), ColorBusca(tdm.ColorBusca), datos_(datos) {
    rxlCaption->setBeginColor(8421504);
    pcDatos->setObjectName(QStringLiteral("pcDatos"));
    pcDatos->addTab(tsDatos, QStringLiteral("Datos"));
    bGrabar->setObjectName(QStringLiteral("bGrabar"));
    bCancelar->setObjectName(QStringLiteral("bCancelar"));
    // In a QDialog push buttons are auto-default, so Enter would press one of them. With that off,
    // Enter is left to keyPressEvent, which uses it to move between controls.
    for (QPushButton *b : {bGrabar, bCancelar})
        b->setAutoDefault(false);
    auto *caja = new QVBoxLayout(this);
    caja->addWidget(rxlCaption);
    caja->addWidget(pcDatos, 1);
    auto *botones = new QHBoxLayout;
    botones->addStretch();
    botones->addWidget(bGrabar);
    botones->addWidget(bCancelar);
    caja->addLayout(botones);
    MainMenu1 = new QMenuBar(this);
    QMenu *editar = MainMenu1->addMenu(QStringLiteral("&Editar"));
    // The menu leaves the focus where it is: what the focused box or cell shows is taken first.
    Save1 = editar->addAction(QStringLiteral("&Grabar"), this, [this] {
        if (tomarLoEnfocado(*this)) bGrabarClick();
    });
    // Shown in the menu; the key itself belongs to the key handler, which saves only while editing.
    Save1->setShortcut(Qt::Key_F10);
    Save1->setShortcutContext(Qt::WidgetShortcut);
    Cancel1 = editar->addAction(QStringLiteral("&Cancelar"), this, &TfmDatosDlg::bCancelarClick);
    editar->addSeparator();
    Exit1 = editar->addAction(QStringLiteral("Sa&lir"), this, &TfmDatosDlg::Exit1Click);
    connect(new QShortcut(Qt::Key_F7, this), &QShortcut::activated, this,
            [this, editar] { MainMenu1->setActiveAction(editar->menuAction()); });
    caja->setMenuBar(MainMenu1);
    connect(bGrabar, &QPushButton::clicked, this, &TfmDatosDlg::bGrabarClick);
    connect(bCancelar, &QPushButton::clicked, this, &TfmDatosDlg::bCancelarClick);
}

void TfmDatosDlg::ColorearControles(int color) {
    // For the view colour the banner goes back to the one the constructor gave it, while the
    // linked controls below still get the real view colour.
    rxlCaption->setBeginColor(color == ColorConsulta ? 8421504 : color);
    // The dialog only paints; whether a field can be typed in follows the record's state.
    if (dsDatos) dsDatos->colorear(color, -1);
}

void TfmDatosDlg::modo(const char *palabra, int color, bool paginas) {
    ColorearControles(color);
    const QString p = QString::fromUtf8(palabra);
    // The word may bring its own space: "Agregando" and "Filtrando " both end up with exactly one
    // space before Titulo.
    setWindowTitle(p.endsWith(u' ') ? p + Titulo : p + u' ' + Titulo);
    rxlCaption->setCaption(Titulo);
    for (int i = PrimeraPaginaOculta; i < pcDatos->count(); ++i)
        pcDatos->setTabVisible(i, paginas);
    // The page the user was on may just have been hidden, so every change of mode starts from the
    // first page.
    pcDatos->setCurrentWidget(tsDatos);
}

void TfmDatosDlg::habilitarClaves(bool si) {
    // The search goes through all levels and reads "Tag" anew each time, so controls added after
    // the constructor are covered. One without the property keeps its state.
    for (QWidget *w : findChildren<QWidget *>()) {
        const QVariant tag = w->property("Tag");
        if (tag.isValid() && (tag.toInt() == 9 || tag.toInt() == 19)) w->setEnabled(si);
    }
}

void TfmDatosDlg::enfocarPrimero() {
    // The page itself takes no input; the next widget in the tab order is its first control. With
    // an empty page that widget lies outside, and the focus stays where it was.
    if (QWidget *primero = tsDatos->nextInFocusChain(); primero && tsDatos->isAncestorOf(primero)) primero->setFocus();
}

// With EnVentana set the dialog is already running, so this returns at once with the current
// result instead of starting a second modal run.
int TfmDatosDlg::mostrar() { return EnVentana ? result() : Mensajes::ejecutar(*this); }

int TfmDatosDlg::Agregar() {
    Filtrando = false;
    // A caller may have begun the insertion already; adding again would start a second record.
    if (datos_.estado() != ConjuntoDatos::Estado::Insercion) datos_.agregar();
    bCancelar->setVisible(true);
    Cancel1->setVisible(true);
    modo("Agregando", ColorAgrega, false);
    enfocarPrimero();
    HabilitarEdits();
    return mostrar();
}

int TfmDatosDlg::Filtrar() {
    // Filtering leaves the data set's state and record alone; the flag makes bGrabarClick and
    // bCancelarClick do the same.
    Filtrando = true;
    bCancelar->setVisible(true);
    Cancel1->setVisible(true);
    modo("Filtrando ", ColorBusca, false);
    enfocarPrimero();
    HabilitarEdits();
    return mostrar();
}

int TfmDatosDlg::Modificar() {
    Filtrando = false;
    bCancelar->setVisible(MostrarCancelar);
    Cancel1->setVisible(MostrarCancelar);
    datos_.editar();
    modo("Editando", ColorModifica, false);
    enfocarPrimero();
    // The keys are fixed after the focus is placed: if the first control is a key, Qt passes the
    // focus on to the next one when it is disabled.
    DesHabilitarEdits();
    return Mensajes::ejecutar(*this);
}

int TfmDatosDlg::Consultar() {
    Filtrando = false;
    // An edit left open is dropped first, as viewing must not start on a half-changed record.
    if (datos_.editando()) datos_.cancelar();
    HabilitarEdits();
    bCancelar->setVisible(true);
    Cancel1->setVisible(true);
    modo("Consultando", ColorConsulta, true);
    return Mensajes::ejecutar(*this);
}

// Turns the running dialog from viewing to editing. It shows nothing itself: the modal run started
// by Consultar goes on.
void TfmDatosDlg::ebModificarClick() {
    EnVentana = true;
    datos_.editar();
    bCancelar->setVisible(MostrarCancelar);
    Cancel1->setVisible(MostrarCancelar);
    modo("Editando", ColorModifica, false);
    enfocarPrimero();
    DesHabilitarEdits();
}

void TfmDatosDlg::ebAgregarLeftClick() {
    // Set before Agregar, because mostrar() reads it at the end to know that the dialog is already
    // open.
    EnVentana = true;
    Agregar();
}

void TfmDatosDlg::aConsulta() {
    // From here on saving or cancelling closes the dialog again. The callers have posted or
    // cancelled the record before coming here.
    EnVentana = false;
    HabilitarEdits();
    modo("Consultando", ColorConsulta, true);
}

// The added record comes in the server's order: read again and stand on the last one.
void TfmDatosDlg::releer() {
    datos_.cerrar();
    datos_.abrir();
    datos_.ultimo();
}

void TfmDatosDlg::bGrabarClick() {
    bCancelar->setVisible(true);
    if (!Filtrando) {
        // Read before the post, while the state still tells an added record from a changed one.
        Agregado = RefrescarAlAgregar && datos_.estado() == ConjuntoDatos::Estado::Insercion;
        // A refused post leaves the dialog open in its mode; the data set told the user why.
        if (datos_.editando() && !datos_.grabar()) return;
        if (Agregado) releer();
    }
    // An edit begun inside the dialog goes back to viewing; otherwise accept() ends the modal run
    // and the method that opened it returns Accepted.
    if (EnVentana)
        aConsulta();
    else
        accept();
}

void TfmDatosDlg::bCancelarClick() {
    bCancelar->setVisible(true);
    if (!Filtrando && datos_.editando()) datos_.cancelar();
    if (!EnVentana) return reject();
    aConsulta();
    // Agregado can still be set from earlier posts: after sbGrabaryNuevoClick saved one record and
    // opened another, cancelling the second still reads the first one in.
    if (RefrescarAlAgregar && Agregado) releer();
}

void TfmDatosDlg::sbGrabaryNuevoClick() {
    bCancelar->setVisible(true);
    if (Filtrando) return bGrabarClick();
    Agregado = true;
    // A refused post keeps the user on the same record; the new one is begun only after a
    // successful save.
    if (datos_.editando() && !datos_.grabar()) return;
    datos_.agregar();
    enfocarPrimero();
}

// Prints through a report built on the spot: the dialog is grabbed as a picture, stored as PNG
// bytes in memory and given to the report as the single field of a single row.
void TfmDatosDlg::ebImprimirClick() {
    const QPixmap imagen = grab();
    QByteArray png;
    QBuffer bytes(&png);
    bytes.open(QIODevice::WriteOnly);
    imagen.save(&bytes, "PNG");
    // The picture across the page's width, as tall as its proportions ask (a letter page at most).
    const double ancho = 190, alto = imagen.width() > 0 ? std::min(250.0, ancho * imagen.height() / imagen.width()) : 1;
    // A dialog of 800 by 600 gets a height of 190 * 600 / 800 = 142.5; one of 400 by 800 would
    // need 380 and is held to 250. An empty grab gets 1, which avoids dividing by zero.
    Informe informe(ConstructorDiseno(windowTitle())
                        .titulo(alto)
                        .imagenDeCampo(QStringLiteral("Imagen"), {0, 0, ancho, alto})
                        .de(QStringLiteral("Pantalla"))
                        .construir());
    // The main source has no rows because the picture sits in the title band and reads its value
    // from "Pantalla".
    FilasEnMemoria sinFilas({});
    FilasEnMemoria pantalla({QStringLiteral("Imagen")}, {{png}});
    informe.fijarPrincipal(sinFilas);
    informe.agregarDatos(QStringLiteral("Pantalla"), pantalla);
    const auto resultado = imprimirEnPredeterminada(*informe.paginar());
    if (!resultado) Mensajes::error(resultado.mensaje);
}

void TfmDatosDlg::keyReleaseEvent(QKeyEvent *evento) {
    const int paso = evento->key() == Qt::Key_Right ? 1 : evento->key() == Qt::Key_Left ? -1 : 0;
    if (paso && evento->modifiers() == Qt::ControlModifier && pcDatos->count()) {
        // The next page shown, wrapping around; hidden pages are skipped.
        int i = pcDatos->currentIndex();
        for (int n = 0; n < pcDatos->count(); ++n) {
            // Adding the count keeps the remainder from going negative: with 3 pages, left from
            // page 0 gives (0 - 1 + 3) % 3 = 2. If no other page is visible, the last step lands
            // back on the current one.
            i = (i + paso + pcDatos->count()) % pcDatos->count();
            if (pcDatos->isTabVisible(i)) break;
        }
        pcDatos->setCurrentIndex(i);
        return;
    }
    QDialog::keyReleaseEvent(evento);
}

void TfmDatosDlg::keyPressEvent(QKeyEvent *evento) {
    // Outside an edit the keys go to QDialog, whose Escape closes the dialog. During an edit
    // Escape has to cancel the record first and may only return to viewing.
    if (evento->modifiers() == Qt::NoModifier && datos_.editando()) {
        switch (evento->key()) {
        case Qt::Key_F10:
            // F10 leaves the focus where it is: what the focused box or cell shows is taken first,
            // and a refusal saves nothing.
            if (tomarLoEnfocado(*this)) bGrabarClick();
            return;
        case Qt::Key_Escape:
            return bCancelarClick();
        case Qt::Key_Return:
        case Qt::Key_Enter:
            focusNextChild();
            return;
        default:
            break;
        }
    }
    QDialog::keyPressEvent(evento);
}

void TfmDatosDlg::closeEvent(QCloseEvent *evento) {
    // Closing by the window's frame or by Exit1Click comes through here, so a pending edit is
    // dropped and the data set is not left in edit state.
    if (datos_.editando()) datos_.cancelar();
    QDialog::closeEvent(evento);
}

} // namespace velmar
