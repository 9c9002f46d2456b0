/*
 * Writes an item model's header and rows to a file in one of three formats. The dialog function
 * settles path and format and calls one of the three writers, which can also be called directly.
 * All of them read values through leerCelda, which turns each into a typed Celda, so a column
 * format means the same in every output and only the rendering differs. Nothing appears under the
 * final name until the whole output is written: two writers rely on QSaveFile, the workbook one on
 * a temporary file and a rename.
 */
#include "ExportacionGrilla.h"

#include "Formato.h"
#include "Mensajes.h"

#include <QAbstractItemModel>
#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryFile>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <xlsxwriter.h>

namespace velmar {

namespace {

// One cell as both writers see it.
struct Celda {
    // Says which other field counts: numero for Numero, Dinero and Booleano (1 or 0), momento for
    // the two date types. texto is filled for each non-empty cell, whatever its type.
    enum class Tipo { Vacia, Texto, Numero, Dinero, Fecha, FechaHora, Booleano } tipo = Tipo::Vacia;
    QString texto;
    double numero = 0;
    QDateTime momento;
};

// The list may be shorter than the model's columns, or empty; the size check keeps the index in
// range.
FormatoColumna formatoDe(const QList<FormatoColumna> &formatos, int columna) {
    return columna < formatos.size() ? formatos[columna] : FormatoColumna::Automatico;
}

// Reads the display value and first takes it as text; the format then tries to turn it into
// something stronger. A conversion that fails changes nothing, so "n/a" in a Numero column is
// still exported as the text "n/a". Null and invalid values come back as Vacia whatever the
// format.
Celda leerCelda(const QAbstractItemModel &modelo, int fila, int columna, FormatoColumna formato) {
    const QVariant valor = modelo.data(modelo.index(fila, columna), Qt::DisplayRole);
    Celda c;
    if (!valor.isValid() || valor.isNull()) return c;
    const int tipo = valor.typeId();
    c.texto = valor.toString();
    c.tipo = Celda::Tipo::Texto;
    // Sets type and number together, and only when the conversion worked, so a cell marked Numero
    // or Dinero has a usable numero.
    const auto comoNumero = [&](Celda::Tipo t) {
        bool ok = false;
        const double n = valor.toDouble(&ok);
        if (ok) {
            c.tipo = t;
            c.numero = n;
        }
    };
    const auto comoMomento = [&](Celda::Tipo t) {
        // A QDate has no time, so it takes the start of its day. When the variant's own conversion
        // fails, the trimmed text is tried as an ISO date-time and then as an ISO date alone.
        QDateTime m = tipo == QMetaType::QDate ? valor.toDate().startOfDay() : valor.toDateTime();
        if (!m.isValid()) m = QDateTime::fromString(c.texto.trimmed(), Qt::ISODateWithMs);
        if (!m.isValid()) m = QDate::fromString(c.texto.trimmed(), Qt::ISODate).startOfDay();
        if (m.isValid()) {
            c.tipo = t;
            c.momento = m;
        }
    };
    switch (formato) {
    case FormatoColumna::Texto:
        break;
    case FormatoColumna::Numero:
        comoNumero(Celda::Tipo::Numero);
        break;
    case FormatoColumna::Dinero:
        comoNumero(Celda::Tipo::Dinero);
        break;
    case FormatoColumna::Fecha:
        comoMomento(Celda::Tipo::Fecha);
        break;
    case FormatoColumna::FechaHora:
        comoMomento(Celda::Tipo::FechaHora);
        break;
    case FormatoColumna::Automatico:
        // Here the value's type decides, not its content: the string "00123" stays text and keeps
        // its zeros, while in a Numero column it would become 123.
        if (tipo == QMetaType::QDate)
            comoMomento(Celda::Tipo::Fecha);
        else if (tipo == QMetaType::QDateTime)
            comoMomento(Celda::Tipo::FechaHora);
        else if (tipo == QMetaType::Bool) {
            c.tipo = Celda::Tipo::Booleano;
            c.numero = valor.toBool() ? 1 : 0;
        } else if (tipo == QMetaType::Int || tipo == QMetaType::UInt || tipo == QMetaType::LongLong ||
                   tipo == QMetaType::ULongLong || tipo == QMetaType::Double || tipo == QMetaType::Float)
            comoNumero(Celda::Tipo::Numero);
        break;
    }
    return c;
}

QString encabezado(const QAbstractItemModel &modelo, int columna) {
    return modelo.headerData(columna, Qt::Horizontal, Qt::DisplayRole).toString();
}

QString falloEscritura(const QString &ruta, const QString &causa) {
    return QStringLiteral("No se pudo escribir el archivo \"%1\": %2").arg(QDir::toNativeSeparators(ruta), causa);
}

// Excel stores dates from 1900 on; earlier ones go as text.
bool fechaDeExcel(const QDateTime &m) { return m.date().year() >= 1900 && m.date().year() <= 9999; }

// libxlsxwriter takes the seconds as a double, so milliseconds travel as a fraction: 30 s and 250
// ms become 30.25.
lxw_datetime aExcel(const QDateTime &m) {
    const QDate d = m.date();
    const QTime t = m.time();
    return {d.year(), d.month(), d.day(), t.hour(), t.minute(), t.second() + t.msec() / 1000.0};
}

// Quotes a field only if it holds a comma, a quote or a line break, which would otherwise be read
// as structure. Inner quotes are doubled: 5" x 3, blue becomes "5"" x 3, blue".
QString campoCsv(const QString &texto) {
    if (!texto.contains(QLatin1Char(',')) && !texto.contains(QLatin1Char('"')) && !texto.contains(QLatin1Char('\n')) &&
        !texto.contains(QLatin1Char('\r')))
        return texto;
    QString r = texto;
    r.replace(QLatin1String("\""), QLatin1String("\"\""));
    return QLatin1Char('"') + r + QLatin1Char('"');
}

// Plain text of a cell, with a decimal point and no thousands whatever the locale; campoCsv adds
// the quotes afterwards. exportarXlsx also uses it for dates outside Excel's range, and textoHtml
// for the types it has no form of its own for.
QString textoCsv(const Celda &c) {
    switch (c.tipo) {
    case Celda::Tipo::Vacia:
        return {};
    case Celda::Tipo::Dinero:
        return QString::number(c.numero, 'f', 2);
    case Celda::Tipo::Numero:
        // Fifteen significant digits hide binary noise: 0.1 + 0.2 gives 0.3, not
        // 0.30000000000000004.
        return QString::number(c.numero, 'g', 15);
    case Celda::Tipo::Booleano:
        return c.numero ? QStringLiteral("1") : QStringLiteral("0");
    case Celda::Tipo::Fecha:
        return c.momento.date().toString(Qt::ISODate);
    case Celda::Tipo::FechaHora:
        return c.momento.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    case Celda::Tipo::Texto:
        break;
    }
    return c.texto;
}

// Text as element content or attribute value: markup characters become references, line breaks
// <br>. Qt's escaping leaves the apostrophe.
QString escaparHtml(const QString &texto) {
    // The general escaping must come first: run later, it would escape the ampersand and angle
    // brackets that the next steps insert. Dropping the carriage return makes a CR LF pair count
    // as one break.
    return texto.toHtmlEscaped()
        .replace(u'\'', QLatin1String("&#39;"))
        .remove(u'\r')
        .replace(u'\n', QLatin1String("<br>"));
}

// As the list shows it: dates day first, money with thousands and two decimals.
QString textoHtml(const Celda &c) {
    switch (c.tipo) {
    case Celda::Tipo::Dinero:
        return formatear(c.numero, QStringLiteral("#,##0.00"));
    case Celda::Tipo::Booleano:
        return c.numero ? QStringLiteral("Sí") : QStringLiteral("No");
    case Celda::Tipo::Fecha:
        return formatear(c.momento.date(), QStringLiteral("dd/mm/yyyy"));
    case Celda::Tipo::FechaHora:
        return formatear(c.momento, QStringLiteral("dd/mm/yyyy hh:nn:ss"));
    default:
        return textoCsv(c);
    }
}

} // namespace

// The extension includes its dot. "LISTA.CSV" is kept for ".csv", while "listacsv" becomes
// "listacsv.csv".
QString rutaConExtension(const QString &nombre, const QString &extension) {
    if (nombre.endsWith(extension, Qt::CaseInsensitive)) return nombre;
    return nombre + extension;
}

ResultadoSalida exportarCsv(const QAbstractItemModel &modelo, const QString &ruta,
                            const QList<FormatoColumna> &formatos) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return ResultadoSalida::fallo(falloEscritura(ruta, archivo.errorString()));
    const int columnas = modelo.columnCount();
    QStringList campos;
    // Joins and empties campos, which the header and the rows share; without the clear each line
    // would repeat the ones before it.
    const auto escribirLinea = [&] {
        archivo.write(campos.join(QLatin1Char(',')).toUtf8());
        archivo.write("\r\n");
        campos.clear();
    };
    for (int c = 0; c < columnas; ++c)
        campos << campoCsv(encabezado(modelo, c));
    escribirLinea();
    for (int f = 0; f < modelo.rowCount(); ++f) {
        for (int c = 0; c < columnas; ++c)
            campos << campoCsv(textoCsv(leerCelda(modelo, f, c, formatoDe(formatos, c))));
        escribirLinea();
    }
    // The results of write() are not looked at one by one: QSaveFile remembers a failed write, and
    // commit() then returns false and leaves an existing destination as it was.
    if (!archivo.commit()) return ResultadoSalida::fallo(falloEscritura(ruta, archivo.errorString()));
    return ResultadoSalida::exito();
}

ResultadoSalida exportarHtml(const QAbstractItemModel &modelo, const QString &ruta,
                             const QList<FormatoColumna> &formatos) {
    QSaveFile archivo(ruta);
    if (!archivo.open(QIODevice::WriteOnly)) return ResultadoSalida::fallo(falloEscritura(ruta, archivo.errorString()));
    const int columnas = modelo.columnCount();
    // This string first holds the whole head and is then reused for one row at a time, so the
    // table is never built as a single string. The title is the file name without its last
    // extension.
    QString html =
        QStringLiteral("<!DOCTYPE html>\n<html>\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
                       "</head>\n<body>\n<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\">\n<thead>\n<tr>")
            .arg(escaparHtml(QFileInfo(ruta).completeBaseName()));
    for (int c = 0; c < columnas; ++c)
        html += QStringLiteral("<th>") + escaparHtml(encabezado(modelo, c)) + QStringLiteral("</th>");
    html += QStringLiteral("</tr>\n</thead>\n<tbody>\n");
    archivo.write(html.toUtf8());
    for (int f = 0; f < modelo.rowCount(); ++f) {
        html = QStringLiteral("<tr>");
        for (int c = 0; c < columnas; ++c) {
            const Celda celda = leerCelda(modelo, f, c, formatoDe(formatos, c));
            // Goes by the cell's resulting type, not the column's format: a value that could not
            // be converted is Texto by now and stays left-aligned.
            const bool numero = celda.tipo == Celda::Tipo::Numero || celda.tipo == Celda::Tipo::Dinero;
            html += (numero ? QStringLiteral("<td align=\"right\">") : QStringLiteral("<td>")) +
                    escaparHtml(textoHtml(celda)) + QStringLiteral("</td>");
        }
        archivo.write((html + QStringLiteral("</tr>\n")).toUtf8());
    }
    archivo.write("</tbody>\n</table>\n</body>\n</html>\n");
    if (!archivo.commit()) return ResultadoSalida::fallo(falloEscritura(ruta, archivo.errorString()));
    return ResultadoSalida::exito();
}

ResultadoSalida exportarXlsx(const QAbstractItemModel &modelo, const QString &ruta,
                             const QList<FormatoColumna> &formatos) {
    const int columnas = modelo.columnCount();
    const int filas = modelo.rowCount();
    // The extra row is the header: a sheet of 1,048,576 rows leaves 1,048,575 for data. Checked
    // before any file is created.
    if (filas + 1 > LXW_ROW_MAX || columnas > LXW_COL_MAX)
        return ResultadoSalida::fallo(
            QStringLiteral("La lista tiene demasiadas filas o columnas para una hoja de Excel."));

    // Written beside the destination and renamed over it only once complete.
    const QFileInfo destino(ruta);
    // Sharing the destination's folder keeps both names on one file system, as the rename needs.
    // QTemporaryFile fills in the X's with a unique suffix and deletes the file on the early
    // returns below.
    QTemporaryFile temporal(destino.absolutePath() + QStringLiteral("/.") + destino.fileName() +
                            QStringLiteral(".XXXXXX"));
    if (!temporal.open()) return ResultadoSalida::fallo(falloEscritura(ruta, temporal.errorString()));
    // Only the name is needed from here on, as the library opens the file itself. The object must
    // outlive the writing, though, since its destructor does the cleanup.
    temporal.close();
    // Temporary files are created for their owner alone, and the rename carries the permissions
    // over, so the final file would be unreadable to others without this.
    temporal.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::ReadOther);
    const QByteArray nombreTemporal = QFile::encodeName(temporal.fileName());

    lxw_workbook *libro = workbook_new(nombreTemporal.constData());
    if (!libro) return ResultadoSalida::fallo(falloEscritura(ruta, QStringLiteral("no se pudo crear el libro.")));
    // Sheet and formats belong to the workbook, which workbook_close frees; a return added between
    // here and that call would leak them.
    lxw_worksheet *hoja = workbook_add_worksheet(libro, nullptr);
    lxw_format *negrita = workbook_add_format(libro);
    format_set_bold(negrita);
    lxw_format *dinero = workbook_add_format(libro);
    format_set_num_format(dinero, "#,##0.00");
    lxw_format *fecha = workbook_add_format(libro);
    format_set_num_format(fecha, "dd/mm/yyyy");
    lxw_format *fechaHora = workbook_add_format(libro);
    format_set_num_format(fechaHora, "dd/mm/yyyy hh:mm:ss");

    // Keeps the first failure. Later cells are then skipped, but control still reaches
    // workbook_close.
    lxw_error error = LXW_NO_ERROR;
    const auto texto = [&](int f, int c, const QString &t, lxw_format *formato) {
        if (error == LXW_NO_ERROR) error = worksheet_write_string(hoja, f, c, t.toUtf8().constData(), formato);
    };
    for (int c = 0; c < columnas; ++c) {
        texto(0, c, encabezado(modelo, c), negrita);
        const FormatoColumna formato = formatoDe(formatos, c);
        // Wide enough that dates show instead of "#####".
        if (formato == FormatoColumna::Fecha) worksheet_set_column(hoja, c, c, 12, nullptr);
        if (formato == FormatoColumna::FechaHora) worksheet_set_column(hoja, c, c, 20, nullptr);
    }
    for (int f = 0; f < filas && error == LXW_NO_ERROR; ++f) {
        for (int c = 0; c < columnas && error == LXW_NO_ERROR; ++c) {
            const Celda celda = leerCelda(modelo, f, c, formatoDe(formatos, c));
            // Sheet row 0 holds the header, so model row 0 lands in row 1.
            const int fila = f + 1;
            switch (celda.tipo) {
            case Celda::Tipo::Vacia:
                break;
            case Celda::Tipo::Texto:
                texto(fila, c, celda.texto, nullptr);
                break;
            case Celda::Tipo::Numero:
                error = worksheet_write_number(hoja, fila, c, celda.numero, nullptr);
                break;
            case Celda::Tipo::Dinero:
                error = worksheet_write_number(hoja, fila, c, celda.numero, dinero);
                break;
            case Celda::Tipo::Booleano:
                error = worksheet_write_boolean(hoja, fila, c, int(celda.numero), nullptr);
                break;
            case Celda::Tipo::Fecha:
            case Celda::Tipo::FechaHora: {
                if (!fechaDeExcel(celda.momento)) {
                    texto(fila, c, textoCsv(celda), nullptr);
                    break;
                }
                lxw_datetime momento = aExcel(celda.momento);
                // Excel keeps a date as a number and shows it through the cell's format; without
                // one a bare number would appear. A date-time in a Fecha column keeps its time in
                // that number, though the format does not show it.
                error = worksheet_write_datetime(hoja, fila, c, &momento,
                                                 celda.tipo == Celda::Tipo::Fecha ? fecha : fechaHora);
                break;
            }
            }
        }
    }
    // Writes the file and frees the workbook, so it runs after a failed cell too. Its own error
    // counts only if none came earlier, so the message names the first cause.
    const lxw_error cierre = workbook_close(libro);
    if (error == LXW_NO_ERROR) error = cierre;
    if (error != LXW_NO_ERROR)
        return ResultadoSalida::fallo(falloEscritura(ruta, QString::fromUtf8(lxw_strerror(error))));
    // std::rename replaces an existing file on POSIX systems, whereas QFile::rename refuses to. If
    // it fails, auto-removal is still on and the temporary goes away.
    if (std::rename(nombreTemporal.constData(), QFile::encodeName(destino.absoluteFilePath()).constData()) != 0)
        return ResultadoSalida::fallo(falloEscritura(ruta, QString::fromLocal8Bit(std::strerror(errno))));
    // The temporary name no longer exists, so the destructor has nothing left to remove.
    temporal.setAutoRemove(false);
    return ResultadoSalida::exito();
}

ResultadoSalida exportarConDialogo(const QAbstractItemModel &modelo, const QList<FormatoColumna> &formatos,
                                   QWidget *padre) {
    const QString filtroExcel = QStringLiteral("Microsoft Excel (*.xlsx)");
    const QString filtroCsv = QStringLiteral("CSV (*.csv)");
    const QString filtroHtml = QStringLiteral("Página web HTML (*.html)");
    QFileDialog dialogo(padre, QStringLiteral("Exportar"));
    dialogo.setAcceptMode(QFileDialog::AcceptSave);
    dialogo.setFileMode(QFileDialog::AnyFile);
    // The replace question comes after the extension is added, so it names the real file.
    dialogo.setOptions(QFileDialog::DontUseNativeDialog | QFileDialog::DontConfirmOverwrite);
    dialogo.setNameFilters({filtroExcel, filtroCsv, filtroHtml});
    if (Mensajes::ejecutar(dialogo) != QDialog::Accepted || dialogo.selectedFiles().isEmpty())
        return ResultadoSalida::cancelacion();
    const QString filtro = dialogo.selectedNameFilter();
    // The extension follows the chosen filter, even over another one typed by hand: "ventas" with
    // the CSV filter gives "ventas.csv", and "ventas.xlsx" gives "ventas.xlsx.csv".
    const QString ruta =
        rutaConExtension(dialogo.selectedFiles().constFirst(), filtro == filtroCsv    ? QStringLiteral(".csv")
                                                               : filtro == filtroHtml ? QStringLiteral(".html")
                                                                                      : QStringLiteral(".xlsx"));
    // Answering no ends the export as cancelled; the file dialog is not shown again.
    if (QFileInfo::exists(ruta) &&
        !Mensajes::confirmar(
            QStringLiteral("El archivo \"%1\" ya existe.\n¿Desea reemplazarlo?").arg(QDir::toNativeSeparators(ruta))))
        return ResultadoSalida::cancelacion();
    // The filter picks the writer too, so content and extension agree; whatever is neither CSV nor
    // HTML becomes a workbook, like the fallback extension above.
    if (filtro == filtroCsv) return exportarCsv(modelo, ruta, formatos);
    if (filtro == filtroHtml) return exportarHtml(modelo, ruta, formatos);
    return exportarXlsx(modelo, ruta, formatos);
}

} // namespace velmar
