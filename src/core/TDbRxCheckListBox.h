#pragma once
// A check list bound to a text field of a data set: character i of the text ("1" or "0") is the
// mark of item i.
#include <QListWidget>

namespace velmar {

class ConjuntoDatos;

class TDbRxCheckListBox : public QListWidget {
    Q_OBJECT
public:
    explicit TDbRxCheckListBox(QWidget *padre = nullptr);

    // Throws ErrorDatos "Wrong field type" when the field is not a text field.
    void enlazar(ConjuntoDatos &DataSource, const QString &DataField);
    void agregarItems(const QStringList &items);

    // One character per item, in item order.
    QString valor() const;
    // Marks from the field's text; items the text does not reach are unticked.
    void leer();
    // The field takes the marks; only while the data set edits or inserts.
    void escribir();
    // Toggles an item and writes the field at once, only while the data set edits or inserts.
    void alternar(int fila);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;
    void mouseDoubleClickEvent(QMouseEvent *evento) override;

private:
    ConjuntoDatos *conjunto_ = nullptr;
    int campo_ = -1;
};

} // namespace velmar
