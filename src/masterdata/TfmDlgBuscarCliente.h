#pragma once
// "Buscando Cliente": the customer search of every document window and inquiry with a customer
// code or name box.
//
// Entry point for document windows: buscarCliente(tdm, this, 0, codigo) (modo 1 with the name);
// the chosen customer, or nothing, and then the caller clears its customer.
#include "DialogoBusqueda.h"

#include <optional>

namespace velmar {

struct ClienteBuscado {
    QString IdCliente, ClienteNombre;
};

class TfmDlgBuscarCliente : public DialogoBusqueda {
    Q_OBJECT
public:
    explicit TfmDlgBuscarCliente(TDM &tdm, QWidget *padre = nullptr);

    // Modo 0 searches codes, 1 names, both starting with `Texto`; with `BuscarYa` false the list
    // starts empty. Shows the dialog modally; the results are then in IdCliente and ClienteNombre.
    int Buscar(int Modo, const QString &Texto, bool BuscarYa = true);

    // Empty unless closed with OK while the list had a current row.
    QString IdCliente, ClienteNombre;

protected:
    void filtrar(const QString &columna, const QString &texto) override;
    void tomarResultado(int fila) override;
};

std::optional<ClienteBuscado> buscarCliente(TDM &tdm, QWidget *padre, int modo, const QString &texto);

} // namespace velmar
