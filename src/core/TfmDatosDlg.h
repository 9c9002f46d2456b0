#pragma once
// The base of modal record dialogs: opened to add, filter, edit or view one record; saving or
// cancelling an edit started inside the shown dialog returns to view mode instead of closing.
#include <QDialog>

class QAction;
class QMenuBar;
class QPushButton;
class QTabWidget;

namespace velmar {

class ConjuntoDatos;
class EnlaceDatos;
class TDM;
class TNetGradient;

class TfmDatosDlg : public QDialog {
    Q_OBJECT
public:
    TfmDatosDlg(TDM &tdm, ConjuntoDatos &datos, QWidget *padre = nullptr);

    TNetGradient *rxlCaption;
    QTabWidget *pcDatos;
    QWidget *tsDatos;
    QPushButton *bGrabar, *bCancelar;
    QMenuBar *MainMenu1; // "&Editar"
    QAction *Save1, *Cancel1, *Exit1;
    EnlaceDatos *dsDatos = nullptr;
    QString Titulo;
    // The first page the edit modes hide.
    int PrimeraPaginaOculta = 1;
    bool Filtrando = false, EnVentana = false, MostrarCancelar = true, RefrescarAlAgregar = true, Agregado = false;
    int ColorConsulta, ColorModifica, ColorAgrega, ColorBusca;

    int Agregar();
    int Filtrar();
    int Modificar();
    int Consultar();
    void ebModificarClick();
    void ebAgregarLeftClick();
    void bGrabarClick();
    void bCancelarClick();
    void sbGrabaryNuevoClick();
    void Exit1Click() { close(); }
    void ebSalirClick() { close(); }
    // Prints the dialog as it looks on the default printer; a failure is shown.
    void ebImprimirClick();
    // The controls whose "Tag" property is 9 or 19: the record's keys, fixed while editing.
    void HabilitarEdits() { habilitarClaves(true); }
    void DesHabilitarEdits() { habilitarClaves(false); }
    void BotonesView() { habilitarClaves(true); }
    void ColorearControles(int color);

protected:
    void keyPressEvent(QKeyEvent *evento) override;
    void keyReleaseEvent(QKeyEvent *evento) override;
    void closeEvent(QCloseEvent *evento) override;

private:
    void modo(const char *palabra, int color, bool paginas);
    void aConsulta();
    int mostrar();
    void releer();
    void habilitarClaves(bool si);
    void enfocarPrimero();
    ConjuntoDatos &datos_;
};

} // namespace velmar
