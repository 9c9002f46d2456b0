#pragma once
// The copy rows (DocumentosImpresiones) of a branch's document types, as the copies dialog edits
// them: each change is stored in its own transaction.
#include "Bitacora.h"

#include <QList>
#include <QPair>

namespace velmar {

class CopiasDeImpresion {
public:
    CopiasDeImpresion(db::Conexion &c, int idCompania, int idSucursal)
        : cx_(c), compania_(idCompania), sucursal_(idSucursal) {}

    // The branch's document types (id, name).
    QList<QPair<int, QString>> documentos();
    std::vector<CopiaImpresion> copias(int idDocumento);
    // Stores a new row under the branch's next id (the highest plus one, 1 for the first) and
    // returns that id.
    int agregar(const CopiaImpresion &copia);
    // Writes what differs from `leida` (the row as read) while the row still holds it in those
    // columns; false, and nothing written, when another workstation changed one or deleted the row.
    bool modificar(const CopiaImpresion &leida, const CopiaImpresion &copia);
    void borrar(int idImpresion);

private:
    db::Conexion &cx_;
    int compania_, sucursal_;
};

} // namespace velmar
