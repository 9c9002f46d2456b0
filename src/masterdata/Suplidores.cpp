/*
 * Answers questions about a supplier from the values passed in and keeps no state; only the
 * duplicate-name check reads the database.
 */
#include "Suplidores.h"

namespace velmar {

ComprobanteSuplidor comprobanteNuevoSuplidor() { return {QStringLiteral("01"), QStringLiteral("A0100100101")}; }

ComprobanteSuplidor comprobanteDelTipo(const QString &tipo, const ComprobanteSuplidor &actual) {
    // Nothing is remembered here: going from "Internacional" back to "Local" returns the "00" and
    // null prefix the caller now holds, not the earlier receipt data.
    if (tipo == TipoSuplidorInternacional) return {QStringLiteral("00"), QString()};
    return actual;
}

QString validarSuplidor(const QString &nombre, const QString &tipo) {
    // The name is tested first, so two blank fields give only the name's message; spaces alone
    // count as blank.
    if (nombre.trimmed().isEmpty()) return QStringLiteral("Especifique el Nombre.");
    if (tipo.trimmed().isEmpty()) return QStringLiteral("Especifique el Tipo.");
    return {};
}

bool existeSuplidor(db::Conexion &cx, int idCompania, const QString &nombre) {
    return cx
        .valor(QStringLiteral("SELECT 1 FROM Suplidores WHERE IdCompania = :c AND SuplidorNombre = :n"),
               {{"c", idCompania}, {"n", nombre}})
        .isValid();
}

bool consultaRNCDeSuplidor(const QString &tipo, const QString &rnc) {
    return tipo == TipoSuplidorLocal && !rnc.trimmed().isEmpty();
}

QString preguntaRNC(const ConsultaRNC &c) {
    return QStringLiteral("RNC VALIDO!\r\n\r\nNEGOCIO           :  ") + c.negocio +
           QStringLiteral("\r\nDIRECCION       :  ") + c.direccion + QStringLiteral("\r\nTELEFONO         :  ") +
           c.telefono + QStringLiteral("\r\n\r\nAPLICAR DATOS?");
}

} // namespace velmar
