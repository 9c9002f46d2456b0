/*
 * Edits the workstation's printers and cash box in a tabbed modal dialog. The constructor offers
 * the installed printers and the boxes found in Cajas, with the current settings of tdm_ selected.
 * OK copies the settings, replaces the six edited ones and hands the copy to guardarConfiguracion;
 * the dialog closes as accepted when that succeeds.
 */
#include "TfmDlgPropiedades.h"

#include "Dialogos.h"
#include "Impresoras.h"
#include "Mensajes.h"
#include "TDM.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSqlQuery>
#include <QTabWidget>
#include <QVBoxLayout>

namespace velmar {

namespace {
// Builds a combo box with the stored value selected. The index is set after addItems, because
// filling an empty box selects its first row: with "A" and "B" offered and "B" stored, the index
// goes from 0 to 1.
QComboBox *lista(const char *nombre, const QStringList &elementos, const QString &actual, QWidget *padre) {
    auto *c = new QComboBox(padre);
    c->setObjectName(QLatin1String(nombre));
    c->addItems(elementos);
    // A printer or box that is no longer there shows no selection.
    c->setCurrentIndex(int(elementos.indexOf(actual)));
    return c;
}

// Adding a row to the form layout makes the new page the parent of the combo box, in place of the
// dialog it was created with.
QWidget *pagina(QTabWidget *pestanas, const QString &titulo, const QList<QPair<QString, QComboBox *>> &filas) {
    auto *p = new QWidget(pestanas);
    auto *capa = new QFormLayout(p);
    for (const auto &[etiqueta, lista] : filas)
        capa->addRow(etiqueta, lista);
    pestanas->addTab(p, titulo);
    return p;
}
} // namespace

TfmDlgPropiedades::TfmDlgPropiedades(TDM &tdm, QWidget *parent) : QDialog(parent), tdm_(tdm) {
    setObjectName(QStringLiteral("TfmDlgPropiedades"));
    setWindowTitle(QStringLiteral("Propiedades"));
    pintarFondo(*this, tdm.ColorMantenimientos);

    // The printers are read once, at construction; one installed while the dialog is open is not
    // offered.
    const QStringList impresoras = plataforma::impresorasInstaladas().nombres;
    QStringList cajas;
    QSqlQuery q = tdm.Velmar().ejecutar(QStringLiteral("SELECT DISTINCT IdCaja FROM Cajas ORDER BY IdCaja"));
    while (q.next())
        cajas << q.value(0).toString();

    pcPropiedades = new QTabWidget(this);
    pcPropiedades->setObjectName(QStringLiteral("pcPropiedades"));
    cmbDocumentos = lista("cmbDocumentos", impresoras, tdm.ImpresoraDocumentos, this);
    cmbReportes = lista("cmbReportes", impresoras, tdm.ImpresoraReportes, this);
    cmbImpresora1 = lista("cmbImpresora1", impresoras, tdm.ImpresoraImpresora1, this);
    cmbImpresora2 = lista("cmbImpresora2", impresoras, tdm.ImpresoraImpresora2, this);
    cmbImpresora3 = lista("cmbImpresora3", impresoras, tdm.ImpresoraImpresora3, this);
    cmbCaja = lista("cmbCaja", cajas, tdm.CajaF, this);
    pagina(pcPropiedades, QStringLiteral("Impresoras"),
           {{QStringLiteral("Documentos:"), cmbDocumentos}, {QStringLiteral("Reportes:"), cmbReportes}});
    pagina(pcPropiedades, QStringLiteral("Impresoras Adicionales"),
           {{QStringLiteral("Impresora 1:"), cmbImpresora1},
            {QStringLiteral("Impresora 2:"), cmbImpresora2},
            {QStringLiteral("Impresora 3:"), cmbImpresora3}});
    pagina(pcPropiedades, QStringLiteral("Caja"), {{QStringLiteral("Caja:"), cmbCaja}});

    // Sets bbOK and bbCancel, so it must come before the two connections.
    auto *botones = botonesOkCancel(this, bbOK, bbCancel);
    connect(bbOK, &QPushButton::clicked, this, &TfmDlgPropiedades::bbOKClick);
    connect(bbCancel, &QPushButton::clicked, this, &QDialog::reject);
    auto *capa = new QVBoxLayout(this);
    capa->addWidget(pcPropiedades);
    capa->addLayout(botones);
}

bool TfmDlgPropiedades::Editar() { return Mensajes::ejecutar(*this) == QDialog::Accepted; }

void TfmDlgPropiedades::bbOKClick() {
    // Starting from a copy keeps the settings this dialog does not show. tdm_ itself is not
    // assigned here, so input that is not saved does not alter it through this method.
    ConfiguracionEstacion nueva = tdm_;
    // A box without a selection gives an empty text, and that is the value handed on for its
    // setting.
    nueva.ImpresoraDocumentos = cmbDocumentos->currentText();
    nueva.ImpresoraReportes = cmbReportes->currentText();
    nueva.ImpresoraImpresora1 = cmbImpresora1->currentText();
    nueva.ImpresoraImpresora2 = cmbImpresora2->currentText();
    nueva.ImpresoraImpresora3 = cmbImpresora3->currentText();
    nueva.CajaF = cmbCaja->currentText();
    // A false result leaves the dialog open with the choices intact, so the user can try again or
    // cancel.
    if (!guardarConfiguracion(tdm_, nueva)) return;
    accept();
}

void TfmDlgPropiedades::showEvent(QShowEvent *evento) {
    QDialog::showEvent(evento);
    cmbDocumentos->setFocus();
}

} // namespace velmar
