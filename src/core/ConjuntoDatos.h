#pragma once
// A data set over one table (or held only in memory): browse, edit and insert states with the
// events the windows hang their logic on, rows read page by page as a grid shows them.
#include "Conexion.h"

#include <QAbstractTableModel>
#include <QObject>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmar {

// A refusal with the Spanish text for the user (a value that does not parse, a server error).
class ErrorDatos : public std::runtime_error {
public:
    explicit ErrorDatos(QString mensaje) : std::runtime_error(mensaje.toStdString()), mensaje_(std::move(mensaje)) {}
    const QString &mensaje() const { return mensaje_; }

private:
    QString mensaje_;
};

struct Campo {
    enum class Tipo { Texto, Entero, Dinero, Fecha, FechaHora, Booleano };
    Campo(QString nombre, Tipo tipo = Tipo::Texto, QString etiqueta = {}, bool clave = false)
        : nombre(std::move(nombre)), tipo(tipo), etiqueta(std::move(etiqueta)), clave(clave) {}
    QString nombre; // the column; never user text
    Tipo tipo;
    QString etiqueta; // the caption that names it to the user (the column name when empty)
    bool clave;
    QString formato = {}; // display format of a stored value ("#,##0.00"); empty: textoParaMostrar

    QString titulo() const { return etiqueta.isEmpty() ? nombre : etiqueta; }
    // The value as editors and grids show it; a text being typed is shown as typed.
    QString mostrar(const QVariant &valor) const;
    // The typed value of a text the user entered: null for blank text; throws ErrorDatos naming
    // the field when it does not parse. Amounts are exact ("1,234.50" is 1234.50), dates are
    // dd/MM/yyyy or ISO.
    QVariant interpretar(const QVariant &valor) const;
};

// An amount the user typed: "1,234.50" and "1234.50" but not "12,34" (a comma only as a thousands
// separator); nullopt when it does not parse.
std::optional<Dinero> leerImporte(const QString &texto);
// A number the user typed, with every decimal it has (a rate): the same form as an amount, "0.0171"
// or "1,234.5", never "0,0171"; nullopt when it is not such a number. With `decimales` >= 0, also
// when it has more decimals than that other than trailing zeros (a spin box of two decimals).
std::optional<double> leerNumero(const QString &texto, int decimales = -1);
// The same number as plain digits with a point ("1234.5"), for a value bound as text.
std::optional<QString> textoDeNumero(const QString &texto);
// A whole number the user typed, in the same form ("3", "1,500"); nullopt for a fraction ("1.5")
// or a text that is no number.
std::optional<qlonglong> leerEntero(const QString &texto);
// What an amount or number box answers to a text that does not read as one.
QString valorNoValido(const QString &texto, const QString &campo);
// What a rate box answers to a text that is no usable rate.
inline constexpr const char *TasaNoValida = "La tasa de cambio no es válida.";

// A field's value as editors and grids show it: amounts with two decimals, dates dd/MM/yyyy.
QString textoParaMostrar(const QVariant &valor);

class ConjuntoDatos;

// The rows read so far, for a grid; asks the data set for the next page as the view scrolls.
class ModeloGrilla : public QAbstractTableModel {
    Q_OBJECT
public:
    explicit ModeloGrilla(ConjuntoDatos &conjunto);
    int rowCount(const QModelIndex &padre = {}) const override;
    int columnCount(const QModelIndex &padre = {}) const override;
    QVariant data(const QModelIndex &indice, int rol = Qt::DisplayRole) const override;
    QVariant headerData(int seccion, Qt::Orientation orientacion, int rol = Qt::DisplayRole) const override;
    bool canFetchMore(const QModelIndex &padre) const override;
    void fetchMore(const QModelIndex &padre) override;
    // Sorting is done by the server, so the pages keep coming in the new order.
    void sort(int columna, Qt::SortOrder orden = Qt::AscendingOrder) override;

private:
    friend class ConjuntoDatos;
    ConjuntoDatos &conjunto_;
};

class ConjuntoDatos : public QObject {
    Q_OBJECT
public:
    enum class Estado { Cerrado, Consulta, Edicion, Insercion };
    static constexpr int FilasPorPagina = 200;

    // Over `tabla` of `conexion`; with no connection the rows live only in memory.
    ConjuntoDatos(db::Conexion *conexion, QString tabla, std::vector<Campo> campos, QObject *padre = nullptr);

    const std::vector<Campo> &campos() const { return campos_; }
    int indiceCampo(const QString &nombre) const;
    const QString &tabla() const { return tabla_; }
    db::Conexion *conexion() const { return conexion_; }
    ModeloGrilla &modelo() { return modelo_; }

    // The rows' condition (built from known columns, values bound) and order (known columns).
    void setFiltro(QString where, db::Parametros parametros);
    const QString &filtro() const { return filtro_; }
    const db::Parametros &parametrosFiltro() const { return parametros_; }
    void setOrden(const QString &campo, bool descendente);

    void abrir();
    void cerrar();
    Estado estado() const { return estado_; }
    bool editando() const { return estado_ == Estado::Edicion || estado_ == Estado::Insercion; }
    // Rows read so far (all of them once `completo()`); the current row, -1 when there is none.
    int filasLeidas() const { return int(filas_.size()); }
    bool completo() const { return completo_; }
    int actual() const { return actual_; }
    bool vacio() const { return filas_.empty(); }

    QVariant valor(int campo) const;
    QVariant valor(const QString &campo) const { return valor(indiceCampo(campo)); }
    const QVariant &valorFila(int fila, int campo) const { return filas_[size_t(fila)][size_t(campo)]; }
    // Only while editing or inserting; a text is parsed on post.
    void setValor(int campo, const QVariant &v);
    void setValor(const QString &campo, const QVariant &v) { setValor(indiceCampo(campo), v); }

    void ir(int fila);
    void primero() { ir(0); }
    void anterior() { ir(actual_ - 1); }
    void siguiente() { ir(actual_ + 1); }
    void ultimo();
    // First row whose field starts with `prefijo`, ignoring case and accents; reads further
    // pages until found. False (and the current row unchanged) when none does.
    bool localizar(int campo, const QString &prefijo);

    void agregar();
    void editar();
    // False when refused: a before-post handler threw, a value did not parse, the server refused,
    // or (editing) another workstation changed a column changed here or deleted the row; the row
    // keeps its state and what was typed, and `errorAlGrabar` got the message. An edit writes only
    // the changed columns and reads the row back.
    bool grabar();
    // Drops the edit; after a save that another workstation's change refused, the row is read
    // again (a row deleted meanwhile leaves the list).
    void cancelar();
    bool borrar();

    // Reads the next page; false when there was none.
    bool leerPagina();

    // Events, in this order: append: antesDeInsertar, cambioDeEstado, alNuevoRegistro,
    // alDesplazar; post: antesDeGrabar, (write), cambioDeEstado, despuesDeGrabar, or errorAlGrabar
    // in place of the last two; cancel: antesDeCancelar, cambioDeEstado, alDesplazar; delete:
    // antesDeBorrar, (write), alDesplazar, or errorAlBorrar. A before-handler stops the action by
    // throwing Abortar (silently) or ErrorDatos (its message goes to the error event).
    struct Abortar {};
    std::function<void()> antesDeInsertar, antesDeEditar, alNuevoRegistro, antesDeGrabar, despuesDeGrabar,
        antesDeCancelar, antesDeBorrar, alDesplazar;
    std::function<void(Estado)> cambioDeEstado;
    // The Spanish message; without a handler the refusal is thrown as ErrorDatos.
    std::function<void(const QString &)> errorAlGrabar, errorAlBorrar;

signals:
    // The current row's values changed or another row became current (bound editors refresh).
    void registroCambiado();
    // A value of the row being edited or inserted changed, from an editor or from code; after
    // registroCambiado, so a handler reads the new value (typed: an amount, a date, a number).
    // Setting a field to the value it holds already is no change.
    void campoCambiado(const QString &campo);

private:
    QString select() const;
    void ponerEstado(Estado e);
    void desplazado();
    // `tecleado`: the row as the user left it, before the before-post handler.
    void escribir(std::vector<QVariant> &fila, const std::vector<QVariant> &tecleado);
    // False when the row is no longer there.
    bool releer(std::vector<QVariant> &fila);
    // A column's value as read from the server, in the type the set keeps.
    QVariant leido(size_t campo, QVariant v) const;
    // "Key = :k0 AND ..." of the current row, its values added to `p`.
    QString condicionClave(db::Parametros &p) const;
    bool yaLeida(const std::vector<QVariant> &fila) const;
    void rechazar(const std::function<void(const QString &)> &manejador, const QString &mensaje);

    db::Conexion *conexion_;
    QString tabla_;
    std::vector<Campo> campos_;
    QString filtro_, orden_;
    db::Parametros parametros_;
    std::vector<std::vector<QVariant>> filas_;
    std::vector<QVariant> registro_; // the row being edited or inserted
    Estado estado_ = Estado::Cerrado;
    int actual_ = -1;
    bool completo_ = false;
    bool abriendo_ = false;
    // The last save of the row being edited was refused by another workstation's change.
    bool rechazada_ = false;
    // Rows of the server's order read so far (the next page's offset), and rows this set inserted:
    // those may come again in a later page.
    int leidas_ = 0;
    int insertadas_ = 0;
    ModeloGrilla modelo_;
};

// A typed key of a row being saved, in any table, without the blanks around it, so "P1 " is
// refused as the "P1" that exists. A key typed over in a stored row counts as new; one left as read
// stays as it is, blanks and all (rows refer to it).
void recortarCodigoNuevo(ConjuntoDatos &datos, const QString &columna);

} // namespace velmar
