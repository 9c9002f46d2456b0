#pragma once
// A box for an amount, a quantity or a percentage: it keeps the exact value (four decimals, as
// Dinero), shows it with a display format ("#,##0.00") and takes it typed with or without
// thousands separators ("1,234.5", "1234.50"). A text that does not read as a number changes
// nothing: while it stands the value is the one before the edit, and left so, the box says so
// with its caption and shows that value again.
#include "Dinero.h"

#include <QLineEdit>
#include <optional>

namespace velmar {

class CajaNumero : public QLineEdit {
    Q_OBJECT
public:
    // Shows values with `decimales` decimals and thousands separators.
    explicit CajaNumero(int decimales = 2, QWidget *padre = nullptr);

    // A display format of the data module ("#,##0.00", "#,##0"); its decimals are the box's.
    void setFormato(const QString &formato);
    const QString &formato() const { return formato_; }
    int decimales() const { return decimales_; }
    // A box of whole numbers takes no fraction ("1.5" is refused as "58,50" is); the display
    // format alone does not make one, as a quantity shown without decimals may hold them.
    void setEntero(bool entero) { entero_ = entero; }
    bool entero() const { return entero_; }

    // nullopt: no value (the box is empty).
    std::optional<Dinero> valor() const { return valor_; }
    // Shows `v` (nullopt empties the box); this is no change of the user.
    void setValor(std::optional<Dinero> v);

    // The caption that names the box in its refusal ("% Impuesto"); a box without one leaves the
    // saying to whoever listens to textoNoLeido.
    void setTitulo(const QString &titulo) { titulo_ = titulo; }
    const QString &titulo() const { return titulo_; }
    // False when the text does not read as a number: the box says so once, as when it is left,
    // and shows its value again. For an action that takes the value without the box being left.
    bool leido();

signals:
    // The user's text (typed, pasted, set by an assistive tool) gave a new value.
    void valorCambiado(std::optional<Dinero> valor);
    // The box was left (or an action asked it) with `texto`, which is no number; the value it had
    // before is shown again.
    void textoNoLeido(const QString &texto);
    // The user left the box (Enter, Tab, a click elsewhere in the window), after the box read or
    // refused its text; not when another window or a popup took the focus.
    void dejada();

protected:
    void focusOutEvent(QFocusEvent *evento) override;

private:
    std::optional<Dinero> leer(const QString &texto) const;
    void escrito(const QString &texto);
    void mostrarValor();
    void rechazar(const QString &texto);
    void alDejarse();

    QString formato_;
    QString titulo_;
    // The last text typed that did not read; empty once a text reads or the box said so.
    QString noLeido_;
    int decimales_ = 2;
    bool entero_ = false;
    std::optional<Dinero> valor_;
    // The value when the edit began: the one a text that is no number leaves the box with.
    std::optional<Dinero> valorAntes_;
    bool mostrando_ = false;
    // Inside Qt's handling of a focus-out, whose signal the box does not take.
    bool saliendo_ = false;
};

// "#,##0" followed by "." and `decimales` zeros (none for 0).
QString formatoConDecimales(int decimales);

} // namespace velmar
