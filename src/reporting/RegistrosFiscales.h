#pragma once
// The fixed-width records of the four tax listings (purchases 606, sales 607, voids 608, payments
// abroad 609) and the text file the tax authority receives. Pure functions: a row in, one record
// out, or the row and column that cannot be written. The file is ISO-8859-1 with CR LF line ends.
#include "Dinero.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariantHash>

namespace velmar {

// How a field is written: P(n) text padded with blanks, a date of exactly 8 digits (0, no date, as
// 8 zeros), A(n) an amount with two decimals padded with zeros on the left (a minus sign stays
// after those zeros), the text as stored and exactly n wide (codes and the NCF), or blanks when
// empty and else exactly n wide (the modified NCF). A field that is not its width refuses the
// record: a short one would shift every later field.
enum class FormaCampo { Relleno, Fecha, Monto, TalCual, VacioOExacto };

// `requerido`: the field must hold something ("Validar" flags it otherwise): a text not blank, an
// amount not null, a code, an NCF or a date of exactly its width once trimmed.
struct CampoFiscal {
    const char *columna;
    int ancho;
    FormaCampo forma;
    bool requerido;
};

// The detail fields of a listing (606, 607, 608 or 609) in the order of the record; empty for any
// other code.
const QList<CampoFiscal> &camposFiscales(int codigo);
// The caption a detail column has in the listing's grid ("No.Comprobante Fiscal"); the column's
// own name for any other.
QString tituloFiscal(const char *columna);
// Why a value cannot be written in its field (empty when it can): its form, and what "Validar"
// requires of it. The file and "Validar" both go by it.
QString motivoFiscal(const CampoFiscal &campo, const QVariant &valor);
// Length of a full detail record and of the header record.
int largoDetalleFiscal(int codigo);
int largoEncabezadoFiscal(int codigo);
// True for the listings whose period is a month (606, 609); 607 and 608 take a year.
bool listadoMensual(int codigo);

struct CabeceraFiscal {
    int codigo = 0;       // 606, 607, 608 or 609
    QString rnc;          // the branch RNC; dashes are removed
    QString periodo;      // YYYYMM or YYYY
    qint64 registros = 0; // Cantidad_Registros
    Dinero total;         // Total_Monto_Facturado (not written for 608)
};

// A record, or why it cannot be written: `fila` counts the detail rows from 1 (0 for the header).
struct RegistroFiscal {
    QString texto;
    QString error;
    int fila = 0;
    QString columna;
    bool ok() const { return error.isEmpty(); }
};

RegistroFiscal encabezadoFiscal(const CabeceraFiscal &c);
// `fila`: column name to value, as read from ncf_RemisionesDetalle. A null number is written 0 and
// a null text "".
RegistroFiscal detalleFiscal(int codigo, const QVariantHash &fila, int numeroFila);

// The whole file: the header, then one line per row, each ending in CR LF, in ISO-8859-1. On a
// refusal `bytes` is empty and `error` names the row and column.
struct ArchivoFiscal {
    QByteArray bytes;
    QString error;
    bool ok() const { return error.isEmpty(); }
};
ArchivoFiscal armarArchivoFiscal(const CabeceraFiscal &c, const QList<QVariantHash> &filas);

// The same file built one row at a time, so a long listing is never held as rows.
class EscritorFiscal {
public:
    explicit EscritorFiscal(int codigo);
    // One detail row, its values in the order of camposFiscales(codigo). After a refused row the
    // rest are only counted.
    void agregar(const QVariant *valores);
    // The header first, then the rows; a refused header, else the first refused row, is the error.
    ArchivoFiscal terminar(const CabeceraFiscal &c);

private:
    int codigo_;
    int filas_ = 0;
    QByteArray cuerpo_;
    QString error_;
};

// "ComprasYGastos_", "Ventas_", "Anulados_" or "PagosAlExterior_" + RNC + "_" + period + ".txt".
QString nombreArchivoFiscal(int codigo, const QString &rnc, const QString &periodo);

// Writes the bytes whole or not at all (an existing file is replaced only on success).
bool guardarArchivoFiscal(const QString &ruta, const QByteArray &bytes, QString *error);

} // namespace velmar
