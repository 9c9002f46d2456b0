#pragma once
// The data module: one object for the whole run. It owns the connection, the workstation
// configuration and the logged-in session, and forwards to the shared services.
#include "Conexion.h"
#include "Sesion.h"

#include <QObject>
#include <QStringList>
#include <memory>

namespace velmar {

class TDM : public QObject {
    Q_OBJECT
public:
    explicit TDM(QObject *parent = nullptr);
    ~TDM() override;
    // The one instance of the run (the last one created).
    static TDM &instance();

    // Start-up sequence; false when the program must end (the message was shown).
    bool DataModuleCreate(const QStringList &argumentos);

    // Configuration file. Both throw std::runtime_error when the file cannot be read or written.
    void CargarConfiguracion();
    void GuardarConfiguracion();
    // The configuration path: the first argument when given and not empty, else the default.
    static QString RutaConfiguracion(const QStringList &argumentos);

    // Ten report parameter texts: company, branch, then eight empty.
    void CrearParametrosReporte();

    // Brings the schema up to date (questions, progress window, the two manual-check notices).
    void ActualizarEstructura();
    // Runs a script batch by batch: each batch ends at a "~"; text after the last one never runs.
    void EjecutarScript(const QString &script);

    // Login; the session issue replaces this stand-in.
    bool IniciarSesion(bool automatico);

    db::Conexion &Velmar();
    bool Conectado() const { return conexion_ && conexion_->abierta(); }
    // Opens the connection named by Velmar.UDL in CarpetaPrograma; false on any failure.
    bool Conectar();

    // Wait cursor around every command.
    void VelmarWillExecute();
    void VelmarExecuteComplete();

    // Workstation configuration (section "Colores", "Impresoras", "Usuario", "Email", "Caja").
    int ColorConsulta = 16311512;
    int ColorModifica = 13041663;
    int ColorAgrega = 16776701;
    int ColorBusca = 16445675;
    int ColorBorra = 1842431;
    int ColorMantenimientos = 16311512;
    int ColorDialogos = 14215660;
    QString ImpresoraDocumentos;
    QString ImpresoraReportes;
    QString ImpresoraImpresora1;
    QString ImpresoraImpresora2;
    QString ImpresoraImpresora3;
    QString UsuarioF = QStringLiteral("Admin");
    QString ContrasenaF;
    QString EmailF = QStringLiteral("\"\"");
    QString CajaF;
    QString CfgFile;
    void setCajaF(const QString &caja) { CajaF = caja; }

    QString VersionTexto;
    bool ProductosSeleccionados = false;
    bool SesionCancelada = false;
    QStringList ParametrosReporte;

    // The program's folder, where Velmar.UDL lives; tests point it elsewhere.
    QString CarpetaPrograma;

    // The logged-in session (company, branch, user, switches and role flags).
    velmar::Sesion Sesion;
    // The shared document finder exists; every session load clears it.
    bool FiltroCreado = false;

    // --- Login and session ---

    // --- Numbering, fiscal receipt numbers, cash shift, drawer and logs ---

    // --- Money, units, prices and formats ---

private:
    std::unique_ptr<db::Conexion> conexion_;
};

} // namespace velmar
