#pragma once
// A look-up list read from the database (key in column 0, caption in column 1), read again every
// time it drops down so that rows added elsewhere appear.
#include "Conexion.h"

#include <QComboBox>
#include <QStandardItemModel>

namespace velmar {

class ComboConsulta : public QComboBox {
    Q_OBJECT
public:
    // `sql` selects the key and the caption; its parameters are bound.
    ComboConsulta(db::Conexion &cx, QString sql, db::Parametros parametros, QWidget *padre = nullptr);
    QStandardItemModel *modelo() { return &modelo_; }
    void releer();
    // The key of the current row; empty when none.
    QString clave() const;
    void fijarClave(const QString &clave);
    void showPopup() override;

private:
    db::Conexion &cx_;
    QString sql_;
    db::Parametros parametros_;
    QStandardItemModel modelo_;
};

} // namespace velmar
