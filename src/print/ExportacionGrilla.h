#pragma once
// A list (header and rows of an item model) written as an Excel workbook (.xlsx), as CSV
// (RFC 4180, UTF-8) or as an HTML table (UTF-8), through the save dialog or to a given file.
#include "ResultadoSalida.h"

#include <QList>

class QAbstractItemModel;
class QWidget;

namespace velmar {

// How a column's cells are written. Automatico follows each value's type (numbers, dates,
// date-times, booleans; anything else as text).
enum class FormatoColumna { Automatico, Texto, Numero, Dinero, Fecha, FechaHora };

// Missing entries of `formatos` are Automatico.
ResultadoSalida exportarXlsx(const QAbstractItemModel &modelo, const QString &ruta,
                             const QList<FormatoColumna> &formatos = {});
ResultadoSalida exportarCsv(const QAbstractItemModel &modelo, const QString &ruta,
                            const QList<FormatoColumna> &formatos = {});
ResultadoSalida exportarHtml(const QAbstractItemModel &modelo, const QString &ruta,
                             const QList<FormatoColumna> &formatos = {});

// The chosen name with the extension of the chosen type, unless it already ends with it.
QString rutaConExtension(const QString &nombre, const QString &extension);

// "Exportar": asks the file and its type, asks before replacing an existing file, writes it.
ResultadoSalida exportarConDialogo(const QAbstractItemModel &modelo, const QList<FormatoColumna> &formatos,
                                   QWidget *padre);

} // namespace velmar
