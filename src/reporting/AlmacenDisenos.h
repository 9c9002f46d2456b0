#pragma once
// Layouts kept in the database (`rb_folder`, `rb_item`): the folder tree the report explorer shows,
// the stored layout of an item, and the removal of a folder with everything under it.
#include "Conexion.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <memory>
#include <vector>

namespace velmar {

class DocumentoPaginado;

struct CarpetaDisenos {
    int id = 0;
    QString nombre;
    int padre = 0; // 0 (or a folder that does not exist): at the top of the tree
};

struct ElementoDiseno {
    int id = 0;
    int carpeta = 0;
    QString nombre;
    int tipo = 0;
    QDateTime modificado;
};

class AlmacenDisenos {
public:
    explicit AlmacenDisenos(db::Conexion &conexion) : cx_(conexion) {}

    // Every folder, by name.
    std::vector<CarpetaDisenos> carpetas();
    // The items not deleted, by name.
    std::vector<ElementoDiseno> elementos();
    // The item of that name not deleted (the oldest when several share it); 0 when none.
    int elementoPorNombre(const QString &nombre);
    // The stored layout of an item; empty when the item does not exist or was deleted.
    QByteArray plantilla(int idElemento);
    // Removes the folder and its sub-folders; their items go to the recycle bin (`deleted` set),
    // so no layout is lost. One transaction.
    void eliminarCarpeta(int idCarpeta);
    // The item's layout run over its own query for the company and branch; nullptr and the
    // Spanish reason when it cannot be shown. The query runs in a transaction that is rolled back.
    std::unique_ptr<DocumentoPaginado> paginar(int idElemento, int idCompania, int idSucursal, QString *mensaje);

private:
    db::Conexion &cx_;
};

} // namespace velmar
