/*
 * Looks taxpayer numbers up in DGII_RNC and runs a check when the focus leaves an edit box.
 * consultarRNC turns the registry row into a state and, for an active number, texts already cut to
 * the widths of the target table. The focus part knows nothing of the lookup: it just calls the
 * function it was given.
 */
#include "RegistroRNC.h"
#include "AlSalir.h"
#include "Diccionario.h"

#include <QEvent>
#include <QFocusEvent>
#include <QLineEdit>
#include <QSqlRecord>

namespace velmar {

namespace {
class SalidaDelRNC : public QObject {
public:
    SalidaDelRNC(QLineEdit *editor, std::function<void()> comprobar)
        : QObject(editor), comprobar_(std::move(comprobar)) {
        editor->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *evento) override {
        // The check may itself open a window that moves the focus, so comprobando_ keeps a second
        // loss of focus from starting it again.
        if (evento->type() != QEvent::FocusOut || comprobando_) return false;
        // A message box or a menu taking the focus is no leaving of the box.
        const Qt::FocusReason razon = static_cast<QFocusEvent *>(evento)->reason();
        if (razon == Qt::ActiveWindowFocusReason || razon == Qt::PopupFocusReason) return false;
        const auto comprobando = mientras(comprobando_, true);
        comprobar_();
        return false;
    }

private:
    std::function<void()> comprobar_;
    bool comprobando_ = false;
};
} // namespace

void comprobarAlSalir(QLineEdit *editor, std::function<void()> comprobar) {
    // The editor is the filter's parent and deletes it, so no one else has to keep the pointer.
    new SalidaDelRNC(editor, std::move(comprobar));
}

QString telefonoDelRegistro(const QString &telefono) {
    // "5551234" becomes "(809)555-1234"; a text of another length is returned as it came.
    if (telefono.size() != 7) return telefono;
    return QStringLiteral("(809)") + telefono.left(3) + QLatin1Char('-') + telefono.right(4);
}

ConsultaRNC consultarRNC(db::Conexion &cx, const QString &rnc, const QString &tabla, const QString &columnaNombre) {
    ConsultaRNC r;
    QString numero = rnc.trimmed();
    numero.remove(QLatin1Char('-'));
    const auto fila =
        cx.primeraFila(QStringLiteral("SELECT NOMBRE_RAZON_SOCIAL, NOMBRE_COMERCIAL, DIRECCION, NUMERO, URBANIZACION, "
                                      "TELEFONO, ESTATUS FROM DGII_RNC WHERE RNC_CEDULA = :pRnc"),
                       {{"pRnc", numero}});
    if (!fila) return r;
    // Any status but exactly "ACTIVO", a null one included, ends here with the texts left empty.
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
    // The cuts come after the texts are joined, so the width applies to the whole address and not
    // to its pieces.
    r.negocio = db::ajustadoA(r.negocio, tabla, columnaNombre);
    r.direccion = db::ajustadoA(r.direccion, tabla, QStringLiteral("Direccion"));
    r.telefono = db::ajustadoA(r.telefono, tabla, QStringLiteral("Telefono1"));
    return r;
}

} // namespace velmar
