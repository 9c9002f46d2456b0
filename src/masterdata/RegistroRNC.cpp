#include "RegistroRNC.h"

#include <QEvent>
#include <QLineEdit>
#include <QSqlRecord>

namespace velmar {

namespace {
class SalidaSiCambia : public QObject {
public:
    SalidaSiCambia(QLineEdit *editor, std::function<void()> comprobar)
        : QObject(editor), editor_(editor), comprobar_(std::move(comprobar)) {
        editor->installEventFilter(this);
        // Only what the user types counts; a row shown in the box is no change.
        connect(editor, &QLineEdit::textEdited, this, [this] { editado_ = true; });
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override {
        if (evento->type() == QEvent::FocusIn) {
            alEntrar_ = editor_->text();
            editado_ = false;
        } else if (evento->type() == QEvent::FocusOut && editado_) {
            editado_ = false;
            if (editor_->text() != alEntrar_) {
                alEntrar_ = editor_->text();
                comprobar_();
            }
        }
        return false;
    }

private:
    QLineEdit *editor_;
    std::function<void()> comprobar_;
    QString alEntrar_;
    bool editado_ = false;
};
} // namespace

void comprobarAlSalirSiCambia(QLineEdit *editor, std::function<void()> comprobar) {
    new SalidaSiCambia(editor, std::move(comprobar));
}

QString telefonoDelRegistro(const QString &telefono) {
    if (telefono.size() != 7) return telefono;
    return QStringLiteral("(809)") + telefono.left(3) + QLatin1Char('-') + telefono.right(4);
}

ConsultaRNC consultarRNC(db::Conexion &cx, const QString &rnc) {
    ConsultaRNC r;
    QString numero = rnc;
    numero.remove(QLatin1Char('-'));
    const auto fila =
        cx.primeraFila(QStringLiteral("SELECT NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL, DIRECCION, NUMERO, URBANIZACION, "
                                      "TELEFONO, ESTATUS FROM DGII_RNC WHERE RNC_CEDULA = :pRnc"),
                       {{"pRnc", numero}});
    if (!fila) return r;
    if (fila->value(QStringLiteral("ESTATUS")).toString() != QLatin1String("ACTIVO")) {
        r.estado = ConsultaRNC::Estado::NoActivo;
        return r;
    }
    r.estado = ConsultaRNC::Estado::Valido;
    r.telefono = telefonoDelRegistro(fila->value(QStringLiteral("TELEFONO")).toString());
    r.direccion = fila->value(QStringLiteral("DIRECCION")).toString();
    for (const char *parte : {"NUMERO", "URBANIZACION"}) {
        const QString texto = fila->value(QString::fromLatin1(parte)).toString();
        if (!texto.isEmpty()) r.direccion += QStringLiteral(", ") + texto;
    }
    const QString comercial = fila->value(QStringLiteral("NOMBRE_COMERCIAL")).toString();
    r.negocio = comercial.isEmpty() ? fila->value(QStringLiteral("NOMBRE_RAZON_SOCIAL")).toString() : comercial;
    return r;
}

} // namespace velmar
