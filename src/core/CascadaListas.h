#pragma once
// The look-up lists of a window bound to its row, each list restricted by the keys of the lists
// above it. While browsing a list takes its parents from the current row (it shows the row's own
// names); while editing or adding, from what the list above has selected (it offers the children
// of the parent just chosen). The window relinks after every toolbar action, and on activation
// re-reads the list whose editor holds the focus (a row just added in the neighbour catalogue).
#include "ListaConsulta.h"

#include <QPointer>
#include <memory>
#include <optional>
#include <vector>

class QComboBox;

namespace velmar {

class ConjuntoDatos;
class EnlaceDatos;
class TfmDatos;

class CascadaListas : public QObject {
    Q_OBJECT
public:
    CascadaListas(db::Conexion &cx, ConjuntoDatos &conjunto, EnlaceDatos &enlace, int idCompania,
                  QObject *padre = nullptr);

    // Binds `combo` to the row's `campo`; `camposPadre` are the row's fields that parametrise the
    // list, in the order of the definition's `padres`. Add parents before their children. A
    // ComboConsulta shows the list (and re-reads it on dropping down when the list says so).
    ListaConsulta &agregar(QComboBox *combo, const QString &campo, ListaConsulta::Definicion definicion,
                           QStringList camposPadre = {});

    // Relinks every list for the data set's state.
    void reenlazar();
    // Re-reads the list whose editor is the focus widget of `ventana`.
    void refrescarEnfocada(QWidget *ventana);
    // What the window's activation re-reads: the list whose editor holds the focus, or every list.
    enum class AlActivarse { Enfocada, Todas };
    // Relinks after each of the window's toolbar actions and on row changes while browsing;
    // refreshes the focused list (or every list) whenever the window (or its MDI frame) is activated.
    void seguir(TfmDatos &ventana, AlActivarse alActivarse = AlActivarse::Enfocada);

    ListaConsulta *lista(const QString &campo);
    QComboBox *combo(const QString &campo);

protected:
    bool eventFilter(QObject *objeto, QEvent *evento) override;

private:
    struct Nivel {
        QPointer<QComboBox> combo;
        QString campo;
        QStringList camposPadre;
        std::unique_ptr<ListaConsulta> lista;
        std::optional<QVariantList> leidos = {}; // the parents of the last read
    };
    QVariantList padresDe(const Nivel &n) const;
    void leer(Nivel &n);
    // Browsing moved to another row: only lists whose parents changed are read again.
    void seguirRegistro();
    void activada();
    QVariant valorPadre(const QString &campo) const;
    // While editing, a new parent empties the children and re-reads their lists.
    void padreElegido(size_t nivel);

    db::Conexion &cx_;
    ConjuntoDatos &conjunto_;
    EnlaceDatos &enlace_;
    int compania_;
    std::vector<Nivel> niveles_;
    // As a widget: its filter still sees events while the window is being destroyed.
    QPointer<QWidget> ventana_;
    bool conectadoAlMarco_ = false;
    AlActivarse alActivarse_ = AlActivarse::Enfocada;
};

// The row fields of the geography levels: `IdPais`, `IdEstado`, `IdCiudad`, `IdZip`.
const QStringList &camposGeograficos();
// The look-up of a level (0 country ... 3 sector), restricted by the keys of the levels above.
ListaConsulta::Definicion definicionGeografica(int nivel);

// The four geography look-ups, country, province, city and sector, bound to `IdPais`,
// `IdEstado`, `IdCiudad` and `IdZip`.
void agregarGeografia(CascadaListas &cascada, QComboBox *pais, QComboBox *estado, QComboBox *ciudad, QComboBox *sector);

} // namespace velmar
