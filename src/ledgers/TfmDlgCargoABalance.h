#pragma once
// "Cargo a balance $": the same customer balance charge for every customer ticked and not yet
// served in the mass customer window's list, each in its own transaction.
#include "CabeceraDeCargo.h"
#include "CargoABalance.h"

#include <QDialog>
#include <QList>
#include <memory>

class QPushButton;

namespace velmar {

class CascadaListas;
class ConjuntoDatos;
struct ClienteMasivo;
class TDM;

class TfmDlgCargoABalance : public QDialog {
    Q_OBJECT
public:
    // `clientes`: the list it walks and marks (Enviado); none charges nobody.
    TfmDlgCargoABalance(TDM &tdm, QList<ClienteMasivo> *clientes, QWidget *padre = nullptr);
    ~TfmDlgCargoABalance() override;

    void Mostrar();
    // "Procesar": the question, then Grabar.
    void ProcesarClick();
    // The checks, then one charge per ticked customer not yet served; the dialog closes after the
    // last one, and stays open on a failure.
    void Grabar();
    void ActualizarTasa() { cabecera_->ActualizarTasa(); }

    ConjuntoDatos *dxDatos;
    CabeceraDeCargo *cabecera() const { return cabecera_.get(); }
    QPushButton *btProcesar, *btCancelar;

private:
    TDM &tdm_;
    QList<ClienteMasivo> *clientes_;
    CargoABalance motor_;
    CascadaListas *listas_;
    std::unique_ptr<CabeceraDeCargo> cabecera_;
};

} // namespace velmar
