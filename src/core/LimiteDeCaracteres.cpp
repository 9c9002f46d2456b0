#include "LimiteDeCaracteres.h"
#include "Caracteres.h"
#include "Diccionario.h"

#include <QLineEdit>
#include <QValidator>
#include <stdexcept>

namespace velmar {

namespace {
// A key or a paste that would pass the width is refused whole.
class ValidadorDeCaracteres final : public QValidator {
public:
    ValidadorDeCaracteres(int ancho, QObject *padre) : QValidator(padre), ancho_(ancho) {}
    State validate(QString &texto, int &) const override { return db::cabeEn(texto, ancho_) ? Acceptable : Invalid; }

private:
    int ancho_;
};
} // namespace

void limitarCaracteres(QLineEdit *caja, int ancho) {
    // No unit limit: the box's own one would cut a stored value inside a pair.
    caja->setMaxLength(32767);
    caja->setValidator(new ValidadorDeCaracteres(ancho, caja));
}

void limitarAColumna(QLineEdit *caja, const QString &tabla, const QString &columna) {
    const db::Tabla *t = db::Diccionario::sistema().tabla(tabla);
    const db::Columna *c = t ? t->columna(columna) : nullptr;
    if (!c) throw std::logic_error("columna desconocida");
    if (c->tipo == db::TipoColumna::Texto && c->largo > 0) limitarCaracteres(caja, c->largo);
}

} // namespace velmar
