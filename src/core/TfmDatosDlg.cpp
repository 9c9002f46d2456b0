#include "TfmDatosDlg.h"

#include "ConjuntoDatos.h"
#include "EnlaceDatos.h"
#include "Mensajes.h"
#include "TDM.h"
#include "TNetGradient.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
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
    connect(bGrabar, &QPushButton::clicked, this, &TfmDatosDlg::bGrabarClick);
    connect(bCancelar, &QPushButton::clicked, this, &TfmDatosDlg::bCancelarClick);
}

void TfmDatosDlg::ColorearControles(int color) {
    rxlCaption->setBeginColor(color == ColorConsulta ? 8421504 : color);
    // The dialog only paints; whether a field can be typed in follows the record's state.
    if (dsDatos) dsDatos->colorear(color, -1);
}

void TfmDatosDlg::modo(const char *palabra, int color, bool paginas) {
    ColorearControles(color);
    const QString p = QString::fromUtf8(palabra);
    setWindowTitle(p.endsWith(u' ') ? p + Titulo : p + u' ' + Titulo);
    rxlCaption->setCaption(Titulo);
    for (int i = PrimeraPaginaOculta; i < pcDatos->count(); ++i)
        pcDatos->setTabVisible(i, paginas);
    pcDatos->setCurrentWidget(tsDatos);
}

int TfmDatosDlg::mostrar() { return EnVentana ? result() : Mensajes::ejecutar(*this); }

int TfmDatosDlg::Agregar() {
    Filtrando = false;
    if (datos_.estado() != ConjuntoDatos::Estado::Insercion) datos_.agregar();
    bCancelar->setVisible(true);
    modo("Agregando", ColorAgrega, false);
    return mostrar();
}

int TfmDatosDlg::Filtrar() {
    Filtrando = true;
    bCancelar->setVisible(true);
    modo("Filtrando ", ColorBusca, false);
    return mostrar();
}

int TfmDatosDlg::Modificar() {
    Filtrando = false;
    bCancelar->setVisible(MostrarCancelar);
    datos_.editar();
    modo("Editando", ColorModifica, false);
    return Mensajes::ejecutar(*this);
}

int TfmDatosDlg::Consultar() {
    Filtrando = false;
    if (datos_.editando()) datos_.cancelar();
    bCancelar->setVisible(true);
    modo("Consultando", ColorConsulta, true);
    return Mensajes::ejecutar(*this);
}

void TfmDatosDlg::ebModificarClick() {
    EnVentana = true;
    datos_.editar();
    bCancelar->setVisible(MostrarCancelar);
    modo("Editando", ColorModifica, false);
}

void TfmDatosDlg::ebAgregarLeftClick() {
    EnVentana = true;
    Agregar();
}

void TfmDatosDlg::aConsulta() {
    EnVentana = false;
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
        Agregado = RefrescarAlAgregar && datos_.estado() == ConjuntoDatos::Estado::Insercion;
        // A refused post leaves the dialog open in its mode; the data set told the user why.
        if (datos_.editando() && !datos_.grabar()) return;
        if (Agregado) releer();
    }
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
    if (RefrescarAlAgregar && Agregado) releer();
}

void TfmDatosDlg::keyPressEvent(QKeyEvent *evento) {
    if (evento->modifiers() == Qt::NoModifier && datos_.editando()) {
        switch (evento->key()) {
        case Qt::Key_F10:
            return bGrabarClick();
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
    if (datos_.editando()) datos_.cancelar();
    QDialog::closeEvent(evento);
}

} // namespace velmar
