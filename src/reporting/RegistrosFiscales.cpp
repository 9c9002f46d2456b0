#include "RegistrosFiscales.h"

#include <QSaveFile>

namespace velmar {

namespace {

using F = FormaCampo;

QString lugar(int fila, const QString &columna) {
    return fila == 0 ? QStringLiteral("El encabezado, columna %1").arg(columna)
                     : QStringLiteral("La fila %1, columna %2").arg(fila).arg(columna);
}

RegistroFiscal rechazo(int fila, const QString &columna, const QString &motivo) {
    RegistroFiscal r;
    r.fila = fila;
    r.columna = columna;
    r.error = lugar(fila, columna) + motivo;
    return r;
}

bool soloDigitos(const QString &t, bool conSigno) {
    if (t.isEmpty()) return false;
    for (qsizetype i = 0; i < t.size(); ++i)
        if (!t[i].isDigit() || t[i].unicode() > u'9') {
            if (!(conSigno && i == 0 && t[i] == u'-' && t.size() > 1)) return false;
        }
    return true;
}

// The text of a field in its form, or the reason it cannot be written (`motivo` set).
QString formar(const QVariant &v, int ancho, FormaCampo forma, QString &motivo) {
    QString t;
    switch (forma) {
    case F::Monto: {
        t = Dinero::desdeVariant(v).aTexto(2);
        if (t.size() <= ancho) t = QString(ancho - t.size(), u'0') + t;
        break;
    }
    case F::Fecha: {
        t = v.isNull() ? QStringLiteral("0") : v.toString().trimmed();
        if (!soloDigitos(t, true)) {
            motivo = QStringLiteral(", no es un número.");
            return {};
        }
        if (t.size() <= ancho) t += QString(ancho - t.size(), u'0');
        break;
    }
    case F::Relleno:
        t = v.isNull() ? QString() : v.toString();
        if (t.size() <= ancho) t += QString(ancho - t.size(), u' ');
        break;
    case F::TalCual:
        t = v.isNull() ? QString() : v.toString();
        break;
    }
    if (t.size() > ancho) {
        motivo = QStringLiteral(", no cabe en %1 caracteres.").arg(ancho);
        return {};
    }
    for (QChar c : t)
        if (c.unicode() > 0xFF || c.unicode() < 0x20 || (c.unicode() >= 0x7F && c.unicode() < 0xA0)) {
            motivo = QStringLiteral(", tiene un carácter que el archivo no admite.");
            return {};
        }
    return t;
}

QString sinGuiones(QString t) { return t.remove(u'-'); }

} // namespace

const QList<CampoFiscal> &camposFiscales(int codigo) {
    static const QList<CampoFiscal> c606{{"Rnc_Cedula_Contacto", 11, F::Relleno},
                                         {"Tipo_Identificacion_Contacto", 1, F::TalCual},
                                         {"Tipo_Bienes_Servicios_Comprados", 2, F::TalCual},
                                         {"Numero_Comprobante_Fiscal", 19, F::TalCual},
                                         {"Numero_Comprobante_Modificado", 19, F::Relleno},
                                         {"Fecha_Comprobante", 8, F::Fecha},
                                         {"Fecha_Pago", 8, F::Fecha},
                                         {"Itbis_Facturado", 12, F::Monto},
                                         {"Itbis_Retenido", 12, F::Monto},
                                         {"Monto_Facturado", 12, F::Monto}};
    static const QList<CampoFiscal> c607{{"Rnc_Cedula_Contacto", 11, F::Relleno},
                                         {"Tipo_Identificacion_Contacto", 1, F::TalCual},
                                         {"Numero_Comprobante_Fiscal", 19, F::TalCual},
                                         {"Numero_Comprobante_Modificado", 19, F::Relleno},
                                         {"Fecha_Comprobante", 8, F::Fecha},
                                         {"Itbis_Facturado", 12, F::Monto},
                                         {"Monto_Facturado", 12, F::Monto}};
    static const QList<CampoFiscal> c608{{"Numero_Comprobante_Fiscal", 19, F::TalCual},
                                         {"Fecha_Comprobante", 8, F::Fecha},
                                         {"Tipo_Anulacion", 2, F::TalCual}};
    static const QList<CampoFiscal> c609{
        {"Razon_Social", 30, F::Relleno}, {"Tipo_Bienes_Servicios_Comprados", 2, F::TalCual},
        {"Fecha_Factura", 8, F::Fecha},   {"Fecha_Retencion_ISR", 8, F::Fecha},
        {"ISR_Retenido", 12, F::Monto},   {"Monto_Facturado", 12, F::Monto}};
    static const QList<CampoFiscal> ninguno;
    switch (codigo) {
    case 606:
        return c606;
    case 607:
        return c607;
    case 608:
        return c608;
    case 609:
        return c609;
    default:
        return ninguno;
    }
}

int largoDetalleFiscal(int codigo) {
    int n = 0;
    for (const CampoFiscal &c : camposFiscales(codigo))
        n += c.ancho;
    return n;
}

bool listadoMensual(int codigo) { return codigo == 606 || codigo == 609; }

int largoEncabezadoFiscal(int codigo) {
    return 3 + 11 + (listadoMensual(codigo) ? 6 : 4) + 12 + (codigo == 608 ? 0 : 16);
}

RegistroFiscal encabezadoFiscal(const CabeceraFiscal &c) {
    RegistroFiscal r;
    if (camposFiscales(c.codigo).isEmpty())
        return rechazo(0, QStringLiteral("Codigo_Informacion"), QStringLiteral(", no es un listado."));
    const int anchoPeriodo = listadoMensual(c.codigo) ? 6 : 4;
    if (c.periodo.size() != anchoPeriodo || !soloDigitos(c.periodo, false))
        return rechazo(0, QStringLiteral("Periodo"), QStringLiteral(", no tiene %1 dígitos.").arg(anchoPeriodo));
    QString motivo;
    const QString rnc = formar(sinGuiones(c.rnc), 11, F::Relleno, motivo);
    if (!motivo.isEmpty()) return rechazo(0, QStringLiteral("Rnc_Cedula_Empresa"), motivo);
    QString cantidad = QString::number(c.registros);
    if (c.registros < 0 || cantidad.size() > 12)
        return rechazo(0, QStringLiteral("Cantidad_Registros"), QStringLiteral(", no cabe en 12 caracteres."));
    cantidad = QString(12 - cantidad.size(), u'0') + cantidad;
    r.texto = QString::number(c.codigo) + rnc + c.periodo + cantidad;
    if (c.codigo != 608) {
        const QString total = formar(QVariant::fromValue(c.total), 16, F::Monto, motivo);
        if (!motivo.isEmpty()) return rechazo(0, QStringLiteral("Total_Monto_Facturado"), motivo);
        r.texto += total;
    }
    return r;
}

RegistroFiscal detalleFiscal(int codigo, const QVariantHash &fila, int numeroFila) {
    RegistroFiscal r;
    r.fila = numeroFila;
    for (const CampoFiscal &c : camposFiscales(codigo)) {
        const QString columna = QString::fromLatin1(c.columna);
        QVariant v = fila.value(columna);
        if (columna == QLatin1String("Rnc_Cedula_Contacto") && !v.isNull()) v = sinGuiones(v.toString());
        QString motivo;
        const QString t = formar(v, c.ancho, c.forma, motivo);
        if (!motivo.isEmpty()) return rechazo(numeroFila, columna, motivo);
        r.texto += t;
    }
    return r;
}

ArchivoFiscal armarArchivoFiscal(const CabeceraFiscal &c, const QList<QVariantHash> &filas) {
    ArchivoFiscal a;
    QString texto;
    const RegistroFiscal e = encabezadoFiscal(c);
    if (!e.ok()) {
        a.error = e.error;
        return a;
    }
    texto = e.texto + QStringLiteral("\r\n");
    int n = 0;
    for (const QVariantHash &f : filas) {
        const RegistroFiscal d = detalleFiscal(c.codigo, f, ++n);
        if (!d.ok()) {
            a.error = d.error;
            return a;
        }
        texto += d.texto + QStringLiteral("\r\n");
    }
    a.bytes = texto.toLatin1(); // every character was checked to fit
    return a;
}

QString nombreArchivoFiscal(int codigo, const QString &rnc, const QString &periodo) {
    const char *prefijo = codigo == 606   ? "ComprasYGastos_"
                          : codigo == 607 ? "Ventas_"
                          : codigo == 608 ? "Anulados_"
                                          : "PagosAlExterior_";
    return QString::fromLatin1(prefijo) + rnc + u'_' + periodo + QStringLiteral(".txt");
}

bool guardarArchivoFiscal(const QString &ruta, const QByteArray &bytes, QString *error) {
    QSaveFile f(ruta);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !f.commit()) {
        if (error) *error = f.errorString();
        f.cancelWriting();
        return false;
    }
    return true;
}

} // namespace velmar
