/*
 * Carries the ticks of a list to a text field and back. When the data set announces a changed
 * record, leer turns the text into ticks. A key or a click goes through alternar, which flips one
 * tick and has escribir store the whole text again. While the data set is not editing, keys and
 * clicks change no tick.
 */
#include "TDbRxCheckListBox.h"

#include "ConjuntoDatos.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace velmar {

TDbRxCheckListBox::TDbRxCheckListBox(QWidget *padre) : QListWidget(padre) {}

// An unknown field gives the same error as a field of another type, and the checks come first so
// that a failure leaves the earlier binding as it was.
void TDbRxCheckListBox::enlazar(ConjuntoDatos &DataSource, const QString &DataField) {
    const int campo = DataSource.indiceCampo(DataField);
    if (campo < 0 || DataSource.campos()[size_t(campo)].tipo != Campo::Tipo::Texto)
        throw ErrorDatos(QStringLiteral("Wrong field type"));
    conjunto_ = &DataSource;
    campo_ = campo;
    connect(conjunto_, &ConjuntoDatos::registroCambiado, this, &TDbRxCheckListBox::leer);
    leer();
}

void TDbRxCheckListBox::agregarItems(const QStringList &items) {
    for (const QString &texto : items) {
        auto *item = new QListWidgetItem(texto, this);
        // Marks change only through alternar, which asks the data set first.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable);
        item->setCheckState(Qt::Unchecked);
    }
}

QString TDbRxCheckListBox::valor() const {
    QString r;
    for (int i = 0; i < count(); ++i)
        r += item(i)->checkState() == Qt::Checked ? u'1' : u'0';
    return r;
}

// A closed data set leaves the ticks as they are. With three items and the text "10" only the
// first is ticked, and the next escribir stores "100".
void TDbRxCheckListBox::leer() {
    if (!conjunto_ || conjunto_->estado() == ConjuntoDatos::Estado::Cerrado) return;
    const QString texto = conjunto_->valor(campo_).toString();
    for (int i = 0; i < count(); ++i)
        item(i)->setCheckState(i < texto.size() && texto.at(i) == u'1' ? Qt::Checked : Qt::Unchecked);
}

void TDbRxCheckListBox::escribir() {
    if (conjunto_ && conjunto_->editando()) conjunto_->setValor(campo_, valor());
}

void TDbRxCheckListBox::alternar(int fila) {
    if (!conjunto_ || !conjunto_->editando() || fila < 0 || fila >= count()) return;
    QListWidgetItem *i = item(fila);
    i->setCheckState(i->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
    escribir();
}

// Plus and minus flip the tick just as space does. With no current row, alternar gets -1 and
// returns.
void TDbRxCheckListBox::keyPressEvent(QKeyEvent *evento) {
    if (evento->key() == Qt::Key_Space || evento->key() == Qt::Key_Plus || evento->key() == Qt::Key_Minus)
        return alternar(currentRow());
    QListWidget::keyPressEvent(evento);
}

void TDbRxCheckListBox::mousePressEvent(QMouseEvent *evento) {
    QListWidget::mousePressEvent(evento);
    if (evento->button() != Qt::LeftButton) return;
    const QModelIndex i = indexAt(evento->position().toPoint());
    if (i.isValid()) alternar(i.row());
}

void TDbRxCheckListBox::mouseDoubleClickEvent(QMouseEvent *evento) {
    // A double click is two clicks, each toggling once.
    mousePressEvent(evento);
}

} // namespace velmar
