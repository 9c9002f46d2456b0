/*
 * Connects to SQLite or PostgreSQL through Qt SQL, runs statements and turns server errors into
 * ErrorBaseDatos. After abrir, the calls that read or modify rows with parameters go through a
 * cache of prepared queries, which cerrar empties, and values pass through aBaseDatos before they
 * are bound. Transactions nest by a depth counter: only the outermost begin, commit or rollback
 * reaches the server, and fallida_ carries an inner failure out to it. Transaccion ties one level
 * of that counter to a scope.
 */
#include "Conexion.h"

#include "FuncionesSqlite.h"

#include <QAtomicInt>
#include <QDate>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDriver>
#include <QSqlError>

namespace velmar::db {

ErrorBaseDatos::ErrorBaseDatos(Clase clase, QString mensaje, QString mensajeServidor, QString codigo)
    : std::runtime_error(mensajeServidor.toStdString()), clase_(clase), mensaje_(std::move(mensaje)),
      mensajeServidor_(std::move(mensajeServidor)), codigo_(std::move(codigo)) {}

namespace {
// A text longer than its column. SQLite refuses it by the schema's "length(Columna) <= n" check and
// names the column; PostgreSQL names only the type and its width ("character varying(50)"). Any
// other check SQLite refuses is not this one.
QString textoLargo(Motor motor, const QString &codigo, const QString &servidor) {
    if (motor == Motor::SQLite) {
        // 275 is SQLite's extended result code for a failed CHECK constraint.
        if (codigo.toInt() != 275) return {};
        static const QRegularExpression chequeo(QStringLiteral(R"(length\((\w+)\)\s*<=\s*(\d+))"));
        // A check written "length(Nombre) <= 50" yields the column Nombre and the width 50 for the
        // message.
        const auto m = chequeo.match(servidor);
        if (!m.hasMatch()) return {};
        return QStringLiteral("El campo %1 admite a lo más %2 caracteres.").arg(m.captured(1), m.captured(2));
    }
    // 22001 is the SQLSTATE for a string too long for its type. If the server's text shows no
    // width, the message is given without a number.
    if (codigo != u"22001") return {};
    static const QRegularExpression tipo(QStringLiteral(R"(\b(?:character varying|character)\((\d+)\))"));
    const auto m = tipo.match(servidor);
    if (!m.hasMatch()) return QStringLiteral("Un campo recibió un texto más largo de lo que admite.");
    return QStringLiteral("Un campo admite a lo más %1 caracteres.").arg(m.captured(1));
}
} // namespace

ErrorBaseDatos traducirError(Motor motor, const QString &codigo, const QString &servidor) {
    using C = ErrorBaseDatos::Clase;
    C clase = C::Otro;
    // Tried first because its result is both the test and the finished message; an empty text
    // means the error is of another kind.
    const QString largo = textoLargo(motor, codigo, servidor);
    if (!largo.isEmpty())
        clase = C::Largo;
    else if (motor == Motor::SQLite) {
        // Extended result codes: 2067 UNIQUE, 1555 PRIMARYKEY, 1299 NOTNULL, 787 FOREIGNKEY.
        const int n = codigo.toInt();
        if (n == 2067 || n == 1555)
            clase = C::Duplicado;
        else if (n == 1299)
            clase = C::Nulo;
        else if (n == 787)
            clase = C::Referencia;
    } else {
        // SQLSTATE codes: 23505 unique violation, 23502 not null, 23503 foreign key; class 08
        // holds the connection errors.
        if (codigo == u"23505")
            clase = C::Duplicado;
        else if (codigo == u"23502")
            clase = C::Nulo;
        else if (codigo == u"23503")
            clase = C::Referencia;
        else if (codigo.startsWith(u"08"))
            clase = C::Conexion;
    }
    // Referencia, Conexion and Otro have no text of their own here, so the user gets the server's.
    QString mensaje = servidor;
    if (clase == C::Duplicado)
        mensaje = QStringLiteral("Este registro ya existe.");
    else if (clase == C::Nulo)
        mensaje = QStringLiteral("Existen campos que no pueden estar en blanco.");
    else if (clase == C::Largo)
        mensaje = largo;
    return ErrorBaseDatos(clase, mensaje, servidor, codigo);
}

namespace {
// One count per thread, shared by the connections that open transactions on it.
thread_local int abiertasEnEsteHilo = 0;

// Qt registers connections by name for the whole process, so each Conexion needs a name of its
// own; the atomic counter keeps them distinct across threads.
QString nuevoNombre() {
    static QAtomicInt contador;
    return QStringLiteral("velmar_%1").arg(contador.fetchAndAddRelaxed(1));
}

// Runs the command hooks even when the command throws.
struct AlrededorDeComando {
    Conexion &c;
    explicit AlrededorDeComando(Conexion &cx) : c(cx) {
        if (c.antesDeEjecutar) c.antesDeEjecutar();
    }
    // This hook runs in a destructor, so it must not throw: an exception leaving it would end the
    // program.
    ~AlrededorDeComando() {
        if (c.despuesDeEjecutar) c.despuesDeEjecutar();
    }
};
} // namespace

Conexion::Conexion(DatosConexion datos) : datos_(std::move(datos)), nombre_(nuevoNombre()) {}

bool Conexion::transaccionAbiertaEnEsteHilo() { return abiertasEnEsteHilo > 0; }

// Keeps the address of the opening thread's counter so that the later decrement reaches that same
// counter. A non-null pointer means this connection is already counted, so a repeated call adds
// nothing.
void Conexion::contarAbierta() {
    if (abiertasDelHilo_) return;
    abiertasDelHilo_ = &abiertasEnEsteHilo;
    ++*abiertasDelHilo_;
}

void Conexion::descontarAbierta() {
    if (!abiertasDelHilo_) return;
    --*abiertasDelHilo_;
    abiertasDelHilo_ = nullptr;
}

// Qt wants no query or handle of a connection left when it is removed, so cerrar empties the
// statement cache first.
Conexion::~Conexion() {
    cerrar();
    QSqlDatabase::removeDatabase(nombre_);
}

// The false stops Qt from opening a closed connection just because someone asked for its handle.
QSqlDatabase Conexion::baseDatos() const { return QSqlDatabase::database(nombre_, false); }

bool Conexion::abierta() const { return baseDatos().isOpen(); }

// Closes what was open, registers the driver, opens and then applies the session settings. A
// failure in those settings closes the database again and counts as a failed open, so callers
// never get a half-prepared connection.
bool Conexion::abrir(QString *error, bool crear) {
    cerrar();
    auto fallar = [&](const QString &texto) {
        if (error) *error = texto;
        QSqlDatabase db = baseDatos();
        if (db.isValid()) db.close();
        return false;
    };
    QSqlDatabase db;
    if (datos_.motor == Motor::SQLite) {
        if (datos_.archivo.isEmpty()) return fallar(QStringLiteral("Archivo de base de datos vacío"));
        // SQLite creates a missing file when it opens it, so without this test a mistyped path
        // would give a new empty database.
        if (!crear && !QFileInfo(datos_.archivo).isFile())
            return fallar(QStringLiteral("No existe el archivo %1").arg(datos_.archivo));
        // On a second abrir the name is already registered; addDatabase then replaces the old
        // connection.
        db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), nombre_);
        db.setDatabaseName(datos_.archivo);
    } else {
        db = QSqlDatabase::addDatabase(QStringLiteral("QPSQL"), nombre_);
        db.setHostName(datos_.servidor);
        db.setPort(datos_.puerto);
        db.setDatabaseName(datos_.catalogo);
        db.setUserName(datos_.usuario);
        db.setPassword(datos_.contrasena);
        db.setConnectOptions(QStringLiteral("connect_timeout=10"));
    }
    if (!db.isValid()) return fallar(QStringLiteral("Controlador de base de datos no disponible"));
    // Asks the driver to fetch numbers as text where it can, so that exact decimals don't lose
    // digits on the way through a double.
    db.setNumericalPrecisionPolicy(QSql::HighPrecision);
    if (!db.open()) return fallar(db.lastError().text());
    try {
        if (datos_.motor == Motor::SQLite)
            prepararSqlite();
        else {
            ejecutarDirecto(QStringLiteral("SET client_min_messages TO WARNING"));
            // The program's queries read a branch at most: compiling their expressions costs the
            // server more than it saves (several times an aging report's own time). A server
            // without the setting has nothing to turn off.
            try {
                ejecutarDirecto(QStringLiteral("SET jit = off"));
            } catch (const ErrorBaseDatos &) {}
        }
    } catch (const ErrorBaseDatos &e) { return fallar(e.mensajeServidor()); }
    return true;
}

void Conexion::prepararSqlite() {
    // Functions first: SQLite refuses to redefine one while a statement is active.
    if (!registrarFuncionesSqlite(baseDatos()))
        throw ErrorBaseDatos(ErrorBaseDatos::Clase::Conexion,
                             QStringLiteral("No fue posible preparar la base de datos."),
                             QStringLiteral("sqlite3_create_function"));
    // WAL keeps readers and one writer apart; FULL sync loses no committed document.
    ejecutarDirecto(QStringLiteral("PRAGMA busy_timeout = 30000"));
    ejecutarDirecto(QStringLiteral("PRAGMA journal_mode = WAL"));
    ejecutarDirecto(QStringLiteral("PRAGMA synchronous = FULL"));
    // SQLite doesn't enforce foreign keys by default, and the setting belongs to the connection,
    // so it is made at each open.
    ejecutarDirecto(QStringLiteral("PRAGMA foreign_keys = ON"));
    // The default page cache (2 MB) holds little of a company's products and stock: a save that
    // reaches a hundred products would read most of their pages from the file again.
    ejecutarDirecto(QStringLiteral("PRAGMA cache_size = -65536"));
}

// The prepared queries go before the database closes, because they belong to it. A transaction
// still open ends with the connection without running alDeshacer; the depth, the failure mark and
// the thread's count are reset so that the next abrir starts afresh.
void Conexion::cerrar() {
    preparadas_.clear();
    QSqlDatabase db = baseDatos();
    if (db.isValid() && db.isOpen()) db.close();
    profundidad_ = 0;
    fallida_ = false;
    descontarAbierta();
}

void Conexion::lanzar(const QSqlError &error, const QString &sql) const {
    // Prefers the database's own text, since textoLargo searches it for the column and width;
    // text() also carries the driver's words.
    QString servidor = error.databaseText().isEmpty() ? error.text() : error.databaseText();
    if (servidor.isEmpty()) servidor = QStringLiteral("Error de base de datos");
    Q_UNUSED(sql);
    throw traducirError(datos_.motor, error.nativeErrorCode(), servidor);
}

// Doesn't run the command hooks: comenzar and confirmar wrap their own calls, and the settings
// made while opening run without them.
void Conexion::ejecutarDirecto(const QString &sql) {
    QSqlQuery q(baseDatos());
    if (!q.exec(sql)) lanzar(q.lastError(), sql);
    q.finish();
}

QVariant Conexion::aBaseDatos(const QVariant &v) const {
    if (v.typeId() == qMetaTypeId<Dinero>()) {
        const Dinero d = v.value<Dinero>();
        // PostgreSQL gets the exact decimal text; SQLite keeps a REAL holding the 4-decimal value.
        if (datos_.motor == Motor::PostgreSQL) return d.aTexto(4);
        return d.aDouble();
    }
    if (v.typeId() == QMetaType::Bool) return v.toBool() ? 1 : 0;
    // SQLite keeps dates as text and compares them as text: a day is stored as its midnight, in the
    // one form every date and time takes there, so a bare day never sorts before its own midnight.
    // Written from the day's digits, not through the local clock.
    if (v.typeId() == QMetaType::QDate && datos_.motor == Motor::SQLite) {
        const QDate d = v.toDate();
        // An invalid date is bound as a null text, so it is stored as NULL and not as an empty
        // string.
        if (!d.isValid()) return QVariant(QMetaType::fromType<QString>());
        // 5 March 2024 becomes 2024-03-05T00:00:00.000. The fixed width is what makes text order
        // the same as time order.
        return d.toString(Qt::ISODate) + QStringLiteral("T00:00:00.000");
    }
    return v;
}

// The query belongs to the caller and isn't cached: a statement with parameters is prepared anew
// each time. The hooks cover running the statement, not reading its rows afterwards.
QSqlQuery Conexion::ejecutar(const QString &sql, const Parametros &parametros) {
    QSqlDatabase db = baseDatos();
    if (!db.isOpen())
        throw ErrorBaseDatos(ErrorBaseDatos::Clase::Conexion, QStringLiteral("No hay conexión con la base de datos."),
                             QStringLiteral("connection closed"));
    AlrededorDeComando alrededor(*this);
    QSqlQuery q(db);
    // Forward-only lets Qt skip keeping rows already read, so callers can read the result once,
    // with next().
    q.setForwardOnly(true);
    // Statements without parameters run directly: PostgreSQL cannot prepare DDL.
    if (parametros.empty()) {
        if (!q.exec(sql)) lanzar(q.lastError(), sql);
        return q;
    }
    if (!q.prepare(sql)) lanzar(q.lastError(), sql);
    for (const Parametro &p : parametros)
        q.bindValue(u':' + p.nombre, aBaseDatos(p.valor));
    if (!q.exec()) lanzar(q.lastError(), sql);
    return q;
}

QSqlQuery &Conexion::ejecutarPreparada(const QString &sql, const Parametros &parametros) {
    QSqlDatabase db = baseDatos();
    if (!db.isOpen())
        throw ErrorBaseDatos(ErrorBaseDatos::Clase::Conexion, QStringLiteral("No hay conexión con la base de datos."),
                             QStringLiteral("connection closed"));
    AlrededorDeComando alrededor(*this);
    // The key is the exact SQL text. Values written into the text instead of passed as parameters
    // would make a new entry for each value.
    auto it = preparadas_.find(sql);
    if (it == preparadas_.end()) {
        // At 200 statements the whole cache is dropped, which bounds it without tracking use;
        // statements still needed are prepared again on their next call.
        if (preparadas_.size() >= 200) preparadas_.clear();
        QSqlQuery q(db);
        q.setForwardOnly(true);
        if (!q.prepare(sql)) lanzar(q.lastError(), sql);
        it = preparadas_.insert(sql, q);
    }
    QSqlQuery &q = it.value();
    for (const Parametro &p : parametros)
        q.bindValue(u':' + p.nombre, aBaseDatos(p.valor));
    if (!q.exec()) {
        // The error is copied before finish() releases the statement. The query stays in the
        // cache, ready for the next call with the same text.
        const QSqlError error = q.lastError();
        q.finish();
        lanzar(error, sql);
    }
    return q;
}

// No row gives an invalid QVariant, while a NULL column gives a valid one that is null; callers
// that must tell them apart test isValid().
QVariant Conexion::valor(const QString &sql, const Parametros &parametros) {
    if (parametros.empty()) {
        QSqlQuery q = ejecutar(sql, parametros);
        return q.next() ? q.value(0) : QVariant();
    }
    QSqlQuery &q = ejecutarPreparada(sql, parametros);
    // Copied out before finish(), which gives up the current row.
    const QVariant v = q.next() ? q.value(0) : QVariant();
    q.finish();
    return v;
}

std::optional<QSqlRecord> Conexion::primeraFila(const QString &sql, const Parametros &parametros) {
    if (parametros.empty()) {
        QSqlQuery q = ejecutar(sql, parametros);
        if (!q.next()) return std::nullopt;
        return q.record();
    }
    QSqlQuery &q = ejecutarPreparada(sql, parametros);
    std::optional<QSqlRecord> fila;
    if (q.next()) fila = q.record();
    q.finish();
    return fila;
}

void Conexion::recorrer(const QString &sql, const Parametros &parametros,
                        const std::function<void(const QSqlQuery &)> &fila) {
    QSqlQuery &q = ejecutarPreparada(sql, parametros);
    // If fila throws, the statement is still finished before the exception goes on; an unfinished
    // SELECT would stay active in the cache and could hold its read open on SQLite.
    try {
        while (q.next())
            fila(q);
    } catch (...) {
        q.finish();
        throw;
    }
    q.finish();
}

int Conexion::modificar(const QString &sql, const Parametros &parametros) {
    if (parametros.empty()) return ejecutar(sql, parametros).numRowsAffected();
    QSqlQuery &q = ejecutarPreparada(sql, parametros);
    // Read before finish(), while the result is still active.
    const int filas = q.numRowsAffected();
    q.finish();
    return filas;
}

// A nested call only raises the depth. The outermost one sends BEGIN, and if that fails the depth
// returns to 0, so the connection doesn't believe it is in a transaction.
void Conexion::comenzar() {
    if (profundidad_++ > 0) return;
    fallida_ = false;
    try {
        AlrededorDeComando alrededor(*this);
        // Sent as SQL because Qt's own transaction() starts a plain BEGIN on SQLite, which takes
        // the write lock only at the first write.
        ejecutarDirecto(datos_.motor == Motor::SQLite ? QStringLiteral("BEGIN IMMEDIATE") : QStringLiteral("BEGIN"));
    } catch (...) {
        profundidad_ = 0;
        throw;
    }
    // Counted only once BEGIN has succeeded, and before the hook, so alComenzar already runs as
    // part of the transaction.
    contarAbierta();
    if (alComenzar) alComenzar();
}

// The result of ROLLBACK is ignored on purpose: this runs from the destructor of Transaccion and
// while another error is on its way, and a throw here would end the program or hide that error.
void Conexion::revertir() {
    fallida_ = false;
    {
        AlrededorDeComando alrededor(*this);
        QSqlQuery q(baseDatos());
        q.exec(QStringLiteral("ROLLBACK"));
    }
    if (alDeshacer) alDeshacer();
}

// With two levels open, the inner call lowers the depth from 2 to 1 and returns; the outer one
// takes it to 0 and commits. With no transaction open it does nothing.
void Conexion::confirmar() {
    if (profundidad_ <= 0) return;
    if (--profundidad_ > 0) return;
    // Given back before alConfirmar or alDeshacer runs, so transaccionAbiertaEnEsteHilo no longer
    // counts this transaction when they are called.
    descontarAbierta();
    // An inner level was undone, so its work can't be kept apart from the rest: everything is
    // rolled back and the caller learns by exception that its commit didn't happen.
    if (fallida_) {
        revertir();
        throw ErrorBaseDatos(ErrorBaseDatos::Clase::Otro, QStringLiteral("El proceso no terminó satisfactoriamente."),
                             QStringLiteral("A nested step failed; the transaction was rolled back."));
    }
    try {
        AlrededorDeComando alrededor(*this);
        ejecutarDirecto(QStringLiteral("COMMIT"));
    } catch (...) {
        // A refused COMMIT is followed by a rollback, so the connection can begin again, and the
        // caller still gets the COMMIT's own error.
        revertir();
        throw;
    }
    if (alConfirmar) alConfirmar();
}

void Conexion::deshacer() {
    if (profundidad_ <= 0) return;
    if (--profundidad_ > 0) {
        // An inner level can't roll back alone without savepoints, so it only leaves a mark; the
        // outermost confirmar finds it and rolls back.
        fallida_ = true;
        return;
    }
    descontarAbierta();
    revertir();
}

// If comenzar throws, the object was never built and its destructor doesn't run, so there is no
// deshacer without a matching begin.
Transaccion::Transaccion(Conexion &c) : conexion_(c) { conexion_.comenzar(); }

Transaccion::~Transaccion() {
    if (!terminada_) conexion_.deshacer();
}

void Transaccion::confirmar() {
    // Set before the call because Conexion::confirmar gives up its level even when it throws; the
    // destructor must not undo a second one.
    terminada_ = true;
    conexion_.confirmar();
}

} // namespace velmar::db
