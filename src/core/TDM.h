#pragma once
// The data module: one object for the whole run. It owns the connection, the workstation
// configuration and the logged-in session, and forwards to the shared services.
#include "Bitacora.h"
#include "Conexion.h"
#include "CorreoSmtp.h"
#include "Numeracion.h"
#include "ServicioDinero.h"
#include "Sesion.h"

#include <QObject>
#include <QSqlRecord>
#include <QStringList>
#include <memory>
#include <optional>

namespace velmar {

// What the workstation's configuration file keeps (sections "Colores", "Impresoras", "Usuario",
// "Email" and "Caja").
struct ConfiguracionEstacion {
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
};

class TDM : public QObject, public ConfiguracionEstacion {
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
    void GuardarConfiguracion() { GuardarConfiguracion(*this); }
    // Writes `nueva` to the file and only then puts it in effect (the cash box also in a
    // point-of-sale session): a file that cannot be written changes nothing.
    void GuardarConfiguracion(const ConfiguracionEstacion &nueva);
    // The configuration path: the first argument when given and not empty, else the default.
    static QString RutaConfiguracion(const QStringList &argumentos);

    // Ten report parameter texts: company, branch, then eight empty.
    void CrearParametrosReporte();

    // Brings the schema up to date (questions, progress window, the two manual-check notices).
    void ActualizarEstructura();
    // Runs a script batch by batch: each batch ends at a "~"; text after the last one never runs.
    void EjecutarScript(const QString &script);

    db::Conexion &Velmar();
    bool Conectado() const { return conexion_ && conexion_->abierta(); }
    // Opens the connection named by Velmar.UDL in CarpetaPrograma; false on any failure.
    bool Conectar();
    // Opens the connection named by that data-link file in place of the current one; false on any
    // failure, the current connection then stays.
    bool Conectar(const QString &rutaUdl);

    // Wait cursor around every command.
    void VelmarWillExecute();
    void VelmarExecuteComplete();

    // The workstation configuration (ConfiguracionEstacion) is read from and written to this file.
    QString CfgFile;
    // Also the session's cash box while the session is a point of sale.
    void setCajaF(const QString &caja);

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
    // Login loop with the user's own company and branch. False when the login was given up:
    // the program is ending (SesionCancelada) and any message has been shown.
    bool IniciarSesion(bool automatico);
    // The same loop, but the session is reloaded for the current company and branch.
    bool ReiniciarSesion(bool automatico);
    // Login check: the user's row when the name exists and the password matches its stored hash.
    struct FilaUsuario {
        QString Usuario;
        int IdCompania = 0;
        int IdSucursal = 0;
    };
    std::optional<FilaUsuario> qrUsuario();
    // Session query of the logged-in user for a company and branch; a session exists only when
    // it gives exactly one row.
    QList<QSqlRecord> qrUsuarioDependencias(int compania, int sucursal);
    // Copies a row of the session query into the session (cash-box rule included).
    void CargarSesion(const QSqlRecord &fila);
    // The login was given up: marks the session cancelled and asks the application to quit.
    void TerminarPrograma();

    // --- Numbering, fiscal receipt numbers, cash shift, drawer and logs ---
    // Numero + Inc of the type; with Grabar the number is taken, inside the caller's transaction.
    int ProximoNumero(int IdDocumento, bool Grabar = false);
    QString AplicarMascarilla(int IdDocumento, int Numero);
    QString NombreDocumento(int IdDocumento);
    bool DocumentoBloqueaContado(int IdDocumento);
    bool DocumentoBloqueaCredito(int IdDocumento);
    bool DocumentoEmiteNCF(int IdDocumento);
    // The next NCF, or empty. Its warning of numbers left shows once the open transaction ends.
    QString GenerarNCF(const QString &TipoCF);
    void MarcarFacturasSaldadas();
    std::optional<DatosDocumento> qrDocumento(int IdDocumento);
    // The next internal id of the kind (UltimosId) for the session company and branch.
    int ProximoId(db::IdInterno tipo);

    // Point of sale: the workstation box has an open shift, or the user opens one now.
    bool VerificarTurno();
    int TurnoActual();
    int ProximaSecuenciaCaja(const QString &IdCaja);
    // Kicks the cash drawer on "com1" when the role may; throws plataforma::ErrorEntradaSalida.
    void AbrirCaja();
    QDate RestringirFechaReporte(bool Avisar, const QDate &Desde);
    void AgregarImpreso(int IdCompania, int IdSucursal, int IdDocumento, int IdTransaccion, const QString &Usuario,
                        const QDateTime &Fecha);
    std::vector<CopiaImpresion> qrDImpresiones(int IdDocumento);
    // Set by a window just before it begins a transaction; written to every TransLog row.
    QString Pantalla;
    QString Actividad;
    // The connection's transaction events.
    void VelmarBeginTransComplete();
    void VelmarCommitTransComplete();
    void VelmarRollbackTransComplete();

    // --- Money, units, prices and formats ---
    // Server date, and date and time, from VW_ServidorFecha.
    QDate FechaServidor();
    QDateTime FechaHoraServidor();
    // TasaActual of the session company's currency (0 when it has no row), read at each call;
    // inside a LoteDeTasas the company's rates are read once for the whole batch.
    double ObtenerTasa(const QString &idMoneda);
    void OlvidarTasas();
    [[nodiscard]] LoteDeTasas AbrirLoteDeTasas() { return LoteDeTasas(dinero_); }
    // Conversions rounded to four decimals; they throw ErrorTasa when a rate is missing or 0.
    Dinero ConvertirMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto);
    Dinero ConvertirDeMoneda(const QString &idMoneda, Dinero monto, double tasa);
    Dinero ConvertirAMoneda(const QString &idMonedaOrigen, const QString &idMonedaDestino, Dinero monto, double tasa);
    // The rate as the user sees and types it: 1 / Tasa when the company currency is "RD".
    double FactorDeTasa(double tasa) const;
    // Rounding and formats by the branch's DecimalesEnValores and DecimalesEnInventario.
    Dinero RedondearValor(Dinero monto) const;
    QString FormatoValores() const;
    QString FormatoCantidades() const;
    QString FormatoEdicionValores() const;
    // Units, prices and plans of the session company; 0 when there is no row.
    Dinero FactorConversion(const QString &idProducto, const QString &idProductoUnidad);
    Dinero PrecioPorUnidad(int idDocumento, const QString &idProducto, const QString &idProductoUnidad);
    Dinero PrecioPlan(const QString &idProducto, const QString &idPlan);
    std::optional<ProductoPlan> qrProductoPlan(int idCompania, const QString &idProducto, const QString &idPlan);
    // Pct of the customer's increment band holding the amount; none when no band holds it.
    std::optional<Dinero> qrFIncremento(const QString &idCliente, Dinero monto);
    Dinero LimiteDeCredito(const QString &idCliente);
    Dinero CalcularTarifa(const QString &idProducto, Dinero peso, Dinero ancho, Dinero largo, Dinero profundidad,
                          Dinero valorDeclarado, double cantidad);
    // Never reaches the database; 0 on any error.
    int EvaluarFormula(const QString &formula, double ancho, double largo, double profundidad) const;
    QString ColorDocumento(int idDocumento);
    // After saving one product they complete that product only; empty (a unit or plan saved), every
    // product of the company.
    void ActualizaConversiones(const QString &idProducto = {});
    void ActualizaPlanes(const QString &idProducto = {});

    // --- E-mail ---
    // The customer's or supplier's address in the session company; empty when there is none.
    QString EmailCliente(const QString &IdCliente);
    QString EmailSuplidor(const QString &IdSuplidor);
    // Sends at once, without a dialog, through the branch's SMTP server; failures are not reported.
    // The send runs on its own thread; the returned object (the data module's child, deleted after
    // it ends) reports the end. Null when there is no recipient.
    plataforma::EnvioSmtp *EnviarEmailOutlook(const QString &Para, const QString &Adjunto, const QString &Asunto,
                                              const QString &Cuerpo);

private:
    ServicioDinero dinero_{[this]() -> db::Conexion & { return Velmar(); }, Sesion};
    std::unique_ptr<db::Conexion> conexion_;
    // Notices held back while a transaction is open (no modal box while it holds locks).
    QStringList avisosAlTerminar_;
    void RegistrarTransLog(const QString &tipo);
    // The login password and the stored hash it was found to match (argon2 is slow on purpose).
    QString contrasenaVerificada_, hashVerificado_;
};

// The session of that user in that company and branch as the session query gives it, without
// the password check and the cash-box rule of a login; nullopt unless the query gives one row.
std::optional<Sesion> leerSesion(db::Conexion &cx, const QString &usuario, int compania, int sucursal);

// Writes and puts in effect the configuration of a settings dialog's OK; false (and the message
// shown) when the file cannot be written, and then nothing changed.
bool guardarConfiguracion(TDM &tdm, const ConfiguracionEstacion &nueva);

} // namespace velmar
