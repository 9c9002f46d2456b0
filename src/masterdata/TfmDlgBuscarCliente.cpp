#include "TfmDlgBuscarCliente.h"

#include "Mensajes.h"
#include "TDM.h"

#include <QLineEdit>
#include <QTableView>

namespace velmar {

TfmDlgBuscarCliente::TfmDlgBuscarCliente(TDM &tdm, QWidget *padre)
    : TfmDlgBuscar(tdm, padre, QStringLiteral("Buscando Cliente"),
                   {QStringLiteral("Código"), QStringLiteral("Nombre"), QStringLiteral("Rnc")}) {
    setObjectName(QStringLiteral("fmDlgBuscarCliente"));
}

int TfmDlgBuscarCliente::Buscar(int Modo, const QString &Texto, bool BuscarYa) {
    ponerPrimera(Modo == 1 ? ColNombre : ColCodigo);
    if (BuscarYa) {
        BusquedaClientes b(tdm_.Velmar(), tdm_.Sesion.IdCompania);
        mostrar(
            b.comienzaCon(Modo == 1 ? BusquedaClientes::Columna::Nombre : BusquedaClientes::Columna::Codigo, Texto));
    } else {
        mostrar({});
    }
    txtBuscar->setText(Texto);
    IdCliente.clear();
    ClienteNombre.clear();
    return Mensajes::ejecutar(*this);
}

void TfmDlgBuscarCliente::sbFiltroClick() {
    static const BusquedaClientes::Columna porColumna[] = {
        BusquedaClientes::Columna::Codigo, BusquedaClientes::Columna::Nombre, BusquedaClientes::Columna::Rnc};
    BusquedaClientes b(tdm_.Velmar(), tdm_.Sesion.IdCompania);
    mostrar(b.comienzaCon(porColumna[primeraColumna()], txtBuscar->text()));
}

void TfmDlgBuscarCliente::bbOKClick() {
    const int fila = filaActual();
    if (fila < 0) return;
    IdCliente = valor(fila, ColCodigo);
    ClienteNombre = valor(fila, ColNombre);
}

void TfmDlgBuscarCliente::mostrar(const std::vector<FilaCliente> &filas) {
    std::vector<QStringList> textos;
    textos.reserve(filas.size());
    for (const FilaCliente &f : filas)
        textos.push_back({f.idCliente, f.clienteNombre, f.rnc});
    mostrarFilas(std::move(textos));
}

std::optional<ClienteBuscado> buscarCliente(TDM &tdm, QWidget *padre, int modo, const QString &texto) {
    auto *dlg = new TfmDlgBuscarCliente(tdm, padre);
    dlg->Buscar(modo, texto, true);
    std::optional<ClienteBuscado> r;
    if (!dlg->IdCliente.isEmpty()) r = ClienteBuscado{dlg->IdCliente, dlg->ClienteNombre};
    delete dlg;
    return r;
}

} // namespace velmar
