#pragma once
// A Windows-style INI file: sections and keys compared without case, values stored as plain text
// exactly as written (no quoting or escaping), other sections and keys kept when saving, in the
// encoding and line ends the file was read in (UTF-8, Windows-1252 or UTF-16 with its mark).
#include "Codificacion.h"

#include <QList>
#include <QString>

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
    struct Entrada {
        QString clave, valor;
    };
    struct Seccion {
        QString nombre;
        QList<Entrada> entradas;
    };
    const QString *buscar(const QString &seccion, const QString &clave) const;

    QString ruta_;
    QList<Seccion> secciones_;
    Codificacion codificacion_ = Codificacion::Utf8;
    QString finDeLinea_ = QStringLiteral("\n");
    bool modificado_ = false;
};

} // namespace velmar::plataforma
