#pragma once
// "Reporte": the definition of one report of the catalogue, its options and its parameter rows
// (`DetReportes`), edited as a record dialog. A new report takes its id from the catalogue's one
// counter when it is started, so a cancelled one still uses it up.
#include "TfmDatosDlg.h"

#include <QStringList>

class QCheckBox;
class QComboBox;
class QLineEdit;
class QMenu;
class QStackedWidget;
class QTableView;
class QToolButton;

namespace velmar {

class CajaNumero;
class ConjuntoDatos;

class TfmRepDatos : public TfmDatosDlg {
    Q_OBJECT
public:
    explicit TfmRepDatos(TDM &tdm, QWidget *duenio = nullptr);

    // Modal, in add mode, for a new report under the group whose `idReporte` is `Grupo`.
    int NuevoReporte(const QString &Grupo);
    // Modal, in edit mode, on that row.
    int EditarReporte(const QString &IdReporte);

    ConjuntoDatos *taReporte, *taDetReporte;
    QComboBox *cbTipo, *cbGrupo, *cbModulo, *cbImpresora, *cbTipoParametro;
    QLineEdit *edNombre, *edDescripcion, *edReporte, *edCrParametroSucursal, *edTitulo;
    QToolButton *btReporte;
    QCheckBox *chUsarSucursales;
    QCheckBox *chPreview[5];
    CajaNumero *edOrden, *edAncho;
    QTableView *dgParametros;
    QStackedWidget *pgTipo;
    QPushButton *btAgregar, *btBorrar;
    QToolButton *btAnterior, *btSiguiente, *btGrabarFila, *btCancelarFila, *btInsertar;
    QMenu *pmInsertar;
    QTabWidget *pcOpciones;

    void edReporteButtonClick();
    void btAgregarClick();
    void btBorrarClick();
    // Every item of "Insertar Automaticamente", told apart by its tag 0 to 7.
    void Fabricante1Click(int tag);

private:
    TfmRepDatos(TDM &tdm, QWidget *duenio, ConjuntoDatos *reporte);
    void taReporteNewRecord();
    void taReporteBeforePost();
    void taDetReporteNewRecord();
    void taDetReporteBeforePost();
    void abrirParametros();
    void dsDetReporteDataChange();
    void mostrarPreview();
    // Posts the row being edited; false (and a message shown) when refused.
    bool grabarParametro();

    TDM &tdm_;
    int grupo_ = 0;
    int id_ = 0;
    bool nuevo_ = false;
};

} // namespace velmar
