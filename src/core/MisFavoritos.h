#pragma once
// The user's favourites: windows and links marked per group, each group headed by its group row.
#include "Conexion.h"

#include <vector>

namespace velmar {

struct Favorito {
    QString IdPadre;
    QString IdVentana;
    QString Descripcion; // a link shows its name
    QString Link;        // a link's address; empty otherwise
    QString Tipo;        // "V" an entry, "G" a group row
};

class MisFavoritos {
public:
    explicit MisFavoritos(db::Conexion &c) : cx_(c) {}

    // Stores the entry (a second mark of the same window rewrites its description) and, for the
    // user's first entry of the group, the group row. The id "0" stores nothing: false.
    bool marcar(const QString &usuario, const QString &grupo, const QString &idVentana, const QString &descripcion);
    // Deletes an entry; group rows stay. False when no entry was deleted.
    bool eliminar(const QString &usuario, const QString &grupo, const QString &idVentana);
    std::vector<Favorito> leer(const QString &usuario);

private:
    db::Conexion &cx_;
};

} // namespace velmar
