#pragma once
// The document finder shared by every document window, and the parameters dialog that comes
// before it (a number, or a date range, or the last list again).
#include "BuscadorDocumentos.h"
#include "ListaPaginada.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QKeyEvent;
class QTableView;

namespace velmar {

class TDM;

class TfmDlgFiltro : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgFiltro(TDM &tdm, QWidget *padre = nullptr);
    ~TfmDlgFiltro() override;

    // The one instance every window shares; it keeps its list for "Usar último filtro".
    // TDM.FiltroCreado is true exactly while it exists; a finder of a window's own leaves it alone.
    static QPointer<TfmDlgFiltro> fmDlgFiltro;
    // Ends the shared instance and makes a new one owned by `duenio`, for a new search.
    static TfmDlgFiltro *nuevoCompartido(TDM &tdm, QWidget *duenio);
    // Ends the shared instance (a search replaces it; any document window's close ends it).
    static void liberarCompartido(TDM &tdm);

    // Loads the list when `cargar` and shows the finder; the dialog's result.
    int Buscar(BuscadorDocumentos::Tipo tipo, int idDocumento, const QDate &desde, const QDate &hasta, bool cargar,
               const QString &texto);
    void sbFiltroClick();
    void bbOKClick();

    BuscadorDocumentos::Tipo Tipo = BuscadorDocumentos::Tipo::Transacciones;
    int IdDocumento = 0;
    QString Texto;
    QString Numero;
    int ID = 0;
    QDate Desde, Hasta;

    QLineEdit *txtBuscar;
    QPushButton *sbFiltro, *bbOK;
    QTableView *gridBuscar;
    // The list, read a page at a time as it is shown.
    ListaPaginada *qrBuscar;

protected:
    void showEvent(QShowEvent *evento) override;
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    void abrir(const BuscadorDocumentos::Consulta &consulta);
    int primeraColumna() const;
    int filaActual() const;
    void irA(int fila);
    void txtBuscarKeyUp();
    void txtBuscarKeyDown(int paso);
    // Reads the rows a move of the grid's will reach, before the grid makes it.
    void leerHastaDondeLlega(const QKeyEvent &tecla);

    TDM &tdm_;
};

class TfmDlgEditarParam : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgEditarParam(TDM &tdm, QWidget *padre = nullptr);
    int Mostrar(int idDocumento);

    bool MostrarDocumento = false;
    bool UsarUltimoFiltro = false;
    QLineEdit *txtNumero;
    QLabel *lblDocumento, *lblUltFiltro;
    QComboBox *cmbDocumento;
    QDateEdit *cmbFechaDesde, *cmbFechaHasta;

private:
    TDM &tdm_;
};

} // namespace velmar
