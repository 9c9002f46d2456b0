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
    // A SELECT of IdCliente, ClienteNombre, RNC, Telefono1 and Telefono2, and its order (ending in
    // the key, so a paged list never skips or repeats a row).
    struct Consulta {
        QString select;
        db::Parametros parametros;
        QString orden;
        // The columns of `orden` when they are columns of the list, so that its pages can go on
        // from their last row (ListaPaginada::consultar); else empty.
        QStringList clave = {};
    };

    BusquedaClientes(db::Conexion &conexion, int idCompania);

    // Rows whose column starts with `texto`, in that column's folded order. A "%" or "_" the user
    // typed acts as a wildcard; the literal text before it bounds a range the prefix-search index
    // serves.
    Consulta prefijo(Columna columna, const QString &texto) const;
    // Rows with `texto` anywhere in the name, ordered by name.
    Consulta fragmento(const QString &texto) const;
    // The rows of a search, all of them.
    std::vector<FilaCliente> leer(const Consulta &consulta);
    std::vector<FilaCliente> comienzaCon(Columna columna, const QString &texto) {
        return leer(prefijo(columna, texto));
    }
    std::vector<FilaCliente> nombreContiene(const QString &texto) { return leer(fragmento(texto)); }

    static QString nombreColumna(Columna columna);

private:
    Consulta consulta(const QString &condicion, const QString &orden, db::Parametros parametros) const;

    db::Conexion &cx_;
    int idCompania_;
};

} // namespace velmar
