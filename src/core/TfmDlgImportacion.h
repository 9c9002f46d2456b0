#pragma once
// "Importación": the shipping and customs data of a sales document's header (its thirteen GM_
// columns), typed in or read from the dBase files of a customs declaration or of a cargo
// manifest. The calling window hands the header's values in and takes Datos() back however the
// dialog closed; "Grabar" closes it accepted, and the caller then posts its header. It lives with
// the base forms because the quotation, invoice and point-of-sale windows all use it.
#include <QDialog>
#include <array>

class QAction;
class QPlainTextEdit;
class QToolBar;

namespace velmar {

namespace plataforma {
class TablaDbf;
}

class TDM;
class TNetGradient;

struct DatosImportacion {
    QString GM_No, GM_ExpedienteNo, GM_PlanillaNo, GM_Transportista, GM_Refencia, GM_PuertoDeLlegada, GM_FechaLlegada,
        GM_FechaDespacho, GM_Origen, GM_Destino, GM_Contenido, GM_CantidadDeBultos, GM_Peso;

    struct Columna {
        const char *nombre; // the header column
        QString DatosImportacion::*valor;
        int largo; // the column's width in characters
    };
    // The thirteen header columns in the dialog's order, for copying to and from a header.
    static const std::array<Columna, 13> Columnas;

    bool operator==(const DatosImportacion &) const = default;
};

class TfmDlgImportacion : public QDialog {
    Q_OBJECT
public:
    explicit TfmDlgImportacion(TDM &tdm, QWidget *padre = nullptr);
    // Shows the header values of the document kind `IdDocumento` (16, 4 or 27) modally;
    // QDialog::Accepted when closed with "Grabar".
    int Mostrar(int IdDocumento, const DatosImportacion &datos);
    // What the edit controls hold now.
    DatosImportacion Datos() const;
    int IdDocumento() const { return idDocumento_; }
    // The edit control of a header column ("GM_No"...); nullptr for another name.
    QWidget *Editor(const char *columna) const;

    // "Leer importación", "Leer Manifiesto", "Limpiar", "Grabar".
    void dxImportacionClick();
    void dxManifiestoClick();
    void dxLimpiarClick();
    void dxGrabarClick();

    TNetGradient *ngTitulo;
    QToolBar *tbBarra;
    QAction *dxImportacion, *dxManifiesto, *dxLimpiar, *dxGrabar;

private:
    void poner(QString DatosImportacion::*columna, const QString &valor);
    QString fecha(const plataforma::TablaDbf &t, const char *campo) const;
    QString colecturia(const QString &codigo);
    QString pais(const QString &codigo);

    TDM &tdm_;
    int idDocumento_ = 0;
    std::array<QWidget *, 13> editores_{};
};

} // namespace velmar
