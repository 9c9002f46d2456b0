#pragma once
// The customer search of every document window and inquiry with a customer code or name box.
#include "BusquedaClientes.h"
#include "TfmDlgBuscar.h"

#include <optional>

namespace velmar {

struct ClienteBuscado {
    QString IdCliente, ClienteNombre;
};

class TfmDlgBuscarCliente : public TfmDlgBuscar {
    Q_OBJECT
public:
    // The list's columns.
    enum { ColCodigo, ColNombre, ColRnc };
    explicit TfmDlgBuscarCliente(TDM &tdm, QWidget *padre = nullptr);

    // Modo 0 searches codes, 1 names, both starting with `Texto`; with `BuscarYa` false the list
    // starts empty. Shows the dialog modally; the results are then in IdCliente and ClienteNombre.
    int Buscar(int Modo, const QString &Texto, bool BuscarYa = true);

    // Empty unless closed with OK while the list had a current row.
    QString IdCliente, ClienteNombre;

protected:
    void sbFiltroClick() override;
    void bbOKClick() override;

private:
    void mostrar(const std::vector<FilaCliente> &filas);
};

// The protocol in one call: opens the customer search owned by `padre` with the text of the
// caller's code box (modo 0) or name box (modo 1), frees it, and gives the chosen customer, or
// nothing (the caller then clears its customer).
std::optional<ClienteBuscado> buscarCliente(TDM &tdm, QWidget *padre, int modo, const QString &texto);

} // namespace velmar
