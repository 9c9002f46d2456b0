/*
 * Edits two sets of colours that are stored at different moments. On the first tab a preset or the
 * colour dialog only changes the text of the boxes, and bbOKClick checks and saves the seven
 * values together. On the second tab edits go into the shown row of filas_, and grabarFila stores
 * that row when the user moves to another one or accepts, so Cancel does not undo rows already
 * stored. leidas_ runs parallel to filas_ under the same index, fila_, and keeps what each row was
 * before the edit.
 */
#include "TfmDlgColoresPorDocumento.h"
#include "AlSalir.h"
#include "CambioDeFila.h"

#include "Dialogos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TextoColor.h"
#include "TfmDlgProcesando.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace velmar {

namespace {
QToolButton *botonNavegacion(const char *nombre, const QString &pista, QStyle::StandardPixmap icono, QWidget *padre) {
    auto *b = new QToolButton(padre);
    b->setObjectName(QLatin1String(nombre));
    b->setToolTip(pista);
    b->setIcon(padre->style()->standardIcon(icono));
    return b;
}

// The button takes its name from the box, "cmbColor" giving "cmbColorBoton", and botonDe finds it
// by that name. The box must therefore have its object name before it comes here.
QWidget *conBoton(QLineEdit *caja, QWidget *padre) {
    auto *fila = new QWidget(padre);
    auto *capa = new QHBoxLayout(fila);
    capa->setContentsMargins(0, 0, 0, 0);
    capa->addWidget(caja);
    auto *b = new QToolButton(fila);
    b->setObjectName(caja->objectName() + QStringLiteral("Boton"));
    b->setText(QStringLiteral("..."));
    capa->addWidget(b);
    return fila;
}
} // namespace

TfmDlgColoresPorDocumento::TfmDlgColoresPorDocumento(TDM &tdm, QWidget *parent) : QDialog(parent), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmDlgColoresPorDocumento"));
    setWindowTitle(QStringLiteral("Colores"));
    pintarFondo(*this, tdm.ColorMantenimientos);
    ColorDlg = new QColorDialog(this);
    ColorDlg->setObjectName(QStringLiteral("ColorDlg"));

    pcColores = new QTabWidget(this);
    pcColores->setObjectName(QStringLiteral("pcColores"));

    auto *general = new QWidget(pcColores);
    auto *formaGeneral = new QFormLayout(general);
    cmbEstilo = new QComboBox(general);
    cmbEstilo->setObjectName(QStringLiteral("cmbEstilo"));
    cmbEstilo->addItem(QStringLiteral("Actual"));
    // Presets follow "Actual", so a preset's place in the list is its index plus one;
    // cmbEstiloChange takes that one off again.
    for (const EstiloColores &e : estilosDeColores())
        cmbEstilo->addItem(e.nombre);
    formaGeneral->addRow(QStringLiteral("Estilo:"), cmbEstilo);
    cmbConsultar = cajaColor("cmbConsultar", tdm.ColorConsulta);
    cmbEditar = cajaColor("cmbEditar", tdm.ColorModifica);
    cmbAgregar = cajaColor("cmbAgregar", tdm.ColorAgrega);
    cmbBuscar = cajaColor("cmbBuscar", tdm.ColorBusca);
    cmbBorrar = cajaColor("cmbBorrar", tdm.ColorBorra);
    cmbDialogos = cajaColor("cmbDialogos", tdm.ColorDialogos);
    cmbPantallas = cajaColor("cmbPantallas", tdm.ColorMantenimientos);
    const QList<QPair<QString, QLineEdit *>> cajas{
        {QStringLiteral("Consultar:"), cmbConsultar}, {QStringLiteral("Editar:"), cmbEditar},
        {QStringLiteral("Agregar:"), cmbAgregar},     {QStringLiteral("Buscar:"), cmbBuscar},
        {QStringLiteral("Borrar:"), cmbBorrar},       {QStringLiteral("Dialogos:"), cmbDialogos},
        {QStringLiteral("Pantallas:"), cmbPantallas}};
    for (const auto &[etiqueta, caja] : cajas) {
        // The row comes before the connect because conBoton creates the button that botonDe looks
        // up; the other way round the lookup would give null.
        formaGeneral->addRow(etiqueta, conBoton(caja, general));
        connect(botonDe(caja), &QToolButton::clicked, this, [this, c = caja] {
            const QString texto = elegirColor(c->text());
            // An empty text means the colour dialog was cancelled, and the box keeps what it had.
            if (!texto.isEmpty()) c->setText(texto);
        });
    }
    connect(cmbEstilo, &QComboBox::currentIndexChanged, this, &TfmDlgColoresPorDocumento::cmbEstiloChange);
    pcColores->addTab(general, QStringLiteral("General"));

    auto *documentos = new QWidget(pcColores);
    auto *formaDocumentos = new QFormLayout(documentos);
    cmbDocumento = new QLineEdit(documentos);
    cmbDocumento->setObjectName(QStringLiteral("cmbDocumento"));
    cmbColor = new QLineEdit(documentos);
    cmbColor->setObjectName(QStringLiteral("cmbColor"));
    cmbColor->setReadOnly(true);
    ckActivo = new QCheckBox(documentos);
    ckActivo->setObjectName(QStringLiteral("ckActivo"));
    formaDocumentos->addRow(QStringLiteral("Documento:"), cmbDocumento);
    formaDocumentos->addRow(QStringLiteral("Color:"), conBoton(cmbColor, documentos));
    formaDocumentos->addRow(QStringLiteral("Activar:"), ckActivo);
    sbPrimero = botonNavegacion("sbPrimero", QStringLiteral("Primero"), QStyle::SP_MediaSkipBackward, documentos);
    sbAnterior = botonNavegacion("sbAnterior", QStringLiteral("Anterior"), QStyle::SP_MediaSeekBackward, documentos);
    sbSiguiente = botonNavegacion("sbSiguiente", QStringLiteral("Siguiente"), QStyle::SP_MediaSeekForward, documentos);
    sbUltimo = botonNavegacion("sbUltimo", QStringLiteral("Último"), QStyle::SP_MediaSkipForward, documentos);
    auto *navegacion = new QHBoxLayout;
    for (auto *b : {sbPrimero, sbAnterior, sbSiguiente, sbUltimo})
        navegacion->addWidget(b);
    navegacion->addStretch();
    formaDocumentos->addRow(navegacion);
    pcColores->addTab(documentos, QStringLiteral("Documentos"));

    connect(sbPrimero, &QToolButton::clicked, this, [this] { irA(0); });
    connect(sbAnterior, &QToolButton::clicked, this, [this] { irA(fila_ - 1); });
    connect(sbSiguiente, &QToolButton::clicked, this, [this] { irA(fila_ + 1); });
    connect(sbUltimo, &QToolButton::clicked, this, [this] { irA(int(filas_.size()) - 1); });
    // textEdited comes only from the user's typing, so the setText in mostrarFila does not mark
    // the row as changed.
    connect(cmbDocumento, &QLineEdit::textEdited, this, [this](const QString &texto) {
        if (fila_ < 0) return;
        filas_[size_t(fila_)].DocumentoNombre = texto;
        filaCambiada_ = true;
    });
    // Unlike textEdited, toggled also fires when mostrarFila sets the tick, hence the test of
    // mostrando_.
    connect(ckActivo, &QCheckBox::toggled, this, [this](bool activo) {
        if (fila_ < 0 || mostrando_) return;
        filas_[size_t(fila_)].Activo = activo;
        filaCambiada_ = true;
    });
    // The box is read-only, so this button is the one way to change a document's colour; the row
    // is marked only once a colour was accepted.
    connect(botonDe(cmbColor), &QToolButton::clicked, this, [this] {
        if (fila_ < 0) return;
        const QString texto = elegirColor(cmbColor->text());
        if (texto.isEmpty()) return;
        filas_[size_t(fila_)].Color = texto;
        filaCambiada_ = true;
        cmbColor->setText(texto);
    });

    auto *botones = botonesOkCancel(this, bbOK, bbCancel);
    connect(bbOK, &QPushButton::clicked, this, &TfmDlgColoresPorDocumento::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *capa = new QVBoxLayout(this);
    capa->addWidget(pcColores);
    capa->addLayout(botones);

    // Both lists start equal and must keep the same order and size, since one index serves both.
    filas_ = leidas_ = leerColoresDeDocumentos(tdm.Velmar());
    fila_ = filas_.empty() ? -1 : 0;
    mostrarFila();
}

void TfmDlgColoresPorDocumento::Mostrar() { Mensajes::ejecutar(*this); }

QLineEdit *TfmDlgColoresPorDocumento::cajaColor(const char *nombre, int valor) {
    auto *c = new QLineEdit(QString::number(valor), this);
    c->setObjectName(QLatin1String(nombre));
    return c;
}

QToolButton *TfmDlgColoresPorDocumento::botonDe(QLineEdit *caja) const {
    return findChild<QToolButton *>(caja->objectName() + QStringLiteral("Boton"));
}

// The position here is the numeric value of CajaColor, and cmbEstiloChange uses the same number to
// pick the preset's text: 0 is cmbBuscar in both. Reordering one without the other would put
// colours in the wrong boxes.
QLineEdit *TfmDlgColoresPorDocumento::cajaDe(CajaColor caja) const {
    // In the order of the presets.
    const std::array<QLineEdit *, 7> cajas{cmbBuscar, cmbConsultar, cmbAgregar,  cmbEditar,
                                           cmbBorrar, cmbDialogos,  cmbPantallas};
    return cajas[size_t(caja)];
}

QString TfmDlgColoresPorDocumento::elegirColor(const QString &actual) {
    // ColorDlg is kept between calls, so when the text is not a colour the dialog opens on the one
    // it last had.
    if (const auto valor = textoAColor(actual)) ColorDlg->setCurrentColor(colorWindows(*valor));
    if (Mensajes::ejecutar(*ColorDlg) != QDialog::Accepted) return {};
    return colorATexto(ColorDlg->currentColor());
}

void TfmDlgColoresPorDocumento::cmbEstiloChange() {
    const int i = cmbEstilo->currentIndex() - 1; // "Actual" changes nothing
    // The third preset sits at list index 3, giving i = 2; "Actual" gives -1 and a combo with no
    // selection gives -2, and both leave here.
    if (i < 0 || i >= int(estilosDeColores().size())) return;
    const EstiloColores &e = estilosDeColores()[size_t(i)];
    for (int c = 0; c < 7; ++c)
        cajaDe(CajaColor(c))->setText(e.textos[size_t(c)]);
}

void TfmDlgColoresPorDocumento::mostrarFila() {
    // Held while the controls are filled: moving from an inactive row to an active one fires
    // toggled, which would otherwise count as an edit and store an untouched row.
    const auto mostrando = mientras(mostrando_, true);
    const bool hay = fila_ >= 0;
    // Declared outside the conditional so that the reference below stays valid when there is no
    // row; its defaults then fill the controls, which are disabled.
    const ColorDeDocumento vacia;
    const ColorDeDocumento &f = hay ? filas_[size_t(fila_)] : vacia;
    cmbDocumento->setText(f.DocumentoNombre);
    cmbColor->setText(f.Color);
    ckActivo->setChecked(f.Activo);
    for (QWidget *w : std::initializer_list<QWidget *>{cmbDocumento, ckActivo, botonDe(cmbColor)})
        w->setEnabled(hay);
}

// True means the caller may go on, also when there was nothing to store; irA and bbOKClick both
// stop on false.
bool TfmDlgColoresPorDocumento::grabarFila() {
    if (!filaCambiada_ || fila_ < 0) return true;
    ColorDeDocumento &fila = filas_[size_t(fila_)];
    try {
        // The row as last read goes along with the edited one, so that a change made meanwhile
        // elsewhere is noticed instead of overwritten.
        if (!grabarColorDeDocumento(tdm_.Velmar(), leidas_[size_t(fila_)], fila)) {
            // Changed at another workstation: its row as it is now, and nothing of the dialog applied.
            if (const auto actual = leerColorDeDocumento(tdm_.Velmar(), fila.IdDocumento))
                fila = leidas_[size_t(fila_)] = *actual;
            // The user's edit is given up here, so the next move or OK does not try to store it
            // again.
            filaCambiada_ = false;
            mostrarFila();
            Mensajes::advertencia(MensajeRegistroCambiado);
            return false;
        }
    } catch (const db::ErrorBaseDatos &e) {
        // The changed flag stays set after a database error, so the edit is kept and the next move
        // or OK tries it again.
        Mensajes::error(e.mensaje());
        return false;
    }
    // What was just stored becomes the basis of the next check; without this a second edit of the
    // same row would be refused as changed elsewhere.
    leidas_[size_t(fila_)] = fila;
    filaCambiada_ = false;
    return true;
}

void TfmDlgColoresPorDocumento::irA(int fila) {
    if (filas_.empty()) return;
    // The empty list must leave before this, as clamp needs a low bound no greater than the high
    // one. With 5 rows, "Siguiente" on row 4 asks for 5, gets 4 and stops below without storing
    // anything.
    fila = std::clamp(fila, 0, int(filas_.size()) - 1);
    if (fila == fila_ || !grabarFila()) return;
    fila_ = fila;
    mostrarFila();
}

void TfmDlgColoresPorDocumento::bbOKClick() {
    // The document row goes first and is stored on its own: a wrong colour text found below keeps
    // the dialog open but does not take the row back.
    if (!grabarFila()) return;
    // Every box is checked before any colour changes: a wrong text changes none.
    std::array<int, 7> valores{};
    for (int c = 0; c < 7; ++c) {
        QLineEdit *caja = cajaDe(CajaColor(c));
        const auto valor = textoAColor(caja->text());
        if (!valor) {
            Mensajes::advertencia(QStringLiteral("\"%1\" no es un color válido.").arg(caja->text()));
            caja->setFocus();
            return;
        }
        valores[size_t(c)] = *valor;
    }
    // Starts from the station's present settings, so those other than the seven colours are passed
    // on as they were.
    ConfiguracionEstacion nueva = tdm_;
    nueva.ColorBusca = valores[size_t(CajaColor::Buscar)];
    nueva.ColorConsulta = valores[size_t(CajaColor::Consultar)];
    nueva.ColorAgrega = valores[size_t(CajaColor::Agregar)];
    nueva.ColorModifica = valores[size_t(CajaColor::Editar)];
    nueva.ColorBorra = valores[size_t(CajaColor::Borrar)];
    nueva.ColorDialogos = valores[size_t(CajaColor::Dialogos)];
    nueva.ColorMantenimientos = valores[size_t(CajaColor::Pantallas)];
    // When the settings are not saved the dialog stays open with the boxes as the user left them.
    if (guardarConfiguracion(tdm_, nueva)) accept();
}

} // namespace velmar
