#pragma once
// Pieces the company, branch and user windows build their pages from: the fields of a table from
// the data dictionary, bound editors laid out by caption, look-ups, detail grids edited in place
// and a picture bound to a binary column.
#include "ConjuntoDatos.h"
#include "ListaConsulta.h"

#include <QLabel>
#include <QTableView>
#include <functional>

class QCheckBox;
class QPushButton;
class QComboBox;
class QFormLayout;
class QLineEdit;
class QTabWidget;

namespace velmar {

class CascadaListas;
class ComboConsulta;
class EnlaceDatos;

// Every column of `tabla` as the dictionary knows it; `claves` mark the key.
std::vector<Campo> camposDeTabla(const QString &tabla, const QStringList &claves);

// Opens the set again and reads every row.
void releerLista(ConjuntoDatos &lista);

// Posts a detail row in a transaction of its own; `antes` runs inside it before the write. A
// refusal is shown after the transaction has ended; false when refused.
bool grabarDetalle(ConjuntoDatos &conjunto, const std::function<void()> &antes = {});

// A picture held in a binary column: shown scaled, loaded and cleared from its context menu
// while the row is edited. A file that is not a picture is refused and nothing changes.
class EditorImagen : public QLabel {
    Q_OBJECT
public:
    EditorImagen(ConjuntoDatos &conjunto, const QString &campo, QWidget *padre = nullptr);
    // False (with the message shown) when the file cannot be read or is not a picture.
    bool cargar(const QString &ruta);
    void borrar();
    void mostrar();

protected:
    void contextMenuEvent(QContextMenuEvent *evento) override;

private:
    ConjuntoDatos &conjunto_;
    int campo_;
};

// Bound editors of one data set laid out page by page, each named "dx" + its column; the look-ups
// are read and followed by the window's `listas`.
class ConstructorPaginas {
public:
    ConstructorPaginas(EnlaceDatos &enlace, ConjuntoDatos &conjunto, QTabWidget *paginas, CascadaListas &listas);
    QFormLayout *pagina(const QString &titulo);
    QLineEdit *texto(const QString &etiqueta, const QString &columna);
    QCheckBox *casilla(const QString &etiqueta, const QString &columna);
    // A look-up of `columna`; with `idVentana` its caption opens that window as the main window's
    // action does ("Acceso negado." when the role disabled it). `camposPadre` as in CascadaListas.
    ComboConsulta *lista(const QString &etiqueta, const QString &columna, ListaConsulta::Definicion definicion,
                         int idVentana = 0, QStringList camposPadre = {});
    EditorImagen *imagen(const QString &etiqueta, const QString &columna);
    QFormLayout *actual() const { return actual_; }
    // Further editors go to `forma`.
    void enForma(QFormLayout *forma) { actual_ = forma; }
    // The pages "Contactos" and "Dirección" every company and branch has.
    void paginasContactoYDireccion();

private:
    EnlaceDatos &enlace_;
    ConjuntoDatos &conjunto_;
    QTabWidget *paginas_;
    CascadaListas &listas_;
    QFormLayout *actual_ = nullptr;
};

class ModeloDetalle;

// The rows of a detail data set, the current one edited in place while the set edits or inserts
// (a row being added shows last), or as soon as it is typed into when so chosen. The grid's current row and the set's
// follow each other.
class GrillaDetalle : public QTableView {
    Q_OBJECT
public:
    GrillaDetalle(ConjuntoDatos &conjunto, QWidget *padre = nullptr);
    ConjuntoDatos &conjunto() { return conjunto_; }
    // The column shows the name `lista` gives its key, and offers that list when edited.
    void busqueda(const QString &campo, ListaConsulta &lista);
    void soloLectura(const QString &campo);
    // Only these columns are shown, in the set's order.
    void mostrarSolo(const QStringList &campos);
    // Shows the set again (after a change of state that moved no row).
    void refrescar();
    // Focus entering the grid.
    std::function<void()> alEntrar;
    // Asked before a click moves the set to another row; false keeps the row.
    std::function<bool()> antesDeMover;
    // Typing into the current row puts it into edit (else only the window's own button does).
    void editarAlEscribir(bool si);

protected:
    void focusInEvent(QFocusEvent *evento) override;

private:
    void seguirConjunto();
    ConjuntoDatos &conjunto_;
    ModeloDetalle *modelo_;
};

// The buttons beside a detail grid: "Agregar" (or "Editar" on a grid whose rows are only
// edited), "Grabar", "Cancelar" and "Borrar". Posting goes through `grabarDetalle`.
class BotoneraDetalle : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { Agregar, Editar };
    BotoneraDetalle(GrillaDetalle &grilla, Tipo tipo, QWidget *padre = nullptr);
    QPushButton *primero, *grabar, *cancelar, *borrar = nullptr;
    // Runs before a row is added, edited or deleted; throwing ConjuntoDatos::Abortar stops it.
    std::function<void()> antes;
    // Runs inside the post's transaction, before the write.
    std::function<void()> antesDeGrabar;
    // Buttons enabled by the rows' state: browsing allows adding and, with rows, deleting;
    // editing allows posting and cancelling.
    void seguirEstado();
    // Every button stays enabled whatever the rows' state.
    void sinGestionarEstado();

private:
    GrillaDetalle &grilla_;
    Tipo tipo_;
    bool gestionarEstado_ = true;
};

} // namespace velmar
