#include "BaseDePrueba.h"

#include "CreadorBaseDatos.h"
#include "Esquema.h"
#include "PasosActualizacion.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMap>
#include <QUuid>
#include <cstdio>
#include <mutex>
#include <thread>

namespace velmar::pruebas {

QString nombreMotor(db::Motor m) {
    return m == db::Motor::SQLite ? QStringLiteral("SQLite") : QStringLiteral("PostgreSQL");
}

namespace {
std::optional<db::DatosConexion> servidorPg() {
    const QByteArray cadena = qgetenv("VELMAR_TEST_PG");
    if (cadena.isEmpty()) return std::nullopt;
    return db::interpretarCadenaConexion(QString::fromUtf8(cadena));
}

QString cadenaDe(const db::DatosConexion &d) {
    if (d.motor == db::Motor::SQLite) return QStringLiteral("Provider=SQLite;Data Source=%1").arg(d.archivo);
    return QStringLiteral("Provider=PostgreSQL;Data Source=%1,%2;Initial Catalog=%3;User ID=%4;Password=%5")
        .arg(d.servidor)
        .arg(d.puerto)
        .arg(d.catalogo, d.usuario, d.contrasena);
}

QString nombreContenido(Contenido c) {
    return c == Contenido::Base ? QStringLiteral("base") : QStringLiteral("completa");
}

// Templates are named after everything that shapes them, so a changed schema builds anew.
QString huellaEsquema() {
    static const QString huella = [] {
        QCryptographicHash h(QCryptographicHash::Sha1);
        db::Diccionario::sistema(); // registers the resources
        QDirIterator it(QStringLiteral(":/esquema"));
        QStringList archivos;
        while (it.hasNext())
            archivos << it.next();
        archivos.sort();
        for (const QString &a : archivos) {
            QFile f(a);
            f.open(QIODevice::ReadOnly);
            h.addData(f.readAll());
        }
        // A step may shape the schema with no script of its own (the SQLite search columns).
        for (const auto &p : db::pasosActualizacion()) {
            h.addData(QByteArray::number(p.paso));
            h.addData(QByteArray(p.script));
        }
        return QString::fromLatin1(h.result().toHex().left(12));
    }();
    return huella;
}

void construir(db::Conexion &c, Contenido contenido) {
    if (contenido == Contenido::Base) {
        db::Transaccion t(c);
        db::Esquema(c).crearBase();
        t.confirmar();
        return;
    }
    QString error;
    if (!llenarBaseDatos(c, nullptr, &error)) throw std::runtime_error(error.toStdString());
}

// SQLite templates live for the whole test process; with VELMAR_TEST_PLANTILLAS (a folder of this
// test run, set by scripts/pg-temporal) the processes of the run share them, as they share the
// PostgreSQL ones: the first to need one builds it and publishes it by renaming.
QString plantillaSqlite(Contenido contenido) {
    static QTemporaryDir carpeta;
    static QMap<int, QString> hechas;
    if (hechas.contains(int(contenido))) return hechas[int(contenido)];
    const QString compartida = qEnvironmentVariable("VELMAR_TEST_PLANTILLAS");
    const QString nombre = nombreContenido(contenido) + u'-' + huellaEsquema() + QStringLiteral(".db");
    const QString destino = compartida.isEmpty() ? carpeta.filePath(nombre) : QDir(compartida).filePath(nombre);
    if (!QFile::exists(destino)) {
        db::DatosConexion d;
        d.archivo = destino + QStringLiteral(".%1.tmp").arg(QCoreApplication::applicationPid());
        {
            db::Conexion c(d);
            QString error;
            if (!c.abrir(&error, true)) throw std::runtime_error(error.toStdString());
            construir(c, contenido);
            c.ejecutar(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)"));
        }
        // Another process may have published it meanwhile: the copies are the same.
        if (::rename(QFile::encodeName(d.archivo).constData(), QFile::encodeName(destino).constData()) != 0)
            throw std::runtime_error("no se pudo publicar la plantilla");
    }
    hechas[int(contenido)] = destino;
    return destino;
}

// PostgreSQL templates are shared by the parallel test processes of a run: the first builds it
// under an advisory lock and publishes it by renaming.
QString plantillaPg(db::Conexion &admin, const db::DatosConexion &servidor, Contenido contenido) {
    const QString nombre = QStringLiteral("velmar_plantilla_%1_%2").arg(nombreContenido(contenido), huellaEsquema());
    QString error;
    admin.ejecutar(QStringLiteral("SELECT pg_advisory_lock(4242)"));
    try {
        if (admin.valor(QStringLiteral("SELECT COUNT(*) FROM pg_database WHERE datname = :n"), {{"n", nombre}})
                .toInt() == 0) {
            const QString obra = nombre + QStringLiteral("_obra");
            admin.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS ") + obra + QStringLiteral(" WITH (FORCE)"));
            admin.ejecutar(QStringLiteral("CREATE DATABASE ") + obra);
            {
                db::DatosConexion d = servidor;
                d.catalogo = obra;
                db::Conexion c(d);
                if (!c.abrir(&error)) throw std::runtime_error(error.toStdString());
                construir(c, contenido);
            }
            admin.ejecutar(QStringLiteral("ALTER DATABASE %1 RENAME TO %2").arg(obra, nombre));
        }
    } catch (...) {
        admin.ejecutar(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
        throw;
    }
    admin.ejecutar(QStringLiteral("SELECT pg_advisory_unlock(4242)"));
    return nombre;
}
} // namespace

std::unique_ptr<BaseDePrueba> BaseDePrueba::crear(db::Motor motor, Contenido contenido, QString *razon) {
    std::unique_ptr<BaseDePrueba> b(new BaseDePrueba);
    try {
        if (motor == db::Motor::SQLite) {
            b->carpeta_ = std::make_unique<QTemporaryDir>();
            b->datos_.motor = db::Motor::SQLite;
            b->datos_.archivo = b->carpeta_->filePath(QStringLiteral("prueba.db"));
            if (contenido != Contenido::Vacia && !QFile::copy(plantillaSqlite(contenido), b->datos_.archivo))
                throw std::runtime_error("no se pudo copiar la plantilla");
            b->conexion_ = std::make_unique<db::Conexion>(b->datos_);
            QString error;
            if (!b->conexion_->abrir(&error, true)) throw std::runtime_error(error.toStdString());
            return b;
        }
        auto servidor = servidorPg();
        if (!servidor) {
            if (razon) *razon = QStringLiteral("VELMAR_TEST_PG no está definida");
            return nullptr;
        }
        // Identifiers cannot be bound; both names are generated here, never user text.
        const QString nombre =
            QStringLiteral("velmar_prueba_%1").arg(QUuid::createUuid().toString(QUuid::Id128).left(16));
        {
            // One administrative connection for the template and the copy: each connection is a new
            // server process, and a thousand tests open them.
            db::Conexion admin(*servidor);
            QString error;
            if (!admin.abrir(&error)) throw std::runtime_error(error.toStdString());
            const QString plantilla =
                contenido == Contenido::Vacia ? QString() : plantillaPg(admin, *servidor, contenido);
            // From version 15 the server copies a template through its log by default, which costs
            // several times a plain copy of its files when many tests create databases at once.
            const bool copiaDeArchivos =
                admin.valor(QStringLiteral("SELECT current_setting('server_version_num')::int >= 150000")).toBool();
            admin.ejecutar(
                QStringLiteral("CREATE DATABASE ") + nombre +
                (plantilla.isEmpty() ? QString() : QStringLiteral(" TEMPLATE ") + plantilla) +
                (plantilla.isEmpty() || !copiaDeArchivos ? QString() : QStringLiteral(" STRATEGY FILE_COPY")));
        }
        b->baseCreada_ = nombre;
        b->datos_ = *servidor;
        b->datos_.catalogo = nombre;
        b->conexion_ = std::make_unique<db::Conexion>(b->datos_);
        QString error;
        if (!b->conexion_->abrir(&error)) throw std::runtime_error(error.toStdString());
        return b;
    } catch (const db::ErrorBaseDatos &e) {
        if (razon) *razon = e.mensajeServidor();
    } catch (const std::exception &e) {
        if (razon) *razon = QString::fromStdString(e.what());
    }
    return nullptr;
}

BaseDePrueba::~BaseDePrueba() {
    conexion_.reset();
    if (baseCreada_.isEmpty()) return;
    auto servidor = servidorPg();
    if (!servidor) return;
    db::Conexion admin(*servidor);
    if (!admin.abrir()) return;
    try {
        admin.ejecutar(QStringLiteral("DROP DATABASE IF EXISTS ") + baseCreada_ + QStringLiteral(" WITH (FORCE)"));
    } catch (...) {}
}

QString BaseDePrueba::cadenaConexion() const { return cadenaDe(datos_); }

std::unique_ptr<db::Conexion> BaseDePrueba::otraConexion() const {
    auto c = std::make_unique<db::Conexion>(datos_);
    if (!c->abrir()) return nullptr;
    return c;
}

void PruebaConBase::SetUp() {
    QString razon;
    base_ = BaseDePrueba::crear(GetParam(), contenido(), &razon);
    if (!base_) {
        // CI always provides PostgreSQL: a missing server there is a failure, not a skip.
        if (GetParam() == db::Motor::PostgreSQL && qEnvironmentVariableIsEmpty("VELMAR_TEST_PG") &&
            qEnvironmentVariableIsEmpty("CI"))
            GTEST_SKIP() << razon.toStdString();
        FAIL() << "No fue posible crear la base de prueba: " << razon.toStdString();
    }
}

std::vector<std::string> enEstaciones(const BaseDePrueba &base, int estaciones,
                                      const std::function<void(int, db::Conexion &)> &trabajo) {
    std::vector<std::string> errores;
    std::mutex cerrojo;
    std::vector<std::thread> hilos;
    for (int e = 0; e < estaciones; ++e)
        hilos.emplace_back([&, e] {
            std::string error;
            try {
                auto c = base.otraConexion(); // made in this thread: a connection belongs to its thread
                if (!c) throw std::runtime_error("sin conexión");
                trabajo(e, *c);
            } catch (const db::ErrorBaseDatos &x) {
                error = x.mensajeServidor().toStdString();
            } catch (const std::exception &x) { error = x.what(); }
            if (error.empty()) return;
            std::lock_guard l(cerrojo);
            errores.push_back(error);
        });
    for (auto &h : hilos)
        h.join();
    return errores;
}

} // namespace velmar::pruebas
