#pragma once
// A date box that may be empty: it shows nothing for no date, the user empties it by deleting its
// whole text, and a first digit typed into an empty box (or its calendar) starts from a day of
// reference, so a date is typed as in any other date box.
#include <QDate>
#include <QDateEdit>

namespace velmar {

class CajaFecha : public QDateEdit {
    Q_OBJECT
public:
    // `referencia`: the day an empty box starts from (the server's date).
    CajaFecha(const QDate &referencia, QWidget *padre = nullptr);

    // An invalid date empties the box.
    void setFecha(const QDate &fecha);
    // Invalid when the box is empty.
    QDate fecha() const;
    bool vacia() const;

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void mousePressEvent(QMouseEvent *evento) override;

private:
    QDate referencia_;
};

} // namespace velmar
