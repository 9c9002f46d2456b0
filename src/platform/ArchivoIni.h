#pragma once
// A Windows-style INI file: sections and keys compared without case, values stored as plain text
// exactly as written (no quoting or escaping), other sections and keys kept when saving.
#include <QList>
#include <QString>

namespace velmar::plataforma {

class ArchivoIni {
public:
    explicit ArchivoIni(QString ruta);

    // Reads the file; a missing file reads as empty. False when it exists but cannot be read.
    bool cargar();
    // Writes the whole file at once (a temporary file renamed over the old one). False on failure.
    bool guardar() const;

    // As the Windows reader: surrounding spaces and one pair of matching quotes are removed.
    QString leerTexto(const QString &seccion, const QString &clave, const QString &defecto = {}) const;
    // Decimal or "$"/"0x" hexadecimal; anything else gives the default.
    int leerEntero(const QString &seccion, const QString &clave, int defecto) const;
    void escribirTexto(const QString &seccion, const QString &clave, const QString &valor);
    void escribirEntero(const QString &seccion, const QString &clave, int valor);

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
};

} // namespace velmar::plataforma
