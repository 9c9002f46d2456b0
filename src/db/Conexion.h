#pragma once
// The program's one database connection: opened from a data-link file, named parameters only,
// errors translated by the server's native code, transactions with hooks for the transaction log.
#include "ArchivoUdl.h"
#include "Dialecto.h"
#include "Dinero.h"

#include <QHash>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace velmar::db {

class ErrorBaseDatos : public std::runtime_error {
public:
    enum class Clase { Conexion, Duplicado, Nulo, Referencia, Largo, Otro };
    ErrorBaseDatos(Clase clase, QString mensaje, QString mensajeServidor, QString codigo = {});
    Clase clase() const { return clase_; }
    // The Spanish text for the user.
    const QString &mensaje() const { return mensaje_; }
    // The server's own text (shown when the user asks to see the error).
    const QString &mensajeServidor() const { return mensajeServidor_; }
    const QString &codigo() const { return codigo_; }

private:
    Clase clase_;
    QString mensaje_, mensajeServidor_, codigo_;
};

struct Parametro {
    QString nombre; // without the leading ':'
    QVariant valor;
    Parametro(const char *n, QVariant v) : nombre(QString::fromLatin1(n)), valor(std::move(v)) {}
    Parametro(const char *n, Dinero d) : nombre(QString::fromLatin1(n)), valor(QVariant::fromValue(d)) {}
    Parametro(const char *n, const char *texto) : nombre(QString::fromLatin1(n)), valor(QString::fromUtf8(texto)) {}
    Parametro(QString n, QVariant v) : nombre(std::move(n)), valor(std::move(v)) {}
};
using Parametros = std::vector<Parametro>;

class Conexion {
public:
    explicit Conexion(DatosConexion datos);
    ~Conexion();
    Conexion(const Conexion &) = delete;
    Conexion &operator=(const Conexion &) = delete;

    // Opens the connection; `crear` allows a new SQLite file. Never throws; false with the
    // reason in `error` when the database cannot be reached.
    bool abrir(QString *error = nullptr, bool crear = false);
    void cerrar();
    bool abierta() const;

    Motor motor() const { return datos_.motor; }
    const DatosConexion &datos() const { return datos_; }
    const Dialecto &dialecto() const { return velmar::db::dialecto(datos_.motor); }
    QSqlDatabase baseDatos() const;

    // Runs one statement with named parameters (":pCompania" bound from {"pCompania", 1}).
    // Throws ErrorBaseDatos on failure.
    QSqlQuery ejecutar(const QString &sql, const Parametros &parametros = {});
    // First column of the first row; an invalid QVariant when there is no row.
    QVariant valor(const QString &sql, const Parametros &parametros = {});
    // The first row, read whole; nullopt when there is none.
    std::optional<QSqlRecord> primeraFila(const QString &sql, const Parametros &parametros = {});
    // Hands every row to `fila`, in order.
    void recorrer(const QString &sql, const Parametros &parametros, const std::function<void(const QSqlQuery &)> &fila);
    // Rows affected by an INSERT, UPDATE or DELETE.
    int modificar(const QString &sql, const Parametros &parametros = {});
    // valor, primeraFila, recorrer and modificar prepare a statement with parameters once per connection and
    // reuse it: they finish with it before returning, so a reused statement is never in a caller's hands.

    // The value to bind for a program value (money as exact text or REAL, booleans as 0/1).
    QVariant aBaseDatos(const QVariant &v) const;

    // Transactions; begin is immediate on SQLite so a writer never fails half-way on a lock.
    void comenzar();
    void confirmar();
    void deshacer();
    bool enTransaccion() const { return profundidad_ > 0; }
    // Whether any connection has a transaction open on the calling thread: the message seam asks
    // it before showing anything, so no box waits for a person while other workstations wait for
    // the locks behind it.
    static bool transaccionAbiertaEnEsteHilo();

    // Hooks: around every command (the wait cursor) and after begin, commit and rollback.
    std::function<void()> antesDeEjecutar;
    std::function<void()> despuesDeEjecutar;
    std::function<void()> alComenzar;
    std::function<void()> alConfirmar;
    std::function<void()> alDeshacer;

private:
    void prepararSqlite();
    [[noreturn]] void lanzar(const class QSqlError &error, const QString &sql) const;
    void ejecutarDirecto(const QString &sql);
    void revertir();
    // The count of the thread that opened the transaction, given back when it ends.
    void contarAbierta();
    void descontarAbierta();
    // Runs a statement from the cache of prepared ones; the caller reads it and calls finish().
    QSqlQuery &ejecutarPreparada(const QString &sql, const Parametros &parametros);

    DatosConexion datos_;
    QString nombre_;
    QHash<QString, QSqlQuery> preparadas_;
    int profundidad_ = 0;
    bool fallida_ = false;
    int *abiertasDelHilo_ = nullptr;
};

// Rolls back unless confirmed. Nested uses join the outer transaction; an inner one that is not
// confirmed makes the outer one fail too.
class Transaccion {
public:
    explicit Transaccion(Conexion &c);
    ~Transaccion();
    void confirmar();
    Transaccion(const Transaccion &) = delete;
    Transaccion &operator=(const Transaccion &) = delete;

private:
    Conexion &conexion_;
    bool terminada_ = false;
};

// Translation of a database error to the user's Spanish message, by native error code.
ErrorBaseDatos traducirError(Motor motor, const QString &codigo, const QString &mensajeServidor);

} // namespace velmar::db
