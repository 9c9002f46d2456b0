/*
 * Keeps a group of look-up boxes in step with the row they belong to, each list restricted by the
 * keys of its parents. `agregar` builds the levels; from then on row changes, choices in a box and
 * window events lead to `leer`, which works out the parent keys and reads the list, and to
 * `enlace_.mostrar()`, which shows the row's keys in the boxes again. Levels are handled from
 * first to last, because while editing a child takes its parent's key from the parent's box. The
 * geography functions at the end describe one cascade of four levels.
 */
#include "CascadaListas.h"
#include "AplicacionVelmar.h"

#include "ComboConsulta.h"
#include "ConjuntoDatos.h"
#include "EnlaceDatos.h"
#include "TfmDatos.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QMdiSubWindow>
#include <QToolBar>

namespace velmar {

CascadaListas::CascadaListas(db::Conexion &cx, ConjuntoDatos &conjunto, EnlaceDatos &enlace, int idCompania,
                             QObject *padre)
    : QObject(padre), cx_(cx), conjunto_(conjunto), enlace_(enlace), compania_(idCompania) {
    // `setValor` sends this signal too, so during an edit the lists are left alone here;
    // `padreElegido` deals with what changes then.
    connect(&conjunto_, &ConjuntoDatos::registroCambiado, this, [this] {
        if (!conjunto_.editando()) seguirRegistro();
    });
}

ListaConsulta &CascadaListas::agregar(QComboBox *combo, const QString &campo, ListaConsulta::Definicion definicion,
                                      QStringList camposPadre) {
    auto lista = std::make_unique<ListaConsulta>(cx_, std::move(definicion));
    lista->setCompania(compania_);
    ListaConsulta &l = *lista;
    // The list sits behind a pointer, so `l` and the model bound to the box stay valid when the
    // vector grows. The level itself may move, which is why the connection below captures its
    // index.
    niveles_.push_back({combo, campo, std::move(camposPadre), std::move(lista)});
    const size_t i = niveles_.size() - 1;
    leer(niveles_[i]);
    if (auto *consulta = qobject_cast<ComboConsulta *>(combo)) consulta->mostrar(l);
    enlace_.enlazar(combo, campo, l.modelo(), ListaConsulta::ColumnaClave, ListaConsulta::ColumnaNombre);
    // Connected after the binding, so the row holds the new key when the children re-read.
    connect(combo, &QComboBox::activated, this, [this, i] { padreElegido(i); });
    return l;
}

ListaConsulta *CascadaListas::lista(const QString &campo) {
    for (Nivel &n : niveles_)
        if (n.campo == campo) return n.lista.get();
    return nullptr;
}

QComboBox *CascadaListas::combo(const QString &campo) {
    for (Nivel &n : niveles_)
        if (n.campo == campo) return n.combo;
    return nullptr;
}

// While editing, the key selected in the parent's box; for a field that is no level, or whose box
// is gone, the value in the data set. A closed set gives no value.
QVariant CascadaListas::valorPadre(const QString &campo) const {
    if (conjunto_.editando())
        for (const Nivel &n : niveles_)
            if (n.campo == campo && n.combo) return n.lista->clave(n.combo->currentIndex());
    return conjunto_.estado() == ConjuntoDatos::Estado::Cerrado ? QVariant() : conjunto_.valor(campo);
}

QVariantList CascadaListas::padresDe(const Nivel &n) const {
    QVariantList padres;
    for (const QString &c : n.camposPadre)
        padres << valorPadre(c);
    return padres;
}

void CascadaListas::leer(Nivel &n) {
    n.leidos = padresDe(n);
    n.lista->setPadres(*n.leidos);
    n.lista->leer();
}

void CascadaListas::seguirRegistro() {
    bool leida = false;
    for (Nivel &n : niveles_) {
        // Two rows with the same country and province re-read neither the province list nor the
        // city list. A level without parents compares two empty lists, so it is not read again
        // here.
        if (n.leidos && *n.leidos == padresDe(n)) continue;
        leer(n);
        leida = true;
    }
    // The editors showed the row before these lists were read again.
    if (leida) enlace_.mostrar();
}

void CascadaListas::reenlazar() {
    for (Nivel &n : niveles_) {
        leer(n);
        // The re-read list lost its selection: the row's key selects it again before a child reads it.
        enlace_.mostrar();
    }
}

void CascadaListas::padreElegido(size_t nivel) {
    if (!conjunto_.editando()) return;
    for (size_t i = nivel + 1; i < niveles_.size(); ++i) {
        Nivel &hijo = niveles_[i];
        bool depende = false;
        // The levels between the chosen one and this child count as well. With the geography, a
        // new country empties province, city and sector, and a new city empties the sector alone.
        for (size_t j = nivel; j < i && !depende; ++j)
            depende = hijo.camposPadre.contains(niveles_[j].campo);
        if (!depende) continue;
        // A child of another parent would leave the row pointing across the tree.
        conjunto_.setValor(hijo.campo, QVariant());
        leer(hijo);
        // Shown before the next level is handled, since that level takes its parent key from this
        // box.
        enlace_.mostrar();
    }
}

void CascadaListas::refrescarEnfocada(QWidget *ventana) {
    QWidget *foco = ventana->focusWidget();
    // A destroyed box reads as null and would otherwise match a window without a focus widget.
    for (Nivel &n : niveles_)
        if (n.combo && n.combo == foco) {
            leer(n);
            enlace_.mostrar();
        }
}

void CascadaListas::activada() {
    if (!ventana_) return;
    if (alActivarse_ == AlActivarse::Todas)
        reenlazar();
    else
        refrescarEnfocada(ventana_);
}

void CascadaListas::seguir(TfmDatos &ventana, AlActivarse alActivarse) {
    ventana_ = &ventana;
    alActivarse_ = alActivarse;
    // Connects the actions the bars hold at this moment, so they must be filled before this call.
    for (QToolBar *barra : {ventana.BrowseMode, ventana.EditMode, ventana.SearchMode})
        for (QAction *a : barra->actions())
            connect(a, &QAction::triggered, this, &CascadaListas::reenlazar);
    ventana.installEventFilter(this);
}

bool CascadaListas::eventFilter(QObject *objeto, QEvent *evento) {
    const QEvent::Type tipo = evento->type();
    if (tipo != QEvent::WindowActivate && tipo != QEvent::Show && tipo != QEvent::ParentChange) return false;
    if (objeto == ventana_) {
        // The lists are read while Qt activates the window: a failed read is reported here, so
        // the activation itself ends.
        if (tipo == QEvent::WindowActivate) pasoInformado([this] { activada(); });
        const bool marcoNuevo = tipo == QEvent::Show || tipo == QEvent::ParentChange;
        // The frame is known once the window has been put in it, which may come after `seguir`;
        // the flag keeps it to one connection.
        if (marcoNuevo && !conectadoAlMarco_) {
            if (auto *marco = qobject_cast<QMdiSubWindow *>(ventana_->parentWidget())) {
                conectadoAlMarco_ = true;
                connect(marco, &QMdiSubWindow::windowStateChanged, this,
                        [this](Qt::WindowStates antes, Qt::WindowStates ahora) {
                            // The signal also reports minimising and maximising; what counts is
                            // the step from inactive to active.
                            if (!(antes & Qt::WindowActive) && (ahora & Qt::WindowActive))
                                pasoInformado([this] { activada(); });
                        });
            }
        }
    }
    return false;
}

const QStringList &camposGeograficos() {
    static const QStringList campos{QStringLiteral("IdPais"), QStringLiteral("IdEstado"), QStringLiteral("IdCiudad"),
                                    QStringLiteral("IdZip")};
    return campos;
}

// `nivel` must be 0 to 3, as it indexes the tables directly. Level 2 gives Ciudades with key
// IdCiudad, name CiudadNombre and the parents IdPais and IdEstado.
ListaConsulta::Definicion definicionGeografica(int nivel) {
    static const char *const tablas[] = {"Paises", "Estados", "Ciudades", "Zip"};
    static const char *const nombres[] = {"PaisNombre", "EstadoNombre", "CiudadNombre", "Zip"};
    const QStringList &campos = camposGeograficos();
    return {QString::fromLatin1(tablas[nivel]),
            campos[nivel],
            QString::fromLatin1(nombres[nivel]),
            false,
            campos.mid(0, nivel),
            {}};
}

void agregarGeografia(CascadaListas &cascada, QComboBox *pais, QComboBox *estado, QComboBox *ciudad,
                      QComboBox *sector) {
    QComboBox *combos[] = {pais, estado, ciudad, sector};
    for (int nivel = 0; nivel < 4; ++nivel)
        cascada.agregar(combos[nivel], camposGeograficos()[nivel], definicionGeografica(nivel),
                        camposGeograficos().mid(0, nivel));
}

} // namespace velmar
