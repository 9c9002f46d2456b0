#include "LimiteDeCaracteres.h"
#include "Caracteres.h"

#include <QLineEdit>
#include <QValidator>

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

} // namespace velmar
