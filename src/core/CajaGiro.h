#pragma once
// A spin box whose text is read as a number box reads it: digits, one point at most, thousands
// commas between groups of three ("1,500"), never "58,50" as 5,850. No key is dropped: a text that
// does not read stands as typed, the value meanwhile is the one before the edit, and left so, the
// box says so with its caption and shows that value again. The arrows, the range and the shown
// format are the spin box's.
#include <QDoubleSpinBox>
#include <optional>

namespace velmar {

class CajaGiro : public QDoubleSpinBox {
    Q_OBJECT
public:
    // `decimales` 0: a box of whole numbers, which takes no fraction ("1.5").
    explicit CajaGiro(int decimales = 0, QWidget *padre = nullptr);

    // The caption that names the box in its refusal ("Cantidad").
    void setTitulo(const QString &titulo) { titulo_ = titulo; }
    const QString &titulo() const { return titulo_; }
    // The value changes only when the box is left (or an action asks it), not at each key: for a
    // value whose every change re-reads a list (a year).
    void setContarAlDejar(bool alDejar) { alDejar_ = alDejar; }
    // The value of a box of whole numbers.
    int entero() const;
    // False when the text does not read as a number the box holds: the box says so once, as when
    // it is left, and shows its value again. For an action that takes the value without the box
    // being left.
    bool leido();

signals:
    // The box was left (or an action asked it) with `texto`, which it does not hold; the value it
    // had before is shown again.
    void textoNoLeido(const QString &texto);

protected:
    QValidator::State validate(QString &texto, int &pos) const override;
    double valueFromText(const QString &texto) const override;
    QString textFromValue(double valor) const override;
    void fixup(QString &texto) const override;
    void stepBy(int pasos) override;
    void focusOutEvent(QFocusEvent *evento) override;
    void keyPressEvent(QKeyEvent *evento) override;

private:
    // The typed text's value when the box holds it: the typed form, within the range, with no
    // more decimals than the box shows.
    std::optional<double> leer(const QString &texto) const;
    QString escritoAhora() const;
    void escrito(const QString &texto);
    void rechazar(const QString &texto);

    QString titulo_;
    // The value when the edit began: the one a text that does not read leaves the box with.
    double antes_ = 0;
    // The box is putting the typed text's value, which must not rewrite the text.
    bool escribiendo_ = false;
    bool alDejar_ = false;
};

} // namespace velmar
