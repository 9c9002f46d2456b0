#include "CreadorBaseDatos.h"

#include "Actualizador.h"
#include "Contrasenas.h"
#include "Semillas.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmar {

namespace {
QString sinAcceso(const QString &motivo) {
    return QStringLiteral("No fue posible accesar a la base de datos: %1").arg(motivo);
}
QString sinAccesoErrno() { return sinAcceso(QString::fromLocal8Bit(std::strerror(errno))); }

void quitarCompanerosSqlite(const QString &archivo) {
    for (const char *sufijo : {"-wal", "-shm", "-journal"})
        QFile::remove(archivo + QLatin1String(sufijo));
}

// The file a new database is built in. It is locked for the whole run, so a second creation of
// the same target is refused instead of touching it, while a file left by a killed run holds no
// lock and is cleared. Removed unless published.
class ArchivoEnConstruccion {
public:
    explicit ArchivoEnConstruccion(QString ruta) : ruta_(std::move(ruta)) {}
    ~ArchivoEnConstruccion() {
        if (fd_ < 0) return;
        if (!publicado_) {
            QFile::remove(ruta_);
            quitarCompanerosSqlite(ruta_);
        }
        ::close(fd_);
    }
    ArchivoEnConstruccion(const ArchivoEnConstruccion &) = delete;
    ArchivoEnConstruccion &operator=(const ArchivoEnConstruccion &) = delete;

    // False with the reason when another creation holds it or it cannot be made.
    bool abrir(const QString &destino, QString *motivo) {
        const QByteArray ruta = QFile::encodeName(ruta_);
        for (;;) {
            const int fd = ::open(ruta.constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
            if (fd < 0) {
                *motivo = sinAccesoErrno();
                return false;
            }
            if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
                const bool ocupado = errno == EWOULDBLOCK;
                *motivo = ocupado ? QStringLiteral("La base de datos %1 se está creando en otro proceso.").arg(destino)
                                  : sinAccesoErrno();
                ::close(fd);
                return false;
            }
            // The lock counts only while the name still leads to the locked file: another run may
            // have published or removed it in between.
            struct stat abierto;
            struct stat nombrado;
            if (::fstat(fd, &abierto) == 0 && ::stat(ruta.constData(), &nombrado) == 0 &&
                abierto.st_dev == nombrado.st_dev && abierto.st_ino == nombrado.st_ino) {
                fd_ = fd;
                break;
            }
            ::close(fd);
        }
        // Whatever an earlier run left here is not a database.
        quitarCompanerosSqlite(ruta_);
        if (::ftruncate(fd_, 0) != 0) {
            *motivo = sinAccesoErrno();
            return false;
        }
        return true;
    }

    // Gives the complete, closed file its final name, never over an existing database.
    bool publicar(const QString &destino, QString *motivo) {
        auto fallar = [&](const QString &texto) {
            *motivo = texto;
            return false;
        };
        if (::fsync(fd_) != 0) return fallar(sinAccesoErrno());
        const QFileInfo info(destino);
        if (info.exists() && info.size() == 0) QFile::remove(destino);    // an empty file is no database
        if (!QFileInfo::exists(destino)) quitarCompanerosSqlite(destino); // a journal without its database
        const QByteArray desde = QFile::encodeName(ruta_), hacia = QFile::encodeName(destino);
        const QString existe = QStringLiteral("La base de datos %1 ya existe.").arg(destino);
        if (::renameat2(AT_FDCWD, desde.constData(), AT_FDCWD, hacia.constData(), RENAME_NOREPLACE) != 0) {
            if (errno == EEXIST) return fallar(existe);
            if (errno != EINVAL && errno != ENOSYS) return fallar(sinAccesoErrno());
            // A file system or kernel without that flag: checked, then renamed.
            if (QFileInfo::exists(destino)) return fallar(existe);
            if (std::rename(desde.constData(), hacia.constData()) != 0) return fallar(sinAccesoErrno());
        }
        publicado_ = true;
        // The new name survives a power cut once its folder is on disk.
        const int carpeta =
            ::open(QFile::encodeName(info.absolutePath()).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (carpeta >= 0) {
            ::fsync(carpeta);
            ::close(carpeta);
        }
        return true;
    }

private:
    QString ruta_;
    int fd_ = -1;
    bool publicado_ = false;
};

bool crearArchivoSqlite(const db::DatosConexion &datos, const SembrarDemostracion &demo, QString *error) {
    ArchivoEnConstruccion obra(archivoEnConstruccion(datos.archivo));
    if (!obra.abrir(datos.archivo, error)) return false;
    {
        db::DatosConexion enObra = datos;
        enObra.archivo = archivoEnConstruccion(datos.archivo);
        db::Conexion c(enObra);
        QString motivo;
        if (!c.abrir(&motivo, true)) {
            if (error) *error = sinAcceso(motivo);
            return false;
        }
        if (!llenarBaseDatos(c, demo, error)) return false;
        // Everything into the main file, the connection closed: the file alone is the database.
        try {
            if (c.valor(QStringLiteral("PRAGMA wal_checkpoint(TRUNCATE)")).toInt() != 0) {
                if (error) *error = QStringLiteral("No fue posible completar la base de datos.");
                return false;
            }
        } catch (const db::ErrorBaseDatos &e) {
            if (error) *error = e.mensajeServidor();
            return false;
        }
    }
    QString motivo;
    if (!obra.publicar(datos.archivo, &motivo)) {
        if (error) *error = motivo;
        return false;
    }
    return true;
}
} // namespace

QString archivoEnConstruccion(const QString &archivo) { return archivo + QStringLiteral(".creando"); }

bool crearBaseDatos(const QString &rutaUdl, const SembrarDemostracion &demo, QString *error) {
    auto fallar = [&](const QString &texto) {
        if (error) *error = texto;
        return false;
    };
    if (!QFileInfo::exists(rutaUdl))
        return fallar(QStringLiteral("El archivo de enlace de datos %1 no existe.").arg(rutaUdl));
    const auto datos = db::leerArchivoUdl(rutaUdl);
    if (!datos) return fallar(QStringLiteral("El archivo de enlace de datos %1 no es válido.").arg(rutaUdl));
    if (datos->motor == db::Motor::SQLite) {
        if (QFileInfo(datos->archivo).exists() && QFileInfo(datos->archivo).size() > 0)
            return fallar(QStringLiteral("La base de datos %1 ya existe.").arg(datos->archivo));
        return crearArchivoSqlite(*datos, demo, error);
    }
    db::Conexion c(*datos);
    QString motivo;
    if (!c.abrir(&motivo)) return fallar(sinAcceso(motivo));
    return llenarBaseDatos(c, demo, error);
}

bool llenarBaseDatos(db::Conexion &c, const SembrarDemostracion &demo, QString *error) {
    auto fallar = [&](const QString &texto) {
        if (error) *error = texto;
        return false;
    };
    // Hashing is slow on purpose: done before the transaction takes its locks.
    const QString hash = plataforma::hashContrasena(QString());
    if (hash.isEmpty()) return fallar(QStringLiteral("No fue posible proteger la contraseña del administrador."));
    try {
        // One transaction: a creation that stops half-way leaves the database as empty as it was.
        // The schema's own transaction joins it.
        db::Transaccion t(c);
        QString fallo;
        db::Actualizador act(c, {nullptr, nullptr, [&](const QString &m) { fallo = m; }, nullptr, nullptr});
        if (!act.crearNueva()) return fallar(fallo);
        db::sembrarPrimeraInstalacion(c, hash);
        if (demo) demo(c);
        t.confirmar();
    } catch (const db::ErrorBaseDatos &e) { return fallar(e.mensajeServidor()); }
    return true;
}

} // namespace velmar
