#pragma once
// "Parámetros del Reporte": runs one report of the catalogue. It builds a label and an editor per
// parameter row of the report (`DetReportes`), asks for the branches when the report wants them,
// and on "&Vista" records the run, runs the report file's data sets with every value bound and
// shows the result in a new "Vista Preliminar - " window of the main window's area.
#include "ArchivoReporte.h"
#include "EjecutorDeReporte.h"

#include <QDate>
#include <QDialog>
#include <QHash>
#include <QPointer>
#include <QSqlRecord>
#include <functional>
#include <optional>
#include <vector>

class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;

namespace velmar {

class TDM;
class TfmPreview;

class TfmRepParam : public QDialog, public EjecutorDeReporte {
    Q_OBJECT
public:
    explicit TfmRepParam(TDM &tdm, QWidget *duenio = nullptr);

    // Loads the report's rows, builds the form and shows it; "&Vista" runs the report. The dialog
    // stays with its owner.
    void EjecutarReporte(const QString &IdReporte) override;
    // The first steps of a run: the report's row and parameter rows, the title and the form.
    // False when there is no such report.
    bool Cargar(const QString &IdReporte);
    // Frees every generated component (tag above 9999).
    void BorrarControles();
    void CrearControles();
    // Shows the report in a new viewer window.
    void Imprimir();

    // The date of a date keyword ("@T", "@BM", "@EM", "@MA") on the day `hoy`; nullopt for any other text.
    static std::optional<QDate> FechaDeClave(const QString &clave, QDate hoy);
    // Why a look-up row cannot list: its `Tabla` is not a table of the schema, or its key field
    // (`PorDefecto`) or a field of `Opciones` is not a column of it; empty when it can.
    static QString FallaDeBusqueda(db::Conexion &cx, const QString &titulo, const QString &tabla, const QString &clave,
                                   const QString &opciones);
    // The workstation clock; replaced by tests.
    std::function<QDateTime()> Reloj;

    QLabel *lbTitulo;
    QWidget *pnParametros;
    QLabel *lbSinParametros;
    QGroupBox *pnSucursales;
    QTableWidget *wwDBGrid1;
    QPushButton *btVista;
    QPushButton *btCancelar;
    // The viewer of the last run.
    QPointer<TfmPreview> fmPreview;

    void wwDBGrid1IButtonClick();

protected:
    void keyPressEvent(QKeyEvent *evento) override;

private:
    struct Fila {
        QString Titulo, Tipo, PorDefecto, Opciones, Alias, Tabla, CrValor, LkFirstLast;
        int Ancho = 0;
        bool Visible = true, LkFtCompania = false, LkFtSucursal = false;
    };
    QWidget *crearEditor(const Fila &f, int fila, qint64 tag);
    QWidget *crearBusqueda(const Fila &f, qint64 tag);
    // The value of an editor for its row's field, or nullopt and a message shown.
    bool AsignarParametros(const ArchivoReporte &archivo, QHash<QString, QVariantList> &valores);
    bool AsignarValor(const ArchivoReporte &archivo, const Fila &f, const QString &valor,
                      QHash<QString, QVariantList> &valores);
    std::optional<ArchivoReporte> AbrirReporte();

    TDM &tdm_;
    QSqlRecord reporte_;
    std::vector<Fila> filas_;
    // Generated editors in creation order, with their row.
    std::vector<std::pair<QWidget *, int>> editores_;
};

} // namespace velmar
