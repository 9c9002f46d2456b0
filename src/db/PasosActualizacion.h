#pragma once
// The numbered upgrade steps: the version each records, and the data each fixes. The structure a
// step adds (tables, columns) comes from the data dictionary's tags.
#include "Conexion.h"
#include "Diccionario.h"

#include <QList>
#include <QString>

namespace velmar::db {

struct PasoActualizacion {
    Paso paso;         // the step's number; it runs while the version is below it
    Paso version;      // the version its last batch records
    const char *fecha; // "yyyymmdd"
    const char *descripcion;
    const char *script; // data batches, each ended by a line holding only "~"
    // What the step fixes in data that no batch can say: run before its batches, inside its
    // transaction, given the version the pass read at its start (0 for a database made new).
    void (*datos)(Conexion &, Paso desde) = nullptr;
    // What the workstation is told once the step ran; nothing when it returns an empty text.
    QString (*informe)(Conexion &) = nullptr;
};

const QList<PasoActualizacion> &pasosActualizacion();

// The batches of a script: the text between "~" marks; text after the last mark never runs.
QStringList lotesDeScript(const QString &script);

} // namespace velmar::db
