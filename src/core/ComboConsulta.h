#pragma once
// A look-up box showing a ListaConsulta (key in column 0, name shown). When the list is defined to
// be read again on dropping down, it is, and the chosen key stays chosen.
#include "ListaConsulta.h"

#include <QComboBox>

namespace velmar {

class ComboConsulta : public QComboBox {
    Q_OBJECT
public:
    // A list of its own: `sql` selects the key and the caption, its parameters bound; the list is
    // read again on every drop-down.
    ComboConsulta(db::Conexion &cx, QString sql, db::Parametros parametros, QWidget *padre = nullptr);
    // Shows no list until `mostrar`.
    explicit ComboConsulta(QWidget *padre = nullptr);
    // Shows `lista`, which outlives the box.
    void mostrar(ListaConsulta &lista);
    ListaConsulta *lista() const { return lista_; }
    QStandardItemModel *modelo() { return lista_ ? lista_->modelo() : nullptr; }
    // Reads the list again, keeping the chosen key.
    void releer();
    // The key of the current row; empty when none.
    QString clave() const;
    void fijarClave(const QString &clave);
    void showPopup() override;

private:
    ListaConsulta *lista_ = nullptr;
};

} // namespace velmar
