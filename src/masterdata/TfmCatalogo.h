#pragma once
// The catalogue window: a master-data window configured by a descriptor (table, fields, key
// rule, caption, window id, module and rights positions, look-ups, neighbour labels, defaults),
// so every small catalogue is a descriptor and not a copied window.
#include "CascadaListas.h"
#include "RegistroVentanas.h"
#include "TfmDatos.h"

#include <QHash>
#include <functional>
#include <memory>

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace velmar {

class TfmCatalogo;

enum class ReglaClave {
    Tecleada,      // the user types the code, or the name is the key
    Siguiente,     // highest + 1 within the company and the parent keys
    CuatroDigitos, // the same, written "0001"
    Identidad,     // the database numbers the row
};

enum class FiltroCompania { Ninguno, Compania, CompaniaSucursal };

struct CampoCatalogo {
    enum class Editor { Ninguno, Texto, Casilla, Lista, Opciones };
    Campo campo;
    Editor editor = Editor::Texto;
    int ancho = 0;             // characters a text editor takes; 0: no limit
    QString etiqueta = {};     // the caption beside the editor
    QStringList opciones = {}; // the fixed texts an Opciones editor offers
};

struct ListaCatalogo {
    QString campo; // the row's field the list sets
    ListaConsulta::Definicion definicion;
    QStringList camposPadre = {}; // the row's fields that restrict it (parents first)
    int idVecina = 0;             // the window its caption opens; 0: a plain caption
};

struct DescriptorCatalogo {
    QString clase = {}, titulo = {};
    int id = 0, modulo = 0, derechoEditar = 0, derechoBorrar = 0, favoritos = 0;
    FiltroCompania filtro = FiltroCompania::Compania;
    QString tabla = {};
    std::vector<CampoCatalogo> campos = {}; // every column the window reads and writes
    QString columnaClave = {};
    ReglaClave regla = ReglaClave::Tecleada;
    QStringList clavesPadre = {}; // row fields the key is numbered within (besides the company)
    bool claveBloqueada = false;  // the code editor never takes input
    QString columnaNombre = {};   // required when `nombreRequerido`
    bool nombreRequerido = false;
    bool replicar = false;
    std::vector<std::pair<QString, QVariant>> defectos = {};
    QString campoFechaServidor = {}; // set to the server date on a new row
    QString orden = {};
    std::vector<ListaCatalogo> listas = {};
    std::vector<std::pair<QString, int>> vecinas = {}; // captions that open a window, without a list
    // After a save, inside its transaction (the maintenance scripts of units and plans).
    std::function<void(TDM &)> despuesDeGrabar = {};
    // Extra widgets and rules of one catalogue (the bands of a scale).
    std::function<void(TfmCatalogo &)> completar = {};
};

class TfmCatalogo : public TfmDatos {
    Q_OBJECT
public:
    TfmCatalogo(TDM &tdm, DescriptorCatalogo descriptor, QWidget *padre = nullptr);

    const DescriptorCatalogo &descriptor() const { return d_; }
    // The editor of a column (a QLineEdit, QCheckBox or QComboBox); nullptr when it has none.
    QWidget *editor(const QString &columna) const { return editores_.value(columna); }
    QLineEdit *texto(const QString &columna) const;
    CascadaListas &listas() { return *cascada_; }
    QFormLayout *formulario() const { return formulario_; }

    bool dxGrabarClick() override;

private:
    void qrDatosNewRecord();
    void qrDatosBeforePost();
    void bloquearClave();
    // Shows the row of that key again after the set is re-read.
    void irAClave(const QVariant &clave);

    DescriptorCatalogo d_;
    QHash<QString, QWidget *> editores_;
    QFormLayout *formulario_;
    std::unique_ptr<CascadaListas> cascada_;
    // The number the database gives the row being inserted, read inside the save's transaction.
    bool identidadPendiente_ = false;
    db::Parametros filtroIdentidad_;
    QVariant identidadNueva_;
};

// A registry entry that creates the catalogue of `descriptor` as a child window.
Ventana ventanaCatalogo(DescriptorCatalogo descriptor);

} // namespace velmar
