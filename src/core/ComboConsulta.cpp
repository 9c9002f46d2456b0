/*
 * A combo box over a list read from the database, which can be read again, also on dropping down,
 * by noting the chosen key and looking it up among the new rows.
 */
#include "ComboConsulta.h"

namespace velmar {

ComboConsulta::ComboConsulta(db::Conexion &cx, QString sql, db::Parametros parametros, QWidget *padre)
    : QComboBox(padre) {
    ListaConsulta::Definicion d;
    d.sql = std::move(sql);
    d.parametros = std::move(parametros);
    d.releerAlAbrir = true;
    // A child: it goes after the box, which lets go of its model first.
    mostrar(*new ListaConsulta(cx, std::move(d), this));
    releer();
}

ComboConsulta::ComboConsulta(QWidget *padre) : QComboBox(padre) {}

void ComboConsulta::mostrar(ListaConsulta &lista) {
    lista_ = &lista;
    setModel(lista.modelo());
    setModelColumn(ListaConsulta::ColumnaNombre);
}

void ComboConsulta::releer() {
    if (!lista_) return;
    const QString actual = clave();
    // Without this, the selection lost in the read and set again by `fijarClave` would be
    // signalled as changes.
    const QSignalBlocker bloqueo(this);
    lista_->leer();
    fijarClave(actual);
}

QString ComboConsulta::clave() const { return lista_ ? lista_->clave(currentIndex()).toString() : QString(); }

void ComboConsulta::fijarClave(const QString &clave) {
    // No list or an empty key leaves nothing selected.
    setCurrentIndex(!lista_ || clave.isEmpty() ? -1 : lista_->fila(clave));
}

void ComboConsulta::showPopup() {
    if (lista_ && lista_->definicion().releerAlAbrir) releer();
    QComboBox::showPopup();
}

} // namespace velmar
