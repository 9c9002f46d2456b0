#pragma once
// The main window: menus, panel tool bar and status bar around the MDI area where every business
// window opens; the window dispatcher, rights by role, logging in again, and the change of
// company and branch.
#include "Derechos.h"
#include "RegistroVentanas.h"

#include <QHash>
#include <QMainWindow>
#include <QPointer>

class QAction;
class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QMenu;

namespace velmar {

class TfmMain : public QMainWindow {
    Q_OBJECT
public:
    explicit TfmMain(RegistroVentanas &registro = RegistroVentanas::global(), QWidget *parent = nullptr);
    ~TfmMain() override;
    // The main window of the run; nullptr while there is none.
    static TfmMain *instance();

    QMdiArea *Area() const { return area_; }
    RegistroVentanas &Registro() const { return registro_; }

    // Opens the window of that id; an id without a window does nothing.
    void AbrirVentana(int IdVentana);
    // 0 when no child window of exactly that class is open; otherwise brings the first one to the
    // front, restores it when minimized, and returns its position among the children plus one.
    int VentanaAbierta(const QString &NombreDeClase);
    // The report catalogue on one module (701 to 705): the module's item is selected in the window's
    // combo box "cmbFiltro" and its slot cmbFiltroChange() runs before the window shows.
    void AbrirExploradorDeReportes(int IdModulo);
    // A child window that another window made (not the dispatcher), shown in the area.
    void MostrarVentanaHija(QWidget *ventana);
    // Applies the session's role to the actions; false when the role is missing (the user was
    // sent to log in again and the calling operation is abandoned).
    bool AplicarRol();
    void MostrarBarraDeEstado();
    void NombresDeDocumentos();
    bool PuedeCambiarSucursal() const;
    void IniciarSesionPorTransaccion();

    // An action or menu item by its object name; nullptr when there is none.
    QAction *Accion(const QString &nombre) const;
    // Runs an action as a caption link does: "Acceso negado." when the role disabled it.
    bool EjecutarAccion(const QString &nombre);
    // The text of a status bar panel (0 to 9).
    QString Panel(int i) const;
    // The window the dispatcher keeps for a document, inquiry or report-catalogue class while it is open.
    QWidget *Instancia(const QString &clase) const;

    // A window's class name, as the dispatcher compares it.
    static QString NombreDeClase(const QObject *ventana);
    // The data-link file of a company and branch in the program's folder, empty when none exists.
    static QString ArchivoDeEnlace(const QString &carpeta, int IdCompania, int IdSucursal);

    // Copies of the role's edit and delete/void strings.
    QString eSistema, eCompras, eVentas, eInventario, eContabilidad, eNomina, eReportes;
    QString bSistema, bCompras, bVentas, bInventario, bContabilidad, bNomina, bReportes;
    // The role row as last read.
    Rol qrRole;
    // Hand-offs between windows; the main window only holds them.
    QString CodigoContacto;
    bool AgregarAlAbrir = false;
    bool CerrarCentroAlSalir = false;

public slots:
    void FormPaint();
    void dxDimensionesClick();       // "Sucursales": change of company and branch
    void dxSisIniciarSessionClick(); // "Iniciar Sesión"
    void dxCentroDeComandoClick();
    void dxCerrarPantallaClick(); // "Cerrar Ventana"
    void dxCerrarTodasClick();
    void dxBarButton2Click(); // "Salir"
    void dxMisFavoritosClick();
    void dxLExploradorClick();
    void dxBarButton99Click();  // "Acerca de ..."
    void dxBarButton115Click(); // "Actualizar RNC"

protected:
    void closeEvent(QCloseEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void FormCreate();
    bool FormCloseQuery();
    // "Cerrar Todas": true when every child window closed.
    bool cerrarTodas();
    int qrMisFavoritos();
    void crearAcciones();
    void crearMenu();
    void crearBarraDePanel();
    void crearBarraDeEstado();
    QAction *agregarManejador(const char *nombre, const QString &titulo, void (TfmMain::*manejador)());
    void agregar(QMenu *menu, std::initializer_list<const char *> nombres);
    QMenu *submenu(QMenu *padre, const QString &titulo, const char *nombre = nullptr);
    void aplicar(const QMap<QString, EstadoAccion> &estados);
    QMdiSubWindow *hija(const QString &clase) const;
    QList<QMdiSubWindow *> hijas() const;
    void mostrarHija(QWidget *ventana, const Ventana &registro);
    void ejecutarModal(const Ventana &registro);
    void abrirPorClase(const QString &clase);
    void abrirFavoritosSiHay();
    void mosaico(Qt::Orientation orientacion);
    void terminarPrograma();

    RegistroVentanas &registro_;
    QMdiArea *area_;
    QHash<QString, QAction *> acciones_;
    QList<QLabel *> paneles_;
    QHash<QString, QPointer<QWidget>> instancias_;
    bool pintado_ = false;
};

} // namespace velmar
