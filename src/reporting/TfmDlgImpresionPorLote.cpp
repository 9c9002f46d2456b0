/*
 * Collects printer, dates, number range, user and document type in a dialog and sends the matching
 * batch to a preview or a printer. The controls hold the state: criterios() packs them into one
 * value, which lote_ uses to propose the numbers, find the documents and page them. Mostrar must
 * store the document id before the dialog appears, because the first showEvent already computes a
 * range from it. After that, leaving a date or the user recomputes the range, and imprimir reads
 * whatever the controls then hold.
 */
#include "TfmDlgImpresionPorLote.h"

#include "CajaFecha.h"
#include "CajaNumero.h"
#include "Impresoras.h"
#include "Mensajes.h"
#include "RutaDeImpresion.h"
#include "TDM.h"
#include "TomaDelFoco.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSqlQuery>

namespace velmar {

// A null destino is allowed: imprimir then prints through its own SalidaReal. A given one is kept
// as a bare pointer, so it must still exist when imprimir runs.
TfmDlgImpresionPorLote::TfmDlgImpresionPorLote(TDM &tdm, QWidget *padre, SalidaDeImpresion *destino)
    : QDialog(padre), tdm_(tdm), lote_(tdm), destino_(destino) {
    setObjectName(QStringLiteral("fmDlgImpresionPorLote"));
    setWindowTitle(QStringLiteral("Impresion por lote"));
    auto *forma = new QGridLayout(this);
    // Takes two grid columns per field: with columna 2 the label goes in column 2 and the control
    // in column 3.
    const auto poner = [forma](const QString &titulo, QWidget *w, int fila, int columna) {
        auto *l = new QLabel(titulo, w->parentWidget());
        l->setBuddy(w);
        forma->addWidget(l, fila, columna);
        forma->addWidget(w, fila, columna + 1);
    };
    cmbImpresora = new QComboBox(this);
    cmbImpresora->setObjectName(QStringLiteral("cmbImpresora"));
    cmbImpresora->setEditable(true);
    poner(QStringLiteral("Impresora:"), cmbImpresora, 0, 0);
    // Placed again to span columns 1 to 3, the full width of the two-field rows below; Qt first
    // takes the widget out of the single cell poner gave it.
    forma->addWidget(cmbImpresora, 0, 1, 1, 3);
    const QDate hoy = QDate::currentDate();
    cmbFDesde = new CajaFecha(hoy, this);
    cmbFDesde->setObjectName(QStringLiteral("cmbFDesde"));
    cmbFHasta = new CajaFecha(hoy, this);
    cmbFHasta->setObjectName(QStringLiteral("cmbFHasta"));
    poner(QStringLiteral("Desde:"), cmbFDesde, 1, 0);
    poner(QStringLiteral("Hasta:"), cmbFHasta, 1, 2);
    seNDesde = new CajaGiro(0, this);
    seNDesde->setObjectName(QStringLiteral("seNDesde"));
    seNDesde->setTitulo(QStringLiteral("Desde"));
    seNHasta = new CajaGiro(0, this);
    seNHasta->setObjectName(QStringLiteral("seNHasta"));
    seNHasta->setTitulo(QStringLiteral("Hasta"));
    for (CajaGiro *s : {seNDesde, seNHasta})
        s->setRange(0, 999999999);
    poner(QStringLiteral("Desde:"), seNDesde, 2, 0);
    poner(QStringLiteral("Hasta:"), seNHasta, 2, 2);
    cmbUsuario = new QComboBox(this);
    cmbUsuario->setObjectName(QStringLiteral("cmbUsuario"));
    cmbUsuario->setEditable(true);
    // Lists only the users of the session's company. Names are trimmed here and in showEvent, so
    // padding from the database does not keep the session's user from matching its entry.
    tdm_.Velmar().recorrer(QStringLiteral("SELECT Usuario FROM Usuarios WHERE IdCompania = :c ORDER BY Usuario"),
                           {{"c", tdm_.Sesion.IdCompania}},
                           [this](const QSqlQuery &q) { cmbUsuario->addItem(q.value(0).toString().trimmed()); });
    poner(QStringLiteral("Usuario"), cmbUsuario, 3, 0);
    auto *tipo = new QGroupBox(QStringLiteral("Tipo"), this);
    auto *fTipo = new QHBoxLayout(tipo);
    rbFactura = new QRadioButton(QStringLiteral("Factura"), tipo);
    rbFactura->setObjectName(QStringLiteral("rbFactura"));
    rbFactura->setChecked(true);
    rbEtiqueta = new QRadioButton(QStringLiteral("Etiqueta"), tipo);
    rbEtiqueta->setObjectName(QStringLiteral("rbEtiqueta"));
    fTipo->addWidget(rbFactura);
    fTipo->addWidget(rbEtiqueta);
    forma->addWidget(tipo, 4, 0, 1, 2);
    chkNulos = new QCheckBox(QStringLiteral("Incluir documentos nulo"), this);
    chkNulos->setObjectName(QStringLiteral("chkNulos"));
    forma->addWidget(chkNulos, 4, 2, 1, 2);
    auto *botones = new QHBoxLayout;
    const auto boton = [this, botones](const char *nombre, const QString &texto) {
        auto *b = new QPushButton(texto, this);
        b->setObjectName(QString::fromLatin1(nombre));
        // With autoDefault on, Enter would press a focused button; off, the key reaches
        // keyPressEvent and moves the focus. Space still presses the button.
        b->setAutoDefault(false);
        botones->addWidget(b);
        return b;
    };
    sbImprimir = boton("sbImprimir", QStringLiteral("Imprimir"));
    sbVista = boton("sbVista", QStringLiteral("Vista"));
    sbCancelar = boton("sbCancelar", QStringLiteral("Cancelar"));
    forma->addLayout(botones, 5, 0, 1, 4);
    connect(sbImprimir, &QPushButton::clicked, this, [this] { imprimir(false); });
    connect(sbVista, &QPushButton::clicked, this, [this] { imprimir(true); });
    connect(sbCancelar, &QPushButton::clicked, this, &QDialog::reject);
    // Leaving a date or the user proposes the numbers again.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget *antes, QWidget *) {
        // The signal covers the whole application, and antes is null when no widget had the focus.
        // Until the first show has filled the controls there is nothing to compute from.
        if (!activado_ || !antes) return;
        // The focus may sit in an inner widget, so the combo's line edit and the date boxes'
        // children count too. Numbers typed by hand last only until one of these three fields is
        // left.
        if (antes == cmbFDesde || antes == cmbFHasta || antes == cmbUsuario || antes == cmbUsuario->lineEdit() ||
            cmbFDesde->isAncestorOf(antes) || cmbFHasta->isAncestorOf(antes))
            CalcularRango();
    });
}

int TfmDlgImpresionPorLote::Mostrar(int IdDocumento) {
    idDocumento_ = IdDocumento;
    cmbImpresora->clear();
    cmbImpresora->addItems(plataforma::impresorasInstaladas().nombres);
    // Comes after addItems, which would otherwise leave the first printer selected. The box is
    // editable, so a configured printer absent from the list still appears as text.
    cmbImpresora->setCurrentText(tdm_.ImpresoraDocumentos);
    return Mensajes::ejecutar(*this);
}

void TfmDlgImpresionPorLote::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    // Only the first show fills in defaults; later ones keep the dates, user and numbers as they
    // were. Setting the flag also lets the focus handler start working.
    if (std::exchange(activado_, true)) return;
    cmbFDesde->setFecha(QDate::currentDate());
    cmbFHasta->setFecha(QDate::currentDate());
    cmbUsuario->setCurrentText(tdm_.Sesion.Usuario.trimmed());
    // Must come last, since it reads the dates and user set just above.
    CalcularRango();
}

CriteriosDeLote TfmDlgImpresionPorLote::criterios() const {
    // Values are matched by position, so swapping the two dates or the two numbers would still
    // compile.
    return {idDocumento_,       cmbFDesde->fecha(),        cmbFHasta->fecha(),   seNDesde->entero(),
            seNHasta->entero(), cmbUsuario->currentText(), chkNulos->isChecked()};
}

void TfmDlgImpresionPorLote::CalcularRango() {
    const RangoDeLote r = lote_.CalcularRango(criterios());
    seNDesde->setValue(r.Desde);
    seNHasta->setValue(r.Hasta);
}

std::vector<DocumentoDeLote> TfmDlgImpresionPorLote::BuscarDocumentos() const {
    return lote_.BuscarDocumentos(criterios());
}

PlantillaDeLote TfmDlgImpresionPorLote::PrepararPlantilla() const {
    return ImpresionPorLote::PrepararPlantilla(idDocumento_, rbEtiqueta->isChecked(), tdm_.Sesion.CompaniaNombre);
}

void TfmDlgImpresionPorLote::keyPressEvent(QKeyEvent *evento) {
    // Enter moves on, as in the other dialogs; Shift+Enter is left to the control.
    if ((evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter) &&
        !(evento->modifiers() & Qt::ShiftModifier)) {
        // Returning here keeps Enter from QDialog, which would look for a default button to press;
        // other keys, such as Escape, still get its usual handling.
        focusNextChild();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void TfmDlgImpresionPorLote::imprimir(bool enPantalla) {
    // A refusal leaves the dialog open, before any criterion is read.
    if (!tomarLoEnfocado(*this)) return;
    const QString impresora = cmbImpresora->currentText().trimmed();
    if (impresora.isEmpty()) {
        Mensajes::advertencia(QStringLiteral("Especifique la impresora."));
        return;
    }
    const QString trabajo = titulo.isEmpty() ? windowTitle() : titulo;
    const std::unique_ptr<DocumentosEnSerie> serie = lote_.paginar(criterios(), rbEtiqueta->isChecked(), trabajo);
    SalidaReal real;
    // real lives until the function ends, so the reference holds through the whole loop.
    SalidaDeImpresion &destino = destino_ ? *destino_ : real;
    if (serie->cantidadPaginas() > 0) {
        if (enPantalla)
            destino.vistaPreliminar(*serie, windowTitle());
        else
            // Each document is its own job, in number order.
            for (int i = 0; i < serie->cantidadDocumentos(); ++i) {
                // The first failure stops the run: if the third of five documents fails, two have
                // been sent and the last two are not tried.
                const ResultadoSalida r = destino.imprimir(serie->documento(i), impresora, 1);
                if (!r) {
                    Mensajes::error(r.mensaje);
                    break;
                }
            }
    }
    // Reached after a preview, a print run or an empty batch; only the two early returns above
    // keep the dialog open.
    accept();
}

} // namespace velmar
