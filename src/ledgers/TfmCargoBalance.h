#pragma once
// The single balance charge window, customer or supplier: the contact with its address, the
// shared header boxes, the save's checks and transaction, and finding a saved charge to modify or
// void. The customer and supplier windows add what is theirs through the hooks below.
#include "CabeceraDeCargo.h"
#include "CargoABalance.h"
#include "EstadoDeDocumento.h"
#include "TfmDatosTrn.h"

#include <QPointer>
#include <QSqlRecord>
#include <functional>

class QGridLayout;
class QLineEdit;

namespace velmar {

class CajaCodigo;
class CascadaListas;
class ComboConsulta;
class ConjuntoDatos;

// What tells the two windows apart.
struct PerfilDeCargo {
    bool cxc = true;
    const char *objeto, *titulo, *tituloPanel; // "fmCargoBalanceCxc", "Cargo a balance CXC", "CARGO A BALANCE CXC"
    int idVentana = 204;
    const char *contacto;      // "Cliente:"
    int ventanaContacto = 200; // the catalogue its caption opens
    const char *faltaContacto; // "Debe especificar el Cliente."
    const char *pantalla;      // "CargoBalanceCxc"
    int posicionDerechos = 6;  // in eVentas / bVentas, or eCompras / bCompras
    // The contact read: code, name, IdMoneda, IdTermino, IdVendedor, Direccion, IdPais, IdEstado,
    // IdCiudad, IdZip, then the window's own columns.
    const char *sqlContacto;
    const char *tiposCF; // the fiscal receipt types offered after "00"
};

class TfmCargoBalance : public TfmDatosTrn {
    Q_OBJECT
public:
    TfmCargoBalance(TDM &tdm, const PerfilDeCargo &perfil, QWidget *padre = nullptr);

    bool EsNuevo = true;

    // Modo 0 by code, 1 by name.
    void BuscarContacto(int Modo);
    void ActualizarTasa() { cabecera_->ActualizarTasa(); }
    void NuevoDocumento();
    // Validates and saves the charge in one transaction; true once saved and a new one started.
    bool Grabar();
    bool AnularDocumento(int id, const std::optional<QString> &marca = std::nullopt);

    void sbGrabaryNuevoClick() override;
    bool sbCancelarClick() override;
    void sbModificarClick() override;
    void sbAnularClick() override;
    void FormActivate() override;

    ConjuntoDatos *dxDatos;
    CajaCodigo *cmbContactoCodigo, *txtContactoNombre;
    QLineEdit *dxDireccion;
    ComboConsulta *cmbPais, *cmbEstado, *cmbCiudad, *cmbZip, *cmbTipoCF;
    CabeceraDeCargo *cabecera() const { return cabecera_.get(); }
    QLabel *lblNumero, *lblVendedor, *lblTipoCF;

protected:
    // The supplier's checks after the shared ones, and its counter payment; false stops the save.
    virtual bool antesDeGrabar() { return true; }
    // The window's own defaults of a new charge.
    virtual void nuevoRegistro() {}
    // The contact's own columns, after the shared ones were copied.
    virtual void contactoLeido(const QSqlRecord &) {}
    // The saved charge's own columns, loaded for modification.
    virtual void cargoLeido(const QSqlRecord &) {}
    // The contact search's choice; nothing when none.
    virtual std::optional<QString> buscar(int modo, const QString &texto) = 0;
    // Leaving the amount box.
    virtual void montoDejado() {}
    // The contact load: runs only after the code was typed or chosen since the last one.
    void cmbContactoCodigoExit();
    bool eventFilter(QObject *objeto, QEvent *evento) override;
    QGridLayout *rejilla_;
    CargoABalance motor_;
    CascadaListas *listas_;
    bool cargaArmada_ = false;
    bool cerrando_ = false;

private:
    QString marcaCargada_; // the change mark of the charge loaded for modification
    // One transaction for a save or a void: a refusal of the ledger is shown by `rechazo`, any
    // other failure asks to see the error; false when nothing was written.
    bool enTransaccion(const char *actividad, void (*rechazo)(const QString &), const std::function<void()> &trabajo);
    std::optional<QSqlRecord> buscarCargo(const QString &derechos, bool hayTrabajo);
    void dxDatosNewRecord();
    const PerfilDeCargo perfil_;
    std::unique_ptr<CabeceraDeCargo> cabecera_;
    QPointer<QWidget> ultimoFoco_;
};

} // namespace velmar
