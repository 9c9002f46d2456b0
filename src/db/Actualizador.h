#pragma once
// Brings the schema up to date: runs, in order, the upgrade steps above the recorded version.
// Each step is one transaction: it runs whole or leaves the schema and version as they were. At
// the last version every pass also adds the rows of our own a database lacks.
#include "Conexion.h"
#include "PasosActualizacion.h"

#include <functional>

namespace velmar::db {

class Actualizador {
public:
    struct Interaccion {
        std::function<bool(const QString &)> confirmar;
        std::function<void(const QString &)> informar;
        std::function<void(const QString &)> error;
        std::function<void()> mostrarProgreso;
        std::function<void()> ocultarProgreso;
    };

    Actualizador(Conexion &c, Interaccion interaccion, QList<PasoActualizacion> pasos = pasosActualizacion());

    // The recorded version in tenths (max of `Version`); 0 for an empty table.
    static Paso versionActual(Conexion &c);
    // The upgrade pass. False when a step failed (its message was shown and the pass stopped).
    bool ejecutar();
    // Runs every pending step without questions.
    bool ejecutarSinPreguntar();
    // Makes an empty database at the last step without upgrading it: the structure every step
    // leaves, built at once from the data dictionary, each step's data batches and version row,
    // the views and our own rows, in one transaction. The same database the base schema plus every
    // step makes, much faster on SQLite, which reads its whole schema again at each ALTER. False
    // when it failed or the database has tables already (the message was shown).
    bool crearNueva();
    int pasosEjecutados() const { return ejecutados_; }

    static const QString preguntaPermitir;
    static const QString preguntaRespaldo;
    static const QString validar109;
    static const QString validar111;
    // The codes of every master with a typed code that equal another of their company (and parent)
    // once the blanks QString::trimmed takes off are taken off, as step 123 reports them; empty
    // when there are none.
    static QString codigosConBlancos(Conexion &c);
    // Likewise the other keys typed by hand (users, fiscal receipt types and ranges, destinations,
    // electricity tariffs), as step 127 reports them.
    static QString otrasClavesConBlancos(Conexion &c);

private:
    bool correr(bool preguntar);
    // Runs one step inside its own transaction; false when another workstation already did it.
    // `desde`: the version the pass read at its start.
    bool aplicar(const PasoActualizacion &p, Paso desde);
    // The step's data batches and its version row.
    void completarPaso(const PasoActualizacion &p, Paso desde);
    void registrarVersion(const PasoActualizacion &p);
    // Rows of our own every database holds whatever its version, added after the last step
    // without a question (the window names and document colours a database created before them
    // lacks); rows already there are left alone. Likewise the indexes of the dictionary, and its views
    // where one is missing or was created from another text. False when it failed (its message was
    // shown).
    bool completarFilas();

    Conexion &cx_;
    Interaccion interaccion_;
    QList<PasoActualizacion> pasos_;
    int ejecutados_ = 0;
};

} // namespace velmar::db
