/*
 * Lets the user look a customer up by code, name or taxpayer number and hands back the code and
 * name chosen. `buscarCliente()` runs the whole cycle: it creates the dialog, opens it through
 * `Buscar()`, reads the public results and deletes it. The base class calls back into `filtrar()`
 * to query and `tomarResultado()` to store the row.
 */
#include "TfmDlgBuscarCliente.h"

#include "BusquedaClientes.h"
#include "TDM.h"

namespace velmar {

namespace {
const QString codigo = QStringLiteral("IdCliente"), nombre = QStringLiteral("ClienteNombre"),
              rnc = QStringLiteral("RNC");
}

TfmDlgBuscarCliente::TfmDlgBuscarCliente(TDM &tdm, QWidget *padre)
    : DialogoBusqueda(tdm, QStringLiteral("Buscando Cliente"),
                      {{codigo, QStringLiteral("Código")},
                       {nombre, QStringLiteral("Nombre")},
                       {rnc, QStringLiteral("Rnc")},
                       {QStringLiteral("Telefono1"), {}},
                       {QStringLiteral("Telefono2"), {}}},
                      padre) {
    setObjectName(QStringLiteral("fmDlgBuscarCliente"));
    setColumnasLocalizables({codigo, nombre, rnc});
    ocultarColumna(QStringLiteral("Telefono1"));
    ocultarColumna(QStringLiteral("Telefono2"));
}

// Clearing first makes an empty `IdCliente` mean that nothing was chosen, even if the dialog is
// used again. Any `Modo` other than 1 searches by code.
int TfmDlgBuscarCliente::Buscar(int Modo, const QString &Texto, bool BuscarYa) {
    IdCliente.clear();
    ClienteNombre.clear();
    return mostrar(Modo == 1 ? nombre : codigo, Texto, BuscarYa);
}

void TfmDlgBuscarCliente::filtrar(const QString &columna, const QString &texto) {
    using C = BusquedaClientes::Columna;
    // A column that is neither name nor taxpayer number falls back to the code.
    const C c = columna == nombre ? C::Nombre : columna == rnc ? C::Rnc : C::Codigo;
    const auto consulta = BusquedaClientes(tdm_.Velmar(), tdm_.Sesion.IdCompania).prefijo(c, texto);
    lista->consultar(consulta.select, consulta.parametros, consulta.orden);
}

void TfmDlgBuscarCliente::tomarResultado(int fila) {
    IdCliente = lista->valor(fila, codigo).toString();
    ClienteNombre = lista->valor(fila, nombre).toString();
}

std::optional<ClienteBuscado> buscarCliente(TDM &tdm, QWidget *padre, int modo, const QString &texto) {
    auto *dlg = new TfmDlgBuscarCliente(tdm, padre);
    dlg->Buscar(modo, texto, true);
    std::optional<ClienteBuscado> r;
    // The code alone decides, not the value `Buscar()` returns.
    if (!dlg->IdCliente.isEmpty()) r = ClienteBuscado{dlg->IdCliente, dlg->ClienteNombre};
    delete dlg;
    return r;
}

} // namespace velmar
