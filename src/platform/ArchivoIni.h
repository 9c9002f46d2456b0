#pragma once
// A Windows-style INI file: sections and keys compared without case, values stored as plain text
// exactly as written (no quoting or escaping). Saving writes back every line read (comments, blank
// lines, other sections and keys) with only the changed values' lines changed, in the encoding and
// line ends the file was read in (UTF-8, Windows-1252 or UTF-16 with its mark); a new key goes at
// the end of its section, a new section at the end of the file.
#include "Codificacion.h"

#include <QString>
#include <QStringList>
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

    QString ruta_;
    // The file's lines, each with its own line end (the last one may have none).
    QStringList lineas_;
    Codificacion codificacion_ = Codificacion::Utf8;
    QString finDeLinea_ = QStringLiteral("\n");
    bool modificado_ = false;
};

} // namespace velmar::plataforma
