#pragma once
// A Windows-style INI file: sections and keys compared without case, values stored as plain text
// exactly as written (no quoting or escaping). A section line is "[" name "]", anything after the
// "]" ignored. Each line is read in the encoding it was written in (UTF-16 by the file's mark, else
// UTF-8 where the line is valid UTF-8 and Windows-1252 where not). Saving writes back the very bytes
// of every line it did not change (comments, blank lines, other sections and keys), a changed or new
// line in its own encoding (new ones in the file's) so that it reads back as written, with the file's
// line ends; a new key goes at the end of its section, a new section at the end of the file.
#include "Codificacion.h"

#include <QList>
#include <QString>
#include <optional>

namespace velmar::plataforma {

class ArchivoIni {
public:
    explicit ArchivoIni(QString ruta);

    // Reads the file; a missing file reads as empty. False when it exists but cannot be read (nor
    // decoded): such a file must not be saved over.
    bool cargar();
    // Writes the whole file at once (a temporary file renamed over the old one). False on failure.
    bool guardar() const;

    // As the Windows reader: surrounding spaces and one pair of matching quotes are removed.
    QString leerTexto(const QString &seccion, const QString &clave, const QString &defecto = {}) const;
    // Decimal or "$"/"0x" hexadecimal; anything else gives the default.
    int leerEntero(const QString &seccion, const QString &clave, int defecto) const;
    void escribirTexto(const QString &seccion, const QString &clave, const QString &valor);
    void escribirEntero(const QString &seccion, const QString &clave, int valor);
    // Whether a write since the last cargar() changed what the file reads (a value that already
    // read as written changes nothing).
    bool modificado() const { return modificado_; }

    const QString &ruta() const { return ruta_; }

private:
    // The line of the key in the first section of that name (-1: none); *fin, the index after the
    // section's last line that is neither blank nor a comment (-1: no such section).
    qsizetype buscar(const QString &seccion, const QString &clave, qsizetype *fin = nullptr) const;
    std::optional<QString> valor(const QString &seccion, const QString &clave) const;
    void insertar(qsizetype posicion, const QString &linea);

    struct Linea {
        QString texto;     // with its own line end (the last line may have none)
        QByteArray bytes;  // as read; empty for a line the program added
        QString leido;     // texto as read
        bool ansi = false; // written back in Windows-1252 (where that reads back the same)
    };

    QString ruta_;
    QList<Linea> lineas_;
    // A UTF-16 file is written whole in its encoding; any other line by line.
    Codificacion codificacion_ = Codificacion::Utf8;
    bool marca_ = false; // the UTF-8 mark before the first line
    bool ansi_ = false;  // the file's lines other than ASCII are Windows-1252: added lines too
    QString finDeLinea_ = QStringLiteral("\n");
    bool modificado_ = false;
};

} // namespace velmar::plataforma
