#pragma once
// A dBase (.DBF) table read whole through shapelib, for the files other programs hand over
// (customs declarations, cargo manifests). The structure is checked before any record is
// trusted: a header or field layout that does not fit the record, or a file shorter than the
// records it announces, is refused with ErrorDbf instead of read half. Text is decoded with the
// code page the file names (its language driver byte or its .cpg file); when it names none,
// UTF-8 when valid and Windows-1252 otherwise. Deleted records are left out.
#include <QDate>
#include <QList>
#include <QStringList>
#include <stdexcept>

namespace velmar::plataforma {

class ErrorDbf : public std::runtime_error {
public:
    explicit ErrorDbf(QString mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(std::move(mensaje)) {}
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

struct CampoDbf {
    QString nombre;
    char tipo = 'C'; // as the file declares it: C, N, F, D, L, M...
    int ancho = 0;
    int decimales = 0;
};

class TablaDbf {
public:
    TablaDbf() = default;
    // Throws ErrorDbf when the file cannot be opened or is not a whole dBase table.
    static TablaDbf leer(const QString &ruta);

    const QList<CampoDbf> &campos() const { return campos_; }
    qsizetype registros() const { return filas_.size(); }
    // The field's index by name, without regard to case; -1 when missing.
    int campo(const QString &nombre) const;
    // The value as the field shows it, without the padding; "" for a missing field or record.
    QString texto(qsizetype registro, const QString &campo) const;
    // A date field ("YYYYMMDD") read directly; any other field's text in the workstation's short
    // date format. Invalid when missing, empty or not a date.
    QDate fecha(qsizetype registro, const QString &campo) const;

private:
    QList<CampoDbf> campos_;
    QList<QStringList> filas_;
};

} // namespace velmar::plataforma
