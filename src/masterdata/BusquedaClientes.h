#pragma once
// The customer searches behind the search dialogs: a prefix of the code, name or taxpayer number,
// or a fragment anywhere in the name, within one company; case and accents ignored, text bound.
#include "Conexion.h"

#include <vector>

namespace velmar {

struct FilaCliente {
    QString idCliente, clienteNombre, rnc, telefono1, telefono2;
};

class BusquedaClientes {
public:
    enum class Columna { Codigo, Nombre, Rnc };

    BusquedaClientes(db::Conexion &conexion, int idCompania);

    // Rows whose column starts with `texto`, in that column's folded order. A "%" or "_" the user
    // typed acts as a wildcard; the literal text before it bounds a range the prefix-search index
    // serves.
    std::vector<FilaCliente> comienzaCon(Columna columna, const QString &texto);
    // Rows with `texto` anywhere in the name, ordered by name.
    std::vector<FilaCliente> nombreContiene(const QString &texto);

    static QString nombreColumna(Columna columna);

private:
    std::vector<FilaCliente> leer(const QString &condicion, const QString &orden, const db::Parametros &parametros);

    db::Conexion &cx_;
    int idCompania_;
};

} // namespace velmar
