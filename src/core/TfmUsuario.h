#pragma once
// "Usuario": the users who may log in, with the branches each may open and the cash box used in
// each. Passwords are stored only as their hash and never shown back.
#include "ReglasCompania.h"
#include "TfmDatos.h"

class QAction;
class QComboBox;
class QLineEdit;

namespace velmar {

class BotoneraDetalle;
class EditorImagen;
class ListaConsulta;
class GrillaDetalle;

class TfmUsuario : public TfmDatos {
    Q_OBJECT
public:
    explicit TfmUsuario(TDM &tdm, QWidget *padre = nullptr);

    void dxNuevoClick() override;
    void dxEditarClick() override;
    bool dxGrabarClick() override;
    // "Log de Transacciones": a new transaction log of its own on each click.
    void dxLogClick();

    QLineEdit *dxUsuario{}, *dxContrasena{}, *dxUsuarioNombre{};
    QComboBox *dxIdVendedor{}, *dxIdVentanaDeInicio{};
    EditorImagen *dxFoto{}, *dxFirma{};
    QWidget *tsAcceso{};
    ConjuntoDatos *qrDependecia{}, *qrCaja{};
    ListaConsulta *qrVentanas{}, *qrCmbCajas{};
    GrillaDetalle *dxDependencias{}, *dxCajas{};
    BotoneraDetalle *btDependencias{}, *btCajas{};
    QAction *dxLog{};

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void qrDatosNewRecord();
    void qrDatosBeforePost();
    void qrDatosBeforeDelete();
    void mostrarContrasena();
    void abrirDependencias();
    void abrirCajas();
    // Entering the access or cash-box rows while the user is being added.
    bool rechazarSiAgrega();

    ContrasenaDeUsuario contrasena_;
    QString dependenciasDe_, cajasDe_;
};

} // namespace velmar
