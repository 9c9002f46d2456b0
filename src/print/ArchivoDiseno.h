#pragma once
// Layout files: JSON text with "formato": "velmar-diseno" and a "version" (docs/disenos.md). A
// branch's file under "Documentos/" replaces a built-in layout; the same text is stored in the
// database for the report explorer.
#include "Diseno.h"

#include <QByteArray>
#include <QHash>
#include <QStringList>
#include <optional>

namespace velmar {

inline constexpr int VersionDiseno = 1;

// Never crashes or grows without bound on any input; nullopt and a Spanish reason when the text
// is not a layout of this version.
std::optional<Diseno> leerDiseno(const QByteArray &texto, QString *razon = nullptr);
QByteArray escribirDiseno(const Diseno &diseno);
// Replaces the file whole or leaves it as it was.
bool guardarDiseno(const Diseno &diseno, const QString &ruta, QString *error = nullptr);

// Program folder + "Documentos/" + branch short name + "_" + window + "_" + report + ".rtm", or
// "_eMail.rtm" for the e-mail version.
QString rutaDiseno(const QString &carpetaPrograma, const QString &sucursalNC, const QString &ventana,
                   const QString &informe, bool paraEmail = false);

// Field names of each data set the layout may read; the master data set under "".
using CamposDatos = QHash<QString, QStringList>;

// The first field the layout reads that the data do not have ("datos.campo" for a single-row data
// set); empty when every field exists.
QString campoFaltante(const Diseno &diseno, const CamposDatos &campos);

struct DisenoCargado {
    Diseno diseno;
    bool delArchivo = false;
    QString mensaje; // for the user when the file could not be used; empty otherwise
};

// The file's layout when it exists and is sound; otherwise the built-in one, with a message when
// the file exists but cannot be used (a missing file is not an error).
DisenoCargado cargarDiseno(const QString &ruta, const Diseno &incorporado, const CamposDatos &campos);

} // namespace velmar
